// The three sheets as a whole, read back with poppler's tools: page sizes,
// embedded fonts, texts and their places; the layouts' optional lines; the
// font fallback; texts in any script and from GemCad files.

#include <filesystem>
#include <regex>

#include "tests/model/RoundBrilliant.h"
#include "tests/print/SheetTestSupport.h"

namespace {

using sheettest::Pdf;
using sheettest::RunTool;
using sheettest::SheetTest;

// Refuses each font it is asked for and leaves the buffer alone, so the print code drops to the
// PDF standard faces.
bool NoFontFiles(const char*, char*) { return false; }

// With a page range pdfinfo writes a numbered size line for each page, such as "Page 2 size:",
// instead of a single unnumbered one; PageSize depends on that number.
std::string Info(const std::string& pdf, int pages) {
  return RunTool("pdfinfo -f 1 -l " + std::to_string(pages) + " '" + pdf + "'");
}

// The size line of page n, e.g. "595 x 792 pts".
std::string PageSize(const std::string& info, int page) {
  std::smatch m;
  // The number must stand right before " size", so page 1 does not match page 11. The capture
  // takes the rest of the line, including a paper name such as "(A4)"; a missing page gives an
  // empty string, which fails the caller's comparison.
  const std::regex line("Page +" + std::to_string(page) + " size: +([^\n]*)");
  return std::regex_search(info, m, line) ? m[1].str() : "";
}

// Text and Fonts read the file at PrintedPdfPath and not a Pdf object, so they describe the latest
// print and must follow it.
class Sheets : public SheetTest {
 protected:
  void Brilliant() {
    testutil::CutRoundBrilliant(design);
    CopyTextField(design.fileBaseName, "Brilliant");
  }
  std::string Text() { return RunTool("pdftotext -layout '" + std::string(PrintedPdfPath) + "' -"); }
  std::string Fonts() { return RunTool("pdffonts '" + std::string(PrintedPdfPath) + "'"); }
};

TEST_F(Sheets, ClassicPlacesViewsAndTheTextColumn) {
  Brilliant();
  CopyTextField(design.info.author, "Ann Cutter");
  CopyTextField(design.info.header2, "Quartz");
  const Pdf pdf = Print(&PrintContext::PrintClassic);
  EXPECT_EQ(PendingReturnCodes, ReturnCodes::OpenPrintedPdf);
  const double s = context.scale;

  // The top view's ring label "<96>" stands below its origin.
  const sheettest::Text* zero = pdf.Find("<96>");
  ASSERT_NE(zero, nullptr);
  // At ring position 0 the label hangs the ring's radius of 80.325 below the origin, and 3 more
  // bring the baseline down so that the size 7 digits straddle that point: 687.875 - 80.325 - 3 =
  // 604.55.
  EXPECT_NEAR(zero->y, 687.875 - 80.325 - 3, 1e-2);
  // The end view's width dimension is centred on its origin's height, the
  // side view's length dimension on its origin's x.
  const DesignMeasurements& m = design.measurements;
  const sheettest::Text* w = pdf.Find("W");
  ASSERT_NE(w, nullptr);
  EXPECT_NEAR(w->y, 687.875 + (m.minY + m.maxY) / 2 * s - 3, 1e-2);
  const sheettest::Text* l = pdf.Find("L");
  ASSERT_NE(l, nullptr);
  // The dimension line runs 8 points under the lowest point of the pavilion and the letter's
  // baseline 3 under the line, which makes 11.
  EXPECT_NEAR(l->y, 524.25 + m.pavilionMinZ * s - 11, 1e-2);
  // The bottom view's outlines surround its origin (the girdle name's
  // leader reaches outside the stone and is left out).
  double lo = 1e9, hi = -1e9;
  // boundingRadiusSq is squared, so its root times the scale is the stone's radius in points. A
  // stroke counts only if both ends lie inside that circle, which drops a leader with one end
  // outside.
  const double reach = std::sqrt(design.boundingRadiusSq) * s;
  for (const sheettest::Stroke& st : pdf.strokes)
    if (std::hypot(st.x1 - 476, st.y1 - 687.875) < reach && std::hypot(st.x2 - 476, st.y2 - 687.875) < reach)
      lo = std::min({lo, st.x1, st.x2}), hi = std::max({hi, st.x1, st.x2});
  EXPECT_NEAR((lo + hi) / 2, 476, 0.05);

  // The column at x = 238, 11 points apart, the title 14 above.
  const std::vector<std::string> column = {"Ann Cutter - ",
                                           "Quartz",
                                           "Angles for R.I. = 1.540",
                                           "57 + 16 girdles = 73 facets",
                                           "8-fold mirror-image symmetry",
                                           "96 index"};
  const sheettest::Text* title = pdf.Find("Brilliant");
  ASSERT_NE(title, nullptr);
  EXPECT_EQ(title->x, 238);
  EXPECT_NEAR(title->y, 574.2, 1e-3);
  EXPECT_EQ(title->size, 12);
  for (size_t i = 0; i < column.size(); ++i) {
    const sheettest::Text* t = pdf.Find(column[i]);
    ASSERT_NE(t, nullptr) << column[i];
    EXPECT_EQ(t->x, 238);
    EXPECT_NEAR(t->y, 560.2 - 11.0 * i, 1e-3) << column[i];
  }
  EXPECT_NE(Text().find("Vol./W3 = "), std::string::npos);
  const sheettest::Text* pavilion = pdf.Find("Pavilion");
  ASSERT_NE(pavilion, nullptr);
  EXPECT_NEAR(pavilion->y, 435.6, 1e-3);
  // The eight mains fit the index column on one line.
  EXPECT_NE(pdf.Find("96-12-24-36-48-60-72-84"), nullptr);

  const std::string info = Info(PrintedPdfPath, 1);
  EXPECT_EQ(PageSize(info, 1), "595 x 792 pts") << info;
  const std::string fonts = Fonts();
  EXPECT_NE(fonts.find("DejaVuSansCondensed,Book"), std::string::npos) << fonts;
  EXPECT_NE(fonts.find("DejaVuSansCondensed-Bold"), std::string::npos);
  // The serif face belongs to the modern sheet, and Helvetica would mean that the font files had
  // not been loaded and the fallback was used.
  EXPECT_EQ(fonts.find("Serif"), std::string::npos);
  EXPECT_EQ(fonts.find("Helvetica"), std::string::npos);
  std::printf("Classic sheet: %s\n", sheettest::SavePage1Png(PrintedPdfPath, "print_classic_page1").c_str());
  EXPECT_NEAR(zero->x + RegularWidth("<96>", 7) / 2, 119, 1e-3);
}

TEST_F(Sheets, ClassicFootersMoveToANewPageWhenTheyWouldNotFit) {
  Brilliant();
  CopyTextField(design.info.footer1, "First comment");
  CopyTextField(design.info.footer2, "Second comment");
  CopyTextField(design.info.footer4, "Fourth comment");
  ASSERT_NE(Begin(0.13), nullptr);
  float y = 40;  // 40 - 10 - 33 is below the margin
  context.DrawClassicFooters(y, document);
  const Pdf pdf = End();
  const sheettest::Text* first = pdf.Find("First comment");
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->page, 2);
  EXPECT_EQ(first->y, 792);
  EXPECT_EQ(first->x, 20);
  // The third comment is not set, yet the fourth stays three lines of 11 points below the first:
  // an empty footer keeps its row.
  EXPECT_EQ(pdf.Find("Fourth comment")->y, 792 - 33);
  const std::string info = Info(PrintedPdfPath, 2);
  EXPECT_EQ(PageSize(info, 1), "595 x 792 pts");
  EXPECT_EQ(PageSize(info, 2).substr(0, 3), "595");
  EXPECT_NE(PageSize(info, 2).find("841"), std::string::npos) << info;
  EXPECT_NE(PageSize(info, 2).find("(A4)"), std::string::npos);
}

TEST_F(Sheets, ModernPrintsAnyScriptAndItsDataBlocks) {
  Brilliant();
  const char* title = "Größe – Ørsted Ελλάδα";
  CopyTextField(design.info.title, title);
  CopyTextField(design.info.header1, "Designed for the 2026 guild");
  CopyTextField(design.info.footer1, "Polish the culet last");
  CopyTextField(design.info.shape, "Round");
  design.info.size_min = 5;
  design.info.size_max = 8;
  const Pdf pdf = Print(&PrintContext::PrintModern);
  const std::string text = Text();
  for (const char* s : {title, "Facet Data", "Size Data", "Design Data", "Comments", "Polish the culet last",
                        "5 - 8 mm", "8-fold, mirror", "Angles for R.I.", "1.54", "Round", "Crown facets"})
    EXPECT_NE(text.find(s), std::string::npos) << s;
  // The table stands apart from the crown: 33 crown facets are 32 + 1.
  EXPECT_NE(pdf.Find("32+1"), nullptr);
  // The same split by tiers: bezels, upper girdles and stars make 3, and the table is the 1.
  EXPECT_NE(pdf.Find("3+1"), nullptr);

  // The title comes back centred on x = 119.
  const std::string bbox = RunTool("pdftotext -bbox '" + std::string(PrintedPdfPath) + "' -");
  double left = 1e9, right = -1e9;
  // The title's first and last words are enough: one has its left edge, the other its right, and
  // their midpoint is its centre.
  for (const char* word : {"Größe", "Ελλάδα"}) {
    std::smatch m;
    // Each word element of the -bbox output holds xMin, yMin, xMax and yMax and then the word. The
    // pattern captures the two x values and wants the word to fill the element, so a longer word
    // containing it does not match.
    const std::regex re("xMin=\"([0-9.]+)\" yMin=\"[0-9.]+\" xMax=\"([0-9.]+)\"[^>]*>" + std::string(word) + "<");
    ASSERT_TRUE(std::regex_search(bbox, m, re)) << word;
    left = std::min(left, std::stod(m[1]));
    right = std::max(right, std::stod(m[2]));
  }
  EXPECT_NEAR((left + right) / 2, 119, 0.5);

  const std::string fonts = Fonts();
  EXPECT_NE(fonts.find("DejaVuSerif-Bold"), std::string::npos) << fonts;
  EXPECT_NE(fonts.find("DejaVuSansCondensed,Book"), std::string::npos);
  EXPECT_NE(fonts.find("DejaVuSansCondensed-Bold"), std::string::npos);
  EXPECT_EQ(PageSize(Info(PrintedPdfPath, 1), 1), "595 x 792 pts");
  std::printf("Modern sheet: %s\n", sheettest::SavePage1Png(PrintedPdfPath, "print_modern_page1").c_str());
}

TEST_F(Sheets, ModernLeavesOutWhatADesignLacks) {
  // The rough block: a flat top (C/W = 0) that is all table.
  design.MakeRoughBlock(1.0);
  Pdf pdf = Print(&PrintContext::PrintModern);
  EXPECT_EQ(pdf.Find("C/W"), nullptr);
  EXPECT_EQ(pdf.Find("P/C"), nullptr);
  EXPECT_NE(pdf.Find("H/W"), nullptr);
  EXPECT_NE(pdf.Find("0+1"), nullptr);  // the only crown facet is the table
  EXPECT_EQ(pdf.Find("Comments"), nullptr);
  EXPECT_EQ(pdf.Find("Size range"), nullptr);
  // Kept as a number, since pdf is replaced by the second print below.
  const double tableWithout = pdf.Find("Pavilion")->y;

  // A first information line at header size 9 moves nothing below it.
  CopyTextField(design.info.header1, "Header one");
  pdf = Print(&PrintContext::PrintModern);
  ASSERT_NE(pdf.Find("Header one"), nullptr);
  EXPECT_NEAR(pdf.Find("Pavilion")->y, tableWithout, 1e-3);
  EXPECT_NEAR(pdf.Find("Facet Data")->y, pdf.Find("Header one")->y - 10 - 15.25, 1e-3);
}

TEST_F(Sheets, ModernSizeRanges) {
  design.MakeRoughBlock(1.0);
  struct Case {
    int32_t lo, hi;
    const char* text;
  };
  // A zero bound counts as not set: 0 to 8 prints "<8mm" and 5 to 0 prints ">5mm"; only the full
  // pair is printed with spaces.
  for (const Case& c : {Case{0, 8, "<8mm"}, Case{5, 0, ">5mm"}, Case{5, 8, "5 - 8 mm"}}) {
    design.info.size_min = c.lo;
    design.info.size_max = c.hi;
    const Pdf pdf = Print(&PrintContext::PrintModern);
    EXPECT_NE(pdf.Find(c.text), nullptr) << c.text;
  }
  // A range given by the design prints instead of the slider's value.
  design.info.ri_min = 1.54f;
  design.info.ri_max = 1.76f;
  const Pdf pdf = Print(&PrintContext::PrintModern);
  EXPECT_NE(pdf.Find("R.I. range"), nullptr);
  EXPECT_NE(pdf.Find("1.54 - 1.76"), nullptr);
}

TEST_F(Sheets, ModernTitleShrinksToFit) {
  design.MakeRoughBlock(1.0);
  struct Case {
    const char* title;
    bool fits;  // within 220 points above size 10
  };
  const char* medium = "Portuguese Brilliant";
  const char* wide = "The Grand Portuguese Brilliant for Quartz and Tourmaline Cut";
  ASSERT_EQ(std::strlen(wide), 60u);
  for (const Case& c : {Case{medium, true}, Case{wide, false}}) {
    CopyTextField(design.info.title, c.title);
    ASSERT_NE(Begin(0.12, true), nullptr);
    const float y = context.DrawModernTitle(c.title);
    // Text width grows in proportion to size, so the width measured at 26 gives that of any other
    // size: at 13 it is half.
    const float size26 = context.TextWidth(context.titleFont, c.title, 26);
    const Pdf pdf = End();
    const sheettest::Text* t = pdf.Find(c.title);
    ASSERT_NE(t, nullptr);
    const double width = size26 * t->size / 26;
    if (c.fits) {
      EXPECT_GT(t->size, 10);
      EXPECT_LE(width, 220.001);
      EXPECT_GT(size26 * (t->size + 0.25) / 26, 220);  // one step larger would not fit
    } else {
      // At the floor of 10 the shrinking stops, even where the title is still wider than 220, so
      // no width limit is checked.
      EXPECT_EQ(t->size, 10);
    }
    EXPECT_NEAR(t->x, 119 - width / 2, 1e-2);
    EXPECT_NEAR(y, 744.48 - t->size / 3, 1e-3);
    // The underline spans the drawn width.
    ASSERT_EQ(pdf.strokes.size(), 1u);
    EXPECT_NEAR(pdf.strokes[0].x1, 119 - width / 2, 1e-2);
    EXPECT_NEAR(pdf.strokes[0].x2, 119 + width / 2, 1e-2);
    EXPECT_EQ(pdf.strokes[0].width, 2);
  }
}

TEST_F(Sheets, WithoutFontFilesTheStandardFacesPrintWinAnsi) {
  Brilliant();
  CopyTextField(design.info.title, "Größe – Ørsted Ελλάδα");
  SetPrintFontFinder(NoFontFiles);
  Print(&PrintContext::PrintModern);
  const std::string fonts = Fonts();
  // The space after "Helvetica" ends the name in pdffonts' column; without it Helvetica-Bold alone
  // would satisfy the check.
  for (const char* face : {"Helvetica ", "Helvetica-Bold", "Times-Bold"})
    EXPECT_NE(fonts.find(face), std::string::npos) << face << "\n" << fonts;
  EXPECT_EQ(fonts.find("DejaVu"), std::string::npos);
  // The Latin letters and the dash exist in WinAnsi. Each of the six Greek letters becomes one
  // question mark, counted by character and not by its two UTF-8 bytes.
  EXPECT_NE(Text().find("Größe – Ørsted ??????"), std::string::npos) << Text();
}

TEST_F(Sheets, GemCadTextsAreReadAsWindows1252) {
  // In Windows-1252 the degree sign is the single byte B0, which is not valid UTF-8 by itself, so
  // the text only comes out right if it is converted on loading.
  const std::string asc =
      "GemCad 5.0\ng 96\ny 8 n\nI 1.54\nH Crown 42\xB0 and pavilion 41\xB0\n"
      "a -41 1 3 15 27 39 51 63 75 87\na 90 1.1 1 7 13 19 25 31 37 43 49 55 61 67 73 79 85 91\n"
      "a 42 1 3 15 27 39 51 63 75 87\n";
  ASSERT_TRUE(design.LoadAscFromMemory(reinterpret_cast<const uint8_t*>(asc.data()), static_cast<int>(asc.size()), true));
  Print(&PrintContext::PrintClassic);
  EXPECT_NE(Text().find("Crown 42° and pavilion 41°"), std::string::npos) << Text();
}

TEST_F(Sheets, ADesignWithoutTiersStillPrints) {
  const Pdf pdf = Print(&PrintContext::PrintModern);
  EXPECT_EQ(PageSize(Info(PrintedPdfPath, 1), 1), "595 x 792 pts");
  ASSERT_EQ(pdf.Pages(), 1);
  // A division by the empty design's zero size would show up as one of these words in the page's
  // drawing commands, where PDF knows plain numbers only.
  for (const char* bad : {"nan", "inf", "NaN", "Inf"}) EXPECT_EQ(pdf.contents[0].find(bad), std::string::npos) << bad;
  EXPECT_NE(pdf.Find("<96>"), nullptr);
  EXPECT_EQ(pdf.Find("Pavilion"), nullptr);
}

TEST_F(Sheets, ScaleSheetShrinksCellByCell) {
  Brilliant();
  const Pdf pdf = Print(&PrintContext::PrintScaleSheet);
  const double s0 = context.scale;
  double radius = 0;  // of the crown side, as the set-up measures it
  for (const Tier& t : design.tiers)
    for (const Facet& f : t.facets)
      if (f.normal.z > 0)
        for (const Vec3d& p : f.polygon) radius = std::max(radius, std::sqrt(p.x * p.x + p.y * p.y + p.z * p.z));
  // The first cell, one inside and the last of the 4 by 4 grid: n = 5 is row 1, column 1 and n =
  // 15 is row 3, column 3.
  for (int n : {0, 5, 15}) {
    SCOPED_TRACE(n);
    const int i = n / 4, j = n % 4;
    // Each cell is a tenth smaller than the one before. For n = 5, f = 0.5 * 0.59049 = 0.2952, so
    // the centre lies at x = 229.075 - 21.96 = 207.12 and y = 455.4 + 23.38 = 478.78.
    const double f = 0.5 * std::pow(0.9, n);
    const double cx = 95.2 + 133.875 * j - 74.375 * f, cy = 633.6 - 178.2 * i + 79.2 * f;
    const double reach = radius * s0 * f * 1.001;
    double x0 = 1e9, x1 = -1e9, y0 = 1e9, y1 = -1e9;
    for (const sheettest::Stroke& st : pdf.strokes) {
      // Strokes of neighbouring cells fall outside this circle; the 0.1 percent added to the reach
      // keeps the stone's own outermost corners in despite rounding.
      if (std::hypot(st.x1 - cx, st.y1 - cy) > reach || std::hypot(st.x2 - cx, st.y2 - cy) > reach) continue;
      x0 = std::min({x0, st.x1, st.x2}), x1 = std::max({x1, st.x1, st.x2});
      y0 = std::min({y0, st.y1, st.y2}), y1 = std::max({y1, st.y1, st.y2});
    }
    EXPECT_NEAR((x0 + x1) / 2, cx, 0.05);
    EXPECT_NEAR((y0 + y1) / 2, cy, 0.05);
    EXPECT_NEAR(x1 - x0, 2 * design.measurements.maxX * s0 * f, 0.05);
  }
  EXPECT_EQ(pdf.Find("<96>"), nullptr);  // no labels
}

}  // namespace
