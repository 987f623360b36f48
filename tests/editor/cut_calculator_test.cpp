// The cut calculators: facet normals, the planes of one tier on the gear,
// meet points and what is derived from them, and the nearest meet.

#include <algorithm>

#include "editor/CutCalculator.h"
#include "tests/editor/EditorTestSupport.h"

using editortest::EditorFixture;
using editortest::ExpectNear;

namespace {

// ---------------------------------------------------------------------------
// Facet normals
// ---------------------------------------------------------------------------

TEST(CutFacetNormal, CrownAndPavilionReadBackAsTheirTierAngles) {
  struct Row {
    int32_t side;
    double angle, index;
    Vec3d m;
  } rows[] = {
      {CutCalculator::Crown, 45, 45, {0.5, -0.5, 0.70711}},
      {CutCalculator::Crown, 41, 0, {0, -0.65606, 0.75471}},
      {CutCalculator::Pavilion, 41, 90, {-0.65606, 0, -0.75471}},
  };
  for (const Row& r : rows) {
    const Vec3d m = CutFacetNormal(r.side, r.angle, r.index);
    ExpectNear(m, r.m, 1e-5);
    // The tier the cut becomes reads back at its angle and index.
    Vec3d tier;
    AnglesToNormal(tier, r.side == CutCalculator::Crown ? r.angle : 180 - r.angle, r.index);
    ExpectNear(m, tier, 1e-12);
  }
}

// ---------------------------------------------------------------------------
// Meet point bookkeeping (any calculator)
// ---------------------------------------------------------------------------

class CountingCalculator : public CutCalculator {
 public:
  void Recompute() override { ++recomputes; }
  int recomputes = 0;
};

TEST(CutCalculatorMeets, RepeatsAndAFourthAreDroppedWithoutARecompute) {
  CountingCalculator c;
  EXPECT_EQ(c.GetAngle(), -1.0);  // no angle of its own
  c.AddMeetPoint({0.1, 0.2, 0.3});
  c.AddMeetPoint({0.1, 0.2, 0.3009});  // within 0.001: the same point
  EXPECT_EQ(c.meetPointCount, 1);
  EXPECT_EQ(c.recomputes, 1);
  c.AddMeetPoint({0.1, 0.2, 0.3011});  // 0.0011 apart: kept
  c.AddMeetPoint({0.5, 0.5, 0.5});
  EXPECT_EQ(c.meetPointCount, 3);
  EXPECT_EQ(c.recomputes, 3);
  c.AddMeetPoint({0.9, 0.9, 0.9});
  EXPECT_EQ(c.meetPointCount, 3);
  EXPECT_EQ(c.recomputes, 3);

  // Removing: the last point takes the place; a point not held does nothing.
  c.RemoveMeetPoint({0.7, 0.7, 0.7});
  EXPECT_EQ(c.meetPointCount, 3);
  EXPECT_EQ(c.recomputes, 3);
  c.RemoveMeetPoint({0.1, 0.2, 0.3});
  EXPECT_EQ(c.meetPointCount, 2);
  ExpectNear(c.meetPoints[0], {0.5, 0.5, 0.5}, 0);
  EXPECT_EQ(c.recomputes, 4);

  c.ClearMeetPoints();
  c.ClearMeetPoints();  // none held: still recomputes
  EXPECT_EQ(c.meetPointCount, 0);
  EXPECT_EQ(c.recomputes, 6);
}

// ---------------------------------------------------------------------------
// Snapping to the gear
// ---------------------------------------------------------------------------

using BasicCalculatorTest = EditorFixture;

TEST_F(BasicCalculatorTest, SnapTruncatesToTheNearestToothWithoutWrapping) {
  const struct {
    double in, out;
  } rows[] = {{1.0, 0.0},     {1.875, 3.75}, {1.874, 0.0},   {359.0, 360.0},
              {-1.875, 0.0},  {-5.0, 0.0},   {-7.5, -3.75},  {720.0, 720.0}};
  for (const auto& r : rows) EXPECT_DOUBLE_EQ(calculator.SnapToGear(r.in), r.out) << r.in;
  // Huge or undefined angles stay in floating point: no undefined conversion.
  EXPECT_TRUE(std::isnan(calculator.SnapToGear(std::nan(""))));
  EXPECT_GT(calculator.SnapToGear(1e300), 1e299);
  design->gearTeeth = 0;  // no gear: nothing to snap to
  EXPECT_DOUBLE_EQ(calculator.SnapToGear(1.0), 1.0);
}

// ---------------------------------------------------------------------------
// The planes of one tier
// ---------------------------------------------------------------------------

TEST_F(BasicCalculatorTest, PlanesSitOnTheGearInPassOrder) {
  struct Row {
    const char* name;
    int32_t symmetry, mirror;
    double position, angle;
    std::vector<int> teeth;  // in plane order, the first primary
  } rows[] = {
      {"symmetry 8", 8, 0, 0.0, 41, {0, 12, 24, 36, 48, 60, 72, 84}},
      {"off-tooth position", 8, 0, 1.0, 41, {0, 12, 24, 36, 48, 60, 72, 84}},
      {"symmetry 5", 5, 0, 0.0, 41, {0, 19, 38, 58, 77}},
      {"mirror 1", 8, 1, 0.0, 41, {95, 11, 23, 35, 47, 59, 71, 83, 1, 13, 25, 37, 49, 61, 73, 85}},
      {"mirror 2", 8, 2, 0.0, 41, {94, 10, 22, 34, 46, 58, 70, 82, 2, 14, 26, 38, 50, 62, 74, 86}},
      {"flat, any symmetry", 8, 2, 0.0, 0, {0}},
      {"symmetry 0", 0, 0, 0.0, 41, {}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    calculator.symmetry = r.symmetry;
    calculator.mirrorTeeth = r.mirror;
    calculator.positionAngle = r.position;
    calculator.side = CutCalculator::Crown;
    calculator.SetAngle(r.angle);
    EXPECT_EQ(PlaneTeeth(), r.teeth);
    for (size_t i = 0; i < design->cutPlanes.size(); ++i) {
      EXPECT_EQ(design->cutPlanes[i].primary, i == 0 ? 1 : 0);
      EXPECT_EQ(design->cutPlanes[i].offset, 2.0);
    }
  }
}

TEST_F(BasicCalculatorTest, MirroredPassesStartFromTheWrappedPosition) {
  calculator.mirrorTeeth = 2;
  calculator.Recompute();
  ASSERT_EQ(design->cutPlanes.size(), 16u);
  double a = 0, index = 0;
  NormalToAngles(-design->cutPlanes[0].normal, a, index);
  EXPECT_NEAR(index, 352.5, 1e-9);  // not -7.5
  EXPECT_NEAR(180 - a, 41, 1e-9);   // the pavilion side
}

TEST_F(BasicCalculatorTest, AFlatFacetIsOnePlaneEvenOnSymmetryZero) {
  calculator.side = CutCalculator::Crown;
  calculator.symmetry = 0;
  calculator.SetDepth(0.8);
  EXPECT_TRUE(design->cutPlanes.empty());  // at 41 degrees: nothing to cut
  EXPECT_EQ(CutFacetCount(), 0u);
  EXPECT_EQ(calculator.nearestMeetDistance, CutCalculator::kNoMeet);

  calculator.SetAngle(0);  // a table at height 0.8
  ASSERT_EQ(design->cutPlanes.size(), 1u);
  ExpectNear(design->cutPlanes[0].normal, {0, 0, -1}, 1e-15);
  EXPECT_EQ(CutFacetCount(), 1u);
  for (const Vec3d& p : design->workingCopy->cutFacets[0].polygon) EXPECT_NEAR(p.z, 0.8, 1e-9);
}

// ---------------------------------------------------------------------------
// Depth and angle from meet points
// ---------------------------------------------------------------------------

TEST_F(BasicCalculatorTest, OnePointGivesTheDepthThroughIt) {
  MastView& mast = Mast();
  calculator.side = CutCalculator::Crown;
  calculator.SetAngle(0);
  calculator.AddMeetPoint({0, 0, 0.5});
  EXPECT_DOUBLE_EQ(calculator.depth, 0.5);
  EXPECT_EQ(calculator.cutAngle, 0);
  EXPECT_FLOAT_EQ(mast.depthSlider->GetValue(), 0.5f);  // shown, not notified
  EXPECT_FLOAT_EQ(static_cast<float>(mast.depth), 0.5f);
}

TEST_F(BasicCalculatorTest, TwoPointsGiveTheAngleAndTheDepth) {
  MastView& mast = Mast();
  calculator.side = CutCalculator::Crown;
  calculator.positionAngle = 0;
  calculator.AddMeetPoint({0, -1, 0});
  calculator.AddMeetPoint({0, -0.5, 0.5});
  EXPECT_NEAR(calculator.cutAngle, 45, 1e-9);
  EXPECT_NEAR(calculator.depth, 0.70711, 1e-5);
  EXPECT_NEAR(mast.angleSlider->GetValue(), 45.0f, 1e-4);
  EXPECT_NEAR(mast.depthSlider->GetValue(), 0.70711f, 1e-5);
  // The cut passes through both points.
  ASSERT_FALSE(design->cutPlanes.empty());
  const CutPlane& p = design->cutPlanes[0];
  EXPECT_NEAR(Dot(p.normal, Vec3d{0, -0.5, 0.5}) + p.offset, 0, 1e-9);
}

TEST_F(BasicCalculatorTest, TwoPointsWithoutARunKeepTheAngle) {
  Mast();
  calculator.side = CutCalculator::Crown;
  const struct {
    double angle, expected;
  } rows[] = {{30, 30}, {0, 10}};
  for (const auto& r : rows) {
    calculator.ClearMeetPoints();
    calculator.SetAngle(r.angle);
    calculator.AddMeetPoint({0, -0.5, 0.2});
    calculator.AddMeetPoint({0, -0.5, 0.6});  // straight above: no run across the facet
    EXPECT_DOUBLE_EQ(calculator.cutAngle, r.expected);
    EXPECT_NEAR(calculator.depth, Dot(CutFacetNormal(CutCalculator::Crown, r.expected, 0), {0, -0.5, 0.2}), 1e-12);
  }
}

TEST_F(BasicCalculatorTest, TwoPointsBehindTheCentreLeaveTheDepthAtTwo) {
  calculator.side = CutCalculator::Crown;
  calculator.AddMeetPoint({0, 1, 0});
  calculator.AddMeetPoint({0, 1.5, 0.5});
  EXPECT_NEAR(calculator.cutAngle, 45, 1e-9);
  EXPECT_EQ(calculator.depth, 2.0);
}

// ---------------------------------------------------------------------------
// Nearest meet
// ---------------------------------------------------------------------------

TEST_F(BasicCalculatorTest, NearestMeetOnTheNewBlockAndTheJumpToIt) {
  MastView& mast = Mast();
  calculator.symmetry = 1;
  calculator.side = CutCalculator::Crown;
  mast.SetAngle(false, 45);
  mast.SetDepth(false, 1.2f);
  // The cut takes the corner edge (m . v = 1.414); the next vertices in are
  // the far top edge and the near bottom edge, both at m . v = 0.
  EXPECT_NEAR(calculator.nearestMeetDistance, 1.2, 1e-6);
  EXPECT_NEAR(Dot(CutFacetNormal(CutCalculator::Crown, 45, 0), calculator.nearestMeetVertex), 0, 1e-12);

  Press(mast.jumpButton);
  EXPECT_NEAR(calculator.depth, 0.0, 1e-6);
  EXPECT_EQ(mast.jumpedToMeet, 1);
}

TEST_F(BasicCalculatorTest, APlaneOutsideTheStoneMeetsItsNearestCorner) {
  calculator.side = CutCalculator::Crown;
  calculator.symmetry = 1;
  calculator.SetAngle(45);
  calculator.SetDepth(1.5);  // beyond the corner edge at 1.414
  EXPECT_EQ(CutFacetCount(), 0u);
  EXPECT_LT(calculator.nearestMeetDistance, CutCalculator::kNoMeet);  // the corner itself
  EXPECT_NEAR(calculator.nearestMeetDistance, 1.5 - std::sqrt(2.0), 1e-9);
}

// ---------------------------------------------------------------------------
// Edit modes own the working copy
// ---------------------------------------------------------------------------

TEST_F(BasicCalculatorTest, OutsideTheCutModeValuesAreStoredButNothingIsCut) {
  MastView& mast = Mast();
  calculator.side = CutCalculator::Crown;
  calculator.SetDepth(1.0);
  const std::vector<int> teeth = PlaneTeeth();
  mast.mode = MastView::ModeScaleXY;
  calculator.SetAngle(20);
  calculator.SetDepth(0.5);
  EXPECT_EQ(calculator.cutAngle, 20);
  EXPECT_EQ(calculator.depth, 0.5);
  EXPECT_EQ(design->cutPlanes[0].offset, 1.0);
  EXPECT_EQ(PlaneTeeth(), teeth);
}

}  // namespace
