#pragma once
// A plain horizontal or vertical slider with an optional whole-number mode.
// A press jumps the value to the pointer and a drag follows it; the release
// moves the raw value onto the shown (possibly rounded) value and notifies
// once more. A range whose two ends are equal puts the knob at its low end.
//
// The slider keeps its own box (centre and size, set by SetBounds); the
// UIControl rectangle stays 0. Owners set minValue, maxValue, resetValue,
// wholeNumbers and notifyParent field by field. Drawn with plain fills; the
// owner has the controls atlas bound. Main thread only.

#include <cstdint>

#include "framework/ui/UIControl.h"
#include "framework/ui/UISliderBox.h"

class UISlider : public UIControl, public UISliderBox {
 public:
  UISlider(UIControl* parent, bool horizontal);

  // The box as centre and size; the knob follows the shown value.
  void SetBounds(float centreX, float centreY, float width, float height);

  void Reset() override;  // SetValue (resetValue), then the drag ends
  UIControl* HitTest(int pointerId, float x, float y) override;
  bool OnPointerDown(int pointerId, float x, float y) override;
  bool OnPointerMove(int pointerId, float x, float y) override;
  bool OnPointerUp(int pointerId, float x, float y) override;
  float GetValue() override { return shownValue; }
  // rawValue = v clamped to [minValue, maxValue]; shownValue rounded in
  // whole-number mode; knob placed; the parent notified.
  void SetValue(float v) override;
  void GetRange(float* min, float* max) override;
  void Draw() override;
  bool OwnStateMayChange() override { return false; }

  float rawValue = 0.0f;
  float shownValue = 0.0f;
  float minValue = 0.0f;
  float maxValue = 1.0f;
  float resetValue = 0.0f;
  float knobX = 0.0f, knobY = 0.0f;
  // The box: boxCentreX, boxCentreY, width, height and their halves (UISliderBox).
  int32_t wholeNumbers = 0;  // 1 rounds the shown value
  bool dragging = false;
  bool horizontal;
  bool notifyParent = true;

 private:
  void PlaceKnob();
  void SetFromPointer(float x, float y);
};
