// A stacked property panel drawn under a real GL context (header, spacer,
// drop-down, a text field and a number field), then with its drop-down open,
// and the text-entry dialogs: the on-screen keyboard, the desktop text box,
// the number pad and the progress dialog. PNGs in test-output/:
// ui_property_panel.png, ui_property_panel_dropdown.png, ui_soft_keyboard.png,
// ui_entry_dialogs.png.

#include <gtest/gtest.h>

#include <GL/gl.h>

#include <cmath>

#include "GlTestContext.h"
#include "base/AppState.h"
#include "framework/Clock.h"
#include "framework/gl/BitmapFont.h"
#include "framework/gl/DrawPrimitives.h"
#include "framework/gl/UIResources.h"
#include "framework/ui/KeyboardManager.h"
#include "framework/ui/PointerManager.h"
#include "framework/ui/ProgressMonitorable.h"
#include "framework/ui/UIEditCtrl.h"
#include "framework/ui/UIImageSelector.h"
#include "framework/ui/UINumericEdit.h"
#include "framework/ui/UINumpad.h"
#include "framework/ui/UIProgressDialog.h"
#include "framework/ui/UIPropertyList.h"
#include "framework/ui/UIPropertyListHeader.h"
#include "framework/ui/UISoftKB.h"
#include "tests/framework/ui_input_managers.h"

namespace {

// A render-settings style panel: rows stacked from the top, then a labelled
// text field and number field below them.
class PropertyPanel : public UIControlCollection {
 public:
  PropertyPanel()
      : UIControlCollection(nullptr), header("Render settings"), gap(20), material(this, "Material"),
        comment(this), index(this) {
    SetBounds(40, 40, 400, 440);
    for (const char* name : {"Default", "Quartz", "Sapphire", "Spinel", "Garnet", "Topaz"})
      material.AddItem(name);
    material.SetItemColour(3, ColourBodyText);
    material.selected = 2;
    comment.alignment = UIEditCtrl::Left;
    comment.SetText("Step cut, 8-fold");
    index.SetValue(1.54f);
    AddChild(&material);
    AddChild(&comment);
    AddChild(&index);
  }
  bool OnNotify(UIControl*, int) override { return true; }
  void Draw() override {
    BindControlsAtlas();
    DrawPlainFill({left, top, right, bottom}, ThemeColours[ColourDialogPanel]);
    UIStackableControl* rows[] = {&header, &gap, &material};
    float y = DrawStackedRows(rows, 3, left, top, right - left) + 10;
    const float u = UIMetrics[MetricUnit];
    UIFont->SetColour(ThemeColours[ColourLabelText]);
    UIFont->DrawText("Comment", 0, left + 6, y, UIMetrics[MetricLabelText]);
    comment.SetBounds(left + 6, y + u * 0.7f, right - 6, y + u * 1.7f);
    y += 2 * u;
    UIFont->DrawText("Refractive index", 0, left + 6, y + 0.5f * u - 0.5f * UIMetrics[MetricLabelText],
                     UIMetrics[MetricLabelText]);
    UIFont->SetColourRGBA(0, 0, 0, 1);
    index.SetBounds(right - 6 - 4 * u, y, right - 6, y + u);
    comment.Draw();
    index.Draw();
  }

  UIPropertyListHeader header;
  UIPropertyListSpacer gap;
  UIPropertyList material;
  UIEditCtrl comment;
  UINumericEdit index;
};

struct HalfDoneJob : ProgressMonitorable {
  float GetProgress() override { return state.Progress(); }
  void Cancel() override { state.RequestCancel(); }
  ProgressMonitorState state;
};

// A colour with its alpha blended over an opaque one.
struct Blend {
  float c[4];
  Blend(const float* top, const float* under) {
    for (int i = 0; i < 3; ++i) c[i] = top[i] * top[3] + under[i] * (1 - top[3]);
    c[3] = 1;
  }
};

bool Near(const GlTestContext::Pixel& p, const float* c, int tolerance = 3) {
  return std::abs(p.r - 255 * c[0]) <= tolerance && std::abs(p.g - 255 * c[1]) <= tolerance &&
         std::abs(p.b - 255 * c[2]) <= tolerance;
}

class UIEntryDraw : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(gl.Ok());
    ASSERT_TRUE(LoadTestResources(false, 200.0f));
    UIMetrics.Update(gl.Width(), gl.Height(), gl.VirtualHeight(), 1.0f);
    FrameDelta = 0.016f;
    UseVirtualKeyboards = false;
    uitest::InstallInputManagers();
  }
  void TearDown() override {
    uitest::RemoveInputManagers();
    UseVirtualKeyboards = false;
    FrameDelta = 1.0f;
    ReleaseTestResources();
  }
  void DrawFrame() {
    gl.Clear(ThemeColours[ColourWindowBackground][0], ThemeColours[ColourWindowBackground][1],
             ThemeColours[ColourWindowBackground][2], 1);
    gPointerManager->root->Draw();
  }
  void ExpectUIStateIntact() {
    EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
    EXPECT_TRUE(glIsEnabled(GL_TEXTURE_COORD_ARRAY));
    EXPECT_FALSE(glIsEnabled(GL_SCISSOR_TEST));
    EXPECT_EQ(ClipRectDepth(), 0);
  }

  GlTestContext gl{1024, 768};
};

}  // namespace

TEST_F(UIEntryDraw, PropertyPanelWithItsRowsAndFields) {
  PropertyPanel panel;
  gPointerManager->SetRootControl(&panel);
  gKeyboardManager->SetFocus(&panel.comment);  // the text field is being edited
  panel.comment.OnKey(KeyCodes::Right);

  DrawFrame();
  EXPECT_FALSE(gl.SavePng("ui_property_panel.png").empty());
  ExpectUIStateIntact();

  const float u = UIMetrics[MetricUnit];
  // The header band, the gap below it (panel background) and the drop-down box.
  EXPECT_TRUE(Near(gl.PixelAtVirtual(panel.right - 4, panel.top + 3), ThemeColours[ColourBand]));
  const float gapY = panel.top + panel.header.GetRowHeight() + 10;
  EXPECT_TRUE(Near(gl.PixelAtVirtual(panel.right - 4, gapY), ThemeColours[ColourDialogPanel]));
  UIPropertyList& list = panel.material;
  EXPECT_FLOAT_EQ(list.top, panel.top + panel.header.GetRowHeight() + 20 + u);
  EXPECT_TRUE(Near(gl.PixelAtVirtual(list.left + 2, list.top + 2), ThemeColours[ColourFieldBackground]));
  // The arrow at the right end of the box is tinted theme colour 35.
  EXPECT_TRUE(Near(gl.PixelAtVirtual(list.right - (list.bottom - list.top) / 2, list.centreY),
                   ThemeColours[ColourFieldText], 40));
  // The focused text field shows its highlight; the number field its plain background.
  UIEditCtrl& comment = panel.comment;
  EXPECT_FALSE(Near(gl.PixelAtVirtual(comment.right - 3, comment.top + 3), ThemeColours[ColourFieldBackground]));
  UINumericEdit& index = panel.index;
  EXPECT_TRUE(Near(gl.PixelAtVirtual(index.left + 2, index.top + 2), ThemeColours[ColourFieldBackground]));
  EXPECT_STREQ(index.GetText(), "1.54");
  EXPECT_STREQ(comment.GetText(), "Step cut, 8-fold");

  // The drop-down opened over the panel: the selected row in the accent fill.
  gPointerManager->PointerDown(0, list.centreX, list.centreY);
  gPointerManager->PointerUp(0, list.centreX, list.centreY);
  ASSERT_EQ(gPointerManager->root, list.popup);
  DrawFrame();
  EXPECT_FALSE(gl.SavePng("ui_property_panel_dropdown.png").empty());
  ExpectUIStateIntact();
  const UIPropertyListPopup& p = *list.popup;
  EXPECT_FLOAT_EQ(p.boxTop, list.top);
  EXPECT_TRUE(Near(gl.PixelAtVirtual(p.boxRight - 4, p.boxTop + 2.5f * u),
                   Blend(ThemeColours[ColourAccent30], ThemeColours[ColourFieldBackground]).c));
  EXPECT_TRUE(Near(gl.PixelAtVirtual(p.boxRight - 4, p.boxTop + 0.5f * u), ThemeColours[ColourFieldBackground]));
  list.popup->Hide();
}

TEST_F(UIEntryDraw, OnScreenKeyboardAndTheEntryDialogs) {
  PropertyPanel panel;
  gPointerManager->SetRootControl(&panel);

  // The full-screen touch keyboard with a typed text.
  UseVirtualKeyboards = true;
  UISoftKB keyboard(nullptr);
  keyboard.ClearText();
  keyboard.SetPrompt("Design name");
  keyboard.SetText("Oval brilliant");
  keyboard.parent = &panel;
  keyboard.Show();
  DrawFrame();
  EXPECT_FALSE(gl.SavePng("ui_soft_keyboard.png").empty());
  ExpectUIStateIntact();
  EXPECT_TRUE(Near(gl.PixelAtVirtual(5, 300), ThemeColours[ColourKeyboardFill]));
  EXPECT_TRUE(Near(gl.PixelAtVirtual(keyboard.spaceKey->centreX, keyboard.spaceKey->centreY),
                   ThemeColours[ColourButton]));
  EXPECT_TRUE(Near(gl.PixelAtVirtual(5, 84), ThemeColours[ColourPanelBackground]));  // the text line
  keyboard.Hide();

  // The desktop text box, then a number pad over it and a progress dialog on
  // top: three stacked dialogs drawn in one frame.
  UseVirtualKeyboards = false;
  keyboard.ClearText();
  keyboard.SetPrompt("New folder name");
  keyboard.SetText("Designs 2024");
  keyboard.centreX = 400;
  keyboard.centreY = 130;
  keyboard.Show();
  UINumpad& pad = *panel.index.numpad;
  pad.centreX = 660;
  pad.pointAllowed = 1;
  pad.Show();
  for (int key : {'2', '.', '4', '1', '7'}) panel.index.OnKey(key);  // as the pad's keys send them
  HalfDoneJob job;
  job.state.Begin();
  job.state.SetProgress(0.4f);
  UIProgressDialog progress(&panel, &job);
  progress.title = "Exporting...";
  progress.centreX = 300;
  progress.centreY = 0.8f * VirtualScreenHeight;
  progress.Show();
  DrawFrame();
  EXPECT_FALSE(gl.SavePng("ui_entry_dialogs.png").empty());
  ExpectUIStateIntact();

  // The progress bar: accent fill to 40 %, the track beyond.
  const UIRect bar = progress.bar;
  const float cy = (bar.top + bar.bottom) / 2;
  const float split = bar.left + 0.4f * (bar.right - bar.left);
  const GlTestContext::Pixel filled = gl.PixelAtVirtual(split - 4, cy);
  const GlTestContext::Pixel track = gl.PixelAtVirtual(split + 4, cy);
  EXPECT_NE(filled.r + filled.g * 256 + filled.b * 65536, track.r + track.g * 256 + track.b * 65536);
  const UIImageSelector* cancel = progress.cancelButton;
  EXPECT_TRUE(Near(gl.PixelAtVirtual(cancel->centreX - 0.9f * cancel->halfWidth,
                                     cancel->centreY - 0.8f * cancel->halfHeight),
                   ThemeColours[ColourButton], 6));
  progress.Hide();
  pad.Hide();
  keyboard.Hide();

  // A missing prompt or title and a selection that names no item draw as empty.
  keyboard.SetPrompt(nullptr);
  keyboard.Show();
  UIProgressDialog untitled(&panel, nullptr);
  untitled.Show();
  panel.material.selected = 99;
  DrawFrame();
  ExpectUIStateIntact();
  untitled.Hide();
  UseVirtualKeyboards = true;
  keyboard.Layout();
  DrawFrame();
  ExpectUIStateIntact();
  keyboard.Hide();
}
