// Conversions between UTF-8 and Windows-1252 for the sheet's texts.

#include "print/PdfText.h"

#include <cstdint>
#include <cstring>
#include <vector>

namespace {

// Code points of 0x80 to 0x9F in Windows-1252; 0 for the five unused bytes.
constexpr uint16_t kWin1252High[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// Length of the well-formed UTF-8 sequence at s (n bytes left), 0 when the
// bytes there are not one; *cut is set when they are a valid beginning that
// the end of the text cut short.
size_t SequenceLength(const unsigned char* s, size_t n, bool* cut) {
  *cut = false;
  const unsigned char c = s[0];
  if (c < 0x80) return 1;
  size_t length;
  unsigned char lo = 0x80, hi = 0xBF;  // allowed range of the second byte
  if (c >= 0xC2 && c <= 0xDF) {
    length = 2;
  } else if (c >= 0xE0 && c <= 0xEF) {
    length = 3;
    if (c == 0xE0) lo = 0xA0;  // no overlong forms
    if (c == 0xED) hi = 0x9F;  // no surrogates
  } else if (c >= 0xF0 && c <= 0xF4) {
    length = 4;
    if (c == 0xF0) lo = 0x90;
    if (c == 0xF4) hi = 0x8F;  // nothing above U+10FFFF
  } else {
    return 0;
  }
  for (size_t i = 1; i < length; ++i) {
    if (i >= n) {
      *cut = true;
      return 0;
    }
    const unsigned char b = s[i];
    if (i == 1 ? (b < lo || b > hi) : (b < 0x80 || b > 0xBF)) return 0;
  }
  return length;
}

uint32_t DecodeSequence(const unsigned char* s, size_t length) {
  if (length == 1) return s[0];
  uint32_t cp = s[0] & (0x7F >> length);
  for (size_t i = 1; i < length; ++i) cp = (cp << 6) | (s[i] & 0x3F);
  return cp;
}

uint32_t Win1252ToCodePoint(unsigned char c) {
  if (c >= 0x80 && c <= 0x9F) {
    const uint16_t cp = kWin1252High[c - 0x80];
    return cp ? cp : 0xFFFD;
  }
  return c;
}

// The text's characters: UTF-8 when the whole text is (a cut tail dropped),
// else Windows-1252.
std::vector<uint32_t> CodePoints(const char* text) {
  std::vector<uint32_t> cps;
  if (!text) return cps;
  const auto* s = reinterpret_cast<const unsigned char*>(text);
  const size_t n = std::strlen(text);
  bool utf8 = true;
  for (size_t i = 0; i < n;) {
    bool cut = false;
    const size_t length = SequenceLength(s + i, n - i, &cut);
    if (cut) break;  // the tail is dropped
    if (length == 0) {
      utf8 = false;
      break;
    }
    cps.push_back(DecodeSequence(s + i, length));
    i += length;
  }
  if (utf8) return cps;
  cps.clear();
  for (size_t i = 0; i < n; ++i) cps.push_back(Win1252ToCodePoint(s[i]));
  return cps;
}

}  // namespace

void AppendUtf8(std::string& out, uint32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

std::string SheetTextUtf8(const char* text) {
  std::string out;
  for (uint32_t cp : CodePoints(text)) AppendUtf8(out, cp);
  return out;
}

std::string SheetTextWinAnsi(const char* text) {
  std::string out;
  for (uint32_t cp : CodePoints(text)) {
    char byte = '?';
    if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) {
      byte = static_cast<char>(cp);
    } else {
      for (int k = 0; k < 32; ++k)
        if (kWin1252High[k] == cp) byte = static_cast<char>(0x80 + k);
    }
    out += byte;
  }
  return out;
}
