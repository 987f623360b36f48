#include "framework/ui/UITextEditing.h"

#include <algorithm>
#include <cstring>

#include "framework/gl/BitmapFont.h"

namespace {

float CharWidth(char c, float size) {
  if (!UIFont) return 0.0f;
  const char one[2] = {c, '\0'};
  return UIFont->GetTextWidth(one, size);
}

}  // namespace

void CopyCut(char* dst, size_t size, const char* src) {
  if (!dst || size == 0) return;
  const size_t n = src ? strnlen(src, size - 1) : 0;
  if (n > 0) std::memcpy(dst, src, n);
  std::memset(dst + n, 0, size - n);
}

TextSpan SelectionSpan(int start, int end, int length) {
  const int a = std::clamp(start, 0, std::max(length, 0));
  const int b = std::clamp(end, 0, std::max(length, 0));
  return {std::min(a, b), std::max(a, b)};
}

int ReplaceText(char* text, int capacity, int lo, int hi, const char* insert, int count) {
  if (!text || capacity <= 0) return 0;
  const int limit = capacity - 1;
  const int length = static_cast<int>(strnlen(text, static_cast<size_t>(limit)));
  lo = std::clamp(lo, 0, length);
  hi = std::clamp(hi, lo, length);
  if (!insert || count < 0) count = 0;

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
    if (startX + (before + with) * 0.5f > x) return i;
    before = with;
  }
  return i;
}
