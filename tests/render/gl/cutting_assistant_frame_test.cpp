// The Cutting Assistant in whole frames of the wired core at 1024 x 768: a
// round brilliant opened, the assistant shown from the Tools menu and walked
// to the middle of a tier, where the cut facets and the highlighted one show;
// and from 640 x 480 to 1920 x 1080, its texts and buttons apart and the
// stone inside its view.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <mutex>
#include <string>
#include <vector>

#include "WiredGlCore.h"
#include "framework/gl/BitmapFont.h"
#include "framework/ui/UIImageSelector.h"
#include "app/AppEntry.h"
#include "app/MainView.h"
#include "app/Panels.h"
#include "framework/gl/UIResources.h"
#include "render/CuttingAssistant.h"

namespace {

using B = UICuttingAssistant;

TEST(CuttingAssistantFrame, MidTier) {
  rendergl::WiredGlCore f;
  ASSERT_TRUE(f.context.Ok());
  ASSERT_TRUE(f.OpenRoundBrilliant());
  auto* assistant = static_cast<UICuttingAssistant*>(MainViewInstance->cuttingAssistant.dialog);
  ASSERT_NE(nullptr, assistant);
  DrawFrame();  // the fonts load with the first frame
  HandleMenuCommand(3, 4);
  ASSERT_TRUE(assistant->IsShown());
  // Rows come from the instructions view, rebuilt on showing.
  ASSERT_EQ(static_cast<int>(CurrentDesign->tiers.size()), assistant->StepCount());

  // The mains of the pavilion, half of them cut.
  assistant->PressButton(B::NextTierButton);  // the girdle, whole
  const int half = assistant->FacetCount(1) / 2;
  for (int k = 0; k < half; ++k) assistant->PressButton(B::NextFacetButton);  // mains 0 to half - 1
  EXPECT_EQ(1, assistant->step);
  EXPECT_EQ(half - 1, assistant->facet);
  DrawFrame();
  DrawFrame();

  // The highlighted facet shows in the accent inside the 3-D view.
  const float* accent = ThemeColours[ColourAccent];
  const UIRect view = assistant->viewArea;
  const int lit = rendergl::CountPixelsNear(f.context, view.left + 1, view.top + 1, view.right - 1, view.bottom - 1,
                                            accent, 40, 1.0f, 1.0f);
  EXPECT_GT(lit, 20);
  EXPECT_FALSE(f.context.SavePng("cutting_assistant_1024x768.png").empty());

  // Showing again after the design changed between frames lists the design
  // as it is now: the girdle gone, two pavilion rows.
  assistant->Hide();
  {
    std::lock_guard lock(*CurrentDesign);
    CurrentDesign->tiers.erase(CurrentDesign->tiers.begin());
  }
  HandleMenuCommand(3, 4);
  ASSERT_EQ(static_cast<int>(CurrentDesign->tiers.size()), assistant->StepCount());
  int pavilionRows = 0;
  for (const InstructionRow& row : assistant->rows) pavilionRows += row.side == InstructionRow::Pavilion ? 1 : 0;
  EXPECT_EQ(2, pavilionRows);
}

// A button with its caption, as the button draws it under itself.
UIRect WithCaption(const UIImageSelector& b) {
  const float half = 0.5f * UIFont->GetTextWidth(b.caption, b.captionSize);
  const float top = b.centreY - 0.5f * b.captionSize + b.captionOffsetY;
  return {std::min(b.left, b.centreX - half), b.top, std::max(b.right, b.centreX + half), top + b.captionSize};
}

bool Overlap(const UIRect& a, const UIRect& b) {
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

bool Inside(const UIRect& inner, const UIRect& outer) {
  return inner.left >= outer.left && inner.right <= outer.right && inner.top >= outer.top &&
         inner.bottom <= outer.bottom;
}

// Pixels of a band of the view other than the dialog's body colour.
int Drawn(const GlTestContext& c, const UIRect& band) {
  return wiredframe::Differing(rendergl::Snapshot(c), band, ThemeColours[ColourDialogPanel], 6);
}

// From the smallest window up, the step's name, angle and index, the six
// buttons and their captions stand apart inside the information panel, and
// the rough block (the tallest stone shown) keeps clear of the view's top.
TEST(CuttingAssistantFrame, NothingOverlapsFrom640x480Up) {
  using wiredframe::WindowSize;
  for (const WindowSize size : {WindowSize{640, 480}, WindowSize{800, 600}, WindowSize{1920, 1080}}) {
    const std::string name = size.Name();
    SCOPED_TRACE(name);
    rendergl::WiredGlCore f("", size.width, size.height);
    ASSERT_TRUE(f.context.Ok());
    ASSERT_TRUE(f.OpenRoundBrilliant());
    CurrentDesign->tiers[1].SetName("Pavilion mains");  // a long name
    auto* assistant = static_cast<UICuttingAssistant*>(MainViewInstance->cuttingAssistant.dialog);
    DrawFrame();  // the fonts load
    HandleMenuCommand(3, 4);
    ASSERT_TRUE(assistant->IsShown());

    // The rough block, pavilion side up.
    DrawFrame();
    const UIRect view = assistant->viewArea;
    const float margin = 0.05f * (view.bottom - view.top);
    EXPECT_EQ(0, Drawn(f.context, {view.left + 1.0f, view.top + 1.0f, view.right - 1.0f, view.top + margin}))
        << "the stone reaches the view's top";
    EXPECT_GT(Drawn(f.context, {view.left + 1.0f, view.top + margin, view.right - 1.0f, view.bottom - 1.0f}), 1000);

    // The second tier, its second facet: every text of the panel shows.
    assistant->PressButton(B::NextTierButton);
    assistant->PressButton(B::NextFacetButton);
    assistant->PressButton(B::NextFacetButton);
    ASSERT_EQ(1, assistant->step);
    ASSERT_EQ(1, assistant->facet);
    DrawFrame();
    EXPECT_FALSE(f.context.SavePng("cutting_assistant_" + name + ".png").empty());

    std::vector<UIRect> parts = assistant->infoTexts;
    ASSERT_EQ(6u, parts.size()) << "name, angle and index with their headings";
    for (const UIImageSelector* b : assistant->buttons) parts.push_back(WithCaption(*b));
    const UIRect panel = assistant->infoPanel;
    for (size_t i = 0; i < parts.size(); ++i) {
      EXPECT_TRUE(Inside(parts[i], panel)) << "part " << i;
      for (size_t j = i + 1; j < parts.size(); ++j) EXPECT_FALSE(Overlap(parts[i], parts[j])) << i << " and " << j;
    }
    EXPECT_FALSE(Overlap(assistant->viewArea, panel));
    EXPECT_LE(panel.bottom, assistant->stepList.top);
    assistant->Hide();
  }
}

}  // namespace
