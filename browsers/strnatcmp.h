#pragma once
// Natural-order comparison of names: runs of digits compare by value
// ("Oval 2" before "Oval 10"), blanks are ignored, case may be folded, and a
// name that has ended sorts before one that goes on. Results are exactly
// -1, 0 or +1 (CompareDirEntries adds the folder weight). C locale.

#include <cstdint>

// a and b are zero-terminated and both given; foldCase non-zero folds 'a'..'z'.
int strnatcmp0(const char* a, const char* b, int foldCase);
int NaturalCompare(const char* a, const char* b);        // case-sensitive
int NaturalCompareNoCase(const char* a, const char* b);  // case-folding

// What the folder listings sort by: a folder flag and a name.
struct DirEntryKey {
  uint8_t folder;  // non-zero for a folder
  const char* name;
};

// NaturalCompareNoCase of the names, -1000 when p is a folder, +1000 when q
// is: folders sort before files, names decide within each group.
int CompareDirEntries(const DirEntryKey& p, const DirEntryKey& q);
