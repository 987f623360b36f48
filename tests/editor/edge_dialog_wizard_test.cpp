// The edge meetpoint dialog opened from a pick on an edge, and the
// checkerboard wizard's planes, without a GL context.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "editor/CheckerboardWizard.h"
#include "framework/ui/UIImageSelector.h"
#include "framework/ui/UIPropertySlider.h"
#include "tests/editor/DesignViewTestSupport.h"

namespace {

using editortest::DesignViewFixture;

// ---- Edge meetpoint dialog ---------------------------------------------------

class EdgeDialog : public DesignViewFixture {
 protected:
  // Add Meet, then a pick at the middle of the block's top front edge.
  UISelectEdgeMeetpointDialog& PickMidEdge() {
    Mast();
    // The pose comes before the projection, so that the later pick at the screen position x, y is
    // made under the same camera that projected the point.
    view->tilt = -60.0f, view->spin = 30.0f;
    float x, y, depth;
    Project({0, -1, 1}, x, y, depth);
    Notify(view->addMeetButton);
    view->PickMeetPoint(x, y);
    return *view->edgeDialog;
  }
};

TEST_F(EdgeDialog, APickAtMidEdgeOpensAtOneHalfWithItsPresetLit) {
  UISelectEdgeMeetpointDialog& dialog = PickMidEdge();
  ASSERT_TRUE(dialog.IsShown());
  EXPECT_FALSE(view->addMeetMode);
  EXPECT_TRUE(view->edgePointShown);
  EXPECT_NEAR(dialog.Fraction(), 0.5f, 1e-5f);
  EXPECT_EQ(dialog.LitPreset(), 2);
  EXPECT_STREQ(dialog.presets[2]->caption, "1/2|0.5");
  // The edge runs along x, so y and z hold at any fraction; the place along x is what Fraction
  // checks.
  EXPECT_NEAR(dialog.GetPoint().y, -1.0f, 1e-5f);
  EXPECT_NEAR(dialog.GetPoint().z, 1.0f, 1e-5f);

  // Presets and the nearness that lights them.
  struct Case {
    float value;
    // Index of the lit preset, -1 for none. The cases bracket the tolerance: 0.7509 is 0.0009 from
    // 3/4 and still lights preset 4, while 0.335 is about 0.0017 from 1/3 and lights nothing.
    int lit;
  } cases[] = {{0.334f, 1}, {0.335f, -1}, {0.3325f, 1}, {0.25f, 0}, {0.7509f, 4}, {0.6f, -1}};
  for (const Case& c : cases) {
    dialog.SetFraction(c.value);
    EXPECT_EQ(dialog.LitPreset(), c.lit) << c.value;
  }
  // A preset press moves the fraction but leaves the dialog open; the point is added by the "Add"
  // press below.
  dialog.OnNotify(dialog.presets[3], UIEvents::Pressed);
  EXPECT_NEAR(dialog.Fraction(), 2.0f / 3.0f, 1e-6f);
  EXPECT_TRUE(dialog.IsShown());

  // "Add" adds the point two thirds along the edge.
  const Vec3f expected = dialog.GetPoint();
  dialog.OnNotify(dialog.addButton, UIEvents::Pressed);
  EXPECT_FALSE(dialog.IsShown());
  EXPECT_FALSE(view->edgePointShown);
  // An assertion rather than an expectation, because the next line reads the first meet point.
  ASSERT_EQ(calculator.meetPointCount, 1);
  editortest::ExpectNear(calculator.meetPoints[0], ToVec3d(expected), 1e-6);
}

TEST_F(EdgeDialog, TheCloseButtonAddsNothing) {
  UISelectEdgeMeetpointDialog& dialog = PickMidEdge();
  ASSERT_TRUE(dialog.IsShown());
  dialog.OnNotify(dialog.closeButton, UIEvents::Pressed);
  EXPECT_FALSE(dialog.IsShown());
  EXPECT_EQ(dialog.result, 0);
  EXPECT_EQ(calculator.meetPointCount, 0);
}

// No pick is made here: the dialog is laid out directly, since the drag needs only its bounds. The
// release ends the drag, and it is the following Layout that brings the panel back.
TEST_F(EdgeDialog, DraggedPastTheEdgeItIsBackInsideOnTheNextFrame) {
  UISelectEdgeMeetpointDialog& dialog = *view->edgeDialog;
  dialog.Layout();
  const float width = dialog.right - dialog.left, height = dialog.bottom - dialog.top;
  const float tx = dialog.titleBar.left + 20.0f, ty = 0.5f * (dialog.titleBar.top + dialog.titleBar.bottom);
  // The title bar answers with the dialog itself, which is why the pointer events below go to the
  // dialog.
  ASSERT_EQ(dialog.HitTest(0, tx, ty), &dialog);
  dialog.OnPointerDown(0, tx, ty);
  dialog.OnPointerMove(0, tx + 700.0f, ty - 300.0f);
  dialog.Layout();  // while dragging it may leave the screen
  EXPECT_GT(dialog.right, 800.0f);
  dialog.OnPointerUp(0, tx + 700.0f, ty - 300.0f);
  dialog.Layout();
  EXPECT_FLOAT_EQ(dialog.right, 800.0f);
  EXPECT_FLOAT_EQ(dialog.top, 0.0f);
  // The size is unchanged, so the panel was shifted back and not trimmed at the screen's edge.
  EXPECT_FLOAT_EQ(dialog.right - dialog.left, width);
  EXPECT_FLOAT_EQ(dialog.bottom - dialog.top, height);
  // A press on the panel away from the controls reaches nothing.
  EXPECT_EQ(dialog.HitTest(0, dialog.left + 2.0f, dialog.bottom - 2.0f), nullptr);
}

// ---- Checkerboard wizard ------------------------------------------------------

class Wizard : public editortest::EditorFixture {
 protected:
  void SetUp() override {
    EditorFixture::SetUp();
    Mast();
    wizard = std::make_unique<CheckerboardWizard>(nullptr);
  }
  void TearDown() override {
    // The mast panel can hold the wizard as its slider listener, so the wizard is released while
    // the fixture is still up, in reverse of SetUp.
    wizard.reset();
    EditorFixture::TearDown();
  }
  // Sets both counts with the sliders' notify off, then on again; the tests call Rebuild
  // themselves, once for the pair.
  void Divisions(float x, float y) {
    wizard->xDivisions->notify = 0;
    wizard->yDivisions->notify = 0;
    wizard->xDivisions->SetValue(x);
    wizard->yDivisions->SetValue(y);
    wizard->xDivisions->notify = 1;
    wizard->yDivisions->notify = 1;
  }
  // The facet direction m of each plane, before normalising, from its angles.
  static Vec3d Direction(double aDeg, double bDeg) {
    const double a = aDeg * 3.14159265358979323846 / 180.0, b = bDeg * 3.14159265358979323846 / 180.0;
    // A unit vector turned by the two angles, scaled by 0.7, plus 0.3 along z. Angles 0, 0 give
    // (0, 0, 1). The length stays between 0.4 and 1, so Unit never divides by zero on it.
    return {0.7 * std::cos(a) * std::sin(b), -0.7 * std::sin(a), 0.7 * std::cos(a) * std::cos(b) + 0.3};
  }
  static Vec3d Unit(const Vec3d& v) { return v * (1.0 / Length(v)); }

  std::unique_ptr<CheckerboardWizard> wizard;
};

TEST_F(Wizard, FourByFourGivesSixteenPlanesAtHalfCellSteps) {
  wizard->depth = 0.9f;
  wizard->Rebuild();
  ASSERT_EQ(design->cutPlanes.size(), 16u);
  // Steps of 25 degrees centred on zero: (i - 1.5) * 25 for four divisions. Three give -25, 0, 25,
  // two give -12.5, 12.5, and one gives 0.
  const double steps[4] = {-37.5, -12.5, 12.5, 37.5};
  for (int j = 0; j < 4; ++j) {
    for (int i = 0; i < 4; ++i) {
      // The first angle runs fastest: plane 6 is j = 1, i = 2, with angles 12.5 and -12.5.
      const CutPlane& p = design->cutPlanes[static_cast<size_t>(j * 4 + i)];
      const Vec3d m = Direction(steps[i], steps[j]);
      editortest::ExpectNear(p.normal, -Unit(m), 1e-12);
      // The plane is m . p = depth; dividing by |m| makes the normal unit and scales the offset
      // with it. The tolerance is wider than the normal's because depth is a float.
      EXPECT_NEAR(p.offset, 0.9 / Length(m), 1e-7);
      EXPECT_EQ(p.primary, 0);
    }
  }
}

TEST_F(Wizard, OneByOneIsAFlatTableAndThreeByOneTiltsAlongY) {
  Divisions(1, 1);
  wizard->depth = 0.6f;
  wizard->Rebuild();
  ASSERT_EQ(design->cutPlanes.size(), 1u);
  editortest::ExpectNear(design->cutPlanes[0].normal, {0, 0, -1}, 1e-12);
  EXPECT_NEAR(design->cutPlanes[0].offset, 0.6, 1e-7);

  Divisions(3, 1);
  wizard->Rebuild();
  ASSERT_EQ(design->cutPlanes.size(), 3u);
  // Checks the helper against worked numbers before relying on it: 0.7 sin 25 = 0.2958 and 0.7 cos
  // 25 + 0.3 = 0.9344.
  editortest::ExpectNear(Direction(-25, 0), {0, 0.2958, 0.9344}, 1e-4);
  editortest::ExpectNear(Direction(25, 0), {0, -0.2958, 0.9344}, 1e-4);
  editortest::ExpectNear(design->cutPlanes[0].normal, -Unit(Direction(-25, 0)), 1e-12);
  editortest::ExpectNear(design->cutPlanes[1].normal, {0, 0, -1}, 1e-12);
  editortest::ExpectNear(design->cutPlanes[2].normal, -Unit(Direction(25, 0)), 1e-12);
}

// With one y division the plane count equals the rounded x count. A half rounds up, and the count
// is held between 1 and 20.
TEST_F(Wizard, SliderValuesRoundToWholeDivisions) {
  struct Case {
    float value;
    size_t planes;
  } cases[] = {{2.4f, 2}, {2.5f, 3}, {0.0f, 1}, {25.0f, 20}};
  for (const Case& c : cases) {
    Divisions(c.value, 1);
    wizard->Rebuild();
    EXPECT_EQ(design->cutPlanes.size(), c.planes) << c.value;
  }
}

TEST_F(Wizard, TheMastSliderDrivesTheWizardOnceOpened) {
  wizard->Open();
  EXPECT_TRUE(wizard->visible);
  EXPECT_EQ(mastPanel->mode, MastView::ModeCheckerboard);
  EXPECT_EQ(mastPanel->sliderListener, wizard.get());
  mastPanel->checkerboardSlider->SetValue(0.85f);
  EXPECT_FLOAT_EQ(wizard->depth, 0.85f);
  EXPECT_EQ(design->cutPlanes.size(), 16u);
  EXPECT_GT(CutFacetCount(), 0u);
  // A divisions row rebuilds at once.
  wizard->xDivisions->SetValue(2.0f);
  // Two x divisions by the four y divisions still set.
  EXPECT_EQ(design->cutPlanes.size(), 8u);
  wizard->Close();
  EXPECT_EQ(mastPanel->sliderListener, nullptr);
  EXPECT_FALSE(wizard->visible);
  wizard->xDivisions->SetValue(3.0f);  // hidden: no rebuild
  // A rebuild would have given 3 * 4 = 12 planes.
  EXPECT_EQ(design->cutPlanes.size(), 8u);
}

TEST_F(Wizard, ACommittedCheckerboardFacetHasAUnitNormalAndThePlaneDistance) {
  Divisions(2, 1);  // two tilted facets, a = -12.5 and 12.5
  wizard->depth = 0.8f;
  wizard->Rebuild();
  // Without this count the loop below could pass over an empty list.
  ASSERT_EQ(CutFacetCount(), 2u);
  for (const Facet& f : design->workingCopy->cutFacets) EXPECT_NEAR(Length(f.normal), 1.0, 1e-9);
  design->CommitCut(false, true);  // the ridge of the two takes the whole table
  // The new tier: unit facet normals, and the depth of the planes, which
  // lie 0.8 / |m| from the centre.
  const double distance = 0.8 / Length(Direction(12.5, 0));
  // The tier's angle is about 8.76 degrees, not 12.5, because the 0.3 added along z flattens the
  // facet; the distance is about 0.804.
  const double angle = std::acos(Unit(Direction(12.5, 0)).z) * 180.0 / 3.14159265358979323846;
  const Tier* tier = nullptr;
  for (const Tier& t : design->tiers) {
    // The two facets tilt opposite ways at the same angle, so a single tier holds both.
    if (std::fabs(t.angle - angle) < 1e-6) tier = &t;
  }
  ASSERT_NE(tier, nullptr);
  EXPECT_EQ(tier->facets.size(), 2u);
  EXPECT_NEAR(tier->depth, distance, 1e-6);
  for (const Facet& f : tier->facets) {
    EXPECT_NEAR(Length(f.normal), 1.0, 1e-9);
    // Any corner of the facet lies in its plane, so its dot product with the unit normal is the
    // plane's distance from the centre.
    EXPECT_NEAR(Dot(f.normal, f.polygon[0]), distance, 1e-6);
  }
}

TEST_F(Wizard, HitTestsOnlyWhileShown) {
  wizard->SetBounds(10, 10, 200, 300);
  wizard->visible = 0;  // as the core makes it
  EXPECT_EQ(wizard->HitTest(0, 100, 250), nullptr);
  wizard->visible = 1;
  // The bounds are left, top, right and bottom, with the right and bottom edges included: 200, 300
  // hits and 201 misses.
  EXPECT_EQ(wizard->HitTest(0, 200, 300), wizard.get());
  EXPECT_EQ(wizard->HitTest(0, 201, 300), nullptr);
}

}  // namespace
