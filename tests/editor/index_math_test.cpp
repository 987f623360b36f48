// The arithmetic of gear indexes: symmetry choices, mirror limits, typed
// index lists and a tier's facets read back as start, symmetry and mirror.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "editor/IndexMath.h"

namespace {

using namespace indexmath;

TEST(IndexMath, SymmetryChoicesAndMirrorLimitsOfA96Gear) {
  EXPECT_EQ(SymmetryChoices(96), (std::vector<int32_t>{1, 2, 3, 4, 6, 8, 12, 16, 24, 32, 48}));
  EXPECT_EQ(LargestSymmetry(96), 48);
  const int32_t symmetries[] = {8, 12, 16, 24, 32, 48};
  const int32_t maxima[] = {5, 3, 2, 1, 0, 0};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(MirrorMaximum(96, symmetries[i]), maxima[i]) << symmetries[i];
  // A file's symmetry 0 has no mirror; a gear without divisors allows 1.
  EXPECT_EQ(MirrorMaximum(96, 0), 0);
  EXPECT_EQ(MirrorMaximum(96, 96), 0);
  EXPECT_EQ(SymmetryChoices(97), (std::vector<int32_t>{1}));
  EXPECT_EQ(LargestSymmetry(97), 1);
  EXPECT_EQ(LargestSymmetry(10000), 5000);
}

TEST(IndexMath, ReducingAndShowingIndexes) {
  EXPECT_EQ(Reduce(-5, 96), 91);
  EXPECT_EQ(Reduce(96, 96), 0);
  EXPECT_EQ(WrapShown(0, 96), 96);
  EXPECT_EQ(WrapShown(96, 96), 96);
  EXPECT_EQ(WrapShown(-1, 96), 95);
  // A typed number of any size comes round the gear, never overflowing.
  EXPECT_EQ(ReduceReal(1e30, 96), ReduceReal(std::fmod(1e30, 96.0), 96));
  EXPECT_EQ(ReduceReal(-3.0, 96), 93);
  EXPECT_EQ(ReduceReal(std::nan(""), 96), 0);
  EXPECT_EQ(ToothOfAngle(359.9, 96), 96);  // unreduced
  EXPECT_EQ(ToothOfAngle(std::nan(""), 96), 0);
}

TEST(IndexMath, TypedIndexLists) {
  struct Row {
    const char* text;
    int32_t gear;
    std::vector<int32_t> indexes;
  };
  const Row rows[] = {
      {"3-99-3--10", 96, {3, 10}},  // 99 is 3 again
      {"", 96, {}},
      {"---", 96, {}},
      {"x-5", 96, {0, 5}},  // not a number: index 0
      {" +7-96-12abc", 96, {7, 0, 12}},
      {"99999999999999999999999", 96, {63}},  // read digit by digit modulo the gear
      {"399-12-99999999999", 400, {399, 12}},
  };
  for (const Row& r : rows) EXPECT_EQ(ParseIndexList(r.text, r.gear), r.indexes) << r.text;
  EXPECT_TRUE(ParseIndexList(nullptr, 96).empty());
}

TEST(IndexMath, ListTextsShowIndexZeroAsTheGearAndCutAtADash) {
  EXPECT_EQ(FormatIndexList({0, 12, 24}, 96), "96-12-24");
  EXPECT_EQ(FormatIndexList({}, 96), "");
  EXPECT_EQ(CutListText("12-345-6789", 11), "12-345-6789");
  EXPECT_EQ(CutListText("12-345-6789", 8), "12-345");
  EXPECT_EQ(CutListText("12-345-6789", 6), "12-345");
  EXPECT_EQ(CutListText("123456", 3), "");
  // A tier of 2,000 facets on a 10,000 gear: the whole text is kept.
  std::vector<int32_t> many;
  for (int32_t i = 0; i < 2000; ++i) many.push_back(i * 5);
  const std::string text = FormatIndexList(many, 10000);
  EXPECT_GT(text.size(), 1023u);
  EXPECT_EQ(ParseIndexList(text.c_str(), 10000), many);
  const std::string cut = CutListText(text, 1023);
  EXPECT_LE(cut.size(), 1023u);
  EXPECT_EQ(text.compare(0, cut.size(), cut), 0);
  EXPECT_EQ(text[cut.size()], '-');
}

std::vector<int64_t> Every(int64_t from, int64_t step, int count) {
  std::vector<int64_t> teeth;
  for (int i = 0; i < count; ++i) teeth.push_back(from + i * step);
  return teeth;
}

// Pairs m teeth either side of centres every `step` from `centre`.
std::vector<int64_t> Pairs(int64_t centre, int64_t step, int64_t m, int count, int64_t gear) {
  std::vector<int64_t> teeth;
  for (int i = 0; i < count; ++i) {
    teeth.push_back(((centre + i * step - m) % gear + gear) % gear);
    teeth.push_back((centre + i * step + m) % gear);
  }
  return teeth;
}

TEST(IndexMath, TierPatterns) {
  struct Row {
    const char* what;
    std::vector<int64_t> teeth;
    bool symmetric;
    int32_t start, symmetry, mirror;
  };
  std::vector<int64_t> rotated = Every(6, 12, 8);
  rotated.insert(rotated.begin(), 90);
  rotated.pop_back();
  const Row rows[] = {
      {"every 6 from 1", Every(1, 6, 16), true, 1, 16, 0},
      {"1 either side of 6, 18, ..", Pairs(6, 12, 1, 8, 96), true, 6, 8, 1},
      {"4 either side of 6 is 2 either side of 0", Pairs(6, 12, 4, 8, 96), true, 0, 8, 2},
      {"6, 18, .., 90", Every(6, 12, 8), true, 6, 8, 0},
      {"90, 6, .., 78 fails the regular test", rotated, true, 0, 4, 6},
      {"0, 10, 40", {0, 10, 40}, false, 0, 0, 0},
      {"one facet", {17}, true, 17, 1, 0},
      {"one facet at 96", {96}, true, 96, 1, 0},
  };
  for (const Row& r : rows) {
    const TierPattern p = FindTierPattern(r.teeth, 96);
    EXPECT_EQ(p.symmetric, r.symmetric) << r.what;
    if (!r.symmetric || !p.symmetric) continue;
    EXPECT_EQ(p.start, r.start) << r.what;
    EXPECT_EQ(p.symmetry, r.symmetry) << r.what;
    EXPECT_EQ(p.mirror, r.mirror) << r.what;
  }
  EXPECT_FALSE(FindTierPattern({}, 96).symmetric);
}

TEST(IndexMath, MirrorSearchOnATenThousandToothGear) {
  // 16 pairs 7 teeth either side of centres every 625 teeth from 300: found
  // from the teeth themselves, not by trying every start and offset.
  const TierPattern p = FindTierPattern(Pairs(300, 625, 7, 16, 10000), 10000);
  ASSERT_TRUE(p.symmetric);
  EXPECT_EQ(p.symmetry, 16);
  EXPECT_EQ(p.mirror, 7);
  EXPECT_EQ(p.start, 300);
  // Nearly a pattern: one tooth off fits none.
  std::vector<int64_t> off = Pairs(300, 625, 7, 16, 10000);
  off.back() += 1;
  EXPECT_FALSE(FindTierPattern(off, 10000).symmetric);
}

}  // namespace
