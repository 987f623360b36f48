// Symmetry counts, the closure test, rotated triangles and the rough block.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "model/Angles.h"
#include "model/EdgeCount.h"
#include "model/GemDesign.h"
#include "model/WriterSettings.h"
#include "tests/model/EditsTestUtil.h"
#include "tests/model/FilesTestUtil.h"
#include "tests/model/ModelTestUtil.h"
#include "tests/model/RandomDesign.h"
#include "tests/model/SymmetryReference.h"

using testutil::MakeFacet;
using testutil::MakeTier;

namespace {

void TurnAboutZ(GemDesign& d, double degrees) {
  const double c = std::cos(degrees * kDegreesToRadians);
  const double s = std::sin(degrees * kDegreesToRadians);
  for (Tier& t : d.tiers)
    for (Facet& f : t.facets)
      for (Vec3d& p : f.polygon) p = {p.x * c - p.y * s, p.x * s + p.y * c, p.z};
}

// ---- FindSymmetry ----------------------------------------------------------

TEST(FindSymmetry, EightfoldMirroredRoundOnA96Gear) {
  GemDesign d;
  testutil::CutRoundBrilliant(d);
  ASSERT_EQ(d.gearTeeth, 96);
  d.FindSymmetry();
  EXPECT_EQ(d.rotationCount, 8);
  EXPECT_EQ(d.mirrorLineCount, 8);
  EXPECT_EQ(d.girdleRotationCount, 16);  // 16 girdle facets

  // Half a tooth off: every rotation still maps, but no mirror line falls on
  // a whole-tooth direction any more.
  TurnAboutZ(d, 360.0 / 96 / 2);
  d.FindSymmetry();
  EXPECT_EQ(d.rotationCount, 8);
  EXPECT_EQ(d.mirrorLineCount, 0);
  EXPECT_EQ(d.girdleRotationCount, 16);
}

TEST(FindSymmetry, GearEdgeCases) {
  struct Case {
    int teeth;
    int mirrors, rotations, girdleRotations;
  };
  // The cube and its four girdle sides match under quarter turns; its
  // mirror lines lie every 45 degrees.
  const Case cases[] = {
      {96, 4, 4, 4},
      {4, 2, 4, 4},
      {1, 0, 1, 1},
      {0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.teeth);
    GemDesign d;
    testutil::MakeCube(d, 1.0);
    d.gearTeeth = c.teeth;
    d.FindSymmetry();
    EXPECT_EQ(d.mirrorLineCount, c.mirrors);
    EXPECT_EQ(d.rotationCount, c.rotations);
    EXPECT_EQ(d.girdleRotationCount, c.girdleRotations);
  }
}

TEST(FindSymmetry, WithoutGirdleFacetsEveryGirdleRotationMatches) {
  GemDesign d;
  testutil::CutOctagon(d, 34, 139, false);
  d.FindSymmetry();
  EXPECT_EQ(d.rotationCount, 8);
  EXPECT_EQ(d.girdleRotationCount, 96);
}

// ---- FindSymmetry against the plain test ----------------------------------

// Every vertex moved by up to `amount` in each coordinate, each facet on its
// own (a vertex shared by facets moves apart), so that many vertices end up
// near the edge of their 0.01 box.
void Shake(GemDesign& d, double amount, unsigned seed) {
  std::mt19937 rng(seed);
  std::uniform_real_distribution<double> move(-amount, amount);
  for (Tier& t : d.tiers)
    for (Facet& f : t.facets)
      for (Vec3d& p : f.polygon) p = p + Vec3d{move(rng), move(rng), move(rng)};
}

// A brilliant of 40 mains with a ring of small facets round the culet: the
// cut leaves polygons of many vertex counts, so no turn but the nearest
// maps it onto itself.
void BrilliantWithCuletRing(GemDesign& d) {
  testutil::CutRoundBrilliant(d, 40);
  const double step = 360.0 / 40;
  testutil::CutTier(d, 160, testutil::IndexRun(40, step / 2, step),
                    testutil::SupportDepth(d, 160, step / 2) - 0.005);
}

// The brilliant as written to and read back from a GemCad .asc file: welded,
// centred and scaled as an opened design is.
void BrilliantReadBack(GemDesign& d) {
  GemDesign written;
  testutil::CutRoundBrilliant(written);
  TempFolder folder;
  const std::string path = folder / "round.asc";
  ASSERT_EQ(written.WriteAsc(path.c_str(), WriterSettings{}), 0);
  ASSERT_TRUE(d.LoadFile(path.c_str(), true));
}

// Four small triangles at radius 1 on the diagonals, each a little uneven:
// every vertex of a turned triangle moves along a diagonal, where its box
// reaches farthest, and no near-symmetry can be measured.
void DiagonalTriangles(GemDesign& d) {
  d.tiers.clear();
  Tier t;
  t.angle = 90;
  for (int q = 0; q < 4; ++q) {
    const double a = (45 + 90 * q) * kDegreesToRadians;
    const Vec3d c{std::cos(a), std::sin(a), 0}, side{-std::sin(a), std::cos(a), 0};
    t.facets.push_back(MakeFacet({c.x, c.y, 0}, {c + side * 0.004, c - side * 0.004, c + Vec3d{0, 0, 0.004}}));
  }
  d.tiers.push_back(t);
  Shake(d, 0.0001, 3);
}

TEST(FindSymmetry, SameCountsAsThePlainTest) {
  // The plain test is slow on fine gears: the 10,000-tooth gear is kept for
  // designs of few facets.
  const std::vector<int> everyGear = {1, 2, 3, 4, 7, 24, 64, 96, 97, 120, 360, 1000, 10000};
  const std::vector<int> upTo1000 = {1, 2, 3, 4, 7, 24, 64, 96, 97, 120, 360, 1000};
  const std::vector<int> coarseGears = {24, 96, 97, 360};
  const std::vector<int> someGears = {24, 96, 360, 1000};
  struct Case {
    std::string what;
    std::function<void(GemDesign&)> make;
    std::vector<int> gears;
  };
  std::vector<Case> cases = {
      {"cube", [](GemDesign& d) { testutil::MakeCube(d, 1.0); }, everyGear},
      {"cube of half size 4", [](GemDesign& d) { testutil::MakeCube(d, 4.0); }, everyGear},
      // Within 0.01 of the axis, yet a half turn moves it further.
      {"small triangle beside the axis",
       [](GemDesign& d) {
         d.tiers = {MakeTier(90, {MakeFacet({1, 0, 0}, {{0.009, 0, 0}, {0.004, 0.001, 0}, {0.004, -0.001, 0.002}})})};
       },
       everyGear},
      {"octagon", [](GemDesign& d) { testutil::CutOctagon(d, 34, 139, true); }, everyGear},
      {"octagon without girdle", [](GemDesign& d) { testutil::CutOctagon(d, 34, 139, false); }, everyGear},
      {"brilliant turned half a tooth of 96",
       [](GemDesign& d) {
         testutil::CutRoundBrilliant(d);
         TurnAboutZ(d, 360.0 / 96 / 2);
       },
       everyGear},
      {"brilliant turned 0.3 degrees",
       [](GemDesign& d) {
         testutil::CutRoundBrilliant(d);
         TurnAboutZ(d, 0.3);
       },
       everyGear},
      {"brilliant read back from .asc", BrilliantReadBack, everyGear},
      {"brilliant with a culet ring", BrilliantWithCuletRing, {96, 360}},
      {"brilliant with an empty facet and a repeated point",
       [](GemDesign& d) {
         testutil::CutRoundBrilliant(d);
         d.tiers[1].facets.push_back(Facet{});
         std::vector<Vec3d>& poly = d.tiers[2].facets[0].polygon;
         poly.insert(poly.begin() + 1, poly[0] + Vec3d{0.0004, -0.0003, 0.0002});
       },
       someGears},
      {"brilliant with a coordinate that is not a number",
       [](GemDesign& d) {
         testutil::CutRoundBrilliant(d);
         d.tiers[3].facets[2].polygon[1].y = std::numeric_limits<double>::quiet_NaN();
       },
       {24, 96, 1000}},
  };
  for (int mains : {3, 5, 8, 12, 16})
    cases.push_back({"brilliant of " + std::to_string(mains), [mains](GemDesign& d) { testutil::CutRoundBrilliant(d, mains); },
                     mains == 8 ? everyGear : upTo1000});
  cases.push_back({"brilliant of 28", [](GemDesign& d) { testutil::CutRoundBrilliant(d, 28); }, {96, 97, 360, 1000}});
  for (unsigned seed = 1; seed <= 3; ++seed)
    for (double amount : {0.004, 0.008})
      cases.push_back({"brilliant shaken by " + std::to_string(amount) + ", seed " + std::to_string(seed),
                       [seed, amount](GemDesign& d) {
                         testutil::CutRoundBrilliant(d);
                         Shake(d, amount, seed);
                       },
                       seed == 1 ? std::vector<int>{24, 96, 360, 1000, 10000} : someGears});
  // Too uneven for a near-symmetry to be measured, even enough to match:
  // every turn near a symmetric one is compared facet by facet, the first
  // facet's turns near the diagonal.
  cases.push_back({"four triangles on the diagonals", DiagonalTriangles, {96, 1000, 10000}});
  for (double turn : {0.0, 34.0})
    cases.push_back({"brilliant turned " + std::to_string(turn) + " degrees, shaken by 0.0001",
                     [turn](GemDesign& d) {
                       testutil::CutRoundBrilliant(d);
                       TurnAboutZ(d, turn);
                       Shake(d, 0.0001, 7);
                     },
                     {96, 1000, 10000}});
  for (unsigned seed = 1; seed <= 40; ++seed)
    cases.push_back({"random design " + std::to_string(seed),
                     [seed](GemDesign& d) { testutil::RandomDesign(seed).Make(d); },
                     seed <= 2   ? std::vector<int>{24, 96, 97, 360, 1000, 10000}
                     : seed <= 4 ? std::vector<int>{24, 96, 97, 360, 1000}
                                 : coarseGears});

  for (const Case& c : cases) {
    GemDesign d;
    c.make(d);
    for (int gear : c.gears) {
      SCOPED_TRACE(c.what + " on " + std::to_string(gear) + " teeth");
      d.gearTeeth = gear;
      d.FindSymmetry();
      const testutil::SymmetryCounts found{d.mirrorLineCount, d.rotationCount, d.girdleRotationCount};
      const testutil::SymmetryCounts plain = testutil::PlainSymmetry(d);
      EXPECT_EQ(found.mirrorLines, plain.mirrorLines);
      EXPECT_EQ(found.rotations, plain.rotations);
      EXPECT_EQ(found.girdleRotations, plain.girdleRotations);
    }
  }
}

TEST(ContainsMatchingPolygon, VerticesWithinOneHundredthInEachCoordinate) {
  const Facet square = MakeFacet({0, 0, 1}, {{0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}});
  struct Case {
    const char* what;
    Facet candidate;
    bool match;
  };
  const Case cases[] = {
      {"same points, other order", MakeFacet({0, 0, 1}, {{1, 1, 1}, {0, 1, 1}, {0, 0, 1}, {1, 0, 1}}), true},
      {"0.009 off in y", MakeFacet({0, 0, 1}, {{0, 0.009, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}}), true},
      {"0.011 off in y", MakeFacet({0, 0, 1}, {{0, 0.011, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}}), false},
      {"one vertex more",
       MakeFacet({0, 0, 1}, {{0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}, {0, 0.5, 1}}), false},
      {"one vertex less", MakeFacet({0, 0, 1}, {{0, 0, 1}, {1, 0, 1}, {1, 1, 1}}), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(GemDesign::ContainsMatchingPolygon({c.candidate}, square), c.match);
  }
  // The match may be any facet of the list; two empty polygons match.
  const Facet off = MakeFacet({0, 0, 1}, {{5, 5, 5}, {6, 5, 5}, {6, 6, 5}, {5, 6, 5}});
  EXPECT_TRUE(GemDesign::ContainsMatchingPolygon({off, square}, square));
  EXPECT_TRUE(GemDesign::ContainsMatchingPolygon({Facet{}}, Facet{}));
  EXPECT_FALSE(GemDesign::ContainsMatchingPolygon({}, square));
}

// ---- IsClosed --------------------------------------------------------------

TEST(IsClosed, ClosedUntilOneFacetIsRemoved) {
  GemDesign d;
  testutil::CutRoundBrilliant(d);
  EXPECT_TRUE(d.IsClosed());
  EXPECT_TRUE(d.IsClosedLocked());

  // A point repeated within 0.001 merges away.
  std::vector<Vec3d>& poly = d.tiers[1].facets[0].polygon;
  poly.insert(poly.begin() + 1, poly[0] + Vec3d{0.0004, -0.0003, 0.0002});
  EXPECT_TRUE(d.IsClosed());

  d.tiers.back().facets.erase(d.tiers.back().facets.begin());
  EXPECT_FALSE(d.IsClosed());

  EXPECT_TRUE(GemDesign().IsClosed());  // no tiers
  GemDesign cube;
  testutil::MakeCube(cube, 1.0);
  EXPECT_TRUE(cube.IsClosed());
}

TEST(CountEdge, MatchesEitherDirectionWithinTolerance) {
  std::vector<EdgeCount> list;
  CountEdge({{0, 0, 0}, {1, 0, 0}, 1}, list);
  CountEdge({{1.004, 0, 0}, {0, 0.004, 0}, 1}, list);  // reversed, within 0.005
  CountEdge({{0, 0, 0}, {1.006, 0, 0}, 1}, list);      // too far: a new edge
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0].count, 2u);
  EXPECT_EQ(list[1].count, 1u);
}

// ---- GetRotatedTriangles ---------------------------------------------------

Triangle MakeTriangle(Vec3f a, Vec3f b, Vec3f c) {
  Triangle t;
  t.corners[0] = a;
  t.corners[1] = b;
  t.corners[2] = c;
  t.normal = {0, 0, 1};
  t.centroid = (a + b + c) * 0.33333f;
  t.planeOffset = -0.7f;
  t.radiusSq = 0.1f;
  t.frosting = 0.5f;
  t.isTable = 1;
  return t;
}

void ExpectNearVec(const Vec3f& got, const Vec3f& want) {
  EXPECT_NEAR(got.x, want.x, 1e-6f);
  EXPECT_NEAR(got.y, want.y, 1e-6f);
  EXPECT_NEAR(got.z, want.z, 1e-6f);
}

TEST(GetRotatedTriangles, OctantMasks) {
  struct Case {
    const char* what;
    Triangle triangle;
    uint32_t mask;
  };
  const Case cases[] = {
      {"all corners in 0.5..1", MakeTriangle({0.5f, 0.5f, 0.5f}, {1, 0.6f, 0.7f}, {0.6f, 1, 1}), 0x01},
      {"all negative", MakeTriangle({-0.5f, -0.5f, -0.5f}, {-1, -0.6f, -0.7f}, {-0.6f, -1, -1}), 0x80},
      {"x < 0, y > 0, z < 0: box 5", MakeTriangle({-0.5f, 0.5f, -0.5f}, {-1, 0.6f, -0.7f}, {-0.6f, 1, -1}), 0x20},
      {"across z = 0 at x, y > 0", MakeTriangle({0.5f, 0.5f, -0.5f}, {1, 0.6f, 0.5f}, {0.6f, 1, 0.5f}), 0x03},
      {"outside the cube", MakeTriangle({3, 3, 3}, {4, 3, 3}, {3, 4, 3}), 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GemDesign d;
    d.triangles = {c.triangle};
    std::vector<Triangle> out;
    d.GetRotatedTriangles(out, 0, 0);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].OctantMask, c.mask);
    // Unturned, everything else is the triangle itself.
    for (int k = 0; k < 3; ++k) EXPECT_EQ(out[0].corners[k], c.triangle.corners[k]);
    EXPECT_EQ(out[0].normal, c.triangle.normal);
    EXPECT_EQ(out[0].centroid, c.triangle.centroid);
    EXPECT_EQ(out[0].planeOffset, c.triangle.planeOffset);
    EXPECT_EQ(out[0].radiusSq, c.triangle.radiusSq);
    EXPECT_EQ(out[0].frosting, c.triangle.frosting);
    EXPECT_EQ(out[0].isTable, c.triangle.isTable);
  }
}

TEST(GetRotatedTriangles, TurnsAboutYThenX) {
  GemDesign d;
  d.triangles = {MakeTriangle({1, 0, 0}, {0, 1, 0}, {0, 0, 1})};
  std::vector<Triangle> out;
  const float quarter = 3.14159265f / 2;

  d.GetRotatedTriangles(out, 0, quarter);  // about y: x -> -z, z -> x
  ExpectNearVec(out[0].corners[0], {0, 0, -1});
  ExpectNearVec(out[0].corners[1], {0, 1, 0});
  ExpectNearVec(out[0].corners[2], {1, 0, 0});
  ExpectNearVec(out[0].normal, {1, 0, 0});

  d.GetRotatedTriangles(out, quarter, 0);  // about x: y -> z, z -> -y
  ExpectNearVec(out[0].corners[1], {0, 0, 1});
  ExpectNearVec(out[0].corners[2], {0, -1, 0});

  d.GetRotatedTriangles(out, quarter, quarter);  // y first, then x
  ExpectNearVec(out[0].corners[0], {0, 1, 0});
  ExpectNearVec(out[0].normal, {1, 0, 0});
}

TEST(GetRotatedTriangles, WorkingCopyAddsItsCutFacetTriangles) {
  GemDesign d;
  d.triangles = {MakeTriangle({1, 0, 0}, {0, 1, 0}, {0, 0, 1})};
  d.cutFacetTriangles = {MakeTriangle({-1, 0, 0}, {0, -1, 0}, {0, 0, -1})};
  std::vector<Triangle> out(5);
  d.GetRotatedTriangles(out, 0, 0);
  EXPECT_EQ(out.size(), 1u);  // replaced, and no cut facets outside a working copy

  GemDesign& copy = d.EnsureWorkingCopy();
  copy.triangles = d.triangles;
  copy.cutFacetTriangles = d.cutFacetTriangles;
  copy.GetRotatedTriangles(out, 0, 0);
  ASSERT_EQ(out.size(), 2u);
  EXPECT_EQ(out[1].corners[0], (Vec3f{-1, 0, 0}));
}

TEST(GetRotatedTriangles, ReusesTheCallersStorage) {
  GemDesign d;
  testutil::CutRoundBrilliant(d);
  std::vector<Triangle> out;
  d.GetRotatedTriangles(out, 0.3f, 0.2f);
  ASSERT_EQ(out.size(), d.triangles.size());
  const Triangle* storage = out.data();
  for (int i = 0; i < 3; ++i) d.GetRotatedTriangles(out, 0.1f * i, -0.2f * i);
  EXPECT_EQ(out.data(), storage);
  EXPECT_TRUE(testutil::LockIsFree(d));
}

// ---- IsRoughBlock ----------------------------------------------------------

TEST(IsRoughBlock, OnlyBeforeTheFirstCut) {
  GemDesign d;
  d.MakeRoughBlock(1.0);
  EXPECT_TRUE(d.IsRoughBlock());
  testutil::CutTier(d, 45, testutil::IndexRun(8, 0, 45), 0.9);
  EXPECT_FALSE(d.IsRoughBlock());

  GemDesign cube;
  testutil::MakeCube(cube, 1.0);
  EXPECT_TRUE(cube.IsRoughBlock());
  cube.tiers[1].facets.pop_back();
  EXPECT_FALSE(cube.IsRoughBlock());
  EXPECT_FALSE(GemDesign().IsRoughBlock());
}

}  // namespace
