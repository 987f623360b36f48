// The design view without a GL context: zoom, turning, pinching and double
// presses; the index markers and the preview timer; facet and meet-point
// picks; the toolbar and its actions; the starting-ratios mode.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "base/DocumentState.h"
#include "framework/ui/UIImageSelector.h"
#include "framework/ui/UINumericEdit.h"
#include "tests/editor/DesignViewTestSupport.h"

namespace {

using editortest::DesignViewFixture;
using editortest::gPressTime;

// ---- Zoom, turning and pointers -------------------------------------------

TEST(DesignViewZoom, UnusableMaxZoomRatiosActAsTen) {
  const float inf = std::numeric_limits<float>::infinity();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    float ratio, minZoom;
  } cases[] = {{10, 0.1f}, {0, 0.1f}, {-3, 0.1f}, {inf, 0.1f}, {nan, 0.1f}, {0.5f, 0.1f}, {2, 0.5f}, {1, 1}};
  // The limit is 1 / ratio, so 2 gives 0.5 and 1 gives 1. A ratio below 1, such as 0.5, is refused
  // along with zero, negatives, infinity and NaN, and the limit becomes 1 / 10.
  for (const Case& c : cases) EXPECT_FLOAT_EQ(MinZoomForRatio(c.ratio), c.minZoom) << c.ratio;
}

TEST_F(DesignViewFixture, TheWheelAndAFinishedPinchKeepTheZoomInRange) {
  DesignView& v = *view;
  const float cx = v.view.centreX, cy = v.view.centreY;
  v.OnScroll(-1, cx, cy);
  EXPECT_NEAR(v.zoom, 1.3f, 1e-6f);
  // One wheel step changes the zoom by 0.1, and a smaller zoom is a closer view. Thirty steps
  // would take 1.3 to -1.7, which is clamped to 0.1; thirty back would give 3.1, clamped to 1.5.
  v.OnScroll(-30, cx, cy);
  EXPECT_FLOAT_EQ(v.zoom, 0.1f);
  v.OnScroll(30, cx, cy);
  EXPECT_FLOAT_EQ(v.zoom, 1.5f);
  v.OnScroll(-3, v.view.left - 5, cy);  // outside the view
  EXPECT_FLOAT_EQ(v.zoom, 1.5f);

  // Two fingers spread from 20 to 400 apart: the drawn half height follows
  // unclamped, the zoom is clamped once a finger lifts.
  v.zoom = 1.0f;
  v.OnPointerDown(1, cx - 10, cy);
  v.OnPointerDown(2, cx + 10, cy);
  ASSERT_TRUE(v.pinching);
  // The ratio is the starting distance over the present one, 20 / 400 = 0.05, and it multiplies
  // the zoom of 1.0 to give the half height.
  v.OnPointerMove(2, cx + 390, cy);
  EXPECT_NEAR(v.HalfHeight(), 0.05f, 1e-6f);
  // The extra finger is not counted in pointersDown, so neither its moves nor its release may
  // disturb the pinch.
  v.OnPointerDown(3, cx, cy + 50);  // a third finger
  v.OnPointerMove(3, cx, cy + 90);
  EXPECT_NEAR(v.HalfHeight(), 0.05f, 1e-6f);
  EXPECT_EQ(v.pointersDown, 2u);
  v.OnPointerUp(3, cx, cy + 90);
  EXPECT_TRUE(v.pinching);
  // Lifting one of the two pinching fingers commits zoom * ratio, here 0.05 clamped to 0.1, and
  // returns the ratio to 1 so that it is not applied twice.
  v.OnPointerUp(1, cx - 10, cy);
  EXPECT_FALSE(v.pinching);
  EXPECT_FLOAT_EQ(v.zoom, 0.1f);
  EXPECT_FLOAT_EQ(v.pinchRatio, 1.0f);
  v.OnPointerUp(2, cx + 390, cy);
  EXPECT_EQ(v.pointersDown, 0u);
  EXPECT_TRUE(v.tapAllowed);
}

TEST_F(DesignViewFixture, FingersAtOneSpotKeepTheLastPinchRatio) {
  DesignView& v = *view;
  const float cx = v.view.centreX, cy = v.view.centreY;
  v.OnPointerDown(1, cx, cy);
  v.OnPointerDown(2, cx + 40, cy);
  v.OnPointerMove(2, cx + 20, cy);
  EXPECT_FLOAT_EQ(v.pinchRatio, 2.0f);
  // A distance of zero would make the ratio 40 / 0, so the 40 / 20 from the move before is kept.
  v.OnPointerMove(2, cx, cy);  // on the first finger
  EXPECT_FLOAT_EQ(v.pinchRatio, 2.0f);
  v.OnPointerUp(2, cx, cy);
  v.OnPointerUp(1, cx, cy);
  // The kept ratio is committed: 1.4 * 2 = 2.8, clamped to the upper limit of 1.5.
  EXPECT_FLOAT_EQ(v.zoom, 1.5f);
  EXPECT_TRUE(std::isfinite(v.zoom));

  // Both fingers pressed at one spot: no ratio at all.
  v.zoom = 1.0f;
  v.OnPointerDown(1, cx, cy);
  v.OnPointerDown(2, cx, cy);
  // From a starting distance of zero the ratio would be 0 / 30, which would collapse the zoom to
  // its lower limit. Instead the ratio stays 1 and the zoom is left alone.
  v.OnPointerMove(2, cx + 30, cy);
  EXPECT_FLOAT_EQ(v.pinchRatio, 1.0f);
  v.OnPointerUp(1, cx, cy);
  v.OnPointerUp(2, cx + 30, cy);
  EXPECT_FLOAT_EQ(v.zoom, 1.0f);
}

TEST_F(DesignViewFixture, DraggingTurnsTheViewByHalfTheZoomADegreePerUnit) {
  DesignView& v = *view;
  const float cx = v.view.centreX, cy = v.view.centreY;
  v.tilt = 0;
  v.OnPointerDown(0, cx, cy - 100);
  v.OnPointerMove(0, cx, cy);
  // Half the zoom of 1.4 is 0.7 degrees a unit, so 100 units turn the view by 70 degrees.
  EXPECT_NEAR(v.tilt, 70.0f, 1e-4f);
  EXPECT_FLOAT_EQ(v.dragDistance, 100.0f);
  v.OnPointerUp(0, cx, cy);

  v.zoom = 1.0f;
  v.tilt = 350.0f;
  v.spin = 5.0f;
  // Enough time passes that the next press cannot be taken as the second half of a double press,
  // which would set the angles itself.
  gPressTime += 1.0f;
  v.OnPointerDown(0, cx, cy);
  v.OnPointerMove(0, cx - 20, cy + 40);
  // Both angles wrap at 360: 350 + 40 * 0.5 = 370 becomes 10, and 5 - 20 * 0.5 = -5 becomes 355.
  EXPECT_NEAR(v.tilt, 10.0f, 1e-4f);
  EXPECT_NEAR(v.spin, 355.0f, 1e-4f);
  v.OnPointerUp(0, cx - 20, cy + 40);
}

TEST_F(DesignViewFixture, ADoublePressLooksStraightAtTheSideBeingCut) {
  DesignView& v = *view;
  const float cx = v.view.centreX, cy = v.view.centreY;
  struct Case {
    int side;
    float angle;
  } cases[] = {{CutCalculator::Pavilion, 180.0f}, {CutCalculator::Crown, 0.0f}};
  // The second press comes 0.3 seconds later and 4 units off on both axes, about 5.7 in a straight
  // line, and still counts. The plain presses further down fail at 0.34 seconds and at 5 units
  // along one axis, so the reach is judged per axis.
  for (const Case& c : cases) {
    calculator.side = c.side;
    v.tilt = 33.0f;
    v.spin = 44.0f;
    // Ten seconds separate the cases, so the first press here does not pair with the last one of
    // the case before.
    gPressTime += 10.0f;
    v.OnPointerDown(0, cx, cy);
    v.OnPointerUp(0, cx, cy);
    gPressTime += 0.3f;
    v.OnPointerDown(0, cx + 4, cy - 4);
    EXPECT_FLOAT_EQ(v.tilt, c.angle);
    EXPECT_FLOAT_EQ(v.spin, c.angle);
    // The second press starts no drag, so the new pose is not turned away while the pointer is
    // still down.
    EXPECT_EQ(v.dragMode, DesignView::DragNone);
    v.OnPointerUp(0, cx + 4, cy - 4);
  }
  // Too late, or too far: a plain press.
  v.tilt = 33.0f;
  gPressTime += 10.0f;
  v.OnPointerDown(0, cx, cy);
  v.OnPointerUp(0, cx, cy);
  gPressTime += 0.34f;
  v.OnPointerDown(0, cx, cy);
  v.OnPointerUp(0, cx, cy);
  // At 0.1 seconds this press is early enough after the one before it, so the distance of 5 units
  // is what rules it out.
  gPressTime += 0.1f;
  v.OnPointerDown(0, cx + 5, cy);
  v.OnPointerUp(0, cx + 5, cy);
  EXPECT_FLOAT_EQ(v.tilt, 33.0f);
}

TEST_F(DesignViewFixture, ResetStateReturnsToTheSideViewAndKeepsTheDisplayFlags) {
  DesignView& v = *view;
  v.tilt = 12, v.spin = 34, v.zoom = 0.5f, v.previewTimer = 1.0f;
  v.startingRatiosMode = 1;
  v.solid = 0;
  v.maximized = 1;
  v.ResetState();
  EXPECT_FLOAT_EQ(v.tilt, -90.0f);
  EXPECT_FLOAT_EQ(v.spin, 0.0f);
  EXPECT_FLOAT_EQ(v.zoom, 1.4f);
  EXPECT_FLOAT_EQ(v.previewTimer, 0.0f);
  EXPECT_FALSE(v.startingRatiosMode || v.maximized || v.pinching);
  EXPECT_EQ(v.solid, 0);
  // The rectangle must already be that of the normal layout, as no UpdateFrame runs after the
  // reset to slide it there.
  EXPECT_FLOAT_EQ(v.view.left, UIMetrics[MetricLeftColumnRight]);
  EXPECT_FLOAT_EQ(v.view.bottom, UIMetrics[MetricViewSplit] - UIMetrics[MetricMargin]);
}

TEST_F(DesignViewFixture, AWindowTooShortForTheDrawAreaSkipsPicks) {
  DesignView& v = *view;
  // A short, wide window: the toolbar and title strips overlap.
  v.view.Set(10, 100, 700, 120);
  // Checks the setup: the drawing area must really be upside down, or the refused picks would
  // prove nothing.
  ASSERT_LT(v.Bottom3(), v.Top3());
  // The sevens are markers: a refused PickRay must leave the caller's origin as it was.
  Vec3f origin{7, 7, 7}, direction{7, 7, 7};
  EXPECT_FALSE(v.PickRay(350, 110, origin, direction));
  EXPECT_FLOAT_EQ(origin.x, 7.0f);
  // The height is ample here, so the missing width alone has to refuse the pick.
  v.view.Set(10, 100, 10, 400);  // no width
  EXPECT_FALSE(v.PickRay(10, 200, origin, direction));
  Tap(10, 200);
  EXPECT_EQ(design->FindSelectedFacet(), nullptr);
}

TEST_F(DesignViewFixture, TheMaximizeSlideTakesAFifthOfAQuarterSecond) {
  DesignView& v = *view;
  // A copy, because v.view itself changes during the slide.
  const ViewRect normal = v.view;
  v.SetMaximized(true);
  // The slide lasts 0.25 / 5 = 0.05 seconds, so one frame of 0.025 lands halfway and a second one
  // at the end. The way back takes the same two frames.
  FrameDelta = 0.025f;
  v.UpdateFrame();
  EXPECT_NEAR(v.view.left, 0.5f * (normal.left + UIMetrics[MetricMargin]), 1e-3f);
  v.UpdateFrame();
  EXPECT_FLOAT_EQ(v.view.left, UIMetrics[MetricMargin]);
  EXPECT_FLOAT_EQ(v.view.bottom, UIMetrics[MetricPanelsBottom]);
  EXPECT_TRUE(v.solidButton->visible && v.frostFacetButton->visible);
  v.SetMaximized(false);
  v.UpdateFrame();
  v.UpdateFrame();
  EXPECT_FLOAT_EQ(v.view.left, normal.left);
  EXPECT_FALSE(v.solidButton->visible);
}

// ---- Markers and the preview timer ------------------------------------------

TEST(DesignViewMarkers, OneMarkerPerLargestDivisorUpToSixteen) {
  struct Case {
    int teeth;
    std::vector<std::string> labels;
  } cases[] = {
      {96, {"<96>", "6", "12", "18", "24", "30", "36", "42", "48", "54", "60", "66", "72", "78", "84", "90"}},
      {77, {"<77>", "7", "14", "21", "28", "35", "42", "49", "56", "63", "70"}},
      {29, {"<29>"}},
      {0, {"<0>"}},
  };
  // The marker count is the largest divisor of the teeth not above 16, and the labels step by
  // teeth / count. 96 gives 16 markers 6 apart, 77 gives 11 markers 7 apart, and a prime such as
  // 29 gives one. The full tooth count comes first, in angle brackets, and zero teeth give that
  // label alone.
  for (const Case& c : cases) EXPECT_EQ(IndexMarkerLabels(c.teeth), c.labels) << c.teeth;
  // 15 is the largest divisor of 120 up to 16, so the step is 120 / 15 = 8.
  EXPECT_EQ(IndexMarkerLabels(120).size(), 15u);
  EXPECT_EQ(IndexMarkerLabels(120)[1], "8");
}

TEST(DesignViewMarkers, MarkersFadeBetweenTenAndFifteenDegreesOffTheAxis) {
  struct Case {
    int side;
    float tilt, visibility;
  } cases[] = {
      {CutCalculator::Crown, 0, 1},      {CutCalculator::Crown, 12, 0.6f},  {CutCalculator::Crown, 348, 0.6f},
      {CutCalculator::Crown, 15, 0},     {CutCalculator::Crown, 180, 0},    {CutCalculator::Crown, -9, 1},
      {CutCalculator::Pavilion, 180, 1}, {CutCalculator::Pavilion, 192, 0.6f}, {CutCalculator::Pavilion, 165, 0},
      {CutCalculator::Pavilion, 0, 0},
  };
  // Tilt is measured from the axis of the side being cut, 0 for the crown and 180 for the
  // pavilion, and wraps, so 348 is 12 degrees off. Up to 10 degrees gives 1, 15 or more gives 0,
  // and between them it falls in a straight line: (15 - 12) / 5 = 0.6.
  for (const Case& c : cases)
    EXPECT_NEAR(IndexMarkerVisibility(c.side, c.tilt), c.visibility, 1e-5f) << c.side << " " << c.tilt;
}

TEST_F(DesignViewFixture, ThePreviewTimerFadesFromTwoToZeroInSixSeconds) {
  DesignView& v = *view;
  Mast();
  mastPanel->angleSlider->SetValue(40.0f);  // a mast move shows the plane marker
  EXPECT_FLOAT_EQ(v.previewTimer, 2.0f);
  FrameDelta = 0.5f;
  // The timer loses 2 / 6 a second, or 1/6 in a frame of half a second. Eleven frames leave 2 -
  // 11/6 = 1/6; the two after them reach zero and show that it does not go below.
  for (int i = 0; i < 11; ++i) v.UpdateFrame();
  EXPECT_NEAR(v.previewTimer, 2.0f / 12.0f, 1e-5f);
  v.UpdateFrame();
  v.UpdateFrame();
  EXPECT_FLOAT_EQ(v.previewTimer, 0.0f);
  mastPanel->depthSlider->SetValue(1.2f);
  EXPECT_FLOAT_EQ(v.previewTimer, 2.0f);
  v.addMeetMode = 1;  // held while picking meet points
  // Twenty frames are ten seconds, longer than the whole fade, so an unchanged timer was truly
  // held.
  for (int i = 0; i < 20; ++i) v.UpdateFrame();
  EXPECT_FLOAT_EQ(v.previewTimer, 2.0f);
}

// ---- Picks ------------------------------------------------------------------

TEST(DesignViewEdge, TheFractionIsThatOfThePointNearestTheRayLine) {
  const Vec3f a{-1, 0, 0}, b{1, 0, 0};
  struct Case {
    Vec3f origin, direction;
    float t;
  } cases[] = {
      {{0, 0, 10}, {0, 0, -1}, 0.5f},      // straight through the middle
      {{0.5f, 3, 10}, {0, 0, -1}, 0.75f},  // passing beside the edge
      {{5, 0, 10}, {0, 0, -1}, 1.0f},      // beyond B: clamped
      {{-5, 1, 1}, {0, 0, -1}, 0.0f},      // beyond A
      {{0.2f, 1, 0}, {1, 0, 0}, 0.6f},     // parallel: nearest the ray's start
  };
  // The edge runs from x = -1 to 1, so the fraction is (x + 1) / 2 clamped to 0..1: a ray at x =
  // 0.5 gives 0.75 and one at x = 5 gives 1. A parallel ray is equally near along its length, so
  // its origin decides: 0.2 gives 0.6.
  for (const Case& c : cases) EXPECT_NEAR(EdgeFractionNearestRay(c.origin, c.direction, a, b), c.t, 1e-6f);
  // An edge of zero length has no direction to project on and yields 0 instead of a division by
  // zero.
  EXPECT_EQ(EdgeFractionNearestRay({0, 0, 10}, {0, 0, -1}, a, a), 0.0f);
}

TEST_F(DesignViewFixture, ATapSelectsAFacetOnlyAfterLessThanFiveUnitsOfDrag) {
  DesignView& v = *view;
  Mast();
  const float cx = v.view.centreX, cy = 0.5f * (v.Top3() + v.Bottom3());
  Tap(cx, cy, 3.0f, 2.0f);  // |dx| + |dy| = 5
  EXPECT_EQ(design->FindSelectedFacet(), nullptr);
  // The refused tap was a drag that turned the view, so the pose is put back before the next one.
  v.tilt = -90.0f, v.spin = 0.0f;
  // 2.5 + 2.4 = 4.9 stays under the limit of 5.
  Tap(cx, cy, 2.5f, 2.4f);
  Facet* picked = design->FindSelectedFacet();
  ASSERT_NE(picked, nullptr);
  // A pick marks the facet in the design and in its working copy alike, and the two selections
  // have to stay in step.
  ASSERT_NE(design->workingCopy, nullptr);
  EXPECT_NE(design->workingCopy->FindSelectedFacet(), nullptr);
  v.UpdateFrame();
  EXPECT_TRUE(v.deleteFacetButton->enabled && v.frostFacetButton->enabled);

  // A miss changes nothing; a new hit replaces the selection.
  Tap(v.view.left + 2, cy);
  EXPECT_EQ(design->FindSelectedFacet(), picked);
  v.tilt = 0.0f;  // looking at the table
  Tap(cx, cy);
  ASSERT_NE(design->FindSelectedFacet(), nullptr);
  EXPECT_NE(design->FindSelectedFacet(), picked);
  // The table's normal points straight along z, which tells it from the side facet picked first.
  EXPECT_NEAR(design->FindSelectedFacet()->normal.z, 1.0, 1e-9);
}

TEST_F(DesignViewFixture, AnAddMeetClickPicksOnlyWhenItMovesUnderTenUnits) {
  DesignView& v = *view;
  Mast();
  v.tilt = -60.0f, v.spin = 30.0f;
  float x, y, depth;
  // Gives the screen position of the corner, so the clicks below can be placed at measured
  // distances from it.
  Project({1, -1, 1}, x, y, depth);  // a front corner of the block
  Notify(v.addMeetButton);
  ASSERT_TRUE(v.addMeetMode);
  // A press outside the view is ignored, and so is its release.
  v.OnPointerDown(0, v.view.left - 4, y);
  // The release lies exactly on the corner and would pick it if the press had counted.
  v.OnPointerUp(0, x, y);
  EXPECT_EQ(calculator.meetPointCount, 0);
  EXPECT_TRUE(v.addMeetMode);
  // The release is measured from the press (a drag also turns the view, so
  // these clicks go without moves in between).
  v.OnPointerDown(0, x - 6, y - 8);
  // The distance is the straight line, sqrt(36 + 64) = 10, which is not under the limit; the 9.9
  // of the next click is.
  v.OnPointerUp(0, x, y);  // 10 units: nothing, the mode stays
  EXPECT_EQ(calculator.meetPointCount, 0);
  EXPECT_TRUE(v.addMeetMode);
  gPressTime += 1.0f;
  v.OnPointerDown(0, x - 9.9f, y);
  v.OnPointerUp(0, x, y);
  ASSERT_EQ(calculator.meetPointCount, 1);
  editortest::ExpectNear(calculator.meetPoints[0], {1, -1, 1}, 1e-5);
  EXPECT_FALSE(v.addMeetMode);

  // A click on empty space ends the mode too.
  Notify(v.addMeetButton);
  Tap(v.view.left + 3, v.Top3() + 3);
  EXPECT_FALSE(v.addMeetMode);
  EXPECT_EQ(calculator.meetPointCount, 1);
}

TEST_F(DesignViewFixture, AHiddenVertexIsPickedOnlyWithHiddenLinesOrWithoutSolid) {
  DesignView& v = *view;
  Mast();
  v.tilt = -60.0f, v.spin = 30.0f;
  const Vec3d back{1, 1, -1};  // behind the stone for this pose
  float x, y, depth;
  Project(back, x, y, depth);
  struct Case {
    uint8_t solid, hiddenLines;
    bool picked;
  } cases[] = {{1, 0, false}, {1, 1, true}, {0, 0, true}};
  for (const Case& c : cases) {
    // Emptied per case, so the count afterwards is the result of this pick alone.
    calculator.ClearMeetPoints();
    v.solid = c.solid, v.wireframe = 1, v.hiddenLines = c.hiddenLines;
    Notify(v.addMeetButton);
    // Called directly, so the rules about presses and drags play no part. The mode ends whether or
    // not a vertex was found.
    v.PickMeetPoint(x, y);
    EXPECT_EQ(calculator.meetPointCount, c.picked ? 1 : 0) << int(c.solid) << int(c.hiddenLines);
    if (c.picked && calculator.meetPointCount == 1) editortest::ExpectNear(calculator.meetPoints[0], back, 1e-5);
    EXPECT_FALSE(v.addMeetMode);
  }
}

// ---- Toolbar ----------------------------------------------------------------

TEST_F(DesignViewFixture, SolidAndWireframeAreNeverBothOff) {
  DesignView& v = *view;
  // Both flags start on. Switching one off makes the button of the other refuse, so the stone
  // stays drawn in some form.
  Notify(v.solidButton);
  EXPECT_EQ(v.solid, 0);
  Notify(v.wireframeButton);  // refused: solid is off
  EXPECT_EQ(v.wireframe, 1);
  Notify(v.solidButton);
  Notify(v.wireframeButton);
  EXPECT_EQ(v.wireframe, 0);
  Notify(v.solidButton);  // refused
  EXPECT_EQ(v.solid, 1);
  v.UpdateFrame();
  // Hidden lines are drawn as part of the wireframe, so their button is disabled while that is
  // off.
  EXPECT_FALSE(v.hiddenLinesButton->enabled);
  Notify(v.wireframeButton);
  Notify(v.hiddenLinesButton);
  v.UpdateFrame();
  EXPECT_TRUE(v.hiddenLinesButton->enabled);
  EXPECT_EQ(v.hiddenLines, 1);
}

TEST_F(DesignViewFixture, TheMeetButtonsFollowTheMeetPointsHeld) {
  DesignView& v = *view;
  Mast();
  v.UpdateFrame();
  EXPECT_TRUE(v.addMeetButton->visible);
  EXPECT_FALSE(v.clearMeetsButton->visible);
  // Added straight to the calculator: UpdateFrame reads its count, so the toolbar follows without
  // a notification.
  calculator.AddMeetPoint({1, 1, 1});
  v.UpdateFrame();
  EXPECT_STREQ(v.clearMeetsButton->caption, "Clear 1 meet");
  EXPECT_TRUE(v.addMeetButton->visible && v.clearMeetsButton->visible);
  calculator.AddMeetPoint({1, -1, 1});
  v.UpdateFrame();
  EXPECT_STREQ(v.clearMeetsButton->caption, "Clear 2 meets");
  EXPECT_FALSE(v.addMeetButton->visible);  // the calculator would take a third
  // Moved off 2.0, so the check below can see that clearing the meets also puts the depth back.
  mastPanel->depthSlider->SetValue(0.5f);
  Notify(v.clearMeetsButton);
  EXPECT_EQ(calculator.meetPointCount, 0);
  EXPECT_FLOAT_EQ(mastPanel->depthSlider->GetValue(), 2.0f);
  EXPECT_EQ(DesignView::ClearMeetsCaption(3), "Clear 3 meets");
}

TEST_F(DesignViewFixture, AddMeetShowsTheStoneWithoutTheProposedCut) {
  DesignView& v = *view;
  Mast();
  mastPanel->depthSlider->SetValue(0.8f);
  // The proposed cut must really produce a facet first, or the zero afterwards would prove
  // nothing.
  ASSERT_GT(CutFacetCount(), 0u);
  Notify(v.addMeetButton);
  // Entering the mode drops the cut plane and its facets, so the vertices on offer are those of
  // the stone as it stands without the cut.
  EXPECT_TRUE(design->cutPlanes.empty());
  EXPECT_EQ(CutFacetCount(), 0u);
  v.UpdateFrame();
  EXPECT_FALSE(v.addMeetButton->visible || v.startingRatiosButton->visible);
}

TEST_F(DesignViewFixture, TouchModeAddMeetUsesTheCursorAndXLeavesIt) {
  DesignView& v = *view;
  Mast();
  TouchScreenMode = 1;
  v.tilt = -60.0f, v.spin = 30.0f;
  Notify(v.addMeetButton);
  // In touch mode a cursor, starting in the middle of the view, marks the place, and the Add
  // button picks what lies under it.
  EXPECT_TRUE(v.cursorShown);
  EXPECT_FLOAT_EQ(v.cursorX, v.view.centreX);
  v.UpdateFrame();
  EXPECT_TRUE(v.addButton->visible && v.cancelButton->visible);
  Tap(v.view.centreX, v.view.centreY);  // taps pick nothing in touch mode
  EXPECT_TRUE(v.addMeetMode);
  Notify(v.cancelButton);
  EXPECT_FALSE(v.addMeetMode || v.cursorShown);

  Notify(v.addMeetButton);
  float depth;
  // Project writes its results straight into the cursor position, which puts the cursor on the
  // corner.
  Project({1, -1, 1}, v.cursorX, v.cursorY, depth);
  Notify(v.addButton);
  EXPECT_EQ(calculator.meetPointCount, 1);
  EXPECT_FALSE(v.addMeetMode);
}

TEST_F(DesignViewFixture, TheTouchHandleSitsTowardsTheMiddleAndDragsTheCursor) {
  DesignView& v = *view;
  Mast();
  TouchScreenMode = 1;
  Notify(v.addMeetButton);
  const float w = v.view.right - v.view.left, h = v.view.bottom - v.view.top;
  // The handle sits a fifth of the view's width from the cursor, but no more than four metric
  // units.
  const float d = std::min(0.2f * w, 4.0f * UIMetrics[MetricUnit]);
  struct Case {
    float fx, fy;  // cursor place as fractions of the view
    float dx, dy;  // handle offset in units of d
  } cases[] = {{0.5f, 0.5f, 0.707f, 0.707f}, {0.1f, 0.1f, 0.707f, 0.707f}, {0.9f, 0.5f, -1, 0},
               {0.5f, 0.9f, 0, -1},          {0.9f, 0.9f, -0.707f, -0.707f}};
  // The handle normally hangs below and to the right of the cursor. Near the right edge it moves
  // to the left, near the bottom it moves above, and near both it goes up and left; 0.707 on both
  // axes keeps the distance at d.
  for (const Case& c : cases) {
    v.cursorX = v.view.left + c.fx * w, v.cursorY = v.view.top + c.fy * h;
    v.PlaceTouchHandle();
    EXPECT_NEAR(v.handleOffsetX, c.dx * d, 1e-3f) << c.fx << " " << c.fy;
    EXPECT_NEAR(v.handleOffsetY, c.dy * d, 1e-3f) << c.fx << " " << c.fy;
    EXPECT_NEAR(v.handle.right - v.handle.left, 2.0f * UIMetrics[MetricUnit], 1e-4f);
  }
  // A press on the handle drags the cursor, the handle keeping its offset.
  const float x0 = v.cursorX, y0 = v.cursorY;
  // The press is at the handle's centre, away from the cursor. The cursor must move by the
  // pointer's change, -30 and -20, and not jump under the finger.
  v.OnPointerDown(0, v.handle.centreX, v.handle.centreY);
  EXPECT_EQ(v.dragMode, DesignView::DragTouchCursor);
  v.OnPointerMove(0, v.handle.centreX - 30, v.handle.centreY - 20);
  EXPECT_FLOAT_EQ(v.cursorX, x0 - 30);
  EXPECT_FLOAT_EQ(v.cursorY, y0 - 20);
  EXPECT_FLOAT_EQ(v.tilt, -90.0f);  // no turning
  v.OnPointerUp(0, v.handle.centreX - 30, v.handle.centreY - 20);
  // Letting go of the handle does not leave the mode, unlike a click made with the mouse.
  EXPECT_TRUE(v.addMeetMode);
}

// ---- Starting ratios --------------------------------------------------------

TEST_F(DesignViewFixture, StartingRatiosThenOKMakeTheBlockTheDesignKeepingItsInformation) {
  DesignView& v = *view;
  Mast();
  // Filled in so that OK can be seen to replace the tiers but keep the information.
  std::snprintf(design->info.title, sizeof design->info.title, "%s", "My block");
  std::snprintf(design->info.author, sizeof design->info.author, "%s", "A. Cutter");
  v.UpdateFrame();
  ASSERT_TRUE(v.startingRatiosButton->visible);
  Notify(v.startingRatiosButton);
  EXPECT_TRUE(v.startingRatiosMode);
  v.UpdateFrame();
  EXPECT_TRUE(v.okButton->visible && v.cancelButton->visible && v.heightEdit->visible);
  EXPECT_FALSE(v.startingRatiosButton->visible || v.addMeetButton->visible);

  // Each typed value rebuilds the block.
  v.lengthEdit->SetValue(2.0f);
  // The notification stands for a finished entry, upon which the block is rebuilt in the working
  // copy from the edits' values.
  Notify(v.lengthEdit);
  v.heightEdit->SetValue(0.05f);  // taken as 0.1
  Notify(v.heightEdit);
  const GemDesign& work = *design->workingCopy;
  EXPECT_NEAR(work.measurements.lengthRatio, 2.0, 1e-6);
  EXPECT_NEAR(work.measurements.heightRatio, 0.1, 1e-6);

  // Cleared after the edits, so the flag seen below was set by OK.
  DocumentModified = false;
  Notify(v.okButton);
  EXPECT_FALSE(v.startingRatiosMode);
  std::vector<std::string> names;
  for (const Tier& t : design->tiers) names.emplace_back(t.name);
  // The comparison covers the order of the tiers as well as their names. The rough block that they
  // replace has three.
  EXPECT_EQ(names, (std::vector<std::string>{"P1", "G1", "G2", "T"}));
  EXPECT_STREQ(design->info.title, "My block");
  EXPECT_STREQ(design->info.author, "A. Cutter");
  EXPECT_TRUE(DocumentModified);
  // The solid must have been rebuilt along with the tier list, or there would be nothing to draw.
  EXPECT_FALSE(design->triangles.empty());
  v.UpdateFrame();  // no longer the rough block
  EXPECT_FALSE(v.startingRatiosButton->visible || v.okButton->visible);
}

TEST_F(DesignViewFixture, XRestoresTheRoughBlockIntoTheWorkingCopy) {
  DesignView& v = *view;
  Mast();
  Notify(v.startingRatiosButton);
  v.widthEdit->SetValue(0.5f);
  Notify(v.widthEdit);
  // The edited block has four tiers and the rough block three, so the count shows which of them
  // the working copy holds.
  ASSERT_EQ(design->workingCopy->tiers.size(), 4u);
  Notify(v.cancelButton);
  EXPECT_FALSE(v.startingRatiosMode);
  EXPECT_EQ(design->workingCopy->tiers.size(), 3u);
  EXPECT_EQ(design->workingCopy->triangles.size(), design->triangles.size());
  // The edits stayed in the working copy and left the design alone, which is why cancelling can
  // restore the copy from it.
  EXPECT_TRUE(design->IsRoughBlock());
  v.UpdateFrame();
  EXPECT_TRUE(v.startingRatiosButton->visible);
}

TEST_F(DesignViewFixture, TheStartingRatiosModeEndsWhenTheDesignIsCut) {
  DesignView& v = *view;
  Mast();
  Notify(v.startingRatiosButton);
  mastPanel->depthSlider->SetValue(0.7f);  // a cut on the rough block
  // One frame after the cut the mode must be gone without OK or X, together with its controls; a
  // later OK would otherwise replace the cut stone with a new block.
  v.UpdateFrame();
  EXPECT_FALSE(v.startingRatiosMode);
  EXPECT_FALSE(v.okButton->visible || v.widthEdit->visible);
}

}  // namespace
