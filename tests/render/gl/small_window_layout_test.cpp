// The maximized render view, the manual optimizer and the tilt performance
// dialogs in whole frames of the wired core, from a 640 x 480 window up:
// their buttons, rows and texts stand apart and inside the window, and where
// there is room the buttons keep their full size. The frames are saved for a
// look (small_window_*.png).
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "WiredGlCore.h"
#include "app/AppEntry.h"
#include "app/MainView.h"
#include "app/Panels.h"
#include "framework/gl/UIResources.h"
#include "framework/ui/UIImageSelector.h"
#include "framework/ui/UIMinMaxSlider.h"
#include "framework/ui/UIPropertySlider.h"
#include "render/RenderView.h"
#include "render/UIManualOptimizer.h"
#include "render/UITiltPerformanceDialog.h"
#include "render/UITiltPerformanceResultsDialog.h"
#include "tests/app/gl/DrawnText.h"

namespace {

using wiredframe::Inside;
using wiredframe::Overlap;
using wiredframe::RectOf;
using wiredframe::TextBox;
using wiredframe::ToString;
using wiredframe::WindowSize;

// Frames at a fixed frame delta, enough for a slide to end.
void Frames(rendergl::WiredGlCore& f, int count = 3) {
  for (int i = 0; i < count; ++i) wiredframe::FrameWithDelta(f.context, 0.1f);
}

// The wired core in a window of that size with a round brilliant open and
// the fonts loaded.
struct Core : rendergl::WiredGlCore {
  explicit Core(const WindowSize& size) : WiredGlCore("", size.width, size.height) {}
  bool Ready() {
    if (!context.Ok() || !OpenRoundBrilliant()) return false;
    DrawFrame();
    return true;
  }
};

// A window size, and whether the layout concerned has its full room there.
struct SizeCase {
  WindowSize size;
  bool roomy;
};

// body (core, the size's name, roomy) in a core of each window size.
template <typename Body>
void ForEachSize(std::initializer_list<SizeCase> cases, Body body) {
  for (const SizeCase& c : cases) {
    const std::string name = c.size.Name();
    SCOPED_TRACE(name);
    Core f(c.size);
    ASSERT_TRUE(f.Ready());
    body(f, name, c.roomy);
  }
}

// Every text inside the area, and no two closer than gap units.
void ExpectTextsApartInside(const std::vector<TextBox>& texts, const UIRect& area, float gap) {
  ASSERT_FALSE(texts.empty());
  for (const TextBox& t : texts) EXPECT_TRUE(Inside(t.box, area)) << ToString(t.box) << " runs out of " << ToString(area);
  for (const auto& [a, b] : wiredframe::TextsCloserThan(texts, gap))
    ADD_FAILURE() << "texts at " << ToString(a.box) << " and " << ToString(b.box) << " run together";
}

// A button shows its caption inside itself, and no other text runs under it.
void ExpectOwnCaptionOnly(const std::vector<TextBox>& texts, const UIImageSelector& button) {
  const UIRect r = RectOf(button);
  const std::vector<TextBox> under = wiredframe::TextsMeeting(texts, r);
  EXPECT_EQ(1u, under.size()) << button.caption;
  for (const TextBox& t : under) EXPECT_TRUE(Inside(t.box, r)) << button.caption << ": " << ToString(t.box);
}

// Rectangles that must stand apart, with their names.
struct Named {
  const char* name;
  UIRect rect;
};
void ExpectApart(const std::vector<Named>& parts) {
  for (size_t i = 0; i < parts.size(); ++i)
    for (size_t j = i + 1; j < parts.size(); ++j)
      EXPECT_FALSE(Overlap(parts[i].rect, parts[j].rect))
          << parts[i].name << " " << ToString(parts[i].rect) << " over " << parts[j].name << " "
          << ToString(parts[j].rect);
}

UIRect Window() { return {0.0f, 0.0f, 800.0f, VirtualScreenHeight}; }

// View > Render: "Save Image" and "Record Animation" stand over the rotation
// rows, clear of the property list and the image. Where the rows are too
// narrow for them (640 x 480) both are drawn smaller; elsewhere they keep
// 4 x 1 small buttons.
TEST(SmallWindowLayout, MaximizedRenderViewButtonsKeepClearOfTheList) {
  ForEachSize({{{640, 480}, false}, {{800, 600}, true}, {{1920, 1080}, true}}, [](Core& f, const std::string& name,
                                                                                bool fullSize) {
    HandleMenuCommand(2, MainView::LayoutRender);
    Frames(f);
    RenderView& view = *RenderViewInstance;
    ASSERT_TRUE(view.maximized);
    ASSERT_EQ(1.0f, view.slideProgress);
    EXPECT_FALSE(f.context.SavePng("small_window_render_view_" + name + ".png").empty());

    const UIRect save = RectOf(*view.saveImageButton), record = RectOf(*view.recordButton);
    ExpectApart({{"Save Image", save},
                 {"Record Animation", record},
                 {"the property list", view.listRect},
                 {"the rotation rows", view.rotationRect},
                 {"the image", view.imageRect}});
    for (const UIRect& r : {save, record}) {
      EXPECT_TRUE(Inside(r, view.panel)) << ToString(r);
      EXPECT_GE(r.left, view.rotationRect.left - 1e-3f);
      EXPECT_LE(r.right, view.rotationRect.right + 1e-3f);
    }
    const std::vector<TextBox> texts = wiredframe::TextsOf(f.context, view);
    ExpectTextsApartInside(texts, Window(), -0.5f);
    ExpectOwnCaptionOnly(texts, *view.saveImageButton);
    ExpectOwnCaptionOnly(texts, *view.recordButton);

    const float m12 = UIMetrics[MetricSmallButton];
    if (fullSize) {
      EXPECT_NEAR(4.0f * m12, record.right - record.left, 1e-3f);
      EXPECT_NEAR(m12, record.bottom - record.top, 1e-3f);
    } else {
      EXPECT_LT(record.right - record.left, 4.0f * m12);
    }
  });
}

// Tools > Manual Optimizer. In the narrow layout (640 x 480) the "Preview"
// and "Graph" buttons stand above the preview, apart from each other and
// from the crown range's label, each with its caption inside; the hint
// keeps inside the preview; and the graph's labels, in either layout, keep a
// gap between them.
TEST(SmallWindowLayout, ManualOptimizerButtonsHintAndGraphLabelsStandApart) {
  ForEachSize({{{640, 480}, false}, {{800, 600}, true}, {{1920, 1080}, true}}, [](Core& f, const std::string& name,
                                                                                bool wide) {
    auto* d = static_cast<UIManualOptimizer*>(MainViewInstance->manualOptimizer.dialog);
    HandleMenuCommand(3, 1);
    ASSERT_TRUE(d->IsShown());
    Frames(f, 1);
    ASSERT_EQ(wide, d->wideLayout != 0);
    for (const int mode : wide ? std::vector<int>{1} : std::vector<int>{1, 0}) {
      SCOPED_TRACE(mode);
      d->viewMode = mode;
      Frames(f, 1);
      EXPECT_FALSE(
          f.context.SavePng("small_window_manual_optimizer_" + name + (mode ? "" : "_graph") + ".png").empty());
      const std::vector<TextBox> texts = wiredframe::TextsOf(f.context, *d);
      ExpectTextsApartInside(texts, Window(), 1.0f);

      const bool previewShown = wide || mode == 1;
      if (previewShown) {
        ASSERT_EQ(0, d->hasPreview);
        const std::vector<TextBox> hint = wiredframe::TextsMeeting(texts, d->previewRect);
        EXPECT_EQ(2u, hint.size()) << "the hint's two lines";
        for (const TextBox& t : hint) EXPECT_TRUE(Inside(t.box, d->previewRect)) << ToString(t.box);
      }
      if (!wide) {
        const UIRect preview = RectOf(*d->previewButton), graph = RectOf(*d->graphButton);
        const float m16 = UIMetrics[MetricLabelText];
        const UIRect crownLabel = {d->gridRect.right + UIMetrics[MetricMargin], 0.0f,
                                   d->gridRect.right + UIMetrics[MetricMargin] +
                                       UIFont->GetTextWidth(d->crownRange->labelText, m16),
                                   d->gridRect.top};
        ExpectApart({{"Preview", preview}, {"Graph", graph}, {"the crown range's label", crownLabel},
                     {previewShown ? "the preview" : "the graph", d->previewRect}});
        for (const UIRect& r : {preview, graph}) {
          EXPECT_GE(r.left, d->previewRect.left);
          EXPECT_LE(r.right, d->previewRect.right);
          EXPECT_LE(r.bottom, d->previewRect.top);
        }
        ExpectOwnCaptionOnly(texts, *d->previewButton);
        ExpectOwnCaptionOnly(texts, *d->graphButton);
      }
    }
    d->Hide();
    DrawFrame();
  });
}

// Tools > Tilt Performance at ranges of 30 and 90 degrees (the tilt axis
// then has 9 lines a side), and its results dialog over a short export: the
// texts keep inside the dialogs and apart, and the results' play button,
// frame row and save button stand apart.
TEST(SmallWindowLayout, TiltPerformanceDialogsKeepTheirTextsAndButtonsApart) {
  ForEachSize({{{640, 480}, false}, {{800, 600}, true}}, [](Core& f, const std::string& name, bool) {
    auto* tilt = static_cast<UITiltPerformanceDialog*>(MainViewInstance->tiltPerformance.dialog);
    HandleMenuCommand(3, 0);
    ASSERT_TRUE(tilt->IsShown());
    for (const float range : {30.0f, 90.0f}) {
      SCOPED_TRACE(range);
      tilt->rangeSlider->SetValue(range);
      Frames(f, 1);
      EXPECT_FALSE(f.context.SavePng("small_window_tilt_" + std::to_string(int(range)) + "_" + name + ".png").empty());
      ExpectTextsApartInside(wiredframe::TextsOf(f.context, *tilt), tilt->dialogRect, 1.0f);
    }

    // An export's frames, as the export leaves them.
    tilt->frameSize = 32;
    tilt->frames.resize(8);
    for (TiltFrame& frame : tilt->frames) frame.pixels.assign(32 * 32 * 4, 160);
    UITiltPerformanceResultsDialog& results = *tilt->results;
    results.Show();
    results.playing = 0;
    Frames(f);
    EXPECT_FALSE(f.context.SavePng("small_window_tilt_results_" + name + ".png").empty());
    const std::vector<Named> parts = {{"the play button", RectOf(*results.playButton)},
                                      {"the frame row", RectOf(*results.frameSlider)},
                                      {"Save animation", RectOf(*results.saveButton)}};
    ExpectApart(parts);
    for (const Named& p : parts) EXPECT_TRUE(Inside(p.rect, results.dialogRect)) << p.name;
    const std::vector<TextBox> texts = wiredframe::TextsOf(f.context, results);
    ExpectTextsApartInside(texts, results.dialogRect, 1.0f);
    ExpectOwnCaptionOnly(texts, *results.saveButton);
    results.Hide();
    tilt->Hide();
    DrawFrame();
  });
}

}  // namespace
