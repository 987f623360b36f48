#pragma once
// A vertical scroll bar whose value is a position from 0 (top) to 1 (bottom).
// A press on the track jumps the knob's centre to the pointer and a drag
// follows it; the parent hears of every change with event 0 (there is no
// notify flag). The knob is as wide as the bar and twice that width tall.
//
// Uses the UIControl rectangle, set by SetBounds. A bar no taller than two
// knob halves keeps position 0 under the pointer instead of dividing by zero.
// Main thread only.

#include "framework/ui/UIControl.h"

class UIVerticalScrollbar : public UIControl {
 public:
  explicit UIVerticalScrollbar(UIControl* parent);
  ~UIVerticalScrollbar() override = default;

  // Rectangle, centre and barWidth = right - left.
  void SetBounds(float left, float top, float right, float bottom);
  // position from the pointer y (clamped to 0..1), then the parent is told.
  void SetFromPointerY(float y);
  // The knob rectangle and centre for the present position (Draw runs it).
  void PlaceKnob();

  UIControl* HitTest(int pointerId, float x, float y) override;
  bool OnPointerDown(int pointerId, float x, float y) override;
  bool OnPointerMove(int pointerId, float x, float y) override;
  bool OnPointerUp(int pointerId, float x, float y) override;
  float GetValue() override { return position; }
  // Clamped to 0..1; no notification.
  void SetValue(float v) override;
  void Draw() override;
  bool OwnStateMayChange() override { return false; }

  float position = 0.0f;
  bool dragging = false;
  float barWidth = 0.0f;
  float knobLeft = 0.0f, knobTop = 0.0f, knobRight = 0.0f, knobBottom = 0.0f;
  float knobCentreY = 0.0f;
};
