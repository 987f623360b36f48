// The design's OpenGL 1.x drawing: the shaded mesh, the cut previews, facet
// outlines, the facets of one tier in a normal or selected colour, and the
// frosted facets. Fixed-function client arrays only; nothing here sets a
// matrix, a line width or lighting, and only DrawTierFacets sets a colour.
//
// GL state on entry (the UI's fixed state): the vertex and texture-coordinate
// arrays enabled. Each operation leaves the client arrays as it found them
// (the normal array off); DrawFrostedFacets leaves 2-D texturing off.
// Drawing allocates nothing: polygons go through the design's preallocated
// outline scratch, at most kOutlineScratchVertices vertices per facet.
// Main thread only.

#include <GL/gl.h>

#include <algorithm>
#include <cstddef>
#include <mutex>

#include "framework/gl/DrawPrimitives.h"
#include "framework/gl/UIResources.h"
#include "model/GemDesign.h"

namespace {

// Tiers at 89.99 degrees or more belong to the pavilion side.
constexpr double kCrownAngleLimit = 89.99;

// How a facet's vertices are copied into the scratch.
enum class Projection { AsIs, XFromMinusZ, YFromMinusZ };

// One line loop of the facet's first min(n, scratch) vertices; a facet
// without vertices draws nothing.
void DrawFacetLoop(GemDesign& d, const Facet& f, Projection projection) {
  const size_t n = std::min(f.polygon.size(), d.outlineScratch.size());
  if (n == 0) return;
  Vec3f* out = d.outlineScratch.data();
  for (size_t i = 0; i < n; ++i) {
    const Vec3d& p = f.polygon[i];
    const float x = static_cast<float>(p.x), y = static_cast<float>(p.y), z = static_cast<float>(p.z);
    switch (projection) {
      case Projection::AsIs: out[i] = {x, y, z}; break;
      case Projection::XFromMinusZ: out[i] = {-z, y, z}; break;
      case Projection::YFromMinusZ: out[i] = {x, -z, z}; break;
    }
  }
  glVertexPointer(3, GL_FLOAT, sizeof(Vec3f), out);
  glDrawArrays(GL_LINE_LOOP, 0, static_cast<GLsizei>(n));
}

// The outline family: the selected facets of every tier as line loops, under
// the mutex and with the texture-coordinate array off.
template <typename TierFilter, typename FacetFilter>
void DrawOutlines(GemDesign& d, TierFilter tierFilter, FacetFilter facetFilter, Projection projection) {
  if (d.triangles.empty()) return;
  std::lock_guard lock(d);
  glDisableClientState(GL_TEXTURE_COORD_ARRAY);
  for (const Tier& tier : d.tiers) {
    if (!tierFilter(tier)) continue;
    for (const Facet& f : tier.facets)
      if (facetFilter(f)) DrawFacetLoop(d, f, projection);
  }
  glEnableClientState(GL_TEXTURE_COORD_ARRAY);
}

bool AnyFacet(const Facet&) { return true; }

// The mesh family: 3 x count vertices from position, normal and texture
// arrays (3, 3 and 2 floats per vertex), with the normal array on meanwhile.
void DrawTriangleArrays(const float* positions, const float* normals, const float* texCoords,
                        size_t triangleCount) {
  glEnableClientState(GL_NORMAL_ARRAY);
  glVertexPointer(3, GL_FLOAT, 0, positions);
  glNormalPointer(GL_FLOAT, 0, normals);
  glTexCoordPointer(2, GL_FLOAT, 0, texCoords);
  glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(3 * triangleCount));
  glDisableClientState(GL_NORMAL_ARRAY);
}

void DrawPreview(GemDesign& d, TrianglePreviewArrays& preview) {
  if (preview.count <= 0) return;
  std::lock_guard lock(d);
  // The count never passes the arrays it was built into.
  const size_t count = std::min<size_t>(static_cast<size_t>(preview.count),
                                        std::min(preview.positions.size() / 9,
                                                 std::min(preview.normals.size() / 9,
                                                          preview.texCoords.size() / 6)));
  DrawTriangleArrays(preview.positions.data(), preview.normals.data(), preview.texCoords.data(), count);
}

// One GL_TRIANGLES draw of the fan triangle (0, i, i + 1) through the scratch.
void DrawFanTriangle(GemDesign& d, const Facet& f, size_t i) {
  Vec3f* out = d.outlineScratch.data();
  for (size_t k = 0; k < 3; ++k) {
    const Vec3d& p = f.polygon[k == 0 ? 0 : i + k - 1];
    out[k] = {static_cast<float>(p.x), static_cast<float>(p.y), static_cast<float>(p.z)};
  }
  glVertexPointer(3, GL_FLOAT, sizeof(Vec3f), out);
  glDrawArrays(GL_TRIANGLES, 0, 3);
}

}  // namespace

// ---------------------------------------------------------------------------
// Mesh family
// ---------------------------------------------------------------------------

void GemDesign::DrawMesh() {
  if (triangles.empty() || !glPositions.IsPresent() || !glNormals.IsPresent() || !glTexCoords.IsPresent())
    return;
  std::lock_guard lock(*this);
  // Arrays shorter than the triangle list (never built for it) are not read past.
  const size_t arrays =
      std::min(glPositions.Size() / 9, std::min(glNormals.Size() / 9, glTexCoords.Size() / 6));
  const size_t count = std::min(triangles.size(), arrays);
  DrawTriangleArrays(glPositions.Data(), glNormals.Data(), glTexCoords.Data(), count);
}

void GemDesign::DrawPrimaryCutFacets() { DrawPreview(*this, primaryPreview); }

void GemDesign::DrawCutFacets() { DrawPreview(*this, cutPreview); }

// ---------------------------------------------------------------------------
// Outline family
// ---------------------------------------------------------------------------

void GemDesign::DrawFacetOutlines() {
  DrawOutlines(*this, [](const Tier& t) { return t.visible != 0; }, AnyFacet, Projection::AsIs);
}

void GemDesign::DrawGuideTierOutlines() {
  DrawOutlines(*this, [](const Tier& t) { return t.visible != 0 && t.guide != 0; }, AnyFacet,
               Projection::AsIs);
}

void GemDesign::DrawCrownOutlines() {
  DrawOutlines(*this, [](const Tier& t) { return t.angle < kCrownAngleLimit; }, AnyFacet, Projection::AsIs);
}

void GemDesign::DrawPavilionOutlines() {
  DrawOutlines(*this, [](const Tier& t) { return t.angle >= kCrownAngleLimit; }, AnyFacet,
               Projection::AsIs);
}

void GemDesign::DrawOutlinesFacingX() {
  DrawOutlines(*this, [](const Tier&) { return true; }, [](const Facet& f) { return f.normal.x > 0; },
               Projection::XFromMinusZ);
}

void GemDesign::DrawOutlinesFacingY() {
  DrawOutlines(*this, [](const Tier&) { return true; }, [](const Facet& f) { return f.normal.y > 0; },
               Projection::YFromMinusZ);
}

void GemDesign::DrawCutFacetOutlines() {
  if (cutFacets.empty()) return;
  std::lock_guard lock(*this);
  glDisableClientState(GL_TEXTURE_COORD_ARRAY);
  for (const Facet& f : cutFacets) DrawFacetLoop(*this, f, Projection::AsIs);
  glEnableClientState(GL_TEXTURE_COORD_ARRAY);
}

// ---------------------------------------------------------------------------
// Tier and frosted facets (main-thread readers, no lock)
// ---------------------------------------------------------------------------

void GemDesign::DrawTierFacets(int tierIndex, const float normalColour[4], const float selectedColour[4]) {
  // A negative index, like one past the end, draws nothing and sets no colour.
  if (tierIndex < 0 || static_cast<size_t>(tierIndex) >= tiers.size()) return;
  const Tier& tier = tiers[static_cast<size_t>(tierIndex)];
  if (!tier.visible || tier.facets.empty() || outlineScratch.size() < 3) return;
  // The texture-coordinate array stays on: point it at the mesh's fixed texel
  // rather than at whatever array it last named, which may be gone.
  static const float kFixedTexel[6] = {kDesignTexCoordU, kDesignTexCoordV, kDesignTexCoordU,
                                       kDesignTexCoordV, kDesignTexCoordU, kDesignTexCoordV};
  glTexCoordPointer(2, GL_FLOAT, 0, kFixedTexel);
  for (const Facet& f : tier.facets) {
    const float* c = f.state == kFacetSelected ? selectedColour : normalColour;
    glColor4f(c[0], c[1], c[2], c[3]);
    for (size_t i = 1; i + 1 < f.polygon.size(); ++i) DrawFanTriangle(*this, f, i);
  }
}

void GemDesign::DrawFrostedFacets() {
  if (outlineScratch.size() < 3) return;
  static const float kFanTexCoords[6] = {0, 0, 0, 1, 1, 1};
  BindTexture(gUIResources ? gUIResources->FrostedTexture() : 0);
  glEnableClientState(GL_NORMAL_ARRAY);
  glEnable(GL_TEXTURE_2D);
  glTexCoordPointer(2, GL_FLOAT, 0, kFanTexCoords);
  for (const Tier& tier : tiers) {  // hidden tiers too
    for (const Facet& f : tier.facets) {
      if (!(f.frosting > 0) || f.polygon.size() < 3) continue;
      const float n[9] = {
          static_cast<float>(f.normal.x), static_cast<float>(f.normal.y), static_cast<float>(f.normal.z),
          static_cast<float>(f.normal.x), static_cast<float>(f.normal.y), static_cast<float>(f.normal.z),
          static_cast<float>(f.normal.x), static_cast<float>(f.normal.y), static_cast<float>(f.normal.z)};
      glNormalPointer(GL_FLOAT, 0, n);
      for (size_t i = 1; i + 1 < f.polygon.size(); ++i) DrawFanTriangle(*this, f, i);
    }
  }
  glDisableClientState(GL_NORMAL_ARRAY);
  glDisable(GL_TEXTURE_2D);
  BindControlsAtlas();
}
