#pragma once
// Text helpers shared by the toolkit's text fields: bounded copies into fixed
// fields, selection spans, in-place replacement within a fixed buffer, and
// character positions measured with the UI font. Main thread only (the font).

#include <cstddef>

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
