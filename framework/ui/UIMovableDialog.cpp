/*
 * Lets the user drag a dialog by shifting its centre, the one lasting record of its position. The
 * pointer methods only change that centre and the drag flag; the edges follow when a dialog's
 * layout calls PlacePanel, which also decides whether to pull the panel back on screen.
 */
#include "framework/ui/UIMovableDialog.h"

#include <algorithm>

#include "base/AppState.h"
#include "framework/gl/UIResources.h"

UIMovableDialog::UIMovableDialog(UIControl* parentControl) : UIDialog(parentControl) {
  centreX = 400.0f;
  centreY = VirtualScreenHeight * 0.5f;
}

bool UIMovableDialog::InTitleBar(float x, float y) const {
  return x >= titleBar.left && x <= titleBar.right && y >= titleBar.top && y <= titleBar.bottom;
}

UIControl* UIMovableDialog::HitTest(int id, float x, float y) {
  // Where children overlap, the one earlier in the list takes the press.
  for (size_t i = 0; i < children.size(); ++i) {
    if (UIControl* hit = children[i]->HitTest(id, x, y)) return hit;
  }
  return InTitleBar(x, y) ? this : nullptr;
}

bool UIMovableDialog::BeginDrag(float x, float y) {
  if (!InTitleBar(x, y)) return false;
  dragging = 1;
  lastDragX = x;
  lastDragY = y;
  return true;
}

bool UIMovableDialog::OnPointerDown(int, float x, float y) {
  BeginDrag(x, y);
  return true;
}

bool UIMovableDialog::OnPointerMove(int, float x, float y) {
  if (dragging) {
    // Adds only the motion since the last event, so the panel does not jump to centre itself under
    // the pointer.
    centreX += x - lastDragX;
    centreY += y - lastDragY;
    lastDragX = x;
    lastDragY = y;
  }
  return true;
}

bool UIMovableDialog::OnPointerUp(int, float, float) {
  dragging = 0;
  return true;
}

void UIMovableDialog::PlacePanel(float W, float H) {
  if (!dragging) {
    // A panel 200 wide centred at 50 moves to 100. The outer max wins when a panel is larger than
    // the screen, so its left or top edge stays at 0.
    centreX = std::max(W * 0.5f, std::min(centreX, 800.0f - W * 0.5f));
    centreY = std::max(H * 0.5f, std::min(centreY, VirtualScreenHeight - H * 0.5f));
  }
  // SetBounds recomputes the centre from the edges; the exact centre is kept.
  const float cx = centreX, cy = centreY;
  SetBounds(cx - W * 0.5f, cy - H * 0.5f, cx + W * 0.5f, cy + H * 0.5f);
  centreX = cx;
  centreY = cy;
}

void UIMovableDialog::DrawViewBeneath(bool dim) {
  BindControlsAtlas();
  DrawUnderlyingView();
  BindControlsAtlas();
  if (dim) DrawPlainFill(0.0f, 0.0f, 800.0f, VirtualScreenHeight, ThemeColours[ColourScreenDim]);
}
