// The render panel in whole frames of the wired core at 1024 x 768: docked
// below the design view and maximized, the picture of a round brilliant
// refined to the high resolution. The frames are saved for a look.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>

#include "GlTestContext.h"
#include "WiredGlCore.h"
#include "app/AppEntry.h"
#include "app/MainView.h"
#include "app/PanelWiring.h"
#include "app/Panels.h"
#include "framework/ui/KeyCodes.h"
#include "framework/ui/UIImageSelector.h"
#include "framework/ui/UIPropertySlider.h"
#include "model/DesignInfo.h"
#include "model/GemDesign.h"
#include "model/WriterSettings.h"
#include "render/RenderView.h"
#include "tests/app/CoreTestSupport.h"
#include "tests/model/RoundBrilliant.h"
#include "wiring/AppWiring.h"

namespace {

using coretest::CoreApp;

struct WiredFrame : rendergl::WiredGlCore {
  void Draw(int frames = 1) {
    for (int i = 0; i < frames; ++i) DrawFrame();
  }
  // Frames until the panel shows an image of that size.
  bool DrawUntilShown(int size) {
    for (int i = 0; i < 3000; ++i) {
      DrawFrame();
      if (RenderViewInstance->shownSize == size) {
        DrawFrame();
        return true;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
  }
};

using rendergl::Block;

int Brightness(GlTestContext::Pixel p) { return p.r + p.g + p.b; }

// How many pixels in a virtual rectangle differ from the given pixel.
int Differing(const GlTestContext& c, const UIRect& r, GlTestContext::Pixel ref) {
  int n = 0;
  for (float y = r.top + 2; y < r.bottom - 2; y += 4)
    for (float x = r.left + 2; x < r.right - 2; x += 4) {
      const GlTestContext::Pixel p = c.PixelAtVirtual(x, y);
      if (std::abs(Brightness(p) - Brightness(ref)) > 30) ++n;
    }
  return n;
}

TEST(RenderViewFrame, DockedAndMaximizedPictures) {
  WiredFrame f;
  ASSERT_TRUE(f.context.Ok());
  RenderView* view = RenderViewInstance;
  ASSERT_NE(nullptr, view);
  ASSERT_TRUE(f.OpenRoundBrilliant());
  view->MatchDesignMaterial(Block("Diamond"));
  view->rotationXSlider->SetValue(20.0f);  // tilted a little toward the viewer

  const int high = int(view->highResSlider->GetValue());
  ASSERT_TRUE(f.DrawUntilShown(high));
  const UIRect image = view->ImageRect();
  const GlTestContext::Pixel bg = f.context.PixelAtVirtual(image.left + 2, image.top + 2);
  EXPECT_GT(Differing(f.context, image, bg), 100);  // a stone is drawn over the background
  EXPECT_FALSE(f.context.SavePng("render_view_docked_1024x768.png").empty());

  MainViewInstance->SetLayout(MainView::LayoutRender);
  f.Draw(40);  // the slide ends
  EXPECT_TRUE(view->IsMaximized());
  EXPECT_EQ(1.0f, view->slideProgress);
  const UIRect list = view->listRect;
  const GlTestContext::Pixel listPixel = f.context.PixelAtVirtual(list.right - 4, list.bottom - 4);
  const float* t15 = ThemeColours[ColourListBackground];
  EXPECT_NEAR(int(t15[1] * 255 + 0.5f), listPixel.g, 3);
  EXPECT_GT(Differing(f.context, view->ImageRect(), bg), 100);
  EXPECT_FALSE(f.context.SavePng("render_view_maximized_1024x768.png").empty());

  // Ctrl held: the save-material button at the right of the Material row.
  HandleKeyDown(KeyCodes::Command);
  f.Draw(2);
  const UIImageSelector* save = view->saveMaterialButton;
  EXPECT_NEAR(list.right - 0.5f * UIMetrics[MetricPanelButton] - UIMetrics[MetricMargin], save->centreX, 0.01f);
  EXPECT_EQ(save, view->HitTest(0, save->centreX, save->centreY));
  HandleKeyUp(KeyCodes::Command);
  f.Draw(2);
  EXPECT_NE(save, view->HitTest(0, save->centreX, save->centreY));
  // The rows of the property list and the rotation rows take presses.
  EXPECT_EQ(view->indexSlider, view->HitTest(0, view->indexSlider->centreX, view->indexSlider->centreY));
  EXPECT_EQ(view->rotationYSlider, view->HitTest(0, view->rotationYSlider->centreX, view->rotationYSlider->centreY));
  const UIRect maxImage = view->ImageRect();
  EXPECT_EQ(view, view->HitTest(0, maxImage.left + 5, maxImage.top + 5));

  // No design ready: only the panel and its properties, the request kept.
  CurrentDesign->geometryValid = 0;
  view->textureInvalid = 1;  // a fresh, empty texture
  view->RequestRender();
  f.Draw(20);
  const UIRect shown = view->ImageRect();
  EXPECT_EQ(0, Differing(f.context, shown, f.context.PixelAtVirtual(shown.left + 2, shown.top + 2)));
  EXPECT_EQ(1, view->rerender.load());
  CurrentDesign->geometryValid = 1;

  MainViewInstance->SetLayout(MainView::LayoutAll);
  f.Draw(40);
  EXPECT_FALSE(view->IsMaximized());
}

}  // namespace
