#pragma once
// A labelled property block of three bars that edit one RGBA colour, either
// as hue, saturation and value (mode 0, letters "H", "S", "L") or as red,
// green and blue (mode 1, letters "R", "G", "B"), each bar with a numeric
// field beside it; a press on the column of letters switches the mode. The
// third component of mode 0 is the HSV value (the largest of red, green and
// blue) although its letter is "L". Alpha is never edited: red, green and blue
// edits keep the alpha SetColour gave, and every hue, saturation or value edit
// makes the colour opaque.
//
// Every change from a bar or a field is reported to the parent with event 0
// while notifyParent is set; switching the mode is not. Owners read colour
// directly. Four row units tall once drawn: the label, then the three bars
// with the letters at their left and the fields at their right. The
// rectangles exist only after the first DrawRow (or PlaceRow, which needs no
// GL); the owner has the controls atlas bound. Main thread only.

#include <cstdint>

#include "framework/ui/UIStackableControl.h"

class UINumericEdit;

struct UIColorPickerBox {
  float left = 0.0f, top = 0.0f, right = 0.0f, bottom = 0.0f;
  float centreX = 0.0f, centreY = 0.0f;

  void Set(float l, float t, float r, float b);
  bool Contains(float x, float y) const;  // edges included
};

class UIColorPicker : public UIStackableControl {
 public:
  static constexpr int kLabelSize = 39;  // 38 characters + NUL
  static constexpr float kMaxHue = 359.9f;
  static constexpr int kHsv = 0;
  static constexpr int kRgb = 1;

  // The label is cut to 38 characters (null: empty).
  UIColorPicker(UIControl* parent, const char* label);
  ~UIColorPicker() override;

  // colour = the four floats (alpha included); hue, saturation and value
  // from it. No notification; the mode stays. Null is ignored.
  void SetColour(const float* rgba);
  // pureHue and colour (opaque) from hue, saturation and value; notifies.
  void UpdateFromHsv();
  // Sets the dragged bar's component from a pointer x.
  void DragTo(float x);

  // The layout of DrawRow without drawing: letter column, bars, fields (with
  // their text size, formats and values), row.
  void PlaceRow(float x, float y, float width);
  // The fields' formats and values for the present mode (PlaceRow runs it);
  // a field the user is typing in keeps its value.
  void RefreshFields();
  // Knob fraction of bar i (0..2) for the present mode.
  float KnobFraction(int bar) const;

  bool OnNotify(UIControl* sender, int event) override;
  UIControl* HitTest(int pointerId, float x, float y) override;
  bool OnPointerDown(int pointerId, float x, float y) override;
  bool OnPointerMove(int pointerId, float x, float y) override;
  bool OnPointerUp(int pointerId, float x, float y) override;
  float GetRowHeight() override { return bottom - top; }
  void DrawRow(float x, float y, float width) override;
  // The row draws its three value fields.
  bool OwnStateMayChange() override;

  int32_t mode = kHsv;
  bool dragBar1 = false, dragBar2 = false, dragBar3 = false;
  UIColorPickerBox letterColumn;
  UIColorPickerBox bar1, bar2, bar3;
  float hue = 0.0f;         // degrees, 0 to 359.9
  float saturation = 0.0f;  // 0 to 1
  float value = 1.0f;       // 0 to 1
  float pureHue[4] = {};    // the hue at full saturation and value, under the saturation strip
  float colour[4] = {1.0f, 1.0f, 1.0f, 1.0f};
  UINumericEdit* field1 = nullptr;  // owned
  UINumericEdit* field2 = nullptr;  // owned
  UINumericEdit* field3 = nullptr;  // owned
  bool notifyParent = true;
  char labelText[kLabelSize] = {};

 private:
  void Notify();
  void HsvFromColour();
  void ComputeFromHsv();
  UIColorPickerBox* Bar(int i);
  UINumericEdit* Field(int i);
};
