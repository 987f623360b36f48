#include "framework/ui/UIClickRect.h"

#include "framework/ui/UIClock.h"

UIClickRect::UIClickRect(UIControl* parentControl, float x0, float y0, float x1, float y1)
    : UIControl(parentControl) {
  SetRect(x0, y0, x1, y1);
}

void UIClickRect::SetRect(float x0, float y0, float x1, float y1) {
  SetBounds(x0, y0, x1, y1);
  halfWidth = (x1 - x0) * 0.5f;
  halfHeight = (y1 - y0) * 0.5f;
}

UIControl* UIClickRect::HitTest(int, float x, float y) {
  // The enabled flag stands in for visibility here.
  if (!enabled) return nullptr;
  return (x >= left && x <= right && y >= top && y <= bottom) ? this : nullptr;
}

bool UIClickRect::OnPointerDown(int, float, float) {
  pressTime = UIClockNow();
  longPressPending = 1;
  pressed = 1;
  // Toggle first, so the owner reads the new value when it is told.
  if (boundFlag) *boundFlag = *boundFlag ? 0 : 1;
  if (parent) parent->OnNotify(this, UIEvents::Pressed);
  return true;
}

bool UIClickRect::OnPointerUp(int, float, float) {
  longPressPending = 0;
  pressed = 0;
  return true;
}

float UIClickRect::GetValue() { return (boundFlag && *boundFlag) ? 1.0f : 0.0f; }

void UIClickRect::SetValue(float v) {
  if (!boundFlag) return;
  const int previous = lastDirection;
  int direction = previous;
  if (v > lastValue) direction = 1;
  else if (v < lastValue) direction = 0;
  lastDirection = direction;

  if (previous != -1) {
    const bool reversed = direction != previous;
    // A sweep reaching an end switches the flag; a turn of direction close to
    // an end counts as reaching it.
    const bool doSwitch = *boundFlag ? (v <= 0.01f || (v <= 0.1f && reversed))
                                     : (v >= 0.99f || (v >= 0.9f && reversed));
    if (doSwitch) {
      *boundFlag = v >= 0.5f ? 1 : 0;
      lastValue = v;
      if (parent) parent->OnNotify(this, UIEvents::Pressed);
      return;
    }
  }
  lastValue = v;
}

void UIClickRect::GetRange(float* min, float* max) {
  if (!boundFlag) return;
  if (min) *min = 0.0f;
  if (max) *max = 1.0f;
}

int UIClickRect::GetValueType() {
  return boundFlag ? UIValueTypes::Boolean : UIValueTypes::None;
}

void UIClickRect::Draw() {
  if (!longPressPending || !longPressEnabled) return;
  const float now = UIClockNow();
  // The clock wraps at the hour: a press held across it gives a negative
  // difference and no long press.
  if (now - pressTime > kLongPressSeconds) {
    longPressPending = 0;
    pressTime = now;
    if (parent) parent->OnNotify(this, UIEvents::LongPress);
  }
}
