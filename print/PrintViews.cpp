// The four line drawings of the design on the sheet: from above, from below
// (mirrored left to right, as seen from beneath), from the +x end and from the
// -y side; frosted facets grey under the outlines, and with labels the tier
// names, the index ring and the dimension lines.

#include <cmath>
#include <cstdio>
#include <numbers>

#include "model/GemDesign.h"
#include "print/PrintContext.h"

namespace {

enum class View { Top, Bottom, End, Side };

// The view's 2-D point (u, v) of a design point, in design units; the page
// point is (ox + u s, oy + v s).
void Project(View view, const Vec3d& p, double& u, double& v) {
  switch (view) {
    case View::Top: u = p.x; v = p.y; break;
    case View::Bottom: u = -p.x; v = p.y; break;
    case View::End: u = -p.z; v = p.y; break;
    case View::Side: u = p.x; v = p.z; break;
  }
}

bool DrawsFacet(View view, const Tier& tier, const Facet& facet) {
  if (facet.polygon.size() < 3) return false;
  switch (view) {
    case View::Top: return facet.normal.z > 0.001;
    case View::Bottom: return tier.angle >= 89.99;
    case View::End: return facet.normal.x > 0.0;
    case View::Side: return facet.normal.y < 0.0;
  }
  return false;
}

// Whether the tier's name goes on its first facet in this view.
bool NamesTier(View view, const Tier& tier, const Facet& facet) {
  const Vec3d& n = facet.normal;
  switch (view) {
    case View::Top: return true;
    case View::Bottom: return tier.name[0] != '\0';
    case View::End: return n.x > std::fabs(n.y) + 0.0001 && n.x > std::fabs(n.z) + 0.0001;
    case View::Side:
      return std::fabs(n.z) >= 0.01 && -n.y > std::fabs(n.x) + 0.0001 && -n.y > std::fabs(n.z) + 0.0001;
  }
  return false;
}

// The facets of every tier, the grey of frosted facets, tier names (with
// labels) and, last, every distinct edge.
void DrawFacets(PrintContext& pc, const GemDesign& design, View view, bool labels, float ox, float oy) {
  const double s = pc.scale;
  std::vector<PrintEdge> edges;
  for (const Tier& tier : design.tiers) {
    for (size_t f = 0; f < tier.facets.size(); ++f) {
      const Facet& facet = tier.facets[f];
      if (!DrawsFacet(view, tier, facet)) continue;
      HPDF_Page_SetRGBFill(pc.page, 0.85f, 0.85f, 0.85f);
      const bool frosted = facet.frosting != 0.0f;
      const size_t count = facet.polygon.size();
      float cu = 0.0f, cv = 0.0f;
      for (size_t i = 0; i < count; ++i) {
        double u1, v1, u2, v2;
        Project(view, facet.polygon[i], u1, v1);
        Project(view, facet.polygon[(i + 1) % count], u2, v2);
        AddUniqueEdge({u1, v1, u2, v2}, edges);
        cu += static_cast<float>(u1);
        cv += static_cast<float>(v1);
        if (frosted) {
          const auto px = static_cast<HPDF_REAL>(ox + u1 * s), py = static_cast<HPDF_REAL>(oy + v1 * s);
          if (i == 0) HPDF_Page_MoveTo(pc.page, px, py);
          else HPDF_Page_LineTo(pc.page, px, py);
        }
      }
      if (frosted) {
        double u0, v0;
        Project(view, facet.polygon[0], u0, v0);
        HPDF_Page_LineTo(pc.page, static_cast<HPDF_REAL>(ox + u0 * s), static_cast<HPDF_REAL>(oy + v0 * s));
        HPDF_Page_ClosePath(pc.page);
        HPDF_Page_Fill(pc.page);
      }
      HPDF_Page_SetRGBFill(pc.page, 0.0f, 0.0f, 0.0f);

      if (!labels || f != 0 || !NamesTier(view, tier, facet)) continue;
      cu /= static_cast<float>(count);
      cv /= static_cast<float>(count);
      float d = view == View::Top ? 2.0f : 3.0f;
      if (view == View::Bottom && tier.angle > 80.0 && tier.angle < 100.0) {
        // A girdle facet is seen edge-on: a short leader out along its
        // normal, and the name beyond it, outside the outline.
        const double cx = -cu, cy = cv, nx = facet.normal.x, ny = facet.normal.y;
        pc.DrawLine(static_cast<float>(ox - cx * s), static_cast<float>(oy + cy * s),
                    static_cast<float>(ox + (-cx - 0.05 * nx) * s), static_cast<float>(oy + (cy + 0.05 * ny) * s),
                    0.5f);
        cu = static_cast<float>(-(cx + 0.12 * nx));
        cv = static_cast<float>(cy + 0.12 * ny);
      }
      pc.DrawText(pc.font, tier.name, 1, static_cast<float>(ox + cu * s), static_cast<float>(oy + cv * s) - d, 6.0f);
    }
  }
  for (const PrintEdge& e : edges)
    pc.DrawLine(static_cast<float>(ox + e.x1 * s), static_cast<float>(oy + e.y1 * s),
                static_cast<float>(ox + e.x2 * s), static_cast<float>(oy + e.y2 * s), 0.5f);
}

}  // namespace

void PrintContext::DrawTopView(uint8_t labels, float ox, float oy) {
  const GemDesign* design = CurrentDesign;
  if (!design) return;
  DrawFacets(*this, *design, View::Top, labels != 0, ox, oy);
  if (!labels) return;

  // The index ring: "<g>" straight below the centre, then every step-th
  // tooth counter-clockwise, as the facets' index positions run in the view.
  const int g = design->gearTeeth;
  int d = 1;
  if (g > 0)
    for (int k = 16; k >= 2; --k)
      if (g % k == 0) {
        d = k;
        break;
      }
  const int step = g / d;
  const float r = 0.135f * HPDF_Page_GetWidth(page);
  for (int k = 0; k < d; ++k) {
    const double a = static_cast<double>((360 * k) / d) * std::numbers::pi / 180.0;
    char text[16];
    if (k == 0) std::snprintf(text, sizeof text, "<%d>", g);
    else std::snprintf(text, sizeof text, "%d", k * step);
    DrawText(font, text, 1, static_cast<float>(ox + r * std::sin(a)), static_cast<float>(oy - r * std::cos(a) - 3.0),
             7.0f);
  }
}

void PrintContext::DrawBottomView(uint8_t labels, float ox, float oy) {
  const GemDesign* design = CurrentDesign;
  if (!design || design->tiers.empty()) return;
  DrawFacets(*this, *design, View::Bottom, labels != 0, ox, oy);
}

void PrintContext::DrawEndView(uint8_t labels, float ox, float oy) {
  const GemDesign* design = CurrentDesign;
  if (!design) return;
  DrawFacets(*this, *design, View::End, labels != 0, ox, oy);
  if (!labels) return;
  const DesignMeasurements& m = design->measurements;
  const double s = scale;
  const double xExtent = m.maxX - m.minX, yExtent = m.maxY - m.minY;
  const double tableX = m.tableMaxX - m.tableMinX, tableY = m.tableMaxY - m.tableMinY;
  DrawDimensionV(xExtent + 0.0001 > yExtent ? "W" : "L", 1, static_cast<float>(ox - m.pavilionMinZ * s + 8),
                 static_cast<float>(oy + m.minY * s), static_cast<float>(oy + m.maxY * s));
  if (m.tableRatio != 0.0)
    DrawDimensionV(tableY > tableX + 0.0001 ? "T" : "U", 1, static_cast<float>(ox - m.crownMaxZ * s - 8),
                   static_cast<float>(oy + m.tableMinY * s), static_cast<float>(oy + m.tableMaxY * s));
}

void PrintContext::DrawSideView(uint8_t labels, float ox, float oy) {
  const GemDesign* design = CurrentDesign;
  if (!design) return;
  DrawFacets(*this, *design, View::Side, labels != 0, ox, oy);
  if (!labels) return;
  const DesignMeasurements& m = design->measurements;
  const double s = scale;
  const double xExtent = m.maxX - m.minX, yExtent = m.maxY - m.minY;
  const double tableX = m.tableMaxX - m.tableMinX, tableY = m.tableMaxY - m.tableMinY;
  const auto x0 = static_cast<float>(ox + m.minX * s - 8);
  DrawDimensionV("C", 1, x0, static_cast<float>(oy + m.crownMinZ * s), static_cast<float>(oy + m.crownMaxZ * s));
  DrawDimensionV("P", 0, x0, static_cast<float>(oy + m.pavilionMinZ * s), static_cast<float>(oy + m.pavilionMaxZ * s));
  if (m.tableRatio != 0.0)
    DrawDimensionH(tableY > tableX + 0.0001 ? "U" : "T", static_cast<float>(ox + m.tableMinX * s),
                   static_cast<float>(ox + m.tableMaxX * s), static_cast<float>(oy + m.crownMaxZ * s + 8));
  DrawDimensionH(xExtent + 0.0001 > yExtent ? "L" : "W", static_cast<float>(ox + m.minX * s),
                 static_cast<float>(ox + m.maxX * s), static_cast<float>(oy + m.pavilionMinZ * s - 8));
}
