#pragma once
// The number field: angles, indexes, percentages, colour components, slider
// values. It holds a float value and shows it through a printf format
// ("%.02f" by default) followed by an optional suffix; while focused the user
// types digits, a decimal point and a minus sign (as the flags allow) with a
// caret and a selection, and the value is re-read after every key. The wheel
// steps the value. Every change notifies the parent with event 0. With
// UseVirtualKeyboards the first press opens the field's own number pad.
//
// Within a frame, edits, the "." test and caret moves use the working text,
// so keys typed in the same frame are never lost; the drawn text (GetText) is
// refreshed once per frame. At most 30 characters are typed; a paste is cut
// to 31.
//
// Owners set format, flags, step, suffix, text size, colour slots and enabled
// directly and place the field with UIControl::SetBounds.
// Main thread only.

#include <cstdint>

#include "framework/gl/UIResources.h"
#include "framework/ui/UIControl.h"
#include "framework/ui/UITextEditing.h"
#include "framework/ui/UITextField.h"

class UINumpad;

class UINumericEdit : public UITextField {
 public:
  static constexpr int kTextSize = 32;      // 31 characters + NUL
  static constexpr int kMaxLength = 31;     // a paste keeps this many
  static constexpr int kTypingLimit = 30;   // a typed character is refused at this length

  enum Flags : int32_t { AllowPoint = 1, AllowMinus = 2 };

  explicit UINumericEdit(UIControl* parent);
  ~UINumericEdit() override;

  // value = v, working text = v through the format.
  void SetValueAndText(float v);
  // Selection 0 .. length, caret at the end.
  void SelectAll();
  // Releases focus, then value = GetValue () - steps x step; notifies.
  void StepValue(int steps);
  // The per-frame step of Draw without drawing: text = the working text
  // while editing or while the pad is shown, otherwise the value through the
  // format followed by the suffix (cut to 31 characters).
  void RefreshText();
  // value through the format into out (size bytes), cut to fit.
  void FormatValue(float v, char* out, int size) const;
  int CharIndexAt(float x) override;
  bool IsEditingOrPadShown() const;
  const char* WorkingText() const { return workingText; }

  bool OnNotify(UIControl* sender, int event) override;
  UIControl* HitTest(int pointerId, float x, float y) override;
  // Steps when (x, y) lies in the rectangle of a visible, enabled field.
  void OnScroll(int steps, float x, float y) override;
  bool OnKey(KeyCode code) override;
  bool AcceptsFocus() override { return visible != 0; }
  // The text, or "" while something is selected.
  const char* GetText() override;
  void OnFocusGained() override;
  void OnFocusLost() override;
  float GetValue() override;          // the value when valid, else 0
  void SetValue(float v) override;    // ignored while editing
  void Draw() override;
  // The caret blinks while editing with nothing selected.
  bool OwnStateMayChange() override;

  float value = 0.0f;
  float step = 1.0f;       // change per wheel notch
  float textSize = 17.0f;  // metric 17 at construction
  int32_t flags = AllowPoint | AllowMinus;
  UINumpad* numpad = nullptr;  // owned
  char text[kTextSize] = {};
  char workingText[kTextSize] = {};
  char format[kTextSize] = "%.02f";
  char suffix[kTextSize] = {};
  uint8_t valid = 1;    // the working text last read as a number
  uint8_t editing = 0;  // between focus gained and lost
  int32_t selectionStart = 0, selectionEnd = 0;  // in the order made; equal: none
  int32_t caret = 0;
  // Theme colour indices: normal text, editing text, background, focus highlight.
  int32_t normalTextColour = ColourFieldText;
  int32_t editingTextColour = ColourFocusText;
  int32_t backgroundColour = ColourFieldBackground;
  int32_t highlightColour = ColourListBackground;
  float caretBlinkTime = 0.0f;
  uint8_t enabled = 1;  // HitTest refuses the field while 0

 private:
  void NotifyParent();
  int WorkingLength() const;
  bool HasSelection() const { return selectionStart != selectionEnd; }
  TextEditState Editing() override { return {workingText, kTextSize, selectionStart, selectionEnd, caret}; }
  // The number pad, with the field's text selected and the flags' keys.
  void OpenVirtualKeyboard() override;
  void CommandKey(KeyCode code);
  // Backspace, Delete or a character; re-reads the value.
  void Edit(KeyCode key);
  void ReRead();
  bool PointAllowed() const;
};
