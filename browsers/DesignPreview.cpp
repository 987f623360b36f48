/*
 * Turns a design into a light wireframe seen from above, plus four figures for a caption.
 * BuildDesignPreview keeps the x and y of the edges of up-facing facets and copies the figures;
 * FormatPreviewCaption and DrawDesignPreview then work from the filled preview alone. segmentCount
 * and outline belong together: four floats per segment, which GL reads as two vertices per line.
 */
#include "browsers/DesignPreview.h"

#include <GL/gl.h>

#include <cstdio>
#include <cstring>

#include "browsers/BrowserGrid.h"
#include "model/GemDesign.h"

namespace {
constexpr double kUprightZ = 1e-9;
}  // namespace

void BuildDesignPreview(const GemDesign& design, DesignPreview& preview, char* title) {
  preview.segmentCount = 0;
  preview.outline.clear();
  for (const Tier& tier : design.tiers) {
    for (const Facet& facet : tier.facets) {
      // Girdle and pavilion facets add nothing. A girdle normal made from
      // cos(90 degrees) has z of about 6e-17, not 0: such facets stand upright.
      if (!(facet.normal.z > kUprightZ)) continue;
      const size_t n = facet.polygon.size();
      // The modulo closes the polygon: 3 corners give the edges 0-1, 1-2 and 2-0, so 12 floats and
      // 3 segments. An edge shared by two up-facing facets is stored twice.
      for (size_t i = 0; i < n; ++i) {
        const Vec3d& p = facet.polygon[i];
        const Vec3d& q = facet.polygon[(i + 1) % n];
        preview.outline.insert(preview.outline.end(), {static_cast<float>(p.x), static_cast<float>(p.y),
                                                       static_cast<float>(q.x), static_cast<float>(q.y)});
      }
      preview.segmentCount += static_cast<int32_t>(n);
    }
  }
  const DesignMeasurements& m = design.measurements;
  preview.lengthRatio = static_cast<float>(m.lengthRatio);
  preview.facetCount = m.girdleFacets + m.pavilionFacets + m.crownFacets;
  preview.gearTeeth = design.gearTeeth;
  preview.refractiveIndex = design.render.refractive_index;
  if (title) {
    std::memset(title, 0, kPreviewTitleSize);
    CopyCut(title, kPreviewTitleSize, design.info.title);
    // GemCad texts may leave blanks after the title; the quotes would show them.
    for (size_t n = std::strlen(title); n > 0 && title[n - 1] == ' '; --n) title[n - 1] = '\0';
  }
}

void FormatPreviewCaption(const DesignPreview& preview, char* out, size_t size) {
  std::snprintf(out, size, "L/W = %.03f  |  %d facets  |  %d index  |  R.I. = %.02f",
                static_cast<double>(preview.lengthRatio), preview.facetCount, preview.gearTeeth,
                static_cast<double>(preview.refractiveIndex));
}

void DrawDesignPreview(const DesignPreview& preview, float left, float top, float side,
                       const float colour[4]) {
  // A count larger than the stored floats would make glDrawArrays read past the end of outline.
  if (preview.segmentCount <= 0 || preview.outline.size() < 4u * static_cast<size_t>(preview.segmentCount))
    return;
  glColor4f(colour[0], colour[1], colour[2], 1.0f);
  glPushMatrix();
  glTranslatef(left + side * 0.5f, top + side * 0.5f, 0.0f);
  // With side 100 the scale is 40, so a point at design x = 1 lands 40 units right of the square's
  // centre.
  glScalef(0.4f * side, -0.4f * side, 1.0f);  // design y points up, the screen's down
  // Lines carry no texture coordinates; both states are switched back on below for the textured
  // drawing that follows.
  glDisable(GL_TEXTURE_2D);
  glDisableClientState(GL_TEXTURE_COORD_ARRAY);
  glVertexPointer(2, GL_FLOAT, 0, preview.outline.data());
  glDrawArrays(GL_LINES, 0, 2 * preview.segmentCount);
  glEnable(GL_TEXTURE_2D);
  glEnableClientState(GL_TEXTURE_COORD_ARRAY);
  glPopMatrix();
  glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
}
