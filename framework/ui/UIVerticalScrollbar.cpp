/*
 * Converts between a pointer height and a 0 to 1 position, using a track shortened by half a knob
 * at each end. Presses and drags share SetFromPointerY, and PlaceKnob does the reverse sum before
 * each draw.
 */
#include "framework/ui/UIVerticalScrollbar.h"

#include "framework/gl/DrawPrimitives.h"
#include "framework/gl/UIResources.h"
#include "framework/ui/UIRangeMath.h"

UIVerticalScrollbar::UIVerticalScrollbar(UIControl* parentControl) : UIControl(parentControl) {}

void UIVerticalScrollbar::SetBounds(float l, float t, float r, float b) {
  UIControl::SetBounds(l, t, r, b);
  barWidth = r - l;
}

void UIVerticalScrollbar::SetFromPointerY(float y) {
  // With top 100, bottom 300 and barWidth 20, the centre travels 300 - 100 - 40 = 160 units, so y
  // = 200 gives 80 / 160 = 0.5.
  position = Clamp01(RangeFraction(y - top - barWidth, bottom - top - 2.0f * barWidth));
  if (parent) parent->OnNotify(this, UIEvents::Pressed);
}

void UIVerticalScrollbar::SetValue(float v) { position = Clamp01(v); }

UIControl* UIVerticalScrollbar::HitTest(int, float x, float y) {
  if (!visible) return nullptr;
  return (x >= left && x <= right && y >= top && y <= bottom) ? this : nullptr;
}

bool UIVerticalScrollbar::OnPointerDown(int, float x, float y) {
  if (x >= left && x <= right && y >= top && y <= bottom) {
    dragging = true;
    SetFromPointerY(y);
  }
  return true;
}

bool UIVerticalScrollbar::OnPointerMove(int, float, float y) {
  // No rectangle test here: a drag keeps following the pointer outside the bar.
  if (dragging) SetFromPointerY(y);
  return true;
}

bool UIVerticalScrollbar::OnPointerUp(int, float, float) {
  dragging = false;
  return true;
}

void UIVerticalScrollbar::PlaceKnob() {
  // The inverse of SetFromPointerY: position 0.5 in that bar puts the centre at 200 and the knob
  // from 180 to 220.
  knobCentreY = top + barWidth + position * (bottom - top - 2.0f * barWidth);
  knobLeft = left;
  knobRight = right;
  knobTop = knobCentreY - barWidth;
  knobBottom = knobCentreY + barWidth;
}

void UIVerticalScrollbar::Draw() {
  if (!visible) return;
  BindControlsAtlas();
  DrawPlainFill(left, top, right, bottom, ThemeColours[ColourScrollTrack]);
  PlaceKnob();
  DrawPlainFill(knobLeft, knobTop, knobRight, knobBottom, ThemeColours[ColourScrollThumb]);
}
