#include "framework/ui/KeyboardManager.h"

#include <cstring>

#include "framework/gl/BitmapFont.h"
#include "framework/ui/PointerManager.h"
#include "framework/ui/UIControl.h"

KeyboardManager* gKeyboardManager = nullptr;

KeyboardManager::KeyboardManager() {
  // Releasing focus hands it to the pointer manager's root when one exists;
  // the clear below then leaves a fresh manager with no focus at all.
  ReleaseFocus(nullptr);
  focus = nullptr;
  std::memset(keyStates, 0, sizeof keyStates);
}

void KeyboardManager::Reset() {
  if (focus) focus->OnFocusLost();
  focus = nullptr;
  std::memset(keyStates, 0, sizeof keyStates);
}

void KeyboardManager::OfferKey(KeyCode code) {
  // The focused control first, then each ancestor, until one handles the key.
  for (UIControl* c = focus; c; c = c->parent) {
    if (c->OnKey(code)) return;
  }
}

void KeyboardManager::SetKeyState(KeyCode code, bool down) {
  if (!KeyCodes::IsValid(code)) return;
  keyStates[code] = down ? 1 : 0;
  if (down) OfferKey(code);
}

uint8_t KeyboardManager::IsKeyDown(KeyCode code) const {
  return KeyCodes::IsValid(code) ? keyStates[code] : 0;
}

void KeyboardManager::SendKey(KeyCode code) {
  if (!KeyCodes::IsValid(code)) return;
  OfferKey(code);
}

bool KeyboardManager::SetFocus(UIControl* control) {
  UIControl* root = gPointerManager ? gPointerManager->root : nullptr;
  UIControl* target = nullptr;
  for (UIControl* c = control; c; c = c->parent) {
    if (c->AcceptsFocus() || c == root) {
      target = c;
      break;
    }
  }
  if (target == focus) return true;
  if (focus) {
    UIControl* old = focus;
    focus = nullptr;
    old->OnFocusLost();
  }
  focus = target;
  if (target) target->OnFocusGained();
  return true;
}

void KeyboardManager::ReleaseFocus(UIControl* control) {
  if (control && control != focus) return;
  if (focus) {
    UIControl* old = focus;
    focus = nullptr;
    old->OnFocusLost();
  }
  // The root holds focus whenever nothing else does.
  if (gPointerManager) SetFocus(gPointerManager->root);
}

bool KeyboardManager::IsPrintable(KeyCode code) {
  return UIFont && KeyCodes::IsValid(code) && UIFont->HasGlyph(code);
}
