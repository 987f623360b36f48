#pragma once
// The dialog through which the program asks for a short text: folder, file,
// material and design names and, on touch screens, the content of any text
// field. One instance, gSoftKB, created at start-up with no parent.
//
// Whoever opens it calls ClearText, SetPrompt, optionally SetText and
// SetMaxLength, makes itself the keyboard's parent and calls Show. When the
// keyboard hides, the parent gets OnNotify (keyboard, 2) and reads
// HasTypedText (false: cancelled or empty) and GetText.
//
// Two modes, chosen by UseVirtualKeyboards at every call:
//  - on-screen (set): a full-screen touch keyboard (text line, digits,
//    letters, two one-shot Shift keys, space, backspace that repeats when
//    held, Done, Cancel). The text is the keyboard's own, grown and shrunk
//    only at its end, at most the maximum length (32 by default, 1,023 at
//    most).
//  - desktop (clear): a small dialog dragged by its title bar with the prompt,
//    a UIEditCtrl that takes the physical keyboard, an "Ok" button and the
//    close button as cancel. The text is the edit line's.
// Done, Ok or Enter hide the keyboard with the text; Cancel, the close button
// or Escape hide it with the text cleared.
// Main thread only.

#include <cstdint>

#include "framework/ui/UIMovableDialog.h"

class UIEditCtrl;
class UIImageSelector;
class UIPropertyList;
class UITextBox;
struct UIPropertyListItem;

class UISoftKB : public UIMovableDialog {
 public:
  static constexpr int kMaxTextLength = 1023;   // largest maximum length
  static constexpr int kDefaultMaxLength = 32;
  static constexpr int kJoinedSize = 40;        // 39 characters + NUL
  static constexpr int kCaptionSize = 32;

  explicit UISoftKB(UIControl* parent);
  ~UISoftKB() override;

  // Empties the own text, the edit line and the text line; in on-screen mode
  // the keyboard also gives up keyboard focus.
  void ClearText();
  // On-screen: own text = at most the maximum length of characters of text;
  // desktop: the edit line's SetText.
  void SetText(const char* text);
  const char* GetText() override;
  // The text is not empty (measured).
  bool HasText();
  // Something was typed and kept: on-screen the length is not 0; desktop the
  // edit line's text is not empty.
  bool HasTypedText();
  // The pointer is kept, not the text; null draws no prompt.
  void SetPrompt(const char* text) { prompt = text; }
  // Clamped to 0 .. 1,023.
  void SetMaxLength(int n);
  // The text followed by the selected suffix when the suffix list has items,
  // cut to 39 characters.
  const char* GetTextWithSuffix();
  void ClearSuffixes();
  void AddSuffix(const char* text);
  // The selected suffix, or null.
  const UIPropertyListItem* GetSelectedSuffix() const;
  void Cancel();  // ClearText, then Hide
  int CancelIfZero(int flag);  // Cancel when flag is 0; returns 1

  // Places the keys, the text line, the edit line and the suffix box for the
  // current mode (Draw runs it first; it needs no GL) and shows only the
  // controls of that mode.
  void Layout();
  // Capitals = shift, or a Shift key of the keyboard held, or the physical
  // Shift key down.
  void UpdateCapitals();

  void Show() override;  // shift on; in desktop mode the edit line takes focus
  void Hide() override;
  bool OnNotify(UIControl* sender, int event) override;
  bool OnKey(KeyCode code) override;
  bool AcceptsFocus() override { return shown != 0; }
  void Draw() override;
  // The on-screen keyboard's caret blinks while it is shown; the desktop
  // dialog's edit line is a child and answers for itself.
  bool OwnStateMayChange() override { return OnScreen(); }

  // The desktop panel is the base rectangle; the base centre is its position.
  UITextBox* textLine = nullptr;        // on-screen text line; owned
  UIEditCtrl* editLine = nullptr;       // desktop text; owned
  UIPropertyList* suffixList = nullptr; // endings appended by GetTextWithSuffix; owned
  UIImageSelector* numberKeys[10] = {};  // "1234567890"
  UIImageSelector* upperRow[10] = {};    // "QWERTYUIOP"
  UIImageSelector* middleRow[9] = {};    // "ASDFGHJKL"
  UIImageSelector* lowerRow[7] = {};     // "ZXCVBNM"
  UIImageSelector* leftShift = nullptr;
  UIImageSelector* rightShift = nullptr;
  UIImageSelector* spaceKey = nullptr;
  UIImageSelector* backspaceKey = nullptr;  // repeats while held
  UIImageSelector* doneKey = nullptr;       // the "Ok" button in desktop mode
  UIImageSelector* cancelKey = nullptr;
  int32_t request = 0;  // the opener's own tag
  int32_t length = 0;   // characters in the own text
  int32_t maxLength = kDefaultMaxLength;
  const char* prompt = nullptr;  // not owned
  char ownText[kMaxTextLength + 1] = {};
  char joinedText[kJoinedSize] = {};
  char okCaption[kCaptionSize] = "Ok";
  float caretBlinkTime = 0.0f;
  uint8_t capitals = 0;
  uint8_t shift = 0;  // one-shot Shift

 private:
  bool OnScreen() const;
  // Appends at the end while the text is shorter than the maximum length.
  bool Append(char c);
  void Remove();
  void ShowOwnText();
  void LayoutOnScreen();
  void LayoutDesktop();
  void DrawOnScreen();
  void DrawDesktop();
};

// The one on-screen keyboard, or null before start-up.
extern UISoftKB* gSoftKB;
