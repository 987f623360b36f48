// The render panel in whole frames of the wired core at 1024 x 768: docked
// below the design view and maximized, the picture of a round brilliant
// refined to the high resolution; at 800 x 600 the recording cue, the docked
// lines, the material list and the light path viewer's rays. The frames are
// saved for a look.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "GlTestContext.h"
#include "app/AppEntry.h"
#include "framework/gl/BitmapFont.h"
#include "app/MainView.h"
#include "app/PanelWiring.h"
#include "app/Panels.h"
#include "editor/DesignView.h"
#include "framework/ui/KeyCodes.h"
#include "framework/ui/UIImageSelector.h"
#include "framework/ui/UIPropertyList.h"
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
  using wiredframe::WiredFrame::WiredFrame;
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

  // A round brilliant opened from a file, as the user opens one.
  bool OpenRound() { return wiredframe::OpenRoundBrilliant(*app) == 0; }

  void FrameWithDelta(float delta) { wiredframe::FrameWithDelta(context, delta); }

  // Tools > Light Path Viewer over a recut round brilliant, rays fired
  // across the middle of its view, seen tilted; null when it did not open.
  UILightrayViewer* LightPathViewerWithRays() {
    if (!OpenRound()) return nullptr;
    CurrentDesign->ClearCutPlanes();
    CurrentDesign->Recut(false, true);
    HandleMenuCommand(3, 3);
    auto* viewer = dynamic_cast<UILightrayViewer*>(MainViewInstance->lightPathViewer.dialog);
    if (viewer == nullptr || !viewer->IsShown()) return nullptr;
    Draw(2);
    const UIRect area = viewer->viewArea;
    const float cx = 0.5f * (area.left + area.right), cy = 0.5f * (area.top + area.bottom);
    const float side = area.right - area.left;
    for (float dx : {-0.22f, -0.08f, 0.12f, 0.25f}) viewer->FireRay(cx + dx * side, cy + 0.05f * side);
    viewer->rotationX = viewer->targetX = -65.0f;  // the rays come in from above the stone
    viewer->rotationZ = viewer->targetZ = 10.0f;
    return viewer;
  }

  // Frames until the panel shows an image of that size: the engine's work,
  // guarded against a hang by five minutes.
  void DrawUntilImageOfSize(int size) {
    const auto guard = std::chrono::steady_clock::now() + std::chrono::minutes(5);
    while (RenderViewInstance->shownSize != size) {
      ASSERT_LT(std::chrono::steady_clock::now(), guard) << "no render of size " << size << " was shown";
      DrawFrame();
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    DrawFrame();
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
  UILightrayViewer* viewer = f.LightPathViewerWithRays();
  ASSERT_NE(nullptr, viewer);
  ASSERT_GE(viewer->rays.size(), 3u);
  const UIRect area = viewer->viewArea;
  const float cx = 0.5f * (area.left + area.right), cy = 0.5f * (area.top + area.bottom);
  viewer->transmissionCheck->checked = 1;
  f.Draw(3);
  // The stone is drawn in the view: its middle differs from the view's corner.
  const GlTestContext::Pixel corner = f.context.PixelAtVirtual(area.left + 3, area.top + 3);
  EXPECT_NE(Brightness(corner), Brightness(f.context.PixelAtVirtual(cx, cy)));
  EXPECT_FALSE(f.context.SavePng("light_path_viewer_1024x768.png").empty());
}

using rendergl::Snapshot;

// The cue's red over the dark panel: a strong red with little green and blue.
bool IsRed(GlTestContext::Pixel p) { return p.r > 120 && p.g < 80 && p.b < 80; }

// Whether a pixel within 1.5 units of (x, y) along x is the cue's red.
bool RedNear(const GlTestContext& c, float x, float y) {
  const Snapshot frame(c);
  return frame.Count({x - 1.5f, y, x + 1.5f, y + 0.5f}, IsRed) > 0;
}

// Red pixels in a virtual rectangle.
int RedPixels(const GlTestContext& c, const UIRect& r) { return Snapshot(c).Count(r, IsRed); }

// Pixels of a virtual rectangle within tolerance of the colour.
int PixelsNear(const GlTestContext& c, const UIRect& r, const float* colour, int tolerance) {
  return Snapshot(c).Count(r, [&](GlTestContext::Pixel p) { return rendergl::IsNear(p, colour, tolerance); });
}

// Record Animation at 800 x 600: armed, a red outline from the panel's top
// left corner to the rotation rows' right edge and the image's bottom, with
// the hint along its bottom; recording, the outline blinks with the frame
// clock, lit for the first half of every second.
TEST(RenderViewFrame, RecordingCueBlinksByTheFrameClock) {
  WiredFrame f(800, 600);
  ASSERT_TRUE(f.context.Ok());
  ASSERT_TRUE(f.OpenRound());
  RenderView* view = RenderViewInstance;
  DrawFrame();  // the fonts load
  MainViewInstance->SetLayout(MainView::LayoutRender);
  f.FrameWithDelta(0.25f);  // the slide takes a twentieth of a second
  ASSERT_TRUE(view->IsMaximized());
  ASSERT_EQ(1.0f, view->slideProgress);
  const UIRect image = view->ImageRect();
  const float edgeX = view->panel.left + 2.0f;
  const float edgeY = 0.5f * (view->panel.top + image.bottom);
  const float rightX = view->rotationRect.right;
  f.FrameWithDelta(0.25f);
  EXPECT_FALSE(RedNear(f.context, edgeX, edgeY)) << "no cue before the button";

  view->OnNotify(view->recordButton, 0);
  ASSERT_EQ(1, view->recordArmed.load());
  f.FrameWithDelta(0.25f);
  EXPECT_TRUE(RedNear(f.context, edgeX, edgeY));
  EXPECT_TRUE(RedNear(f.context, rightX, edgeY));
  EXPECT_TRUE(RedNear(f.context, 0.5f * (edgeX + rightX), image.bottom));
  // The hint, left-aligned two margins in, its top one label height above the image's bottom.
  const float m0 = UIMetrics[MetricMargin], size = UIMetrics[MetricSmallText];
  const float hintTop = image.bottom - UIMetrics[MetricLabelText];
  const float hintWidth = UIFont->GetTextWidth("Drag image to begin recording", size);
  const UIRect hint = {view->panel.left + 2.0f * m0, hintTop, view->panel.left + 2.0f * m0 + hintWidth,
                       hintTop + size};
  EXPECT_GT(RedPixels(f.context, hint), 40);
  EXPECT_EQ(0, RedPixels(f.context, {hint.right + 2.0f, hint.top, hint.right + 40.0f, hint.bottom}));
  EXPECT_FALSE(f.context.SavePng("render_view_record_armed_800x600.png").empty());

  // A press on the image starts the recording: the cue starts lit and
  // blinks with the frame clock, whatever the frame rate.
  f.app->Bridge().savePanelOk = false;  // the release's question is cancelled: nothing is written
  const float cx = 0.5f * (image.left + image.right), cy = 0.5f * (image.top + image.bottom);
  struct Case {
    float delta;
    std::vector<bool> lit;  // after each frame
  };
  const Case cases[] = {
      {0.25f, {true, false, false, true, true, false}},  // 0.25 0.5 0.75 (1 ->) 0 0.25 0.5
      {0.4f, {true, false, true, true, false}},          // 0.4 0.8 (1.2 ->) 0 0.4 0.8
      {0.125f, {true, true, true, false, false, false, false, true, true}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.delta);
    view->OnNotify(view->recordButton, 0);
    view->OnPointerDown(0, cx, cy);
    ASSERT_EQ(1, view->recording.load());
    for (size_t k = 0; k < c.lit.size(); ++k) {
      f.FrameWithDelta(c.delta);
      EXPECT_EQ(c.lit[k], RedNear(f.context, edgeX, edgeY)) << "frame " << k;
      EXPECT_EQ(0, RedPixels(f.context, hint)) << "no hint while recording";
      if (c.delta == 0.25f && k == 0) {
        EXPECT_FALSE(f.context.SavePng("render_view_recording_800x600.png").empty());
      }
    }
    view->OnPointerMove(0, cx + 10.0f, cy);
    view->OnPointerUp(0, cx + 10.0f, cy);
    ASSERT_EQ(0, view->recording.load());
    f.FrameWithDelta(c.delta);
    EXPECT_FALSE(RedNear(f.context, edgeX, edgeY)) << "no cue after the release";
  }
}

// The docked lines at 800 x 600 after a turn: one separator in each, no
// minus sign on a zero rotation; then maximized, the material list, longer
// than the room below it, keeps a margin from the window's bottom.
TEST(RenderViewFrame, DockedLinesAndTheMaterialListAt800x600) {
  WiredFrame f(800, 600);
  ASSERT_TRUE(f.context.Ok());
  ASSERT_TRUE(f.OpenRound());
  RenderView* view = RenderViewInstance;
  view->MatchDesignMaterial(Block("Quartz"));
  view->indexSlider->SetValue(1.54f);
  const UIRect docked = view->ImageRect();
  const float cx = 0.5f * (docked.left + docked.right), cy = 0.5f * (docked.top + docked.bottom);
  view->OnPointerDown(0, cx, cy);
  view->OnPointerMove(0, cx + 40.0f, cy);  // a turn about the vertical only
  view->OnPointerUp(0, cx + 40.0f, cy);
  EXPECT_EQ("X: 0.0", view->InfoLines()[0]);
  EXPECT_EQ("Critical angle: 40.5\xB0", view->InfoLines()[4]);
  f.DrawUntilImageOfSize(int(view->highResSlider->GetValue()));
  EXPECT_FALSE(f.context.SavePng("render_view_docked_800x600.png").empty());

  MainViewInstance->SetLayout(MainView::LayoutRender);
  f.FrameWithDelta(0.25f);
  ASSERT_TRUE(view->IsMaximized());
  f.FrameWithDelta(0.25f);
  view->rotationXSlider->edit->RefreshText();
  EXPECT_STREQ("0.0\xB0", view->rotationXSlider->edit->text);
  EXPECT_FALSE(f.context.SavePng("render_view_maximized_800x600.png").empty());

  UIPropertyList* list = view->materialList;
  CoreApp::Click(list->centreX, list->centreY);
  ASSERT_TRUE(list->popup->IsShown());
  f.FrameWithDelta(0.25f);
  const UIPropertyListPopup& p = *list->popup;
  const float u = UIMetrics[MetricUnit], m0 = UIMetrics[MetricMargin];
  ASSERT_GT(float(list->ItemCount()) * u, VirtualScreenHeight - m0 - list->top) << "the list is longer than the room";
  EXPECT_EQ(1, p.scrollBarShown);
  EXPECT_GE(p.boxTop, m0);
  EXPECT_LE(p.boxBottom, VirtualScreenHeight - m0);
  const float rows = (p.boxBottom - p.boxTop) / u;
  EXPECT_NEAR(rows, std::round(rows), 1e-3f) << "whole rows";
  // The box's outline shows above the window's bottom edge.
  const GlTestContext::Pixel outline = f.context.PixelAtVirtual(0.5f * (p.boxLeft + p.boxRight), p.boxBottom);
  const GlTestContext::Pixel below = f.context.PixelAtVirtual(0.5f * (p.boxLeft + p.boxRight), p.boxBottom + 2.0f);
  EXPECT_NE(Brightness(outline), Brightness(below));
  EXPECT_FALSE(f.context.SavePng("render_view_material_list_800x600.png").empty());
}

// The light path viewer's rays end at its view: none is drawn over the
// title bar, also where the view reaches up to it (640 x 480).
TEST(ToolDialogsFrame, LightPathViewerRaysStayInTheView) {
  using wiredframe::WindowSize;
  for (const WindowSize size : {WindowSize{640, 480}, WindowSize{800, 600}}) {
    SCOPED_TRACE(size.Name());
    WiredFrame f(size.width, size.height);
    ASSERT_TRUE(f.context.Ok());
    UILightrayViewer* viewer = f.LightPathViewerWithRays();
    ASSERT_NE(nullptr, viewer);
    ASSERT_GE(viewer->rays.size(), 3u);
    f.Draw(2);
    const UIRect area = viewer->viewArea;
    const float side = area.right - area.left;
    const float* ray = ThemeColours[ColourGraphCurve3];
    const UIRect bar = viewer->titleBar;
    const float viewTop = std::max(area.top, bar.bottom);
    EXPECT_GT(PixelsNear(f.context, {area.left, viewTop + 1.0f, area.right, viewTop + 0.1f * side}, ray, 40), 20)
        << "the rays reach the view's top";
    EXPECT_EQ(0, PixelsNear(f.context, {area.left, bar.top, area.right, bar.bottom - 0.5f}, ray, 40));
    if (size.width == 800) {
      EXPECT_FALSE(f.context.SavePng("light_path_viewer_800x600.png").empty());
    }
  }
}

}  // namespace
