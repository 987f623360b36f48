/*
 * Asks for a short text, either on a full-screen touch keyboard or in a small dialog around an
 * edit line. UseVirtualKeyboards is read afresh each time, and decides whether ownText or the edit
 * line holds the text and which controls are shown. Taps arrive in OnNotify and physical keys in
 * OnKey; both change ownText through Append and Remove, then hand it to the text line. Draw runs
 * Layout before painting, and Show runs it once earlier. Cancelling clears the text before hiding.
 */
#include "framework/ui/UISoftKB.h"

#include <algorithm>
#include <cstring>

#include "base/AppState.h"
#include "framework/Clock.h"
#include "framework/Color.h"
#include "framework/gl/BitmapFont.h"
#include "framework/gl/UIResources.h"
#include "framework/ui/KeyboardManager.h"
#include "framework/ui/UIEditCtrl.h"
#include "framework/ui/UIImageSelector.h"
#include "framework/ui/UIPropertyList.h"
#include "framework/ui/UITextBox.h"
#include "framework/ui/UITextEditing.h"

UISoftKB* gSoftKB = nullptr;

namespace {

// Each string is in the order of its key array: OnNotify and LayoutOnScreen pair them by index, so
// a change to one needs the other. Adding 32 to a capital gives its small letter, 'Q' 81 to 'q'
// 113.
constexpr char kDigits[] = "1234567890";
constexpr char kUpperRow[] = "QWERTYUIOP";
constexpr char kMiddleRow[] = "ASDFGHJKL";
constexpr char kLowerRow[] = "ZXCVBNM";

// The key starts with no size and gets its place from Layout. The destructor deletes each key
// through its own member, so a new key needs a line there too.
UIImageSelector* MakeKey(UIControlCollection* keyboard) {
  auto* key = new UIImageSelector(keyboard, 0.0f, 0.0f, 0.0f, 0.0f, -1.0f, -1.0f);
  keyboard->AddChild(key);
  return key;
}

// Tint, caption and place one key.
void StyleKey(UIImageSelector* key, float x, float y, float w, float h, const char* caption,
              float captionSize) {
  key->SetPosition(x, y, w, h);
  key->SetColour(ThemeColours[ColourButton]);
  key->SetCaption(caption);
  key->captionSize = captionSize;
  for (int i = 0; i < 4; ++i) key->captionColour[i] = ThemeColours[ColourButtonText][i];
}

// Theme colour 3 over a light text line (theme colour 1 brighter than 0.5),
// else theme colour 2.
const float* ContrastColour() {
  float value = 0.0f;
  RgbToHsv(ThemeColours[ColourPanelBackground], nullptr, nullptr, &value);
  return value > 0.5f ? ThemeColours[ColourContrastOnLight] : ThemeColours[ColourContrastOnDark];
}

}  // namespace

// ---------------------------------------------------------------------------
// Construction
// ---------------------------------------------------------------------------

UISoftKB::UISoftKB(UIControl* parentControl) : UIMovableDialog(parentControl) {
  editLine = new UIEditCtrl(this);
  AddChild(editLine);
  suffixList = new UIPropertyList(this, "");
  AddChild(suffixList);
  for (auto& key : numberKeys) key = MakeKey(this);
  for (auto& key : upperRow) key = MakeKey(this);
  for (auto& key : middleRow) key = MakeKey(this);
  for (auto& key : lowerRow) key = MakeKey(this);
  leftShift = MakeKey(this);
  rightShift = MakeKey(this);
  spaceKey = MakeKey(this);
  textLine = new UITextBox(this);
  AddChild(textLine);
  backspaceKey = MakeKey(this);
  backspaceKey->longPressEnabled = 1;  // repeats every frame while held
  doneKey = MakeKey(this);
  cancelKey = MakeKey(this);
  // Last, because it writes to both the edit line and the text line.
  ClearText();
}

UISoftKB::~UISoftKB() {
  delete editLine;
  delete suffixList;
  for (auto* key : numberKeys) delete key;
  for (auto* key : upperRow) delete key;
  for (auto* key : middleRow) delete key;
  for (auto* key : lowerRow) delete key;
  delete leftShift;
  delete rightShift;
  delete spaceKey;
  delete backspaceKey;
  delete doneKey;
  delete cancelKey;
  delete textLine;
  if (gSoftKB == this) gSoftKB = nullptr;
}

bool UISoftKB::OnScreen() const { return UseVirtualKeyboards; }

// ---------------------------------------------------------------------------
// The text
// ---------------------------------------------------------------------------

void UISoftKB::ShowOwnText() { textLine->SetText(ownText, 0); }

void UISoftKB::ClearText() {
  std::memset(ownText, 0, sizeof ownText);
  length = 0;
  editLine->SetText("");
  textLine->SetText("", 0);
  if (OnScreen() && gKeyboardManager) gKeyboardManager->ReleaseFocus(this);
}

void UISoftKB::SetText(const char* text) {
  if (!OnScreen()) {
    editLine->SetText(text);
    return;
  }
  // The kept length is the length: Backspace then always stays in the text.
  std::memset(ownText, 0, sizeof ownText);
  // The size counts the closing NUL: the default limit of 32 passes 33, and the largest, 1,023,
  // passes 1,024, exactly the size of ownText.
  CopyCut(ownText, static_cast<size_t>(maxLength) + 1, text);
  length = static_cast<int32_t>(std::strlen(ownText));
  ShowOwnText();
}

const char* UISoftKB::GetText() { return OnScreen() ? ownText : editLine->GetText(); }

bool UISoftKB::HasText() {
  const char* text = GetText();
  return text && text[0] != '\0';
}

bool UISoftKB::HasTypedText() { return OnScreen() ? length != 0 : HasText(); }

// The upper bound keeps room for the NUL in ownText. A text already longer is not cut; Append
// refuses more until Backspace brings it below the limit.
void UISoftKB::SetMaxLength(int n) { maxLength = std::clamp(n, 0, kMaxTextLength); }

const char* UISoftKB::GetTextWithSuffix() {
  if (suffixList->ItemCount() == 0) return GetText();
  CopyCut(joinedText, kJoinedSize, GetText());
  if (const UIPropertyListItem* suffix = suffixList->SelectedItem()) {
    // After "steel" used is 5, and 35 bytes are left for the suffix and its NUL. A text of 39
    // characters leaves 1, room for the NUL alone, so no suffix is added.
    const size_t used = std::strlen(joinedText);
    CopyCut(joinedText + used, kJoinedSize - used, suffix->name);
  }
  return joinedText;
}

void UISoftKB::ClearSuffixes() {
  suffixList->items.clear();
  suffixList->selected = 0;
}

void UISoftKB::AddSuffix(const char* text) { suffixList->AddItem(text); }

const UIPropertyListItem* UISoftKB::GetSelectedSuffix() const { return suffixList->SelectedItem(); }

void UISoftKB::Cancel() {
  // Cleared first: the parent is told when the keyboard hides, and takes an empty text as
  // cancelled.
  ClearText();
  Hide();
}

int UISoftKB::CancelIfZero(int flag) {
  if (flag == 0) Cancel();
  return 1;
}

bool UISoftKB::Append(char c) {
  // A NUL is refused because length would then count past the end of the string. The second bound
  // guards the array itself: at length 1,022 the character goes to index 1,022 and the NUL to
  // 1,023, the last one.
  if (c == '\0' || length >= maxLength || length >= kMaxTextLength) return false;
  ownText[length] = c;
  ++length;
  ownText[length] = '\0';
  return true;
}

void UISoftKB::Remove() {
  if (length > 0) {
    --length;
    ownText[length] = '\0';
  }
  if (length == 0) shift = 1;  // the next letter is a capital again
}

// Run by LayoutOnScreen for the captions and again on a letter tap, so that the typed letter
// follows the Shift state of that moment. A held Shift key counts even after the one-shot shift is
// used up.
void UISoftKB::UpdateCapitals() {
  const bool physical = gKeyboardManager && gKeyboardManager->IsKeyDown(KeyCodes::Shift);
  capitals = (shift || leftShift->pressing || rightShift->pressing || physical) ? 1 : 0;
}

// ---------------------------------------------------------------------------
// Showing, keys and notifications
// ---------------------------------------------------------------------------

void UISoftKB::Show() {
  shift = 1;
  Layout();  // hit areas and the mode's controls in place before the first frame
  UIDialog::Show();
  if (!OnScreen() && gKeyboardManager) gKeyboardManager->SetFocus(editLine);
}

void UISoftKB::Hide() { UIDialog::Hide(); }

bool UISoftKB::OnNotify(UIControl* sender, int) {
  // The event is not looked at: each repeated long-press event of the
  // backspace key removes one more character.
  if (sender == backspaceKey) {
    Remove();
  } else if (sender == cancelKey || sender == closeButton) {
    ClearText();
    Hide();
  } else if (sender == doneKey) {
    doneKey->scale = 1.0f;  // no press pop on the way out
    Hide();
  } else if (sender == leftShift || sender == rightShift) {
    // One tap toggles once: the press toggles and switches the key to act on
    // release; the release then only switches it back.
    auto* key = static_cast<UIImageSelector*>(sender);
    // From shift 1, the press arrives with pressing 1 and leaves shift 0; the release arrives with
    // pressing already 0 and leaves shift alone.
    if (key->pressing) {
      shift = shift ? 0 : 1;
      key->actOnRelease = 1;
    } else {
      key->actOnRelease = 0;
    }
  } else if (sender == spaceKey) {
    Append(' ');
  } else {
    for (int i = 0; i < 10; ++i)
      if (sender == numberKeys[i]) Append(kDigits[i]);
    auto letter = [&](UIImageSelector* const* row, const char* letters, int count) {
      for (int i = 0; i < count; ++i) {
        if (sender != row[i]) continue;
        UpdateCapitals();
        const char c = capitals ? letters[i] : static_cast<char>(letters[i] + 32);
        // A letter refused by a full text does not use up the one-shot Shift. Digits and the space
        // leave it on as well.
        if (Append(c)) shift = 0;
      }
    };
    letter(upperRow, kUpperRow, 10);
    letter(middleRow, kMiddleRow, 9);
    letter(lowerRow, kLowerRow, 7);
  }
  ShowOwnText();
  return true;
}

bool UISoftKB::OnKey(KeyCode code) {
  if (code == KeyCodes::Escape) {
    ClearText();
    Hide();
  } else if (code == KeyCodes::Enter) {
    Hide();
  } else if (code == KeyCodes::Backspace) {
    Remove();
  } else if (KeyboardManager::IsPrintable(code)) {
    Append(static_cast<char>(code & 0xFF));
  }
  ShowOwnText();
  return true;  // no key reaches the window beneath
}

// ---------------------------------------------------------------------------
// Layout
// ---------------------------------------------------------------------------

void UISoftKB::Layout() {
  // Only the controls of the current mode can be seen or hit; the others
  // would otherwise answer at the origin, where they were left.
  const bool onScreen = OnScreen();
  editLine->visible = onScreen ? 0 : 1;
  suffixList->visible = (!onScreen && suffixList->ItemCount() > 0) ? 1 : 0;
  for (size_t i = 0; i < children.size(); ++i) {
    UIControl* child = children[i];
    // Settled apart: the first two just above, the Done key below because both modes use it, and
    // the text line by the empty rectangle that LayoutDesktop gives it.
    if (child == editLine || child == suffixList || child == textLine || child == closeButton ||
        child == doneKey)
      continue;
    child->visible = onScreen ? 1 : 0;
  }
  doneKey->visible = 1;
  if (onScreen) LayoutOnScreen();
  else LayoutDesktop();
}

void UISoftKB::LayoutOnScreen() {
  // The full-screen keyboard has no title bar: it is not dragged.
  titleBar = {0.0f, 0.0f, -1.0f, -1.0f};
  // Runs before the captions are chosen, so that they show the case the next tap will type.
  UpdateCapitals();
  const float captionSize = UIMetrics[MetricDialogText];
  char caption[2] = {0, 0};
  for (int i = 0; i < 10; ++i) {
    caption[0] = kDigits[i];
    StyleKey(numberKeys[i], 70.0f + 73.0f * i, 164.0f, 60.0f, 60.0f, caption, captionSize);
  }
  auto row = [&](UIImageSelector* const* keys, const char* letters, int count, float x0, float y) {
    for (int i = 0; i < count; ++i) {
      caption[0] = capitals ? letters[i] : static_cast<char>(letters[i] + 32);
      StyleKey(keys[i], x0 + 73.0f * i, y, 60.0f, 60.0f, caption, captionSize);
    }
  };
  // The rows share a pitch of 73 and are staggered: 106.5 is half a pitch to the right of 70, and
  // 179.5 one and a half. These are key centres, so keys 60 wide have gaps of 13.
  row(upperRow, kUpperRow, 10, 70.0f, 233.3f);
  row(middleRow, kMiddleRow, 9, 106.5f, 302.6f);
  row(lowerRow, kLowerRow, 7, 179.5f, 371.9f);
  StyleKey(leftShift, 80.0f, 371.9f, 102.0f, 60.0f, "Shift", captionSize);
  StyleKey(rightShift, 720.0f, 371.9f, 102.0f, 60.0f, "Shift", captionSize);
  StyleKey(spaceKey, 400.0f, 444.0f, 400.0f, 54.0f, nullptr, captionSize);
  StyleKey(backspaceKey, 770.0f, 84.0f, 60.0f, 60.0f, "<", captionSize);
  StyleKey(doneKey, 720.0f, 444.0f, 102.0f, 54.0f, "Done", captionSize);
  StyleKey(cancelKey, 80.0f, 444.0f, 102.0f, 54.0f, "Cancel", captionSize);

  const float* bg = ThemeColours[ColourPanelBackground];
  const float* fg = ContrastColour();
  textLine->SetBackgroundColour(bg[0], bg[1], bg[2], bg[3]);
  textLine->SetTextColour(fg[0], fg[1], fg[2], fg[3]);
  textLine->SetRect(400.0f, 84.0f, 800.0f, 62.0f);
  textLine->textSize = UIMetrics[MetricLargeText];
}

void UISoftKB::LayoutDesktop() {
  const float m0 = UIMetrics[MetricMargin], m11 = UIMetrics[MetricButton], m12 = UIMetrics[MetricSmallButton],
              m13 = UIMetrics[MetricUnit];
  const float m15 = UIMetrics[MetricDialogText], m16 = UIMetrics[MetricLabelText];
  // The panel is three times as wide as it is high until 800 cuts the width: with m13 at 40 it is
  // 720 by 240, with 50 it is 800 by 300, given a screen high enough.
  const float H = std::min(6.0f * m13, VirtualScreenHeight);
  const float W = std::min(3.0f * H, 800.0f);
  PlacePanel(W, H);
  titleBar = {left, top, right, top + m11 * 0.5f + m0};
  closeButton->SetPosition(right - m11 * 0.5f - m0, top + m11 * 0.5f + m0, m11, m11);

  const float y2 = top + 3.0f * m0 + m15;
  const bool suffixes = suffixList->ItemCount() > 0;
  // The suffix box is 2 * m11 wide and ends m0 from the panel's edge; the edit line stops 2 * m0
  // short of it. With right 700, m0 5 and m11 40 the box starts at 615 and the edit line ends at
  // 605, or at 695 without suffixes.
  const float editRight = right - m0 - (suffixes ? 2.0f * m11 + 2.0f * m0 : 0.0f);
  editLine->textSize = m15;
  editLine->SetBounds(left + m0, y2 + 3.0f * m0, editRight, y2 + 3.0f * m0 + m13);
  if (suffixes) suffixList->PlaceBox(right - m0 - 2.0f * m11, y2 + 3.0f * m0 - m13, 2.0f * m11);

  // The text line is not this mode's: back to its empty rectangle at the
  // origin, also after the on-screen mode placed it.
  textLine->SetRect(0.0f, 0.0f, 0.0f, 0.0f);

  // The position is a centre, so half the key's size is taken off as well: its right and bottom
  // edges lie 2 * m0 inside the panel.
  doneKey->SetPosition(right - 2.0f * m0 - m11, bottom - 2.0f * m0 - m12 * 0.5f, 2.0f * m11, m12);
  doneKey->SetColour(ThemeColours[ColourButton]);
  doneKey->SetCaption(okCaption);
  doneKey->captionSize = m16;
  for (int i = 0; i < 4; ++i) doneKey->captionColour[i] = ThemeColours[ColourButtonText][i];
}

// ---------------------------------------------------------------------------
// Drawing
// ---------------------------------------------------------------------------

void UISoftKB::Draw() {
  Layout();
  if (OnScreen()) DrawOnScreen();
  else DrawDesktop();
}

void UISoftKB::DrawOnScreen() {
  const float m14 = UIMetrics[MetricLargeText];
  const float* contrast = ContrastColour();
  BindControlsAtlas();
  // Painted before UIDialog::Draw, or the fill would cover the keys.
  DrawPlainFill(0.0f, 0.0f, 800.0f, VirtualScreenHeight, ThemeColours[ColourKeyboardFill]);
  UIDialog::Draw();

  if (!UIFont) return;
  if (prompt) {
    UIFont->SetColour(ThemeColours[ColourKeyboardPrompt]);
    UIFont->DrawText(prompt, 0, 20.0f, 15.0f, 26.0f);
  }
  caretBlinkTime += FrameDelta;
  // The caret is on for the first half of the count and off until it passes 1; a very long frame
  // merely restarts the count.
  if (caretBlinkTime < 0.5f) {
    UIFont->SetColour(contrast);
    UIFont->DrawText("_", 0, UIFont->GetTextWidth(ownText, m14) + 0.6f * m14, 72.0f, m14);
  }
  if (caretBlinkTime > 1.0f) caretBlinkTime = 0.0f;
  UIFont->SetColourRGBA(0.0f, 0.0f, 0.0f, 1.0f);
}

void UISoftKB::DrawDesktop() {
  const float m0 = UIMetrics[MetricMargin], m11 = UIMetrics[MetricButton], m13 = UIMetrics[MetricUnit],
              m15 = UIMetrics[MetricDialogText];
  DrawViewBeneath(true);
  // Fills the whole panel in the title colour; the second fill, from y2 down, then covers all but
  // the title strip.
  DrawPlainFill(left, top, right, bottom, ThemeColours[ColourDialogTitleBar]);
  if (UIFont && prompt) {
    UIFont->SetColour(ThemeColours[ColourDialogText]);
    UIFont->DrawText(prompt, 0, left + 2.0f * m0, top + m15 * 0.5f - m0, m15);
    UIFont->SetColourRGBA(0.0f, 0.0f, 0.0f, 1.0f);
  }
  // The same y2 as in LayoutDesktop, and the suffix row below repeats the box position given
  // there: change them together, or the drawing and the placed controls drift apart.
  const float y2 = top + 3.0f * m0 + m15;
  DrawPlainFill(left, y2, right, bottom, ThemeColours[ColourDialogPanel]);
  if (suffixList->visible)
    suffixList->DrawRow(right - m0 - 2.0f * m11, y2 + 3.0f * m0 - m13, 2.0f * m11);
  UIDialog::Draw();
}
