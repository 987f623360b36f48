#include "framework/ui/UIEditCtrl.h"

#include <algorithm>
#include <cstring>

#include "base/AppState.h"
#include "base/PlatformBridge.h"
#include "framework/Clock.h"
#include "framework/gl/BitmapFont.h"
#include "framework/gl/DrawPrimitives.h"
#include "framework/gl/UIResources.h"
#include "framework/ui/KeyboardManager.h"
#include "framework/ui/UIColourSlot.h"
#include "framework/ui/UISoftKB.h"
#include "framework/ui/UITextEditing.h"

UIEditCtrl::UIEditCtrl(UIControl* parentControl) : UITextField(parentControl) {
  textSize = UIMetrics[MetricSmallText];
}

UIEditCtrl::~UIEditCtrl() {
  // The on-screen keyboard would otherwise report its result to a dead field.
  if (gSoftKB && gSoftKB->parent == this) gSoftKB->parent = nullptr;
}

void UIEditCtrl::NotifyParent() {
  if (parent) parent->OnNotify(this, UIEvents::Pressed);
}

void UIEditCtrl::SetText(const char* newText) {
  Lock hold(*this);
  CopyCut(workingText, kTextSize, newText);
  std::memcpy(text, workingText, kTextSize);
}

void UIEditCtrl::SetBounds(float x0, float y0, float x1, float y1) {
  UIControl::SetBounds(x0, y0, std::max(x0, x1), std::max(y0, y1));
}

void UIEditCtrl::SelectAll() { Editing().SelectAll(); }

void UIEditCtrl::RefreshText() {
  Lock hold(*this);
  std::memcpy(text, workingText, kTextSize);
}

float UIEditCtrl::TextStartX(const char* shown) const {
  if (alignment == Left) return left + 2.0f;
  const float width = (UIFont && shown) ? UIFont->GetTextWidth(shown, textSize) : 0.0f;
  return centreX - width * 0.5f;
}

int UIEditCtrl::CharIndexAt(float x) {
  // Positions index the working text, so the caret never lands beyond it.
  Lock hold(*this);
  return TextIndexAt(workingText, TextStartX(workingText), textSize, x);
}

// ---------------------------------------------------------------------------
// Focus and pointer
// ---------------------------------------------------------------------------

void UIEditCtrl::OnFocusGained() {
  focused = 1;
  armed = 0;
  entered = 0;
  {
    Lock hold(*this);
    std::memcpy(workingText, text, kTextSize);
  }
  SelectAll();
}

void UIEditCtrl::OnFocusLost() {
  focused = 0;
  armed = 0;
  dragging = 0;
  // The editing ends here: the owner reads the text it is told about now, so
  // keys typed since the last frame belong in it.
  RefreshText();
  NotifyParent();
}

UIControl* UIEditCtrl::HitTest(int, float x, float y) {
  if (!visible) return nullptr;
  return (x >= left && x <= right && y >= top && y <= bottom) ? this : nullptr;
}

void UIEditCtrl::OpenVirtualKeyboard() {
  {
    Lock hold(*this);
    std::memcpy(workingText, text, kTextSize);
  }
  SelectAll();
  if (!gSoftKB) return;
  gSoftKB->ClearText();
  gSoftKB->SetMaxLength(kMaxLength);
  gSoftKB->SetText(workingText);
  gSoftKB->parent = this;
  gSoftKB->Show();
}

bool UIEditCtrl::OnNotify(UIControl* sender, int) {
  // The on-screen keyboard closed: take its text unless it has none.
  if (sender && gSoftKB && sender == gSoftKB && gSoftKB->HasText()) {
    {
      Lock hold(*this);
      CopyCut(workingText, kTextSize, gSoftKB->GetText());
      std::memcpy(text, workingText, kTextSize);
    }
    if (gKeyboardManager) gKeyboardManager->ReleaseFocus(this);
    dragging = 0;
    focused = 0;
    armed = 0;
    NotifyParent();
  }
  return true;
}

// ---------------------------------------------------------------------------
// Keys
// ---------------------------------------------------------------------------

void UIEditCtrl::ClipboardKey(char key) {
  if (key == 'v') {
    const char* pasted = ClipboardGetText();
    if (!pasted || !pasted[0]) return;  // an empty clipboard leaves the selection alone
    Lock hold(*this);
    Editing().Paste(pasted);
    return;
  }

  // Copy and cut act on a selection only.
  Lock hold(*this);
  char copied[kTextSize];
  if (Editing().TakeSelection(copied, key == 'x')) ClipboardSetText(copied);
}

void UIEditCtrl::Edit(KeyCode key) {
  {
    Lock hold(*this);
    // Full: the key is refused and the field flashes red.
    if (!Editing().EditKey(key, kTypingLimit)) flashTime = kFlashSeconds;
  }
  NotifyParent();  // after every edit, changed or not
}

bool UIEditCtrl::OnKey(KeyCode code) {
  const bool command = gKeyboardManager && gKeyboardManager->IsKeyDown(KeyCodes::Command);
  if (command) {
    switch (code) {
      case 'C': case 'c': ClipboardKey('c'); return true;
      case 'X': case 'x': ClipboardKey('x'); return true;
      case 'V': case 'v': ClipboardKey('v'); return true;
      default: break;  // handled as the key alone
    }
  }
  if (CaretKey(code)) return true;
  switch (code) {
    case KeyCodes::Enter:
      entered = 1;
      if (gKeyboardManager) gKeyboardManager->ReleaseFocus(this);
      return true;
    case KeyCodes::Backspace:
    case KeyCodes::Delete:
      Edit(code);
      return true;
    default:
      break;
  }
  if (KeyboardManager::IsPrintable(code)) {
    Edit(code);
    return true;
  }
  return false;  // Escape, Tab, Up, Down, Home, End, ... go on to the parent chain
}

// ---------------------------------------------------------------------------
// Drawing
// ---------------------------------------------------------------------------

void UIEditCtrl::Draw() {
  if (!visible) return;
  const UIRect rect = {left, top, right, bottom};
  DrawPlainFill(rect, ThemeColour(backgroundColour));
  PushClipRect(rect);

  flashDrawn = flashTime > 0.0f ? 1 : 0;
  if (flashDrawn) {
    DrawPlainFill(left, top, right, bottom, flashColour[0], flashColour[1], flashColour[2],
                  flashColour[3] * 4.0f * flashTime);
    flashTime -= FrameDelta;
  }
  if (focused) {
    const float* h = ThemeColour(highlightColour);
    DrawPlainFill(left + 1.0f, top + 1.0f, right - 1.0f, bottom - 1.0f, h[0], h[1], h[2],
                  h[3] * 0.5f);
  }

  RefreshText();

  if (UIFont) {
    const float* c = ThemeColour(focused ? focusedTextColour : normalTextColour);
    UIFont->SetColourRGBA(c[0], c[1], c[2], c[3] * textAlpha);
    UIFont->MaxLineWidth = right - left;  // cut at the right edge
    const float y = centreY - textSize * 0.5f;
    if (alignment == Left) UIFont->DrawText(text, 0, left + 2.0f, y, textSize);
    else if (alignment == Centred) UIFont->DrawText(text, 1, centreX, y, textSize);
    UIFont->MaxLineWidth = 1000000.0f;
    UIFont->SetColourRGBA(0.0f, 0.0f, 0.0f, 1.0f);
  }

  if (focused) {
    // The caret blinks over a selection too.
    const float start = TextStartX(text);
    const int length = static_cast<int>(strnlen(text, kMaxLength));
    const TextSpan span = SelectionSpan(selectionStart, selectionEnd, length);
    if (!span.Empty()) DrawSelectionBand(text, span, start, centreY, textSize);
    DrawBlinkingCaret(text, std::clamp(caret, 0, length), start, centreY, textSize, caretBlinkTime);
  }
  PopClipRect();
}
