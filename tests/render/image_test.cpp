// A traced frame as the user sees it, saved to build/test-output/.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "tests/render/RenderTestUtil.h"

using namespace rendertest;

namespace {

// A cosine lighting model: a grey disc brightest in the middle, falling off
// with the distance from the centre to black at the rim.
std::vector<uint8_t> CosineImage() {
  std::vector<uint8_t> img(256 * 256 * 4);
  for (int v = 0; v < 256; ++v)
    for (int u = 0; u < 256; ++u) {
      const double r = std::hypot(u - 127.5, v - 127.5);
      const uint8_t g = static_cast<uint8_t>(r >= 127 ? 0 : std::min(122.0, 128 * (1 - r / 127)));
      uint8_t* p = &img[(v * 256 + u) * 4];
      p[0] = p[1] = p[2] = g;
      p[3] = 255;
    }
  return img;
}

}  // namespace

TEST(RenderImage, BrilliantFrameIsSaved) {
  ModelFolder folder;
  folder.WritePng("Cosine", CosineImage(), 256, 256);
  RayTracer rt(8);
  ASSERT_TRUE(rt.LoadLightingModel("Cosine"));
  RenderJob r;
  FillBrilliant(r, 8, 400, 0.12f, 0.0f);
  r.stoneColour = {1, 1, 1};
  r.backgroundColour = {0.12f, 0.12f, 0.14f};
  r.windowColour = {0.1f, 0.1f, 0.12f};
  r.headShadowCos = 0.95f;
  ASSERT_NE(0u, rt.SubmitPriorityJob(r));
  RenderJob* job = WaitFinished(rt, 0);
  ASSERT_NE(nullptr, job);
  const int S = job->size;
  std::vector<uint8_t> rgba(size_t(S) * S * 4);
  auto byte = [](float v) {
    const float x = v * 255;
    return static_cast<uint8_t>(x < 0 ? 0 : x > 255 ? 255 : x);
  };
  for (int i = 0; i < S * S; ++i) {
    const RenderPixel& p = job->pixels[i];
    rgba[i * 4] = byte(p.red), rgba[i * 4 + 1] = byte(p.green), rgba[i * 4 + 2] = byte(p.blue);
    rgba[i * 4 + 3] = 255;
  }
  rt.ReleaseJob(job);
  mkdir(BRILLORA_TEST_OUTPUT_DIR, 0755);
  const std::string path = std::string(BRILLORA_TEST_OUTPUT_DIR) + "/render_brilliant.png";
  EXPECT_EQ(0u, lodepng_encode32_file(path.c_str(), rgba.data(), S, S));
}
