// The sheets: Classic (views across the top, a text column, the table, the
// comments), Modern (a titled column of facet, size and design data beside
// the views, the comments, the table) and the scale sheet (the views sixteen
// times, each 0.9 of the size of the one before).

#include <cstdio>
#include <cstring>

#include "model/GemDesign.h"
#include "print/PrintContext.h"

namespace {

// Heights are in points measured up from the page's lower edge, so y falls as a sheet fills and a
// line still fits while it is not below kPageBottom.
constexpr float kPageBottom = 7.92f;
constexpr float kPageTop = 792.0f;

// The title printed: the design's, else its file name.
const char* SheetTitle(const GemDesign& design) {
  return design.info.title[0] != '\0' ? design.info.title : design.fileBaseName;
}

// The first information line: header 1, else "author - date", else the date;
// empty when none is set.
void FirstInformationLine(const DesignInfo& info, char* out, size_t size) {
  if (info.header1[0] != '\0') std::snprintf(out, size, "%s", info.header1);
  else if (info.author[0] != '\0') std::snprintf(out, size, "%s - %s", info.author, info.date);
  else std::snprintf(out, size, "%s", info.date);
}

}  // namespace

// ---------------------------------------------------------------------------
// Classic
// ---------------------------------------------------------------------------

void PrintContext::PrintClassic() {
  // Without a document nothing is drawn. Past this test CurrentDesign is dereferenced with no
  // check of its own, so a design has to be current by then.
  HPDF_Doc document = BeginSheet(0.13, false);
  if (!document) return;
  const GemDesign& design = *CurrentDesign;
  const DesignInfo& info = design.info;
  const DesignMeasurements& m = design.measurements;

  // Views and text column come before the table because DrawInstructionTable may replace page with
  // a new one, and whatever is drawn later lands on that page.
  DrawTopView(1, 119.0f, 687.875f);
  DrawEndView(1, 297.5f, 687.875f);
  DrawBottomView(1, 476.0f, 687.875f);
  DrawSideView(1, 119.0f, 524.25f);

  constexpr float x = 238.0f;
  DrawText(boldFont, SheetTitle(design), 0, x, 574.2f, 12.0f);
  float y = 560.2f;
  char line[600];
  auto next = [&](const char* text) {
    DrawText(font, text, 0, x, y, 10.0f);
    y -= 11.0f;
  };
  FirstInformationLine(info, line, sizeof line);
  if (line[0] != '\0') next(line);
  if (info.header2[0] != '\0') next(info.header2);
  if (info.header3[0] != '\0') next(info.header3);
  std::snprintf(line, sizeof line, "Angles for R.I. = %.03f", static_cast<double>(SheetRefractiveIndex()));
  next(line);
  const int sides = m.crownFacets + m.pavilionFacets;
  if (m.girdleFacets > 0)
    std::snprintf(line, sizeof line, "%d + %d girdles = %d facets", sides, m.girdleFacets, sides + m.girdleFacets);
  else
    std::snprintf(line, sizeof line, "%d facets", sides);
  next(line);
  // Mirror symmetry wins when a design has both kinds. A rotation count of 1 gets no line, since a
  // full turn brings any shape back onto itself.
  if (design.mirrorLineCount >= 1) {
    std::snprintf(line, sizeof line, "%d-fold mirror-image symmetry", design.mirrorLineCount);
    next(line);
  } else if (design.rotationCount >= 2) {
    std::snprintf(line, sizeof line, "%d-fold radial symmetry", design.rotationCount);
    next(line);
  }
  std::snprintf(line, sizeof line, "%d index", design.gearTeeth);
  next(line);
  if (m.tableRatio != 0.0)
    std::snprintf(line, sizeof line, "L/W = %.03f T/W = %.03f U/W = %.03f", m.lengthRatio, m.tableRatio,
                  m.tableMinorRatio);
  else
    std::snprintf(line, sizeof line, "L/W = %.03f", m.lengthRatio);
  next(line);
  std::snprintf(line, sizeof line, "P/W = %.03f C/W = %.03f", m.pavilionRatio, m.crownRatio);
  next(line);
  std::snprintf(line, sizeof line, "Vol./W3 = %.03f", m.volumeRatio);
  next(line);

  // The table starts at a fixed height, not at the y the text reached. With all ten lines set the
  // last baseline is 560.2 - 9 * 11 = 461.2, still above it.
  y = 435.6f;
  DrawInstructionTable(y, document);

  DrawClassicFooters(y, document);
  EndSheet(document);
}

// Carries on from the y that DrawInstructionTable left, which may be on a later page. On a page
// change page and y must be set together, or the text would start at the old height.
void PrintContext::DrawClassicFooters(float& y, HPDF_Doc document) {
  const DesignInfo& info = CurrentDesign->info;
  const char* footers[4] = {info.footer1, info.footer2, info.footer3, info.footer4};
  y -= 10.0f;
  float need = 0.0f;
  for (const char* f : footers)
    if (f[0] != '\0') need += 11.0f;
  if (y - need < kPageBottom) {
    page = HPDF_AddPage(document);
    y = kPageTop;
  }
  for (const char* f : footers) {
    DrawText(font, f, 0, 20.0f, y, 10.0f);
    y -= 11.0f;
  }
}

// ---------------------------------------------------------------------------
// Modern
// ---------------------------------------------------------------------------

float PrintContext::DrawModernTitle(const char* title) {
  constexpr float kCentre = 119.0f, kBaseline = 744.48f;
  // Steps down a quarter point at a time until the title fits in 220 points. At 10 points it
  // stops, so a very long title may still be wider.
  float size = 26.0f;
  while (size > 10.0f && TextWidth(titleFont, title, size) > 220.0f) size -= 0.25f;
  const float w = DrawText(titleFont, title, 1, kCentre, kBaseline, size);
  // The gap follows the text size: at 26 points the line lies 8.67 below the baseline, at 10
  // points 3.33. PrintModern hangs its first line from the returned height.
  const float underline = kBaseline - size / 3.0f;
  DrawLine(kCentre - w / 2.0f, underline, kCentre + w / 2.0f, underline, 2.0f);
  return underline;
}

// One y walks down the left column through headers, data blocks, comments and table. Each block
// starts from where the one before left y, so changing one step moves what lies below it.
void PrintContext::PrintModern() {
  HPDF_Doc document = BeginSheet(0.12, true);
  if (!document) return;
  const GemDesign& design = *CurrentDesign;
  const DesignInfo& info = design.info;
  const DesignMeasurements& m = design.measurements;
  constexpr float cx = 119.0f;  // the left column's centre

  DrawTopView(1, 339.15f, 673.2f);
  DrawEndView(1, 505.75f, 673.2f);
  DrawSideView(1, 339.15f, 514.8f);
  DrawBottomView(1, 505.75f, 514.8f);

  const float yu = DrawModernTitle(SheetTitle(design));

  // Header size: the widest header fits in 230 points.
  const char* headers[3] = {info.header1, info.header2, info.header3};
  // Widths are compared at 9 points, then only the widest is shrunk, since one size serves all the
  // header lines. With no header set widestW stays 0 and the size stays 9.
  const char* widest = headers[0];
  float widestW = 0.0f;
  for (const char* h : headers) {
    const float hw = TextWidth(font, h, 9.0f);
    if (hw > widestW) {
      widestW = hw;
      widest = h;
    }
  }
  float hs = 9.0f;
  if (widestW > 230.0f)
    while (hs > 0.25f && TextWidth(font, widest, hs) > 230.0f) hs -= 0.25f;

  // Lines left out add their height to the slack, so the comments and the
  // table start at one height whatever is missing.
  float slack = 0.0f;
  float y = yu - 13.0f;
  char line[600];
  FirstInformationLine(info, line, sizeof line);
  if (line[0] != '\0') {
    DrawText(font, line, 1, cx, y, hs);
    // At 9 points a line takes 1 + 9 = 10, the same 10 that a missing line adds to slack.
    y -= 1.0f + hs;
  } else {
    slack += 10.0f;
  }
  for (const char* h : {info.header2, info.header3}) {
    if (h[0] != '\0') {
      DrawText(font, h, 1, cx, y, hs);
      y -= 1.0f + hs;
    } else {
      slack += 10.0f;
    }
  }

  // Leaves y at the baseline of the first row, 17.4 below the heading. The divider's 49.5 points
  // reach just past the fourth row: 13 + 3 * 12 = 49 in the size table, 13 + 3 * 11 = 46 in the
  // facet table.
  auto heading = [&](const char* text, bool divider) {
    DrawText(boldFont, text, 1, cx, y, 11.0f);
    y -= 4.4f;
    DrawLine(29.75f, y, 208.25f, y, 2.0f);
    if (divider) DrawLine(cx, y, cx, y - 49.5f, 2.0f);
    y -= 13.0f;
  };
  char value[64];

  // Facet data: the table stands apart from the other crown facets and tiers.
  y -= 15.25f;
  heading("Facet Data", true);
  {
    const float xs[4] = {59.5595f, 105.6125f, 150.2375f, 199.325f};
    // crownFacets and crownTiers include the table, so it is taken off and shown as a suffix: 33
    // crown facets with a table print as "32+1".
    const int t = m.hasTable ? 1 : 0;
    const char* suffix = m.hasTable ? "+1" : "";
    auto cell = [&](HPDF_Font f, int column, const char* text) { DrawText(f, text, 1, xs[column], y, 8.5f); };
    auto count = [&](HPDF_Font f, int column, int n, const char* tail) {
      std::snprintf(value, sizeof value, "%d%s", n, tail);
      cell(f, column, value);
    };
    cell(font, 0, "Pavilion facets");
    count(font, 1, m.pavilionFacets, "");
    cell(font, 2, "Pavilion tiers");
    count(font, 3, m.pavilionTiers, "");
    y -= 11.0f;
    cell(font, 0, "Girdle facets");
    count(font, 1, m.girdleFacets, "");
    cell(font, 2, "Girdle tiers");
    count(font, 3, m.girdleTiers, "");
    y -= 11.0f;
    cell(font, 0, "Crown facets");
    count(font, 1, m.crownFacets - t, suffix);
    cell(font, 2, "Crown tiers");
    count(font, 3, m.crownTiers - t, suffix);
    y -= 11.0f;
    cell(boldFont, 0, "Total facets");
    count(boldFont, 1, m.girdleFacets + m.pavilionFacets + m.crownFacets, "");
    cell(font, 2, "Total tiers");
    count(font, 3, m.girdleTiers + m.pavilionTiers + m.crownTiers, "");
  }

  // Size data; C/W and P/C only for a stone with a crown height.
  y -= 11.0f + 19.25f;
  heading("Size Data", true);
  {
    const float xs[4] = {47.6f, 89.5475f, 148.4525f, 190.4f};
    auto pair = [&](int column, const char* label, double v) {
      std::snprintf(value, sizeof value, "%.03f", v);
      DrawText(font, label, 1, xs[column], y, 9.0f);
      DrawText(font, value, 1, xs[column + 1], y, 9.0f);
    };
    const bool crown = m.crownRatio > 0.0;
    pair(0, "L/W", m.lengthRatio);
    pair(2, "P/W", m.pavilionRatio);
    y -= 12.0f;
    pair(0, "T/W", m.tableRatio);
    if (crown) pair(2, "C/W", m.crownRatio);
    y -= 12.0f;
    pair(0, "U/W", m.tableMinorRatio);
    pair(2, "H/W", m.heightRatio);
    y -= 12.0f;
    pair(0, "V/W^3", m.volumeRatio);
    // The test on crown also keeps a zero ratio out of the division.
    if (crown) pair(2, "P/C", m.pavilionRatio / m.crownRatio);
  }

  // Design data.
  y -= 9.0f + 19.25f;
  heading("Design Data", false);
  {
    auto row = [&](const char* label, const char* text) {
      DrawText(font, label, 1, 74.375f, y, 9.0f);
      DrawText(font, text, 1, 163.625f, y, 9.0f);
    };
    if (info.ri_min != info.ri_max) {
      std::snprintf(value, sizeof value, "%.02f - %.02f", static_cast<double>(info.ri_min),
                    static_cast<double>(info.ri_max));
      row("R.I. range", value);
    } else {
      std::snprintf(value, sizeof value, "%.02f", static_cast<double>(SheetRefractiveIndex()));
      row("Angles for R.I.", value);
    }
    y -= 13.0f;
    // A 0 at one end means that end is open: 0 and 12 print as "<12mm", 5 and 0 as ">5mm", 5 and
    // 12 as "5 - 12 mm". Equal ends, both 0 among them, print no row.
    if (info.size_min != info.size_max) {
      if (info.size_min == 0 && info.size_max > 0) std::snprintf(value, sizeof value, "<%dmm", info.size_max);
      else if (info.size_min > 0 && info.size_max == 0) std::snprintf(value, sizeof value, ">%dmm", info.size_min);
      else std::snprintf(value, sizeof value, "%d - %d mm", info.size_min, info.size_max);
      row("Size range", value);
      y -= 13.0f;
    } else {
      slack += 13.0f;
    }
    if (design.mirrorLineCount >= 1) {
      std::snprintf(value, sizeof value, "%d-fold, mirror", design.mirrorLineCount);
      row("Symmetry", value);
      y -= 13.0f;
    } else if (design.rotationCount >= 2) {
      std::snprintf(value, sizeof value, "%d-fold, radial", design.rotationCount);
      row("Symmetry", value);
      y -= 13.0f;
    } else {
      slack += 13.0f;
    }
    std::snprintf(value, sizeof value, "%d", design.gearTeeth);
    row("Index gear", value);
    if (info.shape[0] != '\0') {
      // The step comes before this row because the gear row above made none. y therefore ends on
      // the last row printed, with or without a shape.
      y -= 13.0f;
      row("Shape", info.shape);
    } else {
      slack += 13.0f;
    }
  }

  // Comments: the four footers, when any is set.
  const char* footers[4] = {info.footer1, info.footer2, info.footer3, info.footer4};
  bool anyFooter = false;
  for (const char* f : footers) anyFooter = anyFooter || f[0] != '\0';
  if (anyFooter) {
    // slack is spent once, in whichever branch runs. Without header3 and a shape it is 10 + 13 =
    // 23, which makes up for the two rows the column is short.
    y -= slack + 19.25f;
    DrawText(boldFont, "Comments", 1, cx, y, 11.0f);
    y -= 4.4f;
    DrawLine(29.75f, y, 208.25f, y, 2.0f);
    y -= 13.0f;
    // Empty footers keep their 10 points, so the table below starts at the same height for one
    // comment as for four.
    for (const char* f : footers) {
      DrawText(font, f, 0, 29.75f, y, 8.5f);
      y -= 10.0f;
    }
    y -= 22.0f;
  } else {
    y -= slack + 11.0f;
  }

  DrawInstructionTable(y, document);
  EndSheet(document);
}

// ---------------------------------------------------------------------------
// Scale sheet
// ---------------------------------------------------------------------------

void PrintContext::PrintScaleSheet() {
  HPDF_Doc document = BeginSheet(0.12, true);
  if (!document) return;
  const GemDesign& design = *CurrentDesign;
  // The view methods read scale from this object, so it is changed for each cell and must be put
  // back before anything else uses it.
  const float s0 = scale;

  DrawModernTitle(SheetTitle(design));

  scale = s0 / 2.0f;
  for (int i = 0; i < 4; ++i) {
    for (int j = 0; j < 4; ++j) {
      const float y = 633.6f - 178.2f * static_cast<float>(i);
      const float x = 95.2f + 133.875f * static_cast<float>(j);
      // The offsets shrink with the drawings, so the four views stay gathered round the centre of
      // their cell. In the first cell f is 0.5 and they sit 37.19 and 39.6 points from it; in the
      // last f is about 0.103, giving 7.7 and 8.2.
      const float f = scale / s0;
      DrawTopView(0, x - 74.375f * f, y + 79.2f * f);
      DrawEndView(0, x + 74.375f * f, y + 79.2f * f);
      DrawSideView(0, x - 74.375f * f, y - 79.2f * f);
      DrawBottomView(0, x + 74.375f * f, y - 79.2f * f);
      scale *= 0.9f;
    }
  }
  scale = s0;
  EndSheet(document);
}
