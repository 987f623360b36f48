// The index wheel, its gear dialog and the index grid in whole frames of the
// wired core at 1024 x 768, for a reviewer's eyes (test-output/index_*.png):
// the wheel on 96 teeth at start 6, symmetry 8 and mirror 1; the arbitrary
// mode with its hint; the dialog previewing a conversion (also at 800 x 600,
// where its information must keep to its box); the grid in the left slot
// with mirrored marks.

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>

#include "GlTestContext.h"
#include "app/MainView.h"
#include "app/PanelWiring.h"
#include "editor/BasicCutCalculator.h"
#include "editor/IndexGridView.h"
#include "editor/IndexWheelDialog.h"
#include "editor/IndexWheelView.h"
#include "framework/ui/UIEditCtrl.h"
#include "framework/ui/UINumericEdit.h"
#include "framework/ui/UIPropertyList.h"
#include "tests/app/CoreTestSupport.h"
#include "tests/app/gl/WiredFrame.h"
#include "tests/editor/IndexWheelTestSupport.h"
#include "wiring/AppWiring.h"

namespace {

class IndexWheelFrame : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(context.Ok());
    setenv("BRILLORA_RESOURCES", BRILLORA_TEST_RESOURCE_DIR, 1);
    InstallAppWiring();
    app = std::make_unique<coretest::CoreApp>("", 1024, 768);
    SetupGLState();
  }
  void TearDown() override {
    app.reset();
    SetPanelWiring(nullptr);
  }
  void Frames() {
    DrawFrame();
    DrawFrame();
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
  }
  bool Near(GlTestContext::Pixel p, int slot) const {
    const float* c = ThemeColours[slot];
    auto ch = [](uint8_t v, float f) { return std::abs(static_cast<int>(v) - static_cast<int>(f * 255.0f + 0.5f)) <= 2; };
    return ch(p.r, c[0]) && ch(p.g, c[1]) && ch(p.b, c[2]);
  }
  void Type(UINumericEdit* edit, float value) { wheeltest::TypeInto(edit, value); }

  GlTestContext context{1024, 768};  // outlives the core's release of its textures
  std::unique_ptr<coretest::CoreApp> app;
};

TEST_F(IndexWheelFrame, SymmetricalWheelWithAMirror) {
  IndexWheelView& w = *IndexWheelViewInstance;
  Type(w.startEdit, 6.0f);
  Type(w.symmetryEdit, 8.0f);
  Type(w.mirrorEdit, 1.0f);
  Frames();
  EXPECT_FALSE(context.SavePng("index_wheel.png").empty());
  // The boxes are filled; the symmetry of 8 divides 96 (drawn in the accent).
  EXPECT_TRUE(Near(context.PixelAtVirtual(w.gearBox.left + 1.5f, w.gearBox.top + 1.5f), ColourPanelFill));
  EXPECT_TRUE(Near(context.PixelAtVirtual(w.startWheel.left + 1.0f, w.startWheel.top + 1.0f), ColourPanelFill));
  EXPECT_EQ(w.symmetryEdit->normalTextColour, ColourAccent);
  Type(w.symmetryEdit, 5.0f);
  Frames();
  EXPECT_EQ(w.symmetryEdit->normalTextColour, ColourWarning);
}

TEST_F(IndexWheelFrame, ArbitraryModeShowsItsHint) {
  IndexWheelView& w = *IndexWheelViewInstance;
  w.SetMode(IndexWheelView::Arbitrary, false);
  Frames();
  EXPECT_FALSE(context.SavePng("index_wheel_arbitrary.png").empty());
  EXPECT_TRUE(w.listBox->visible);
  EXPECT_FALSE(w.startEdit->visible);
}

TEST_F(IndexWheelFrame, GearDialogPreviewsAConversion) {
  IndexWheelView& w = *IndexWheelViewInstance;
  ASSERT_TRUE(wheeltest::CutCrownTier(1, 1));  // one facet at tooth 1
  UIIndexWheelDialog& d = *w.gearDialog;
  d.Show();
  d.gearList->selected = 1;  // 64
  d.OnNotify(d.gearList, UIEvents::Pressed);
  Frames();
  EXPECT_FALSE(context.SavePng("index_gear_dialog.png").empty());
  EXPECT_TRUE(d.keepCheckbox->visible && d.roundCheckbox->visible);
  EXPECT_TRUE(Near(context.PixelAtVirtual(d.left + 2.0f, d.bottom - 2.0f), ColourDialogPanel));
}

TEST_F(IndexWheelFrame, IndexGridInTheLeftSlot) {
  IndexWheelView& w = *IndexWheelViewInstance;
  w.gridShown = 1;
  w.SetMode(IndexWheelView::Arbitrary, false);
  ASSERT_EQ(app->View().leftPanel, w.indexGrid);
  IndexGridView& g = *w.indexGrid;
  g.visible = 1;
  DrawFrame();  // lays the grid out
  g.mirrorList->selected = IndexGridView::MirrorBoth;
  const float cx = g.gridLeft + 2.5f * g.cellWidth, cy = g.gridTop + 1.5f * g.cellHeight;  // index 10
  g.OnPointerDown(0, cx, cy);
  Frames();
  EXPECT_FALSE(context.SavePng("index_grid.png").empty());
  EXPECT_EQ(g.selection, (std::vector<int32_t>{10, 38, 58, 86}));
  EXPECT_STREQ(w.listBox->text, "10-38-58-86");
}

// At 800 x 600 the conversion's three lines stay inside the information
// box: right of it only the dialog's body shows.
TEST(IndexGearDialog800x600, TheInformationKeepsToItsBox) {
  wiredframe::WiredFrame f(800, 600);
  ASSERT_TRUE(f.context.Ok());
  ASSERT_EQ(0, wiredframe::OpenRoundBrilliant(*f.app));
  DrawFrame();  // the fonts load
  UIIndexWheelDialog& d = *IndexWheelViewInstance->gearDialog;
  d.Show();
  d.gearList->selected = 3;  // 77 teeth: most facets move, with an error
  d.OnNotify(d.gearList, UIEvents::Pressed);
  DrawFrame();
  EXPECT_FALSE(f.context.SavePng("index_gear_dialog_800x600.png").empty());
  ASSERT_NE(nullptr, std::strstr(d.previewText, "average index error"));
  const float w = d.right - d.left, h = d.bottom - d.top, m0 = UIMetrics[MetricMargin];
  const float boxLeft = d.left + 0.025f * w + m0, boxRight = d.left + 0.975f * w - m0;
  const float boxTop = d.top + 0.435f * h, boxBottom = d.top + 0.61f * h;
  const float* body = ThemeColours[ColourDialogPanel];
  const float* band = ThemeColours[ColourBand];
  const wiredframe::Snapshot frame(f.context);
  using wiredframe::Differing;
  EXPECT_GT(Differing(frame, {boxLeft + 1.0f, boxTop + 1.0f, boxRight - 1.0f, boxBottom - 1.0f}, band, 7), 200)
      << "the text shows";
  EXPECT_EQ(0, Differing(frame, {boxRight + 1.0f, boxTop, d.right - 1.5f, boxBottom}, body, 7))
      << "the text runs out of the box";
  d.Hide();
}

}  // namespace
