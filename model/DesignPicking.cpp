// Direct manipulation in the design view and the tier list: the facet under
// the pointer, meetpoint snapping, the selection, frosting and deletion.

#include <mutex>

#include "model/GemDesign.h"
#include "model/Geometry.h"

namespace {

// Casts a ray at the facet polygons to find the facet, corner or edge it meets, and edits facets
// by tier. The selection has no list of its own: it lives in each facet's state, which the
// frosting and deletion methods search for again. Frosting leaves the shape alone and only
// rebuilds triangles, while deletions end in Recalculate, which cuts the stone anew in the working
// copy and assigns it back over this design.
bool NamesTier(const std::vector<Tier>& tiers, int index) {
  return index >= 0 && static_cast<size_t>(index) < tiers.size();
}

float Distance(const Vec3f& a, const Vec3f& b) { return Length(a - b); }

}  // namespace

// ---- Picking and snapping --------------------------------------------------

bool GemDesign::PickFacet(const Vec3f& origin, const Vec3f& direction, Tier*& tier,
                          Facet*& facet, bool /*flag*/) {
  // Doubles as the miss marker. On a miss tier and facet keep whatever the caller had in them, so
  // the return value must be checked first. On a hit they point into the design's vectors and last
  // only until those change.
  constexpr float kNothing = 1e8f;
  float best = kNothing;
  for (Tier& t : tiers) {
    if (!t.visible) continue;
    for (Facet& f : t.facets) {
      const std::vector<Vec3d>& poly = f.polygon;
      if (poly.size() < 3) continue;
      const Vec3f p0 = ToVec3f(poly[0]);
      // Fans the polygon out from its first corner: five corners give triangles 0-1-2, 0-2-3 and
      // 0-3-4. This needs the corners in outline order.
      for (size_t i = 1; i + 1 < poly.size(); ++i) {
        float hit = 0;
        if (!IntersectRayTriangle(origin, direction, p0, ToVec3f(poly[i]), ToVec3f(poly[i + 1]), hit))
          continue;
        // Strictly nearer only, so the first of equally near triangles wins.
        if (hit > 0 && hit < best) {
          best = hit;
          tier = &t;
          facet = &f;
        }
      }
    }
  }
  return best != kNothing;
}

// kind works both ways: it brings in the request and takes out 0 for nothing, 1 for a vertex or 2
// for an edge. With a request below 1 a vertex still sets kind to 1, but the result is false and a
// stays untouched. Edges ignore the request.
bool GemDesign::SnapToVertexOrEdge(const Vec3f& origin, const Vec3f& direction, Vec3f& a,
                                   Vec3f& b, int32_t& kind, bool occlusion, float radius) {
  const int32_t request = kind;
  kind = 0;

  // The nearest surface point along the ray, far away when nothing occludes.
  Vec3f surface = {1e8f, 1e8f, 1e8f};
  if (occlusion && !triangles.empty()) {
    float nearest = 0;
    bool hit = false;
    for (const Triangle& t : triangles) {
      float d = 0;
      if (IntersectRayTriangle(origin, direction, t.corners[0], t.corners[1], t.corners[2], d) &&
          d >= 0 && (!hit || d < nearest)) {
        nearest = d;
        hit = true;
      }
    }
    if (hit) surface = origin + direction * nearest;
  }
  // The hit is a multiple of direction, so it is turned into a point and measured again to compare
  // with the plain distances below.
  const float surfaceDistance = Distance(surface, origin);

  // Vertices: the one nearest the ray line, within the radius.
  const float radiusSq = radius * radius;
  float bestLineSq = 1e6f;
  bool haveVertex = false;
  Vec3f vertex;
  for (const Tier& t : tiers)
    for (const Facet& f : t.facets)
      for (const Vec3d& pd : f.polygon) {
        const Vec3f p = ToVec3f(pd);
        // For a unit direction this is the squared distance from p to the ray's line. With p -
        // origin = (3, 0.04, 0) and direction (1, 0, 0) it is 0.0016, inside a radius of 0.05
        // (0.0025).
        const float e = LengthSq(Cross(p - origin, direction));
        if (e < radiusSq && e < bestLineSq) {
          bestLineSq = e;
          vertex = p;
          haveVertex = true;
        }
      }
  // The 0.1 of slack keeps corners lying on the surface itself from counting as hidden. Only the
  // chosen vertex is tested; if it is hidden, the search moves on to edges.
  if (haveVertex && (!occlusion || Distance(vertex, origin) < surfaceDistance + 0.1f)) {
    kind = 1;
    if (request >= 1) {
      a = vertex;
      return true;
    }
    return false;
  }

  // Edges: the one met first along the ray.
  constexpr float kNothing = 1e8f;
  float bestAlong = kNothing;
  for (const Tier& t : tiers)
    for (const Facet& f : t.facets) {
      const std::vector<Vec3d>& poly = f.polygon;
      for (size_t i = 0; i < poly.size(); ++i) {
        const Vec3f p = ToVec3f(poly[i]);
        // The modulo closes the outline, pairing the last corner with the first.
        const Vec3f q = ToVec3f(poly[(i + 1) % poly.size()]);
        float along = 0;
        Vec3f onEdge;
        if (!IntersectRaySegment(origin, direction, p, q, along, onEdge, radius)) continue;
        if (along < bestAlong && (!occlusion || surfaceDistance + 0.1f > Distance(onEdge, origin))) {
          kind = 2;
          a = p;
          b = q;
          bestAlong = along;
        }
      }
    }
  return bestAlong < kNothing;
}

// ---- Selection -------------------------------------------------------------

void GemDesign::ClearSelection() {
  for (Tier& t : tiers)
    for (Facet& f : t.facets) f.state = kFacetNormal;
}

Facet* GemDesign::FindSelectedFacet() {
  for (Tier& t : tiers)
    for (Facet& f : t.facets)
      if (f.state == kFacetSelected) return &f;
  return nullptr;
}

// ---- Frosting --------------------------------------------------------------

void GemDesign::ToggleSelectedFacetFrosting() {
  std::lock_guard lock(*this);
  for (Tier& t : tiers)
    for (Facet& f : t.facets)
      if (f.state == kFacetSelected) {
        f.frosting = f.frosting > 0 ? 0.0f : 0.5f;
        // Leaves only the facet loop, so the first selected facet of every tier is toggled.
        break;
      }
  BuildTriangles();
  GemDesign& copy = EnsureWorkingCopy();
  copy = *this;
  copy.BuildTriangles();
}

void GemDesign::ToggleTierFrosting(int tierIndex) {
  std::lock_guard lock(*this);
  if (NamesTier(tiers, tierIndex)) {
    Tier& tier = tiers[static_cast<size_t>(tierIndex)];
    size_t frosted = 0;
    for (const Facet& f : tier.facets)
      if (f.frosting > 0) ++frosted;
    // Half or more frosted: polish the tier; otherwise frost it. A tier
    // without facets counts as polished.
    const size_t n = tier.facets.size();
    // Doubling avoids rounding in the division: 1 frosted of 3 gives 2 >= 3, false, so the tier is
    // frosted, where n / 2 would have polished it.
    const float value = (n > 0 && 2 * frosted >= n) ? 0.0f : 0.5f;
    for (Facet& f : tier.facets) f.frosting = value;
    BuildTriangles();
    // Only the frosting value goes across, so a preview's shape survives. The copy may hold fewer
    // tiers, hence the second index check.
    if (workingCopy && NamesTier(workingCopy->tiers, tierIndex)) {
      for (Facet& f : workingCopy->tiers[static_cast<size_t>(tierIndex)].facets) f.frosting = value;
      workingCopy->BuildTriangles();
    }
  }
}

// ---- Deletion --------------------------------------------------------------

void GemDesign::DeleteSelectedFacets() {
  std::lock_guard lock(*this);
  // Each tier loses its first selected facet; a tier that is (or becomes)
  // empty is removed and the walk goes on, so a selection in a later tier is
  // still reached.
  for (size_t i = 0; i < tiers.size();) {
    std::vector<Facet>& facets = tiers[i].facets;
    for (size_t k = 0; k < facets.size(); ++k)
      if (facets[k].state == kFacetSelected) {
        facets.erase(facets.begin() + static_cast<std::ptrdiff_t>(k));
        break;
      }
    if (facets.empty()) {
      tiers.erase(tiers.begin() + static_cast<std::ptrdiff_t>(i));
      // The next tier has slid into position i, so i must not advance.
      continue;
    }
    ++i;
  }
  Recalculate(true);
}

// Without centreAndScale, Recalculate starts from the 1.15 block instead of the 3.0 one and skips
// centring and scaling.
void GemDesign::DeleteTier(int tierIndex, bool centreAndScale) {
  std::lock_guard lock(*this);
  if (NamesTier(tiers, tierIndex)) {
    tiers.erase(tiers.begin() + tierIndex);
    Recalculate(centreAndScale);
  }
}

void GemDesign::DeleteFacet(int tierIndex, int facetIndex) {
  std::lock_guard lock(*this);
  if (NamesTier(tiers, tierIndex)) {
    std::vector<Facet>& facets = tiers[static_cast<size_t>(tierIndex)].facets;
    if (facetIndex >= 0 && static_cast<size_t>(facetIndex) < facets.size()) {
      facets.erase(facets.begin() + facetIndex);
      // If the tier has just lost its last facet, a visible one disappears here, because the
      // rebuild creates tiers only from facets that cut.
      Recalculate(true);
    }
  }
}

void GemDesign::ClearCutFacets() { cutFacets.clear(); }

bool GemDesign::IsRoughTier(int tierIndex) const {
  if (!NamesTier(tiers, tierIndex)) return false;
  const Tier& t = tiers[static_cast<size_t>(tierIndex)];
  auto near = [&t](double target) { return t.angle > target - 0.1 && t.angle < target + 0.1; };
  // The angle must lie within 0.1 degrees of a block face and the depth reach 1.099: a face of the
  // 1.15 block passes, a table at depth 0.6 does not.
  return (near(0) || near(90) || near(180)) && t.depth >= 1.1 - 0.001;
}
