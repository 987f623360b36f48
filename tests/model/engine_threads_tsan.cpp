// The cutting engine shared between threads, for the thread sanitizer: the
// main thread previews and commits cuts while a render worker reads the
// design's and the working copy's triangles under the design's lock, and a
// preview thread cuts a private design of its own.

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <thread>

#include "model/GemDesign.h"
#include "tests/model/RoundBrilliant.h"
#include "tests/model/TestDesignContext.h"

namespace {

float SumCorners(const std::vector<Triangle>& triangles) {
  float sum = 0;
  for (const Triangle& t : triangles)
    for (const Vec3f& c : t.corners) sum += c.x + c.y + c.z;
  return sum;
}

TEST(EngineThreads, RecutAndCommitWhileAWorkerReadsTriangles) {
  testutil::TestDesignContext context;
  GemDesign d;
  testutil::CutRoundBrilliant(d);
  context.current = &d;

  std::atomic<bool> stop{false};
  std::atomic<int> reads{0};
  std::atomic<float> seen{0};
  std::thread renderer([&] {
    float sink = 0;
    while (!stop.load()) {
      // The render view's read: the design and its working copy, owner's
      // lock only.
      {
        std::lock_guard lock(d);
        sink += SumCorners(d.triangles) + d.boundingRadiusSq;
        if (d.workingCopy) {
          sink += SumCorners(d.workingCopy->triangles) + SumCorners(d.workingCopy->cutFacetTriangles);
          sink += static_cast<float>(d.workingCopy->primaryPreview.count);
        }
      }
      context.renderRequests.exchange(0);  // the render view clears the request
      reads.fetch_add(1);
    }
    seen.store(sink);
  });
  std::thread preview([] {
    // A browser preview: a private design cut on its own thread, asking for
    // renders as the file readers do.
    GemDesign own;
    for (int i = 0; i < 2; ++i) {
      testutil::CutRoundBrilliant(own);
      testutil::SetTierPlanes(own, 0, {0}, 0.2);
      own.Recut(true, true);
      own.CommitCut(true, true);
    }
  });

  for (int i = 0; i < 36; ++i) {
    // A mast drag over a crown tier of 16 planes, committed now and then.
    const double angle = 44 + (i % 7);
    const double depth = testutil::SupportDepth(d, angle, 0) - 0.005 - 0.002 * (i % 5);
    testutil::SetTierPlanes(d, angle, testutil::IndexRun(16, 0, 22.5), depth);
    d.Recut(true, true);
    if (i == 0) {
      EXPECT_EQ(d.workingCopy->cutFacets.size(), 16u);  // this thread is the only writer
    }
    if (i % 6 == 5) d.CommitCut(false, true);
  }
  d.ClearCutPlanes();
  d.Recut(true, true);
  while (reads.load() < 2) std::this_thread::yield();
  stop.store(true);
  renderer.join();
  preview.join();

  bool committed = false;  // one of the dragged tiers is in the design
  for (const Tier& t : d.tiers) committed = committed || (t.angle > 43.9 && t.angle < 50.1);
  EXPECT_TRUE(committed);
  EXPECT_FALSE(d.triangles.empty());
  EXPECT_TRUE(d.mutex.try_lock());
  d.mutex.unlock();
}

}  // namespace
