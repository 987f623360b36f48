#include "framework/ui/UINumericEdit.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "app/base/AppState.h"
#include "app/base/PlatformBridge.h"
#include "framework/Clock.h"
#include "framework/gl/BitmapFont.h"
#include "framework/gl/DrawPrimitives.h"
#include "framework/gl/UIResources.h"
#include "framework/ui/KeyboardManager.h"
#include "framework/ui/UIColourSlot.h"
#include "framework/ui/UINumpad.h"
#include "framework/ui/UITextEditing.h"

namespace {

constexpr char kDefaultFormat[] = "%.02f";

// True for a printf format that converts exactly one double (f, F, e, E, g,
// G, a, A with flags, width and precision) and otherwise holds only text and
// "%%". Anything else (a "%s", a "%n", a "*" width) would read arguments that
// are not there.
bool IsFloatFormat(const char* format) {
  int conversions = 0;
  for (const char* p = format; *p; ++p) {
    if (*p != '%') continue;
    ++p;
    if (*p == '%') continue;
    while (*p && std::strchr("-+ #0", *p)) ++p;
    while (*p >= '0' && *p <= '9') ++p;
    if (*p == '.') {
      ++p;
      while (*p >= '0' && *p <= '9') ++p;
    }
    if (!*p || !std::strchr("fFeEgGaA", *p)) return false;
    ++conversions;
  }
  return conversions == 1;
}

}  // namespace

UINumericEdit::UINumericEdit(UIControl* parentControl) : UIControlCollection(parentControl) {
  textSize = UIMetrics[17];
  numpad = new UINumpad(this, this);
}

UINumericEdit::~UINumericEdit() { delete numpad; }

void UINumericEdit::NotifyParent() {
  if (parent) parent->OnNotify(this, UIEvents::Pressed);
}

int UINumericEdit::WorkingLength() const {
  return static_cast<int>(strnlen(workingText, kMaxLength));
}

bool UINumericEdit::IsEditingOrPadShown() const { return editing || (numpad && numpad->shown); }

// ---------------------------------------------------------------------------
// Value and text
// ---------------------------------------------------------------------------

void UINumericEdit::FormatValue(float v, char* out, int size) const {
  if (!out || size <= 0) return;
  // The owner's format field, read as a terminated string and only when it
  // formats one number; the output is cut to the buffer.
  char fmt[kTextSize];
  CopyCut(fmt, sizeof fmt, format);
  if (!IsFloatFormat(fmt)) CopyCut(fmt, sizeof fmt, kDefaultFormat);
  std::snprintf(out, static_cast<size_t>(size), fmt, static_cast<double>(v));
}

void UINumericEdit::SetValueAndText(float v) {
  value = v;
  valid = 1;
  FormatValue(v, workingText, kTextSize);
}

void UINumericEdit::SetValue(float v) {
  if (editing) return;
  value = v;
  valid = 1;  // a value set from outside is a number again, whatever was typed before
}

float UINumericEdit::GetValue() { return valid ? value : 0.0f; }

const char* UINumericEdit::GetText() { return HasSelection() ? "" : text; }

void UINumericEdit::SelectAll() {
  selectionStart = 0;
  selectionEnd = WorkingLength();
  caret = selectionEnd;
}

void UINumericEdit::RefreshText() {
  if (IsEditingOrPadShown()) {
    std::memcpy(text, workingText, kTextSize);
    return;
  }
  FormatValue(value, text, kTextSize);
  const size_t used = std::strlen(text);
  CopyCut(text + used, kTextSize - used, suffix);
}

void UINumericEdit::StepValue(int steps) {
  if (gKeyboardManager) gKeyboardManager->ReleaseFocus(this);
  dragging = 0;
  SetValue(GetValue() - static_cast<float>(steps) * step);
  NotifyParent();
}

void UINumericEdit::ReRead() {
  if (workingText[0] == '\0') {
    valid = 0;
    NotifyParent();
    return;
  }
  float read = 0.0f;
  if (std::sscanf(workingText, "%f", &read) == 1) {
    valid = 1;
    value = read;
    NotifyParent();
  } else {
    valid = 0;  // "-" or "." alone: not a number yet, nobody is told
  }
}

// ---------------------------------------------------------------------------
// Focus, pointer and wheel
// ---------------------------------------------------------------------------

void UINumericEdit::OnFocusGained() {
  editing = 1;
  armed = 0;
  std::memcpy(workingText, text, kTextSize);
  SelectAll();
}

void UINumericEdit::OnFocusLost() {
  editing = 0;
  armed = 0;
  NotifyParent();
}

bool UINumericEdit::OnNotify(UIControl* sender, int event) {
  if (sender && sender == numpad && event == UIEvents::DialogClosed) {
    dragging = 0;
    editing = 0;
    armed = 0;
  }
  return true;
}

UIControl* UINumericEdit::HitTest(int, float x, float y) {
  if (!visible || !enabled) return nullptr;
  return (x >= left && x <= right && y >= top && y <= bottom) ? this : nullptr;
}

int UINumericEdit::CharIndexAt(float x) {
  const float width = UIFont ? UIFont->GetTextWidth(workingText, textSize) : 0.0f;
  return TextIndexAt(workingText, centreX - width * 0.5f, textSize, x);
}

bool UINumericEdit::OnPointerDown(int, float x, float) {
  if (armed) {
    dragging = 1;
    const int p = CharIndexAt(x);
    selectionStart = selectionEnd = caret = p;
  } else if (UseVirtualKeyboards) {
    std::memcpy(workingText, text, kTextSize);
    SelectAll();
    numpad->minusAllowed = (flags & AllowMinus) ? 1 : 0;
    numpad->pointAllowed = (flags & AllowPoint) ? 1 : 0;
    numpad->Show();
  }
  armed = 1;
  return true;
}

bool UINumericEdit::OnPointerMove(int, float x, float) {
  if (dragging) selectionEnd = caret = CharIndexAt(x);
  return true;
}

bool UINumericEdit::OnPointerUp(int, float, float) {
  dragging = 0;
  return true;
}

void UINumericEdit::OnScroll(int steps, float x, float y) {
  // A hidden or disabled field keeps its value under the wheel.
  if (!visible || !enabled) return;
  if (x >= left && x <= right && y >= top && y <= bottom) StepValue(steps);
}

// ---------------------------------------------------------------------------
// Keys
// ---------------------------------------------------------------------------

bool UINumericEdit::PointAllowed() const {
  if (!(flags & AllowPoint)) return false;
  const int length = WorkingLength();
  const TextSpan span = HasSelection() ? SelectionSpan(selectionStart, selectionEnd, length)
                                       : TextSpan{};
  for (int i = 0; i < length; ++i) {
    const bool selected = i >= span.lo && i < span.hi;
    if (workingText[i] == '.' && !selected) return false;
  }
  return true;
}

void UINumericEdit::CommandKey(KeyCode code) {
  const int length = WorkingLength();
  const TextSpan span = SelectionSpan(selectionStart, selectionEnd, length);
  const bool selection = HasSelection() && !span.Empty();
  if (code == 'C' || code == 'c' || code == 'X' || code == 'x') {
    if (!selection) return;
    char copied[kTextSize] = {};
    std::memcpy(copied, workingText + span.lo, static_cast<size_t>(span.hi - span.lo));
    ClipboardSetText(copied);
    if (code == 'X' || code == 'x') {
      ReplaceText(workingText, kTextSize, span.lo, span.hi, nullptr, 0);
      caret = span.lo;
      ClearSelection();
    }
  } else if (code == 'V' || code == 'v') {
    const char* pasted = ClipboardGetText();
    if (!pasted) return;
    const int n = static_cast<int>(std::strlen(pasted));
    const int at = selection ? span.lo : std::clamp(caret, 0, length);
    ReplaceText(workingText, kTextSize, at, selection ? span.hi : at, pasted, n);
    if (selection) ClearSelection();
    caret = std::min(at + n, kMaxLength);
  }
}

void UINumericEdit::Edit(KeyCode key) {
  const bool isCharacter = key != KeyCodes::Backspace && key != KeyCodes::Delete;
  const char ch = static_cast<char>(key & 0xFF);
  const int length = WorkingLength();
  const TextSpan span = SelectionSpan(selectionStart, selectionEnd, length);
  if (HasSelection() && !span.Empty()) {
    ReplaceText(workingText, kTextSize, span.lo, span.hi, &ch, isCharacter ? 1 : 0);
    caret = span.lo + (isCharacter ? 1 : 0);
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
    } else if (length < kTypingLimit) {  // a refused key shows nothing
      ReplaceText(workingText, kTextSize, caret, caret, &ch, 1);
      ++caret;
    }
  }
  ReRead();
}

bool UINumericEdit::OnKey(KeyCode code) {
  if (gKeyboardManager && gKeyboardManager->IsKeyDown(KeyCodes::Command)) {
    CommandKey(code);
    ReRead();
    return true;
  }
  if (code >= '0' && code <= '9') {
    Edit(code);
    return true;
  }
  switch (code) {
    case '.':
      if (!PointAllowed()) return false;
      Edit(code);
      return true;
    case '-':
      if (!(flags & AllowMinus)) return false;
      Edit(code);
      return true;
    case KeyCodes::Backspace:
    case KeyCodes::Delete:
      Edit(code);
      return true;
    case KeyCodes::Left:
      if (HasSelection()) ClearSelection();
      caret = std::max(std::min(caret, WorkingLength()) - 1, 0);
      return true;
    case KeyCodes::Right:
      if (HasSelection()) ClearSelection();
      caret = std::min(std::max(caret, 0) + 1, WorkingLength());
      return true;
    case KeyCodes::Enter:
      if (workingText[0] == '\0') SetValueAndText(0.0f);
      if (gKeyboardManager) gKeyboardManager->ReleaseFocus(this);  // its loss notifies
      dragging = 0;
      NotifyParent();
      return true;
    default:
      return false;
  }
}

// ---------------------------------------------------------------------------
// Drawing
// ---------------------------------------------------------------------------

void UINumericEdit::Draw() {
  if (!visible) return;
  const UIRect rect = {left, top, right, bottom};
  DrawPlainFill(rect, ThemeColour(backgroundColour));
  PushClipRect(rect);

  const bool active = IsEditingOrPadShown();
  if (active) {
    const float* h = ThemeColour(highlightColour);
    DrawPlainFill(left + 1.0f, top + 1.0f, right - 1.0f, bottom - 1.0f, h[0], h[1], h[2],
                  h[3] * 0.5f);
  }
  RefreshText();

  const float width = UIFont ? UIFont->GetTextWidth(text, textSize) : 0.0f;
  if (UIFont) {
    UIFont->SetColour(ThemeColour(active ? editingTextColour : normalTextColour));
    UIFont->DrawText(text, 1, centreX, centreY - textSize * 0.5f, textSize);
    UIFont->SetColourRGBA(0.0f, 0.0f, 0.0f, 1.0f);
  }

  if (active) {
    const float start = centreX - width * 0.5f;
    const float y0 = centreY - textSize * 0.25f - 2.0f;
    const float y1 = centreY + textSize * 0.25f + 2.0f;
    const int length = static_cast<int>(strnlen(text, kMaxLength));
    const TextSpan span = SelectionSpan(selectionStart, selectionEnd, length);
    if (!span.Empty()) {
      const float x0 = start + TextPrefixWidth(text, span.lo, textSize);
      const float x1 = x0 + TextPrefixWidth(text + span.lo, span.hi - span.lo, textSize);
      DrawPlainFill(x0 - 1.0f, y0, x1 + 1.0f, y1, ThemeColours[9]);
    } else {
      caretBlinkTime += FrameDelta;
      if (caretBlinkTime < 0.1f) {
        const float x = start + TextPrefixWidth(text, std::clamp(caret, 0, length), textSize);
        const float* c = ThemeColours[21];
        DrawLine(x, y0, x, y1, c[0], c[1], c[2], c[3]);
      }
      if (caretBlinkTime >= 0.2f) caretBlinkTime = 0.0f;
    }
  }
  PopClipRect();
}
