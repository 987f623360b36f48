#pragma once
// The vertical slider of the faceting-machine mast panel (angle, depth and the
// other mast settings).
//
// Coarse mode (0): a drag sets the value from where the pointer is on the
// track (absolute, not relative to the press) and snaps it to the step. Fine
// mode (1): a drag sets only a small offset on the fine scale, GetValue
// answers value + offset throughout, and each release folds the offset into
// the value, so the knob springs back to the fine scale's zero point. A double
// click restores the reset value; the wheel nudges the value.
//
// rangeStart is the value at the bottom end of the track and rangeEnd at the
// top; rangeEnd may be below rangeStart (the angle slider runs from 90 at the
// bottom to 0 at the top). A range (or fine scale) whose two ends are equal
// puts the knob at the bottom end instead of dividing by zero.
//
// The slider keeps its own box (centre and size, set by SetBounds); the
// UIControl rectangle stays 0. Owners set the range, fine scale, reset value,
// showTicks and notifyParent field by field, and clear notifyParent around a
// programmatic SetValue that must not be reported. Every change is reported to
// the parent with event 0 while notifyParent is set. Drawn with plain fills;
// the owner has the controls atlas bound. Main thread only.

#include <cstdint>

#include "framework/ui/DoubleClickTracker.h"
#include "framework/ui/UIControl.h"
#include "framework/ui/UISliderBox.h"

class UIPrecisionSlider : public UIControl, public UISliderBox {
 public:
  static constexpr int kCoarse = 0;
  static constexpr int kFine = 1;
  // A tick scale denser than this would draw a solid bar; it is left out.
  static constexpr int kMaxTicks = 1000;

  explicit UIPrecisionSlider(UIControl* parent);

  // The box as centre and size; the knob follows.
  void SetBounds(float centreX, float centreY, float width, float height);
  void SetStep(float stepSize) { step = stepSize; }
  // 0 folds the fine offset into the value and snaps it; any other mode is
  // fine mode and changes nothing else.
  void SetMode(int m);
  // Rounds to the nearest multiple of the step, halves away from zero; with
  // step 0 the value is unchanged.
  float SnapToStep(float v) const;
  // Recomputes knobY from the value (coarse) or the fine offset (fine).
  void UpdateKnob();

  // Number of ticks drawn in coarse mode with showTicks (0 for none): one per
  // step from top to bottom.
  int TickCount() const;
  float TrackTop() const { return boxCentreY - halfHeight; }
  float TrackBottom() const { return boxCentreY + halfHeight; }

  void Reset() override;  // SetValue (resetValue), then the drag ends
  UIControl* HitTest(int pointerId, float x, float y) override;
  bool OnPointerDown(int pointerId, float x, float y) override;
  bool OnPointerMove(int pointerId, float x, float y) override;
  bool OnPointerUp(int pointerId, float x, float y) override;
  void OnScroll(int steps, float x, float y) override;
  float GetValue() override { return value + fineOffset; }
  // Clamped to the range, not snapped; clears the fine offset; notifies.
  void SetValue(float v) override;
  void Draw() override;
  bool OwnStateMayChange() override { return false; }

  float value = 0.0f;
  float rangeStart = 0.0f;  // value at the bottom end of the track
  float rangeEnd = 1.0f;    // value at the top end
  float fineStart = 0.0f;   // fine offset at the bottom end
  float fineEnd = 1.0f;     // fine offset at the top end
  float resetValue = 0.0f;
  float step = 0.0f;        // 0: no snapping
  float fineOffset = 0.0f;
  float knobY = 0.0f;       // centre y of the knob
  // The box: boxCentreX, boxCentreY, width, height and their halves (UISliderBox).
  int32_t mode = kCoarse;
  DoubleClickTracker doubleClick{5.0f};
  bool dragging = false;
  bool notifyParent = true;
  bool showTicks = false;

 private:
  void Notify();
  float ClampToRange(float v) const;
};
