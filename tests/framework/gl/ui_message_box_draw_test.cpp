// A Yes/No message box over a panel, drawn with the toolkit under a real GL
// context: the panel beneath, the screen dim, the box with its title band,
// texts and buttons. Writes test-output/ui_yes_no_over_panel.png.

#include <gtest/gtest.h>

#include <GL/gl.h>

#include "GlTestContext.h"
#include "base/AppState.h"
#include "framework/gl/BitmapFont.h"
#include "framework/gl/DrawPrimitives.h"
#include "framework/gl/UIResources.h"
#include "framework/ui/KeyboardManager.h"
#include "framework/ui/PointerManager.h"
#include "framework/ui/UIImageSelector.h"
#include "framework/ui/UILatch.h"
#include "framework/ui/UIMessageDialog.h"
#include "tests/framework/ui_input_managers.h"

namespace {

// A panel drawn the way panels draw: a filled area, a heading and two buttons.
class DemoPanel : public UIControlCollection {
 public:
  DemoPanel() : UIControlCollection(nullptr), apply(this, 200, 400, 120, 40, -1, -1),
                reset(this, 340, 400, 120, 40, -1, -1) {
    SetBounds(40, 40, 760, 560);
    for (UIImageSelector* b : {&apply, &reset}) {
      b->SetColour(ThemeColours[ColourButton]);
      b->captionSize = UIMetrics[MetricDialogText];
      for (int i = 0; i < 4; ++i) b->captionColour[i] = ThemeColours[ColourButtonText][i];
      AddChild(b);
    }
    apply.SetCaption("Apply");
    reset.SetCaption("Reset");
  }
  void Draw() override {
    BindControlsAtlas();
    DrawPlainFill({left, top, right, bottom}, ThemeColours[ColourPanelBackground]);
    DrawRectOutlineV({left, top, right, bottom}, ThemeColours[ColourOutline]);
    UIFont->SetColour(ThemeColours[ColourLabelText]);
    UIFont->DrawText("Design panel|with two lines", 0, left + 20, top + 20, UIMetrics[MetricDialogText]);
    UIFont->SetColourRGBA(0, 0, 0, 1);
    UIControlCollection::Draw();
  }
  UIImageSelector apply, reset;
};

int Brightness(const GlTestContext::Pixel& p) { return p.r + p.g + p.b; }

}  // namespace

TEST(UIMessageBoxDraw, YesNoBoxOverAPanel) {
  GlTestContext gl(1024, 768);
  ASSERT_TRUE(gl.Ok());
  ASSERT_TRUE(LoadTestResources(false, 200.0f));
  UIMetrics.Update(1024, 768, gl.VirtualHeight(), 1.0f);
  uitest::InstallInputManagers();
  {
    DemoPanel panel;
    gPointerManager->SetRootControl(&panel);
    UIMessageDialog box(&panel, UIMessageDialog::TypeYesNo);
    box.title = "Warning";
    box.line1 = "You will lose any unsaved changes, continue?";
    box.Show();

    const float* bg = ThemeColours[ColourWindowBackground];
    gl.Clear(bg[0], bg[1], bg[2], 1);
    gPointerManager->root->Draw();  // the frame loop draws the root only
    EXPECT_FALSE(gl.SavePng("ui_yes_no_over_panel.png").empty());

    // The GL state the UI expects is intact.
    EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
    EXPECT_TRUE(glIsEnabled(GL_TEXTURE_COORD_ARRAY));
    EXPECT_EQ(GetBoundTexture(), gUIResources->ControlsTexture());

    // The panel beneath shows through the dim, darker than undimmed.
    const GlTestContext::Pixel dimmed = gl.PixelAtVirtual(60, 540);
    const int panelBrightness = static_cast<int>(255 * 3 * ThemeColours[ColourPanelBackground][0]);
    EXPECT_LT(Brightness(dimmed), panelBrightness / 2);
    EXPECT_GT(Brightness(dimmed), 0);

    // The box: its panel fill below the last line, and the Yes button's tint.
    const GlTestContext::Pixel fill = gl.PixelAtVirtual(box.left + 2 * UIMetrics[MetricMargin], box.bottom - 2);
    EXPECT_NEAR(fill.r, 255 * ThemeColours[ColourDialogPanel][0], 2);
    UIImageSelector* yes = box.secondButton;
    const GlTestContext::Pixel tint =
        gl.PixelAtVirtual(yes->centreX - 0.8f * yes->halfWidth, yes->centreY - 0.7f * yes->halfHeight);
    EXPECT_NEAR(tint.r, 255 * ThemeColours[ColourMessageButton][0], 2);
    EXPECT_NEAR(tint.g, 255 * ThemeColours[ColourMessageButton][1], 2);
    EXPECT_LT(yes->centreX, box.firstButton->centreX);
    // The line is wider than the Yes/No minimum, so the box grew to fit it.
    EXPECT_GT(box.right - box.left, 8 * UIMetrics[MetricMargin] + 270);
  }
  uitest::RemoveInputManagers();
  ReleaseTestResources();
}

TEST(UIMessageBoxDraw, LatchBoxWithTheKnobHalfWay) {
  GlTestContext gl(800, 480);
  ASSERT_TRUE(gl.Ok());
  ASSERT_TRUE(LoadTestResources(true, 120.0f));
  UIMetrics.Update(800, 480, gl.VirtualHeight(), 1.0f);
  uitest::InstallInputManagers();
  {
    DemoPanel panel;
    gPointerManager->SetRootControl(&panel);
    UIMessageDialog box(&panel, UIMessageDialog::TypeLatch);
    box.title = "Delete";
    box.line1 = "Slide to delete the selected tier";
    box.Show();
    UILatch* latch = box.latch;
    const float s0 = latch->centreX - latch->halfWidth + latch->knobInset;
    const float s1 = latch->centreX + latch->halfWidth - latch->knobInset;
    gPointerManager->PointerDown(0, s0, latch->centreY);
    gPointerManager->PointerDrag(0, (s0 + s1) / 2, latch->centreY);

    gl.Clear(ThemeColours[ColourWindowBackground][0], ThemeColours[ColourWindowBackground][1],
             ThemeColours[ColourWindowBackground][2], 1);
    gPointerManager->root->Draw();
    EXPECT_FALSE(gl.SavePng("ui_latch_box.png").empty());

    const GlTestContext::Pixel knob = gl.PixelAtVirtual(latch->KnobX(), latch->centreY);
    EXPECT_NEAR(knob.r, 255 * 0.7, 2);
    EXPECT_LT(knob.g, 3);
    const GlTestContext::Pixel track =
        gl.PixelAtVirtual(latch->centreX - latch->halfWidth + 2, latch->centreY);
    EXPECT_NEAR(track.g, 255 * ThemeColours[ColourMessageButton][1], 2);
    EXPECT_TRUE(box.IsShown());
  }
  uitest::RemoveInputManagers();
  ReleaseTestResources();
}
