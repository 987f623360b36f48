#pragma once
// What the text fields (UIEditCtrl, UINumericEdit) share: the pointer and the
// caret keys. The first press since focus arrived arms the field (and, with
// UseVirtualKeyboards, opens its on-screen keyboard or number pad); later
// presses place the caret, and a drag from there selects. A release ends the
// drag. Main thread only.

#include <cstdint>

#include "framework/ui/UIControl.h"
#include "framework/ui/UITextEditing.h"

class UITextField : public UIControlCollection {
 public:
  explicit UITextField(UIControl* parentControl) : UIControlCollection(parentControl) {}

  // The caret position for a pointer at x over the text as drawn.
  virtual int CharIndexAt(float x) = 0;

  bool OnPointerDown(int pointerId, float x, float y) override;
  bool OnPointerMove(int pointerId, float x, float y) override;
  bool OnPointerUp(int pointerId, float x, float y) override;

  uint8_t armed = 0;     // the first press since focus arrived has happened
  uint8_t dragging = 0;  // a press placed the caret; moves select from it

 protected:
  // The working text with its selection and caret, for the editing steps.
  virtual TextEditState Editing() = 0;
  // The first press with UseVirtualKeyboards: the field's own keyboard.
  virtual void OpenVirtualKeyboard() = 0;
  // Left and Right drop the selection and move the caret; true for those two.
  bool CaretKey(KeyCode code);
};
