// The locked twins: each runs its plain operation and releases the lock.

#include <gtest/gtest.h>

#include <functional>

#include "model/GemDesign.h"
#include "tests/model/EditsTestUtil.h"

namespace {

// Applies each locking call to one copy of a round brilliant and its plain counterpart to another,
// then expects equal results and a free lock. The later tests cover what that comparison leaves
// out: a locked call that returns a value, and a tier index past the end.
TEST(LockedEntryPoints, RunThePlainOperationAndUnlock) {
  struct Case {
    const char* name;
    std::function<void(GemDesign&)> locked;
    std::function<void(GemDesign&)> plain;
  };
  const Case cases[] = {
      {"BuildTriangles", [](GemDesign& d) { d.BuildTrianglesLocked(); }, [](GemDesign& d) { d.BuildTriangles(); }},
      {"NormalizeSize", [](GemDesign& d) { d.NormalizeSizeLocked(); }, [](GemDesign& d) { d.NormalizeSize(); }},
      {"Recalculate", [](GemDesign& d) { d.RecalculateLocked(true); }, [](GemDesign& d) { d.Recalculate(true); }},
      {"RenameTiers", [](GemDesign& d) { d.RenameTiersLocked(); }, [](GemDesign& d) { d.RenameTiers(); }},
      {"Measure", [](GemDesign& d) { d.MeasureLocked(); }, [](GemDesign& d) { d.Measure(); }},
      {"FindSymmetry", [](GemDesign& d) { d.FindSymmetryLocked(); }, [](GemDesign& d) { d.FindSymmetry(); }},
      {"FlipCrownPavilion", [](GemDesign& d) { d.FlipCrownPavilionLocked(); },
       [](GemDesign& d) { d.FlipCrownPavilion(); }},
      {"ReverseIndexOrder", [](GemDesign& d) { d.ReverseIndexOrderLocked(); },
       [](GemDesign& d) {
         d.ReverseIndexOrder();
         // The locked twin recuts after reversing, so the plain side needs this second call to
         // arrive at the same design.
         d.Recut(true, true);
       }},
      {"SortTierFacets", [](GemDesign& d) { d.SortTierFacetsLocked(1); }, [](GemDesign& d) { d.SortTierFacets(1); }},
  };
  GemDesign base;
  testutil::CutRoundBrilliant(base);
  // Unsorted facets and unnormalised points, so that every twin has work.
  std::swap(base.tiers[1].facets[0], base.tiers[1].facets[2]);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Both copies start from the untouched base, so no case sees the edits of an earlier one.
    GemDesign viaLocked = base;
    GemDesign viaPlain = base;
    c.locked(viaLocked);
    c.plain(viaPlain);
    EXPECT_TRUE(testutil::LockIsFree(viaLocked));
    testutil::ExpectSameDesign(viaLocked, viaPlain, 0);
    // Triangles are compared by number only, and the working copy below only by whether it exists.
    EXPECT_EQ(viaLocked.triangles.size(), viaPlain.triangles.size());
    EXPECT_EQ(viaLocked.measurements.width, viaPlain.measurements.width);
    EXPECT_EQ(viaLocked.rotationCount, viaPlain.rotationCount);
    EXPECT_EQ(viaLocked.mirrorLineCount, viaPlain.mirrorLineCount);
    EXPECT_EQ(viaLocked.workingCopy != nullptr, viaPlain.workingCopy != nullptr);
  }
}

TEST(LockedEntryPoints, IsClosedLockedReturnsTheResult) {
  GemDesign d;
  testutil::CutRoundBrilliant(d);
  EXPECT_TRUE(d.IsClosedLocked());
  // Taking a facet off the list without a recut leaves a hole, which gives the false result.
  d.tiers[0].facets.pop_back();
  EXPECT_FALSE(d.IsClosedLocked());
  EXPECT_TRUE(testutil::LockIsFree(d));
}

TEST(LockedEntryPoints, SortTierFacetsLockedPastTheLastTierDoesNothing) {
  GemDesign d;
  testutil::CutRoundBrilliant(d);
  // Out of order on purpose, and before the snapshot: a sort that reached tier 0 would show as a
  // difference.
  std::swap(d.tiers[0].facets[0], d.tiers[0].facets[1]);
  const GemDesign before = d;
  d.SortTierFacetsLocked(static_cast<uint32_t>(d.tiers.size()));
  testutil::ExpectSameDesign(d, before, 0);
  EXPECT_TRUE(testutil::LockIsFree(d));
}

}  // namespace
