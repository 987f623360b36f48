// The key map and the key translator: what the core sees of the keyboard.
#include <QtCore/qnamespace.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shell/qt/helpers/KeyInput.h"
#include "framework/ui/KeyCodes.h"

namespace {

TEST(KeyMap, MapsKeysToCoreCodes) {
  struct Case {
    int qtKey;
    char16_t text;
    bool command;
    int expected;
  };
  const Case cases[] = {
      {Qt::Key_A, u'a', false, 'a'},
      {Qt::Key_A, u'A', false, 'A'},  // Shift is in the text
      {Qt::Key_Space, u' ', false, ' '},
      {Qt::Key_AsciiTilde, u'~', false, '~'},
      {Qt::Key_S, 0x13, true, 'S'},  // Ctrl+S: a control character as text, the letter is sent
      {Qt::Key_N, 0, true, 'N'},
      {Qt::Key_1, u'1', true, '1'},
      {Qt::Key_Return, u'\r', false, KeyCodes::Enter},
      {Qt::Key_Enter, u'\r', false, KeyCodes::Enter},
      {Qt::Key_Tab, u'\t', false, KeyCodes::Tab},
      {Qt::Key_Escape, 0x1b, false, KeyCodes::Escape},
      {Qt::Key_Backspace, u'\b', false, KeyCodes::Backspace},
      {Qt::Key_Delete, 0x7f, false, KeyCodes::Delete},
      {Qt::Key_Insert, 0, false, KeyCodes::Insert},
      {Qt::Key_Home, 0, false, KeyCodes::Home},
      {Qt::Key_End, 0, false, KeyCodes::End},
      {Qt::Key_PageUp, 0, false, KeyCodes::PageUp},
      {Qt::Key_PageDown, 0, false, 0xD00},
      {Qt::Key_Left, 0, true, KeyCodes::Left},  // movement keys stay themselves under Ctrl
      {Qt::Key_Right, 0, false, KeyCodes::Right},
      {Qt::Key_Up, 0, false, KeyCodes::Up},
      {Qt::Key_Down, 0, false, KeyCodes::Down},
      // Keys the core does not take.
      {Qt::Key_Clear, 0, false, -1},  // keypad 5 without Num Lock: the "begin" key
      {Qt::Key_Backtab, u'\t', false, -1},  // Shift+Tab is not Tab
      {Qt::Key_Help, 0, false, KeyCodes::Insert},
      {Qt::Key_F5, 0, false, -1},
      {Qt::Key_Eacute, 0x00e9, false, -1},
      {Qt::Key_Shift, 0, false, -1},
      {Qt::Key_Eacute, 0, true, -1},
  };
  for (const Case& c : cases)
    EXPECT_EQ(MapKey(c.qtKey, c.text, c.command), c.expected) << "Qt key 0x" << std::hex << c.qtKey;
}

TEST(KeyMap, ModifiersAreShiftCommandAndOptionButNotAltGr) {
  EXPECT_EQ(MapModifierKey(Qt::Key_Shift), KeyCodes::Shift);
  EXPECT_EQ(MapModifierKey(Qt::Key_Control), KeyCodes::Command);
  EXPECT_EQ(MapModifierKey(Qt::Key_Alt), KeyCodes::Option);
  EXPECT_EQ(MapModifierKey(Qt::Key_AltGr), -1);
  EXPECT_EQ(MapModifierKey(Qt::Key_Meta), -1);
  EXPECT_EQ(MapModifierKey(Qt::Key_S), -1);
}

// A core stand-in: key states and the events in order ("+S" down, "-S" up;
// modifiers by name, other codes as their character or hex value).
class RecordingCore : public CoreKeySink {
 public:
  void KeyDown(int code) override {
    states_[code] = true;
    events.push_back("+" + Name(code));
  }
  void KeyUp(int code) override {
    states_[code] = false;
    events.push_back("-" + Name(code));
  }
  bool IsKeyDown(int code) const override { return code >= 0 && code < 0x10000 && states_[code]; }
  // What the core's own shortcut handling does: marks a key released.
  void MarkReleased(int code) { states_[code] = false; }

  std::vector<std::string> events;

 private:
  static std::string Name(int code) {
    switch (code) {
      case KeyCodes::Shift: return "Shift";
      case KeyCodes::Command: return "Command";
      case KeyCodes::Option: return "Option";
      default: break;
    }
    if (code >= 32 && code <= 126) return std::string(1, static_cast<char>(code));
    char hex[16];
    snprintf(hex, sizeof hex, "0x%X", code);
    return hex;
  }
  bool states_[0x10000] = {};
};

// Scan codes of a usual PC keyboard under X11.
constexpr uint32_t kShiftL = 50, kShiftR = 62, kCtrlL = 37, kAltL = 64, kAltGr = 108, kKeyS = 39, kKeyQ = 24;

using Events = std::vector<std::string>;

class KeyTranslatorTest : public ::testing::Test {
 protected:
  RecordingCore core;
  KeyTranslator keys{&core};
};

TEST_F(KeyTranslatorTest, ShiftAloneGoesDownAndUpAsAKeyState) {
  keys.Press(Qt::Key_Shift, kShiftL, 0, false);
  EXPECT_TRUE(core.IsKeyDown(0x100));
  keys.Release(kShiftL, false);
  EXPECT_EQ(core.events, (Events{"+Shift", "-Shift"}));
  EXPECT_FALSE(core.IsKeyDown(0x100));
}

TEST_F(KeyTranslatorTest, CtrlShiftSReachesTheCoreAsSaveAs) {
  keys.Press(Qt::Key_Control, kCtrlL, 0, false);
  keys.Press(Qt::Key_Shift, kShiftL, 0, true);
  keys.Press(Qt::Key_S, kKeyS, 0x13, true);
  // What the core's shortcut handler looks at when the 'S' arrives: the
  // upper-case letter with Command and Shift down, which is Save As.
  EXPECT_TRUE(core.IsKeyDown('S') && core.IsKeyDown(KeyCodes::Command) && core.IsKeyDown(KeyCodes::Shift));
  keys.Release(kKeyS, false);
  keys.Release(kShiftL, false);
  keys.Release(kCtrlL, false);
  EXPECT_EQ(core.events, (Events{"+Command", "+Shift", "+S", "-S", "-Shift", "-Command"}));
}

TEST_F(KeyTranslatorTest, ReleaseSendsTheCodeOfThePress) {
  // 's' pressed, then Shift: the release text would be 'S', but the core
  // must see 's' go up.
  keys.Press(Qt::Key_S, kKeyS, u's', false);
  keys.Press(Qt::Key_Shift, kShiftL, 0, false);
  keys.Release(kKeyS, false);
  keys.Release(kShiftL, false);
  EXPECT_EQ(core.events, (Events{"+s", "+Shift", "-s", "-Shift"}));
}

TEST_F(KeyTranslatorTest, NoReleaseWithoutAPressAndNoAutoRepeatRelease) {
  // Ctrl+N taken by the menu: only the releases arrive.
  keys.Press(Qt::Key_Control, kCtrlL, 0, false);
  keys.Release(57, false);  // the N key
  // Auto-repeat: press/release pairs while held; the releases are dropped and
  // the presses repeat the key.
  keys.Press(Qt::Key_Q, kKeyQ, 0x11, true);
  keys.Release(kKeyQ, true);
  keys.Press(Qt::Key_Q, kKeyQ, 0x11, true);
  keys.Release(kKeyQ, false);
  keys.Release(kCtrlL, false);
  EXPECT_EQ(core.events, (Events{"+Command", "+Q", "+Q", "-Q", "-Command"}));
}

TEST_F(KeyTranslatorTest, ModifierStaysDownWhileEitherKeyHoldsIt) {
  keys.Press(Qt::Key_Shift, kShiftL, 0, false);
  keys.Press(Qt::Key_Shift, kShiftR, 0, false);
  keys.Release(kShiftL, false);
  EXPECT_TRUE(core.IsKeyDown(KeyCodes::Shift));
  keys.Release(kShiftR, false);
  EXPECT_EQ(core.events, (Events{"+Shift", "-Shift"}));
}

TEST_F(KeyTranslatorTest, FocusLossReleasesEverythingStillDown) {
  keys.Press(Qt::Key_Control, kCtrlL, 0, false);
  keys.Press(Qt::Key_Alt, kAltL, 0, true);
  keys.Press(Qt::Key_Q, kKeyQ, u'q', false);
  keys.ReleaseAll();
  EXPECT_FALSE(core.IsKeyDown(KeyCodes::Command));
  EXPECT_FALSE(core.IsKeyDown(KeyCodes::Option));
  EXPECT_FALSE(core.IsKeyDown('q'));
  EXPECT_EQ(keys.HeldCount(), 0u);
  // The releases then arrive elsewhere or late: nothing more is sent.
  const size_t sent = core.events.size();
  keys.Release(kCtrlL, false);
  keys.Release(kKeyQ, false);
  EXPECT_EQ(core.events.size(), sent);
}

TEST_F(KeyTranslatorTest, AltGrIsNotOption) {
  // AltGr+Q types '@' on a German layout.
  keys.Press(Qt::Key_AltGr, kAltGr, 0, false);
  keys.Press(Qt::Key_At, kKeyQ, u'@', false);
  keys.Release(kKeyQ, false);
  keys.Release(kAltGr, false);
  EXPECT_EQ(core.events, (Events{"+@", "-@"}));
}

TEST_F(KeyTranslatorTest, CoreMarkingShiftReleasedDoesNotConfuseTheTranslator) {
  // Save As marks Shift released itself; the physical release still arrives.
  keys.Press(Qt::Key_Shift, kShiftL, 0, false);
  core.MarkReleased(KeyCodes::Shift);
  keys.Release(kShiftL, false);
  keys.Press(Qt::Key_Shift, kShiftL, 0, false);
  EXPECT_TRUE(core.IsKeyDown(KeyCodes::Shift));
}

}  // namespace
