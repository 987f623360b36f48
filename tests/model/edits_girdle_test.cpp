// Resize Girdle, Scale Z (tangent ratio) and Rotate by Index, with the
// Apply and Cancel steps the whole-design edits share.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "model/Angles.h"
#include "model/GemDesign.h"
#include "model/PointList.h"
#include "tests/model/EditsTestUtil.h"
#include "tests/model/TestDesignContext.h"
#include "tests/model/ModelTestUtil.h"

using testutil::CutOctagon;
using testutil::ExpectSameDesign;
using testutil::FindTierByAngle;
using testutil::MakeFacet;
using testutil::MakeTier;

namespace {

double Degrees(double radians) { return radians * kRadiansToDegrees; }
double TanDeg(double degrees) { return std::tan(degrees * kDegreesToRadians); }

// ---- Point lists and the girdle guards -------------------------------------

TEST(PointLists, ExactForUniquePointsNearForLookups) {
  // Adding compares exactly, so the third point, 0.0000001 higher, gets an entry of its own. The
  // lookup allows about 0.001 on each axis: 1.0009 is near 1, 1.0011 is not.
  std::vector<Vec3d> list;
  AddUniquePoint({1, 2, 3}, list);
  AddUniquePoint({1, 2, 3}, list);
  AddUniquePoint({1, 2, 3.0000001}, list);
  EXPECT_EQ(list.size(), 2u);
  EXPECT_TRUE(ContainsPointNear({1.0009, 1.9991, 3.0009}, list));
  EXPECT_FALSE(ContainsPointNear({1.0011, 2, 3}, list));
}

TEST(GirdleGuards, KnifeEdgeHasNoGirdleButMayBeLevel) {
  GemDesign d;
  // Cut without a girdle, the crown and the pavilion meet in a sharp edge at height 0. That fails
  // the girdle check, but the tangent ratio can still start because the edge is level.
  CutOctagon(d, 34, 139, false);
  EXPECT_FALSE(d.HasContinuousGirdle());
  EXPECT_NE(d.workingCopy, nullptr);
  EXPECT_TRUE(d.BeginTangentRatio());
  // Starting the edit sets both factors to 1, the values that change nothing.
  EXPECT_EQ(d.pavilionFactor, 1);
  EXPECT_EQ(d.crownFactor, 1);
  EXPECT_NEAR(d.crownBaseHeight, 0, 1e-9);
  EXPECT_NEAR(d.pavilionTopHeight, 0, 1e-9);

  // Raise one of the points where crown and pavilion meet.
  std::vector<Vec3d> crown, pavilion;
  d.CollectCrownPavilionVertices(crown, pavilion);
  const Vec3d* meeting = nullptr;
  // Exact comparison is enough, since both sides hold the very same point. The pointer refers into
  // crown, so that list must stay as it is while the pointer is used.
  for (const Vec3d& c : crown)
    for (const Vec3d& p : pavilion)
      if (c == p && !meeting) meeting = &c;
  ASSERT_NE(meeting, nullptr);

  struct Case {
    double raise;
    bool level;
  };
  // The two lifts lie on either side of the height difference still taken as level.
  for (const Case& c : {Case{0.0005, true}, Case{0.002, false}}) {
    SCOPED_TRACE(c.raise);
    GemDesign e = d;
    // The point is raised in each facet that has it, so neighbouring facets still share their
    // corners and only the level of the edge changes.
    for (Tier& t : e.tiers)
      for (Facet& f : t.facets)
        for (Vec3d& p : f.polygon)
          if (p == *meeting) p.z += c.raise;
    // A height far outside the stone, to tell an untouched field from one that was written.
    e.crownBaseHeight = 7;
    e.pavilionTopHeight = 7;
    EXPECT_FALSE(e.HasContinuousGirdle());
    EXPECT_EQ(e.BeginTangentRatio(), c.level);
    if (!c.level) {
      EXPECT_EQ(e.crownBaseHeight, 7);  // left as they were
      EXPECT_EQ(e.pavilionTopHeight, 7);
    }
  }
}

TEST(GirdleGuards, RoundBrilliantHasAGirdle) {
  GemDesign d;
  testutil::CutRoundBrilliant(d);
  EXPECT_TRUE(d.HasContinuousGirdle());
  EXPECT_TRUE(d.BeginTangentRatio());
  // The gap between the two heights is the girdle. No crown point may lie below the upper one and
  // no pavilion point above the lower one, otherwise scaling a side from its height would push
  // points into the girdle.
  EXPECT_GT(d.crownBaseHeight, d.pavilionTopHeight);
  for (const Vec3d& p : d.crownSideVertices) EXPECT_GE(p.z, d.crownBaseHeight);
  for (const Vec3d& p : d.pavilionSideVertices) EXPECT_LE(p.z, d.pavilionTopHeight);
}

// ---- Resize girdle ---------------------------------------------------------

TEST(PreviewResizeGirdle, RaisesTheCrownToTheNewThickness) {
  // Installed for the whole test, so that the render requests made by the previews are counted.
  testutil::TestDesignContext renders;
  GemDesign d;
  testutil::CutRoundBrilliant(d);
  ASSERT_TRUE(d.HasContinuousGirdle());
  const double ratio = d.measurements.girdleRatio;
  ASSERT_GT(ratio, 0);

  // Asking for the present thickness must give the same design, up to rounding.
  d.PreviewResizeGirdle(ratio);
  ExpectSameDesign(*d.workingCopy, d, 1e-12);

  const double target = ratio + 0.03;
  d.PreviewResizeGirdle(target);
  GemDesign& copy = *d.workingCopy;
  copy.Measure();
  EXPECT_NEAR(copy.measurements.girdleRatio, target, 1e-5);
  EXPECT_NEAR(copy.measurements.width, d.measurements.width, 1e-6);
  // The ratio is the girdle thickness divided by the width, so 0.03 more of it lifts the crown by
  // 0.03 widths.
  const double delta = 0.03 * d.measurements.width;
  for (size_t i = 0; i < d.tiers.size(); ++i) {
    const Tier& before = d.tiers[i];
    const Tier& after = copy.tiers[i];
    // Facets at about 90 degrees get no check of their points, since their upper corners rise with
    // the crown while the lower ones stay. Crown points must move by the full lift, and pavilion
    // points not at all, which is compared exactly.
    const bool crown = before.angle < 89.5;
    for (size_t k = 0; k < before.facets.size(); ++k)
      for (size_t p = 0; p < before.facets[k].polygon.size(); ++p) {
        const Vec3d& a = before.facets[k].polygon[p];
        const Vec3d& b = after.facets[k].polygon[p];
        if (crown) {
          EXPECT_NEAR(b.z, a.z + delta, 1e-12);
        } else if (before.angle > 90.5) {
          EXPECT_EQ(b.z, a.z);
        }
      }
    if (crown) {
      // Raising a plane n . p = depth by delta adds delta * n.z to its depth: the whole lift for
      // the table, 0.829 of it for the 34 degree bezels.
      const Vec3d& n = before.facets[0].normal;
      EXPECT_NEAR(after.depth, before.depth + delta * n.z, 1e-12);
    }
  }
  EXPECT_TRUE(copy.IsClosed());
  EXPECT_EQ(renders.renderRequests, 0);  // the mast view asks for the render itself

  // NaN fails every ordered comparison, so it can slip past a simple range check. The preview must
  // then equal the design exactly, with nothing left of the resized one before it.
  d.PreviewResizeGirdle(std::numeric_limits<double>::quiet_NaN());  // no height to move to
  ExpectSameDesign(*d.workingCopy, d, 0);
  EXPECT_TRUE(testutil::LockIsFree(d));
}

// ---- Tangent ratio ---------------------------------------------------------

TEST(PreviewTangentRatio, FactorsScaleTheTangentsOfTheirSide) {
  testutil::TestDesignContext renders;
  GemDesign d;
  CutOctagon(d, 30, 139, true);
  ASSERT_NE(FindTierByAngle(d, 30), nullptr);
  // The previews scale each side from the heights found here, so this call has to come before
  // them.
  ASSERT_TRUE(d.BeginTangentRatio());

  d.PreviewTangentRatio(1, 1);
  ExpectSameDesign(*d.workingCopy, d, 1e-9);
  // One preview asks for exactly one render.
  EXPECT_EQ(renders.renderRequests, 1);

  struct Case {
    double fp, fc;
    double crown, pavilion;  // expected angles of the 30 and 139 degree tiers
  };
  // A factor multiplies the tangent of the slope, not the angle. Twice tan 30 is 1.1547, the
  // tangent of 49.1066 degrees. The pavilion tier at 139 slopes by 180 - 139 = 41 degrees, and
  // twice tan 41 is 1.7386, which gives 180 - 60.09 = 119.91.
  const Case cases[] = {
      {1, 2, Degrees(std::atan(2 * TanDeg(30))), 139},
      {2, 1, 30, 180 - Degrees(std::atan(2 * TanDeg(41)))},
      {1, 0.5, Degrees(std::atan(0.5 * TanDeg(30))), 139},
  };
  // Checks the expected value itself against a number, as the table is computed with a formula.
  EXPECT_NEAR(cases[0].crown, 49.1066, 1e-4);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.fp << ", " << c.fc);
    d.PreviewTangentRatio(c.fp, c.fc);
    EXPECT_EQ(d.pavilionFactor, c.fp);
    EXPECT_EQ(d.crownFactor, c.fc);
    const GemDesign& copy = *d.workingCopy;
    ASSERT_EQ(copy.tiers.size(), d.tiers.size());
    for (size_t i = 0; i < d.tiers.size(); ++i) {
      const double before = d.tiers[i].angle;
      // Tiers that are neither of the two keep their angle: a flat table has tangent 0, and an
      // upright girdle stays upright under any factor.
      double expected = before;
      if (std::fabs(before - 30) < 1e-9) expected = c.crown;
      if (std::fabs(before - 139) < 1e-9) expected = c.pavilion;
      EXPECT_NEAR(copy.tiers[i].angle, expected, 1e-9) << d.tiers[i].name;
      EXPECT_EQ(copy.tiers[i].facets.size(), d.tiers[i].facets.size());
    }
    EXPECT_TRUE(copy.IsClosed());
  }
  EXPECT_NEAR(FindTierByAngle(d, 30)->angle, 30, 1e-12);  // the design itself is untouched
  EXPECT_TRUE(testutil::LockIsFree(d));
}

TEST(PreviewTangentRatio, GuideTiersWithoutPolygonsTakeTheComputedAngle) {
  GemDesign d;
  CutOctagon(d, 30, 139, true);
  ASSERT_TRUE(d.BeginTangentRatio());
  struct Case {
    double angle, fp, fc, expected;
  };
  // The last row is a hair under 90 yet follows the pavilion factor, not the crown's. Halving its
  // tangent doubles the small vertical part of the normal and takes 89.995 to about 89.99.
  const Case cases[] = {
      {30, 1, 2, Degrees(std::atan(2 * TanDeg(30)))},
      {139, 2, 1, 180 - Degrees(std::atan(2 * TanDeg(41)))},
      {90, 2, 1, 90},  // a girdle guide stays at 90 however the pavilion scales
      {89.995, 0.5, 1, Degrees(std::atan2(std::sin(89.995 * kDegreesToRadians),
                                          std::cos(89.995 * kDegreesToRadians) / 0.5))},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.angle);
    // The state set up by BeginTangentRatio is carried over by hand, because the edit is not
    // started again on the copy.
    GemDesign e = d;
    e.crownBaseHeight = d.crownBaseHeight;
    e.pavilionTopHeight = d.pavilionTopHeight;
    e.crownSideVertices = d.crownSideVertices;
    Facet guideFacet;
    // The facet has a normal but no points, so the new angle cannot be measured from a scaled
    // polygon and has to be computed.
    AnglesToNormal(guideFacet.normal, c.angle, 0);
    Tier guide = MakeTier(c.angle, {guideFacet}, "PF1");
    guide.guide = 1;
    guide.depth = 0.5;
    e.tiers.push_back(guide);
    e.PreviewTangentRatio(c.fp, c.fc);
    EXPECT_NEAR(e.workingCopy->tiers.back().angle, c.expected, 1e-9);
    // With no point to take a depth from, the result must still be a finite number.
    EXPECT_TRUE(std::isfinite(e.workingCopy->tiers.back().depth));
  }
}

TEST(PreviewTangentRatio, UnusableFactorsShowTheDesignUnchanged) {
  testutil::TestDesignContext renders;
  GemDesign d;
  CutOctagon(d, 30, 139, true);
  ASSERT_TRUE(d.BeginTangentRatio());
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  // Zero flattens a side and a negative factor turns it over, while NaN and infinity leave no
  // usable points. One bad factor is enough to reject the pair, even when the other is 1.
  const double factors[][2] = {{0, 1}, {1, 0}, {-1, 1}, {1, -0.5}, {nan, 1}, {1, inf}};
  int expectedRenders = 0;
  for (const auto& f : factors) {
    SCOPED_TRACE(testing::Message() << f[0] << ", " << f[1]);
    // Without a changed preview first, a call that did nothing would pass as well.
    d.PreviewTangentRatio(1.3, 1.3);  // leave a changed preview behind first
    d.PreviewTangentRatio(f[0], f[1]);
    // The rejected preview asks for a render too, since the picture has to change back.
    expectedRenders += 2;
    ExpectSameDesign(*d.workingCopy, d, 0);
    EXPECT_EQ(d.workingCopy->triangles.size(), d.triangles.size());
    EXPECT_TRUE(d.workingCopy->glPositions.IsPresent());
    EXPECT_EQ(renders.renderRequests, expectedRenders);
    // The factors still hold the latest preview's values.
    EXPECT_TRUE(d.pavilionFactor == f[0] || (std::isnan(f[0]) && std::isnan(d.pavilionFactor)));
    // NaN does not equal itself, so each factor needs the isnan test beside the comparison.
    EXPECT_TRUE(d.crownFactor == f[1] || (std::isnan(f[1]) && std::isnan(d.crownFactor)));
    EXPECT_TRUE(testutil::LockIsFree(d));
  }
}

TEST(ApplyTangentRatio, TheDesignTakesTheNormalisedPreviewAndItsMeasurements) {
  GemDesign d;
  CutOctagon(d, 30, 139, true);
  ASSERT_TRUE(d.BeginTangentRatio());
  d.PreviewTangentRatio(1, 2);
  d.ApplyTangentRatio();
  // The tolerance is wider here because 49.1066 is itself rounded to four places.
  ASSERT_NE(FindTierByAngle(d, 49.1066, 1e-4), nullptr);
  EXPECT_TRUE(d.IsClosed());
  EXPECT_TRUE(d.glPositions.IsPresent());

  // Centred and normalised, and measured from those triangles.
  double largest = 0, zmin = 100, zmax = -100;
  // Finds the largest coordinate on any axis, which normalising makes 1, and the height range,
  // whose ends must be equal and opposite once the stone is centred.
  for (const Tier& t : d.tiers)
    for (const Facet& f : t.facets)
      for (const Vec3d& p : f.polygon) {
        largest = std::max({largest, std::fabs(p.x), std::fabs(p.y), std::fabs(p.z)});
        zmin = std::min(zmin, p.z);
        zmax = std::max(zmax, p.z);
      }
  EXPECT_NEAR(largest, 1, 1e-12);
  EXPECT_NEAR(zmin + zmax, 0, 1e-12);
  // Measuring a copy again must give the same numbers. Measurements taken before the design was
  // scaled to its new size would differ here.
  GemDesign fresh = d;
  fresh.BuildTriangles();
  fresh.Measure();
  EXPECT_DOUBLE_EQ(d.measurements.width, fresh.measurements.width);
  EXPECT_DOUBLE_EQ(d.measurements.crownMaxZ, fresh.measurements.crownMaxZ);
  EXPECT_DOUBLE_EQ(d.measurements.pavilionMinZ, fresh.measurements.pavilionMinZ);
}

// ---- Rotate by index -------------------------------------------------------

TEST(RotateByIndexSteps, WrapsTheIndexFullyAndTurnsFacetsWithIt) {
  struct Case {
    int crownSteps, pavilionSteps;
    double crownIndex, pavilionIndex;  // from 356.25 (crown) and 0 (pavilion)
  };
  // With 96 teeth a step is 3.75 degrees. A positive step raises a crown index but lowers a
  // pavilion index, as the two sides read the gear in opposite ways. So 356.25 plus one step wraps
  // to 0, while 0 less one step becomes 356.25. The larger counts show that whole turns drop out:
  // 97 steps act as 1, and -96 and 192 as none.
  const Case cases[] = {
      {1, 0, 0, 0},            {0, 1, 356.25, 356.25}, {-1, 0, 352.5, 0},
      {96, 96, 356.25, 0},     {-96, 192, 356.25, 0},  {97, -97, 0, 3.75},
      {48, -48, 176.25, 180},  {-95, 95, 0, 3.75},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.crownSteps << ", " << c.pavilionSteps);
    GemDesign d;
    Vec3d crownNormal, pavilionNormal;
    AnglesToNormal(crownNormal, 45, 356.25);
    AnglesToNormal(pavilionNormal, 135, 0);
    // Polygons: one point on each facet plane at depth 0.8.
    Facet crown = MakeFacet(crownNormal, {crownNormal * 0.8}, 356.25);
    // The pavilion starts at index 0 so that a single step already crosses the end of the circle.
    Facet pavilion = MakeFacet(pavilionNormal, {pavilionNormal * 0.8}, 0);
    d.tiers = {MakeTier(135, {pavilion}, "P1"), MakeTier(45, {crown}, "C1")};

    d.RotateByIndexSteps(c.crownSteps, c.pavilionSteps);
    const Facet& fc = d.tiers[1].facets[0];
    const Facet& fp = d.tiers[0].facets[0];
    EXPECT_NEAR(fc.index_angle, c.crownIndex, 1e-9);
    EXPECT_NEAR(fp.index_angle, c.pavilionIndex, 1e-9);
    // The range is half open: a full turn must be stored as 0, never as 360.
    EXPECT_LT(fc.index_angle, 360);
    EXPECT_GE(fc.index_angle, 0);

    // The turned normal is the one the new index names, and the points stay
    // on the turned plane.
    for (const Facet* f : {&fc, &fp}) {
      const double angle = f == &fc ? 45 : 135;
      Vec3d expected;
      AnglesToNormal(expected, angle, f->index_angle);
      EXPECT_NEAR(f->normal.x, expected.x, 1e-12);
      EXPECT_NEAR(f->normal.y, expected.y, 1e-12);
      EXPECT_NEAR(f->normal.z, expected.z, 1e-12);
      // A point turned the other way from its normal would leave the plane, and the product would
      // no longer be the depth 0.8.
      EXPECT_NEAR(Dot(f->normal, f->polygon[0]), 0.8, 1e-12);
    }
  }
}

TEST(RotateByIndexSteps, TurnIsStepsTimes360OverTheTeeth) {
  // Gears whose tooth angle is not exact in binary: steps * 360 / teeth, not
  // steps times a rounded tooth angle.
  struct Case {
    int teeth, steps, reduced;  // reduced: steps less whole turns
  };
  // 82 steps on 77 teeth are one whole turn and 5 more, so the last row must give the same index
  // as the first, 5 * 360 / 77 = 23.3766.
  const Case cases[] = {{77, 5, 5}, {65, 3, 3}, {81, 7, 7}, {57, 5, 5}, {77, 82, 5}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.steps << " of " << c.teeth);
    GemDesign d;
    d.gearTeeth = c.teeth;
    Vec3d crownNormal, pavilionNormal;
    AnglesToNormal(crownNormal, 45, 0);
    AnglesToNormal(pavilionNormal, 135, 0);
    d.tiers = {MakeTier(135, {MakeFacet(pavilionNormal, {}, 0)}, "P1"),
               MakeTier(45, {MakeFacet(crownNormal, {}, 0)}, "C1")};
    // Opposite step counts bring both sides to the same index, so one expected value serves for
    // both.
    d.RotateByIndexSteps(c.steps, -c.steps);
    const double expected = c.reduced * 360.0 / c.teeth;
    // Compared exactly: an index built from a rounded tooth angle could differ in the last bit.
    EXPECT_EQ(d.tiers[1].facets[0].index_angle, expected);
    EXPECT_EQ(d.tiers[0].facets[0].index_angle, expected);
  }
}

TEST(RotateByIndexSteps, NothingWithoutGearTeeth) {
  GemDesign d;
  testutil::MakeCube(d, 1.0);
  const GemDesign before = d;
  // With no teeth a step has no angle, and 360 / 0 would spoil every index and normal. The design
  // must stay exactly as it was.
  d.gearTeeth = 0;
  d.RotateByIndexSteps(1, 1);
  ExpectSameDesign(d, before, 0);
}

TEST(PreviewRotateIndex, FullCircleAndOneTooth) {
  testutil::TestDesignContext renders;
  GemDesign d;
  testutil::CutRoundBrilliant(d);
  d.BeginRotateIndex();
  // The full circle is compared with a recalculated copy, not with the design as cut, so
  // differences that come from recalculating do not count as an effect of the turn.
  GemDesign rebuilt = d;
  rebuilt.Recalculate(true);

  d.PreviewRotateIndex(96, 96);
  ExpectSameDesign(*d.workingCopy, rebuilt, 1e-9);
  EXPECT_EQ(renders.renderRequests, 1);

  // One crown step only: the eight bezels, 45 degrees apart, each move by 3.75, and the pavilion
  // mains stay at multiples of 45.
  d.PreviewRotateIndex(1, 0);
  const Tier* bezels = FindTierByAngle(*d.workingCopy, 34);
  const Tier* mains = FindTierByAngle(*d.workingCopy, 139);
  ASSERT_NE(bezels, nullptr);
  ASSERT_NE(mains, nullptr);
  for (size_t k = 0; k < bezels->facets.size(); ++k) {
    EXPECT_NEAR(bezels->facets[k].index_angle, 3.75 + 45 * k, 1e-9);
    EXPECT_NEAR(mains->facets[k].index_angle, 45.0 * k, 1e-9);
  }
  EXPECT_TRUE(d.workingCopy->IsClosed());

  d.ApplyRotateIndex();
  EXPECT_NEAR(FindTierByAngle(d, 34)->facets[0].index_angle, 3.75, 1e-9);
  // As after the tangent ratio, the applied design must carry measurements that match its own
  // triangles.
  GemDesign fresh = d;
  fresh.BuildTriangles();
  fresh.Measure();
  EXPECT_DOUBLE_EQ(d.measurements.width, fresh.measurements.width);
  EXPECT_TRUE(testutil::LockIsFree(d));
}

// ---- Apply and Cancel ------------------------------------------------------

TEST(CancelEdits, WorkingCopyEqualsTheDesignAgain) {
  using Cancel = void (GemDesign::*)();
  // The five edits share one rule for Cancel, so a tangent preview can stand for a change made by
  // any of them.
  const Cancel cancels[] = {&GemDesign::CancelResizeGirdle, &GemDesign::CancelTangentRatio,
                            &GemDesign::CancelRotateIndex, &GemDesign::CancelScaleXY,
                            &GemDesign::CancelElongate};
  GemDesign d;
  testutil::CutRoundBrilliant(d);
  ASSERT_TRUE(d.BeginTangentRatio());
  for (Cancel cancel : cancels) {
    d.PreviewTangentRatio(1.4, 0.7);
    (d.*cancel)();
    ExpectSameDesign(*d.workingCopy, d, 0);
    // The triangles are checked apart from the comparison above, since the preview is drawn from
    // them.
    EXPECT_EQ(d.workingCopy->triangles.size(), d.triangles.size());
    EXPECT_TRUE(testutil::LockIsFree(d));

    // A copy such as an undo snapshot has no working copy yet.
    GemDesign snapshot = d;
    // Copying a design does not copy its working copy, so Cancel has to create one before it can
    // reset it.
    ASSERT_EQ(snapshot.workingCopy, nullptr);
    (snapshot.*cancel)();
    ASSERT_NE(snapshot.workingCopy, nullptr);
    EXPECT_TRUE(snapshot.workingCopy->isWorkingCopy);
    ExpectSameDesign(*snapshot.workingCopy, d, 0);
  }
}

TEST(ApplyEdits, WithoutAWorkingCopyNothingIsApplied) {
  using Apply = void (GemDesign::*)();
  // Apply takes its result from the working copy. A plain copy of the design has none, so each of
  // the five must leave the tiers alone and still release the lock on its way out.
  const Apply applies[] = {&GemDesign::ApplyResizeGirdle, &GemDesign::ApplyTangentRatio,
                           &GemDesign::ApplyRotateIndex, &GemDesign::ApplyScaleXY,
                           &GemDesign::ApplyElongate};
  GemDesign d;
  testutil::CutRoundBrilliant(d);
  for (Apply apply : applies) {
    GemDesign snapshot = d;
    (snapshot.*apply)();
    ExpectSameDesign(snapshot, d, 0);
    EXPECT_TRUE(testutil::LockIsFree(snapshot));
  }
}

}  // namespace
