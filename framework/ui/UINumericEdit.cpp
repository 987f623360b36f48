#include "framework/ui/UINumericEdit.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "base/AppState.h"
#include "base/PlatformBridge.h"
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

// A number that reads as zero is shown without a sign: -0.0 (minus zero,
// or a small negative value rounded away) becomes 0.0.
void DropSignOfZero(char* text) {
  char* sign = text;
  while (*sign == ' ') ++sign;
  if (*sign != '-') return;
  bool zero = false;
  for (const char* d = sign + 1; (*d >= '0' && *d <= '9') || *d == '.'; ++d) {
    if (*d >= '1' && *d <= '9') return;
    zero = zero || *d == '0';
  }
  if (!zero) return;
  if (sign == text) std::memmove(sign, sign + 1, std::strlen(sign));  // the terminator moves too
  else *sign = ' ';  // padded to a width: the width stays
}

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

UINumericEdit::UINumericEdit(UIControl* parentControl) : UITextField(parentControl) {
  textSize = UIMetrics[MetricSmallText];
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
  DropSignOfZero(out);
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

void UINumericEdit::SelectAll() { Editing().SelectAll(); }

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

void UINumericEdit::OpenVirtualKeyboard() {
  std::memcpy(workingText, text, kTextSize);
  SelectAll();
  numpad->minusAllowed = (flags & AllowMinus) ? 1 : 0;
  numpad->pointAllowed = (flags & AllowPoint) ? 1 : 0;
  numpad->Show();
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
  if (code == 'C' || code == 'c' || code == 'X' || code == 'x') {
    char copied[kTextSize];
    if (Editing().TakeSelection(copied, code == 'X' || code == 'x')) ClipboardSetText(copied);
  } else if (code == 'V' || code == 'v') {
    // An empty clipboard text still replaces a selection.
    Editing().Paste(ClipboardGetText());
  }
}

void UINumericEdit::Edit(KeyCode key) {
  Editing().EditKey(key, kTypingLimit);  // a refused key shows nothing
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
  if (CaretKey(code)) return true;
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

bool UINumericEdit::OwnStateMayChange() {
  if (!IsEditingOrPadShown()) return false;
  const int length = static_cast<int>(strnlen(text, kMaxLength));
  return SelectionSpan(selectionStart, selectionEnd, length).Empty();
}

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
    // The caret blinks only while nothing is selected.
    const float start = centreX - width * 0.5f;
    const int length = static_cast<int>(strnlen(text, kMaxLength));
    const TextSpan span = SelectionSpan(selectionStart, selectionEnd, length);
    if (!span.Empty()) {
      DrawSelectionBand(text, span, start, centreY, textSize);
    } else {
      DrawBlinkingCaret(text, std::clamp(caret, 0, length), start, centreY, textSize,
                        caretBlinkTime);
    }
  }
  PopClipRect();
}
