// The toolkit's value controls drawn under a real GL context: a property
// panel with a slider row, a hue bar, a colour picker and check boxes beside
// the range sliders, the precision slider, a plain slider, a scroll bar and a
// list; then a pop-up menu over that panel, a tabbed view holding a list, and
// the list dialog. Writes test-output/ui_value_controls.png,
// ui_menu_over_controls.png, ui_tabbed_view.png and ui_list_dialog.png.

#include <gtest/gtest.h>

#include <GL/gl.h>

#include <string>

#include "GlTestContext.h"
#include "base/AppState.h"
#include "framework/gl/BitmapFont.h"
#include "framework/gl/DrawPrimitives.h"
#include "framework/gl/UIResources.h"
#include "framework/ui/KeyboardManager.h"
#include "framework/ui/PointerManager.h"
#include "framework/ui/UIColorPicker.h"
#include "framework/ui/UIHueSlider.h"
#include "framework/ui/UIListCtrl.h"
#include "framework/ui/UIListDialog.h"
#include "framework/ui/UIMenu.h"
#include "framework/ui/UIMinMaxSlider.h"
#include "framework/ui/UIPrecisionSlider.h"
#include "framework/ui/UIPropertyCheckbox.h"
#include "framework/ui/UIPropertySlider.h"
#include "framework/ui/UISlider.h"
#include "framework/ui/UITabbedView.h"
#include "framework/ui/UIVerticalScrollbar.h"
#include "tests/framework/ui_input_managers.h"

namespace {

// A settings panel built from the value controls, laid out as a panel does:
// rows stacked in the left column, free-standing controls on the right.
class ControlsPanel : public UIControlCollection {
 public:
  ControlsPanel()
      : UIControlCollection(nullptr), index(this, "Refractive Index"), hue(this),
        stone(this, "Stone color"), brightness(this, &modes, "Brightness"), contrast(this, &modes, "Contrast"),
        grid(this, nullptr, "Show grid"), pavilion(this, "Pavilion range"), crown(this, "Crown range"),
        angle(this), plain(this, true), scroll(this), list(this, 2, true, 560, 330, 780, 560) {
    SetBounds(10, 10, 790, 590);
    index.min = 1.4f;
    index.max = 2.85f;
    index.resolution = 1000;
    index.SetValue(1.54f);
    hue.SetValue(200);
    const float stoneColour[4] = {0.2f, 0.45f, 0.85f, 1};
    stone.SetColour(stoneColour);
    contrast.checked = 1;
    grid.checked = 1;
    crown.vertical = true;
    pavilion.SetHighValue(160);

    angle.rangeStart = 90;
    angle.rangeEnd = 0;
    angle.showTicks = true;
    angle.SetStep(15);  // ticks only for a rising range: see the second slider
    angle.SetValue(41.5f);
    ticks = new UIPrecisionSlider(this);
    ticks->rangeStart = 0;
    ticks->rangeEnd = 8;
    ticks->SetStep(1);
    ticks->showTicks = true;
    ticks->SetValue(3);
    plain.maxValue = 10;
    plain.wholeNumbers = 1;
    plain.SetValue(7);
    scroll.SetValue(0.3f);

    const float dividers[2] = {0, 120};
    list.SetColumnPositions(dividers);
    for (int i = 0; i < 9; ++i) {
      const std::string name = "Design " + std::to_string(i + 1);
      const std::string facets = std::to_string(40 + 8 * i);
      const char* texts[2] = {name.c_str(), facets.c_str()};
      list.AddRowTexts(texts);
    }
    list.SetRowHeight(30, 18);
    list.selected = 2;

    for (UIControl* c : std::initializer_list<UIControl*>{&index, &hue, &stone, &brightness, &contrast, &grid,
                                                          &pavilion, &crown, &angle, ticks, &plain,
                                                          &scroll, &list})
      AddChild(c);
  }
  ~ControlsPanel() override { delete ticks; }

  void Draw() override {
    BindControlsAtlas();
    DrawPlainFill(left, top, right, bottom, ThemeColours[ColourDialogPanel]);
    DrawRectOutlineV({left, top, right, bottom}, ThemeColours[ColourOutline]);
    UIStackableControl* rows[] = {&index, &hue, &stone, &brightness, &contrast, &grid};
    DrawStackedRows(rows, 6, 20, 20, 400);
    const float U = UIMetrics[MetricUnit];
    pavilion.DrawAt(440, 20, 340);
    crown.DrawAt(440, 20 + 2.5f * U, 300);
    angle.SetBounds(540, 20 + 2.5f * U + 120, 24, 220);
    angle.Draw();
    ticks->SetBounds(580, 20 + 2.5f * U + 120, 24, 220);
    ticks->Draw();
    plain.SetBounds(220, 560, 360, 24);
    plain.Draw();
    scroll.SetBounds(420, 330, 434, 560);
    scroll.Draw();
    list.Draw();
  }

  UIPropertyCheckbox::Group modes;
  UIPropertySlider index;
  UIHueSlider hue;
  UIColorPicker stone;
  UIPropertyCheckbox brightness, contrast, grid;
  UIMinMaxSlider pavilion, crown;
  UIPrecisionSlider angle;
  UIPrecisionSlider* ticks = nullptr;
  UISlider plain;
  UIVerticalScrollbar scroll;
  UIListCtrl list;
};

int Brightness(const GlTestContext::Pixel& p) { return p.r + p.g + p.b; }

// Owns the context, resources and input managers of one drawing test.
class ValueControlsDraw : public ::testing::Test {
 protected:
  void SetUp() override {
    gl = new GlTestContext(1024, 768);
    ASSERT_TRUE(gl->Ok());
    ASSERT_TRUE(LoadTestResources(false, 200.0f));
    UIMetrics.Update(1024, 768, gl->VirtualHeight(), 1.0f);
    uitest::InstallInputManagers();
  }
  void TearDown() override {
    uitest::RemoveInputManagers();
    ReleaseTestResources();
    delete gl;
  }
  void DrawFrame(const char* png) {
    const float* bg = ThemeColours[ColourWindowBackground];
    gl->Clear(bg[0], bg[1], bg[2], 1);
    gPointerManager->root->Draw();  // the frame loop draws the root only
    EXPECT_FALSE(gl->SavePng(png).empty());
    // The GL state the UI expects is intact.
    EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
    EXPECT_TRUE(glIsEnabled(GL_TEXTURE_COORD_ARRAY));
    EXPECT_EQ(ClipRectDepth(), 0);
  }
  GlTestContext* gl = nullptr;
};

}  // namespace

TEST_F(ValueControlsDraw, PanelOfValueControls) {
  ControlsPanel panel;
  gPointerManager->SetRootControl(&panel);
  DrawFrame("ui_value_controls.png");

  // The hue bar a third of the way along is green; the knob sits at 200 degrees.
  const UIHueSlider& hue = panel.hue;
  const GlTestContext::Pixel green =
      gl->PixelAtVirtual(hue.barLeft + (hue.barRight - hue.barLeft) / 3, hue.barCentreY);
  EXPECT_GT(green.g, green.r + 100);
  EXPECT_GT(green.g, green.b + 100);
  EXPECT_NEAR(gl->PixelAtVirtual(hue.KnobX(), hue.barCentreY).r, 230, 3);

  // The picker's value bar runs from black to white.
  const UIColorPickerBox& value = panel.stone.bar3;
  EXPECT_LT(Brightness(gl->PixelAtVirtual(value.left + 3, value.centreY)), 60);
  EXPECT_GT(Brightness(gl->PixelAtVirtual(value.right - 8, value.centreY)), 3 * 200);
  // Its saturation bar shows the pure hue at its right end.
  const UIColorPickerBox& sat = panel.stone.bar2;
  const GlTestContext::Pixel pure = gl->PixelAtVirtual(sat.right - 3, sat.centreY);
  EXPECT_GT(pure.b, pure.r + 100);

  // The precision slider's knob in theme colour 57, on its snapped value.
  const UIPrecisionSlider& angle = panel.angle;
  EXPECT_FLOAT_EQ(angle.value, 41.5f);
  const GlTestContext::Pixel knob = gl->PixelAtVirtual(angle.boxCentreX + 0.6f * angle.halfWidth, angle.knobY);
  EXPECT_NEAR(knob.r, 255 * ThemeColours[ColourSliderKnob][0], 2);
  EXPECT_NEAR(knob.g, 255 * ThemeColours[ColourSliderKnob][1], 2);
  EXPECT_EQ(panel.ticks->TickCount(), 9);

  // The rows were stacked one below the other.
  EXPECT_FLOAT_EQ(panel.hue.top, panel.index.bottom);
  EXPECT_FLOAT_EQ(panel.stone.top, panel.hue.bottom);
  EXPECT_FLOAT_EQ(panel.grid.bottom - panel.grid.top, 1.6f * UIMetrics[MetricUnit]);
}

TEST_F(ValueControlsDraw, MenuOverThePanel) {
  ControlsPanel panel;
  gPointerManager->SetRootControl(&panel);
  UIMenu menu(&panel);
  menu.AddItem("Symmetrical", 0);
  menu.AddItem("Arbitrary", 1);
  menu.AddItem("Disabled item", 2);
  menu.SetItemChecked(0, true);
  menu.SetItemEnabled(2, false);
  menu.ShowAt(300, 200);
  menu.LayoutItems();
  gPointerManager->PointerHover(310, 200 + 1.5f * menu.RowHeight());
  ASSERT_EQ(menu.hover, 1);
  DrawFrame("ui_menu_over_controls.png");

  // The panel beneath is dimmed; the box is drawn in theme colour 34.
  const float R = menu.RowHeight();
  const GlTestContext::Pixel box = gl->PixelAtVirtual(menu.boxRight - 3, 200 + 2.5f * R);
  EXPECT_NEAR(box.r, 255 * ThemeColours[ColourFieldBackground][0], 3);
  EXPECT_NEAR(box.b, 255 * ThemeColours[ColourFieldBackground][2], 3);
  const GlTestContext::Pixel hovered = gl->PixelAtVirtual(menu.boxRight - 3, 200 + 1.5f * R);
  EXPECT_NE(Brightness(hovered), Brightness(box));
  EXPECT_GT(menu.checkColumn, 0);

  gPointerManager->PointerDown(0, 310, 200 + 1.5f * R);
  gPointerManager->PointerUp(0, 310, 200 + 1.5f * R);
  EXPECT_EQ(menu.chosen, 1);
  EXPECT_EQ(gPointerManager->root, &panel);
}

TEST_F(ValueControlsDraw, TabbedViewAndListDialog) {
  ControlsPanel panel;
  gPointerManager->SetRootControl(&panel);
  UITabbedView view(&panel, 3, 0);
  UITabbedViewPage designs(&view), materials(&view), lights(&view);
  UIListCtrl list(&designs, 1, true, 40, 80, 500, 440);
  for (int i = 0; i < 14; ++i) list.AddRow(("Material " + std::to_string(i + 1)).c_str());
  list.selected = 1;
  designs.AddChild(&list);
  view.SetPage(&designs, 0, "Designs");
  view.SetPage(&materials, 1, "Materials");
  view.SetPage(&lights, 2, "Lighting");
  view.Show();
  gPointerManager->PointerDown(0, 400, 20);  // the Materials tab
  gPointerManager->PointerUp(0, 400, 20);
  ASSERT_EQ(view.current, 1u);
  gPointerManager->PointerDown(0, 100, 20);  // back to Designs
  gPointerManager->PointerUp(0, 100, 20);
  BindControlsAtlas();
  DrawFrame("ui_tabbed_view.png");
  // The page area is painted grey; the list's scroll bar is drawn (14 rows of 40 > 360).
  const GlTestContext::Pixel page = gl->PixelAtVirtual(700, 300);
  EXPECT_NEAR(page.r, 255 * 0.7, 2);
  EXPECT_GT(list.thumbBottom, list.thumbTop);
  view.Hide();

  UIListDialog dialog(&panel);
  dialog.SetTitle("Choose a lighting model");
  const char* names[] = {"Random", "Studio", "Daylight", "Candle", "Dome"};
  for (int i = 0; i < 5; ++i) dialog.SetLine(i, names[i]);
  dialog.lineCount = 5;
  dialog.selected = 1;
  dialog.Show();
  DrawFrame("ui_list_dialog.png");
  // Every line fits: the thumb is at the top of the track.
  EXPECT_FLOAT_EQ(dialog.thumbCentreY, UIListDialog::kBoxTop + 28);
  const GlTestContext::Pixel grey = gl->PixelAtVirtual(400, 480);
  EXPECT_NEAR(grey.r, 140, 2);
  dialog.Hide();
}
