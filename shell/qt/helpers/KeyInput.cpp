#include "shell/qt/helpers/KeyInput.h"

#include <QtCore/qnamespace.h>

#include "framework/ui/KeyCodes.h"

namespace {

struct SpecialKey {
  int qtKey;
  int code;
};

// Keys that are not characters. Insert also stands for Help, which sits
// where Insert is on other keyboards. Shift+Tab arrives as Key_Backtab, a key
// of its own that the core does not take (it is not Tab).
constexpr SpecialKey kSpecialKeys[] = {
    {Qt::Key_Return, KeyCodes::Enter},     {Qt::Key_Enter, KeyCodes::Enter},
    {Qt::Key_Tab, KeyCodes::Tab},
    {Qt::Key_Escape, KeyCodes::Escape},    {Qt::Key_Backspace, KeyCodes::Backspace},
    {Qt::Key_Up, KeyCodes::Up},            {Qt::Key_Down, KeyCodes::Down},
    {Qt::Key_Left, KeyCodes::Left},        {Qt::Key_Right, KeyCodes::Right},
    {Qt::Key_Delete, KeyCodes::Delete},    {Qt::Key_Home, KeyCodes::Home},
    {Qt::Key_End, KeyCodes::End},          {Qt::Key_PageUp, KeyCodes::PageUp},
    {Qt::Key_PageDown, KeyCodes::PageDown}, {Qt::Key_Insert, KeyCodes::Insert},
    {Qt::Key_Help, KeyCodes::Insert},
};

bool IsPrintableAscii(int c) { return c >= 32 && c <= 126; }

}  // namespace

int MapKey(int qtKey, char16_t firstTextUnit, bool commandHeld) {
  for (const SpecialKey& key : kSpecialKeys)
    if (key.qtKey == qtKey) return key.code;
  // With Ctrl held the text is a control character (or nothing); the Qt key
  // of a character key is its Latin-1 code, upper case for letters.
  if (commandHeld) return IsPrintableAscii(qtKey) ? qtKey : KeyCodes::None;
  if (IsPrintableAscii(firstTextUnit)) return firstTextUnit;
  return KeyCodes::None;
}

int MapModifierKey(int qtKey) {
  switch (qtKey) {
    case Qt::Key_Shift:
      return KeyCodes::Shift;
    case Qt::Key_Control:
      return KeyCodes::Command;
    case Qt::Key_Alt:
      return KeyCodes::Option;
    default:
      return KeyCodes::None;
  }
}

int KeyTranslator::HeldCode(uint32_t physicalKey) const {
  for (const HeldKey& key : held_)
    if (key.physicalKey == physicalKey) return key.code;
  return KeyCodes::None;
}

bool KeyTranslator::CodeHeldElsewhere(int code, size_t except) const {
  for (size_t i = 0; i < held_.size(); ++i)
    if (i != except && held_[i].code == code) return true;
  return false;
}

void KeyTranslator::Press(int qtKey, uint32_t physicalKey, char16_t firstTextUnit,
                          bool commandHeld) {
  // A repeat of a key already down repeats the code of its first press, so
  // its release matches whatever the modifiers did in between.
  const int heldCode = HeldCode(physicalKey);
  if (heldCode != KeyCodes::None) {
    if (MapModifierKey(qtKey) == KeyCodes::None) sink_->KeyDown(heldCode);
    return;
  }

  const int modifier = MapModifierKey(qtKey);
  const int code = modifier != KeyCodes::None ? modifier : MapKey(qtKey, firstTextUnit, commandHeld);
  if (code == KeyCodes::None) return;

  if (held_.size() >= kMaxHeld) {
    const int dropped = held_.front().code;
    held_.erase(held_.begin());
    if (!CodeHeldElsewhere(dropped, held_.size())) sink_->KeyUp(dropped);
  }
  held_.push_back({physicalKey, code});
  // A modifier is a key state: it goes down once, however many keys hold it.
  if (modifier != KeyCodes::None && sink_->IsKeyDown(modifier)) return;
  sink_->KeyDown(code);
}

void KeyTranslator::Release(uint32_t physicalKey, bool autoRepeat) {
  if (autoRepeat) return;
  for (size_t i = 0; i < held_.size(); ++i) {
    if (held_[i].physicalKey != physicalKey) continue;
    const int code = held_[i].code;
    const bool stillHeld = CodeHeldElsewhere(code, i);
    held_.erase(held_.begin() + static_cast<std::ptrdiff_t>(i));
    if (!stillHeld) sink_->KeyUp(code);
    return;
  }
  // No press of this key reached the core: nothing to release.
}

void KeyTranslator::ReleaseAll() {
  std::vector<HeldKey> held;
  held.swap(held_);
  for (size_t i = 0; i < held.size(); ++i) {
    bool sentBefore = false;
    for (size_t j = 0; j < i; ++j) sentBefore = sentBefore || held[j].code == held[i].code;
    if (!sentBefore) sink_->KeyUp(held[i].code);
  }
  // Whatever else left a modifier down in the core: with the focus gone no
  // modifier is known to be held any more.
  for (int modifier : {KeyCodes::Shift, KeyCodes::Command, KeyCodes::Option})
    if (sink_->IsKeyDown(modifier)) sink_->KeyUp(modifier);
}
