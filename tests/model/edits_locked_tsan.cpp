// The locked entry points and the locking edits shared between threads, for
// the thread sanitizer: the main thread runs each of them while a render
// worker keeps tilting the design's triangles, and its working copy's under
// the owner's lock (owner first, then copy).

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <mutex>
#include <thread>

#include "model/GemDesign.h"
#include "tests/model/RoundBrilliant.h"
#include "tests/model/TestDesignContext.h"

namespace {

TEST(LockedThreads, EveryLockedTwinWhileAWorkerTiltsTriangles) {
  testutil::TestDesignContext context;
  GemDesign d;
  testutil::CutRoundBrilliant(d);
  context.current = &d;

  std::atomic<bool> stop{false};
  std::atomic<int> reads{0};
  std::atomic<size_t> seen{0};
  std::thread worker([&] {
    std::vector<Triangle> own, copy;
    size_t sink = 0;
    float angle = 0;
    while (!stop.load()) {
      d.GetRotatedTriangles(own, angle, -angle);
      {
        std::lock_guard lock(d);
        if (d.workingCopy) d.workingCopy->GetRotatedTriangles(copy, angle, angle);
      }
      for (const Triangle& t : own) sink += t.OctantMask;
      sink += copy.size();
      angle += 0.01f;
      reads.fetch_add(1);
    }
    seen.store(sink);
  });
  while (reads.load() == 0) std::this_thread::yield();

  const std::function<void()> calls[] = {
      [&] { d.BuildTrianglesLocked(); },
      [&] { d.NormalizeSizeLocked(); },
      [&] { d.RecalculateLocked(true); },
      [&] { d.RenameTiersLocked(); },
      [&] { d.MeasureLocked(); },
      [&] { d.FindSymmetryLocked(); },
      [&] { EXPECT_TRUE(d.IsClosedLocked()); },
      [&] { d.FlipCrownPavilionLocked(); },
      [&] { d.ReverseIndexOrderLocked(); },
      [&] { d.SortTierFacetsLocked(0); },
      [&] { d.SortTierFacetsLocked(static_cast<uint32_t>(d.tiers.size())); },
      // The edits that lock for themselves.
      [&] {
        if (d.BeginTangentRatio()) d.PreviewTangentRatio(1.2, 0.9);
        d.CancelTangentRatio();
      },
      [&] {
        d.BeginRotateIndex();
        d.PreviewRotateIndex(2, -1);
        d.ApplyRotateIndex();
      },
      [&] {
        if (d.HasContinuousGirdle()) d.PreviewResizeGirdle(0.05);
        d.ApplyResizeGirdle();
      },
      [&] { d.ToggleTierFrosting(0); },
      [&] {
        {
          std::lock_guard lock(d);  // the design view's starting block, owner's lock first
          d.workingCopy->SetStartingRatios(1, 1, 1);
        }
        d.CancelScaleXY();
      },
  };
  for (int round = 0; round < 2; ++round)
    for (const auto& call : calls) call();

  stop.store(true);
  worker.join();
  EXPECT_GT(reads.load(), 0);
  EXPECT_TRUE(d.IsClosed());
  (void)seen.load();
}

}  // namespace
