#include "browsers/strnatcmp.h"

#include <cstddef>

namespace {

// The C locale's space class.
bool IsBlank(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
char UpperC(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

// Digit runs starting at a and b with a leading zero: compared digit by digit
// as fractions. 0 when they tie.
int CompareLeft(const char* a, const char* b) {
  for (;; ++a, ++b) {
    const bool da = IsDigit(*a), db = IsDigit(*b);
    if (!da && !db) return 0;
    if (!db) return +1;
    if (!da) return -1;
    if (*a < *b) return -1;
    if (*a > *b) return +1;
  }
}

// Digit runs compared as numbers: the longer run is larger, else the first
// differing digit decides. 0 when they tie.
int CompareRight(const char* a, const char* b) {
  int bias = 0;
  for (;; ++a, ++b) {
    const bool da = IsDigit(*a), db = IsDigit(*b);
    if (!da && !db) return bias;
    if (!da) return -1;
    if (!db) return +1;
    if (bias == 0) {
      if (*a < *b) bias = -1;
      else if (*a > *b) bias = +1;
    }
  }
}

}  // namespace

int strnatcmp0(const char* a, const char* b, int foldCase) {
  size_t i = 0, j = 0;
  for (;;) {
    while (IsBlank(a[i])) ++i;
    while (IsBlank(b[j])) ++j;
    char ca = a[i], cb = b[j];

    if (IsDigit(ca) && IsDigit(cb)) {
      const int result = (ca == '0' || cb == '0') ? CompareLeft(a + i, b + j) : CompareRight(a + i, b + j);
      if (result != 0) return result;
    }

    if (ca == '\0' && cb == '\0') return 0;
    // A name that has ended sorts first, before an underscore too (both would
    // count as 0 below, and the walk would step past the terminator).
    if (ca == '\0') return -1;
    if (cb == '\0') return +1;

    if (foldCase) {
      ca = UpperC(ca);
      cb = UpperC(cb);
    }
    // The underscore counts as 0: before every printable character.
    const signed char sa = ca == '_' ? 0 : static_cast<signed char>(ca);
    const signed char sb = cb == '_' ? 0 : static_cast<signed char>(cb);
    if (sa < sb) return -1;
    if (sa > sb) return +1;
    ++i;
    ++j;
  }
}

int NaturalCompare(const char* a, const char* b) { return strnatcmp0(a, b, 0); }

int NaturalCompareNoCase(const char* a, const char* b) { return strnatcmp0(a, b, 1); }

int CompareDirEntries(const DirEntryKey& p, const DirEntryKey& q) {
  int result = NaturalCompareNoCase(p.name, q.name);
  if (p.folder) result -= 1000;
  if (q.folder) result += 1000;
  return result;
}
