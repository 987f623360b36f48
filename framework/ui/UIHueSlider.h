#pragma once
// A property row holding one hue bar from 0 to 360 degrees (the accent hue of
// the theme in the preferences). A press on the bar jumps the knob to the
// pointer and a drag follows it; every change is reported to the parent with
// event 0 while notifyParent is set. One row unit tall once drawn.
//
// The row and the bar are placed by each DrawRow (PlaceRow alone needs no
// GL); the owner has the controls atlas bound. Main thread only.

#include "framework/ui/UIStackableControl.h"

class UIHueSlider : public UIStackableControl {
 public:
  explicit UIHueSlider(UIControl* parent);
  ~UIHueSlider() override = default;

  // The bar and the row for a row drawn at (x, y) across width.
  void PlaceRow(float x, float y, float width);
  // Centre x of the knob for the present hue.
  float KnobX() const;

  UIControl* HitTest(int pointerId, float x, float y) override;
  bool OnPointerDown(int pointerId, float x, float y) override;
  bool OnPointerMove(int pointerId, float x, float y) override;
  bool OnPointerUp(int pointerId, float x, float y) override;
  float GetValue() override { return hue; }
  // Stores the hue as given: no clamping, no notification.
  void SetValue(float v) override { hue = v; }
  float GetRowHeight() override { return bottom - top; }
  void DrawRow(float x, float y, float width) override;
  bool OwnStateMayChange() override { return false; }

  bool dragging = false;
  float barLeft = 0.0f, barTop = 0.0f, barRight = 0.0f, barBottom = 0.0f;
  float barCentreX = 0.0f, barCentreY = 0.0f;
  float hue = 0.0f;  // degrees
  bool notifyParent = true;
};
