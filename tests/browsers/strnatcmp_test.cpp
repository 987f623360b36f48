// Natural-order comparison: one table of pairs with the exact result.

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "browsers/strnatcmp.h"

namespace {

struct Case {
  const char* a;
  const char* b;
  int foldCase;
  int expected;
};

TEST(NaturalOrder, TableOfPairs) {
  const Case cases[] = {
      {"file2", "file10", 0, -1},
      {"file10", "file2", 0, +1},
      {"1.9", "1.10", 0, -1},
      {"Oval 2", "Oval 10", 1, -1},
      {"x01", "x1", 0, -1},  // a leading zero compares left-aligned
      {"x005", "x05", 0, -1},
      {"a0", "a00", 0, -1},
      {"0012", "012", 0, -1},
      {"Apple", "apple", 1, 0},
      {"Apple", "apple", 0, -1},
      {"a b c", "abc", 0, 0},
      {" abc", "abc", 0, 0},
      {"a_b", "a0", 0, -1},
      {"a_b", "aA", 0, -1},
      {"a_b", "a-b", 0, -1},
      {"a\x80", "a_", 0, -1},  // bytes from 0x80 sort before every ASCII character
      {"a\xC3", "aa", 0, -1},
      {"", "", 0, 0},
      {"", "a", 0, -1},
      {"", "_", 0, -1},
      {"a", "a_", 0, -1},  // a name that has ended sorts first, before an underscore too
      {"a_", "a", 0, +1},
      {"a", "a_", 1, -1},
      {"ring", "ring1", 0, -1},
      {"12", "12", 0, 0},
      {"b.gem", "B.GEM", 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.a) + " / " + c.b);
    EXPECT_EQ(strnatcmp0(c.a, c.b, c.foldCase), c.expected);
    EXPECT_EQ(strnatcmp0(c.b, c.a, c.foldCase), -c.expected);
  }
  EXPECT_EQ(NaturalCompare("Apple", "apple"), -1);
  EXPECT_EQ(NaturalCompareNoCase("Apple", "apple"), 0);
}

TEST(NaturalOrder, NeverReadsPastTheEndOfAName) {
  // Exact-size heap copies: AddressSanitizer reports any read past the zero.
  const char* names[] = {"a", "a_", "a__", "_", "a1", "a01", "a 1", "1_"};
  for (const char* x : names) {
    for (const char* y : names) {
      std::string cx(x), cy(y);
      char* px = new char[cx.size() + 1];
      char* py = new char[cy.size() + 1];
      std::memcpy(px, x, cx.size() + 1);
      std::memcpy(py, y, cy.size() + 1);
      const int r = NaturalCompareNoCase(px, py);
      EXPECT_TRUE(r == -1 || r == 0 || r == 1);
      EXPECT_EQ(NaturalCompareNoCase(py, px), -r) << x << " / " << y;
      delete[] px;
      delete[] py;
    }
  }
}

TEST(NaturalOrder, FoldersComeFirstThenNames) {
  EXPECT_LT(CompareDirEntries({1, "zz"}, {0, "aa"}), 0);
  EXPECT_GT(CompareDirEntries({0, "aa"}, {1, "zz"}), 0);
  EXPECT_LT(CompareDirEntries({1, "Pear 2"}, {1, "Pear 10"}), 0);
  EXPECT_EQ(CompareDirEntries({0, "b.gem"}, {0, "B.GEM"}), 0);
}

}  // namespace
