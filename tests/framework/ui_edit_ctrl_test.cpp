// The single-line text field: focus and selection, caret placement and
// movement, edits within one frame, the clipboard keys through the platform
// bridge, the length limits with the red flash, and the hand-over to the
// on-screen keyboard in touch mode.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/ui/UIEditCtrl.h"
#include "framework/ui/UIImageSelector.h"
#include "framework/ui/UISoftKB.h"
#include "tests/framework/ui_text_test_support.h"

using uitest::Panel;
using uitest::TextUITest;

namespace {

// A parent that notes the field's text as GetText gives it at every notification.
struct TextReader : Panel {
  using Panel::Panel;
  bool OnNotify(UIControl* sender, int event) override {
    if (sender && sender->GetText()) seen.push_back(sender->GetText());
    return Panel::OnNotify(sender, event);
  }
  std::vector<std::string> seen;
};

class EditCtrl : public TextUITest {
 protected:
  void SetUp() override {
    TextUITest::SetUp();
    panel.SetBounds(0, 0, 800, 600);
    panel.AddChild(&edit);
    edit.SetBounds(100, 100, 300, 130);  // centre x 200
    gPointerManager->SetRootControl(&panel);
  }
  // Focus through the keyboard manager (as Tab or the first press does).
  void Focus(const char* text) {
    gKeyboardManager->ReleaseFocus(&edit);
    edit.SetText(text);
    gKeyboardManager->SetFocus(&edit);
    ASSERT_EQ(edit.focused, 1);
  }
  std::string Working() const { return edit.WorkingText(); }
  int Notifications() const { return Count(panel, &edit, 0); }

  TextReader panel{nullptr, "panel", &log};
  UIEditCtrl edit{&panel};
};

}  // namespace

TEST_F(EditCtrl, FocusSelectsAllAndTypingReplacesIt) {
  Focus("abc");
  EXPECT_EQ(edit.selectionStart, 0);
  EXPECT_EQ(edit.selectionEnd, 3);
  EXPECT_EQ(edit.caret, 3);
  Type('x');
  EXPECT_EQ(Working(), "x");
  EXPECT_EQ(edit.caret, 1);
  EXPECT_EQ(edit.selectionStart, edit.selectionEnd);
  // The owner reading in its OnNotify sees the text of the last frame.
  ASSERT_EQ(panel.seen.size(), 1u);
  EXPECT_EQ(panel.seen[0], "abc");
  EXPECT_STREQ(edit.GetText(), "abc");
  edit.RefreshText();  // the next frame
  EXPECT_STREQ(edit.GetText(), "x");
}

TEST_F(EditCtrl, PressesArmThenPlaceTheCaretAndDragSelect) {
  edit.SetText("ab");  // centred: "a" spans 190..200, "b" 200..210
  struct Case {
    float x;
    int index;
  };
  for (const Case& c : {Case{150, 0}, Case{194, 0}, Case{196, 1}, Case{204, 1}, Case{206, 2},
                        Case{400, 2}}) {
    SCOPED_TRACE(c.x);
    EXPECT_EQ(edit.CharIndexAt(c.x), c.index);
  }
  edit.alignment = UIEditCtrl::Left;  // text from left + 2 = 102
  EXPECT_EQ(edit.CharIndexAt(106), 0);
  EXPECT_EQ(edit.CharIndexAt(108), 1);
  edit.alignment = UIEditCtrl::Centred;

  Click(196, 115);  // focus (all selected) and arm: the caret is not placed
  EXPECT_EQ(edit.focused, 1);
  EXPECT_EQ(edit.armed, 1);
  EXPECT_EQ(edit.selectionEnd, 2);
  gPointerManager->PointerDown(0, 206, 115);  // places the caret at 2
  EXPECT_EQ(edit.caret, 2);
  EXPECT_EQ(edit.dragging, 1);
  gPointerManager->PointerDrag(0, 194, 115);  // drags the selection back to 0
  gPointerManager->PointerUp(0, 194, 115);
  EXPECT_EQ(edit.dragging, 0);
  EXPECT_EQ(edit.selectionStart, 2);
  EXPECT_EQ(edit.selectionEnd, 0);
  EXPECT_EQ(edit.caret, 0);
  Type('z');  // a right-to-left selection is replaced like any other
  EXPECT_EQ(Working(), "z");
}

TEST_F(EditCtrl, CaretKeysAndEditsAtTheEnds) {
  struct Case {
    const char* what;
    std::vector<int> keys;  // typed after focus on "abc" (everything selected)
    const char* working;
    int caret;
  };
  using K = std::vector<int>;
  const Case cases[] = {
      {"Left clears the selection and steps back", K{KeyCodes::Left}, "abc", 2},
      {"Left stops at 0", K{KeyCodes::Left, KeyCodes::Left, KeyCodes::Left, KeyCodes::Left}, "abc", 0},
      {"Right stops at the end", K{KeyCodes::Right, KeyCodes::Right}, "abc", 3},
      {"Backspace at 0 changes nothing", K{KeyCodes::Left, KeyCodes::Left, KeyCodes::Left,
                                           KeyCodes::Backspace}, "abc", 0},
      {"Delete at the end changes nothing", K{KeyCodes::Right, KeyCodes::Delete}, "abc", 3},
      {"Delete at the caret", K{KeyCodes::Left, KeyCodes::Left, KeyCodes::Delete}, "ac", 1},
      {"Backspace before the caret", K{KeyCodes::Left, KeyCodes::Backspace}, "ac", 1},
      {"insert in the middle", K{KeyCodes::Left, 'x'}, "abxc", 3},
      {"Backspace on a selection removes it", K{KeyCodes::Backspace}, "", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    panel.notifications.clear();
    Focus("abc");
    int edits = 0;
    for (int k : c.keys) {
      Type(k);
      edits += (k == KeyCodes::Left || k == KeyCodes::Right) ? 0 : 1;
    }
    EXPECT_EQ(Working(), c.working);
    EXPECT_EQ(edit.caret, c.caret);
    EXPECT_EQ(Notifications(), edits);  // every edit notifies, changed or not
    gKeyboardManager->ReleaseFocus(&edit);
  }
}

TEST_F(EditCtrl, KeysTypedWithinOneFrameUseTheWorkingText) {
  // No frame passes between the keys: the text of the last frame is "".
  Focus("");
  TypeText("abc");
  Type(KeyCodes::Left);
  Type(KeyCodes::Right);  // the working text is 3 long even though the text is ""
  Type('d');
  EXPECT_EQ(Working(), "abcd");
  EXPECT_EQ(edit.caret, 4);
  EXPECT_STREQ(edit.GetText(), "");

  // The typing limit counts the working text too.
  Focus(std::string(1021, 'a').c_str());
  Type(KeyCodes::Right);
  Type('b');  // 1,022 characters now
  EXPECT_EQ(edit.flashTime, 0.0f);
  Type('c');  // refused although the text of the last frame holds 1,021
  EXPECT_EQ(Working().size(), 1022u);
  EXPECT_EQ(edit.flashTime, UIEditCtrl::kFlashSeconds);
}

TEST_F(EditCtrl, FullFieldRefusesAPrintableKeyWithARedFlash) {
  Focus(std::string(1022, 'q').c_str());
  Type(KeyCodes::Right);
  panel.notifications.clear();
  Type('z');
  EXPECT_EQ(Working(), std::string(1022, 'q'));
  EXPECT_FLOAT_EQ(edit.flashTime, 0.25f);
  EXPECT_EQ(Notifications(), 1);
  Type(KeyCodes::Backspace);  // room for one again
  Type('z');
  EXPECT_EQ(Working().size(), 1022u);
  EXPECT_EQ(Working().back(), 'z');
  // SetText keeps 1,023 characters.
  edit.SetText(std::string(2000, 'w').c_str());
  EXPECT_EQ(std::string(edit.GetText()).size(), 1023u);
}

TEST_F(EditCtrl, CopyCutAndPasteGoThroughThePlatformBridge) {
  ScriptedPlatformBridge& bridge = platform.bridge;
  Focus("hello world");
  edit.selectionStart = 11;  // "world", selected right to left
  edit.selectionEnd = 6;
  panel.notifications.clear();
  Command('c');
  EXPECT_EQ(bridge.pasteboardText, "world");
  EXPECT_EQ(Working(), "hello world");
  Command('X');
  EXPECT_EQ(bridge.pasteboardText, "world");
  EXPECT_EQ(Working(), "hello ");
  EXPECT_EQ(edit.caret, 6);
  EXPECT_EQ(edit.selectionStart, edit.selectionEnd);

  // Paste at the caret, then over a selection.
  bridge.pasteboardHasText = true;
  bridge.pasteboardText = "there";
  Command('v');
  EXPECT_EQ(Working(), "hello there");
  EXPECT_EQ(edit.caret, 11);
  edit.selectionStart = 0;
  edit.selectionEnd = 5;
  bridge.pasteboardText = "hi";
  Command('V');
  EXPECT_EQ(Working(), "hi there");
  EXPECT_EQ(edit.caret, 2);
  EXPECT_EQ(Notifications(), 0);  // the clipboard keys do not notify

  // Copy without a selection and an empty clipboard change nothing.
  const size_t copies = bridge.CallsOf("Copy").size();
  Command('c');
  EXPECT_EQ(bridge.CallsOf("Copy").size(), copies);
  bridge.pasteboardHasText = false;
  Command('v');
  EXPECT_EQ(Working(), "hi there");

  // A 2,000-character clipboard text is cut to 1,023 characters.
  bridge.pasteboardHasText = true;
  bridge.pasteboardText = std::string(2000, 'p');
  Command('v');
  EXPECT_EQ(Working().size(), 1023u);
  EXPECT_LE(edit.caret, 1023);

  // Command with another key is that key alone.
  Focus("");
  Command('a');
  EXPECT_EQ(Working(), "a");
}

TEST_F(EditCtrl, EnterCommitsAndEscapeGoesToTheParentChain) {
  panel.handlesKeys = false;
  Focus("old");
  TypeText("new");
  log.clear();
  Type(KeyCodes::Escape);
  EXPECT_EQ(log, std::vector<std::string>{"panel:key" + std::to_string(KeyCodes::Escape)});
  EXPECT_EQ(edit.focused, 1);
  panel.seen.clear();
  Type(KeyCodes::Enter);
  EXPECT_EQ(edit.entered, 1);
  EXPECT_EQ(edit.focused, 0);
  EXPECT_EQ(gKeyboardManager->GetFocus(), &panel);
  // The owner told of the end of the editing reads what was typed.
  ASSERT_EQ(panel.seen.size(), 1u);
  EXPECT_EQ(panel.seen[0], "new");
  // Keys without a glyph and the other navigation keys are not the field's.
  gKeyboardManager->SetFocus(&edit);
  for (int code : {KeyCodes::Tab, KeyCodes::Up, KeyCodes::Home, KeyCodes::PageDown, 0x1234})
    EXPECT_FALSE(edit.OnKey(code)) << code;
}

TEST_F(EditCtrl, TouchModeHandsTheTextToTheOnScreenKeyboardAndBack) {
  UseVirtualKeyboards = true;
  UISoftKB keyboard(nullptr);
  gSoftKB = &keyboard;
  const std::string comment(100, 'c');  // longer than the keyboard's default 32
  edit.SetText(comment.c_str());

  Click(200, 115);
  ASSERT_TRUE(keyboard.IsShown());
  EXPECT_EQ(keyboard.parent, &edit);
  EXPECT_EQ(keyboard.maxLength, 1023);
  EXPECT_EQ(std::string(keyboard.GetText()), comment);
  EXPECT_EQ(keyboard.length, 100);
  EXPECT_EQ(gPointerManager->root, &keyboard);

  // Done: the field takes the whole text and tells its owner.
  keyboard.Layout();
  panel.notifications.clear();
  Click(keyboard.backspaceKey->centreX, keyboard.backspaceKey->centreY);
  Click(keyboard.doneKey->centreX, keyboard.doneKey->centreY);
  EXPECT_FALSE(keyboard.IsShown());
  EXPECT_EQ(std::string(edit.GetText()), std::string(99, 'c'));
  EXPECT_EQ(edit.focused, 0);
  EXPECT_EQ(edit.armed, 0);
  EXPECT_EQ(Notifications(), 1);

  // Cancelled (or emptied) keyboard: the text stays as it was.
  Click(200, 115);
  ASSERT_TRUE(keyboard.IsShown());
  keyboard.Layout();
  Click(keyboard.cancelKey->centreX, keyboard.cancelKey->centreY);
  EXPECT_FALSE(keyboard.IsShown());
  EXPECT_EQ(std::string(edit.GetText()), std::string(99, 'c'));

  gSoftKB = nullptr;
}

TEST_F(EditCtrl, DeletingTheFieldDetachesTheKeyboard) {
  UseVirtualKeyboards = true;
  UISoftKB keyboard(nullptr);
  gSoftKB = &keyboard;
  {
    UIEditCtrl field(&panel);
    field.SetBounds(100, 200, 300, 230);
    panel.AddChild(&field);
    Click(200, 215);
    ASSERT_EQ(keyboard.parent, &field);
    panel.RemoveChild(&field);
  }
  EXPECT_EQ(keyboard.parent, nullptr);
  keyboard.Hide();  // tells nobody
  EXPECT_FALSE(keyboard.IsShown());
  gSoftKB = nullptr;
}
