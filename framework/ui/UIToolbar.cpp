/*
 * Stores its rectangle as edges and answers presses and notifications itself.
 */
#include "framework/ui/UIToolbar.h"

UIToolbar::UIToolbar(UIControl* parentControl) : UIControlCollection(parentControl) {}

void UIToolbar::SetBounds(float x, float y, float width, float height) {
  // The base name is needed: unqualified, this would call itself without end.
  UIControl::SetBounds(x, y, x + width, y + height);
}

bool UIToolbar::OnNotify(UIControl*, int) { return true; }

UIControl* UIToolbar::HitTest(int, float x, float y) {
  return (x >= left && x <= right && y >= top && y <= bottom) ? this : nullptr;
}

bool UIToolbar::OnPointerDown(int, float, float) { return true; }
