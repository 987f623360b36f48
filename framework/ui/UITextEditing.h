#pragma once
// Text helpers shared by the toolkit's text fields: bounded copies into fixed
// fields, selection spans, in-place replacement within a fixed buffer,
// character positions measured with the UI font, the editing steps of a field
// with a caret and a selection, and the selection band and caret they draw.
// Main thread only (the font, the drawing state).

#include <cstddef>
#include <cstdint>

#include "framework/ui/KeyCodes.h"

// Copies at most size - 1 characters of src (null: nothing) into dst and
// zero-fills the rest of the field. Nothing when size is 0.
void CopyCut(char* dst, size_t size, const char* src);

// A selection as a half-open range [lo, hi) of character positions.
struct TextSpan {
  int lo = 0, hi = 0;
  bool Empty() const { return lo == hi; }
};

// The span between two positions given in either order, each clamped to
// 0..length, so it never reaches past the text.
TextSpan SelectionSpan(int start, int end, int length);

// Replaces the characters [lo, hi) of the zero-terminated text in a buffer of
// capacity bytes by the first count characters of insert (which must not lie
// in the buffer). The result is cut to capacity - 1 characters, the inserted
// characters first, then what followed the range. lo and hi are clamped to
// the text. Returns the new length.
int ReplaceText(char* text, int capacity, int lo, int hi, const char* insert, int count);

// Width of the first count characters of text at this size with the UI font
// (0 without a font).
float TextPrefixWidth(const char* text, int count, float size);

// For a text drawn from startX: the index of the first character whose
// midpoint (startX + the mean of the widths before and including it) lies
// right of x, or the text's length when none does.
int TextIndexAt(const char* text, float startX, float size, float x);

// A text field's working buffer with its selection and caret, as the editing
// steps see them: the field's own fields, held by reference. Lengths are
// measured within capacity - 1 characters. Neither locks: a field that guards
// its buffer holds its lock around the step.
struct TextEditState {
  char* text;
  int capacity;
  int32_t& selectionStart;
  int32_t& selectionEnd;
  int32_t& caret;

  int Length() const;
  bool HasSelection() const { return selectionStart != selectionEnd; }
  void ClearSelection() { selectionStart = selectionEnd = 0; }
  // Selection 0 .. length, caret at the end.
  void SelectAll();
  // A press at character position p: caret there, nothing selected; the drag
  // that follows selects from the press to position p.
  void PressAt(int p) { selectionStart = selectionEnd = caret = p; }
  void DragTo(int p) { selectionEnd = caret = p; }
  // The Left and Right keys: a selection is dropped and the caret moves by
  // one character, staying within the text.
  void CaretLeft();
  void CaretRight();
  // Copy and cut: the selected characters into out (capacity bytes,
  // zero-filled); with cut they leave the text, the caret goes to where they
  // began and the selection is cleared. False, out untouched, when nothing
  // within the text is selected.
  bool TakeSelection(char* out, bool cut);
  // Paste: insert (null: nothing) replaces the selection, or goes in at the
  // caret; the selection is cleared and the caret follows the inserted text,
  // at most at capacity - 1. The text is cut to capacity - 1 characters.
  void Paste(const char* insert);
  // Backspace, Delete or the character of key (a code whose low byte is 0
  // inserts nothing) over the selection, else at the caret. False when a
  // character was refused because the text already held typingLimit
  // characters or more.
  bool EditKey(KeyCode key, int typingLimit);
};

// The selection band of a field: theme colour 9 under the characters [span)
// of text drawn from startX at this size, one unit wider at each side, over
// the caret's height about centreY.
void DrawSelectionBand(const char* text, TextSpan span, float startX, float centreY, float size);

// The caret before character at, in theme colour 21: blinkTime advances by
// the frame time; the caret shows while it is below 0.1 s and the cycle
// starts again once it reaches 0.2 s.
void DrawBlinkingCaret(const char* text, int at, float startX, float centreY, float size,
                       float& blinkTime);
