#pragma once
// Keyboard events of the window turned into the core's key codes.
//
// The key map: printable ASCII as itself, the editing and movement keys as
// their KeyCodes, anything else -1. With Ctrl (the Command key on Linux) held
// the event's text is a control character, so the key itself gives the code:
// Ctrl+S is 'S' with Command down, as the core's shortcuts expect.
//
// Modifiers: Shift, Ctrl and Alt are Shift, Command and Option, taken from
// their own key events. AltGr is not Option: it only changes the characters
// that other keys type.
//
// KeyTranslator keeps the core's key states consistent with the physical
// keys: the code sent at a key's press is sent again at its release; a
// release whose press never reached the core (a menu shortcut took it) sends
// nothing; auto-repeat releases are dropped; and every key still down when the
// window loses the focus is released, since its release will go elsewhere.
//
// Qt-light: only the Qt::Key values are used, no Qt objects.

#include <cstddef>
#include <cstdint>
#include <vector>

// The core's code for a key press (qtKey a Qt::Key value, firstTextUnit the
// first UTF-16 unit of the event's text or 0, commandHeld when Ctrl is down);
// -1 for a key the core does not take. Modifier keys give -1 here.
int MapKey(int qtKey, char16_t firstTextUnit, bool commandHeld);

// Shift 0x100, Command 0x200 or Option 0x600 for Qt::Key_Shift, Key_Control
// and Key_Alt; -1 for every other key (Key_AltGr, Key_Meta, Key_Super...).
int MapModifierKey(int qtKey);

// Where translated key events go: the core's HandleKeyDown, HandleKeyUp and
// QueryKeyDown in the program, a recorder in tests.
class CoreKeySink {
 public:
  virtual ~CoreKeySink() = default;
  virtual void KeyDown(int code) = 0;
  virtual void KeyUp(int code) = 0;
  virtual bool IsKeyDown(int code) const = 0;
};

class KeyTranslator {
 public:
  explicit KeyTranslator(CoreKeySink* sink) : sink_(sink) {}

  // physicalKey names the key across its press and release (the native scan
  // code, or the Qt key when the platform gives none).
  // An auto-repeated press of a key that is down sends its first code again.
  void Press(int qtKey, uint32_t physicalKey, char16_t firstTextUnit, bool commandHeld);
  void Release(uint32_t physicalKey, bool autoRepeat);
  // The window lost the keyboard focus: every key the core holds down from us
  // goes up.
  void ReleaseAll();

  // Keys pressed and not yet released, as the core saw them.
  size_t HeldCount() const { return held_.size(); }

 private:
  struct HeldKey {
    uint32_t physicalKey;
    int code;
  };
  // A few keys are down at once; more than this many means releases were
  // lost, and the oldest entry is dropped (its key goes up).
  static constexpr size_t kMaxHeld = 32;

  int HeldCode(uint32_t physicalKey) const;
  bool CodeHeldElsewhere(int code, size_t except) const;

  CoreKeySink* sink_;
  std::vector<HeldKey> held_;
};
