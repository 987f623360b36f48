/*
 * Holds the case helpers to plain ASCII: all 256 byte values go through both conversions, and the
 * equality, prefix and suffix tests run over one table of text pairs.
 */
#include <gtest/gtest.h>

#include "model/AsciiText.h"

namespace {

TEST(AsciiText, OnlyTheTwentySixLettersChangeCase) {
  // The counter is an int because a char could not reach 256 to end the loop.
  for (int b = 0; b < 256; ++b) {
    const char c = static_cast<char>(b);
    const bool upper = b >= 'A' && b <= 'Z', lower = b >= 'a' && b <= 'z';
    EXPECT_EQ(AsciiLower(c), upper ? static_cast<char>(b + 32) : c) << b;
    EXPECT_EQ(AsciiUpper(c), lower ? static_cast<char>(b - 32) : c) << b;
  }
}

TEST(AsciiText, ComparisonsIgnoreAsciiCaseOnly) {
  struct Case {
    const char* text;
    const char* other;
    bool equal, starts, ends;
  };
  // The bytes c9 and e9 are 32 apart, just like an ASCII letter pair, yet must compare as
  // different. Each escape ends before the m, which is not a hex digit.
  const Case cases[] = {
      {"Round.GEM", ".gem", false, false, true},
      {"round.gem", "ROUND.GEM", true, true, true},
      {"HTTP://host/", "http://", false, true, false},
      {"gem", ".gem", false, false, false},        // shorter than the suffix
      {"", "", true, true, true},
      {"round.g\xc9m", ".g\xe9m", false, false, false},  // Latin-1 letters keep their case
      {"INVALID", "invalid", true, true, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(EqualsIgnoringCase(c.text, c.other), c.equal) << c.text << " / " << c.other;
    EXPECT_EQ(StartsWithIgnoringCase(c.text, c.other), c.starts) << c.text << " / " << c.other;
    EXPECT_EQ(EndsWithIgnoringCase(c.text, c.other), c.ends) << c.text << " / " << c.other;
  }
}

}  // namespace
