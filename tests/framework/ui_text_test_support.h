#pragma once
// Fixture of the text-entry tests: the input managers and fake clock of
// UITest, a fixed-pitch UI font (every character 32..126 is 10 units wide at
// size 17, so positions are easy to reckon), a 600-unit virtual screen, the
// default metrics, desktop keyboards and a scripted platform bridge whose
// pasteboard the clipboard keys use.

#include <string>

#include "base/AppState.h"
#include "tests/base/ScriptedPlatformBridge.h"
#include "framework/gl/BitmapFont.h"
#include "framework/gl/UIResources.h"
#include "framework/ui/UINumpad.h"
#include "tests/framework/ui_test_support.h"

namespace uitest {

class TextUITest : public UITest {
 protected:
  static constexpr float kCharWidth = 10.0f;  // at size 17

  void SetUp() override {
    UITest::SetUp();
    font = new BitmapFont();
    for (int c = 32; c < 127; ++c) font->AddGlyph(c, 0, 0, 10, 10, 0, 0, 10, 0, 15);
    font->SizeFactor = 1.0f / 17.0f;
    savedFont = UIFont;
    UIFont = font;
    savedHeight = VirtualScreenHeight;
    VirtualScreenHeight = 600.0f;
    savedMetrics = UIMetrics;
    UIMetrics = UIMetricsTable{};
    savedVirtualKeyboards = UseVirtualKeyboards;
    UseVirtualKeyboards = false;
    UINumpad::ForgetPosition();
  }
  void TearDown() override {
    UINumpad::ForgetPosition();
    UseVirtualKeyboards = savedVirtualKeyboards;
    UIMetrics = savedMetrics;
    VirtualScreenHeight = savedHeight;
    UIFont = savedFont;
    delete font;
    UITest::TearDown();
  }

  // A key press and release through the keyboard manager (to the focus chain).
  void Type(int code) {
    gKeyboardManager->SetKeyState(code, true);
    gKeyboardManager->SetKeyState(code, false);
  }
  void TypeText(const std::string& s) {
    for (char c : s) Type(static_cast<unsigned char>(c));
  }
  // Holds Command around one key.
  void Command(int code) {
    gKeyboardManager->SetKeyState(KeyCodes::Command, true);
    Type(code);
    gKeyboardManager->SetKeyState(KeyCodes::Command, false);
  }
  void Click(float x, float y, int id = 0) {
    gPointerManager->PointerDown(id, x, y);
    gPointerManager->PointerUp(id, x, y);
  }
  static int Count(const Panel& panel, const UIControl* sender, int event) {
    int n = 0;
    for (const auto& note : panel.notifications)
      n += (note.sender == sender && note.event == event) ? 1 : 0;
    return n;
  }

  ScopedPlatformBridge platform;
  BitmapFont* font = nullptr;
  BitmapFont* savedFont = nullptr;
  float savedHeight = 0.0f;
  UIMetricsTable savedMetrics;
  bool savedVirtualKeyboards = false;
};

}  // namespace uitest
