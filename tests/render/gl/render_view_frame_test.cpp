// The render panel in whole frames of the wired core at 1024 x 768: docked
// below the design view and maximized, the picture of a round brilliant
// refined to the high resolution. The frames are saved for a look.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "GlTestContext.h"
#include "app/AppEntry.h"
#include "app/MainView.h"
#include "app/PanelWiring.h"
#include "app/Panels.h"
#include "editor/DesignView.h"
#include "framework/ui/KeyCodes.h"
#include "framework/ui/UIImageSelector.h"
#include "framework/ui/UIPropertySlider.h"
#include "model/DesignInfo.h"
#include "model/GemDesign.h"
#include "model/WriterSettings.h"
#include "render/RenderView.h"
#include "render/LightPathViewer.h"
#include "render/YieldCalculator.h"
#include "framework/ui/UIPropertyCheckbox.h"
#include "framework/ui/UINumericEdit.h"
#include "tests/app/CoreTestSupport.h"
#include "tests/app/gl/WiredFrame.h"
#include "tests/render/gl/WiredGlCore.h"
#include "tests/model/RoundBrilliant.h"
#include "wiring/AppWiring.h"

namespace {

using coretest::CoreApp;

struct WiredFrame : wiredframe::WiredFrame {
  void Draw(int frames = 1) { wiredframe::Frames(frames); }
  // Frames until the panel shows an image of that size, and one more.
  bool DrawUntilShown(int size) {
    wiredframe::Frame();
    if (!wiredframe::DrawUntil("the render view's image at the high resolution",
                               [size] { return RenderViewInstance->shownSize == size; }))
      return false;
    wiredframe::Frame();
    return true;
  }

  // A round brilliant opened from a file, as the user opens one.
  bool OpenRound() { return wiredframe::OpenRoundBrilliant(*app) == 0; }
};

using rendergl::Block;

int Brightness(GlTestContext::Pixel p) { return p.r + p.g + p.b; }

// How many pixels in a virtual rectangle differ from the given pixel.
int Differing(const GlTestContext& c, const UIRect& r, GlTestContext::Pixel ref) {
  const GlTestContext::Snapshot frame = c.Snap();
  int n = 0;
  for (float y = r.top + 2; y < r.bottom - 2; y += 4)
    for (float x = r.left + 2; x < r.right - 2; x += 4) {
      const GlTestContext::Pixel p = frame.AtVirtual(x, y);
      if (std::abs(Brightness(p) - Brightness(ref)) > 30) ++n;
    }
  return n;
}

TEST(RenderViewFrame, DockedAndMaximizedPictures) {
  WiredFrame f;
  ASSERT_TRUE(f.context.Ok());
  RenderView* view = RenderViewInstance;
  ASSERT_NE(nullptr, view);
  GemDesign d;
  testutil::CutRoundBrilliant(d);
  const std::string path = f.app->Temp("Round.brl");
  ASSERT_EQ(0, d.WriteBrl(path.c_str(), WriterSettingsFromDesign(d)));
  OpenDesignFile(path.c_str());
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
  ASSERT_TRUE(f.DrawUntilShown(high));  // the kept request renders once the design is ready

  MainViewInstance->SetLayout(MainView::LayoutAll);
  f.Draw(40);
  EXPECT_FALSE(view->IsMaximized());

  // The design view maximized: the render is inset in its lower-left square,
  // which hands its presses to the render view.
  MainViewInstance->SetLayout(MainView::LayoutDesign);
  f.Draw(40);
  ASSERT_TRUE(view->IsInset());
  const DesignView* design = DesignViewInstance;
  const float side = 0.3f * (design->bottom - design->top);
  EXPECT_FLOAT_EQ(design->left, view->panel.left);
  EXPECT_FLOAT_EQ(design->bottom - side, view->panel.top);
  EXPECT_FLOAT_EQ(design->left + side, view->panel.right);
  const float cx = 0.5f * (view->panel.left + view->panel.right), cy = 0.5f * (view->panel.top + view->panel.bottom);
  EXPECT_EQ(view, MainViewInstance->HitTest(0, cx, cy));
  EXPECT_GT(Differing(f.context, view->panel, f.context.PixelAtVirtual(view->panel.right + 20, cy)), 50);
  EXPECT_FALSE(f.context.SavePng("render_view_inset_1024x768.png").empty());
  const float turned = view->rotationY;
  view->OnPointerDown(7, cx, cy);
  view->OnPointerMove(7, cx + 20.0f, cy);
  view->OnPointerUp(7, cx + 20.0f, cy);
  EXPECT_FLOAT_EQ(turned + 10.0f, view->rotationY);

  // Docking the design view docks the render view too, also from Render.
  MainViewInstance->SetLayout(MainView::LayoutAll);
  f.Draw(40);
  EXPECT_FALSE(view->IsInset());
  EXPECT_NE(view, MainViewInstance->HitTest(0, design->left + 2.0f, design->bottom - 2.0f));
  view->SetMaximized(true);
  DesignViewInstance->SetMaximized(false);
  EXPECT_FALSE(view->IsMaximized());
}

// Tools > Size / Yield Calculator over a round brilliant, 2 ct of Quartz.
TEST(ToolDialogsFrame, SizeYieldCalculator) {
  WiredFrame f;
  ASSERT_TRUE(f.context.Ok());
  ASSERT_TRUE(f.OpenRound());
  HandleMenuCommand(3, 2);
  auto* dialog = dynamic_cast<UIYieldCalculatorDialog*>(MainViewInstance->yieldCalculator.dialog);
  ASSERT_NE(nullptr, dialog);
  ASSERT_TRUE(dialog->IsShown());
  dialog->weightEdit->SetValueAndText(2.0f);
  dialog->OnNotify(dialog->weightEdit, 0);
  f.Draw(3);
  // The body in the dialog colour, the title bar in another.
  const float* body = ThemeColours[ColourDialogPanel];
  const GlTestContext::Pixel inside = f.context.PixelAtVirtual(dialog->window.left + 3.0f, dialog->window.bottom - 3.0f);
  EXPECT_NEAR(int(body[1] * 255 + 0.5f), inside.g, 3);
  const GlTestContext::Pixel title = f.context.PixelAtVirtual(dialog->window.left + 1.0f, dialog->titleBar.bottom - 1.0f);
  EXPECT_NE(Brightness(inside), Brightness(title));
  EXPECT_FALSE(f.context.SavePng("size_yield_calculator_1024x768.png").empty());
}

// Tools > Light Path Viewer: rays fired from the top into a round brilliant,
// seen tilted, with the escape cones of the hits inside.
TEST(ToolDialogsFrame, LightPathViewerRaysWithCones) {
  WiredFrame f;
  ASSERT_TRUE(f.context.Ok());
  ASSERT_TRUE(f.OpenRound());
  CurrentDesign->ClearCutPlanes();
  CurrentDesign->Recut(false, true);
  HandleMenuCommand(3, 3);
  auto* viewer = dynamic_cast<UILightrayViewer*>(MainViewInstance->lightPathViewer.dialog);
  ASSERT_NE(nullptr, viewer);
  ASSERT_TRUE(viewer->IsShown());
  f.Draw(2);
  const UIRect area = viewer->viewArea;
  const float cx = 0.5f * (area.left + area.right), cy = 0.5f * (area.top + area.bottom);
  const float side = area.right - area.left;
  for (float dx : {-0.22f, -0.08f, 0.12f, 0.25f}) viewer->FireRay(cx + dx * side, cy + 0.05f * side);
  ASSERT_GE(viewer->rays.size(), 3u);
  viewer->transmissionCheck->checked = 1;
  viewer->rotationX = viewer->targetX = -65.0f;
  viewer->rotationZ = viewer->targetZ = 10.0f;
  f.Draw(3);
  // The stone is drawn in the view: its middle differs from the view's corner.
  const GlTestContext::Pixel corner = f.context.PixelAtVirtual(area.left + 3, area.top + 3);
  EXPECT_NE(Brightness(corner), Brightness(f.context.PixelAtVirtual(cx, cy)));
  EXPECT_FALSE(f.context.SavePng("light_path_viewer_1024x768.png").empty());
}

}  // namespace
