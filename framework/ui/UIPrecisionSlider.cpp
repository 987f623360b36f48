/*
 * Maps the vertical position of a pointer to a number and back. A drag runs from y through a 0 to
 * 1 track fraction into value or fineOffset, depending on the mode; UpdateKnob takes the reverse
 * path, and GetValue adds the two numbers for the parent. A move counts only after a press has set
 * dragging, and a release ends it.
 */
#include "framework/ui/UIPrecisionSlider.h"

#include <algorithm>
#include <cmath>

#include "framework/gl/DrawPrimitives.h"
#include "framework/gl/UIResources.h"
#include "framework/ui/UIRangeMath.h"

UIPrecisionSlider::UIPrecisionSlider(UIControl* parentControl) : UIControl(parentControl) {
  UpdateKnob();
}

void UIPrecisionSlider::SetBounds(float cx, float cy, float w, float h) {
  SetBox(cx, cy, w, h);
  UpdateKnob();
}

void UIPrecisionSlider::SetMode(int m) {
  mode = m == kCoarse ? kCoarse : kFine;
  if (mode == kCoarse) {
    value = SnapToStep(value + fineOffset);
    fineOffset = 0.0f;
  }
}

float UIPrecisionSlider::SnapToStep(float v) const {
  if (step == 0.0f) return v;
  // trunc cuts towards zero, so the half step must carry the sign of v. With step 0.5, 1.3 gives
  // trunc(3.1) = 3 and so 1.5, and -1.3 gives -1.5; adding +0.25 to -1.3 would give -1.0.
  const float s = v >= 0.0f ? 1.0f : -1.0f;
  // Truncated as a float rather than through an int, so a value far beyond
  // the int range cannot overflow; within it the result is the same.
  const float q = std::trunc((v + s * step * 0.5f) / step);
  return q * step;
}

void UIPrecisionSlider::UpdateKnob() {
  const float f = mode == kCoarse ? RangeFraction(value - rangeStart, rangeEnd - rangeStart)
                                  : RangeFraction(fineOffset - fineStart, fineEnd - fineStart);
  knobY = TrackBottom() - f * height;
}

float UIPrecisionSlider::ClampToRange(float v) const {
  // The bounds are put in order first because a range may run downwards. The :: reaches the free
  // function, which this method's name hides.
  return ::ClampToRange(v, std::min(rangeStart, rangeEnd), std::max(rangeStart, rangeEnd));
}

void UIPrecisionSlider::Notify() {
  if (notifyParent && parent) parent->OnNotify(this, UIEvents::Pressed);
}

void UIPrecisionSlider::SetValue(float v) {
  value = ClampToRange(v);
  // Cleared before the notification, so a parent that calls GetValue from it reads the clamped
  // value alone.
  fineOffset = 0.0f;
  Notify();
}

void UIPrecisionSlider::Reset() {
  SetValue(resetValue);
  dragging = false;
}

UIControl* UIPrecisionSlider::HitTest(int, float x, float y) {
  // The grab area reaches half a half-width beyond each end of the track.
  return (visible && InGrabArea(x, y)) ? this : nullptr;
}

bool UIPrecisionSlider::OnPointerDown(int id, float x, float y) {
  if (IsDoubleClick(doubleClick, id, x, y)) {
    Reset();
    return true;
  }
  dragging = true;
  pressed = 1;
  return true;
}

bool UIPrecisionSlider::OnPointerMove(int, float, float y) {
  if (!dragging) return true;
  // On a track from y = 100 to 300, y = 150 gives f = 0.75; a range of 90 to 0 makes that 22.5,
  // and step 1 snaps it to 23.
  const float f = Clamp01(RangeFraction(TrackBottom() - y, height));
  if (mode == kFine) {
    fineOffset = fineStart + f * (fineEnd - fineStart);
  } else {
    value = rangeStart + f * (rangeEnd - rangeStart);
    if (step != 0.0f) value = SnapToStep(value);
  }
  Notify();
  return true;
}

bool UIPrecisionSlider::OnPointerUp(int, float, float) {
  dragging = false;
  if (mode == kFine) {
    // Folded in unsnapped; the slider stays in fine mode.
    value += fineOffset;
    fineOffset = 0.0f;
  }
  Notify();
  pressed = 0;
  return true;
}

void UIPrecisionSlider::OnScroll(int steps, float x, float y) {
  if (!visible) return;
  if (y < TrackTop() || y > TrackBottom()) return;
  if (x < boxCentreX - 1.2f * halfWidth || x > boxCentreX + 1.2f * halfWidth) return;
  const float amount = mode == kFine ? 0.01f : (step != 0.0f ? step : 0.025f);
  // One wheel direction moves the knob the same way on screen whichever way
  // the range runs.
  const float delta = static_cast<float>(steps) * amount;
  value = ClampToRange(rangeEnd > rangeStart ? value - delta : value + delta);
  Notify();
}

int UIPrecisionSlider::TickCount() const {
  if (mode != kCoarse || !showTicks || step == 0.0f) return 0;
  const float n = std::trunc((rangeEnd - rangeStart) / step);
  // The negated test also rejects NaN, and the upper bound is checked before the cast to int. A
  // range of 0 to 10 with step 2 gives n = 5 and six ticks.
  if (!(n >= 1.0f) || n > static_cast<float>(kMaxTicks)) return 0;
  return static_cast<int>(n) + 1;
}

void UIPrecisionSlider::Draw() {
  if (!visible) return;
  // The handlers and SetValue change the numbers without moving the knob, so it is brought up to
  // date here.
  UpdateKnob();
  const float* track = ThemeColours[ColourSliderTrack];
  DrawPlainFill(boxCentreX - 2.0f, TrackTop(), boxCentreX + 2.0f, TrackBottom(), track);

  const int ticks = TickCount();
  if (ticks > 0) {
    const float n = static_cast<float>(ticks - 1);
    for (int i = 0; i < ticks; ++i) {
      const float y = TrackTop() + static_cast<float>(i) * height / n;
      DrawPlainFill(boxCentreX - halfWidth * 0.5f, y - 1.0f, boxCentreX + halfWidth * 0.5f, y + 1.0f,
                    track);
    }
  }

  // The fine knob is half as tall as the coarse one.
  const float k = mode == kCoarse ? 0.6f : 0.3f;
  DrawPlainFill(boxCentreX - halfWidth, knobY - k * halfWidth, boxCentreX + halfWidth,
                knobY + k * halfWidth, ThemeColours[ColourSliderKnob]);
}
