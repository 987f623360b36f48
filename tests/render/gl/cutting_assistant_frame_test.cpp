// The Cutting Assistant in whole frames of the wired core at 1024 x 768: a
// round brilliant opened, the assistant shown from the Tools menu and walked
// to the middle of a tier, where the cut facets and the highlighted one show.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <mutex>

#include "WiredGlCore.h"
#include "app/AppEntry.h"
#include "app/MainView.h"
#include "app/Panels.h"
#include "framework/gl/UIResources.h"
#include "render/CuttingAssistant.h"

namespace {

using B = UICuttingAssistant;
using wiredframe::Frame;

TEST(CuttingAssistantFrame, MidTier) {
  rendergl::WiredGlCore f;
  ASSERT_TRUE(f.context.Ok());
  ASSERT_TRUE(f.OpenRoundBrilliant());
  auto* assistant = static_cast<UICuttingAssistant*>(MainViewInstance->cuttingAssistant.dialog);
  ASSERT_NE(nullptr, assistant);
  Frame();  // the fonts load with the first frame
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
  Frame();
  Frame();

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

}  // namespace
