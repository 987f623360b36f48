/*
 * Keeps the current state of a button with several states and reports each step to its parent. A
 * press starts the long-press clock and steps the state at once, or leaves the step to the release
 * when actOnRelease is set. Draw doubles as the timer, so a long press is noticed only while the
 * selector is being drawn.
 */
#include "framework/ui/UISelector.h"

#include <cmath>

#include "framework/ui/UIClock.h"

UISelector::UISelector(UIControl* parentControl, float x, float y, float w, float h)
    : UIControlCollection(parentControl) {
  SetPosition(x, y, w, h);
}

void UISelector::SetPosition(float x, float y, float w, float h) {
  halfWidth = w * 0.5f;
  halfHeight = h * 0.5f;
  SetBounds(x - halfWidth, y - halfHeight, x + halfWidth, y + halfHeight);
  centreX = x;
  centreY = y;
}

void UISelector::SetIndex(int index) {
  if (index < 0) stateIndex = 0;
  else if (index >= stateCount) stateIndex = stateCount - 1;
  else stateIndex = index;
  if (notifyOnSet && parent) parent->OnNotify(this, UIEvents::Pressed);
}

void UISelector::Advance() {
  // With 3 states the index runs 0, 1, 2, 0. The parent is told even when notifyOnSet is 0, which
  // silences SetIndex only.
  stateIndex = stateIndex + 1 < stateCount ? stateIndex + 1 : 0;
  if (parent) parent->OnNotify(this, UIEvents::Pressed);
}

UIControl* UISelector::HitTest(int, float x, float y) {
  if (!visible || !enabled) return nullptr;
  if (std::fabs(x - centreX) <= halfWidth * hitScaleX &&
      std::fabs(y - centreY) <= halfHeight * hitScaleY)
    return this;
  return nullptr;
}

bool UISelector::OnPointerDown(int, float, float) {
  pressing = 1;
  pressTime = UIClockNow();
  if (!actOnRelease) Advance();
  return true;
}

bool UISelector::OnPointerMove(int, float, float) { return true; }

bool UISelector::OnPointerUp(int, float, float) {
  // Cleared before Advance, so that a parent can tell a release from a press; the Shift keys of
  // UISoftKB rely on it.
  pressing = 0;
  longPressFired = 0;
  // The release reaches the captured selector wherever the pointer is, so a
  // release-acting selector advances also when the pointer left it.
  if (actOnRelease) Advance();
  return true;
}

float UISelector::GetValue() { return static_cast<float>(stateIndex); }

void UISelector::SetValue(float v) {
  // Truncation toward zero; NaN and values beyond the int range (whose
  // conversion is undefined) clamp like any out-of-range index.
  if (std::isnan(v)) v = 0.0f;
  // 2147483520 is the largest float below 2^31, so the cast stays defined.
  v = std::fmax(std::fmin(v, 2147483520.0f), -2147483520.0f);
  SetIndex(static_cast<int>(v));
}

void UISelector::GetRange(float* min, float* max) {
  if (min) *min = 0.0f;
  if (max) *max = static_cast<float>(stateCount);
}

bool UISelector::OwnStateMayChange() {
  return longPressEnabled && pressing && !(longPressOnce && longPressFired);
}

void UISelector::Draw() {
  UIControlCollection::Draw();
  if (!longPressEnabled || !pressing) return;
  if (UIClockNow() - pressTime > kLongPressSeconds) {
    if (longPressOnce) {
      // One report per press; OnPointerUp arms it again.
      if (longPressFired) return;
      longPressFired = 1;
    }
    if (parent) parent->OnNotify(this, UIEvents::LongPress);
  }
}
