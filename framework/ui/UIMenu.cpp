/*
 * Lays out, draws and hit-tests a pop-up box of rows, each backed by a child press area. Draw runs
 * LayoutItems first, so the press areas match the rows as last drawn. A press anywhere comes to
 * OnPointerDown, which hands it to the child under it or closes the menu. The notification of a
 * press area ends in OnNotify, which records the row's index and hides the menu.
 */
#include "framework/ui/UIMenu.h"

#include <algorithm>

#include "base/AppState.h"
#include "framework/gl/BitmapFont.h"
#include "framework/gl/ControlsAtlas.h"
#include "framework/gl/DrawPrimitives.h"
#include "framework/gl/UIResources.h"
#include "framework/ui/UIClickRect.h"
#include "framework/ui/UIImageSelector.h"
#include "framework/ui/UITextEditing.h"

UIMenu::UIMenu(UIControl* parentControl) : UIDialog(parentControl) {
  closeButton->visible = 0;  // a menu has no close button
}

UIMenu::~UIMenu() {
  for (UIMenuItem& item : items) {
    // Each press area leaves the child list before it is deleted, so the list does not keep a
    // dangling pointer.
    RemoveChild(item.clickRect);
    delete item.clickRect;
  }
}

void UIMenu::AddItem(const char* text, int id) {
  UIMenuItem item;
  item.id = id;
  CopyCut(item.text, UIMenuItem::kTextSize, text);
  // Inverted, so it is never hit until LayoutItems places it.
  item.clickRect = new UIClickRect(this, 0.0f, 0.0f, -1.0f, -1.0f);
  // UIMenuItem has no destructor, so this copy and those made when the vector grows share one
  // press area, which ~UIMenu frees.
  items.push_back(item);
  AddChild(item.clickRect);
}

void UIMenu::SetItemEnabled(int index, bool enabled) {
  if (index < 0 || index >= ItemCount()) return;
  items[static_cast<size_t>(index)].enabled = enabled ? 1 : 0;
}

void UIMenu::SetItemChecked(int index, bool checked) {
  if (index < 0 || index >= ItemCount()) return;
  items[static_cast<size_t>(index)].checked = checked ? 1 : 0;
}

void UIMenu::ShowAt(float x, float y) {
  anchorX = x;
  anchorY = y;
  // Closing without a choice does not touch chosen, so an index left from the last use would read
  // as a new choice.
  chosen = -1;
  Show();
}

int UIMenu::ChosenId(int fallback) const {
  if (chosen < 0 || chosen >= ItemCount()) return fallback;
  return items[static_cast<size_t>(chosen)].id;
}

float UIMenu::RowHeight() const { return 2.0f * UIMetrics[MetricMargin] + UIMetrics[MetricDialogText]; }

void UIMenu::LayoutItems() {
  const float M = UIMetrics[MetricMargin];
  const float T = UIMetrics[MetricDialogText];
  const float R = RowHeight();
  float W = 0.0f;
  bool anyChecked = false;
  for (const UIMenuItem& item : items) {
    if (UIFont) W = std::max(W, UIFont->GetTextWidth(item.text, T));
    anyChecked = anyChecked || item.checked;
  }
  // The column holds the mark, half a row wide after one margin. With M = 5 and T = 20, R is 30
  // and the column 20; a widest text of 100 then gives a box of 140, with text starting 25 from
  // the left and 15 free after the longest one.
  checkColumn = anyChecked ? R * 0.5f + M : 0.0f;
  boxRight = anchorX + W + 4.0f * M + checkColumn;
  for (size_t i = 0; i < items.size(); ++i) {
    const float rowTop = anchorY + static_cast<float>(i) * R;
    items[i].clickRect->SetRect(anchorX, rowTop, boxRight, rowTop + R);
  }
}

// Claims every point, so that a press outside the box also arrives here and can close the menu.
UIControl* UIMenu::HitTest(int, float, float) { return this; }

bool UIMenu::OnPointerDown(int id, float x, float y) {
  // Children first: the item press areas, then the hidden close button.
  UIControl* hit = UIControlCollection::HitTest(id, x, y);
  if (hit && hit != this) return hit->OnPointerDown(id, x, y);
  Hide();  // a press elsewhere closes the menu with no choice
  return true;
}

void UIMenu::OnPointerHover(float x, float y) {
  hover = -1;
  for (size_t i = 0; i < items.size(); ++i) {
    const UIClickRect* r = items[i].clickRect;
    // Both edges count as inside, so a point on the line between two rows goes to the upper one,
    // which is tested first.
    if (x >= r->left && x <= r->right && y >= r->top && y <= r->bottom) {
      hover = static_cast<int32_t>(i);
      return;
    }
  }
}

void UIMenu::OnPointerLeave(float, float) { hover = -1; }

bool UIMenu::OnNotify(UIControl* sender, int) {
  for (size_t i = 0; i < items.size(); ++i) {
    if (sender && sender == items[i].clickRect) {
      // Set before Hide, so that an owner told of the closing already finds the index. A sender
      // that is not a press area changes nothing.
      chosen = static_cast<int32_t>(i);
      Hide();
      break;
    }
  }
  return true;  // notifications end here
}

void UIMenu::Draw() {
  DrawUnderlyingView();
  // Bound after the view beneath, which may have bound a texture of its own.
  BindControlsAtlas();
  DrawPlainFill(0.0f, 0.0f, 800.0f, VirtualScreenHeight, ThemeColours[ColourScreenDim]);

  // Must come before the box is drawn, since it sets the boxRight and checkColumn used below.
  LayoutItems();
  const float M = UIMetrics[MetricMargin];
  const float T = UIMetrics[MetricDialogText];
  const float R = RowHeight();
  const float n = static_cast<float>(items.size());
  DrawPlainFill(anchorX, anchorY, boxRight, anchorY + n * R, ThemeColours[ColourFieldBackground]);
  const float* outline = ThemeColours[ColourOutline];
  DrawRectOutline(anchorX, anchorY, boxRight, anchorY + n * R, outline[0], outline[1], outline[2],
                  outline[3]);

  // The check mark: texels 32.5..64 across, 0..32 down.
  constexpr ControlsAtlas::Window check = ControlsAtlas::ToWindow({32.5f, 0.0f, 64.0f, 32.0f});
  for (size_t i = 0; i < items.size(); ++i) {
    const UIMenuItem& item = items[i];
    const float rowTop = anchorY + static_cast<float>(i) * R;
    const float rowCentre = rowTop + R * 0.5f;
    if (hover == static_cast<int32_t>(i)) {
      DrawPlainFill(anchorX, rowTop, boxRight, rowTop + R, ThemeColours[ColourAccent30]);
    }
    if (item.checked) {
      const float* c = ThemeColours[ColourFieldText];
      DrawTexturedQuad(anchorX + M, rowCentre - R * 0.25f, anchorX + M + R * 0.5f,
                       rowCentre + R * 0.25f, check.s0, check.t0, check.s1, check.t1, c[0], c[1],
                       c[2], c[3]);
    }
    if (UIFont) {
      UIFont->SetColour(ThemeColours[item.enabled ? ColourFieldText : ColourFieldTextDisabled]);
      UIFont->DrawText(item.text, 0, anchorX + checkColumn + M, rowCentre - T * 0.5f, T);
    }
    // The first row needs no line, as the outline marks its top: three items get two lines.
    if (i > 0) DrawLine(anchorX, rowTop, boxRight, rowTop, 0.0f, 0.0f, 0.0f, 1.0f);
    item.clickRect->Draw();
  }

  // Keeps the last item's colour from carrying over to text drawn later.
  if (UIFont) UIFont->SetColourRGBA(0.0f, 0.0f, 0.0f, 1.0f);
  UIDialog::Draw();
}
