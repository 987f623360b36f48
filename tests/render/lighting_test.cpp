// Lighting models: loading into the engine's map (and refusing what is not
// a 256 x 256 PNG file), and the PNG decoder's header-only and full modes.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <string>
#include <thread>

#include "model/RegularFile.h"
#include "render/PngDecode.h"
#include "tests/render/RenderTestUtil.h"

using namespace rendertest;

namespace {

// The colour that a ray reflected straight up by a flat table sees: R0 of
// 1.54 times the map's centre (boosted when above 1).
float ReflectedRed(RayTracer& rt) {
  RenderJob r;
  FillMaterial(r, 1);
  r.headShadowCos = 0;
  Triangle t;
  t.corners[0] = {-1.5f, -1, 0}, t.corners[1] = {1.5f, -1, 0}, t.corners[2] = {0, 1.5f, 0};
  t.normal = {0, 0, 1};
  t.centroid = {0, -1.0f / 6, 0};
  t.radiusSq = 3;
  t.OctantMask = 0xFF;
  r.triangles = {t};
  r.windowColour = {0, 0, 0};
  EXPECT_NE(0u, rt.SubmitPriorityJob(r));
  RenderJob* job = WaitFinished(rt, 0);
  EXPECT_NE(nullptr, job);
  const float red = job ? job->pixels[0].red : -1;
  if (job) rt.ReleaseJob(job);
  return red;
}

const float kR0 = (0.54f / 2.54f) * (0.54f / 2.54f);

}  // namespace

TEST(RenderLighting, MapStartsWhiteAndTakesALoadedModel) {
  ModelFolder folder;
  RayTracer rt(2);
  EXPECT_EQ("", rt.LightingModelName());
  EXPECT_NEAR(kR0 * 1.0f, ReflectedRed(rt), 1e-6);  // white: every texel 1.0
  folder.WritePng("Bright", Flat(255, 64, 64), 256, 256);
  ASSERT_TRUE(rt.LoadLightingModel("Bright"));
  EXPECT_EQ("Bright", rt.LightingModelName());
  // 255 / 128 = 1.9921875, above 1, so boosted by 1.15.
  EXPECT_NEAR(kR0 * 1.9921875f * 1.15f, ReflectedRed(rt), 1e-6);
  folder.WritePng("Neutral", Flat(128, 128, 128), 256, 256);
  ASSERT_TRUE(rt.LoadLightingModel("Neutral"));
  EXPECT_NEAR(kR0, ReflectedRed(rt), 1e-6);
}

TEST(RenderLighting, RunningJobKeepsTheMapItBeganWith) {
  ModelFolder folder;
  folder.WritePng("Bright", Flat(250, 200, 90), 256, 256);
  RenderJob r;
  FillSlowJob(r, 40);
  r.bounces = 6;
  std::vector<RenderPixel> white;
  {
    RayTracer rt(2);
    ASSERT_NE(0u, rt.QueueJob(r));
    RenderJob* job = WaitFinished(rt, 0);
    ASSERT_NE(nullptr, job);
    white.assign(job->pixels, job->pixels + 40 * 40);
    rt.ReleaseJob(job);
  }
  RayTracer rt(1);
  ASSERT_NE(0u, rt.QueueJob(r));
  // Loaded once the job has started (it may even have ended by then).
  while (rt.QueuedSlot(0).state.load() == kJobQueued) std::this_thread::yield();
  ASSERT_TRUE(rt.LoadLightingModel("Bright"));
  RenderJob* job = WaitFinished(rt, 0);
  ASSERT_NE(nullptr, job);
  EXPECT_EQ(-1, FirstDifference(white.data(), job->pixels, white.size()));
  rt.ReleaseJob(job);
  ASSERT_NE(0u, rt.QueueJob(r));  // the next job sees the new light
  job = WaitFinished(rt, 0);
  ASSERT_NE(nullptr, job);
  EXPECT_NE(-1, FirstDifference(white.data(), job->pixels, white.size()));
  rt.ReleaseJob(job);
}

TEST(RenderLighting, TheNameIsNeverTornByLoadsOnOtherThreads) {
  // Two threads load models of names of different lengths while a third
  // reads the name: every read is one whole name (under ThreadSanitizer no
  // access races either).
  ModelFolder folder;
  const std::string names[2] = {"A", "A much longer lighting model name"};
  folder.WritePng(names[0], Flat(10, 20, 30), 256, 256);
  folder.WritePng(names[1], Flat(30, 20, 10), 256, 256);
  RayTracer rt(1);
  ASSERT_TRUE(rt.LoadLightingModel(names[0].c_str()));
  std::atomic<int> loading{2};
  auto load = [&](int first) {
    for (int i = 0; i < 24; ++i) EXPECT_TRUE(rt.LoadLightingModel(names[(first + i) % 2].c_str()));
    --loading;
  };
  std::thread a(load, 0), b(load, 1);
  int reads = 0;
  while (loading.load() > 0 || reads < 100) {
    const std::string name = rt.LightingModelName();
    if (name != names[0] && name != names[1]) {
      ADD_FAILURE() << "torn name: " << name;
      break;
    }
    ++reads;
  }
  a.join();
  b.join();
}

TEST(RenderLighting, EngineStartsWithRandomWhenTheFolderHasIt) {
  ModelFolder folder;
  folder.WritePng("Random", Flat(192, 64, 64), 256, 256);
  RayTracer rt(1);
  EXPECT_EQ("Random", rt.LightingModelName());
  EXPECT_NEAR(kR0 * 1.5f * 1.15f, ReflectedRed(rt), 1e-6);
}

TEST(RenderLighting, RefusedModelsLeaveMapAndNameUnchanged) {
  ModelFolder folder;
  RayTracer rt(1);
  folder.WritePng("Good", Flat(192, 64, 64), 256, 256);
  ASSERT_TRUE(rt.LoadLightingModel("Good"));
  const float before = ReflectedRed(rt);
  folder.WritePng("Large", std::vector<uint8_t>(512 * 512 * 4, 200), 512, 512);
  folder.WritePng("Narrow", std::vector<uint8_t>(256 * 255 * 4, 200), 256, 255);
  std::string png = ReadFile(folder.Path("Good.png"));
  folder.WriteBytes("Truncated.png", png.substr(0, png.size() / 2));
  std::string corrupt = png;
  for (size_t i = 60; i < corrupt.size() - 20; i += 7) corrupt[i] = static_cast<char>(corrupt[i] ^ 0x5A);
  folder.WriteBytes("Corrupt.png", corrupt);
  folder.WriteBytes("Text.png", "not a picture at all, just some words");
  folder.WriteBytes("Empty.png", "");
  ASSERT_EQ(0, mkdir(folder.Path("Folder.png").c_str(), 0700));
  ASSERT_EQ(0, mkfifo(folder.Path("Pipe.png").c_str(), 0600));  // must not block
  ASSERT_EQ(0, symlink(folder.Path("Pipe.png").c_str(), folder.Path("ToPipe.png").c_str()));
  ASSERT_EQ(0, symlink("/dev/zero", folder.Path("Zero.png").c_str()));  // must not read without end
  // A good header followed by more than a lighting model can hold.
  folder.WriteBytes("Oversized.png", png);
  ASSERT_EQ(0, truncate(folder.Path("Oversized.png").c_str(), off_t(input_limits::kLightingModel) + 1));
  std::string shortHeader = png;
  shortHeader[11] = 0;  // an IHDR length of 0: no header
  folder.WriteBytes("ShortHeader.png", shortHeader);
  ASSERT_EQ(0, symlink(folder.Path("Good.png").c_str(), folder.Path("Linked.png").c_str()));
  for (const char* name : {"Missing", "Large", "Narrow", "Truncated", "Corrupt", "Text", "Empty", "Folder", "Pipe",
                           "ToPipe", "Zero", "Oversized", "ShortHeader", "", "../LightingModels/Good"}) {
    EXPECT_FALSE(rt.LoadLightingModel(name)) << name;
    EXPECT_EQ("Good", rt.LightingModelName()) << name;
  }
  EXPECT_FALSE(rt.LoadLightingModel(std::string(300, 'a').c_str()));
  EXPECT_EQ(before, ReflectedRed(rt));
  EXPECT_TRUE(rt.LoadLightingModel("Linked"));  // a link to a regular file is a file
}

TEST(RenderLighting, DecodePngHeaderOnlyAndFull) {
  std::vector<uint8_t> rgba = PatternImage();
  unsigned char* encoded = nullptr;
  size_t size = 0;
  ASSERT_EQ(0u, lodepng_encode32(&encoded, &size, rgba.data(), 256, 256));
  const std::vector<uint8_t> png(encoded, encoded + size);
  std::free(encoded);

  std::vector<uint8_t> pixels;
  uint64_t w = 1, h = 1;
  EXPECT_EQ(0, DecodePng(pixels, w, h, png.data(), png.size(), true, true));
  EXPECT_EQ(256u, w);
  EXPECT_EQ(256u, h);
  EXPECT_TRUE(pixels.empty());
  EXPECT_EQ(0, DecodePng(pixels, w, h, png.data(), png.size(), false, true));
  EXPECT_EQ(rgba, pixels);

  struct Case {
    size_t length;
    int code;
  };
  for (Case c : {Case{0, 48}, Case{20, 27}}) {
    EXPECT_EQ(c.code, DecodePng(pixels, w, h, png.data(), c.length, false, true)) << c.length;
    EXPECT_EQ(0u, w);
    EXPECT_EQ(0u, h);
  }
  std::vector<uint8_t> bad = png;
  bad[1] = 'Q';
  EXPECT_EQ(28, DecodePng(pixels, w, h, bad.data(), bad.size(), true, true));
  bad = png;
  bad[12] = 'X';
  EXPECT_EQ(29, DecodePng(pixels, w, h, bad.data(), bad.size(), true, true));
  bad = png;
  bad[25] = 5;  // colour type 5 does not exist
  EXPECT_NE(0, DecodePng(pixels, w, h, bad.data(), bad.size(), true, true));
  bad = png;
  bad[29] ^= 0xFF;  // a damaged header CRC is not checked
  EXPECT_EQ(0, DecodePng(pixels, w, h, bad.data(), bad.size(), false, true));
  EXPECT_EQ(rgba, pixels);
  EXPECT_NE(0, DecodePng(pixels, w, h, png.data(), png.size() / 2, false, true));

  // A greyscale picture: its own bytes unconverted, or expanded to RGBA.
  std::vector<uint8_t> grey(16 * 8);
  for (size_t i = 0; i < grey.size(); ++i) grey[i] = static_cast<uint8_t>(i * 2);
  ASSERT_EQ(0u, lodepng_encode_memory(&encoded, &size, grey.data(), 16, 8, LCT_GREY, 8));
  const std::vector<uint8_t> greyPng(encoded, encoded + size);
  std::free(encoded);
  EXPECT_EQ(0, DecodePng(pixels, w, h, greyPng.data(), greyPng.size(), false, false));
  EXPECT_EQ(grey, pixels);
  EXPECT_EQ(0, DecodePng(pixels, w, h, greyPng.data(), greyPng.size(), false, true));
  ASSERT_EQ(grey.size() * 4, pixels.size());
  EXPECT_EQ(grey[5], pixels[5 * 4 + 1]);
  EXPECT_EQ(255, pixels[5 * 4 + 3]);
}
