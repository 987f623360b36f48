/*
 * Draws the clarity row and turns presses, drags and typed numbers into a value within its range.
 * PlaceRow works out the rectangles on every visible draw, and hit testing and dragging read what
 * it left there, so input follows the row as last placed. Drags and typed values both go through
 * Change, which limits them and tells the parent. A value the owner writes directly skips Change
 * and reaches the numeric field at the next PlaceRow.
 */
#include "render/UIClaritySlider.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "framework/Color.h"
#include "framework/gl/BitmapFont.h"
#include "framework/gl/ControlsAtlas.h"
#include "framework/gl/DrawPrimitives.h"
#include "framework/gl/UIResources.h"
#include "framework/ui/UINumericEdit.h"
#include "framework/ui/UIRangeMath.h"

UIClaritySlider::UIClaritySlider(UIControl* parentControl) : UIStackableControl(parentControl) {
  label = "Clarity";
  field = new UINumericEdit(this);
  // Both strings hold a percent sign, so they pass through "%s" to be stored as they are and not
  // read as a format here.
  std::snprintf(field->format, sizeof field->format, "%s", "%.0f");
  std::snprintf(field->suffix, sizeof field->suffix, "%s", "%");
}

UIClaritySlider::~UIClaritySlider() { delete field; }

void UIClaritySlider::Change(float v) {
  // A typed NaN falls to the minimum like any value below the range.
  value = std::isnan(v) ? minimum : std::clamp(v, minimum, maximum);
  if (notify && parent) parent->OnNotify(this, UIEvents::Pressed);
}

void UIClaritySlider::PlaceRow(float x, float y, float width) {
  const float h = UIMetrics[MetricUnit];
  const float p = 0.2f * h;
  field->textSize = UIMetrics[MetricSmallText];
  barLeft = x + p;
  barTop = y + h;
  // Two units stay free on the right for the field. With width 200 and h 20, p is 4: the bar runs
  // from x + 4 to x + 156 and the field from x + 160 to x + 196.
  barRight = x + width - 2.0f * h - p;
  barBottom = y + 2.0f * h;
  barCentreX = 0.5f * (barLeft + barRight);
  barCentreY = 0.5f * (barTop + barBottom);
  field->SetBounds(barRight + p, barTop, x + width - p, barBottom);
  field->SetValue(value);
  SetBounds(x, y, x + width, y + 2.0f * h);
}

float UIClaritySlider::KnobX() const {
  const float a = barLeft + 1.0f, b = barRight - 1.0f;
  return a + (b - a) * RangeFraction(value - minimum, maximum - minimum);
}

UIControl* UIClaritySlider::HitTest(int id, float x, float y) {
  if (!visible || x < left || x > right || y < top || y > bottom) return nullptr;
  // The field lies inside the row, so it must be asked first or the row would take its presses.
  if (UIControl* hit = field->HitTest(id, x, y)) return hit;
  return this;
}

bool UIClaritySlider::OnPointerDown(int id, float x, float y) {
  // Only a press that starts on the bar begins a drag; the move call below then sets the value at
  // once, without waiting for a movement.
  if (x >= barLeft && x <= barRight && y >= barTop && y <= barBottom) dragging = 1;
  return OnPointerMove(id, x, y);
}

bool UIClaritySlider::OnPointerMove(int, float x, float) {
  // Clamped, so that a drag past either end holds the limit. On a bar from 4 to 156, x = 80 gives
  // 76 / 152 = 0.5 of the range.
  if (dragging) Change(minimum + (maximum - minimum) * Clamp01(RangeFraction(x - barLeft, barRight - barLeft)));
  return true;
}

bool UIClaritySlider::OnPointerUp(int, float, float) {
  dragging = 0;
  return true;
}

bool UIClaritySlider::OnNotify(UIControl* sender, int) {
  if (sender == field) Change(field->GetValue());
  return true;
}

bool UIClaritySlider::OwnStateMayChange() { return AnyMayChange({field}); }

void UIClaritySlider::DrawRow(float x, float y, float width) {
  if (!visible) return;
  const float h = UIMetrics[MetricUnit];
  const float p = 0.2f * h;
  const float labelSize = UIMetrics[MetricLabelText];
  PlaceRow(x, y, width);
  if (UIFont) {
    UIFont->SetColour(ThemeColours[ColourLabelText]);
    UIFont->DrawText("Clarity", 0, x + p, y + 0.66f * h - 0.5f * labelSize, labelSize);
  }
  // The strip reads against the list's own background.
  float listValue = 0.0f;
  RgbToHsv(ThemeColours[ColourListBackground], nullptr, nullptr, &listValue);
  const float* tint = ThemeColours[listValue > 0.5f ? ColourContrastOnLight : ColourContrastOnDark];
  const ControlsAtlas::Window strip = ControlsAtlas::SpriteWindow(ControlsAtlas::ClarityStrip);
  DrawTexturedQuad(barLeft, barTop, barRight, barBottom, strip.s0, strip.t0, strip.s1, strip.t1, tint[0], tint[1],
                   tint[2], tint[3]);
  DrawRectOutline(barLeft, barTop, barRight, barBottom, ThemeColours[ColourOutline][0],
                  ThemeColours[ColourOutline][1], ThemeColours[ColourOutline][2], ThemeColours[ColourOutline][3]);
  const float kx = KnobX();
  // The lighter fill, half as wide, goes on top and leaves a dark edge on both sides of the knob.
  DrawPlainFill(kx - 0.5f * p, barTop, kx + 0.5f * p, barBottom, 0.1f, 0.1f, 0.1f, 1.0f);
  DrawPlainFill(kx - 0.25f * p, barTop, kx + 0.25f * p, barBottom, 0.9f, 0.9f, 0.9f, 1.0f);
  field->Draw();
}
