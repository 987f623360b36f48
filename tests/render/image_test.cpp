// A traced frame as the user sees it, saved to build/test-output/.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "tests/render/RenderTestUtil.h"

using namespace rendertest;

TEST(RenderImage, BrilliantFrameIsSaved) {
  RayTracer rt(8);
  RenderJob r;
  FillBrilliant(r, 8, 400, 0.12f, 0.0f);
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
