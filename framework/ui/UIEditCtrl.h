#pragma once
// The single-line text field: tier names and comments, file and folder
// names, design information, the desktop text box's edit line.
//
// Two buffers: keys and the pointer edit the working text; the text that
// owners read (GetText) is refreshed from it once per frame (Draw), when the
// field loses focus and by SetText. Within a frame every edit, copy, cut and
// caret move works on the working text, so a key typed earlier in the same
// frame is never lost; an owner reading GetText from inside its OnNotify for
// a key still sees the text of the last frame.
//
// Focus selects everything; the first press arms the field (and, with
// UseVirtualKeyboards, opens the on-screen keyboard); later presses place the
// caret and drag-select. Command+C / X / V use the clipboard of the platform
// bridge. Every edit, and the loss of focus, notifies the parent with event 0.
// Typing stops at 1,022 characters with a red flash; SetText and paste keep
// at most 1,023.
//
// Owners set the text size, colour slots, text alpha and alignment field by
// field, and read focused to know whether the field is being edited.
// Main thread only; the two buffers are guarded by the control's own mutex.

#include <cstdint>
#include <mutex>

#include "framework/gl/UIResources.h"
#include "framework/ui/UIControl.h"
#include "framework/ui/UITextEditing.h"
#include "framework/ui/UITextField.h"

class UIEditCtrl : public UITextField {
 public:
  static constexpr int kTextSize = 1024;   // 1,023 characters + NUL
  static constexpr int kMaxLength = 1023;  // SetText and paste keep this many
  static constexpr int kTypingLimit = 1022;  // a printable key is refused at this length
  static constexpr float kFlashSeconds = 0.25f;

  enum Alignment : int32_t { Centred = 0, Left = 1 };

  explicit UIEditCtrl(UIControl* parent);
  ~UIEditCtrl() override;

  // Both buffers = the first 1,023 characters of text (null: empty).
  void SetText(const char* text);
  // left = x0, top = y0, right / bottom = the larger of each pair, centre the
  // midpoint (x1 < x0 gives zero width).
  void SetBounds(float x0, float y0, float x1, float y1);
  // Selection 0 .. length, caret at the end.
  void SelectAll();
  // The per-frame step of Draw without drawing: text = working text.
  void RefreshText();
  // The caret position for a pointer at x over the text as drawn.
  int CharIndexAt(float x) override;
  // Where the text starts across: left + 2 when left-aligned, otherwise
  // centred on the control.
  float TextStartX(const char* shown) const;
  const char* WorkingText() const { return workingText; }

  bool OnNotify(UIControl* sender, int event) override;
  UIControl* HitTest(int pointerId, float x, float y) override;
  bool OnKey(KeyCode code) override;
  bool AcceptsFocus() override { return visible != 0; }
  const char* GetText() override { return text; }
  void OnFocusGained() override;
  void OnFocusLost() override;
  void Draw() override;
  // The caret blinks while the field has focus; the "full" flash fades (the
  // frame after its last step draws it gone).
  bool OwnStateMayChange() override { return focused || flashTime > 0.0f || flashDrawn; }

  char text[kTextSize] = {};
  char workingText[kTextSize] = {};
  float textSize = 17.0f;  // metric 17 at construction
  uint8_t focused = 0;
  uint8_t entered = 0;  // Enter ended the editing
  int32_t selectionStart = 0, selectionEnd = 0;  // in the order made; equal: none
  int32_t caret = 0;
  // Theme colour indices: normal text, focused text, background, focus highlight.
  int32_t normalTextColour = ColourFieldText;
  int32_t focusedTextColour = ColourFocusText;
  int32_t backgroundColour = ColourFieldBackground;
  int32_t highlightColour = ColourListBackground;
  float textAlpha = 1.0f;
  float caretBlinkTime = 0.0f;
  float flashTime = 0.0f;  // seconds left of the red "full" flash
  uint8_t flashDrawn = 0;  // the last frame drew the flash
  float flashColour[4] = {1.0f, 0.0f, 0.0f, 1.0f};
  int32_t alignment = Centred;  // other values draw no text
  uint8_t locked = 0;           // 1 while the control holds its lock

 private:
  // Holds the mutex and the locked flag for one scope.
  class Lock {
   public:
    explicit Lock(UIEditCtrl& control) : control_(control), guard_(control.lock_) {
      control_.locked = 1;
    }
    ~Lock() { control_.locked = 0; }
    Lock(const Lock&) = delete;
    Lock& operator=(const Lock&) = delete;

   private:
    UIEditCtrl& control_;
    std::lock_guard<std::mutex> guard_;
  };

  void NotifyParent();
  TextEditState Editing() override { return {workingText, kTextSize, selectionStart, selectionEnd, caret}; }
  // Copy (C), cut (X) and paste (V) with Command held.
  void ClipboardKey(char key);
  // Backspace, Delete or a printable character; always notifies.
  void Edit(KeyCode key);
  // The on-screen keyboard, with the field's text selected.
  void OpenVirtualKeyboard() override;

  std::mutex lock_;
};
