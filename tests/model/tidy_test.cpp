#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "model/GemDesign.h"
#include "tests/model/ModelTestUtil.h"

namespace {

using testutil::MakeCube;
using testutil::MakeFacet;
using testutil::MakeTier;

Facet AtIndex(double index) { return MakeFacet({0, 0, 1}, {}, index); }

TEST(CompareFacetIndex, KeysAround360) {
  struct Case {
    double a, b;
    int sign;
  };
  const Case cases[] = {
      {359.996, 0.001, -1},   // key 0 before key 6
      {359.9949, 0.001, 1},   // key 359999 after both
      {359.9949, 359.996, 1},
      {0.001, 0.0019, 0},     // both key 6
      {10, 90, -1},
  };
  for (const Case& c : cases) {
    const int r = CompareFacetIndex(AtIndex(c.a), AtIndex(c.b));
    EXPECT_EQ((r > 0) - (r < 0), c.sign) << c.a << " vs " << c.b;
  }
  EXPECT_EQ(CompareFacetIndex(AtIndex(0.001), AtIndex(359.996)), 6);
  // Absurd index angles still give well-defined keys (no overflowing cast).
  EXPECT_EQ(CompareFacetIndex(AtIndex(std::nan("")), AtIndex(std::nan(""))), 0);
  EXPECT_GT(CompareFacetIndex(AtIndex(1e300), AtIndex(0)), 0);
}

TEST(SortTierFacets, SortsByKeyAndIgnoresBadPositions) {
  GemDesign d;
  d.tiers.push_back(MakeTier(40, {AtIndex(90), AtIndex(0.001), AtIndex(359.996)}));
  d.SortTierFacets(0);
  const Tier& t = d.tiers[0];
  EXPECT_EQ(t.facets[0].index_angle, 359.996);
  EXPECT_EQ(t.facets[1].index_angle, 0.001);
  EXPECT_EQ(t.facets[2].index_angle, 90);
  d.SortTierFacets(1);  // past the end: nothing happens
  d.SortTierFacets(0xFFFFFFFFu);
}

TEST(Tiers, AddTierSetsDepthFromFirstFacet) {
  GemDesign d;
  Tier t = MakeTier(0, {MakeFacet({0, 0, 1}, {{0.3, 0.1, 0.75}, {0, 0, 0.75}})});
  t.depth = 9;
  d.AddTier(t);
  EXPECT_DOUBLE_EQ(t.depth, 0.75);
  EXPECT_DOUBLE_EQ(d.tiers[0].depth, 0.75);

  Tier empty;
  empty.depth = 0.5;
  d.AddTier(empty);
  EXPECT_EQ(d.tiers[1].depth, 0.5);  // no facet: depth kept
  Tier pointless = MakeTier(0, {MakeFacet({0, 0, 1}, {})});
  pointless.depth = 0.25;
  pointless.UpdateDepth();
  EXPECT_EQ(pointless.depth, 0.25);

  d.RenumberTiers();
  EXPECT_EQ(d.tiers[0].number, 1u);
  EXPECT_EQ(d.tiers[1].number, 2u);
}

TEST(WeldVertices, MergesNearPointsAndDropsRepeats) {
  GemDesign d;
  d.tiers.push_back(MakeTier(40, {MakeFacet({0, 0, 1}, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}),
                                  MakeFacet({0, 0, 1}, {{0.00005, 0, 0}, {0, 2, 0}, {1.0002, 0, 0}})}));
  d.WeldVertices(0.0001);
  const Tier& t = d.tiers[0];
  EXPECT_EQ(t.facets[0].polygon[0], (Vec3d{0.000025, 0, 0}));  // both at their midpoint
  EXPECT_EQ(t.facets[1].polygon[0], (Vec3d{0.000025, 0, 0}));
  EXPECT_EQ(t.facets[0].polygon[1], (Vec3d{1, 0, 0}));  // 0.0002 apart: left alone
  EXPECT_EQ(t.facets[1].polygon[2], (Vec3d{1.0002, 0, 0}));

  // Welding a quadrilateral's two close corners leaves a triangle; a
  // triangle keeps its three points even when two are equal.
  GemDesign q;
  q.tiers.push_back(MakeTier(40, {MakeFacet({0, 0, 1}, {{0, 0, 0}, {1, 0, 0}, {1.00001, 0, 0}, {0, 1, 0}}),
                                  MakeFacet({0, 0, 1}, {{5, 0, 0}, {5, 0, 0}, {6, 1, 0}})}));
  q.WeldVertices(0.0001);
  EXPECT_EQ(q.tiers[0].facets[0].polygon.size(), 3u);
  EXPECT_EQ(q.tiers[0].facets[1].polygon.size(), 3u);
}

TEST(CentreVertically, CentresPointsAndDepths) {
  GemDesign d;
  MakeCube(d, 1);
  for (Tier& t : d.tiers)
    for (Facet& f : t.facets)
      for (Vec3d& p : f.polygon) p.z += 0.5;
  d.tiers[0].depth = 0.5;  // culet, normal -z
  d.tiers[2].depth = 1.5;  // table, normal +z
  d.CentreVertically();
  EXPECT_DOUBLE_EQ(d.tiers[0].depth, 1);
  EXPECT_DOUBLE_EQ(d.tiers[1].depth, 1);
  EXPECT_DOUBLE_EQ(d.tiers[2].depth, 1);
  EXPECT_DOUBLE_EQ(d.tiers[2].facets[0].polygon[0].z, 1);
  EXPECT_DOUBLE_EQ(d.tiers[0].facets[0].polygon[0].z, -1);
}

TEST(NormalizeSize, ScalesToUnitAndLeavesDegenerateDesigns) {
  GemDesign d;
  MakeCube(d, 0.5);
  for (Tier& t : d.tiers) t.depth = 0.5;
  d.NormalizeSize();
  for (const Tier& t : d.tiers) {
    EXPECT_DOUBLE_EQ(t.depth, 1);
    for (const Facet& f : t.facets)
      for (const Vec3d& p : f.polygon) EXPECT_DOUBLE_EQ(std::fabs(p.x) + std::fabs(p.y) + std::fabs(p.z), 3);
  }

  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    const char* what;
    Vec3d odd;
  };
  const Case cases[] = {
      {"every point at the origin", {0, 0, 0}},
      {"an infinite coordinate", {inf, 0, 0}},
      {"a NaN coordinate", {std::nan(""), 0, 0}},
  };
  for (const Case& c : cases) {
    GemDesign g;
    const bool allZero = c.odd == Vec3d{};
    g.tiers.push_back(MakeTier(40, {MakeFacet({0, 0, 1}, {allZero ? Vec3d{} : Vec3d{0.5, 0, 0}, c.odd})}));
    g.tiers[0].depth = 0.25;
    g.NormalizeSize();
    EXPECT_EQ(g.tiers[0].depth, 0.25) << c.what;
    EXPECT_EQ(g.tiers[0].facets[0].polygon[0].x, allZero ? 0 : 0.5) << c.what;
  }
  GemDesign empty;
  empty.tiers.push_back(MakeTier(40, {}));
  empty.tiers[0].depth = 0.25;
  empty.NormalizeSize();
  EXPECT_EQ(empty.tiers[0].depth, 0.25);
}

TEST(RemoveDuplicateFacets, KeepsTheFirstOfNearIndexes) {
  GemDesign d;
  Tier same = MakeTier(40, {AtIndex(10), AtIndex(10), AtIndex(10)});
  d.RemoveDuplicateFacets(same);
  EXPECT_EQ(same.facets.size(), 1u);

  Tier near = MakeTier(40, {AtIndex(10), AtIndex(10.0005), AtIndex(10.002), AtIndex(9.9995), AtIndex(20)});
  d.RemoveDuplicateFacets(near);
  ASSERT_EQ(near.facets.size(), 3u);
  EXPECT_EQ(near.facets[0].index_angle, 10);
  EXPECT_EQ(near.facets[1].index_angle, 10.002);
  EXPECT_EQ(near.facets[2].index_angle, 20);
}

TEST(RenameTiers, PavilionSideFirstThenCrown) {
  GemDesign d;
  const double angles[] = {0, 40, 90, 90, 140, 180};
  for (double a : angles) d.tiers.push_back(MakeTier(a, {}, "old"));
  d.tiers[3].guide = 1;
  d.tiers[4].depth = 0.4;  // to follow the tier through the reorder
  d.RenameTiers();

  const char* names[] = {"G1", "PF1", "P1", "P2", "T", "C1"};
  const double order[] = {90, 90, 140, 180, 0, 40};
  ASSERT_EQ(d.tiers.size(), 6u);
  for (size_t i = 0; i < 6; ++i) {
    EXPECT_STREQ(d.tiers[i].name, names[i]) << i;
    EXPECT_EQ(d.tiers[i].angle, order[i]) << i;
    EXPECT_EQ(d.tiers[i].number, i + 1) << i;
  }
  EXPECT_EQ(d.tiers[2].depth, 0.4);

  GemDesign edge;
  for (double a : {89.99, 90.005, 89.98999, 0.009, -0.01}) edge.tiers.push_back(MakeTier(a, {}));
  edge.tiers.push_back(MakeTier(std::nan(""), {}));  // kept, not lost
  edge.RenameTiers();
  const char* edgeNames[] = {"P1", "G1", "C1", "T", "C2", "C3"};
  ASSERT_EQ(edge.tiers.size(), 6u);
  for (size_t i = 0; i < 6; ++i) EXPECT_STREQ(edge.tiers[i].name, edgeNames[i]) << i;
}

TEST(RenameTiersKeepingGivenNames, OnlyGeneratedNamesFollowTheirPlaces) {
  // Each row: the tiers in their new order (angle, guide flag, name), and the
  // order and names afterwards. Numbers count every tier of a kind, so a
  // generated name says where its tier now stands.
  struct Named {
    double angle;
    uint8_t guide;
    const char* name;
  };
  struct Case {
    const char* what;
    std::vector<Named> tiers;
    std::vector<std::string> names;  // in the order the renaming leaves
  };
  const Case cases[] = {
      {"all generated: the plain renaming's result",
       {{0, 0, "T"}, {40, 0, "C2"}, {35, 0, "C1"}, {140, 0, "P2"}, {90, 0, "G1"}, {180, 0, "P1"}},
       {"P1", "G1", "P2", "T", "C1", "C2"}},
      {"a file's names stay with their tiers",
       {{90, 0, "G"}, {139, 0, "1"}, {138, 0, "2"}, {40, 0, "B"}, {34, 0, "A"}, {20, 0, "C"}, {0, 0, "T"}},
       {"G", "1", "2", "B", "A", "C", "T"}},
      {"generated names among given ones are numbered by place",
       {{150, 0, "P2"}, {140, 0, "Keel"}, {160, 0, "P1"}, {30, 0, "C3"}, {35, 0, "Star"}, {40, 0, "C1"}},
       {"P1", "Keel", "P3", "C1", "Star", "C3"}},
      {"a side's pattern on the other side is a given name",
       {{140, 0, "C1"}, {40, 0, "P1"}, {30, 0, "G2"}, {150, 0, "T"}},
       {"C1", "T", "P1", "G2"}},
      {"near misses of the patterns are given names",
       {{140, 0, "P"}, {141, 0, "P01"}, {142, 0, "P0"}, {143, 0, "P1a"}, {144, 0, "p1"}, {40, 0, "C"},
        {41, 0, "T1"}, {42, 0, "CF1"}, {43, 0, ""}},
       {"P", "P01", "P0", "P1a", "p1", "C", "T1", "CF1", ""}},
      {"a generated name takes its kind: pavilion to guide and back",
       {{140, 1, "P2"}, {150, 0, "PF1"}, {90, 0, "P3"}},
       {"PF1", "P1", "G1"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GemDesign d;
    for (const Named& n : c.tiers) {
      d.tiers.push_back(MakeTier(n.angle, {}, n.name));
      d.tiers.back().guide = n.guide;
    }
    d.RenameTiersKeepingGivenNames();
    ASSERT_EQ(d.tiers.size(), c.names.size());
    for (size_t i = 0; i < d.tiers.size(); ++i) {
      EXPECT_EQ(d.tiers[i].name, c.names[i]) << i;
      EXPECT_EQ(d.tiers[i].number, i + 1) << i;
    }
  }

  // On a design whose names are all generated it is the plain renaming.
  GemDesign plain, keeping;
  for (double a : {40.0, 0.0, 180.0, 35.0, 90.0, 140.0}) plain.tiers.push_back(MakeTier(a, {}));
  plain.RenameTiers();
  std::swap(plain.tiers[0], plain.tiers[2]);
  std::swap(plain.tiers[4], plain.tiers[5]);
  keeping = plain;
  plain.RenameTiers();
  keeping.RenameTiersKeepingGivenNames();
  for (size_t i = 0; i < plain.tiers.size(); ++i) {
    EXPECT_STREQ(keeping.tiers[i].name, plain.tiers[i].name) << i;
    EXPECT_EQ(keeping.tiers[i].angle, plain.tiers[i].angle) << i;
  }
}

}  // namespace

namespace {

// Welding exactly as described: every point v in order pulls all points
// closer than the tolerance (at their current positions) to their mean,
// testing each against v where it stands then: once v itself has moved to
// the mean, the later points are tested against the mean.
std::vector<Vec3d> WeldReference(std::vector<Vec3d> pts, double r) {
  for (size_t i = 0; i < pts.size(); ++i) {
    const Vec3d& v = pts[i];
    Vec3d sum{};
    size_t count = 0;
    for (const Vec3d& p : pts)
      if (DistanceSq(p, v) < r * r) sum = sum + p, ++count;
    const Vec3d m = {sum.x / count, sum.y / count, sum.z / count};
    for (Vec3d& p : pts)
      if (DistanceSq(p, v) < r * r) p = m;
  }
  return pts;
}

TEST(WeldVertices, LaterPointsAreTestedAgainstTheMovedPoint) {
  // Along x in tenths of the tolerance: the first point's neighbours 0.9,
  // 0.95 and -0.99 average to 0.215. After the first point has moved there,
  // -0.99 (within the tolerance of 0, not of 0.215) stays, and 1.1 (beyond
  // the tolerance of 0, within it of 0.215) joins.
  const double r = 0.0001;
  auto at = [r](double x) { return Vec3d{x * r, 0, 0}; };
  struct Case {
    const char* what;
    bool nonFinitePoint;  // welds by the plain scan instead of the grid
  };
  const Case cases[] = {{"grid", false}, {"scan", true}};
  for (const Case& c : cases) {
    GemDesign d;
    d.tiers.push_back(MakeTier(40, {MakeFacet({0, 0, 1}, {at(0), at(0.9), at(0.95)}),
                                    MakeFacet({0, 0, 1}, {at(-0.99), at(1.1), {0, 1, 0}})}));
    if (c.nonFinitePoint)
      d.tiers.push_back(MakeTier(90, {MakeFacet({1, 0, 0}, {{std::numeric_limits<double>::infinity(), 5, 5}})}));
    d.WeldVertices(r);
    const Facet& a = d.tiers[0].facets[0];
    const Facet& b = d.tiers[0].facets[1];
    for (const Vec3d& p : a.polygon) EXPECT_NEAR(p.x, 0.215 * r, 1e-15) << c.what;
    EXPECT_EQ(b.polygon[0].x, -0.99 * r) << c.what;
    EXPECT_NEAR(b.polygon[1].x, 0.215 * r, 1e-15) << c.what;
    EXPECT_EQ(b.polygon[2], (Vec3d{0, 1, 0})) << c.what;
  }
}

TEST(WeldVertices, MatchesTheDescriptionOnRandomClusters) {
  // Clusters of near points (some chained across the tolerance) around the
  // corners of a grid, including points straddling cell boundaries.
  uint32_t seed = 12345;
  auto rnd = [&seed] {
    seed = seed * 1664525u + 1013904223u;
    return (seed >> 8) / double(1 << 24);
  };
  for (double r : {0.0001, 0.001, 1e-13}) {
    std::vector<Vec3d> pts;
    for (int c = 0; c < 300; ++c) {
      const Vec3d centre = {std::floor(rnd() * 20) / 10 - 1, std::floor(rnd() * 20) / 10 - 1, rnd() * 2 - 1};
      const int copies = 1 + static_cast<int>(rnd() * 4);
      for (int k = 0; k < copies; ++k)
        pts.push_back(centre + Vec3d{(rnd() - 0.5) * 2 * r, (rnd() - 0.5) * 2 * r, (rnd() - 0.5) * r});
    }
    GemDesign d;
    Tier t;
    for (size_t i = 0; i + 3 <= pts.size(); i += 3) t.facets.push_back(MakeFacet({0, 0, 1}, {pts[i], pts[i + 1], pts[i + 2]}));
    d.tiers.push_back(t);
    pts.resize(t.facets.size() * 3);
    const std::vector<Vec3d> expected = WeldReference(pts, r);
    d.WeldVertices(r);
    size_t k = 0, moved = 0;
    for (const Facet& f : d.tiers[0].facets)
      for (const Vec3d& p : f.polygon) {
        moved += !(p == pts[k]);
        ASSERT_EQ(p, expected[k]) << "r " << r << " point " << k;
        ++k;
      }
    if (r > 1e-10) {
      EXPECT_GT(moved, 100u) << r;  // the case welds plenty
    }
  }
}

}  // namespace
