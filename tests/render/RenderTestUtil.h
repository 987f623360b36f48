#pragma once
// Scenes, requests and waits shared by the ray tracer's tests.

#include <gtest/gtest.h>
#include <lodepng.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "model/GemDesign.h"
#include "render/RayTracer.h"
#include "tests/base/Wait.h"
#include "tests/model/RoundBrilliant.h"

namespace rendertest {

// The round brilliant of that symmetry, cut once per test program.
inline const GemDesign& Brilliant(int symmetry) {
  static std::map<int, std::unique_ptr<GemDesign>> designs;
  auto& d = designs[symmetry];
  if (!d) {
    d = std::make_unique<GemDesign>();
    testutil::CutRoundBrilliant(*d, symmetry);
  }
  return *d;
}

// A request with the render view's usual material: index 1.54, clear, six
// bounces, eye at (0, 0, 65), a narrow head shadow.
inline void FillMaterial(RenderJob& r, int size) {
  r.refractiveIndex = 1.54f;
  r.clarity = 1;
  r.colourDensity = 1;
  r.bounces = 6;
  r.stoneColour = {0.9f, 0.8f, 0.6f};
  r.backgroundColour = {0.15f, 0.2f, 0.3f};
  r.eye = {0, 0, 65};
  r.headShadowColour = {0.05f, 0.05f, 0.05f};
  r.windowColour = {0.3f, 0.1f, 0.1f};
  r.headShadowCos = 0.9f;
  r.size = size;
  r.bound = 4;
}

// The brilliant, turned by a about x after b about y, as the tools request it.
inline void FillBrilliant(RenderJob& r, int symmetry, int size, float a = 0, float b = 0) {
  FillMaterial(r, size);
  GemDesign& d = const_cast<GemDesign&>(Brilliant(symmetry));
  d.GetRotatedTriangles(r.triangles, a, b);
  r.bound = d.boundingRadiusSq;
}

// The same colour values with the same bits.
inline bool SameBits(const RenderPixel& a, const RenderPixel& b) {
  return std::memcmp(&a, &b, sizeof a) == 0;
}

// Index of the first pixel whose bits differ, or -1.
inline long FirstDifference(const RenderPixel* a, const RenderPixel* b, size_t count) {
  for (size_t i = 0; i < count; ++i)
    if (!SameBits(a[i], b[i])) return static_cast<long>(i);
  return -1;
}

// Polls once a millisecond, as a tool polls once a frame, for a done job of
// that kind; null, with a failure, only after the hang guard.
inline RenderJob* WaitFinished(RayTracer& rt, int32_t kind) {
  RenderJob* job = nullptr;
  testwait::Until("a finished job", [&] { return (job = rt.GetFinishedJob(kind)) != nullptr; });
  return job;
}

// Waits until the slot's state is the one given; false, with a failure, only
// after the hang guard.
inline bool WaitState(const RenderJob& slot, int32_t state) {
  return testwait::Until("a slot's state", [&] { return slot.state.load() == state; },
                         [] { std::this_thread::sleep_for(std::chrono::microseconds(200)); });
}

// A job that keeps one worker busy for a while: the brilliant's triangles
// many times over (every copy in the same place, so every copy is tested).
inline void FillSlowJob(RenderJob& r, int size, int copies = 40) {
  FillBrilliant(r, 28, size);
  const std::vector<Triangle> one = r.triangles;
  for (int k = 0; k < copies; ++k) r.triangles.insert(r.triangles.end(), one.begin(), one.end());
  r.bounces = 16;
}

// A job that is still running whenever a test looks again, until the test
// cancels it: tens of seconds of work in the plain build, far beyond any
// pause of a loaded machine.
inline constexpr int kBlockingSize = 1024;
inline void FillBlockingJob(RenderJob& r, int size = kBlockingSize) { FillSlowJob(r, size, 400); }

// An environment map of 256 x 256 RGBA bytes with light that varies in
// every direction (so every blend of the lookup matters), and its float form.
inline std::vector<uint8_t> PatternImage() {
  std::vector<uint8_t> img(256 * 256 * 4);
  for (int v = 0; v < 256; ++v)
    for (int u = 0; u < 256; ++u) {
      uint8_t* p = &img[(v * 256 + u) * 4];
      p[0] = static_cast<uint8_t>((u * 7 + v * 3) & 255);
      p[1] = static_cast<uint8_t>(128 + 100 * std::sin(u * 0.11) * std::cos(v * 0.07));
      p[2] = static_cast<uint8_t>((u ^ v) & 255);
      p[3] = 255;
    }
  return img;
}

inline std::vector<float> MapFromImage(const std::vector<uint8_t>& img) {
  std::vector<float> map(256 * 256 * 4);
  for (size_t i = 0; i < 256 * 256; ++i) {
    for (int c = 0; c < 3; ++c) map[i * 4 + c] = img[i * 4 + c] / 128.0f;
    map[i * 4 + 3] = 1;
  }
  return map;
}

inline std::vector<float> WhiteMap() { return std::vector<float>(256 * 256 * 4, 1.0f); }

// A temporary application data folder with a LightingModels/ folder.
class ModelFolder {
 public:
  ModelFolder() {
    char pattern[] = "/tmp/brillora-render-XXXXXX";
    if (mkdtemp(pattern) != nullptr) root_ = pattern;
    EXPECT_FALSE(root_.empty());
    std::string models = root_ + "/LightingModels";
    EXPECT_EQ(0, mkdir(models.c_str(), 0700));
    std::snprintf(saved_, sizeof saved_, "%s", AppDataFolder);
    std::snprintf(AppDataFolder, kPathCapacity, "%s/", root_.c_str());
  }
  ~ModelFolder() {
    std::snprintf(AppDataFolder, kPathCapacity, "%s", saved_);
    std::string cmd = "rm -rf '" + root_ + "'";
    EXPECT_EQ(0, std::system(cmd.c_str()));
  }
  std::string Path(const std::string& file) const { return root_ + "/LightingModels/" + file; }
  void WritePng(const std::string& name, const std::vector<uint8_t>& rgba, unsigned w, unsigned h) {
    EXPECT_EQ(0u, lodepng_encode32_file(Path(name + ".png").c_str(), rgba.data(), w, h));
  }
  void WriteBytes(const std::string& file, const std::string& bytes) {
    FILE* f = std::fopen(Path(file).c_str(), "wb");
    ASSERT_NE(nullptr, f);
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
  }

 private:
  std::string root_;
  char saved_[kPathCapacity] = {};
};

// A file whole, empty when it cannot be read.
inline std::string ReadFile(const std::string& path) {
  FILE* f = std::fopen(path.c_str(), "rb");
  std::string s;
  if (!f) return s;
  char buf[4096];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) s.append(buf, n);
  std::fclose(f);
  return s;
}

// A 256 x 256 image of one colour.
inline std::vector<uint8_t> Flat(uint8_t r, uint8_t g, uint8_t b) {
  std::vector<uint8_t> img(256 * 256 * 4);
  for (size_t i = 0; i < 256 * 256; ++i) img[i * 4] = r, img[i * 4 + 1] = g, img[i * 4 + 2] = b, img[i * 4 + 3] = 255;
  return img;
}

}  // namespace rendertest
