// The number field: which keys it takes, the value re-read after every key,
// the typing and paste limits, Enter, wheel steps, the bounded formatting of
// the value, and the number pad of touch mode with its shared position.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "framework/ui/UIImageSelector.h"
#include "framework/ui/UINumericEdit.h"
#include "framework/ui/UINumpad.h"
#include "tests/framework/ui_text_test_support.h"

using uitest::Panel;
using uitest::Recorder;
using uitest::TextUITest;

namespace {

// Sends keys, clicks and wheel steps to a UINumericEdit and reads back its working text, value,
// valid flag and the events its owner gets. The panel is both the pointer root and the receiver of
// those events. Focus puts a text into the field and starts the editing; keys then change the
// working text and the value is read from it, while RefreshText goes the other way and writes the
// value into the shown text. The last tests turn on UseVirtualKeyboards, where a press on the
// field opens its UINumpad, whose keys type into the same field.
class NumericEdit : public TextUITest {
 protected:
  void SetUp() override {
    TextUITest::SetUp();
    panel.SetBounds(0, 0, 800, 600);
    panel.AddChild(&field);
    field.SetBounds(100, 100, 300, 130);
    gPointerManager->SetRootControl(&panel);
  }
  // Focuses the field showing text (everything selected).
  void Focus(const char* text) {
    // The field may still be in editing from an earlier case; releasing it first makes SetFocus
    // start anew from the text written in between.
    gKeyboardManager->ReleaseFocus(&field);
    std::snprintf(field.text, sizeof field.text, "%s", text);
    gKeyboardManager->SetFocus(&field);
    ASSERT_EQ(field.editing, 1);
  }
  std::string Working() const { return field.WorkingText(); }
  // Counts event 0 from the field since the panel's notes were last cleared.
  int Notifications() const { return Count(panel, &field, 0); }
  void Tap(UIImageSelector* key) { Click(key->centreX, key->centreY); }

  Panel panel{nullptr, "panel", &log};
  UINumericEdit field{&panel};
};

}  // namespace

TEST_F(NumericEdit, KeyFilteringBySelectionAndFlags) {
  // With flags 3 both '.' and '-' are taken, with 0 neither. The selection end is exclusive: in
  // "12345" a selection from 1 to 3 covers "23", so '9' gives "1945".
  struct Case {
    const char* what;
    int flags;
    const char* text;
    int selStart, selEnd, caret;
    int key;
    // What OnKey returns; a key that is not taken must also leave the text as it was.
    bool handled;
    const char* working;
  };
  const Case cases[] = {
      {"'.' refused: one lies outside the selection", 3, "1.5", 0, 1, 1, '.', false, "1.5"},
      {"'.' replaces a selection holding the '.'", 3, "1.5", 0, 3, 3, '.', true, "."},
      {"'.' into an empty text", 3, "", 0, 0, 0, '.', true, "."},
      {"'.' at the caret", 3, "15", 1, 1, 1, '.', true, "1.5"},
      {"flags 0: no '.'", 0, "12", 2, 2, 2, '.', false, "12"},
      {"flags 0: no '-'", 0, "12", 2, 2, 2, '-', false, "12"},
      {"'-' at the caret, wherever it is", 3, "12", 1, 1, 1, '-', true, "1-2"},
      {"a digit replaces the middle", 3, "12345", 1, 3, 3, '9', true, "1945"},
      {"a letter is not taken", 3, "12", 2, 2, 2, 'a', false, "12"},
      {"Tab goes on", 3, "12", 2, 2, 2, KeyCodes::Tab, false, "12"},
      {"Backspace removes a selection", 3, "12", 0, 2, 2, KeyCodes::Backspace, true, ""},
      {"Delete at the caret", 3, "12", 0, 0, 0, KeyCodes::Delete, true, "2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    field.flags = c.flags;
    Focus(c.text);
    // Set after Focus, which selects everything and would overwrite these positions.
    field.selectionStart = c.selStart;
    field.selectionEnd = c.selEnd;
    field.caret = c.caret;
    EXPECT_EQ(field.OnKey(c.key), c.handled);
    EXPECT_EQ(Working(), c.working);
  }
}

TEST_F(NumericEdit, ValueIsReReadAfterEveryKey) {
  Focus("");
  panel.notifications.clear();
  Type('-');
  EXPECT_EQ(Working(), "-");
  EXPECT_EQ(field.valid, 0);
  EXPECT_EQ(Notifications(), 0);  // not a number yet: nobody is told
  EXPECT_FLOAT_EQ(field.GetValue(), 0);
  TypeText("3.5");
  EXPECT_EQ(field.valid, 1);
  EXPECT_FLOAT_EQ(field.GetValue(), -3.5f);
  EXPECT_EQ(Notifications(), 3);  // "-3", "-3." and "-3.5" read as numbers
  // "-3.5" shrinks to "-3.", "-3", "-" and "". All but the lone "-" are reported, so the count
  // goes from 3 to 6, although the empty text is not valid either.
  for (int i = 0; i < 4; ++i) Type(KeyCodes::Backspace);
  EXPECT_EQ(Working(), "");
  EXPECT_EQ(field.valid, 0);
  EXPECT_EQ(Notifications(), 6);  // "-3", "-" (no), "" (told)

  // SetValue waits while the field is edited; afterwards the value is good again.
  field.SetValue(7);
  // The 7 was ignored; this is still the zero left by the emptied text.
  EXPECT_FLOAT_EQ(field.GetValue(), 0);
  gKeyboardManager->ReleaseFocus(&field);
  field.SetValue(7);
  EXPECT_FLOAT_EQ(field.GetValue(), 7);
  field.RefreshText();
  EXPECT_STREQ(field.GetText(), "7.00");
}

TEST_F(NumericEdit, KeysWithinOneFrameSeeTheWorkingText) {
  Focus("");
  EXPECT_TRUE(field.OnKey('1'));
  EXPECT_TRUE(field.OnKey('.'));
  EXPECT_FALSE(field.OnKey('.'));  // the text of the last frame is still ""
  // Left and Right must move within the working text "1.", taking the caret from 2 to 1 and back.
  // Measured against the shown text, which is empty, the '5' would not land at the end.
  EXPECT_TRUE(field.OnKey(KeyCodes::Left));
  EXPECT_TRUE(field.OnKey(KeyCodes::Right));
  EXPECT_EQ(field.caret, 2);
  EXPECT_TRUE(field.OnKey('5'));
  EXPECT_EQ(Working(), "1.5");
  EXPECT_FLOAT_EQ(field.value, 1.5f);
}

TEST_F(NumericEdit, TypingStopsAtThirtyAndPasteAtThirtyOneCharacters) {
  ScriptedPlatformBridge& bridge = platform.bridge;
  Focus("");
  TypeText(std::string(31, '7'));
  EXPECT_EQ(Working(), std::string(30, '7'));

  // With everything selected the paste replaces the thirty sevens instead of finding the field
  // full; 31 of the 40 characters fit.
  field.SelectAll();
  bridge.pasteboardHasText = true;
  bridge.pasteboardText = std::string(40, '1');
  Command('v');
  EXPECT_EQ(Working(), std::string(31, '1'));
  EXPECT_LE(field.caret, 31);

  // Copy and cut of a selection made right to left; pasted text is not filtered.
  field.selectionStart = 3;
  field.selectionEnd = 1;
  Command('c');
  // Start 3 and end 1 cover the characters at 1 and 2. The cut then leaves 31 - 2 = 29 of them,
  // with the caret at the lower end.
  EXPECT_EQ(bridge.pasteboardText, "11");
  Command('x');
  EXPECT_EQ(Working().size(), 29u);
  EXPECT_EQ(field.caret, 1);
  field.SelectAll();
  bridge.pasteboardText = "abc";
  // The capital letter works as the small one does.
  Command('V');
  EXPECT_EQ(Working(), "abc");
  EXPECT_EQ(field.valid, 0);
  // Any other key with Command held is swallowed after a re-read.
  EXPECT_TRUE(field.OnKey('q') == false);
  gKeyboardManager->SetKeyState(KeyCodes::Command, true);
  EXPECT_TRUE(field.OnKey('q'));
  gKeyboardManager->SetKeyState(KeyCodes::Command, false);
  EXPECT_EQ(Working(), "abc");
}

TEST_F(NumericEdit, EnterOnAnEmptyFieldGivesZeroAndEndsTheEditing) {
  // A value other than zero first, so that the zero at the end can only come from the emptied
  // field.
  field.SetValue(12);
  field.RefreshText();
  Focus("12.00");
  // Focus selected the whole text, so a single Backspace empties it. Its own notification is
  // cleared before Enter is counted.
  Type(KeyCodes::Backspace);
  panel.notifications.clear();
  Type(KeyCodes::Enter);
  EXPECT_EQ(field.editing, 0);
  EXPECT_FLOAT_EQ(field.GetValue(), 0);
  EXPECT_EQ(Working(), "0.00");
  EXPECT_EQ(Notifications(), 2);  // the loss of focus and once more
  field.RefreshText();
  EXPECT_STREQ(field.GetText(), "0.00");
}

TEST_F(NumericEdit, WheelStepsTheValueOverAVisibleEnabledField) {
  field.step = 0.5f;
  field.SetValue(2);
  gPointerManager->PointerScroll(1, 200, 115);
  EXPECT_FLOAT_EQ(field.GetValue(), 1.5f);  // positive steps lower the value
  EXPECT_EQ(Notifications(), 1);
  // Two steps of 0.5 the other way: 1.5 + 1.0 = 2.5.
  gPointerManager->PointerScroll(-2, 200, 115);
  EXPECT_FLOAT_EQ(field.GetValue(), 2.5f);

  struct Case {
    const char* what;
    float x;
    bool visible, enabled;
  };
  // The field spans x 100 to 300, so only the first case misses it; the other two point at it and
  // are refused for their flag.
  for (const Case& c : {Case{"outside", 350, true, true}, Case{"hidden", 200, false, true},
                        Case{"disabled", 200, true, false}}) {
    SCOPED_TRACE(c.what);
    field.visible = c.visible;
    field.enabled = c.enabled;
    gPointerManager->PointerScroll(1, c.x, 115);
    EXPECT_FLOAT_EQ(field.GetValue(), 2.5f);
  }
  field.visible = 1;
  field.enabled = 0;
  // A disabled field is not hit by presses either, even while visible.
  EXPECT_EQ(field.HitTest(0, 200, 115), nullptr);

  // A wheel step ends an editing in progress.
  field.enabled = 1;
  field.SetValue(9);
  field.RefreshText();
  Focus("9.00");
  gPointerManager->PointerScroll(1, 200, 115);
  EXPECT_EQ(field.editing, 0);
  // The step counts from the value 9, giving 8.5.
  EXPECT_FLOAT_EQ(field.GetValue(), 9 - 0.5f);
}

TEST_F(NumericEdit, ValueIsFormattedIntoTheFieldWithoutOverflow) {
  struct Case {
    // A format must hold exactly one number conversion, as the single value is its only argument;
    // "%s", "%n" or a second "%f" would make printf use an argument that does not fit or is not
    // there. "%%" takes none and is allowed.
    const char* format;
    const char* suffix;
    float value;
    const char* shown;
  };
  // The sign depends on the rounded text, not on the value: -0.04 rounds to 0.0 and loses it,
  // while -0.05f lies just beyond the half and shows -0.1. Dropping the sign keeps the width, so
  // "%5.1f" still fills five characters. Number and suffix together are cut to 31.
  const Case cases[] = {
      {"%.02f", "", 1.5f, "1.50"},
      {"%.0f%%", "", 50, "50%"},
      {"%.2f", " mm", 3, "3.00 mm"},
      {"%.02f", "", 1e30f, "1000000015047466219876688855040"},  // cut to 31
      {"%.1f", "  suffix that does not fit any more", 12345.5f,
       "12345.5  suffix that does not f"},
      {"%s", "", 2, "2.00"},       // not a number format: the default
      {"%f %f", "", 2, "2.00"},
      {"%n", "", 2, "2.00"},
      // What reads as zero has no sign; other negatives keep theirs.
      {"%.1f", "\xB0", -0.0f, "0.0\xB0"},
      {"%.1f", "", -0.04f, "0.0"},
      {"%5.1f", "", -0.0f, "  0.0"},
      {"%.0f", "", -0.4f, "0"},
      {"%.1f", "", -0.05f, "-0.1"},
      {"%.2f", "", -1.0f, "-1.00"},
      {"%.1e", "", -0.0f, "0.0e+00"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.format);
    std::snprintf(field.format, sizeof field.format, "%s", c.format);
    std::snprintf(field.suffix, sizeof field.suffix, "%s", c.suffix);
    field.SetValue(c.value);
    field.RefreshText();
    EXPECT_STREQ(field.text, c.shown);
  }
  // An unterminated format field is read no further than the field.
  std::memset(field.format, 'x', sizeof field.format);
  field.SetValueAndText(1);
  // The row of 'x' has no conversion at all, so the default format is used.
  EXPECT_STREQ(field.WorkingText(), "1.00");
  std::strcpy(field.format, "%.02f");
  // SetValueAndText fills the working text without RefreshText and must keep the same limit of 31.
  field.SetValueAndText(1e30f);
  EXPECT_EQ(std::strlen(field.WorkingText()), 31u);
}

TEST_F(NumericEdit, NumberPadTypesIntoTheFieldInTouchMode) {
  UseVirtualKeyboards = true;
  // Only the point is allowed, which is why the pad hides its minus key below.
  field.flags = UINumericEdit::AllowPoint;
  field.SetValue(3);
  field.RefreshText();
  UINumpad& pad = *field.numpad;

  Click(200, 115);
  ASSERT_TRUE(pad.IsShown());
  EXPECT_EQ(gPointerManager->root, &pad);
  EXPECT_EQ(pad.minusAllowed, 0);
  EXPECT_EQ(pad.minusKey->visible, 0);
  EXPECT_EQ(pad.pointKey->visible, 1);
  EXPECT_STREQ(pad.GetText(), "");  // everything selected: the display is empty
  EXPECT_EQ(field.editing, 0);      // the pad took the focus ...
  EXPECT_TRUE(field.IsEditingOrPadShown());  // ... and keeps the field drawn as editing

  panel.notifications.clear();
  Tap(pad.digitKeys[4]);
  Tap(pad.digitKeys[2]);
  Tap(pad.pointKey);
  Tap(pad.digitKeys[5]);
  Tap(pad.backspaceKey);
  Tap(pad.digitKeys[7]);
  // The first digit replaces the selected "3.00"; the text then runs 4, 42, 42., 42.5, 42., 42.7.
  // Each of these reads as a number, hence six notifications.
  EXPECT_EQ(Working(), "42.7");
  EXPECT_FLOAT_EQ(field.GetValue(), 42.7f);
  EXPECT_EQ(Notifications(), 6);
  Click(pad.displayBox.left + 2, pad.displayBox.top + 2);  // the pad takes any press on it
  EXPECT_TRUE(pad.IsShown());

  Type(KeyCodes::Enter);  // physical keys go through the pad
  EXPECT_FALSE(pad.IsShown());
  EXPECT_EQ(gPointerManager->root, &panel);
  EXPECT_EQ(field.armed, 0);
  field.RefreshText();
  EXPECT_STREQ(field.GetText(), "42.70");

  // Every press that gives the field focus opens the pad again.
  Click(200, 115);
  EXPECT_TRUE(pad.IsShown());
  Tap(pad.closeButton);
  EXPECT_FALSE(pad.IsShown());
  // Closing the pad by its button leaves the value as it was.
  EXPECT_FLOAT_EQ(field.GetValue(), 42.7f);
}

TEST_F(NumericEdit, PressOutsideThePadClosesItAndPressesWhatLiesBeneath) {
  UseVirtualKeyboards = true;
  Recorder button(&panel, "button", &log, 10, 10, 60, 60);
  panel.AddChild(&button);
  Click(200, 115);
  ASSERT_TRUE(field.numpad->IsShown());
  log.clear();
  Click(30, 30);
  EXPECT_FALSE(field.numpad->IsShown());
  std::vector<std::string> pressed;
  // The log is shared with the other controls, so only the button's entries are kept: one click
  // both closed the pad and reached the button.
  for (const std::string& entry : log)
    if (entry.rfind("button:", 0) == 0) pressed.push_back(entry);
  EXPECT_EQ(pressed, (std::vector<std::string>{"button:down0(30,30)", "button:up0(30,30)"}));
  // The button is a local and the panel outlives it, so it must leave the child list before it is
  // destroyed.
  panel.RemoveChild(&button);
}

TEST_F(NumericEdit, PadsOpenWhereTheLastDraggedPadWasHidden) {
  UseVirtualKeyboards = true;
  UINumericEdit other(&panel);
  other.SetBounds(100, 200, 300, 230);
  panel.AddChild(&other);

  Click(200, 115);
  UINumpad& first = *field.numpad;
  ASSERT_TRUE(first.IsShown());
  // Nothing has been dragged yet: the pad opens in the middle of the 800 wide screen.
  EXPECT_FLOAT_EQ(first.centreX, 400);
  // Just inside the title bar, the part by which the pad is dragged.
  const float y = first.titleBar.top + 2;
  gPointerManager->PointerDown(0, 300, y);
  gPointerManager->PointerDrag(0, 200, y + 20);
  gPointerManager->PointerUp(0, 200, y + 20);
  EXPECT_TRUE(UINumpad::positionRemembered);
  // Lays the pad out at its dragged place before Enter hides it, so that centreY below is the
  // moved one.
  first.Layout();
  Type(KeyCodes::Enter);
  EXPECT_FALSE(first.IsShown());

  Click(200, 215);
  ASSERT_TRUE(other.numpad->IsShown());
  // The drag went from x 300 to 200, so the shared centre moved from 400 to 300, and another
  // field's pad opens there.
  EXPECT_FLOAT_EQ(other.numpad->centreX, 300);
  EXPECT_FLOAT_EQ(other.numpad->centreY, first.centreY);
  Type(KeyCodes::Enter);
  panel.RemoveChild(&other);
}
