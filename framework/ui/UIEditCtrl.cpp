#include "framework/ui/UIEditCtrl.h"

#include <algorithm>
#include <cstring>

#include "app/base/AppState.h"
#include "app/base/PlatformBridge.h"
#include "framework/Clock.h"
#include "framework/gl/BitmapFont.h"
#include "framework/gl/DrawPrimitives.h"
#include "framework/gl/UIResources.h"
#include "framework/ui/KeyboardManager.h"
#include "framework/ui/UIColourSlot.h"
#include "framework/ui/UISoftKB.h"
#include "framework/ui/UITextEditing.h"

UIEditCtrl::UIEditCtrl(UIControl* parentControl) : UIControlCollection(parentControl) {
  textSize = UIMetrics[17];
}

UIEditCtrl::~UIEditCtrl() {
  // The on-screen keyboard would otherwise report its result to a dead field.
  if (gSoftKB && gSoftKB->parent == this) gSoftKB->parent = nullptr;
}

void UIEditCtrl::NotifyParent() {
  if (parent) parent->OnNotify(this, UIEvents::Pressed);
}

int UIEditCtrl::WorkingLength() const {
  return static_cast<int>(strnlen(workingText, kMaxLength));
}

void UIEditCtrl::SetText(const char* newText) {
  Lock hold(*this);
  CopyCut(workingText, kTextSize, newText);
  std::memcpy(text, workingText, kTextSize);
}

void UIEditCtrl::SetBounds(float x0, float y0, float x1, float y1) {
  UIControl::SetBounds(x0, y0, std::max(x0, x1), std::max(y0, y1));
}

void UIEditCtrl::SelectAll() {
  selectionStart = 0;
  selectionEnd = WorkingLength();
  caret = selectionEnd;
}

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

void UIEditCtrl::OpenSoftKeyboard() {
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

bool UIEditCtrl::OnPointerDown(int, float x, float) {
  if (armed) {
    dragging = 1;
    const int p = CharIndexAt(x);
    selectionStart = selectionEnd = caret = p;
  } else if (UseVirtualKeyboards) {
    OpenSoftKeyboard();
  }
  armed = 1;
  return true;
}

bool UIEditCtrl::OnPointerMove(int, float x, float) {
  if (dragging) selectionEnd = caret = CharIndexAt(x);
  return true;
}

bool UIEditCtrl::OnPointerUp(int, float, float) {
  dragging = 0;
  return true;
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
    if (!pasted || !pasted[0]) return;
    const int n = static_cast<int>(strnlen(pasted, kMaxLength));
    Lock hold(*this);
    const TextSpan span = SelectionSpan(selectionStart, selectionEnd, WorkingLength());
    if (HasSelection() && !span.Empty()) {
      ReplaceText(workingText, kTextSize, span.lo, span.hi, pasted, n);
      ClearSelection();
      caret = std::min(span.lo + n, kMaxLength);
    } else {
      const int at = std::clamp(caret, 0, WorkingLength());
      ReplaceText(workingText, kTextSize, at, at, pasted, n);
      caret = std::min(at + n, kMaxLength);
    }
    return;
  }

  // Copy and cut act on a selection only.
  if (!HasSelection()) return;
  Lock hold(*this);
  const TextSpan span = SelectionSpan(selectionStart, selectionEnd, WorkingLength());
  if (span.Empty()) return;
  char copied[kTextSize] = {};
  std::memcpy(copied, workingText + span.lo, static_cast<size_t>(span.hi - span.lo));
  ClipboardSetText(copied);
  if (key == 'x') {
    ReplaceText(workingText, kTextSize, span.lo, span.hi, nullptr, 0);
    caret = span.lo;
    ClearSelection();
  }
}

void UIEditCtrl::Edit(KeyCode key) {
  const bool isCharacter = key != KeyCodes::Backspace && key != KeyCodes::Delete;
  const char ch = static_cast<char>(key & 0xFF);
  {
    Lock hold(*this);
    const int length = WorkingLength();
    const TextSpan span = SelectionSpan(selectionStart, selectionEnd, length);
    // A code whose low byte is 0 would end the text: it is not inserted.
    const bool inserts = isCharacter && ch != '\0';
    if (HasSelection() && !span.Empty()) {
      ReplaceText(workingText, kTextSize, span.lo, span.hi, &ch, inserts ? 1 : 0);
      caret = span.lo + (inserts ? 1 : 0);
      ClearSelection();
    } else {
      caret = std::clamp(caret, 0, length);
      if (key == KeyCodes::Backspace) {
        if (caret > 0) {
          ReplaceText(workingText, kTextSize, caret - 1, caret, nullptr, 0);
          --caret;
        }
      } else if (key == KeyCodes::Delete) {
        if (caret < length) ReplaceText(workingText, kTextSize, caret, caret + 1, nullptr, 0);
      } else if (length >= kTypingLimit) {
        flashTime = kFlashSeconds;  // full: refused, the field flashes red
      } else if (inserts) {
        ReplaceText(workingText, kTextSize, caret, caret, &ch, 1);
        ++caret;
      }
    }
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
  switch (code) {
    case KeyCodes::Enter:
      entered = 1;
      if (gKeyboardManager) gKeyboardManager->ReleaseFocus(this);
      return true;
    case KeyCodes::Left:
      if (HasSelection()) ClearSelection();
      caret = std::max(std::min(caret, WorkingLength()) - 1, 0);
      return true;
    case KeyCodes::Right:
      if (HasSelection()) ClearSelection();
      caret = std::min(std::max(caret, 0) + 1, WorkingLength());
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

  if (flashTime > 0.0f) {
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
    const float start = TextStartX(text);
    const float y0 = centreY - textSize * 0.25f - 2.0f;
    const float y1 = centreY + textSize * 0.25f + 2.0f;
    const int length = static_cast<int>(strnlen(text, kMaxLength));
    const TextSpan span = SelectionSpan(selectionStart, selectionEnd, length);
    if (!span.Empty()) {
      const float x0 = start + TextPrefixWidth(text, span.lo, textSize);
      const float x1 = x0 + TextPrefixWidth(text + span.lo, span.hi - span.lo, textSize);
      DrawPlainFill(x0 - 1.0f, y0, x1 + 1.0f, y1, ThemeColours[9]);
    }
    caretBlinkTime += FrameDelta;
    if (caretBlinkTime < 0.1f) {
      const float x = start + TextPrefixWidth(text, std::clamp(caret, 0, length), textSize);
      const float* c = ThemeColours[21];
      DrawLine(x, y0, x, y1, c[0], c[1], c[2], c[3]);
    }
    if (caretBlinkTime >= 0.2f) caretBlinkTime = 0.0f;
  }
  PopClipRect();
}
