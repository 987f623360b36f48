/*
 * Checks the conversion between facet angles and normals in both directions, then the index gear
 * that divides the circle into teeth. The tests run tables of inputs and expected values, many of
 * them at the edges: normals on the axis, angles next to 90 degrees, indexes at 360 and gears
 * without teeth. The gear tests that need facets get them from SetIndexes, whose normals come from
 * AnglesToNormal, so they rest on the first test holding.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "model/Angles.h"
#include "model/GemDesign.h"
#include "tests/model/ModelTestUtil.h"

namespace {

using testutil::MakeFacet;
using testutil::MakeTier;

TEST(AnglesToNormal, WorkedPairs) {
  struct Case {
    double angle, index;
    Vec3d normal;
  };
  // The sine of the angle is the horizontal part and its cosine the height: 40 gives 0.642788 and
  // 0.766044. At 137 / 45 the horizontal part 0.681998 splits evenly into 0.482246 on x and y.
  const Case cases[] = {
      {40, 0, {0, -0.642788, 0.766044}},
      {137, 45, {-0.482246, -0.482246, -0.731354}},
      {30, 90, {0.5, 0, 0.866025}},     // crown: index turns counter-clockwise seen from +z
      {150, 90, {-0.5, 0, -0.866025}},  // pavilion: clockwise
      {90, 90, {-1, 0, 0}},             // the girdle reads the gear like the pavilion
      {0, 0, {0, 0, 1}},
      {180, 0, {0, 0, -1}},
  };
  for (const Case& c : cases) {
    Vec3d n;
    AnglesToNormal(n, c.angle, c.index);
    EXPECT_NEAR(n.x, c.normal.x, 1e-6) << c.angle << " / " << c.index;
    EXPECT_NEAR(n.y, c.normal.y, 1e-6) << c.angle << " / " << c.index;
    EXPECT_NEAR(n.z, c.normal.z, 1e-6) << c.angle << " / " << c.index;
  }
}

TEST(NormalToAngles, InvertsAnglesToNormal) {
  // 89.98 and 89.9 lie close to the change of reading direction at the girdle. If the two
  // functions changed over at different angles, an index of 10 would come back as 350 in between.
  const double pairs[][2] = {{40, 0},     {137, 45},  {89.98, 10}, {89.9, 10},
                             {90, 359.5}, {179, 200}, {1, 359.9},  {60, 187.5}};
  for (const auto& p : pairs) {
    Vec3d n;
    AnglesToNormal(n, p[0], p[1]);
    double angle = -1, index = -1;
    NormalToAngles(n, angle, index);
    EXPECT_NEAR(angle, p[0], 1e-9) << p[0] << " / " << p[1];
    EXPECT_NEAR(index, p[1], 1e-9) << p[0] << " / " << p[1];
  }
}

TEST(NormalToAngles, SignedZerosOnTheAxis) {
  struct Case {
    Vec3d normal;
    double angle, index;
  };
  // On the axis x and y give no direction, so the signs of the zeros alone decide between index 0
  // and 180.
  const Case cases[] = {
      {{-0.0, -0.0, 1}, 0, 0},
      {{0.0, 0.0, 1}, 0, 180},
      {{0.0, 0.0, -1}, 180, 180},
      {{-0.0, -0.0, -1}, 180, 0},
      {{0.0, -0.642788, 0.766044}, 40, 0},  // crown index 0 stays 0, not 360
  };
  for (const Case& c : cases) {
    double angle = -1, index = -1;
    NormalToAngles(c.normal, angle, index);
    EXPECT_NEAR(angle, c.angle, 1e-4) << c.normal.x << " " << c.normal.y << " " << c.normal.z;
    EXPECT_EQ(index, c.index) << c.normal.x << " " << c.normal.y << " " << c.normal.z;
  }
  // Negating the culet normal with unary minus gives the table index 0.
  const Vec3d culet{0.0, 0.0, -1};
  // Unary minus turns 0.0 into -0.0, as in the first row above; 0 - 0.0 would stay +0.0 and give
  // 180.
  double angle = 0, index = -1;
  NormalToAngles(-culet, angle, index);
  EXPECT_EQ(index, 0);
}

TEST(NormalizeVec3d, ScalesUnlessZero) {
  Vec3d v{3, 0, 4};
  NormalizeVec3d(v);
  EXPECT_EQ(v, (Vec3d{0.6, 0, 0.8}));
  Vec3d zero{};
  NormalizeVec3d(zero);
  EXPECT_EQ(zero, Vec3d{});
}

TEST(IndexGear, ToothAndPositionOfAngle) {
  GemDesign d;  // 96 teeth
  struct Case {
    double index;
    int32_t tooth;
    double position;
  };
  // A tooth is 360 / 96 = 3.75 degrees, and the tooth is the position rounded down: 3.7 is at
  // 0.987, still tooth 0.
  const Case cases[] = {
      {0, 0, 0},       {3.75, 1, 1},       {3.7, 0, 3.7 / 3.75}, {180, 48, 48},
      {359.99, 95, 359.99 / 3.75}, {360, 0, 0}, {363.75, 1, 1},  // above 360 wraps once
  };
  for (const Case& c : cases) {
    EXPECT_EQ(d.GearIndexOfAngle(c.index), c.tooth) << c.index;
    EXPECT_NEAR(d.GearPositionOfAngle(c.index), c.position, 1e-9) << c.index;
  }
  // An angle just under the full circle must not be rounded up to position 96, which is past the
  // last tooth.
  const double justBelow = d.GearPositionOfAngle(360 - 1e-9);
  EXPECT_LT(justBelow, 96);
  EXPECT_GT(justBelow, 95.99);

  d.gearTeeth = 0;  // no gear: no tooth, no crash
  EXPECT_EQ(d.GearIndexOfAngle(10), 0);
  EXPECT_EQ(d.GearPositionOfAngle(10), 0);
}

// Adds one tier at 40 degrees with a facet for each index, its normal matching the index but with
// a single dummy point as polygon.
void SetIndexes(GemDesign& d, std::initializer_list<double> indexes) {
  Tier t = MakeTier(40, {});
  for (double i : indexes) {
    Facet f = MakeFacet({}, {{0, 0, 1}}, i);
    AnglesToNormal(f.normal, 40, i);
    t.facets.push_back(f);
  }
  d.tiers.push_back(t);
}

TEST(IndexGear, CountOffGearFacets) {
  GemDesign d;
  SetIndexes(d, {0, 3.75, 7.5, 11.25});
  struct Case {
    int gear;
    int count;
    float meanError;
  };
  // A 64 gear has teeth of 5.625 degrees, so 0 and 11.25 fall on teeth 0 and 2. The other two are
  // each a third of a tooth off, and the mean is taken over those two only; over all four it would
  // be 1/6.
  const Case cases[] = {
      {96, 0, 0},
      {64, 2, 1.0f / 3},  // 3.75 is 0.667 of a 64 tooth, 7.5 is 1.333
      {0, 0, 0},          // no gear to measure against
      {-8, 0, 0},
  };
  for (const Case& c : cases) {
    int count = -1;
    float error = -1;
    d.CountOffGearFacets(c.gear, count, error);
    EXPECT_EQ(count, c.count) << c.gear;
    EXPECT_NEAR(error, c.meanError, 1e-5) << c.gear;
  }
  // Without facets the mean must be 0, not 0 / 0.
  GemDesign empty;
  int count = -1;
  float error = -1;
  empty.CountOffGearFacets(64, count, error);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(error, 0);
}

TEST(IndexGear, SnapFacetsToGear) {
  GemDesign d;
  SetIndexes(d, {3.7, 3.75, 1.8, 359});
  d.tiers[0].facets[0].polygon = {{1, 2, 3}};
  d.SnapFacetsToGear();
  // 3.7 is 0.987 teeth and goes up to 1, 1.8 is 0.48 and goes down to 0. 359 is 95.73 and goes to
  // tooth 96, which is stored as 360 and not wrapped to 0.
  const double expected[] = {3.75, 3.75, 0, 360};
  const Tier& t = d.tiers[0];
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_DOUBLE_EQ(t.facets[i].index_angle, expected[i]) << i;
    Vec3d n;
    AnglesToNormal(n, 40, expected[i]);
    EXPECT_EQ(t.facets[i].normal, n) << i;
  }
  EXPECT_EQ(t.facets[0].polygon, (std::vector<Vec3d>{{1, 2, 3}}));  // polygons untouched
  EXPECT_TRUE(d.mutex.try_lock());  // released
  d.mutex.unlock();

  // Without a positive gear the design is left as it is.
  for (int teeth : {0, -4}) {
    GemDesign g;
    SetIndexes(g, {3.7});
    const Vec3d before = g.tiers[0].facets[0].normal;
    g.gearTeeth = teeth;
    g.SnapFacetsToGear();
    EXPECT_EQ(g.tiers[0].facets[0].index_angle, 3.7) << teeth;
    EXPECT_EQ(g.tiers[0].facets[0].normal, before) << teeth;
  }
}

}  // namespace
