// The design view and the checkerboard wizard wired into a started core:
// their places among MainView's children, the layouts, the maximize button,
// the reset for a new design, the undo steps of Delete and Frost, and the
// MAX_ZOOM_RATIO setting.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "app/PanelWiring.h"
#include "editor/CheckerboardWizard.h"
#include "editor/DesignView.h"
#include "editor/MastView.h"
#include "framework/Clock.h"
#include "framework/ui/UIImageSelector.h"
#include "framework/ui/UINumericEdit.h"
#include "framework/ui/UIPrecisionSlider.h"
#include "tests/app/CoreTestSupport.h"
#include "wiring/AppWiring.h"

namespace {

using coretest::CoreApp;

// Fixture for a design view living inside a running core. The constructor installs the application
// wiring but starts nothing, so a test must call Start before it uses View or app; View
// dereferences DesignViewInstance without a null check.
class WiredDesignView : public ::testing::Test {
 protected:
  WiredDesignView() { InstallAppWiring(); }
  ~WiredDesignView() override {
    // The core is destroyed here, while the wiring is still installed. Left to the member's own
    // destructor it would go after this body, with the panel wiring already cleared.
    app.reset();
    SetPanelWiring(nullptr);
  }
  // make_unique builds the new core before the assignment releases the old one, so a second Start
  // in one test needs app.reset() first, or two cores exist at once.
  void Start(const std::string& config = "") { app = std::make_unique<CoreApp>(config); }

  DesignView& View() const { return *DesignViewInstance; }
  // Children are compared by address; -1 stands for a control that is absent.
  static int ChildIndex(const MainView& main, const UIControl* c) {
    const auto it = std::find(main.children.begin(), main.children.end(), c);
    return it == main.children.end() ? -1 : static_cast<int>(it - main.children.begin());
  }
  // One frame's toolbar state, then a click where a button is.
  void ClickOn(const UIImageSelector* button) {
    // The update comes before the centre is read and the click is sent, so both use the toolbar of
    // the current layout.
    View().UpdateFrame();
    CoreApp::Click(button->centreX, button->centreY);
  }

  std::unique_ptr<CoreApp> app;
};

TEST_F(WiredDesignView, TheViewAndTheHiddenWizardTakeTheirPlacesAmongTheChildren) {
  Start();
  ASSERT_NE(DesignViewInstance, nullptr);
  MainView& main = app->View();
  const UIControl* wizard = main.checkerboardWizard.control;
  ASSERT_NE(wizard, nullptr);
  EXPECT_NE(dynamic_cast<const CheckerboardWizard*>(wizard), nullptr);
  const int design = ChildIndex(main, DesignViewInstance), mast = ChildIndex(main, MastViewInstance);
  ASSERT_GE(design, 0);
  EXPECT_LT(design, mast);
  EXPECT_EQ(ChildIndex(main, wizard), mast + 1);
  EXPECT_EQ(wizard->visible, 0);
  EXPECT_EQ(View().visible, 1);
  EXPECT_GT(View().view.right, View().view.left);  // laid out
  // Start got no config, and the result is the limit that a ratio of 10 gives: 1 / 10.
  EXPECT_FLOAT_EQ(View().minZoom, 0.1f);
  // The starting-ratio edits are reached by Tab.
  EXPECT_NE(std::find(main.focusOrder.begin(), main.focusOrder.end(), static_cast<UIControl*>(View().heightEdit)), main.focusOrder.end());
}

TEST_F(WiredDesignView, LayoutsShowAndMaximizeTheView) {
  Start();
  MainView& main = app->View();
  UIControl* wizard = main.checkerboardWizard.control;
  struct Case {
    uint32_t layout;
    uint8_t shown, maximized;
  } cases[] = {{MainView::LayoutDesign, 1, 1}, {MainView::LayoutInstructions, 0, 0},
               {MainView::LayoutRender, 0, 0}, {MainView::LayoutAll, 1, 0}};
  for (const Case& c : cases) {
    // Shown again before each layout, so a wizard hidden afterwards is the work of SetLayout and
    // not left over from the previous case.
    wizard->visible = 1;
    main.SetLayout(c.layout);
    EXPECT_EQ(View().visible, c.shown) << c.layout;
    EXPECT_EQ(View().maximized, c.maximized) << c.layout;
    EXPECT_EQ(wizard->visible, c.layout == MainView::LayoutAll ? 1 : 0) << c.layout;
  }
}

TEST_F(WiredDesignView, TheMaximizeButtonTogglesTheDesignLayout) {
  Start();
  DesignView& view = View();
  ClickOn(view.maximizeButton);
  EXPECT_TRUE(view.maximized);
  // A frame of 0.1 seconds is longer than the whole slide of 0.05 seconds, so one update reaches
  // the maximized bounds.
  FrameDelta = 0.1f;
  view.UpdateFrame();  // the slide ends
  EXPECT_FLOAT_EQ(view.view.left, UIMetrics[MetricMargin]);
  EXPECT_TRUE(view.solidButton->visible);
  ClickOn(view.maximizeButton);
  EXPECT_FALSE(view.maximized);
  EXPECT_EQ(view.visible, 1);
}

TEST_F(WiredDesignView, ANewDesignResetsTheCamera) {
  Start();
  DesignView& view = View();
  // Values away from the reset pose, so the checks below cannot pass by having been right from the
  // start.
  view.tilt = 10, view.spin = 20, view.zoom = 0.3f;
  view.solid = 0;
  app->View().ResetForNewDesign();
  EXPECT_FLOAT_EQ(view.tilt, -90.0f);
  EXPECT_FLOAT_EQ(view.zoom, 1.4f);
  EXPECT_EQ(view.solid, 0);  // the display flags stay
}

TEST_F(WiredDesignView, DeleteAndFrostPushOneUndoStepEach) {
  Start();
  MainView& main = app->View();
  DesignView& view = View();
  main.SetLayout(MainView::LayoutDesign);
  // Finish the slide into the design layout before the view's rectangle is read, or the tap below
  // would be aimed at bounds that are still changing.
  FrameDelta = 0.1f;
  view.UpdateFrame();
  // A facet of the rough block, selected by a tap on the table.
  view.tilt = 0.0f;
  // At tilt 0 the table faces the viewer. The height is the middle of the drawing area between
  // Top3 and Bottom3, not of the whole view.
  const float cx = view.view.centreX, cy = 0.5f * (view.Top3() + view.Bottom3());
  CoreApp::Click(cx, cy);
  ASSERT_NE(CurrentDesign->FindSelectedFacet(), nullptr);

  struct Step {
    UIImageSelector* button;
    const char* name;
  } steps[] = {{view.frostFacetButton, "frost"}, {view.deleteFacetButton, "delete"}};
  for (const Step& s : steps) {
    // Both actions need a selected facet, so the table is tapped again if the previous action left
    // none.
    if (!CurrentDesign->FindSelectedFacet()) {
      CoreApp::Click(cx, cy);
      ASSERT_NE(CurrentDesign->FindSelectedFacet(), nullptr);
    }
    const uint32_t before = main.undoEnd;
    // Cleared per step, so the flag seen below was set by this button.
    DocumentModified = false;
    ClickOn(s.button);
    // undoEnd wraps around a ring of kUndoSlots, and adding the slot count keeps the unsigned
    // difference from going below zero. With N slots, a step from N - 1 to 0 gives (0 + N - (N -
    // 1)) % N = 1.
    EXPECT_EQ((main.undoEnd + MainView::kUndoSlots - before) % MainView::kUndoSlots, 1u) << s.name;
    EXPECT_TRUE(DocumentModified) << s.name;
  }
  // Undo goes back one action at a time: the frosted table, then the
  // polished one.
  auto tableFrosting = [] {
    // The table is recognised as a one-facet tier at an angle of about zero. The -1 returned when
    // there is none, as after the delete, can match neither expected frosting.
    for (const Tier& t : CurrentDesign->tiers)
      if (t.angle < 0.01 && t.facets.size() == 1) return t.facets[0].frosting;
    return -1.0f;
  };
  main.Undo();
  EXPECT_FLOAT_EQ(tableFrosting(), 0.5f);
  main.Undo();
  EXPECT_FLOAT_EQ(tableFrosting(), 0.0f);
  // Two undos empty the stack, so the layout change and the selecting taps recorded no steps of
  // their own.
  EXPECT_FALSE(main.CanUndo());
}

TEST_F(WiredDesignView, MaxZoomRatioComesFromTheSettings) {
  struct Case {
    const char* config;
    float minZoom;
  } cases[] = {{"F MAX_ZOOM_RATIO 4\n", 0.25f}, {"F MAX_ZOOM_RATIO 0\n", 0.1f}, {"F MAX_ZOOM_RATIO -3\n", 0.1f}};
  for (const Case& c : cases) {
    app.reset();
    Start(c.config);
    EXPECT_FLOAT_EQ(View().minZoom, c.minZoom) << c.config;
    // Forty wheel steps of 0.1 are a change of 4, more than the whole zoom range up to 1.5, so the
    // zoom must stop at the configured limit.
    View().OnScroll(-40, View().view.centreX, View().view.centreY);
    EXPECT_FLOAT_EQ(View().zoom, c.minZoom) << c.config;
  }
}

TEST_F(WiredDesignView, MastMovesShowThePlaneMarker) {
  Start();
  // Zeroed first, so the 2 seen below comes from the slider change, which has to travel from the
  // mast view to the design view.
  View().previewTimer = 0.0f;
  MastViewInstance->angleSlider->SetValue(30.0f);
  EXPECT_FLOAT_EQ(View().previewTimer, 2.0f);
}

}  // namespace
