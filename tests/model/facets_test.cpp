/*
 * Checks facet and tier geometry on small shapes whose answers can be worked out by hand: clipping
 * by a plane, area, shortest edge, tier comparison and grouping, and normals recovered from
 * vertices. UnitSquare feeds the clipping and measuring tests, while PlaneFacet builds facets at a
 * chosen angle, index and depth for the tier tests. The case tables carry a text that is printed
 * when a check fails.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "model/Angles.h"
#include "model/FacetClip.h"
#include "model/GemDesign.h"
#include "tests/model/ModelTestUtil.h"

namespace {

using testutil::MakeFacet;
using testutil::MakeTier;

Facet UnitSquare() { return MakeFacet({0, 0, 1}, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}); }

// Four points of the plane n . p = depth, counter-clockwise about n.
Facet PlaneFacet(double angle, double index, double depth) {
  Facet f;
  AnglesToNormal(f.normal, angle, index);
  f.index_angle = index;
  const Vec3d n = f.normal;
  // The helper axis is z unless n lies within about 26 degrees of it, where the cross product
  // would shrink towards zero; x serves there. With v = n x u, the order +u, +v, -u, -v runs
  // counter-clockwise about n.
  Vec3d u = Cross(std::fabs(n.z) < 0.9 ? Vec3d{0, 0, 1} : Vec3d{1, 0, 0}, n);
  NormalizeVec3d(u);
  const Vec3d v = Cross(n, u);
  const Vec3d c = n * depth;
  f.polygon = {c + u * 0.2, c + v * 0.2, c - u * 0.2, c - v * 0.2};
  return f;
}

TEST(ClipFacetByPlane, KeptPartAndCrossingPoints) {
  struct Case {
    const char* what;
    Vec3d normal;
    double offset;
    size_t keptPoints, cutPoints;
    double area;
  };
  // A point stays where normal . p + offset is not negative: with {-1, 0, 0} and 0.5, x = 0 gives
  // 0.5 and stays, x = 1 gives -0.5 and goes. In the edge case two corners lie on the plane and
  // each is met by two edges, hence four cut points for two kept ones.
  const Case cases[] = {
      {"through the middle (keeps x <= 0.5)", {-1, 0, 0}, 0.5, 4, 2, 0.5},
      {"wholly removed", {-1, 0, 0}, -1, 0, 0, 0},
      {"wholly kept", {-1, 0, 0}, 2, 4, 0, 1},
      // A corner on the plane is where the plane meets both its edges: no
      // crossing point is added beside it (the cut points are counted before
      // de-duplication).
      {"along an edge (keeps x <= 0): only the on-plane points remain", {-1, 0, 0}, 0, 2, 4, 0},
      {"through a corner only", {-1, -1, 0}, 0, 1, 2, 0},
  };
  for (const Case& c : cases) {
    Facet f = UnitSquare();
    Facet cut;
    // The clip shortens f in place and collects the points on the plane in cut, so each case needs
    // a fresh square.
    ClipFacetByPlane(f, c.normal, cut, c.offset);
    EXPECT_EQ(f.polygon.size(), c.keptPoints) << c.what;
    EXPECT_EQ(cut.polygon.size(), c.cutPoints) << c.what;
    EXPECT_NEAR(PolygonArea(f), c.area, 1e-12) << c.what;
    for (const Vec3d& p : cut.polygon) EXPECT_NEAR(Dot(c.normal, p) + c.offset, 0, 1e-12) << c.what;
  }

  Facet f = UnitSquare();
  Facet cut;
  ClipFacetByPlane(f, {-1, 0, 0}, cut, 0.5);
  EXPECT_EQ(cut.polygon, (std::vector<Vec3d>{{0.5, 0, 0}, {0.5, 1, 0}}));
  // Ordered counter-clockwise, starting from the first point collected.
  EXPECT_EQ(f.polygon, (std::vector<Vec3d>{{0.5, 0, 0}, {0.5, 1, 0}, {0, 1, 0}, {0, 0, 0}}));
}

TEST(ClipFacetByPlane, PointsCloserThanTwoTenThousandthsCollapse) {
  // A vertex 0.00005 short of the plane merges with the crossing point,
  // which was collected first and survives.
  Facet f = MakeFacet({0, 0, 1}, {{0, 0, 0}, {0.49995, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}});
  Facet cut;
  ClipFacetByPlane(f, {-1, 0, 0}, cut, 0.5);
  // Three vertices are kept and two crossing points added, which makes five; merging 0.49995 with
  // 0.5 leaves four.
  ASSERT_EQ(f.polygon.size(), 4u);
  EXPECT_NEAR(f.polygon[0].x, 0.5, 1e-12);
  EXPECT_EQ(f.polygon[0].y, 0);
  for (const Vec3d& p : f.polygon) EXPECT_TRUE(p.x == 0 || std::fabs(p.x - 0.5) < 1e-12) << p.x;
}

TEST(PolygonMeasures, AreaShortestEdgeAndPlane) {
  EXPECT_DOUBLE_EQ(PolygonArea(UnitSquare()), 1);
  // A slanted square, since (0.6, 0.8) has length 1. The normal given is zero, so the area has to
  // come from the points alone.
  EXPECT_DOUBLE_EQ(PolygonArea(MakeFacet({}, {{0, 0, 0}, {1, 0, 0}, {1, 0.6, 0.8}, {0, 0.6, 0.8}})), 1);
  EXPECT_DOUBLE_EQ(PolygonArea(MakeFacet({}, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}})), 0.5);
  EXPECT_EQ(PolygonArea(MakeFacet({}, {{0, 0, 0}, {1, 0, 0}})), 0);

  struct Case {
    const char* what;
    Facet facet;
    double shortest;
  };
  // The result is a squared length: the closing edge from (0, 0.1, 0) to the origin is 0.1 long
  // and gives 0.01. Zero comes back both for a facet without edges and for one whose edges are all
  // long, so it does not mean an edge of no length.
  const Case cases[] = {
      {"unit square", UnitSquare(), 1},
      {"closing edge shortest", MakeFacet({}, {{0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 0.1, 0}}), 0.01},
      {"every edge 10 or longer", MakeFacet({}, {{0, 0, 0}, {20, 0, 0}, {20, 20, 0}}), 0},
      {"one vertex", MakeFacet({}, {{1, 1, 1}}), 0},
      {"empty", MakeFacet({}, {}), 0},
  };
  for (const Case& c : cases) EXPECT_NEAR(ShortestEdgeSquared(c.facet), c.shortest, 1e-12) << c.what;

  // One vertex is enough to fix the offset, which is -(normal . p): here -(-1 * 0.7) = 0.7.
  // Without a vertex the offset is 0.
  const CutPlane table = PlaneFromFacet(MakeFacet({0, 0, -1}, {{0, 0, 0.7}}));
  EXPECT_EQ(table.normal, (Vec3d{0, 0, -1}));
  EXPECT_DOUBLE_EQ(table.offset, 0.7);
  EXPECT_EQ(table.primary, 0);
  const CutPlane empty = PlaneFromFacet(MakeFacet({0, 1, 0}, {}));
  EXPECT_EQ(empty.normal, (Vec3d{0, 1, 0}));
  EXPECT_EQ(empty.offset, 0);
}

TEST(Tier, IsEqualTolerances) {
  const Tier base = MakeTier(40, {PlaneFacet(40, 0, 0.8), PlaneFacet(40, 90, 0.8)});
  struct Case {
    const char* what;
    double dAngle, dDepth, index1;
    size_t facets;
    bool equal;
  };
  // Depth and angle are allowed a small difference, but an index angle only 1e-7 off already makes
  // the tiers unequal.
  const Case cases[] = {
      {"same", 0, 0, 90, 2, true},
      {"depth 0.00009 off", 0, 0.00009, 90, 2, true},
      {"depth 0.00011 off", 0, 0.00011, 90, 2, false},
      {"angle 0.00005 off", 0.00005, 0, 90, 2, true},
      {"angle 0.0002 off", 0.0002, 0, 90, 2, false},
      {"an index a hair off", 0, 0, 90.0000001, 2, false},
      {"a facet fewer", 0, 0, 90, 1, false},
  };
  for (const Case& c : cases) {
    Tier t = base;
    t.angle += c.dAngle;
    t.depth += c.dDepth;
    t.facets[1].index_angle = c.index1;
    // Resized last, because the line above needs the second facet to exist even in the case that
    // drops it.
    t.facets.resize(c.facets);
    EXPECT_EQ(base.IsEqual(t), c.equal) << c.what;
  }
  EXPECT_TRUE(MakeTier(10, {}).IsEqual(MakeTier(10, {})));
}

TEST(Tier, MeasureDepth) {
  // The depth is normal . vertex, here -1 * -0.6 = 0.6, and it wins over the stored 5.
  Tier t = MakeTier(180, {MakeFacet({0, 0, -1}, {}), MakeFacet({0, 0, -1}, {{0, 0, -0.6}})});
  t.depth = 5;
  EXPECT_DOUBLE_EQ(t.MeasureDepth(), 0.6);  // first facet with a vertex
  t.facets[1].polygon.clear();
  EXPECT_EQ(t.MeasureDepth(), 5);  // none: the stored depth
}

TEST(FindOrInsertTier, MatchesAngleAndMeasuredDepth) {
  struct Case {
    const char* what;
    double dAngle, dDepth;
    bool joins;
  };
  // The depth match is tighter than in IsEqual: 2e-5 already starts a new tier here, while 9e-5
  // still counts as equal there.
  const Case cases[] = {
      {"same tier", 0, 0, true},
      {"depth 5e-6 away", 0, 5e-6, true},
      {"depth 2e-5 away", 0, 2e-5, false},
      {"angle 2e-8 away", 2e-8, 0, false},
  };
  for (const Case& c : cases) {
    GemDesign d;
    d.tiers.push_back(MakeTier(40, {}));  // no facets: never matched
    d.tiers.push_back(MakeTier(40, {PlaneFacet(40, 0, 0.8), PlaneFacet(40, 90, 0.8)}, "C1"));
    d.tiers[1].number = 2;
    // Index 10 falls between the tier's 0 and 90, so a facet that joins must land in the middle.
    const Facet f = PlaneFacet(40, 10, 0.8 + c.dDepth);
    Tier& t = d.FindOrInsertTier(f, 40 + c.dAngle, 0.8 + c.dDepth);
    if (c.joins) {
      EXPECT_EQ(&t, &d.tiers[1]) << c.what;
      ASSERT_EQ(t.facets.size(), 3u) << c.what;
      EXPECT_EQ(t.facets[1].index_angle, 10) << c.what;  // sorted in
      EXPECT_EQ(d.tiers.size(), 2u) << c.what;
    } else {
      ASSERT_EQ(d.tiers.size(), 3u) << c.what;
      EXPECT_EQ(&t, &d.tiers[2]) << c.what;
      EXPECT_EQ(t.number, 0xFFFFFFFFu) << c.what;
      EXPECT_EQ(t.visible, 1) << c.what;
      EXPECT_EQ(t.angle, 40 + c.dAngle) << c.what;
      EXPECT_NEAR(t.depth, 0.8 + c.dDepth, 1e-12) << c.what;  // from the facet
      EXPECT_STREQ(t.name, "") << c.what;
      EXPECT_EQ(t.facets.size(), 1u) << c.what;
    }
  }
}

TEST(RecomputeFacetNormals, FromWellSeparatedPoints) {
  GemDesign d;
  Facet plain = PlaneFacet(40, 30, 0.8);
  Facet close = plain;  // a second vertex within 0.005 of the first
  // Moved along x alone, the extra vertex is slightly off the facet's plane, so a normal taken
  // through it would miss the 1e-12 tolerance below.
  close.polygon.insert(close.polygon.begin() + 1, close.polygon[0] + Vec3d{0.001, 0, 0});
  Facet clockwise = plain;  // reversed order: the normal still points outward
  std::reverse(clockwise.polygon.begin(), clockwise.polygon.end());
  // Wrong normals and indexes, and the tier angle of 75 below, make sure that the expected values
  // can only come from the vertices.
  for (Facet* f : {&plain, &close, &clockwise}) {
    f->normal = {1, 0, 0};
    f->index_angle = 0;
  }
  d.tiers.push_back(MakeTier(75, {plain, close, clockwise}));
  d.RecomputeFacetNormals();
  Vec3d expected;
  AnglesToNormal(expected, 40, 30);
  for (const Facet& f : d.tiers[0].facets) {
    EXPECT_NEAR(f.normal.x, expected.x, 1e-12);
    EXPECT_NEAR(f.normal.y, expected.y, 1e-12);
    EXPECT_NEAR(f.normal.z, expected.z, 1e-12);
    EXPECT_NEAR(f.index_angle, 30, 1e-9);
  }
  EXPECT_NEAR(d.tiers[0].angle, 40, 1e-9);

  // Facets that give no plane keep their normal, index and tier angle.
  const Facet collinear = MakeFacet({0.6, 0, 0.8}, {{0, 0, 1}, {0.5, 0, 1}, {1, 0, 1}, {0.5, 0.5, 1}}, 12);
  // No two of these points are as much as 0.003 apart, so none counts as well separated.
  const Facet bunched = MakeFacet({0.6, 0, 0.8}, {{0, 0, 1}, {0.001, 0, 1}, {0, 0.001, 1}, {0.002, 0.002, 1}}, 12);
  const Facet pair = MakeFacet({0.6, 0, 0.8}, {{0, 0, 1}, {1, 0, 1}}, 12);
  // The points all lie in the plane z = 1, which disagrees with the stored normal, so any
  // recomputing would show. Each facet gets its own design, so that the tier angle is tested for
  // it alone.
  for (const Facet& f : {collinear, bunched, pair}) {
    GemDesign g;
    g.tiers.push_back(MakeTier(37, {f}));
    g.RecomputeFacetNormals();
    EXPECT_EQ(g.tiers[0].facets[0].normal, f.normal);
    EXPECT_EQ(g.tiers[0].facets[0].index_angle, 12);
    EXPECT_EQ(g.tiers[0].angle, 37);
  }
}

}  // namespace
