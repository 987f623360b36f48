// The Manual Optimizer in whole frames of the wired core at 1024 x 768: the
// round brilliant's 5 x 5 grid rendered, one cell selected, its preview and
// tilt graph measured.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <memory>

#include "WiredGlCore.h"
#include "app/AppEntry.h"
#include "app/MainView.h"
#include "app/Panels.h"
#include "framework/ui/UIPropertySlider.h"
#include "render/RenderView.h"
#include "render/UIManualOptimizer.h"
#include "tests/base/TestBuild.h"

namespace {

using wiredframe::DrawUntil;
using wiredframe::Frame;

constexpr float kPreviewSize = kSanitizedBuild ? 60.0f : 200.0f;

TEST(ManualOptimizerFrame, GridPreviewAndGraph) {
  rendergl::WiredGlCore f;
  ASSERT_TRUE(f.context.Ok());
  ASSERT_TRUE(f.OpenRoundBrilliant());
  RenderViewInstance->MatchDesignMaterial(rendergl::Block("Diamond"));
  RenderViewInstance->lowResSlider->SetValue(kPreviewSize);
  RenderViewInstance->highResSlider->SetValue(kPreviewSize);
  auto* d = static_cast<UIManualOptimizer*>(MainViewInstance->manualOptimizer.dialog);
  ASSERT_NE(nullptr, d);
  HandleMenuCommand(3, 1);  // Tools > Manual Optimizer
  ASSERT_TRUE(d->IsShown());
  // Under a sanitizer the cells are small pictures: they only drive the grid.
  if (kSanitizedBuild) d->cellRenderSize = 60;

  auto allCells = [d] {
    for (int k = 0; k < 25; ++k)
      if (!d->cells[k].hasImage) return false;
    return true;
  };
  ASSERT_TRUE(DrawUntil("every cell of the grid", allCells));
  EXPECT_EQ(1, d->wideLayout);

  // A press on the top-right cell (crown 120, pavilion 120) selects it.
  const UIManualOptimizer::Cell& c = d->cells[4];
  const float x = 0.5f * (c.rect.left + c.rect.right), y = 0.5f * (c.rect.top + c.rect.bottom);
  d->OnPointerDown(0, x, y);
  d->OnPointerUp(0, x, y);
  ASSERT_EQ(4, d->selectedCell);
  DrawUntil("the selected cell's preview and its 61 graph rows",
            [d] { return d->pointCount >= 61 && d->hasPreview; });
  ASSERT_EQ(61, d->pointCount);
  ASSERT_EQ(1, d->hasPreview);
  Frame();

  // The stone shows in its cell: not all of the cell is the background.
  const GlTestContext::Pixel corner = f.context.PixelAtVirtual(c.rect.left + 2.0f, c.rect.top + 2.0f);
  const GlTestContext::Pixel middle = f.context.PixelAtVirtual(x, y);
  EXPECT_NE(int(corner.r) + corner.g + corner.b, int(middle.r) + middle.g + middle.b);
  EXPECT_FALSE(f.context.SavePng("manual_optimizer_1024x768.png").empty());

  d->OnNotify(d->closeButton, 0);
  EXPECT_FALSE(d->IsShown());
  Frame();
}

}  // namespace
