/*
 * Draws a hue bar with a knob and turns pointer positions along it into 0 to 360 degrees. DrawRow
 * sets the rectangles that HitTest and the pointer methods read, so input works on the last
 * placement. A move changes the hue only while dragging is set.
 */
#include "framework/ui/UIHueSlider.h"

#include "framework/gl/ControlsAtlas.h"
#include "framework/gl/DrawPrimitives.h"
#include "framework/gl/UIResources.h"
#include "framework/ui/UIRangeMath.h"

UIHueSlider::UIHueSlider(UIControl* parentControl) : UIStackableControl(parentControl) {}

void UIHueSlider::PlaceRow(float x, float y, float width) {
  const float U = UIMetrics[MetricUnit];
  const float kw = 0.2f * U;
  barLeft = x + kw;
  barTop = y;
  barRight = x + width - kw;
  barBottom = y + U;
  barCentreX = 0.5f * (barLeft + barRight);
  barCentreY = 0.5f * (barTop + barBottom);
  SetBounds(x, y, x + width, y + U);
}

// The centre stays one unit inside each end for hues 0 to 360: a bar from 100 to 302 at hue 180
// gives 101 + 200 * 0.5 = 201.
float UIHueSlider::KnobX() const {
  return (barLeft + 1.0f) + (barRight - barLeft - 2.0f) * hue / 360.0f;
}

UIControl* UIHueSlider::HitTest(int, float x, float y) {
  if (!visible) return nullptr;
  return (x >= left && x <= right && y >= top && y <= bottom) ? this : nullptr;
}

bool UIHueSlider::OnPointerDown(int id, float x, float y) {
  // A press in the side margins is still captured but does not start a drag.
  if (x >= barLeft && x <= barRight && y >= barTop && y <= barBottom) dragging = true;
  return OnPointerMove(id, x, y);
}

bool UIHueSlider::OnPointerMove(int, float x, float) {
  if (dragging) {
    hue = Clamp01(RangeFraction(x - barLeft, barRight - barLeft)) * 360.0f;
    if (notifyParent && parent) parent->OnNotify(this, UIEvents::Pressed);
  }
  return true;
}

bool UIHueSlider::OnPointerUp(int, float, float) {
  dragging = false;
  return true;
}

void UIHueSlider::DrawRow(float x, float y, float width) {
  // A hidden row keeps its earlier rectangles.
  if (!visible) return;
  PlaceRow(x, y, width);
  const float kw = 0.2f * UIMetrics[MetricUnit];
  const ControlsAtlas::Window strip = ControlsAtlas::SpriteWindow(ControlsAtlas::HueStrip);
  DrawTexturedQuad(barLeft, barTop, barRight, barBottom, 0.0f, strip.t0, 1.0f, strip.t1, 1.0f, 1.0f,
                   1.0f, 1.0f);
  DrawRectOutlineV({barLeft, barTop, barRight, barBottom}, ThemeColours[ColourOutline]);
  const float kx = KnobX();
  DrawPlainFill(kx - kw * 0.5f, barTop, kx + kw * 0.5f, barBottom, 0.1f, 0.1f, 0.1f, 1.0f);
  DrawPlainFill(kx - kw * 0.25f, barTop, kx + kw * 0.25f, barBottom, 0.9f, 0.9f, 0.9f, 1.0f);
}
