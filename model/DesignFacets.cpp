// Matching facets to tiers, and facet normals from edited polygons.

#include <cmath>

#include "model/Angles.h"
#include "model/GemDesign.h"

Tier& GemDesign::FindOrInsertTier(const Facet& facet, double angle, double depth) {
  for (uint32_t i = 0; i < tiers.size(); ++i) {
    Tier& tier = tiers[i];
    if (tier.facets.empty()) continue;
    const double a = tier.angle;
    if (!(a - 1e-8 < angle && angle < a + 1e-8)) continue;
    const double m = tier.MeasureDepth();
    if (!(m - 1e-5 < depth && depth < m + 1e-5)) continue;
    tier.facets.push_back(facet);
    SortTierFacets(i);
    return tier;
  }

  Tier tier;
  tier.number = 0xFFFFFFFFu;  // the caller renumbers
  tier.visible = 1;
  tier.guide = 0;
  tier.angle = angle;
  tier.depth = 0;
  tier.facets.push_back(facet);
  AddTier(tier);
  SortTierFacets(static_cast<uint32_t>(tiers.size() - 1));
  return tiers.back();
}

namespace {

// A recomputed normal this close to the z axis belongs to a flat facet.
constexpr double kFlatFacetTolerance = 1e-6;

}  // namespace

void GemDesign::RecomputeFacetNormals() {
  for (Tier& tier : tiers) {
    for (Facet& facet : tier.facets) {
      const std::vector<Vec3d>& poly = facet.polygon;
      if (poly.size() < 3) continue;

      // Three points at least 0.005 apart from each other, in polygon order.
      Vec3d picked[3] = {poly[0], {}, {}};
      int count = 1;
      for (size_t k = 1; k < poly.size() && count < 3; ++k) {
        bool apart = true;
        for (int j = 0; j < count; ++j)
          if (!(DistanceSq(poly[k], picked[j]) >= 2.5e-5)) apart = false;
        if (apart) picked[count++] = poly[k];
      }
      if (count < 3) continue;

      const Vec3d cross = Cross(picked[1] - picked[0], picked[2] - picked[0]);
      // Three points in a line give no plane: keep the old normal rather than
      // a zero one (which would read as a table facet).
      const double lenSq = LengthSq(cross);
      if (!(lenSq > 0) || !std::isfinite(lenSq)) continue;

      Vec3d normal = -cross;
      NormalizeVec3d(normal);
      if (Dot(normal, poly[0]) < 0) normal = -normal;  // outward, away from the origin

      // A facet lying flat (a table or a culet) gives its normal no
      // direction round the axis, only rounding noise, and the index read
      // from that noise would be any number. It lies on the axis exactly
      // and keeps the index it has, so mirroring twice gives it back.
      if (std::sqrt(normal.x * normal.x + normal.y * normal.y) < kFlatFacetTolerance) {
        facet.normal = {0, 0, normal.z > 0 ? 1.0 : -1.0};
        tier.angle = normal.z > 0 ? 0 : 180;
        continue;
      }
      facet.normal = normal;

      double angle = 0;
      double index = 0;
      NormalToAngles(normal, angle, index);
      tier.angle = angle;
      facet.index_angle = index;
    }
  }
}
