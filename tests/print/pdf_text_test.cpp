// The sheet's text conversions: UTF-8 kept, Windows-1252 converted, a cut
// tail dropped, and WinAnsi for the standard faces.

#include <gtest/gtest.h>

#include "print/PdfText.h"

namespace {

TEST(SheetText, Utf8) {
  struct Case {
    const char* in;
    const char* out;
  };
  const Case cases[] = {
      {"", ""},
      {"Round 96", "Round 96"},
      {"Größe – Ørsted Ελλάδα", "Größe – Ørsted Ελλάδα"},  // valid UTF-8 as it is
      {"\xF0\x9F\x92\x8E gem", "\xF0\x9F\x92\x8E gem"},  // four-byte sequence
      {"Gr\xC3", "Gr"},                                    // a field cut inside "ö"
      {"\xCE\xB1\xE2\x80", "\xCE\xB1"},                    // cut inside a three-byte sequence
      {"Crown 42\xB0", "Crown 42°"},                       // GemCad's Windows-1252
      {"Gr\xF6\xDF" "e", "Größe"},
      {"\x80 \x96 \x9C", "€ – œ"},                         // the 0x80..0x9F block
      {"\x81", "\xEF\xBF\xBD"},                            // unused byte: replacement character
      {"\xC0\xAF", "À¯"},                                  // overlong form: not UTF-8
      {"\xED\xA0\x80", "í\xC2\xA0\xE2\x82\xAC"},           // surrogate: not UTF-8
      {"\xC3\xA9\xB0", "Ã©°"},                             // one stray byte makes it all 1252
  };
  for (const Case& c : cases) EXPECT_EQ(SheetTextUtf8(c.in), c.out) << c.in;
  EXPECT_EQ(SheetTextUtf8(nullptr), "");
}

TEST(SheetText, WinAnsi) {
  struct Case {
    const char* in;
    const char* out;
  };
  const Case cases[] = {
      {"Round", "Round"},
      {"Größe", "Gr\xF6\xDF" "e"},
      {"45°", "45\xB0"},
      {"€ – Œ", "\x80 \x96 \x8C"},
      {"Ελλάδα", "??????"},
      {"Crown 42\xB0", "Crown 42\xB0"},  // Windows-1252 in, the same bytes out
      {"\xF0\x9F\x92\x8E", "?"},
  };
  for (const Case& c : cases) EXPECT_EQ(SheetTextWinAnsi(c.in), c.out) << c.in;
}

}  // namespace
