// The on-screen keyboard in both modes: the one-shot Shift, the repeating
// backspace, the length limits, Done / Cancel / the physical keys and their
// result for the opener, and the desktop text box with its edit line.

#include <gtest/gtest.h>

#include <string>

#include "framework/ui/UIEditCtrl.h"
#include "framework/ui/UIImageSelector.h"
#include "framework/ui/UIPropertyList.h"
#include "framework/ui/UISoftKB.h"
#include "framework/ui/UITextBox.h"
#include "tests/framework/ui_text_test_support.h"

using uitest::Panel;
using uitest::TextUITest;

namespace {

// The opener: it notes what the keyboard holds when it reports closing.
struct Opener : Panel {
  using Panel::Panel;
  bool OnNotify(UIControl* sender, int event) override {
    if (keyboard && sender == keyboard && event == UIEvents::DialogClosed) {
      ++closed;
      typed = keyboard->HasTypedText();
      result = keyboard->GetText();
    }
    return Panel::OnNotify(sender, event);
  }
  UISoftKB* keyboard = nullptr;
  int closed = 0;
  bool typed = false;
  std::string result;
};

class SoftKB : public TextUITest {
 protected:
  void SetUp() override {
    TextUITest::SetUp();
    opener.SetBounds(0, 0, 800, 600);
    gPointerManager->SetRootControl(&opener);
  }
  // Opens the keyboard as an opener does, in the given mode.
  void Open(bool onScreen, const char* text = nullptr, int maxLength = -1) {
    UseVirtualKeyboards = onScreen;
    keyboard.ClearText();
    keyboard.SetPrompt("Folder name");
    if (maxLength >= 0) keyboard.SetMaxLength(maxLength);
    if (text) keyboard.SetText(text);
    keyboard.parent = &opener;
    keyboard.Show();
    ASSERT_TRUE(keyboard.IsShown());
  }
  void Tap(UIImageSelector* key) { Click(key->centreX, key->centreY); }
  // Taps the letter keys of a word (upper-case letters name the keys).
  void TapLetters(const char* word) {
    for (const char* p = word; *p; ++p) {
      const char c = static_cast<char>(*p & ~32);
      UIImageSelector* key = nullptr;
      const char* rows[] = {"QWERTYUIOP", "ASDFGHJKL", "ZXCVBNM"};
      UIImageSelector* const* keys[] = {keyboard.upperRow, keyboard.middleRow, keyboard.lowerRow};
      for (int r = 0; r < 3 && !key; ++r)
        for (int i = 0; rows[r][i]; ++i)
          if (rows[r][i] == c) key = keys[r][i];
      ASSERT_NE(key, nullptr) << *p;
      Tap(key);
    }
  }

  Opener opener{nullptr, "opener", nullptr};
  UISoftKB keyboard{nullptr};
  void TearDown() override {
    keyboard.Hide();
    TextUITest::TearDown();
  }

 public:
  SoftKB() { opener.keyboard = &keyboard; }
};

}  // namespace

TEST_F(SoftKB, OnScreenShiftIsOneShotAndTogglesOncePerTap) {
  Open(true);
  TapLetters("HI");
  EXPECT_STREQ(keyboard.GetText(), "Hi");  // the first letter a capital, then small
  EXPECT_EQ(keyboard.shift, 0);

  Tap(keyboard.leftShift);  // one tap: the next letter only is a capital
  EXPECT_EQ(keyboard.shift, 1);
  EXPECT_EQ(keyboard.leftShift->actOnRelease, 0);
  TapLetters("TH");
  Tap(keyboard.spaceKey);
  Tap(keyboard.numberKeys[0]);
  Tap(keyboard.numberKeys[9]);
  EXPECT_STREQ(keyboard.GetText(), "HiTh 10");

  Tap(keyboard.rightShift);
  Tap(keyboard.rightShift);  // twice: back off
  TapLetters("A");
  EXPECT_STREQ(keyboard.GetText(), "HiTh 10a");

  // Backspace on an empty text sets shift again.
  keyboard.ClearText();
  keyboard.shift = 0;
  Tap(keyboard.backspaceKey);
  EXPECT_EQ(keyboard.shift, 1);
  TapLetters("OK");
  EXPECT_STREQ(keyboard.GetText(), "Ok");
  // Captions follow the capitals.
  keyboard.Layout();
  EXPECT_STREQ(keyboard.upperRow[0]->caption, "q");
  keyboard.shift = 1;
  keyboard.Layout();
  EXPECT_STREQ(keyboard.upperRow[0]->caption, "Q");
}

TEST_F(SoftKB, HeldBackspaceRepeatsEveryFrameAfterThreeQuartersOfASecond) {
  Open(true, "abcdef");
  gPointerManager->PointerDown(0, keyboard.backspaceKey->centreX, keyboard.backspaceKey->centreY);
  EXPECT_STREQ(keyboard.GetText(), "abcde");
  auto frame = [&] { keyboard.backspaceKey->UISelector::Draw(); };  // its long-press timer
  uitest::FakeNow += 0.5f;
  frame();
  EXPECT_STREQ(keyboard.GetText(), "abcde");
  uitest::FakeNow += 0.3f;
  for (int i = 0; i < 3; ++i) frame();
  EXPECT_STREQ(keyboard.GetText(), "ab");
  for (int i = 0; i < 5; ++i) frame();
  EXPECT_STREQ(keyboard.GetText(), "");
  EXPECT_EQ(keyboard.length, 0);
  gPointerManager->PointerUp(0, keyboard.backspaceKey->centreX, keyboard.backspaceKey->centreY);
  frame();
  EXPECT_EQ(keyboard.shift, 1);
}

TEST_F(SoftKB, LengthLimitsAndTheKeptLength) {
  struct Case {
    const char* what;
    int maxLength;  // -1: the default
    int given;      // characters handed to SetText
    int kept;
    bool full;      // a further letter is refused
  };
  const Case cases[] = {
      {"default maximum 32", -1, 40, 32, true},
      {"maximum 16", 16, 20, 16, true},
      {"a long comment with the field's 1,023", 1023, 600, 600, false},
      {"a text longer than any maximum", 1023, 1500, 1023, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    keyboard.maxLength = UISoftKB::kDefaultMaxLength;
    Open(true, std::string(static_cast<size_t>(c.given), 'k').c_str(), c.maxLength);
    EXPECT_EQ(std::string(keyboard.GetText()).size(), static_cast<size_t>(c.kept));
    EXPECT_EQ(keyboard.length, c.kept);  // the length is the kept length
    TapLetters("X");
    EXPECT_EQ(keyboard.length, c.full ? c.kept : c.kept + 1);
    if (!c.full) Type(KeyCodes::Backspace);
    Type(KeyCodes::Backspace);  // stays inside the text
    EXPECT_EQ(std::string(keyboard.GetText()), std::string(static_cast<size_t>(c.kept - 1), 'k'));
    EXPECT_EQ(keyboard.length, c.kept - 1);
    keyboard.Hide();
  }
  // Typed from empty: the seventeenth character is refused at maximum 16.
  Open(true, nullptr, 16);
  for (int i = 0; i < 17; ++i) Tap(keyboard.numberKeys[i % 10]);
  EXPECT_STREQ(keyboard.GetText(), "1234567890123456");
  keyboard.SetMaxLength(5000);
  EXPECT_EQ(keyboard.maxLength, 1023);
}

TEST_F(SoftKB, OnScreenDoneCancelAndPhysicalKeysGiveTheOpenerItsResult) {
  struct Case {
    const char* what;
    int how;  // 0 Done key, 1 Cancel key, 2 close button, 3 Enter, 4 Escape
    bool typed;
    const char* text;
  };
  const Case cases[] = {{"Done", 0, true, "Abc"},     {"Cancel", 1, false, ""},
                        {"close button", 2, false, ""}, {"Enter", 3, true, "Abc"},
                        {"Escape", 4, false, ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    opener.closed = 0;
    Open(true);
    TapLetters("AB");
    Type('c');  // a physical key is appended as typed
    Type('~');
    Type(KeyCodes::Backspace);
    EXPECT_STREQ(keyboard.textLine->text, "Abc");
    switch (c.how) {
      case 0: Tap(keyboard.doneKey); break;
      case 1: Tap(keyboard.cancelKey); break;
      case 2: Tap(keyboard.closeButton); break;
      case 3: Type(KeyCodes::Enter); break;
      default: Type(KeyCodes::Escape); break;
    }
    EXPECT_FALSE(keyboard.IsShown());
    EXPECT_EQ(gPointerManager->root, &opener);
    EXPECT_EQ(opener.closed, 1);
    EXPECT_EQ(opener.typed, c.typed);
    EXPECT_EQ(opener.result, c.text);
  }
}

TEST_F(SoftKB, OnScreenShowsOnlyItsKeysAndTheTextLineTakesNoPress) {
  Open(true, "abc");
  EXPECT_EQ(keyboard.editLine->visible, 0);
  EXPECT_EQ(keyboard.suffixList->visible, 0);
  EXPECT_EQ(keyboard.HitTest(0, 0, 0), nullptr);  // nothing left over at the origin
  EXPECT_EQ(keyboard.textLine->HitTest(0, 100, 84), nullptr);
  Click(100, 84);  // on the text line
  EXPECT_STREQ(keyboard.GetText(), "abc");
  EXPECT_TRUE(keyboard.IsShown());
  // Keys are placed as laid out: the first number key and the space bar.
  EXPECT_FLOAT_EQ(keyboard.numberKeys[0]->centreX, 70);
  EXPECT_FLOAT_EQ(keyboard.numberKeys[0]->centreY, 164);
  EXPECT_FLOAT_EQ(keyboard.spaceKey->halfWidth, 200);
  EXPECT_STREQ(keyboard.doneKey->caption, "Done");
}

TEST_F(SoftKB, DesktopTextBoxTypesIntoItsEditLine) {
  Open(false, "draft");
  EXPECT_EQ(gKeyboardManager->GetFocus(), keyboard.editLine);  // typing goes straight in
  EXPECT_EQ(keyboard.editLine->visible, 1);
  EXPECT_EQ(keyboard.backspaceKey->visible, 0);  // the touch keys are neither seen nor hit
  EXPECT_STREQ(keyboard.doneKey->caption, "Ok");
  TypeText("Oval");  // replaces the selected "draft"
  Type(KeyCodes::Enter);  // ends the edit line's editing only
  EXPECT_TRUE(keyboard.IsShown());
  EXPECT_EQ(gKeyboardManager->GetFocus(), &keyboard);
  Type(KeyCodes::Enter);
  EXPECT_FALSE(keyboard.IsShown());
  EXPECT_EQ(opener.closed, 1);
  EXPECT_TRUE(opener.typed);
  EXPECT_EQ(opener.result, "Oval");

  // The Ok button, right after typing in the same frame.
  Open(false);
  TypeText("Pear");
  Tap(keyboard.doneKey);
  EXPECT_EQ(opener.result, "Pear");

  // Escape is not the edit line's: it reaches the keyboard, which cancels.
  Open(false, "keep");
  TypeText("x");
  Type(KeyCodes::Escape);
  EXPECT_FALSE(keyboard.IsShown());
  EXPECT_FALSE(opener.typed);
  EXPECT_EQ(opener.result, "");

  // The title bar drags the box; it comes back on screen after the drag.
  Open(false);
  const float x = keyboard.titleBar.left + 20, y = keyboard.titleBar.top + 2;
  gPointerManager->PointerDown(0, x, y);
  gPointerManager->PointerDrag(0, x - 600, y);
  keyboard.Layout();
  EXPECT_LT(keyboard.left, 0);
  gPointerManager->PointerUp(0, x - 600, y);
  keyboard.Layout();
  EXPECT_FLOAT_EQ(keyboard.left, 0);
}

TEST_F(SoftKB, SuffixesJoinTheTextAndMoveTheEditLine) {
  Open(false);
  keyboard.Layout();
  const float fullRight = keyboard.editLine->right;
  keyboard.AddSuffix(".brl");
  keyboard.AddSuffix(".gem");
  keyboard.suffixList->selected = 1;
  keyboard.Layout();
  EXPECT_EQ(keyboard.suffixList->visible, 1);
  EXPECT_LT(keyboard.editLine->right, fullRight);
  keyboard.editLine->SetText("marquise");
  EXPECT_STREQ(keyboard.GetTextWithSuffix(), "marquise.gem");
  keyboard.editLine->SetText(std::string(50, 'm').c_str());
  EXPECT_EQ(std::string(keyboard.GetTextWithSuffix()), std::string(39, 'm'));
  keyboard.suffixList->selected = 7;  // not an item: the text alone
  keyboard.editLine->SetText("oval");
  EXPECT_STREQ(keyboard.GetTextWithSuffix(), "oval");
  keyboard.ClearSuffixes();
  EXPECT_STREQ(keyboard.GetTextWithSuffix(), "oval");
  EXPECT_EQ(keyboard.CancelIfZero(1), 1);
  EXPECT_TRUE(keyboard.IsShown());
  EXPECT_EQ(keyboard.CancelIfZero(0), 1);
  EXPECT_FALSE(keyboard.IsShown());
  EXPECT_FALSE(keyboard.HasTypedText());
}
