// The instruction table: pavilion rows, then crown rows, each with the tier's
// name, cutting angle, index positions (frosted ones on grey, a guide tier in
// braces, wrapped within the column) and instruction text. A tier's rows are
// never split across pages.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "model/GemDesign.h"
#include "print/PrintContext.h"

namespace {

constexpr float kPageBottom = 7.92f;
constexpr float kPageTop = 792.0f;
constexpr float kTextSize = 10.0f;
constexpr float kNameX = 25.0f;
constexpr float kInstructionX = 220.15f;

// A grey box behind one index number of the current line.
struct IndexBox {
  float x, w;
};

// The printed index of a facet: its gear position to two decimals, as a whole
// number when within 0.05 of the whole part, with a dash after all but the
// tier's last facet. A whole position 0 prints as the tooth count.
std::string IndexText(const GemDesign& design, const Facet& facet, bool last) {
  const double p = design.GearPositionOfAngle(facet.index_angle);
  const long n = static_cast<long>((p + 0.005) * 100.0);
  const double r = static_cast<double>(n) / 100.0;
  const long w = n / 100;
  const bool whole = std::fabs(p - static_cast<double>(w)) <= 0.05;
  const bool wide = design.gearTeeth > 99;
  // Position 0 is the last tooth of the gear: a whole number that rounds to
  // 0 (not only an exact 0) prints as the tooth count, never as "00".
  const double shown = whole && w == 0 ? static_cast<double>(design.gearTeeth) : r;
  const char* format = whole ? (wide ? "%03.0f%s" : "%02.0f%s") : (wide ? "%03.01f%s" : "%02.01f%s");
  char text[64];
  std::snprintf(text, sizeof text, format, shown, last ? "" : "-");
  return text;
}

}  // namespace

void PrintContext::DrawInstructionTable(float& y, HPDF_Doc document) {
  const GemDesign* design = CurrentDesign;
  if (!design) return;
  char angleFormat[16];
  std::snprintf(angleFormat, sizeof angleFormat, "%%.0%df", SheetAnglePrecision());

  // Columns: names, angles (as wide as "90.00o" whatever the precision), the
  // index positions, the instructions.
  const float w90 = TextWidth(font, "90.00o", kTextSize);
  float nameW = 0.0f;
  for (const Tier& tier : design->tiers) nameW = std::max(nameW, TextWidth(font, tier.name, kTextSize));
  const float xa = kNameX + nameW + 10.0f;
  const float xi = xa + w90 + 10.0f;
  const float W = kInstructionX - xi - 10.0f;
  const float dash = TextWidth(font, "-", kTextSize);

  auto newPage = [&] {
    page = HPDF_AddPage(document);
    y = kPageTop;
  };

  for (int section = 0; section < 2; ++section) {
    const bool pavilion = section == 0;
    if (!pavilion) {
      y -= 6.0f;
      if (y - 12.0f < kPageBottom) newPage();
    }
    bool first = true;
    for (const Tier& tier : design->tiers) {
      if ((tier.angle >= 89.99) != pavilion) continue;
      if (first) {
        DrawText(boldFont, pavilion ? "Pavilion" : "Crown", 0, 20.0f, y, 12.0f);
        y -= 18.0f;
        first = false;
      }
      const size_t count = tier.facets.size();
      std::vector<std::string> texts;
      for (size_t i = 0; i < count; ++i) texts.push_back(IndexText(*design, tier.facets[i], i + 1 == count));

      // The rows this tier needs below its first line stay on one page.
      float extra = 0.0f;
      if (!(pavilion && tier.angle == 180.0)) {
        std::string line = tier.guide ? "{" : "";
        for (const std::string& t : texts) {
          if (TextWidth(font, line.c_str(), kTextSize) + TextWidth(font, t.c_str(), kTextSize) > W) {
            extra += 11.0f;
            line.clear();
          }
          line += t;
        }
      }
      if (y - extra < kPageBottom) newPage();

      char angle[64];
      std::snprintf(angle, sizeof angle, angleFormat, SnapRightAngle(pavilion ? 180.0 - tier.angle : tier.angle));
      DrawText(font, tier.name, 0, kNameX, y, kTextSize);
      DrawText(font, angle, 0, xa, y, kTextSize);
      // A long instruction text runs on to the right; it is never wrapped.
      if (tier.instructions[0] != '\0') DrawText(font, tier.instructions, 0, kInstructionX, y, kTextSize);

      const bool single = count == 1 && (pavilion ? (tier.angle > 179.99 && tier.angle < 180.01)
                                                  : (tier.angle > -0.01 && tier.angle < 0.01));
      if (single) {
        DrawText(font, pavilion ? "Culet" : "Table", 0, xi, y, kTextSize);
      } else {
        std::string line = tier.guide ? "{" : "";
        std::vector<IndexBox> boxes;
        float cursor = xi;
        auto flush = [&] {
          for (const IndexBox& b : boxes) FillRect(b.x - 0.5f, y - 1.5f, b.w + 1.0f, 10.0f, 0.85f, 0.85f, 0.85f);
          DrawText(font, line.c_str(), 0, xi, y, kTextSize);
        };
        for (size_t i = 0; i < count; ++i) {
          const std::string& t = texts[i];
          const float wt = TextWidth(font, t.c_str(), kTextSize);
          if (TextWidth(font, line.c_str(), kTextSize) + wt > W) {
            flush();
            y -= 11.0f;
            line.clear();
            boxes.clear();
            cursor = xi;
          }
          if (tier.facets[i].frosting > 0.0f) boxes.push_back({cursor, i + 1 == count ? wt : wt - dash});
          line += t;
          cursor += wt;
        }
        if (tier.guide) line += "}";
        flush();
      }
      y -= 13.0f;
    }
  }
}
