#pragma once
// An invisible press rectangle laid over something its owner draws. It
// reports a press (event 0) and, when enabled, a long press of 1.125 s
// (event 1); bound to an owner's boolean flag it toggles the flag on every
// press, before the owner is notified. Deleted by its owner as this type.

#include <cstdint>

#include "framework/ui/UIControl.h"

class UIClickRect : public UIControl {
 public:
  static constexpr float kLongPressSeconds = 1.125f;

  // The rectangle is taken as given, not sorted: x1 < x0 is never hit.
  UIClickRect(UIControl* parent, float x0, float y0, float x1, float y1);

  UIControl* HitTest(int pointerId, float x, float y) override;
  bool OnPointerDown(int pointerId, float x, float y) override;
  bool OnPointerUp(int pointerId, float x, float y) override;
  float GetValue() override;
  // Value-driven toggle of the bound flag, with hysteresis near both ends.
  void SetValue(float value) override;
  void GetRange(float* min, float* max) override;
  int GetValueType() override;
  // Draws nothing; runs the long-press timer once per frame.
  void Draw() override;
  // While a long press is being timed.
  bool OwnStateMayChange() override { return longPressEnabled && longPressPending; }

  // Moves the rectangle (left, top, right, bottom as given) and its centre form.
  void SetRect(float x0, float y0, float x1, float y1);

  // The rectangle as centre and half size (the base keeps the edges).
  float halfWidth = 0.0f, halfHeight = 0.0f;
  float lastValue = 0.5f;
  float pressTime = 0.0f;
  uint8_t longPressPending = 0;
  uint8_t enabled = 1;
  uint8_t longPressEnabled = 0;
  uint8_t* boundFlag = nullptr;  // not owned; toggled by every press
  int32_t lastDirection = -1;    // 1 rising, 0 falling, -1 none yet
};
