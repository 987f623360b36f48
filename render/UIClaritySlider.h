#pragma once
// The "Clarity" row of the render view's properties: the label above a bar
// (cloudy on the left to clear on the right) with a knob, and a numeric field
// with the value as a whole percentage. Pressing or dragging on the bar, or
// typing in the field, sets the value within [minimum, maximum]; each change
// is reported to the parent with event 0 while notify is set. The owner reads
// and writes value directly. Two row units tall once drawn. Main thread only.

#include <cstdint>

#include "framework/ui/UIStackableControl.h"

class UINumericEdit;

class UIClaritySlider : public UIStackableControl {
 public:
  explicit UIClaritySlider(UIControl* parent);
  ~UIClaritySlider() override;

  // The bar, field and row rectangles of a row drawn at (x, y) across width
  // (DrawRow runs it; it needs no GL).
  void PlaceRow(float x, float y, float width);
  float KnobX() const;

  bool OnNotify(UIControl* sender, int event) override;
  UIControl* HitTest(int pointerId, float x, float y) override;
  bool OnPointerDown(int pointerId, float x, float y) override;
  bool OnPointerMove(int pointerId, float x, float y) override;
  bool OnPointerUp(int pointerId, float x, float y) override;
  float GetRowHeight() override { return bottom - top; }
  void DrawRow(float x, float y, float width) override;
  // The row draws its value field.
  bool OwnStateMayChange() override;

  uint8_t dragging = 0;
  float barLeft = 0.0f, barTop = 0.0f, barRight = 0.0f, barBottom = 0.0f;
  float barCentreX = 0.0f, barCentreY = 0.0f;
  float value = 1.0f, minimum = 0.0f, maximum = 1.0f;
  UINumericEdit* field = nullptr;  // owned
  uint8_t notify = 1;

 private:
  void Change(float v);
};
