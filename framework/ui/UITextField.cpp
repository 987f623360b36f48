/*
 * Turns pointer positions into caret and selection changes through the CharIndexAt and Editing
 * that each field supplies.
 */
#include "framework/ui/UITextField.h"

#include "base/AppState.h"

bool UITextField::OnPointerDown(int, float x, float) {
  // The arming press leaves dragging at 0, so moves after it do not select.
  if (armed) {
    dragging = 1;
    Editing().PressAt(CharIndexAt(x));
  } else if (UseVirtualKeyboards) {
    OpenVirtualKeyboard();
  }
  armed = 1;
  return true;
}

bool UITextField::OnPointerMove(int, float x, float) {
  if (dragging) Editing().DragTo(CharIndexAt(x));
  return true;
}

bool UITextField::OnPointerUp(int, float, float) {
  dragging = 0;
  return true;
}

bool UITextField::CaretKey(KeyCode code) {
  if (code == KeyCodes::Left) Editing().CaretLeft();
  else if (code == KeyCodes::Right) Editing().CaretRight();
  else return false;
  return true;
}
