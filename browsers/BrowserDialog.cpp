#include "browsers/BrowserDialog.h"

#include "framework/gl/BitmapFont.h"
#include "framework/gl/UIResources.h"

UIControl* UIBrowserDialog::HitTest(int id, float x, float y) {
  for (UIControl* child : children)
    if (UIControl* hit = child->HitTest(id, x, y)) return hit;
  return grid.InList(x, y) ? this : nullptr;
}

bool UIBrowserDialog::OnPointerDown(int, float x, float y) {
  switch (grid.BeginPress(x, y, ScrollRange())) {
    case BrowserGrid::PressNone:
      return false;
    case BrowserGrid::PressBar:
      return true;
    case BrowserGrid::PressList:
      break;
  }
  pressed = 1;
  OnListPress();
  // Below the last cell nothing is hit: no selection and no double press.
  const int hit = EntryAt(x, y);
  if (grid.TakePressInterval() <= BrowserGrid::kDoubleClickSeconds && hit >= 0 && hit == selection) {
    chosen = 1;  // double click opens
    Hide();
    return false;
  }
  selection = hit;
  return true;
}

bool UIBrowserDialog::OnPointerMove(int, float x, float y) {
  if (grid.MovePress(x, y, ScrollRange())) selection = -1;
  return true;
}

void UIBrowserDialog::OnScroll(int steps, float, float) {
  grid.scrollTarget += BrowserGrid::kWheelStep * static_cast<float>(steps);
}

void UIBrowserDialog::ResetScroll() { grid.ResetScroll(); }

void UIBrowserDialog::CloseWith(int result) {
  if (result != 0) return;
  chosen = 0;
  Hide();
}

void UIBrowserDialog::DrawTitle() const {
  if (!UIFont) return;
  const float size = UIMetrics[MetricDialogText];
  UIFont->SetColour(ThemeColours[ColourFieldText]);
  UIFont->DrawText(title, 0, grid.listLeft, 0.4f * size, size);
  UIFont->SetColourRGBA(0, 0, 0, 1);
}
