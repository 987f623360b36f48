// Whole frames of the wired core with the instructions view beside the
// design view and the mast: a facet picked in the design view selects its
// tier's row, and the selected tier is highlighted on the stone
// (test-output/instructions_frame.png); the checkerboard wizard takes the
// tier list's place; in small windows the selected row's comment box and the
// strip's labels keep to their room.

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "GlTestContext.h"
#include "app/PanelWiring.h"
#include "editor/CheckerboardWizard.h"
#include "editor/DesignView.h"
#include "editor/InstructionsView.h"
#include "editor/MastView.h"
#include "framework/gl/BitmapFont.h"
#include "framework/ui/UIClickRect.h"
#include "framework/ui/UIEditCtrl.h"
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

// A round brilliant with the names and cutting instructions a file brings.
void NamedBrilliant() {
  testutil::CutRoundBrilliant(*CurrentDesign, 8);
  CurrentDesign->ClearCutPlanes();
  CurrentDesign->Recut(false, true);
  const char* names[] = {"G", "1", "2", "A", "B", "T", "C"};
  const char* texts[] = {"Cut to size", "Cut to the centre", "Meet A-girdle", "Level the girdle",
                         "Meet B-A-A-C", "", "Meet B-B-C"};
  ASSERT_EQ(CurrentDesign->tiers.size(), 7u);
  for (size_t i = 0; i < 7; ++i) {
    CurrentDesign->tiers[i].SetName(names[i]);
    CurrentDesign->tiers[i].SetInstructions(texts[i]);
  }
}

// In windows from 640 x 480 up, the 16-facet rows wrap their index lists
// over the panel's width. The selected one still shows its comment box,
// wide enough to read and edit, inside the panel and inside its row; and
// every label of the strip keeps off its area's edges, "More..." included.
TEST(InstructionsSmallWindows, CommentBoxAndStripLabelsKeepTheirRoom) {
  using wiredframe::WindowSize;
  for (const WindowSize size : {WindowSize{640, 480}, WindowSize{800, 600}, WindowSize{1024, 768}}) {
    const std::string name = size.Name();
    SCOPED_TRACE(name);
    wiredframe::WiredFrame f(size.width, size.height);
    ASSERT_TRUE(f.context.Ok());
    NamedBrilliant();
    InstructionsView& panel = *InstructionsViewInstance;
    DrawFrame();  // the fonts load, the rows are built
    int row = -1;
    for (size_t i = 0; i < panel.rows.size(); ++i)
      if (panel.rows[i].name == "2") row = static_cast<int>(i);
    ASSERT_GE(row, 0);
    ASSERT_GT(panel.rows[row].indexLines.size(), 1u) << "the row wraps";
    panel.SelectRow(row);
    wiredframe::FrameWithDelta(f.context, 0.25f);  // the strip slides fully up
    wiredframe::FrameWithDelta(f.context, 0.25f);
    ASSERT_FLOAT_EQ(panel.stripHeight, 2.0f * UIMetrics[MetricButton]);
    EXPECT_FALSE(f.context.SavePng("instructions_selected_" + name + ".png").empty());

    const float m = UIMetrics[MetricMargin];
    const InstructionRow& selected = panel.rows[row];
    UIEditCtrl& box = *panel.commentBox;
    ASSERT_EQ(box.visible, 1);
    EXPECT_STREQ(box.GetText(), "Meet A-girdle");
    const float digit = UIFont->GetTextWidth("0", UIMetrics[MetricSmallText]);
    EXPECT_GE(box.right - box.left, InstructionsView::kCommentMinimumChars * digit);
    EXPECT_GE(box.left, panel.left + m);
    EXPECT_LE(box.right, panel.right - m);
    EXPECT_GE(box.top, selected.top);
    EXPECT_LE(box.bottom, selected.bottom);
    const wiredframe::Snapshot frame(f.context);
    using wiredframe::Differing;
    EXPECT_GT(Differing(frame, {box.left, box.top, box.right, box.bottom}, ThemeColours[ColourAccent30], 24), 30)
        << "the comment is drawn";

    // The strip's labels: along the side edges of each area, as far as the
    // list box shows it, nothing but the band.
    const float* band = ThemeColours[ColourBand];
    const float boxLeft = panel.left + m, boxRight = panel.right - m, boxBottom = panel.bottom - m;
    for (int i = 0; i < InstructionsView::kStripButtonCount; ++i) {
      SCOPED_TRACE(i);
      const UIClickRect& area = *panel.buttons[i];
      const float l = std::max(area.left, boxLeft), r = std::min(area.right, boxRight);
      const float t = area.top + 2.0f, b = std::min(area.bottom, boxBottom) - 2.0f;
      EXPECT_EQ(0, Differing(frame, {l + 1.5f, t, l + 1.5f + 0.5f * m, b}, band, 12));
      EXPECT_EQ(0, Differing(frame, {r - 1.5f - 0.5f * m, t, r - 1.5f, b}, band, 12));
      EXPECT_GT(Differing(frame, {l + m, t, r - m, b}, band, 12), 20) << "a label is drawn";
    }
  }
}

}  // namespace
