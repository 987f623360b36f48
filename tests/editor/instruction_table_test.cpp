// The instruction table: angle and index texts, wrapping, frost marks, the
// single-facet words, the rows of a pending cut and of the tangent-ratio
// mode, and the angle formats.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "tests/editor/InstructionsTestSupport.h"
#include "tests/model/RoundBrilliant.h"

namespace {

using editortest::InstructionsFixture;

using InstructionTable = InstructionsFixture;

// One byte, 0xB0, the same byte the panel's formats put out through %c. A two-byte UTF-8 degree
// sign here would make every angle comparison fail.
constexpr const char* kDegree = "\xB0";

// Tier angles run from 0 to 180, and the pavilion is read from the far end: 180 - 137 = 43. As in
// the tests below, the rows are read only after RebuildRows has run on the new tiers.
TEST_F(InstructionTable, PavilionAngleFromTheCuletAndToothZeroAsTheGearCount) {
  UseTiers({MakeTier(137.0, {0, 12, 24, 36, 48, 60, 72, 84})});
  panel->RebuildRows();
  ASSERT_EQ(panel->rows.size(), 1u);
  const InstructionRow& row = panel->rows[0];
  EXPECT_EQ(row.side, InstructionRow::Pavilion);
  EXPECT_EQ(row.angleText, std::string("43.00") + kDegree);
  // Tooth 0 is written as 96 but keeps its place at the front; the numbers are not sorted again.
  EXPECT_EQ(IndexText(0), "96-12-24-36-48-60-72-84");
  EXPECT_EQ(row.indexValues, (std::vector<float>{96, 12, 24, 36, 48, 60, 72, 84}));
  // 23 characters do not fit the 225 units a line has (the panel's 375 less
  // the margins and the name and angle columns): the last number wraps.
  ASSERT_EQ(row.indexLines.size(), 2u);
  // A wrapped line keeps its trailing dash, so the dash counts towards the width: 21 characters at
  // 10 units take 210 of the 225.
  EXPECT_EQ(row.indexLines[0].text, "96-12-24-36-48-60-72-");
  EXPECT_EQ(row.indexLines[1].text, "84");
  EXPECT_FLOAT_EQ(panel->IndexLineWidth(), 225.0f);
  // The instruction column starts past the widest line and three margins.
  EXPECT_FLOAT_EQ(panel->contentWidth, 140.0f + 15.0f + 225.0f);
}

TEST_F(InstructionTable, IndexTexts) {
  struct Case {
    double position;
    int gear;
    const char* text;  // of a facet that is not the tier's last
  };
  // Near-whole positions are rounded before tooth 0 is replaced, so 95.98 becomes 96. A fraction
  // past tooth 0 keeps its decimals behind the gear count: 0.3 reads 96.3. Whole numbers are
  // padded to the digits of the gear count, two for 96 and three for 120.
  const Case cases[] = {
      {3, 96, "03-"},   {3.5, 96, "3.5-"}, {0, 96, "96-"},   {95.98, 96, "96-"},
      {0.3, 96, "96.3-"}, {47.98, 96, "48-"}, {7, 120, "007-"}, {3, 120, "003-"},
  };
  for (const Case& c : cases) {
    // The second facet at 50 keeps the tested one from being last, which would cost it its dash.
    UseTiers({MakeTier(40.0, {c.position, 50.0}, c.gear)}, c.gear);
    panel->RebuildRows();
    ASSERT_EQ(panel->rows.size(), 1u);
    const std::string last = c.gear > 99 ? "050" : "50";
    EXPECT_EQ(IndexText(0), c.text + last) << c.position << " on " << c.gear;
  }
}

TEST_F(InstructionTable, PavilionAnglesSnapToNinetyCrownAnglesDoNot) {
  // Unsnapped, 90.03 would read 180 - 90.03 = 89.97, the same text as the crown tier beside it.
  UseTiers({MakeTier(90.03, {0, 48}), MakeTier(89.97, {0, 48}), MakeTier(40.0, {0})});
  panel->RebuildRows();
  ASSERT_EQ(panel->rows.size(), 3u);
  EXPECT_EQ(panel->rows[0].angleText, std::string("90.00") + kDegree);
  EXPECT_EQ(panel->rows[1].angleText, std::string("89.97") + kDegree);
  EXPECT_EQ(panel->rows[1].side, InstructionRow::Crown);
  // The window ends short of 0.05: 89.95 comes back unchanged, while 90.049 becomes exactly 90.
  EXPECT_EQ(SnapToNinety(89.95), 89.95);
  EXPECT_EQ(SnapToNinety(90.049), 90.0);
}

TEST_F(InstructionTable, PavilionRowsFirstThenCrownRows) {
  UseTiers({MakeTier(40.0, {0}), MakeTier(140.0, {0}), MakeTier(30.0, {0}), MakeTier(100.0, {0})});
  panel->RebuildRows();
  std::vector<uint32_t> order;
  for (const InstructionRow& row : panel->rows) order.push_back(row.tierIndex);
  // tierIndex leads from a row back to its tier, since row and tier numbers differ. Tiers 1 and 3
  // lie above 90 degrees and come first; within each side the design's order holds.
  EXPECT_EQ(order, (std::vector<uint32_t>{1, 3, 0, 2}));
}

TEST_F(InstructionTable, GuideTiersInBracesAlsoWhenWrapped) {
  Tier guide = MakeTier(40.0, {2, 5});
  guide.guide = 1;
  UseTiers({guide});
  panel->RebuildRows();
  EXPECT_EQ(IndexText(0), "{02-05}");

  std::vector<double> many;
  // 24 two-digit numbers with dashes and braces make 73 characters, or 730 units, so at least four
  // lines of 225 are needed.
  for (int k = 0; k < 24; ++k) many.push_back(4.0 * k + 2.0);
  guide = MakeTier(40.0, many);
  guide.guide = 1;
  UseTiers({guide});
  panel->RebuildRows();
  const std::vector<InstructionIndexLine>& lines = panel->rows[0].indexLines;
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(lines.front().text.front(), '{');
  EXPECT_EQ(lines.back().text.back(), '}');
  for (size_t i = 0; i + 1 < lines.size(); ++i) EXPECT_EQ(lines[i].text.find('}'), std::string::npos);
  for (size_t i = 1; i < lines.size(); ++i) EXPECT_EQ(lines[i].text.find('{'), std::string::npos);
  // No line is wider than the room it has.
  for (const InstructionIndexLine& line : lines) {
    // The text includes the braces, so they must fit in the line's width as well.
    EXPECT_LE(static_cast<float>(line.text.size()) * kCharWidth, panel->IndexLineWidth());
  }

  // A tier without facets: one empty line, or "{}".
  Tier empty = MakeTier(40.0, {});
  UseTiers({empty});
  panel->RebuildRows();
  EXPECT_EQ(IndexText(0), "");
  empty.guide = 1;
  UseTiers({empty});
  panel->RebuildRows();
  EXPECT_EQ(IndexText(0), "{}");
}

TEST_F(InstructionTable, FrostMarksCoverTheNumberNotItsDash) {
  Tier tier = MakeTier(40.0, {2, 5, 8});
  tier.facets[1].frosting = 0.5f;
  tier.facets[2].frosting = 0.5f;
  tier.guide = 1;  // the brace is not counted in the marks' x
  UseTiers({tier});
  panel->RebuildRows();
  const InstructionIndexLine& line = panel->rows[0].indexLines.at(0);
  EXPECT_EQ(line.text, "{02-05-08}");
  ASSERT_EQ(line.frostMarks.size(), 2u);
  EXPECT_FLOAT_EQ(line.frostMarks[0].x, 30.0f);      // after "02-"
  EXPECT_FLOAT_EQ(line.frostMarks[0].width, 20.0f);  // "05" without its dash
  // Six characters, "02-05-", at 10 units each; counting the brace would give 70.
  EXPECT_FLOAT_EQ(line.frostMarks[1].x, 60.0f);
  EXPECT_FLOAT_EQ(line.frostMarks[1].width, 20.0f);  // the last number whole
}

TEST_F(InstructionTable, CuletAndTableWords) {
  Tier culet = MakeTier(180.0, {0});
  culet.facets[0].frosting = 0.5f;
  // The word needs both an angle at the very end of the range and a single facet. 179.5 misses the
  // first condition, the two facets at 0.0005 the second.
  UseTiers({culet, MakeTier(179.5, {0}), MakeTier(0.0, {0}), MakeTier(0.0005, {0, 48})});
  panel->RebuildRows();
  ASSERT_EQ(panel->rows.size(), 4u);
  EXPECT_EQ(IndexText(0), "Culet");
  // A word leaves no number behind, so indexValues can be shorter than the tier's facet list.
  EXPECT_TRUE(panel->rows[0].indexValues.empty());
  ASSERT_EQ(panel->rows[0].indexLines[0].frostMarks.size(), 1u);
  // The mark spans the whole word: five characters at 10 units.
  EXPECT_FLOAT_EQ(panel->rows[0].indexLines[0].frostMarks[0].width, 50.0f);
  EXPECT_EQ(IndexText(1), "96");  // 179.5: a number
  EXPECT_EQ(IndexText(2), "Table");
  EXPECT_EQ(IndexText(3), "96-48");  // two facets near 0: numbers
}

TEST_F(InstructionTable, ThePendingCutsRowIsNewUntilCommitted) {
  Mast();
  calculator.side = CutCalculator::Pavilion;
  mastPanel->SetAngle(false, 41.0f);
  mastPanel->SetDepth(false, 0.9f);
  // Without cut facets there would be no pending row, and the checks below would test nothing.
  ASSERT_GT(CutFacetCount(), 0u);
  panel->RebuildRows();
  int fresh = 0;
  for (const InstructionRow& row : panel->rows) {
    fresh += row.isNew;
    if (row.isNew) {
      EXPECT_EQ(row.angleText, std::string("41.00") + kDegree);
    }
  }
  EXPECT_EQ(fresh, 1);
  // The pending row comes on top of the design's own tiers, which do not hold the cut yet.
  EXPECT_EQ(panel->rows.size(), design->tiers.size() + 1);

  design->CommitCut(true, true);
  design->ClearCutPlanes();
  panel->RebuildRows();
  for (const InstructionRow& row : panel->rows) EXPECT_EQ(row.isNew, 0) << row.name;
  EXPECT_EQ(panel->rows.size(), design->tiers.size());
}

TEST_F(InstructionTable, TangentRatioRowsReadOldToNew) {
  testutil::CutRoundBrilliant(*design, 8);
  Mast();
  // The working copy is dereferenced below, so the test stops here if the mode cannot begin.
  ASSERT_TRUE(design->BeginTangentRatio());
  mastPanel->SetMode(MastView::ModeTangentRatio, false);
  // The preview changes the working copy only; the design keeps the old angles, which gives each
  // row its two sides.
  design->PreviewTangentRatio(0.9, 1.0);
  panel->RebuildRows();
  // The pavilion mains: steeper than the girdle, whose 90 degrees stay.
  const InstructionRow* mains = nullptr;
  for (const InstructionRow& row : panel->rows) {
    if (!mains && design->tiers[row.tierIndex].angle > 120.0) mains = &row;
  }
  ASSERT_NE(mains, nullptr);
  const GemDesign& working = *design->workingCopy;
  char expected[64];
  std::snprintf(expected, sizeof expected, "%.02f%c -> %.02f%c", 180.0 - design->tiers[mains->tierIndex].angle,
                0xB0, 180.0 - working.tiers[mains->tierIndex].angle, 0xB0);
  EXPECT_EQ(mains->angleText, expected);
  const size_t split = mains->angleText.find(" -> ");
  ASSERT_NE(split, std::string::npos);
  EXPECT_NE(mains->angleText.substr(0, split), mains->angleText.substr(split + 4));
  // The angle column is twice as wide: the index lines have less room.
  const float inMode1 = panel->IndexLineWidth();
  // The width follows the mode at the time of the call; no rebuild is needed in between.
  mastPanel->SetMode(MastView::ModeCut, false);
  EXPECT_FLOAT_EQ(panel->IndexLineWidth() - inMode1, 90.0f + 20.0f);

  // A working copy without the tier: the old angle on both sides.
  mastPanel->SetMode(MastView::ModeTangentRatio, false);
  // Rows are numbered by the design's tiers, so the last tierIndex now lies past the end of the
  // working copy.
  design->workingCopy->tiers.pop_back();
  panel->RebuildRows();
  const InstructionRow& last = panel->rows.back();
  ASSERT_EQ(last.tierIndex, design->tiers.size() - 1);
  const size_t arrow = last.angleText.find(" -> ");
  ASSERT_NE(arrow, std::string::npos);
  EXPECT_EQ(last.angleText.substr(0, arrow), last.angleText.substr(arrow + 4));
}

TEST_F(InstructionTable, MaximizedHalvesTheWrapWidth) {
  std::vector<double> many;
  for (int k = 0; k < 32; ++k) many.push_back(3.0 * k);
  UseTiers({MakeTier(40.0, many)});
  panel->RebuildRows();
  const size_t normalLines = panel->rows[0].indexLines.size();
  panel->maximized = 1;
  panel->SetBounds(5.0f, 105.0f, 670.0f, 475.0f);  // the maximized rectangle
  // This gives 260 units, more than the normal 225. Eight numbers of three characters fit instead
  // of seven, so the 32 numbers take four lines, not five.
  EXPECT_FLOAT_EQ(panel->IndexLineWidth(), (660.0f - 140.0f) / 2.0f);
  panel->RebuildRows();
  EXPECT_GT(panel->rows[0].indexLines.size(), 0u);
  EXPECT_NE(panel->rows[0].indexLines.size(), normalLines);
}

TEST_F(InstructionTable, AngleFormatsFromThePrecision) {
  struct Case {
    int precision;
    const char* angle;
    const char* range;
  };
  // Precision is clamped to 0 through 3: 7 gives three decimals and -1 gives none.
  const Case cases[] = {{0, "%.00f%c", "%.00f%c -> %.00f%c"},
                        {2, "%.02f%c", "%.02f%c -> %.02f%c"},
                        {7, "%.03f%c", "%.03f%c -> %.03f%c"},
                        {-1, "%.00f%c", "%.00f%c -> %.00f%c"}};
  for (const Case& c : cases) {
    panel->SetAnglePrecision(c.precision);
    EXPECT_STREQ(panel->angleFormat, c.angle);
    EXPECT_STREQ(panel->rangeFormat, c.range);
  }
  panel->SetAnglePrecision(0);
  // 180 - 137.4 = 42.6, which the format rounds to 43; cutting off the decimals would give 42.
  UseTiers({MakeTier(137.4, {0})});
  panel->RebuildRows();
  EXPECT_EQ(panel->rows[0].angleText, std::string("43") + kDegree);
}

TEST_F(InstructionTable, NothingWithoutAFont) {
  UseTiers({MakeTier(40.0, {0})});
  UIFont = nullptr;
  panel->RebuildRows();
  // The design still has its tier, so code that reads rows[0] must first check that there are
  // rows.
  EXPECT_TRUE(panel->rows.empty());
}

}  // namespace
