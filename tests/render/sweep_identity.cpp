// The engine against the plain transcription of the trace on every design
// fixture the tests hold, through the poses of the tilt sweep (range 30),
// in small pictures. The 61 poses of a design are queued at once, so the
// workers take rows of several jobs together; the worker count changes from
// design to design (1, 2, 3, 8, 16). Built in the full build only: the
// plain trace of every pose would take minutes under the sanitizers.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "tests/render/DesignFixtures.h"
#include "tests/render/ReferenceTrace.h"
#include "tests/render/RenderTestUtil.h"

using namespace rendertest;

TEST(RenderIdentity, EveryFixtureThroughTheSweepEqualsThePlainTrace) {
  ModelFolder folder;
  const std::vector<uint8_t> image = PatternImage();
  folder.WritePng("Pattern", image, 256, 256);
  const std::vector<float> map = MapFromImage(image);
  const int workerCounts[] = {1, 2, 3, 8, 16};
  const int range = 30;
  int fixture = 0;
  for (const DesignFixture& f : DesignFixtures()) {
    SCOPED_TRACE(f.name);
    const int workers = workerCounts[fixture++ % 5];
    RayTracer rt(workers);
    ASSERT_TRUE(rt.LoadLightingModel("Pattern"));
    std::vector<std::unique_ptr<RenderJob>> requests;
    std::vector<uint64_t> tickets;
    for (int i = 0; i <= 2 * range; ++i) {
      requests.push_back(std::make_unique<RenderJob>());
      RenderJob& r = *requests.back();
      // Two sizes (the smaller walks the list on designs of few triangles),
      // the tilt preview's 16 bounces on every third pose, dispersion on
      // every fourth.
      FillMaterial(r, i % 2 == 0 ? 44 : 20);
      r.clarity = 0.8f;
      r.headShadowCos = 0.97f;
      r.kind = kRenderKindTiltExport;
      r.id = i;
      if (i % 3 == 2) r.bounces = 16;
      if (i % 4 == 1) {
        r.dispersion = 0.044f;
        r.indexRed = 1.53f, r.indexGreen = 1.54f, r.indexBlue = 1.56f;
      }
      FillPose(r, *f.design, SweepPoseAt(i, range));
      tickets.push_back(rt.QueueJob(r));
      ASSERT_NE(0u, tickets.back()) << i;
    }
    for (int i = 0; i <= 2 * range; ++i) {
      std::vector<RenderPixel> expected;
      reftrace::Render(*requests[size_t(i)], map.data(), expected);
      ASSERT_TRUE(rt.WaitForJob(tickets[size_t(i)])) << i;
      RenderJob* job = rt.TakeFinishedJob(tickets[size_t(i)]);
      ASSERT_NE(nullptr, job) << i;
      EXPECT_EQ(-1, FirstDifference(expected.data(), job->pixels, expected.size()))
          << "pose " << i << " (" << job->tiltX << ", " << job->tiltY << ") on " << workers << " workers";
      rt.ReleaseJob(job);
    }
  }
}
