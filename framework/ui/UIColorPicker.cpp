/*
 * Edits one colour through three bars and three numeric fields. In HSV mode hue, saturation and
 * value are the source and the colour is recomputed from them; in RGB mode the colour is written
 * directly and the HSV values stay behind until the mode switches back. Bar drags and field
 * notifications both end in a notification to the parent. Drawing lays the row out first, which
 * sets the rectangles used by hit testing and copies the current values into the fields.
 */
#include "framework/ui/UIColorPicker.h"

#include <cstring>

#include "framework/Color.h"
#include "framework/gl/BitmapFont.h"
#include "framework/gl/ControlsAtlas.h"
#include "framework/gl/DrawPrimitives.h"
#include "framework/gl/UIResources.h"
#include "framework/ui/UINumericEdit.h"
#include "framework/ui/UIRangeMath.h"
#include "framework/ui/UITextEditing.h"

// ---------------------------------------------------------------------------
// Geometry
// ---------------------------------------------------------------------------

void UIColorPickerBox::Set(float l, float t, float r, float b) {
  left = l;
  top = t;
  right = r;
  bottom = b;
  centreX = 0.5f * (l + r);
  centreY = 0.5f * (t + b);
}

bool UIColorPickerBox::Contains(float x, float y) const {
  return x >= left && x <= right && y >= top && y <= bottom;
}

// ---------------------------------------------------------------------------
// Colour state
// ---------------------------------------------------------------------------

UIColorPicker::UIColorPicker(UIControl* parentControl, const char* labelString)
    : UIStackableControl(parentControl) {
  ComputeFromHsv();  // as UpdateFromHsv, without telling a parent still being built
  CopyCut(labelText, kLabelSize, labelString);
  label = labelText;
  field1 = new UINumericEdit(this);
  field2 = new UINumericEdit(this);
  field3 = new UINumericEdit(this);
  CopyCut(field1->format, UINumericEdit::kTextSize, "%.0f");  // whole degrees, or 0..255
}

UIColorPicker::~UIColorPicker() {
  delete field1;
  delete field2;
  delete field3;
}

// There is no range check: an index other than 0 or 1 gives the third box, and Field follows the
// same rule.
UIColorPickerBox* UIColorPicker::Bar(int i) { return i == 0 ? &bar1 : i == 1 ? &bar2 : &bar3; }
UINumericEdit* UIColorPicker::Field(int i) { return i == 0 ? field1 : i == 1 ? field2 : field3; }

void UIColorPicker::Notify() {
  // The sender is the picker itself, so the parent never has to know the inner fields.
  if (notifyParent && parent) parent->OnNotify(this, UIEvents::Pressed);
}

void UIColorPicker::HsvFromColour() {
  // The colour is only read here, so its alpha and exact components survive the conversion.
  RgbToHsv(colour, &hue, &saturation, &value);
  HsvToRgba(pureHue, hue, 1.0f, 1.0f, 1.0f);
}

void UIColorPicker::ComputeFromHsv() {
  HsvToRgba(pureHue, hue, 1.0f, 1.0f, 1.0f);
  HsvToRgba(colour, hue, saturation, value, 1.0f);
}

void UIColorPicker::SetColour(const float* rgba) {
  if (!rgba) return;
  std::memcpy(colour, rgba, sizeof colour);
  HsvFromColour();
}

void UIColorPicker::UpdateFromHsv() {
  ComputeFromHsv();
  Notify();
}

void UIColorPicker::DragTo(float x) {
  int bar = -1;
  if (dragBar1) bar = 0;
  else if (dragBar2) bar = 1;
  else if (dragBar3) bar = 2;
  // A press on the label or the letters, with no bar held, ends here without a notification.
  if (bar < 0) return;
  const UIColorPickerBox& b = *Bar(bar);
  if (mode == kHsv) {
    if (bar == 0) {
      // Halfway along the bar gives 180 degrees. The right end would give 360, the same hue as 0,
      // so it is held at 359.9 and the knob stays at the right.
      hue = ClampToRange(RangeFraction((x - b.left) * 360.0f, b.right - b.left), 0.0f, kMaxHue);
    } else {
      const float f = Clamp01(RangeFraction(x - b.left, b.right - b.left));
      (bar == 1 ? saturation : value) = f;
    }
    UpdateFromHsv();
  } else {
    // The bar index doubles as the component index, 0 to 2, so alpha at index 3 is never touched.
    colour[bar] = Clamp01(RangeFraction(x - b.left, b.right - b.left));
    Notify();
  }
}

// ---------------------------------------------------------------------------
// Input
// ---------------------------------------------------------------------------

UIControl* UIColorPicker::HitTest(int id, float x, float y) {
  if (!visible || x < left || x > right || y < top || y > bottom) return nullptr;
  // The fields lie inside the picker's own bounds, so they are asked first; otherwise the picker
  // would take their presses.
  for (int i = 0; i < 3; ++i) {
    if (UIControl* hit = Field(i)->HitTest(id, x, y)) return hit;
  }
  return this;
}

bool UIColorPicker::OnPointerDown(int, float x, float y) {
  if (letterColumn.Contains(x, y)) {
    // Switching to RGB needs no conversion, because every HSV edit has already brought the colour
    // up to date.
    mode = mode == kHsv ? kRgb : kHsv;
    if (mode == kHsv) HsvFromColour();  // the colour may have changed in RGB mode
  } else if (bar1.Contains(x, y)) {
    dragBar1 = true;
    dragBar2 = dragBar3 = false;
  } else if (bar2.Contains(x, y)) {
    dragBar2 = true;
    dragBar1 = dragBar3 = false;
  } else if (bar3.Contains(x, y)) {
    dragBar3 = true;
    dragBar1 = dragBar2 = false;
  }
  // The component jumps to the pressed position at once, without waiting for a move.
  DragTo(x);
  return true;
}

bool UIColorPicker::OnPointerMove(int, float x, float) {
  // Only x counts, so a drag may leave the bar vertically and still adjust it. Returning true
  // keeps the pointer captured.
  DragTo(x);
  return true;
}

bool UIColorPicker::OnPointerUp(int, float, float) {
  dragBar1 = dragBar2 = dragBar3 = false;
  return true;
}

bool UIColorPicker::OnNotify(UIControl* sender, int) {
  int i = -1;
  for (int k = 0; k < 3; ++k)
    if (sender && sender == Field(k)) i = k;
  // Notifications from anything but the three fields stop here and are not forwarded to the
  // parent.
  if (i < 0) return true;
  const float v = Field(i)->GetValue();
  if (mode == kHsv) {
    // An entry of 400 becomes 359.9.
    if (i == 0) hue = ClampToRange(v, 0.0f, kMaxHue);
    else (i == 1 ? saturation : value) = Clamp01(v);
    UpdateFromHsv();
  } else {
    // Fields show 0 to 255 while the colour holds 0 to 1: 51 becomes 0.2, and 300 is limited to 1.
    colour[i] = Clamp01(v / 255.0f);
    Notify();
  }
  return true;
}

// ---------------------------------------------------------------------------
// Layout and drawing
// ---------------------------------------------------------------------------

void UIColorPicker::PlaceRow(float x, float y, float width) {
  const float U = UIMetrics[MetricUnit];
  const float kw = 0.2f * U;
  // With a unit of 20, origin 0 and width 200, kw is 4: the letters span x 3 to 21 and y 20 to 80,
  // the bars x 24 to 156 and the fields x 160 to 196.
  letterColumn.Set(x + kw - 1.0f, y + U, x + U + 1.0f, y + 4.0f * U);
  for (int i = 0; i < 3; ++i) {
    const float t = y + static_cast<float>(i + 1) * U;
    UIColorPickerBox& b = *Bar(i);
    b.Set(x + U + kw, t, x + width - 2.0f * U - kw, t + U);
    Field(i)->SetBounds(b.right + kw, b.top, x + width - kw, b.bottom);
    Field(i)->textSize = UIMetrics[MetricSmallText];
  }
  SetBounds(x, y, x + width, y + 4.0f * U);
  // Running this on each layout makes a colour set from outside appear in the fields at the next
  // draw.
  RefreshFields();
}

float UIColorPicker::KnobFraction(int bar) const {
  if (mode == kRgb) return colour[bar];
  // Dividing by 360 rather than kMaxHue mirrors the scale in DragTo, so the knob stays under the
  // pointer: 180 degrees gives 0.5.
  return bar == 0 ? hue / 360.0f : bar == 1 ? saturation : value;
}

void UIColorPicker::RefreshFields() {
  if (mode == kHsv) {
    // Saturation and value run from 0 to 1 and need decimals. The first field keeps its
    // whole-number format in both modes.
    CopyCut(field2->format, UINumericEdit::kTextSize, "%.02f");
    CopyCut(field3->format, UINumericEdit::kTextSize, "%.02f");
    field1->SetValue(hue);
    field2->SetValue(saturation);
    field3->SetValue(value);
  } else {
    CopyCut(field2->format, UINumericEdit::kTextSize, "%.0f");
    CopyCut(field3->format, UINumericEdit::kTextSize, "%.0f");
    for (int i = 0; i < 3; ++i) Field(i)->SetValue(colour[i] * 255.0f);
  }
}

bool UIColorPicker::OwnStateMayChange() { return AnyMayChange({field1, field2, field3}); }

void UIColorPicker::DrawRow(float x, float y, float width) {
  if (!visible) return;
  const float U = UIMetrics[MetricUnit];
  const float kw = 0.2f * U;
  const float s = UIMetrics[MetricLabelText];
  // Layout must come before any drawing, since everything below reads the boxes it sets.
  PlaceRow(x, y, width);

  const UIColorPickerBox& column = letterColumn;
  DrawPlainFill(column.left, column.top, column.right, column.bottom, ThemeColours[ColourFieldBackground]);
  if (UIFont) {
    UIFont->SetColour(ThemeColours[ColourLabelText]);
    UIFont->DrawText(labelText, 0, x + kw, y + 0.66f * U - s * 0.5f, s);
  }

  using ControlsAtlas::SpriteWindow;
  const ControlsAtlas::Window hueStrip = SpriteWindow(ControlsAtlas::HueStrip);
  const ControlsAtlas::Window satStrip = SpriteWindow(ControlsAtlas::SaturationStrip);
  const ControlsAtlas::Window ramp = SpriteWindow(ControlsAtlas::RampStrip);
  static const char* const kLetters[2][3] = {{"H", "S", "L"}, {"R", "G", "B"}};
  for (int i = 0; i < 3; ++i) {
    const UIColorPickerBox& b = *Bar(i);
    // The x is the middle of the letter column: with a unit of 20 and origin 0 it is 12, halfway
    // between 3 and 21. The mode indexes the table, so it must be 0 or 1.
    if (UIFont) UIFont->DrawText(kLetters[mode][i], 1, x + 0.5f * (U + kw), b.top + 0.5f * U - 0.5f * s, s);
    if (mode == kHsv) {
      if (i == 0) {
        DrawTexturedQuad(b.left, b.top, b.right, b.bottom, 0.0f, hueStrip.t0, 1.0f, hueStrip.t1, 1, 1, 1, 1);
      } else if (i == 1) {
        // The fill goes down first because the saturation strip is drawn over it; the reverse
        // order would hide the strip.
        DrawPlainFill(b.left, b.top, b.right, b.bottom, pureHue);
        DrawTexturedQuad(b.left, b.top, b.right, b.bottom, 0.0f, satStrip.t0, 1.0f, satStrip.t1, 1, 1, 1, 1);
      } else {
        DrawTexturedQuad(b.left, b.top, b.right, b.bottom, 0.0f, ramp.t0, 1.0f, ramp.t1, 1, 1, 1, 1);
      }
    } else {
      DrawTexturedQuad(b.left, b.top, b.right, b.bottom, 0.0f, ramp.t0, 1.0f, ramp.t1, i == 0 ? 1.0f : 0.0f,
                       i == 1 ? 1.0f : 0.0f, i == 2 ? 1.0f : 0.0f, 1.0f);
    }
    // The knob's centre stays one unit of length inside each end: on a bar from 24 to 156 it runs
    // from 25 to 155, and 0.5 puts it at 90.
    const float kx = (b.left + 1.0f) + (b.right - b.left - 2.0f) * KnobFraction(i);
    // The dark rectangle is twice as wide as the light one drawn over it, which leaves a dark edge
    // on both sides.
    DrawPlainFill(kx - 0.5f * kw, b.top, kx + 0.5f * kw, b.bottom, 0.1f, 0.1f, 0.1f, 1.0f);
    DrawPlainFill(kx - 0.25f * kw, b.top, kx + 0.25f * kw, b.bottom, 0.9f, 0.9f, 0.9f, 1.0f);
  }
  if (UIFont) UIFont->SetColourRGBA(0.0f, 0.0f, 0.0f, 1.0f);

  // Only the first two bars need a separator; the bottom of the third is covered by the outline
  // around all three.
  DrawLine(bar1.left, bar1.bottom, bar1.right, bar1.bottom, 0.0f, 0.0f, 0.0f, 1.0f);
  DrawLine(bar2.left, bar2.bottom, bar2.right, bar2.bottom, 0.0f, 0.0f, 0.0f, 1.0f);
  const float* edge = ThemeColours[ColourOutline];
  DrawRectOutline(bar1.left, bar1.top, bar1.right, bar3.bottom, edge[0], edge[1], edge[2], edge[3]);
  for (int i = 0; i < 3; ++i) Field(i)->Draw();
}
