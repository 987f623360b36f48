// The instruction table: sections, angles, index texts, frosted boxes,
// guide braces, wrapping and page breaks, on designs built tier by tier
// (the table reads tiers only).

#include <cmath>

#include "framework/config/ConfigFile.h"
#include "tests/print/SheetTestSupport.h"

namespace {

using sheettest::Pdf;
using sheettest::SheetTest;

// A tier of the given angle with facets at gear positions on a gear.
Tier MakeTier(const char* name, double angle, const std::vector<double>& positions, int teeth = 96) {
  Tier t;
  t.SetName(name);
  t.angle = angle;
  for (double p : positions) {
    Facet f;
    f.index_angle = p * 360.0 / teeth;
    t.facets.push_back(f);
  }
  return t;
}

std::vector<double> Positions(int count, double start, double step) {
  std::vector<double> v;
  for (int k = 0; k < count; ++k) v.push_back(start + k * step);
  return v;
}

class TableTest : public SheetTest {
 protected:
  // The table from y on a fresh sheet, read back.
  Pdf Table(float y = 700) {
    EXPECT_NE(Begin(), nullptr);
    context.DrawInstructionTable(y, document);
    endY = y;
    return End();
  }
  // The texts on the row whose baseline is y on page 1, left to right.
  static std::vector<std::string> Row(const Pdf& pdf, double y, int page = 1) {
    std::vector<std::pair<double, std::string>> row;
    for (const sheettest::Text& t : pdf.texts)
      if (t.page == page && std::fabs(t.y - y) < 1e-3) row.push_back({t.x, t.text});
    std::sort(row.begin(), row.end());
    std::vector<std::string> texts;
    for (auto& r : row) texts.push_back(r.second);
    return texts;
  }
  float endY = 0;
};

// In the standard faces (the fallback when the sheet's fonts cannot be
// loaded) eight two-digit positions fit the index column on one line.
bool NoFontFiles(const char*, char*) { return false; }

TEST_F(TableTest, SectionsAnglesAndSingleFacets) {
  SetPrintFontFinder(NoFontFiles);
  design.tiers = {MakeTier("P1", 138.5, Positions(8, 3, 12)), MakeTier("G1", 90, Positions(16, 3, 6)),
                  MakeTier("P2", 180, {0}), MakeTier("T", 0, {0}), MakeTier("C1", 41.5, Positions(8, 3, 12))};
  const Pdf pdf = Table();
  const sheettest::Text* pavilion = pdf.Find("Pavilion");
  const sheettest::Text* crown = pdf.Find("Crown");
  ASSERT_TRUE(pavilion && crown);
  for (const sheettest::Text* h : {pavilion, crown}) {
    EXPECT_EQ(h->x, 20);
    EXPECT_EQ(h->size, 12);
    EXPECT_EQ(h->font, "Helvetica-Bold");
  }
  EXPECT_EQ(pavilion->y, 700);
  EXPECT_EQ(Row(pdf, 682), (std::vector<std::string>{"P1", "41.50", "03-15-27-39-51-63-75-87"}));
  // The girdle's sixteen positions do not fit one line.
  const auto girdle = Row(pdf, 669);
  ASSERT_EQ(girdle.size(), 3u);
  EXPECT_EQ(girdle[1], "90.00");
  EXPECT_EQ(Row(pdf, 669 - 11).size(), 1u);
  EXPECT_EQ(Row(pdf, 669 - 11 - 13), (std::vector<std::string>{"P2", "0.00", "Culet"}));
  // 6 points between the sections, 18 below the heading.
  EXPECT_NEAR(crown->y, 669 - 11 - 13 - 13 - 6, 1e-3);
  EXPECT_EQ(Row(pdf, crown->y - 18), (std::vector<std::string>{"T", "0.00", "Table"}));
}

TEST_F(TableTest, IndexTexts) {
  design.tiers = {MakeTier("C1", 40, {3, 3.5, 0, 24.03, 23.96}), MakeTier("C2", 30, {0.03, 0.5, 95.99})};
  Pdf pdf = Table();
  // Without pavilion tiers the crown heading stands 6 points lower.
  EXPECT_EQ(Row(pdf, 676)[2], "03-3.5-96-24-24.0");
  EXPECT_EQ(Row(pdf, 676 - 13)[2], "96-0.5-96.0");  // 95.99 reads like 23.96
  EXPECT_EQ(pdf.Find("Pavilion"), nullptr);  // no pavilion tiers, no heading

  design.gearTeeth = 120;
  design.tiers = {MakeTier("C1", 40, {3, 60.5}, 120)};
  pdf = Table();
  EXPECT_EQ(Row(pdf, 676)[2], "003-60.5");
}

TEST_F(TableTest, PrecisionZeroKeepsTheIndexColumn) {
  design.tiers = {MakeTier("P1", 139, {3, 15, 27})};
  double columnAt2 = 0;
  {
    const Pdf pdf = Table();
    EXPECT_EQ(Row(pdf, 682)[1], "41.00");
    ASSERT_NE(pdf.Find("03-15-27"), nullptr);
    columnAt2 = pdf.Find("03-15-27")->x;
  }
  ConfigFile settings(false, ConfigFile::TypeNone);
  settings.SetInt("INSTRUCTION_ANGLE_PRECISION", 0);
  SettingsConfig = &settings;
  const Pdf pdf = Table();
  SettingsConfig = nullptr;
  EXPECT_EQ(Row(pdf, 682)[1], "41");
  ASSERT_NE(pdf.Find("03-15-27"), nullptr);
  EXPECT_EQ(pdf.Find("03-15-27")->x, columnAt2);
}

TEST_F(TableTest, GuideTiersFrostedBoxesAndInstructions) {
  Tier guide = MakeTier("C1", 40, {3, 15});
  guide.guide = 1;
  guide.SetInstructions("Cut to meet the girdle");
  Tier frosted = MakeTier("C2", 30, {3, 15, 27});
  frosted.facets[0].frosting = 0.5f;
  frosted.facets[2].frosting = 0.5f;
  design.tiers = {guide, frosted};
  const Pdf pdf = Table();
  EXPECT_EQ(Row(pdf, 676), (std::vector<std::string>{"C1", "40.00", "{03-15}", "Cut to meet the girdle"}));
  EXPECT_NEAR(pdf.Find("Cut to meet the girdle")->x, 220.15, 1e-3);
  // Two grey boxes on the second row: the first number without its dash,
  // the last number whole.
  ASSERT_EQ(pdf.fills.size(), 2u);
  const sheettest::Text* line = pdf.Find("03-15-27");
  ASSERT_NE(line, nullptr);
  for (const sheettest::Fill& f : pdf.fills) {
    EXPECT_EQ(f.r, 0.85);
    EXPECT_NEAR(f.points[0].second, line->y - 1.5, 1e-3);
    EXPECT_NEAR(f.points[2].second - f.points[0].second, 10, 1e-3);
    EXPECT_LT(f.order, line->order);
  }
  EXPECT_NEAR(pdf.fills[0].points[0].first, line->x - 0.5, 1e-3);
}

TEST_F(TableTest, LongTiersWrapAndMoveToANewPage) {
  design.tiers = {MakeTier("P1", 139, Positions(48, 1, 2))};
  Pdf pdf = Table();
  std::vector<const sheettest::Text*> lines;
  for (const sheettest::Text& t : pdf.texts)
    if (t.x > 60 && t.text.find('-') != std::string::npos) lines.push_back(&t);
  ASSERT_GE(lines.size(), 3u);
  for (size_t i = 0; i < lines.size(); ++i) {
    EXPECT_NEAR(lines[i]->y, 682 - 11.0 * i, 1e-3);
    EXPECT_EQ(lines[i]->text.back() == '-', i + 1 < lines.size());
    EXPECT_LE(lines[i]->x + context.TextWidth(context.font, lines[i]->text.c_str(), 10), 210.15 + 1e-3);
  }
  const size_t count = lines.size();

  // From y = 45 the tier would pass the bottom margin: it starts on a new
  // page at 792, name, angle and first line together.
  pdf = Table(45 + 18);
  EXPECT_EQ(pdf.Pages(), 2);
  EXPECT_EQ(pdf.Find("Pavilion")->page, 1);
  const sheettest::Text* name = pdf.Find("P1");
  ASSERT_NE(name, nullptr);
  EXPECT_EQ(name->page, 2);
  EXPECT_EQ(name->y, 792);
  EXPECT_EQ(Row(pdf, 792, 2).size(), 3u);
  // The empty crown section still takes its 6 points.
  EXPECT_NEAR(endY, 792 - 11.0 * (count - 1) - 13 - 6, 1e-3);
}

TEST_F(TableTest, EmptyTiersAndNamesWiderThanTheColumn) {
  Tier empty = MakeTier("C1", 30, {});
  empty.guide = 1;
  design.tiers = {empty, MakeTier("A very long tier name indeed", 40, {3, 15})};
  const Pdf pdf = Table();
  EXPECT_EQ(Row(pdf, 676)[2], "{}");
  // No index text fits: each on a line of its own below an empty one.
  EXPECT_NE(pdf.Find("03-", 1), nullptr);
  EXPECT_NE(pdf.Find("15", 1), nullptr);
  EXPECT_NEAR(pdf.Find("15")->y, pdf.Find("03-")->y - 11, 1e-3);
}

}  // namespace
