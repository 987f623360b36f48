// The instructions view under a real GL context, for a reviewer's eyes: the
// brilliant's tiers with a frosted tier, a guide tier, comments, the comment
// box and the strip (test-output/instructions_selected.png), maximized
// (instructions_maximized.png), in the tangent-ratio mode
// (instructions_tangent_ratio.png) and with an update notice
// (instructions_update.png); and what drawing does to the selection and to
// the strip's reach.

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "GlTestContext.h"
#include "base/AppState.h"
#include "framework/Clock.h"
#include "framework/gl/DrawPrimitives.h"
#include "framework/gl/UIResources.h"
#include "framework/ui/UIClickRect.h"
#include "framework/ui/UIEditCtrl.h"
#include "framework/ui/UIVerticalScrollbar.h"
#include "tests/editor/InstructionsTestSupport.h"
#include "tests/model/RoundBrilliant.h"

namespace {

class InstructionsDraw : public editortest::InstructionsFixture {
 protected:
  void SetUp() override {
    ASSERT_TRUE(gl.Ok());
    ASSERT_TRUE(LoadTestResources(false, 60.0f));
    UIMetrics.Update(1024, 768, gl.VirtualHeight(), 1.0f);
    InstructionsFixture::SetUp();
    panel->Layout();
    FrameDelta = 0.25f;
  }
  void TearDown() override {
    InstructionsFixture::TearDown();
    ReleaseTestResources();
  }

  // The brilliant with a frosted tier, a guide tier and two comments.
  void Brilliant() {
    testutil::CutRoundBrilliant(*design, 8);
    design->ClearCutPlanes();
    design->Recut(false, true);
    for (Tier& tier : design->tiers) {
      if (std::fabs(tier.angle - 40.0) < 1e-6) {
        for (size_t i = 0; i < tier.facets.size(); i += 3) tier.facets[i].frosting = 0.5f;
        tier.SetInstructions("Frost every third");
      }
      if (std::fabs(tier.angle - 20.0) < 1e-6) tier.guide = 1;
      if (std::fabs(tier.angle - 139.0) < 1e-6) tier.SetInstructions("Cut to the centre point");
    }
    design->RenameTiersLocked();
  }

  // One frame: the window background, then the panel.
  void Frame() {
    const float* bg = ThemeColours[ColourWindowBackground];
    gl.Clear(bg[0], bg[1], bg[2], 1);
    gl.SetupUIState();
    panel->Draw();
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    EXPECT_EQ(ClipRectDepth(), 0);
  }

  int RowOfAngle(double angle) const {
    for (size_t i = 0; i < panel->rows.size(); ++i) {
      if (std::fabs(design->tiers[panel->rows[i].tierIndex].angle - angle) < 1e-6) return static_cast<int>(i);
    }
    return -1;
  }

  bool IsColour(float x, float y, int slot) const {
    const GlTestContext::Pixel p = gl.PixelAtVirtual(x, y);
    const float* c = ThemeColours[slot];
    auto near = [](uint8_t v, float f) {
      return std::abs(static_cast<int>(v) - static_cast<int>(f * 255.0f + 0.5f)) <= 3;
    };
    return near(p.r, c[0]) && near(p.g, c[1]) && near(p.b, c[2]);
  }

  GlTestContext gl{1024, 768};
};

TEST_F(InstructionsDraw, FrostedAndGuideTiersTheCommentBoxAndTheStrip) {
  Brilliant();
  Frame();  // rows and their bounds
  // Before any selection the strip is out of reach.
  const float stripY = panel->bottom - UIMetrics[MetricButton];
  for (int i = 0; i < InstructionsView::kStripButtonCount; ++i) {
    const float x = panel->left + (i % 4 + 0.5f) * (panel->right - panel->left) / 4.0f;
    UIControl* hit = panel->HitTest(0, x, stripY + (i / 4 - 0.5f) * UIMetrics[MetricButton]);
    EXPECT_NE(hit, panel->buttons[i]) << i;
  }

  const int frosted = RowOfAngle(40.0);
  ASSERT_GE(frosted, 0);
  PressRow(frosted);
  ASSERT_EQ(panel->selectedRow, frosted);
  Frame();
  Frame();  // the strip has slid fully up
  EXPECT_FLOAT_EQ(panel->stripHeight, 2.0f * UIMetrics[MetricButton]);
  EXPECT_FALSE(gl.SavePng("instructions_selected.png").empty());

  // The comment box sits in the selected row's instruction column.
  const InstructionRow& row = panel->rows[frosted];
  UIEditCtrl& box = *panel->commentBox;
  EXPECT_EQ(box.visible, 1);
  EXPECT_GE(box.top, row.top);
  EXPECT_LE(box.bottom, row.bottom);
  EXPECT_STREQ(box.GetText(), "Frost every third");
  // The frosted facet's number is shaded.
  const InstructionIndexLine::FrostMark& mark = row.indexLines.at(0).frostMarks.at(0);
  EXPECT_FLOAT_EQ(mark.x, 0.0f);
  // The strip's areas answer where they are drawn.
  for (int i = 0; i < InstructionsView::kStripButtonCount; ++i) {
    const UIClickRect& area = *panel->buttons[i];
    EXPECT_EQ(panel->HitTest(0, (area.left + area.right) / 2.0f, (area.top + area.bottom) / 2.0f), &area) << i;
  }
  // The guide tier's row in braces.
  const int guide = RowOfAngle(20.0);
  ASSERT_GE(guide, 0);
  EXPECT_EQ(panel->rows[guide].indexLines.front().text.front(), '{');

  // Dropped again, the strip slides away and takes no press.
  PressRow(frosted);
  Frame();
  Frame();
  EXPECT_EQ(panel->stripHeight, 0.0f);
  const UIClickRect& edit = *panel->buttons[InstructionsView::EditTierButton];
  EXPECT_EQ(panel->HitTest(0, panel->left + 20.0f, stripY), panel.get());
  EXPECT_LT(edit.right, 1.0f);
}

TEST_F(InstructionsDraw, MaximizedTheListTakesTwoColumns) {
  Brilliant();
  panel->SetMaximized(true);
  Frame();
  Frame();
  EXPECT_EQ(panel->slideProgress, 1.0f);
  EXPECT_FLOAT_EQ(panel->right, UIMetrics[MetricRightColumnLeft] - UIMetrics[MetricMargin]);
  PressRow(RowOfAngle(139.0));
  Frame();
  Frame();
  EXPECT_FALSE(gl.SavePng("instructions_maximized.png").empty());
  panel->SetMaximized(false);
  Frame();
  EXPECT_FLOAT_EQ(panel->right, UIMetrics[MetricLeftColumnRight] - UIMetrics[MetricMargin]);
}

TEST_F(InstructionsDraw, TangentRatioModeShowsOldAndNewAngles) {
  Brilliant();
  Mast();
  ASSERT_TRUE(design->BeginTangentRatio());
  mastPanel->SetMode(MastView::ModeTangentRatio, false);
  design->PreviewTangentRatio(0.85, 1.2);
  Frame();
  EXPECT_NE(panel->rows.at(RowOfAngle(139.0)).angleText.find(" -> "), std::string::npos);
  EXPECT_FALSE(gl.SavePng("instructions_tangent_ratio.png").empty());

  // The mast's reference tiers follow the selected row; the table does not
  // count.
  ASSERT_NE(mastPanel->crownRefTier, -1);
  PressRow(RowOfAngle(20.0));
  const int star = panel->SelectedTier();
  ASSERT_GE(star, 0);
  mastPanel->Layout();
  mastPanel->Draw();
  EXPECT_EQ(mastPanel->crownRefTier, star);
  const int32_t pavilion = mastPanel->pavilionRefTier;
  PressRow(RowOfAngle(0.0));
  mastPanel->Draw();
  EXPECT_EQ(mastPanel->crownRefTier, star);
  EXPECT_EQ(mastPanel->pavilionRefTier, pavilion);
  PressRow(RowOfAngle(138.0));
  mastPanel->Draw();
  EXPECT_EQ(mastPanel->pavilionRefTier, panel->SelectedTier());
}

TEST_F(InstructionsDraw, APreviewedCutDropsTheSelectionAndStaleRowsReadNothing) {
  Brilliant();
  Mast();
  Frame();
  PressRow(RowOfAngle(34.0));
  Frame();
  ASSERT_GE(panel->selectedRow, 0);
  calculator.side = CutCalculator::Crown;
  mastPanel->SetAngle(false, 30.0f);
  mastPanel->SetDepth(false, 0.5f);
  ASSERT_GT(CutFacetCount(), 0u);
  Frame();
  EXPECT_EQ(panel->selectedRow, -1);
  mastPanel->ResetMode(true);

  // The last row selected, then its tier taken away between frames, as an
  // undo step does: the frame reads nothing out of range.
  design->ClearCutPlanes();
  design->Recut(false, true);
  Frame();
  PressRow(static_cast<int>(panel->rows.size()) - 1);
  Frame();
  ASSERT_GE(panel->selectedRow, 0);
  design->tiers.pop_back();
  Frame();
  Frame();
  EXPECT_EQ(panel->selectedRow, -1);
}

TEST_F(InstructionsDraw, AnUpdateNoticeUnderAShorterPanel) {
  Brilliant();
  Frame();
  // The update check answers after the panel was laid out.
  UpdateAvailable = true;
  Frame();
  EXPECT_FLOAT_EQ(panel->bottom, UIMetrics[MetricPanelsBottom] - UIMetrics[MetricUnit]);
  EXPECT_FALSE(gl.SavePng("instructions_update.png").empty());
  const float y = (panel->updateNotice->top + panel->updateNotice->bottom) / 2.0f;
  EXPECT_FALSE(IsColour(panel->right - 3.0f, y, ColourWindowBackground));  // the notice's band
  EXPECT_TRUE(IsColour(panel->right - 3.0f, panel->updateNotice->bottom + 2.0f, ColourWindowBackground));
  UpdateAvailable = false;
}

}  // namespace
