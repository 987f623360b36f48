// The print context's primitives read back from the page content, the edge
// list, the sheet set-up's scale, and saving under the first free name.

#include <sys/stat.h>

#include <filesystem>

#include "tests/print/SheetTestSupport.h"

namespace {

using sheettest::Pdf;
using sheettest::SheetTest;

// A design whose only facet faces down: no vertex on the crown side.
void PavilionOnly(GemDesign& d) {
  Tier t;
  t.angle = 180;
  Facet f;
  f.normal = {0, 0, -1};
  f.polygon = {{-1, -1, -0.5}, {1, -1, -0.5}, {0, 1, -0.5}};
  t.facets.push_back(f);
  d.tiers.push_back(t);
}

TEST_F(SheetTest, TextIsPlacedByItsAlignment) {
  ASSERT_NE(Begin(), nullptr);
  const float w = context.TextWidth(context.font, "Crown", 10);
  ASSERT_GT(w, 10.0f);
  EXPECT_FLOAT_EQ(context.DrawText(context.font, "Crown", 0, 100, 700, 10), w);
  EXPECT_FLOAT_EQ(context.DrawText(context.font, "Crown", 1, 100, 680, 10), w);
  EXPECT_FLOAT_EQ(context.DrawText(context.font, "Crown", 2, 100, 660, 10), w);
  EXPECT_EQ(context.DrawText(context.font, "", 1, 100, 640, 10), 0.0f);
  const Pdf pdf = End();
  const auto drawn = pdf.All("Crown");
  ASSERT_EQ(drawn.size(), 3u);
  EXPECT_NEAR(drawn[0]->x, 100, 1e-3);
  EXPECT_NEAR(drawn[1]->x, 100 - w / 2, 1e-3);
  EXPECT_NEAR(drawn[2]->x, 100 - w, 1e-3);
  EXPECT_NEAR(drawn[2]->y, 660, 1e-3);
  EXPECT_EQ(drawn[0]->size, 10);
}

TEST_F(SheetTest, VerticalDimensionsByLength) {
  struct Case {
    float length;
    uint8_t above;
    size_t strokes;    // ticks, arrow heads, shaft pieces
    double labelY;     // baseline, from y1 = 100
  };
  const Case cases[] = {
      {0.5f, 1, 0, 0},          // under a point: nothing
      {10, 1, 7, 110 + 5},      // short, label above the upper end
      {10, 0, 7, 100 - 10},     // short, label below the lower end
      {40, 1, 8, 120 - 3},      // long: gap at the middle, label inside
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.length);
    ASSERT_NE(Begin(), nullptr);
    context.DrawDimensionV("C", c.above, 50, 100, 100 + c.length);
    const Pdf pdf = End();
    EXPECT_EQ(pdf.strokes.size(), c.strokes);
    const sheettest::Text* label = pdf.Find("C");
    if (c.strokes == 0) {
      EXPECT_EQ(label, nullptr);
      continue;
    }
    ASSERT_NE(label, nullptr);
    EXPECT_NEAR(label->y, c.labelY, 1e-3);
    EXPECT_EQ(label->size, 8);
    for (const sheettest::Stroke& s : pdf.strokes) EXPECT_EQ(s.width, 0.5);
    if (c.length == 40) {
      // The shaft leaves 10 points free around the middle.
      bool lower = false, upper = false;
      for (const sheettest::Stroke& s : pdf.strokes) {
        lower = lower || (s.x1 == 50 && s.x2 == 50 && s.y1 == 100 && s.y2 == 115);
        upper = upper || (s.x1 == 50 && s.x2 == 50 && s.y1 == 125 && s.y2 == 140);
      }
      EXPECT_TRUE(lower && upper);
    }
  }
}

TEST_F(SheetTest, HorizontalDimensionAlwaysHasItsGap) {
  ASSERT_NE(Begin(), nullptr);
  context.DrawDimensionH("L", 100, 102, 50);  // shorter than its gap
  const Pdf pdf = End();
  EXPECT_EQ(pdf.strokes.size(), 8u);
  const sheettest::Text* label = pdf.Find("L");
  ASSERT_NE(label, nullptr);
  EXPECT_NEAR(label->y, 47, 1e-3);
}

TEST(EdgeList, RepeatsWithinATenThousandthAreDropped) {
  std::vector<PrintEdge> list{{0.00005, 0, 1, 1}};
  AddUniqueEdge({0, 0, 1, 1}, list);
  EXPECT_EQ(list.size(), 1u);
  AddUniqueEdge({1, 1, 0, 0}, list);  // the other direction is another edge
  EXPECT_EQ(list.size(), 2u);
  AddUniqueEdge({0.0002, 0, 1, 1}, list);  // 1.5e-4 away
  EXPECT_EQ(list.size(), 3u);
}

TEST(RightAngle, SnapsOnlyStrictlyWithinAWindow) {
  EXPECT_EQ(SnapRightAngle(89.96), 90.0);
  EXPECT_EQ(SnapRightAngle(90.049), 90.0);
  EXPECT_EQ(SnapRightAngle(89.95), 89.95);
  EXPECT_EQ(SnapRightAngle(41.5), 41.5);
}

TEST_F(SheetTest, NoUpFacingFacetTakesRadiusOne) {
  PavilionOnly(design);
  ASSERT_NE(Begin(0.12), nullptr);
  EXPECT_FLOAT_EQ(context.scale, 595.0f * 0.12f);
  End();
}

TEST_F(SheetTest, SavesUnderTheFirstNameThatCanBeWritten) {
  // A folder where gem_print0.pdf would go.
  ASSERT_TRUE(std::filesystem::create_directory(temp / "gem_print0.pdf"));
  context.PrintModern();
  EXPECT_EQ(std::string(PrintedPdfPath), temp / "gem_print1.pdf");
  EXPECT_TRUE(std::filesystem::is_regular_file(temp / "gem_print1.pdf"));
  EXPECT_EQ(PendingReturnCodes, ReturnCodes::OpenPrintedPdf);
}

TEST_F(SheetTest, AnErrorWhileDrawingMovesTheSheetToTheNextName) {
  ASSERT_NE(Begin(), nullptr);
  HPDF_Page_SetLineWidth(context.page, -1.0f);  // refused: the error stays until reset
  ASSERT_NE(HPDF_GetError(document), static_cast<HPDF_STATUS>(HPDF_OK));
  EXPECT_TRUE(context.SavePdf(document));
  HPDF_Free(document);
  document = nullptr;
  EXPECT_EQ(std::string(PrintedPdfPath), temp / "gem_print1.pdf");
  EXPECT_FALSE(std::filesystem::exists(temp / "gem_print0.pdf"));
  Pdf pdf;
  EXPECT_TRUE(pdf.Load(PrintedPdfPath));
}

TEST_F(SheetTest, TenFailuresLeaveTheFolderAndNoReturnCode) {
  for (int n = 0; n < 10; ++n)
    ASSERT_TRUE(std::filesystem::create_directory(temp / ("gem_print" + std::to_string(n) + ".pdf")));
  context.PrintClassic();
  EXPECT_EQ(std::string(PrintedPdfPath), temp.path() + "/");
  EXPECT_EQ(PendingReturnCodes, 0u);
}

TEST_F(SheetTest, ANameThatWouldBeCutIsNotSaved) {
  // 248 characters of folder: "gem_print0.pdf" would end past 259.
  std::string folder = temp.path() + "/";
  while (folder.size() < 248) folder += "d";
  folder += "/";
  ASSERT_TRUE(std::filesystem::create_directory(folder));
  CopyTextField(AppDataFolder, folder.c_str());
  context.PrintModern();
  EXPECT_EQ(std::string(PrintedPdfPath), folder);
  EXPECT_EQ(PendingReturnCodes, 0u);
  EXPECT_TRUE(std::filesystem::is_empty(folder));
}

}  // namespace
