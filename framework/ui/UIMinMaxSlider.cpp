/*
 * Keeps a low and a high value, shows them as two knobs on a bar and lets them be changed by
 * pointer or by numeric field. Both ways end in SetLowValue and SetHighValue, which clamp the
 * value and notify the parent. PlaceAt turns the values into bar, knob and field positions and
 * stores them. Pointer handling reads those stored positions, so it works with the layout of the
 * last PlaceAt.
 */
#include "framework/ui/UIMinMaxSlider.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "framework/gl/BitmapFont.h"
#include "framework/gl/DrawPrimitives.h"
#include "framework/gl/UIResources.h"
#include "framework/ui/UINumericEdit.h"
#include "framework/ui/UIRangeMath.h"
#include "framework/ui/UITextEditing.h"

namespace {

// Pointer ids index lowHeld and highHeld directly, so an id outside 0 to 31 must be turned away
// first.
bool ValidPointer(int id) { return id >= 0 && id < UIMinMaxSlider::kMaxPointers; }

UINumericEdit* MakePercentField(UIControl* parent) {
  auto* edit = new UINumericEdit(parent);
  CopyCut(edit->format, UINumericEdit::kTextSize, "%.0f%%");  // 80 shows as 80%
  return edit;
}

}  // namespace

UIMinMaxSlider::UIMinMaxSlider(UIControl* parentControl, const char* labelString)
    : UIControl(parentControl) {
  CopyCut(labelText, kLabelSize, labelString);
  // Points at the object's own copy, so the caller's string need not outlive the constructor.
  label = labelText;
  lowEdit = MakePercentField(this);
  highEdit = MakePercentField(this);
}

UIMinMaxSlider::~UIMinMaxSlider() {
  delete lowEdit;
  delete highEdit;
}

void UIMinMaxSlider::Notify() {
  if (notifyParent && parent) parent->OnNotify(this, UIEvents::Pressed);
}

void UIMinMaxSlider::SetLowValue(float v) {
  // NaN fails every comparison and would reach the last branch, so it is caught here and becomes
  // rangeMin. With high at 120, 30 gives 50 and 130 gives 119.
  if (std::isnan(v) || v < rangeMin) low = rangeMin;
  else if (v > high - 1.0f) low = high - 1.0f;
  else low = v;
  Notify();
}

void UIMinMaxSlider::SetHighValue(float v) {
  // NaN goes to the lower limit here too: with low at 80, NaN or 70 gives 81, and 250 gives 200.
  if (std::isnan(v) || v < low + 1.0f) high = low + 1.0f;
  else if (v > rangeMax) high = rangeMax;
  else high = v;
  Notify();
}

float UIMinMaxSlider::KnobPosition(float v) const {
  // In the range 50 to 200, a value of 80 gives 30 / 150 = 0.2. On a bar from 100 to 300 that is
  // 140 when horizontal, but 260 when vertical, because values grow upwards while y grows
  // downwards.
  const float f = RangeFraction(v - rangeMin, rangeMax - rangeMin);
  return vertical ? barBottom + f * (barTop - barBottom) : barLeft + f * (barRight - barLeft);
}

void UIMinMaxSlider::PlaceAt(float x, float y, float length) {
  const float U = UIMetrics[MetricUnit];
  const float kh = 0.2f * U;
  // The bar gets what the label and fields leave. With U = 20, kh = 4 and length 300, a horizontal
  // bar runs from x + 44 to x + 256, between a low field ending at x + 40 and a high field
  // starting at x + 260.
  if (vertical) {
    barLeft = x;
    barTop = y + 2.0f * U + 2.0f * kh;
    barRight = x + 2.0f * U;
    barBottom = y + length - U - kh;
  } else {
    barLeft = x + 2.0f * U + kh;
    barTop = y + U;
    barRight = x + length - 2.0f * U - kh;
    barBottom = y + 2.0f * U;
  }
  lowEdit->textSize = highEdit->textSize = UIMetrics[MetricSmallText];
  barCentreX = 0.5f * (barLeft + barRight);
  barCentreY = 0.5f * (barTop + barBottom);
  // KnobPosition reads the bar edges, so they must be set before this.
  lowPos = KnobPosition(low);
  highPos = KnobPosition(high);
  if (vertical) {
    lowEdit->SetBounds(x, barBottom + kh, x + 2.0f * U, barBottom + kh + U);
    highEdit->SetBounds(x, barTop - U - kh, barRight, barTop - kh);
    SetBounds(x, y, x + 2.0f * U, y + length);
  } else {
    lowEdit->SetBounds(x, barTop, barLeft - kh, barBottom);
    highEdit->SetBounds(barRight + kh, barTop, x + length - kh, barBottom);
    SetBounds(x, y, x + length, y + 2.0f * U);
  }
  lowEdit->SetValue(low);  // ignored by a field the user is typing in
  highEdit->SetValue(high);
}

void UIMinMaxSlider::DrawAt(float x, float y, float length) {
  // A hidden slider keeps its old rectangles; HitTest checks visible as well and ignores them.
  if (!visible) return;
  const float U = UIMetrics[MetricUnit];
  const float kh = 0.2f * U;
  const float s = UIMetrics[MetricLabelText];
  PlaceAt(x, y, length);

  if (UIFont) {
    UIFont->SetColour(ThemeColours[ColourLabelText]);
    UIFont->DrawText(labelText, 0, x, y + 0.66f * U - s * 0.5f, s);
    UIFont->SetColourRGBA(0.0f, 0.0f, 0.0f, 1.0f);
  }

  if (vertical) {
    DrawPlainFill(barCentreX - 0.1f * U, barTop, barCentreX + 0.1f * U, barBottom, ThemeColours[ColourSliderFill]);
    // On a vertical bar the high value has the smaller y, so the two ends are put in order here.
    DrawPlainFill(barLeft + 5.0f, std::min(lowPos, highPos), barRight - 5.0f,
                  std::max(lowPos, highPos), ThemeColours[ColourAccent30]);
    for (float pos : {lowPos, highPos}) {
      DrawPlainFill(barLeft + 5.0f, pos - kh * 0.5f, barRight - 5.0f, pos + kh * 0.5f, 0, 0, 0, 1);
      DrawPlainFill(barLeft + 5.0f, pos - kh * 0.25f, barRight - 5.0f, pos + kh * 0.25f, 1, 1, 1, 1);
    }
  } else {
    DrawPlainFill(barLeft, barCentreY - 0.1f * U, barRight, barCentreY + 0.1f * U, ThemeColours[ColourSliderFill]);
    DrawPlainFill(lowPos, barTop + 2.0f, highPos, barBottom - 2.0f, ThemeColours[ColourAccent30]);
    for (float pos : {lowPos, highPos}) {
      DrawPlainFill(pos - kh * 0.5f, barTop + 2.0f, pos + kh * 0.5f, barBottom - 2.0f, 0, 0, 0, 1);
      DrawPlainFill(pos - kh * 0.25f, barTop + 2.0f, pos + kh * 0.25f, barBottom - 2.0f, 1, 1, 1, 1);
    }
  }

  lowEdit->Draw();
  highEdit->Draw();
}

bool UIMinMaxSlider::InBar(float x, float y) const {
  return x >= barLeft && x <= barRight && y >= barTop && y <= barBottom;
}

UIControl* UIMinMaxSlider::HitTest(int id, float x, float y) {
  if (!visible || x < left || x > right || y < top || y > bottom) return nullptr;
  // The fields lie within the slider's rectangle, so they are asked first or they would get no
  // press.
  if (UIControl* hit = lowEdit->HitTest(id, x, y)) return hit;
  if (UIControl* hit = highEdit->HitTest(id, x, y)) return hit;
  return this;
}

bool UIMinMaxSlider::OnPointerDown(int id, float x, float y) {
  if (ValidPointer(id) && InBar(x, y)) {
    const float p = vertical ? y : x;
    const float dLow = std::fabs(p - lowPos);
    const float dHigh = std::fabs(p - highPos);
    // With knobs at 140 and 200, a press at 165 is 25 from the low one and 35 from the high one,
    // so it takes the low knob.
    if (dHigh > dLow) lowHeld[id] = true;
    else highHeld[id] = true;  // a tie goes to the upper knob
    pressed = 1;
  }
  // Handled as a move too, so that a knob just taken goes to the pointer at once; a pointer that
  // holds none changes nothing.
  return OnPointerMove(id, x, y);
}

bool UIMinMaxSlider::OnPointerMove(int id, float x, float y) {
  if (!ValidPointer(id)) return true;
  if (!lowHeld[id] && !highHeld[id]) return true;
  // The inverse of KnobPosition: x = 140 on a bar from 100 to 300 gives 0.2, hence 80 in the range
  // 50 to 200. The clamp holds the value at an end when the pointer runs past the bar.
  const float f = Clamp01(vertical ? RangeFraction(barBottom - y, barBottom - barTop)
                                   : RangeFraction(x - barLeft, barRight - barLeft));
  const float v = rangeMin + f * (rangeMax - rangeMin);
  // The setter stops a dragged knob 1 short of the other one instead of pushing it along.
  if (lowHeld[id]) SetLowValue(v);
  if (highHeld[id]) SetHighValue(v);
  return true;
}

bool UIMinMaxSlider::OnPointerUp(int id, float, float) {
  if (ValidPointer(id)) {
    lowHeld[id] = false;
    highHeld[id] = false;
  }
  pressed = 0;
  Notify();  // also after a press that held no knob
  return true;
}

bool UIMinMaxSlider::OnNotify(UIControl* sender, int) {
  // A typed value is clamped like a dragged one: a low of 130 beside a high of 120 is stored as
  // 119, which the next PlaceAt passes back to the field.
  if (sender && sender == lowEdit) SetLowValue(lowEdit->GetValue());
  else if (sender && sender == highEdit) SetHighValue(highEdit->GetValue());
  return true;  // the parent hears of it through the setter
}

bool UIMinMaxSlider::OwnStateMayChange() { return AnyMayChange({lowEdit, highEdit}); }
