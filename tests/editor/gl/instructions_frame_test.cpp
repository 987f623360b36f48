// Whole frames of the wired core with the instructions view beside the
// design view and the mast: a facet picked in the design view selects its
// tier's row, and the selected tier is highlighted on the stone
// (test-output/instructions_frame.png); the checkerboard wizard takes the
// tier list's place.

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <tuple>

#include "GlTestContext.h"
#include "app/PanelWiring.h"
#include "editor/CheckerboardWizard.h"
#include "editor/DesignView.h"
#include "editor/InstructionsView.h"
#include "editor/MastView.h"
#include "tests/app/CoreTestSupport.h"
#include "tests/app/gl/WiredFrame.h"
#include "tests/model/RoundBrilliant.h"
#include "wiring/AppWiring.h"

namespace {

class InstructionsFrame : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(gl.Ok());
    app = wiredframe::StartCore();
    ASSERT_NE(InstructionsViewInstance, nullptr);
    ASSERT_NE(DesignViewInstance, nullptr);
    testutil::CutRoundBrilliant(*CurrentDesign, 8);
    CurrentDesign->ClearCutPlanes();
    CurrentDesign->Recut(false, true);
  }
  void TearDown() override { wiredframe::StopCore(app); }
  static void Frame() { wiredframe::CheckedFrame(); }
  // The middle of the design view's 3-D area, where the table lies when
  // the stone is seen from above.
  void Middle(float& x, float& y) const {
    const DesignView& v = *DesignViewInstance;
    x = v.view.centreX;
    y = 0.5f * (v.Top3() + v.Bottom3());
  }

  GlTestContext gl{1024, 768};  // outlives the core's release of its textures
  std::unique_ptr<coretest::CoreApp> app;
};

TEST_F(InstructionsFrame, APickedFacetSelectsItsRowAndTheTierIsHighlighted) {
  DesignView& view = *DesignViewInstance;
  InstructionsView& panel = *InstructionsViewInstance;
  view.tilt = 0.0f, view.spin = 0.0f;  // from above
  Frame();
  float x = 0, y = 0;
  Middle(x, y);
  const GlTestContext::Pixel plain = gl.PixelAtVirtual(x, y);

  coretest::CoreApp::Click(x, y);
  const int t = panel.SelectedTier();
  ASSERT_GE(t, 0);
  EXPECT_NEAR(CurrentDesign->tiers[t].angle, 0.0, 1e-9);  // the table's row
  // The strip slides up at the frames' own pace.
  for (int i = 0; i < 500 && panel.stripHeight < 2.0f * UIMetrics[MetricButton]; ++i) Frame();
  EXPECT_FALSE(gl.SavePng("instructions_frame.png").empty());
  const GlTestContext::Pixel lit = gl.PixelAtVirtual(x, y);
  EXPECT_NE(std::make_tuple(plain.r, plain.g, plain.b), std::make_tuple(lit.r, lit.g, lit.b));

  // Dropped, the table looks as before.
  panel.SelectTier(-1);
  Frame();
  const GlTestContext::Pixel again = gl.PixelAtVirtual(x, y);
  EXPECT_EQ(std::make_tuple(plain.r, plain.g, plain.b), std::make_tuple(again.r, again.g, again.b));
}

TEST_F(InstructionsFrame, TheWizardTakesTheTierListsPlace) {
  auto* wizard = dynamic_cast<CheckerboardWizard*>(app->View().checkerboardWizard.control);
  ASSERT_NE(wizard, nullptr);
  wizard->visible = 1;
  Frame();
  const InstructionsView& panel = *InstructionsViewInstance;
  EXPECT_EQ(wizard->left, panel.left);
  EXPECT_EQ(wizard->top, panel.top);
  EXPECT_EQ(wizard->right, panel.right);
  EXPECT_EQ(wizard->bottom, panel.bottom);
  wizard->visible = 0;
}

}  // namespace
