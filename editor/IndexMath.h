#pragma once
// The arithmetic of gear indexes shared by the index wheel, the index grid
// and the arbitrary-outline calculator: symmetry choices and mirror limits
// of a gear, typed "-" separated index lists, and how a tier's facets map
// back onto a start index, symmetry and mirror. Pure functions, no UI.
//
// Indexes are teeth 0 .. G-1 of a gear of G teeth; index 0 is shown as G.
// Gears come from design files with up to 10,000 teeth, so every loop here
// is bounded by G (or by the tier's facet count), never by G squared.

#include <cstdint>
#include <string>
#include <vector>

namespace indexmath {

// 1, then every d with 2 <= d <= G-2 that divides G.
std::vector<int32_t> SymmetryChoices(int32_t gear);
// The largest symmetry choice; 1 for a gear without divisors in 2 .. G-2.
int32_t LargestSymmetry(int32_t gear);
// trunc(G / s x 0.5 - 1), never below 0; 0 for a symmetry below 1.
int32_t MirrorMaximum(int32_t gear, int32_t symmetry);

// v modulo G into 0 .. G-1 (0 for a gear below 1).
int32_t Reduce(int64_t v, int32_t gear);
// v into 1 .. G: an index as it is shown (0 becomes G).
int32_t WrapShown(int64_t v, int32_t gear);
// A real value modulo G in f64, so a typed 1e30 converts safely: the result
// lies in 0 .. G-1 (a value that is not finite gives 0).
int32_t ReduceReal(double v, int32_t gear);

// The text split at '-', empty pieces skipped; each piece read as atoi reads
// it (leading blanks, an optional sign, digits; anything else is 0) but
// modulo G digit by digit, so no piece overflows; then reduced into 0 .. G-1
// and repeats dropped, keeping the first of each and the order.
std::vector<int32_t> ParseIndexList(const char* text, int32_t gear);
// "a-b-c" with each index "%d" and 0 written as G. Grows as long as needed.
std::string FormatIndexList(const std::vector<int32_t>& indexes, int32_t gear);
// The text cut at the last '-' that keeps it within maxLength characters
// (the text itself when it fits; empty when no piece fits).
std::string CutListText(const std::string& text, size_t maxLength);

// The tooth of an index angle: trunc(angle / (360 / G) + 0.5), unreduced (an
// angle just below 360 gives G); 0 for a value that is not finite.
int64_t ToothOfAngle(double indexAngle, int32_t gear);

// How a tier's facet teeth (in facet order, unreduced) fit the symmetrical
// index mode.
struct TierPattern {
  bool symmetric = false;  // false: the teeth fit no pattern (Arbitrary mode)
  int32_t start = 0;
  int32_t symmetry = 0;
  int32_t mirror = 0;
};
// Regular: fewer than 2 teeth, or tooth k = trunc(k G / n + tooth 0 + 0.5)
// for every k (compared unreduced, so the stored order matters): start
// tooth 0, symmetry n, mirror 0. Else for even n, with h = n / 2 and
// s = G div h above 2, the mirrored sets of start 0 .. s and offset
// 1 .. (s+1) div 2 - 1 whose every tooth occurs among the teeth; the smallest
// offset wins, then the smallest start. Candidates come from the teeth
// themselves (a fitting set holds start + m and start - m), so the search
// runs in about G steps.
TierPattern FindTierPattern(const std::vector<int64_t>& teeth, int32_t gear);

}  // namespace indexmath
