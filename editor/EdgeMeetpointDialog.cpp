/*
 * Lets the user choose a point on an edge as a fraction between its two ends. The slider holds
 * that fraction: a preset button only writes to it, and the point and the lit preset are worked
 * out from it again on each draw. Draw runs Layout first, hands the point to a parent design view
 * and then paints the panel. Closing goes through OnNotify, which stores the result and hides the
 * dialog.
 */
#include "editor/EdgeMeetpointDialog.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "base/AppState.h"
#include "editor/DesignView.h"
#include "framework/gl/BitmapFont.h"
#include "framework/gl/DrawPrimitives.h"
#include "framework/gl/UIResources.h"
#include "framework/ui/UIImageSelector.h"
#include "framework/ui/UINumericEdit.h"
#include "framework/ui/UIPropertySlider.h"

namespace {

const char* const kPresetCaptions[UISelectEdgeMeetpointDialog::kPresetCount] = {
    "1/4|0.25", "1/3|0.333", "1/2|0.5", "2/3|0.667", "3/4|0.75"};

void Colour(UIImageSelector* button, int fill, int caption) {
  button->SetColour(ThemeColours[fill]);
  std::memcpy(button->captionColour, ThemeColours[caption], sizeof button->captionColour);
}

}  // namespace

UISelectEdgeMeetpointDialog::UISelectEdgeMeetpointDialog(UIControl* parentControl)
    : UIMovableDialog(parentControl) {
  auto button = [this](const char* text) {
    auto* made = new UIImageSelector(this, 0.0f, 0.0f, 0.0f, 0.0f, -1.0f, -1.0f);
    made->SetCaption(text);
    AddChild(made);
    return made;
  };
  for (int k = 0; k < kPresetCount; ++k) presets[k] = button(kPresetCaptions[k]);
  slider = new UIPropertySlider(this, "");
  slider->min = 0.0f;
  slider->max = 1.0f;
  std::snprintf(slider->edit->format, sizeof slider->edit->format, "%s", "%.03f");
  slider->notify = 0;
  slider->SetValue(0.5f);
  slider->notify = 1;
  AddChild(slider);
  addButton = button("Add");
}

UISelectEdgeMeetpointDialog::~UISelectEdgeMeetpointDialog() {
  for (UIImageSelector* p : presets) delete p;
  delete slider;
  delete addButton;
}

void UISelectEdgeMeetpointDialog::SetFraction(float t) { slider->SetValue(t); }

float UISelectEdgeMeetpointDialog::Fraction() const { return slider->shownValue; }

Vec3f UISelectEdgeMeetpointDialog::GetPoint() const { return a + (b - a) * Fraction(); }

int UISelectEdgeMeetpointDialog::LitPreset() const {
  for (int k = 0; k < kPresetCount; ++k) {
    // The tolerance lets a three-decimal value light its button: 0.333 is about 0.0003 from 1/3
    // and matches, while 0.501 is 0.001 from 0.5 and does not. The fractions lie over 0.08 apart,
    // so two can't match at once.
    if (std::fabs(presetFractions[k] - Fraction()) < kPresetTolerance) return k;
  }
  return -1;
}

void UISelectEdgeMeetpointDialog::Show() {
  UIDialog::Show();
  if (auto* view = dynamic_cast<DesignView*>(parent)) view->edgePointShown = 1;
}

void UISelectEdgeMeetpointDialog::Hide() {
  if (auto* view = dynamic_cast<DesignView*>(parent)) view->edgePointShown = 0;
  UIDialog::Hide();
}

bool UISelectEdgeMeetpointDialog::OnNotify(UIControl* sender, int) {
  if (sender == nullptr) return true;
  if (sender == closeButton) {
    // Set before Hide, because the owner reads the result when the dialog closes.
    result = 0;
    Hide();
  } else if (sender == addButton) {
    result = 1;
    Hide();
  } else {
    // The dialog stays open after a preset, and the next Layout lights the button. The slider as
    // sender matches nothing here.
    for (int k = 0; k < kPresetCount; ++k) {
      if (sender == presets[k]) slider->SetValue(presetFractions[k]);
    }
  }
  return true;
}

void UISelectEdgeMeetpointDialog::Layout() {
  const float m0 = UIMetrics[MetricMargin], m11 = UIMetrics[MetricButton], m12 = UIMetrics[MetricSmallButton];
  const float s = std::min(8.0f * UIMetrics[MetricUnit], VirtualScreenHeight);
  // The positions below are measured from the panel's edges, so it is placed first. With a unit of
  // 30 on a tall enough screen, the panel is 480 by 240.
  PlacePanel(std::min(2.0f * s, 800.0f), s);
  titleBar = {left, top, right, top + UIMetrics[MetricDialogText] + 3.0f * m0};
  closeButton->SetPosition(right - m11 * 0.5f - m0, top + m11 * 0.5f + m0, m11, m11);

  const float width = right - left;
  // For a 480 wide panel with margin 10, bw is 460 / 5 = 92. Button 0 is centred at left + 56 and
  // is 87.4 wide, leaving a gap of 4.6 to the next.
  const float bw = (width - 2.0f * m0) / static_cast<float>(kPresetCount);
  const int lit = LitPreset();
  for (int k = 0; k < kPresetCount; ++k) {
    UIImageSelector* p = presets[k];
    p->SetPosition(left + m0 + static_cast<float>(k) * bw + bw * 0.5f, titleBar.bottom + 2.0f * m0 + m12 * 0.5f,
                   0.95f * bw, m12);
    p->captionSize = UIMetrics[MetricSmallText];
    p->captionOffsetY = -UIMetrics[MetricSmallestText] * 0.5f;
    if (k == lit) Colour(p, ColourAccent, ColourButtonTextOn);
    else Colour(p, ColourButton, ColourButtonText);
  }
  addButton->SetPosition(right - bw * 0.5f - m0, bottom - 2.0f * m0 - m12 * 0.5f, bw, m12);
  addButton->captionSize = UIMetrics[MetricSmallText];
  Colour(addButton, ColourButton, ColourButtonText);
  slider->PlaceRow(left + m0, titleBar.bottom + m12 + 2.0f * m0, width - 2.0f * m0);
}

void UISelectEdgeMeetpointDialog::Draw() {
  Layout();
  // The design view's mark of the chosen point.
  if (auto* view = dynamic_cast<DesignView*>(parent)) view->edgePoint = GetPoint();

  BindControlsAtlas();
  DrawUnderlyingView();
  BindControlsAtlas();
  const float* dim = ThemeColours[ColourScreenDim];
  DrawPlainFill(0.0f, 0.0f, 800.0f, VirtualScreenHeight, dim[0] * 0.5f, dim[1] * 0.5f, dim[2] * 0.5f,
                dim[3] * 0.5f);
  DrawPlainFill(left, top, right, bottom, ThemeColours[ColourDialogPanel]);
  DrawPlainFill(titleBar, ThemeColours[ColourDialogTitleBar]);
  DrawRectOutline(left, top, right, bottom, ThemeColours[ColourOutline][0], ThemeColours[ColourOutline][1],
                  ThemeColours[ColourOutline][2], ThemeColours[ColourOutline][3]);

  UIDialog::Draw();  // the buttons and the close button
  const float m0 = UIMetrics[MetricMargin];
  // Keep this origin and width equal to those given to PlaceRow in Layout, or the slider is drawn
  // away from its placed row.
  slider->DrawRow(left + m0, titleBar.bottom + UIMetrics[MetricSmallButton] + 2.0f * m0, right - left - 2.0f * m0);
  if (UIFont) {
    const float m15 = UIMetrics[MetricDialogText];
    UIFont->SetColour(ThemeColours[ColourDialogText]);
    UIFont->DrawText("Select Edge Meetpoint", 0, left + 2.0f * m0, top + m15 * 0.5f - m0, m15);
    UIFont->SetColourRGBA(0, 0, 0, 1);
  }
}
