// Picking, meetpoint snapping, selection, frosting and deletion.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "model/GemDesign.h"
#include "tests/model/EditsTestUtil.h"
#include "tests/model/ModelTestUtil.h"

using testutil::MakeFacet;
using testutil::MakeTier;

namespace {

// Turns rays into facets, vertices or edges, and lets facet state or a tier index drive frosting
// and deletion. The fixture gives each of its tests a fresh cube of half size 1, with one bottom
// facet, four sides and one top, triangulated before the test body runs. Tests that need equal
// distances, a full stone or particular tier angles build their own design instead. Tests of
// locking edits also check that the lock is free afterwards.
class CubeTest : public testing::Test {
 protected:
  void SetUp() override {
    testutil::MakeCube(design, 1.0);  // tiers P1 (z = -1), G1, T (z = 1)
    design.BuildTriangles();
  }
  GemDesign design;
};

// ---- PickFacet -------------------------------------------------------------

TEST_F(CubeTest, PickTakesTheNearestHitInFrontOfTheOrigin) {
  struct Case {
    const char* what;
    Vec3f origin, direction;
    bool hit;
    const char* tier;
  };
  // The expected tier follows from the distance t along the ray. From z = 5 downwards the table is
  // at t = 4 and the culet at t = 6, so T wins. From z = 1 the table is at t = 0, which does not
  // count, leaving P1 at t = 2. From z = 0 upwards T is at t = 1 and the culet at t = -1.
  const Case cases[] = {
      {"from above: table before culet", {0.2f, 0.1f, 5}, {0, 0, -1}, true, "T"},
      {"from below", {0.2f, 0.1f, -5}, {0, 0, 1}, true, "P1"},
      {"on the table plane: its hit at t = 0 is ignored", {0.2f, 0.1f, 1}, {0, 0, -1}, true, "P1"},
      {"inside: the culet behind is ignored", {0.2f, 0.1f, 0}, {0, 0, 1}, true, "T"},
      {"pointing away", {0.2f, 0.1f, 5}, {0, 0, 1}, false, nullptr},
      {"missing the stone", {3, 3, 5}, {0, 0, -1}, false, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Null again for each case, so that a miss can be seen to leave both outputs alone.
    Tier* tier = nullptr;
    Facet* facet = nullptr;
    EXPECT_EQ(design.PickFacet(c.origin, c.direction, tier, facet, false), c.hit);
    if (c.hit) {
      ASSERT_NE(tier, nullptr);
      EXPECT_STREQ(tier->name, c.tier);
      EXPECT_EQ(facet, &tier->facets[0]);
    } else {
      EXPECT_EQ(tier, nullptr);  // outputs left as they were
      EXPECT_EQ(facet, nullptr);
    }
  }
}

TEST(PickFacet, EquallyNearFacetsGoToTierThenFacetOrder) {
  // Two halves of a table meeting at x = 0; a ray down that line hits both
  // at exactly the same distance.
  const Facet left = MakeFacet({0, 0, 1}, {{-1, -1, 1}, {0, -1, 1}, {0, 1, 1}, {-1, 1, 1}});
  const Facet right = MakeFacet({0, 0, 1}, {{0, -1, 1}, {1, -1, 1}, {1, 1, 1}, {0, 1, 1}});
  const Vec3f origin{0, 0.25f, 5};
  const Vec3f down{0, 0, -1};

  // BuildTriangles is not called on these designs: the pick is expected to work from the facet
  // polygons.
  GemDesign twoTiers;
  twoTiers.tiers = {MakeTier(0, {right}, "A"), MakeTier(0, {left}, "B")};
  Tier* tier = nullptr;
  Facet* facet = nullptr;
  ASSERT_TRUE(twoTiers.PickFacet(origin, down, tier, facet, false));
  EXPECT_EQ(tier, &twoTiers.tiers[0]);

  // Now the left half comes first. The answer is again tier 0, so the order in the list decides
  // and not the side of the line.
  std::swap(twoTiers.tiers[0], twoTiers.tiers[1]);
  ASSERT_TRUE(twoTiers.PickFacet(origin, down, tier, facet, false));
  EXPECT_EQ(tier, &twoTiers.tiers[0]);

  GemDesign oneTier;
  oneTier.tiers = {MakeTier(0, {left, right}, "A")};
  ASSERT_TRUE(oneTier.PickFacet(origin, down, tier, facet, false));
  EXPECT_EQ(facet, &oneTier.tiers[0].facets[0]);

  oneTier.tiers[0].visible = 0;  // hidden tiers are not picked
  EXPECT_FALSE(oneTier.PickFacet(origin, down, tier, facet, false));
}

// ---- SnapToVertexOrEdge ----------------------------------------------------

TEST_F(CubeTest, SnapsToTheVertexNearestTheRayLine) {
  // Just beside the corner (1, 1, 1), looking straight down: the corners
  // (1, 1, 1) and (1, 1, -1) are equally near the line; the culet's comes
  // first in tier order.
  Vec3f a{}, b{};
  // Goes in as the highest kind the caller accepts and comes back as the kind found: 0 for
  // nothing, 1 for a vertex, 2 for an edge.
  int32_t kind = 2;
  // The ray passes 0.02 and 0.01 beside the corner, about 0.022 in all, which is within the reach
  // of 0.05 given last.
  ASSERT_TRUE(design.SnapToVertexOrEdge({0.98f, 0.99f, 5}, {0, 0, -1}, a, b, kind, false, 0.05f));
  EXPECT_EQ(kind, 1);
  EXPECT_EQ(a, (Vec3f{1, 1, -1}));

  // A request below 1 finds the vertex but does not take it.
  Vec3f untouched{7, 7, 7};
  kind = 0;
  EXPECT_FALSE(design.SnapToVertexOrEdge({0.98f, 0.99f, 5}, {0, 0, -1}, untouched, b, kind, false, 0.05f));
  // The kind is reported even when the call returns false, so a caller has to test the return
  // value before using the point.
  EXPECT_EQ(kind, 1);
  EXPECT_EQ(untouched, (Vec3f{7, 7, 7}));
}

TEST_F(CubeTest, OcclusionHidesAVertexBehindTheFrontSurface) {
  // A ray through the table that ends at the back corner (1, 1, -1).
  const Vec3f origin{0, 0, 5};
  Vec3f direction{1, 1, -6};
  // With unit length, distances along the ray are model units: the table is met at about 4.11, at
  // (0.67, 0.67, 1), and the corner at about 6.16.
  direction = direction * (1.0f / Length(direction));

  Vec3f a{}, b{};
  int32_t kind = 2;
  ASSERT_TRUE(design.SnapToVertexOrEdge(origin, direction, a, b, kind, false, 0.05f));
  EXPECT_EQ(kind, 1);
  EXPECT_EQ(a, (Vec3f{1, 1, -1}));

  // With occlusion the table is hit about 2 units nearer: neither the corner
  // nor its edges are taken.
  kind = 2;
  EXPECT_FALSE(design.SnapToVertexOrEdge(origin, direction, a, b, kind, true, 0.05f));
  EXPECT_EQ(kind, 0);
}

TEST(SnapToVertexOrEdge, OcclusionAllowsATenthBehindTheSurface) {
  // A table at z = 1 above a triangle whose corner lies `behind` below it,
  // on the ray straight down through the table's centre.
  struct Case {
    double behind;
    bool snapped;
  };
  for (const Case& c : {Case{0.05, true}, Case{0.15, false}}) {
    SCOPED_TRACE(c.behind);
    GemDesign d;
    // The corner is at z = 0.95 or 0.85. From z = 5 the table is 4 away and the corner 4.05 or
    // 4.15, one on each side of the 0.1 allowance.
    const double z = 1 - c.behind;
    // The table's own edges and corners are at least 1 from the ray, so only the lower triangle is
    // within reach.
    d.tiers = {MakeTier(0, {MakeFacet({0, 0, 1}, {{-1, -1, 1}, {1, -1, 1}, {1, 1, 1}, {-1, 1, 1}})}),
               MakeTier(45, {MakeFacet({0, 0, 1}, {{0, 0, z}, {0.5, 0.2, 0}, {0.2, 0.5, 0}})})};
    d.BuildTriangles();
    Vec3f a{}, b{};
    int32_t kind = 2;
    EXPECT_EQ(d.SnapToVertexOrEdge({0, 0, 5}, {0, 0, -1}, a, b, kind, true, 0.05f), c.snapped);
    EXPECT_EQ(kind, c.snapped ? 1 : 0);
    if (c.snapped) {
      // Vertices come back in single precision, so the expected z has to be narrowed the same way.
      EXPECT_EQ(a, (Vec3f{0, 0, static_cast<float>(z)}));
    }
  }
}

TEST_F(CubeTest, SnapsToTheEdgeMetFirstAlongTheRay) {
  // Down beside the middle of the front table edge (y = -1, z = 1), far from
  // any corner; the culet edge below it is farther along the ray.
  for (bool occlusion : {false, true}) {
    SCOPED_TRACE(occlusion);
    Vec3f a{}, b{};
    int32_t kind = 2;
    // At y = -1.02 the ray runs 0.02 outside the cube and meets no facet, so occlusion makes no
    // difference. The table and culet edges are equally near the line; the table's wins because it
    // is met at 4 and the other at 6.
    ASSERT_TRUE(design.SnapToVertexOrEdge({0, -1.02f, 5}, {0, 0, -1}, a, b, kind, occlusion, 0.05f));
    EXPECT_EQ(kind, 2);
    EXPECT_EQ(a.z, 1);
    EXPECT_EQ(b.z, 1);
    EXPECT_EQ(a.y, -1);
    EXPECT_EQ(b.y, -1);
    // The ends may come in either order, so only their distance in x is fixed: the cube's side of
    // 2.
    EXPECT_EQ(std::fabs(a.x - b.x), 2);
  }

  Vec3f a{}, b{};
  int32_t kind = 2;
  // Half a unit from the nearest edge, ten times the reach.
  EXPECT_FALSE(design.SnapToVertexOrEdge({0, -1.5f, 5}, {0, 0, -1}, a, b, kind, false, 0.05f));
  EXPECT_EQ(kind, 0);
}

// ---- Selection and frosting ------------------------------------------------

TEST_F(CubeTest, SelectionIsTheFirstFacetInState2) {
  EXPECT_EQ(design.FindSelectedFacet(), nullptr);
  design.tiers[2].facets[0].state = kFacetSelected;
  // Marked second but earlier in tier order, so it is the one found. ClearSelection must then
  // reset both marks, or the facet in tier 2 would turn up next.
  design.tiers[1].facets[3].state = kFacetSelected;
  EXPECT_EQ(design.FindSelectedFacet(), &design.tiers[1].facets[3]);
  design.ClearSelection();
  EXPECT_EQ(design.FindSelectedFacet(), nullptr);
}

TEST_F(CubeTest, ToggleSelectedFacetFrostingRefreshesDesignAndWorkingCopy) {
  design.tiers[1].facets[2].state = kFacetSelected;
  // No working copy exists yet, so the one found below was made by the toggle.
  ASSERT_EQ(design.workingCopy, nullptr);

  design.ToggleSelectedFacetFrosting();
  EXPECT_EQ(design.tiers[1].facets[2].frosting, 0.5f);
  EXPECT_EQ(design.tiers[1].facets[1].frosting, 0.0f);
  ASSERT_NE(design.workingCopy, nullptr);
  EXPECT_EQ(design.workingCopy->tiers[1].facets[2].frosting, 0.5f);
  int frostedTriangles = 0;
  for (const Triangle& t : design.workingCopy->triangles) frostedTriangles += t.frosting > 0;
  EXPECT_EQ(frostedTriangles, 2);  // one square, two fan triangles
  EXPECT_TRUE(design.workingCopy->glPositions.IsPresent());
  EXPECT_TRUE(testutil::LockIsFree(design));

  // The facet is still selected after the first toggle, so the second acts on the same one and
  // takes the frosting off.
  design.ToggleSelectedFacetFrosting();
  EXPECT_EQ(design.tiers[1].facets[2].frosting, 0.0f);
  for (const Triangle& t : design.triangles) EXPECT_EQ(t.frosting, 0.0f);
}

TEST(ToggleTierFrosting, HalfOrMoreFrostedPolishesTheTierElseFrostsIt) {
  struct Case {
    int facets, frosted;
    float expected;
  };
  // Four of eight is exactly half and polishes; three of eight frosts the whole tier. With no
  // facets there is nothing to compare, so the last case only shows that the call copes and
  // unlocks.
  const Case cases[] = {{8, 4, 0.0f}, {8, 3, 0.5f}, {8, 8, 0.0f}, {8, 0, 0.5f}, {1, 1, 0.0f}, {0, 0, 0.5f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.frosted << " of " << c.facets);
    GemDesign d;
    Tier tier;
    tier.angle = 45;
    for (int i = 0; i < c.facets; ++i) {
      Facet f = MakeFacet({0, 0, 1}, {{0, 0, 1}, {1, 0, 1}, {0, 1, 1}}, i * 45.0);
      // 0.25 is neither of the two results, so a facet the toggle skipped would fail the check. It
      // also shows that a facet counts as frosted below the usual 0.5.
      f.frosting = i < c.frosted ? 0.25f : 0.0f;
      tier.facets.push_back(f);
    }
    d.tiers = {tier};
    d.EnsureWorkingCopy() = d;

    d.ToggleTierFrosting(0);
    for (const Facet& f : d.tiers[0].facets) EXPECT_EQ(f.frosting, c.expected);
    for (const Facet& f : d.workingCopy->tiers[0].facets) EXPECT_EQ(f.frosting, c.expected);
    for (const Triangle& t : d.triangles) EXPECT_EQ(t.frosting, c.expected);
    EXPECT_TRUE(testutil::LockIsFree(d));
  }
}

// ---- Deletion --------------------------------------------------------------

TEST(DeleteSelectedFacets, LastFacetOfATierTakesTheTierWithIt) {
  GemDesign d;
  testutil::CutRoundBrilliant(d);
  const size_t tierCount = d.tiers.size();
  const int facetCount = testutil::CountFacets(d);
  // Without this check, a stone that never had a table would pass the test for its absence below.
  ASSERT_NE(testutil::FindTierByAngle(d, 0), nullptr);

  for (Tier& t : d.tiers)
    if (t.angle == 0) t.facets[0].state = kFacetSelected;
  d.DeleteSelectedFacets();

  // Rebuilt from the remaining tiers: the stars close the crown without a table.
  EXPECT_EQ(d.tiers.size(), tierCount - 1);
  EXPECT_EQ(testutil::FindTierByAngle(d, 0), nullptr);
  EXPECT_EQ(testutil::CountFacets(d), facetCount - 1);
  EXPECT_TRUE(d.IsClosed());
  EXPECT_TRUE(testutil::LockIsFree(d));
}

TEST(DeleteSelectedFacets, AnEmptyTierDoesNotStopTheWalk) {
  GemDesign d;
  testutil::CutRoundBrilliant(d);
  const size_t tierCount = d.tiers.size();
  const int facetCount = testutil::CountFacets(d);
  Tier empty;
  empty.angle = 45;
  d.tiers.insert(d.tiers.begin(), empty);
  d.tiers.back().facets[3].state = kFacetSelected;  // a star, in the last tier

  d.DeleteSelectedFacets();
  // The count from before the insertion: the empty tier is dropped, while the star tier stays with
  // its remaining facets.
  EXPECT_EQ(d.tiers.size(), tierCount);
  EXPECT_EQ(testutil::CountFacets(d), facetCount - 1);
  EXPECT_EQ(d.FindSelectedFacet(), nullptr);
}

TEST(DeleteTier, RemovesTheTierAndRebuilds) {
  GemDesign d;
  testutil::CutRoundBrilliant(d);
  const size_t tierCount = d.tiers.size();
  // Stays -1 if no tier has the stars' angle of 20 degrees, and the assertion below then stops the
  // test before the index is used.
  int stars = -1;
  for (size_t i = 0; i < d.tiers.size(); ++i)
    if (std::fabs(d.tiers[i].angle - 20) < 1e-6) stars = static_cast<int>(i);
  ASSERT_GE(stars, 0);

  d.DeleteTier(stars, true);
  EXPECT_EQ(d.tiers.size(), tierCount - 1);
  EXPECT_EQ(testutil::FindTierByAngle(d, 20), nullptr);
  EXPECT_TRUE(d.IsClosed());
  EXPECT_TRUE(testutil::LockIsFree(d));

  // The deletion rebuilds the stone, so the neighbouring facets grow over the gap and it stays
  // closed.
  d.DeleteFacet(0, 0);
  EXPECT_TRUE(d.IsClosed());
  EXPECT_TRUE(testutil::LockIsFree(d));
}

TEST_F(CubeTest, IndexesThatNameNothingChangeNothingAndUnlock) {
  design.EnsureWorkingCopy() = design;
  const GemDesign before = design;
  const int tiers = static_cast<int>(design.tiers.size());
  // Each index lies just outside its range: -1, the tier count of 3, or facet 4 of a girdle whose
  // four facets are 0 to 3.
  const std::function<void(GemDesign&)> calls[] = {
      [](GemDesign& d) { d.DeleteTier(-1, true); },
      [tiers](GemDesign& d) { d.DeleteTier(tiers, true); },
      [](GemDesign& d) { d.DeleteFacet(1, 4); },
      [](GemDesign& d) { d.DeleteFacet(1, -1); },
      [tiers](GemDesign& d) { d.DeleteFacet(tiers, 0); },
      [](GemDesign& d) { d.ToggleTierFrosting(-1); },
      [tiers](GemDesign& d) { d.ToggleTierFrosting(tiers); },
  };
  for (size_t i = 0; i < std::size(calls); ++i) {
    SCOPED_TRACE(i);
    // The calls run one after another on the same design. As none may change it, a single snapshot
    // serves them all.
    calls[i](design);
    testutil::ExpectSameDesign(design, before, 0);
    for (const Tier& t : design.tiers)
      for (const Facet& f : t.facets) EXPECT_EQ(f.frosting, 0.0f);
    EXPECT_TRUE(testutil::LockIsFree(design));
  }
  EXPECT_FALSE(design.IsRoughTier(-1));
  EXPECT_FALSE(design.IsRoughTier(tiers));
}

TEST(ToggleTierFrosting, WorkingCopyWithoutTheTierIsLeftAlone) {
  GemDesign d;
  testutil::MakeCube(d, 1.0);
  d.EnsureWorkingCopy();  // empty: no tier 2
  // Index 2 is valid in the design but past the end of the copy's list, so the two lists need
  // separate range checks.
  d.ToggleTierFrosting(2);
  EXPECT_EQ(d.tiers[2].facets[0].frosting, 0.5f);
  EXPECT_TRUE(d.workingCopy->tiers.empty());
}

TEST(IsRoughTier, SidesOfTheLargeRoughBlocksOnly) {
  struct Case {
    double angle, depth;
    bool rough;
  };
  // Angles of 0, 90 and 180 count, with a tolerance that admits 179.95 but not 90.1 or 0.1. The
  // depth limit is 1.1 - 0.001 as computed in double, inclusive; written as 1.099 it would be a
  // slightly smaller number and let the next case through.
  const Case cases[] = {
      {90, 1.0, false},   // the new design's block of half size 1
      {90, 1.15, true},   {0, 3.0, true},    {180, 1.1 - 0.001, true}, {179.95, 3.0, true},
      {180, 1.099, false},  // the double just below 1.1 - 0.001
      {90, 1.098, false}, {90.1, 3.0, false}, {0.1, 3.0, false}, {45, 3.0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.angle << " / " << c.depth);
    GemDesign d;
    // The tier has no facets, so the answer rests on angle and depth alone.
    Tier t;
    t.angle = c.angle;
    t.depth = c.depth;
    d.tiers = {t};
    EXPECT_EQ(d.IsRoughTier(0), c.rough);
  }
}

TEST(ClearCutFacets, EmptiesTheList) {
  GemDesign d;
  // Default facets are enough, since only the length of the list is checked.
  d.cutFacets.resize(3);
  d.ClearCutFacets();
  EXPECT_TRUE(d.cutFacets.empty());
}

}  // namespace
