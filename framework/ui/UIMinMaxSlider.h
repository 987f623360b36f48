#pragma once
// A labelled two-knob range control: a lower and an upper bound inside a fixed
// range, each also shown and typed in its own numeric field (the manual
// optimizer's "Pavilion range" and "Crown range": 80 % to 120 % within 50 % to
// 200 % by default). The bounds stay at least 1 apart and inside the range;
// each setter clamps against the present value of the other bound, so to
// raise both above the present upper bound the owner sets the upper first.
//
// A press on the bar takes the nearer knob (a tie goes to the upper one) and
// jumps it to the pointer; each pointer id holds its own knob, so two
// pointers drag both knobs at once. Every release notifies the parent.
//
// The owner sets vertical after construction and calls DrawAt every frame with
// a position and a length; that call places the fields and stores the
// rectangles that pointer handling uses, so the control cannot be hit before
// it has been drawn once (PlaceAt does the same without drawing). A range
// whose two ends are equal, or a bar of no length, puts both knobs at the low
// end instead of dividing by zero. Main thread only.

#include <cstdint>

#include "framework/ui/UIControl.h"

class UINumericEdit;

class UIMinMaxSlider : public UIControl {
 public:
  static constexpr int kLabelSize = 34;  // 33 characters + NUL
  static constexpr int kMaxPointers = 32;

  // The label is cut to 33 characters (null: empty).
  UIMinMaxSlider(UIControl* parent, const char* label);
  ~UIMinMaxSlider() override;

  // low = v clamped to [rangeMin, high - 1]; high = v clamped to
  // [low + 1, rangeMax]; then the parent is notified (with notifyParent).
  void SetLowValue(float v);
  void SetHighValue(float v);

  // The layout of DrawAt without drawing: control and bar rectangles, knob
  // positions, and the two fields' rectangles, text size and values. length is the width of a
  // horizontal control and the height of a vertical one.
  void PlaceAt(float x, float y, float length);
  void DrawAt(float x, float y, float length);
  // Position along the bar of a value (x when horizontal, y when vertical).
  float KnobPosition(float v) const;

  bool OnNotify(UIControl* sender, int event) override;
  UIControl* HitTest(int pointerId, float x, float y) override;
  bool OnPointerDown(int pointerId, float x, float y) override;
  bool OnPointerMove(int pointerId, float x, float y) override;
  bool OnPointerUp(int pointerId, float x, float y) override;
  void Draw() override {}  // the owner calls DrawAt

  // The control's rectangle is the UIControl rectangle.
  float barLeft = 0.0f, barTop = 0.0f, barRight = 0.0f, barBottom = 0.0f;
  float barCentreX = 0.0f, barCentreY = 0.0f;
  float lowPos = 0.0f, highPos = 0.0f;
  float low = 80.0f;
  float high = 120.0f;
  float rangeMin = 50.0f;
  float rangeMax = 200.0f;
  // The slider draws its two value fields.
  bool OwnStateMayChange() override;

  UINumericEdit* lowEdit = nullptr;   // owned
  UINumericEdit* highEdit = nullptr;  // owned
  bool vertical = false;
  bool lowHeld[kMaxPointers] = {};
  bool highHeld[kMaxPointers] = {};
  bool notifyParent = true;
  char labelText[kLabelSize] = {};

 private:
  void Notify();
  bool InBar(float x, float y) const;
};
