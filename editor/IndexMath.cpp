#include "editor/IndexMath.h"

#include <cmath>

namespace indexmath {

std::vector<int32_t> SymmetryChoices(int32_t gear) {
  std::vector<int32_t> choices{1};
  for (int32_t d = 2; d <= gear - 2; ++d)
    if (gear % d == 0) choices.push_back(d);
  return choices;
}

int32_t LargestSymmetry(int32_t gear) {
  for (int32_t d = gear - 2; d >= 2; --d)
    if (gear % d == 0) return d;
  return 1;
}

int32_t MirrorMaximum(int32_t gear, int32_t symmetry) {
  // A file may store symmetry 0: there is nothing to divide by.
  if (symmetry < 1 || gear < 1) return 0;
  const double m = std::trunc(static_cast<double>(gear) / symmetry * 0.5 - 1.0);
  return m > 0.0 ? static_cast<int32_t>(m) : 0;
}

int32_t Reduce(int64_t v, int32_t gear) {
  if (gear < 1) return 0;
  int64_t r = v % gear;
  if (r < 0) r += gear;
  return static_cast<int32_t>(r);
}

int32_t WrapShown(int64_t v, int32_t gear) {
  const int32_t r = Reduce(v, gear);
  return r == 0 ? gear : r;
}

int32_t ReduceReal(double v, int32_t gear) {
  if (gear < 1 || !std::isfinite(v)) return 0;
  double r = std::fmod(std::trunc(v), static_cast<double>(gear));
  if (r < 0.0) r += gear;
  const auto t = static_cast<int32_t>(r);
  return t >= gear ? 0 : t;
}

std::vector<int32_t> ParseIndexList(const char* text, int32_t gear) {
  std::vector<int32_t> out;
  if (!text || gear < 1) return out;
  std::vector<uint8_t> seen(static_cast<size_t>(gear), 0);
  const char* p = text;
  while (*p) {
    if (*p == '-') {
      ++p;
      continue;
    }
    // One piece, up to the next '-'.
    const char* q = p;
    while (*q == ' ' || (*q >= '\t' && *q <= '\r')) ++q;
    if (*q == '+') ++q;  // a '-' sign would have ended the piece
    int64_t v = 0;
    while (*q >= '0' && *q <= '9') {
      v = (v * 10 + (*q - '0')) % gear;
      ++q;
    }
    const int32_t index = Reduce(v, gear);
    if (!seen[static_cast<size_t>(index)]) {
      seen[static_cast<size_t>(index)] = 1;
      out.push_back(index);
    }
    while (*p && *p != '-') ++p;
  }
  return out;
}

std::string FormatIndexList(const std::vector<int32_t>& indexes, int32_t gear) {
  std::string text;
  for (size_t k = 0; k < indexes.size(); ++k) {
    if (k > 0) text += '-';
    text += std::to_string(indexes[k] == 0 ? gear : indexes[k]);
  }
  return text;
}

std::string CutListText(const std::string& text, size_t maxLength) {
  if (text.size() <= maxLength) return text;
  const size_t dash = text.rfind('-', maxLength);
  return dash == std::string::npos ? std::string() : text.substr(0, dash);
}

int64_t ToothOfAngle(double indexAngle, int32_t gear) {
  if (gear < 1 || !std::isfinite(indexAngle)) return 0;
  const double t = std::trunc(indexAngle / (360.0 / gear) + 0.5);
  // Far beyond any turn: keep the conversion defined.
  if (!(t > -1e15 && t < 1e15)) return 0;
  return static_cast<int64_t>(t);
}

namespace {

// Every tooth of the mirrored set (start, m) of h pairs occurs among the
// present teeth.
bool MirroredSetFits(const std::vector<uint8_t>& present, int32_t gear, int64_t h, int64_t start, int64_t m) {
  for (int64_t j = 0; j < h; ++j) {
    const double base = static_cast<double>(j) * gear / static_cast<double>(h) + static_cast<double>(start);
    const auto up = static_cast<int64_t>(std::trunc(base + static_cast<double>(m) + 0.5));
    const auto down = static_cast<int64_t>(std::trunc(base + static_cast<double>(gear - m) + 0.5));
    if (!present[static_cast<size_t>(Reduce(up, gear))] || !present[static_cast<size_t>(Reduce(down, gear))])
      return false;
  }
  return true;
}

}  // namespace

TierPattern FindTierPattern(const std::vector<int64_t>& teeth, int32_t gear) {
  TierPattern result;
  const size_t n = teeth.size();
  if (gear < 1 || n == 0) return result;

  // Regular: every facet a symmetry step after the first, in stored order.
  bool regular = true;
  for (size_t k = 1; k < n && regular; ++k) {
    const double expected =
        std::trunc(static_cast<double>(k) * gear / static_cast<double>(n) + static_cast<double>(teeth[0]) + 0.5);
    regular = static_cast<double>(teeth[k]) == expected;
  }
  if (regular) {
    // The first tooth as it is (G stays G: the same place as 0).
    const int64_t first = teeth[0];
    const int32_t start = first >= 0 && first <= gear ? static_cast<int32_t>(first) : Reduce(first, gear);
    return {true, start, static_cast<int32_t>(n), 0};
  }

  // Mirrored: h pairs, each m teeth either side of a centre.
  if (n % 2 != 0) return result;
  const auto h = static_cast<int64_t>(n / 2);
  const int64_t s = gear / h;
  if (s <= 2) return result;
  std::vector<uint8_t> present(static_cast<size_t>(gear), 0);
  std::vector<int32_t> distinct;
  for (int64_t t : teeth) {
    const int32_t r = Reduce(t, gear);
    if (!present[static_cast<size_t>(r)]) distinct.push_back(r);
    present[static_cast<size_t>(r)] = 1;
  }
  const int64_t mEnd = (s + 1) / 2;  // m < mEnd
  for (int64_t m = 1; m < mEnd; ++m) {
    int64_t best = -1;
    // A fitting set's first pair is start + m and start - m: start + m is one
    // of the teeth, which leaves one start per tooth for this m.
    for (int32_t a : distinct) {
      const int64_t start = Reduce(a - m, gear);
      if (start > s || (best >= 0 && start >= best)) continue;
      if (!present[static_cast<size_t>(Reduce(start - m, gear))]) continue;
      if (MirroredSetFits(present, gear, h, start, m)) best = start;
    }
    if (best >= 0) return {true, static_cast<int32_t>(best), static_cast<int32_t>(h), static_cast<int32_t>(m)};
  }
  return result;
}

}  // namespace indexmath
