#pragma once
// A property row holding a labelled horizontal slider with a numeric field at
// its right end: dragging the knob or typing in the field sets one float
// value, kept within [min, max] and rounded for display (integer mode: to the
// nearest whole number, halves up; a resolution of n steps per unit: cut
// toward zero to 1/n). GetValue answers the rounded value. Every SetValue
// reports to the parent with event 0 while notify is set, also when the value
// did not change. A range whose two ends are equal puts the knob at the
// left end instead of dividing by zero.
//
// Two row units tall once drawn (0 before the first DrawRow); PlaceRow lays
// the row out without drawing. The owner has the controls atlas bound.
// Main thread only.

#include <cstdint>

#include "framework/ui/UIStackableControl.h"

class UINumericEdit;

class UIPropertySlider : public UIStackableControl {
 public:
  static constexpr int kTitleSize = 38;  // 37 characters + NUL

  // The title is cut to 37 characters (null: empty).
  UIPropertySlider(UIControl* parent, const char* title);
  ~UIPropertySlider() override;

  // The track, the field (rectangle, text size, value) and the row for a row
  // drawn at (x, y) across width.
  void PlaceRow(float x, float y, float width);
  // Centre x of the knob for the shown value.
  float KnobX() const;

  // value = v clamped to [min, max] (NaN gives min); shown value rounded;
  // the parent notified while notify is set.
  void SetValue(float v) override;
  float GetValue() override { return shownValue; }
  void GetRange(float* min, float* max) override;
  UIControl* HitTest(int pointerId, float x, float y) override;
  bool OnPointerDown(int pointerId, float x, float y) override;
  bool OnPointerMove(int pointerId, float x, float y) override;
  bool OnPointerUp(int pointerId, float x, float y) override;
  bool OnNotify(UIControl* sender, int event) override;
  float GetRowHeight() override { return bottom - top; }
  void DrawRow(float x, float y, float width) override;
  // The row draws its value field.
  bool OwnStateMayChange() override;

  float trackLeft = 0.0f, trackTop = 0.0f, trackRight = 0.0f, trackBottom = 0.0f;
  float trackCentreX = 0.0f, trackCentreY = 0.0f;
  float value = 0.0f;
  float shownValue = 0.0f;
  float min = 0.0f, max = 1.0f;
  float resolution = 0.0f;  // steps per unit for display rounding; 0: off
  int32_t integerMode = 0;  // 1 rounds the shown value to a whole number
  UINumericEdit* edit = nullptr;  // owned; its parent is this row
  uint8_t dragging = 0;
  uint8_t notify = 1;
  char title[kTitleSize] = {};
};
