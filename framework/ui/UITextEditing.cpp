/*
 * Edits fixed-size, zero-terminated buffers and measures or marks positions in them with the UI
 * font. The steps of TextEditState turn the selection into a clamped span, pass the change to
 * ReplaceText, which enforces the capacity, and then set the caret to match. Positions are clamped
 * against the present length at the time of use, because the fields behind the references can hold
 * values from a longer text. Pointer hits, band and caret add up the same single-character widths,
 * so they agree with each other.
 */
#include "framework/ui/UITextEditing.h"

#include <algorithm>
#include <cstring>

#include "framework/Clock.h"
#include "framework/gl/BitmapFont.h"
#include "framework/gl/DrawPrimitives.h"
#include "framework/gl/UIResources.h"

namespace {

float CharWidth(char c, float size) {
  if (!UIFont) return 0.0f;
  const char one[2] = {c, '\0'};
  return UIFont->GetTextWidth(one, size);
}

// The height of the caret and the selection band about the text's centre line.
float MarkTop(float centreY, float size) { return centreY - size * 0.25f - 2.0f; }
float MarkBottom(float centreY, float size) { return centreY + size * 0.25f + 2.0f; }

}  // namespace

void CopyCut(char* dst, size_t size, const char* src) {
  if (!dst || size == 0) return;
  // The search stops at size - 1, so a longer source is cut and at least one zero always follows
  // the copy.
  const size_t n = src ? strnlen(src, size - 1) : 0;
  if (n > 0) std::memcpy(dst, src, n);
  std::memset(dst + n, 0, size - n);
}

TextSpan SelectionSpan(int start, int end, int length) {
  // A negative length counts as 0, because std::clamp needs its lower bound not to exceed the
  // upper one.
  const int a = std::clamp(start, 0, std::max(length, 0));
  const int b = std::clamp(end, 0, std::max(length, 0));
  return {std::min(a, b), std::max(a, b)};
}

int ReplaceText(char* text, int capacity, int lo, int hi, const char* insert, int count) {
  if (!text || capacity <= 0) return 0;
  const int limit = capacity - 1;
  const int length = static_cast<int>(strnlen(text, static_cast<size_t>(limit)));
  lo = std::clamp(lo, 0, length);
  // A reversed range becomes an empty one at lo, which makes the call a plain insertion.
  hi = std::clamp(hi, lo, length);
  if (!insert || count < 0) count = 0;

  // Inserted characters get the room first and the tail what is left. With capacity 8, "abcdef",
  // range [2, 3) and "XYZ": limit is 7, insertFit 3, tailFit min(3, 2) = 2, and the result is
  // "abXYZde".
  const int insertFit = std::min(count, limit - lo);
  const int tailFit = std::min(length - hi, limit - lo - insertFit);
  // The tail moves first: the inserted characters may land where it was.
  if (tailFit > 0) std::memmove(text + lo + insertFit, text + hi, static_cast<size_t>(tailFit));
  if (insertFit > 0) std::memcpy(text + lo, insert, static_cast<size_t>(insertFit));
  const int newLength = lo + insertFit + std::max(tailFit, 0);
  text[newLength] = '\0';
  return newLength;
}

float TextPrefixWidth(const char* text, int count, float size) {
  if (!text || !UIFont) return 0.0f;
  float width = 0.0f;
  for (int i = 0; i < count && text[i]; ++i) width += CharWidth(text[i], size);
  return width;
}

int TextIndexAt(const char* text, float startX, float size, float x) {
  if (!text) return 0;
  float before = 0.0f;  // width of the characters before i
  int i = 0;
  for (; text[i]; ++i) {
    const float with = before + CharWidth(text[i], size);
    // With 10 unit characters from startX 100, x = 114 passes the first midpoint at 105 but not
    // the second at 115, so the result is 1.
    if (startX + (before + with) * 0.5f > x) return i;
    before = with;
  }
  return i;
}

// ---------------------------------------------------------------------------
// Editing steps
// ---------------------------------------------------------------------------

int TextEditState::Length() const { return static_cast<int>(strnlen(text, capacity - 1)); }

void TextEditState::SelectAll() {
  selectionStart = 0;
  selectionEnd = Length();
  caret = selectionEnd;
}

void TextEditState::CaretLeft() {
  if (HasSelection()) ClearSelection();
  // The step starts from the caret, not from an edge of the dropped selection. A caret beyond the
  // text is first pulled back to its end.
  caret = std::max(std::min(caret, Length()) - 1, 0);
}

void TextEditState::CaretRight() {
  if (HasSelection()) ClearSelection();
  caret = std::min(std::max(caret, 0) + 1, Length());
}

bool TextEditState::TakeSelection(char* out, bool cut) {
  if (!HasSelection()) return false;
  const TextSpan span = SelectionSpan(selectionStart, selectionEnd, Length());
  // Two different positions that both lie past the end clamp to the same place, leaving nothing to
  // copy.
  if (span.Empty()) return false;
  std::memset(out, 0, static_cast<size_t>(capacity));
  // At most capacity - 1 characters are copied over the zeroed buffer, so out stays terminated.
  std::memcpy(out, text + span.lo, static_cast<size_t>(span.hi - span.lo));
  if (cut) {
    ReplaceText(text, capacity, span.lo, span.hi, nullptr, 0);
    caret = span.lo;
    ClearSelection();
  }
  return true;
}

void TextEditState::Paste(const char* insert) {
  if (!insert) return;
  const int limit = capacity - 1;
  const int n = static_cast<int>(strnlen(insert, static_cast<size_t>(limit)));
  const int length = Length();
  const TextSpan span = SelectionSpan(selectionStart, selectionEnd, length);
  const bool selection = HasSelection() && !span.Empty();
  const int at = selection ? span.lo : std::clamp(caret, 0, length);
  ReplaceText(text, capacity, at, selection ? span.hi : at, insert, n);
  if (selection) ClearSelection();
  // The buffer may have cut the pasted text: with capacity 8, pasting 4 characters at 5 gives 9,
  // held to 7.
  caret = std::min(at + n, limit);
}

bool TextEditState::EditKey(KeyCode key, int typingLimit) {
  const bool isCharacter = key != KeyCodes::Backspace && key != KeyCodes::Delete;
  const char ch = static_cast<char>(key & 0xFF);
  // A code whose low byte is 0 would end the text: it is not inserted.
  const bool inserts = isCharacter && ch != '\0';
  const int length = Length();
  const TextSpan span = SelectionSpan(selectionStart, selectionEnd, length);
  // The typing limit is not tested here, since replacing at least one character by at most one
  // cannot lengthen the text.
  if (HasSelection() && !span.Empty()) {
    ReplaceText(text, capacity, span.lo, span.hi, &ch, inserts ? 1 : 0);
    caret = span.lo + (inserts ? 1 : 0);
    ClearSelection();
    return true;
  }
  caret = std::clamp(caret, 0, length);
  if (key == KeyCodes::Backspace) {
    if (caret > 0) {
      ReplaceText(text, capacity, caret - 1, caret, nullptr, 0);
      --caret;
    }
  } else if (key == KeyCodes::Delete) {
    // Delete removes the character after the caret, so the caret stays. At the end of the text the
    // key still counts as handled.
    if (caret < length) ReplaceText(text, capacity, caret, caret + 1, nullptr, 0);
  } else if (length >= typingLimit) {
    // Tested after Backspace and Delete, so a full field can still be shortened.
    return false;
  } else if (inserts) {
    ReplaceText(text, capacity, caret, caret, &ch, 1);
    ++caret;
  }
  return true;
}

// ---------------------------------------------------------------------------
// Selection band and caret
// ---------------------------------------------------------------------------

void DrawSelectionBand(const char* text, TextSpan span, float startX, float centreY, float size) {
  const float x0 = startX + TextPrefixWidth(text, span.lo, size);
  // Measured onward from x0, so the characters before the span are not added up twice.
  const float x1 = x0 + TextPrefixWidth(text + span.lo, span.hi - span.lo, size);
  DrawPlainFill(x0 - 1.0f, MarkTop(centreY, size), x1 + 1.0f, MarkBottom(centreY, size),
                ThemeColours[ColourAccent30]);
}

void DrawBlinkingCaret(const char* text, int at, float startX, float centreY, float size,
                       float& blinkTime) {
  // The caller keeps this timer between frames. It must be passed once per frame, or the blink
  // runs at another speed.
  blinkTime += FrameDelta;
  if (blinkTime < 0.1f) {
    const float x = startX + TextPrefixWidth(text, at, size);
    const float* c = ThemeColours[ColourFocusText];
    DrawLine(x, MarkTop(centreY, size), x, MarkBottom(centreY, size), c[0], c[1], c[2], c[3]);
  }
  if (blinkTime >= 0.2f) blinkTime = 0.0f;
}
