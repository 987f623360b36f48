#pragma once
// Keyboard focus and key states. One instance, reached through gKeyboardManager,
// created at start-up before the pointer manager. A key press is offered to
// the focused control and then up its parent chain until one handles it.
// Main thread only.

#include <cstdint>

#include "framework/ui/KeyCodes.h"

class UIControl;

class KeyboardManager {
 public:
  KeyboardManager();

  // The focus holder gets OnFocusLost; focus becomes null and every key is up.
  void Reset();
  // Records the state; a key down is offered up the focus chain. Codes outside
  // 0..32767 are ignored.
  void SetKeyState(KeyCode code, bool down);
  uint8_t IsKeyDown(KeyCode code) const;
  // Offers a key like a key down, without recording a state.
  void SendKey(KeyCode code);
  // Focuses the nearest ancestor (the control included) that accepts focus or
  // is the pointer manager's root. Always true.
  bool SetFocus(UIControl* control);
  // With a control that does not hold focus: nothing. Otherwise the holder
  // loses focus and the root (when a pointer manager exists) takes it.
  void ReleaseFocus(UIControl* control = nullptr);
  UIControl* GetFocus() const { return focus; }
  // Drops the focus without a callback when it is that control (destruction).
  void Forget(const UIControl* control) {
    if (focus == control) focus = nullptr;
  }
  // True when the UI font has a glyph for the code.
  static bool IsPrintable(KeyCode code);

  UIControl* focus = nullptr;
  uint8_t keyStates[KeyCodes::Count] = {};

 private:
  void OfferKey(KeyCode code);
};

// The one keyboard manager, or null before start-up.
extern KeyboardManager* gKeyboardManager;
