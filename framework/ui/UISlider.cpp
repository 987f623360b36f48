/*
 * Turns a pointer position into a value within a range, and the value back into a knob position.
 * Press, drag, release and Reset all go through SetValue, which clamps, rounds, places the knob
 * and only then tells the parent. Fractions run from the left edge, or from the bottom edge
 * upward, so a larger value lies further right or higher.
 */
#include "framework/ui/UISlider.h"

#include <cmath>

#include "framework/gl/DrawPrimitives.h"
#include "framework/gl/UIResources.h"
#include "framework/ui/UIRangeMath.h"

UISlider::UISlider(UIControl* parentControl, bool isHorizontal)
    : UIControl(parentControl), horizontal(isHorizontal) {}

void UISlider::SetBounds(float cx, float cy, float w, float h) {
  SetBox(cx, cy, w, h);
  PlaceKnob();
}

void UISlider::PlaceKnob() {
  const float f = RangeFraction(shownValue - minValue, maxValue - minValue);
  // Both coordinates are kept; Draw uses the one for its direction. In a range of 0..10 the value
  // 2.5 puts the knob a quarter of the way along.
  knobX = (boxCentreX - halfWidth) + f * width;
  knobY = (boxCentreY + halfHeight) - f * height;
}

void UISlider::SetValue(float v) {
  rawValue = ClampToRange(v, minValue, maxValue);
  // Halves round up: 2.5 shows 3 and -2.5 shows -2.
  shownValue = wholeNumbers == 1 ? std::floor(rawValue + 0.5f) : rawValue;
  PlaceKnob();
  if (notifyParent && parent) parent->OnNotify(this, UIEvents::Pressed);
}

void UISlider::GetRange(float* min, float* max) {
  if (min) *min = minValue;
  if (max) *max = maxValue;
}

void UISlider::Reset() {
  SetValue(resetValue);
  dragging = false;
}

UIControl* UISlider::HitTest(int, float x, float y) {
  return (visible && InGrabArea(x, y)) ? this : nullptr;
}

void UISlider::SetFromPointer(float x, float y) {
  const float f = horizontal ? RangeFraction(x - (boxCentreX - halfWidth), width)
                             : RangeFraction((boxCentreY + halfHeight) - y, height);
  SetValue(minValue + Clamp01(f) * (maxValue - minValue));
}

bool UISlider::OnPointerDown(int, float x, float y) {
  dragging = true;
  pressed = 1;
  SetFromPointer(x, y);
  return true;
}

bool UISlider::OnPointerMove(int, float x, float y) {
  if (dragging) SetFromPointer(x, y);
  return true;
}

bool UISlider::OnPointerUp(int, float, float) {
  // The flags go down first, so a parent told by SetValue finds the drag over. In whole-number
  // mode a raw 3.3 now becomes the shown 3.
  dragging = false;
  pressed = 0;
  SetValue(GetValue());
  return true;
}

void UISlider::Draw() {
  if (!visible) return;
  const float* track = ThemeColours[ColourSliderTrack];
  const float* knob = ThemeColours[ColourSliderKnob];
  if (horizontal) {
    DrawPlainFill(boxCentreX - halfWidth, boxCentreY - 2.0f, boxCentreX + halfWidth,
                  boxCentreY + 2.0f, track);
    DrawPlainFill(knobX - halfHeight, boxCentreY - halfHeight, knobX + halfHeight,
                  boxCentreY + halfHeight, knob);
  } else {
    DrawPlainFill(boxCentreX - 2.0f, boxCentreY - halfHeight, boxCentreX + 2.0f,
                  boxCentreY + halfHeight, track);
    DrawPlainFill(boxCentreX - halfWidth, knobY - halfWidth * 0.5f, boxCentreX + halfWidth,
                  knobY + halfWidth * 0.5f, knob);
  }
}
