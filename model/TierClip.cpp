/*
 * Clips a whole tier list in place by one plane while every facet adds its crossing points to the
 * same cut facet, which FinishCutFacet makes into a polygon once all tiers have been clipped.
 */
#include "model/TierClip.h"

#include "model/CutClipping.h"
#include "model/FacetClip.h"
#include "model/Geometry.h"

void ClipTiersByPlane(std::vector<Tier>& tiers, const Vec3d& normal, double offset, Facet& cut, bool settled,
                      double minArea, const Tier* spared) {
  RemoveInOrderIf(tiers, [&](Tier& tier) {
    if (!tier.visible || (spared != nullptr && tier.IsEqual(*spared))) return false;
    RemoveInOrderIf(tier.facets, [&](Facet& facet) {
      const bool changed = ClipFacetUnlessClear(facet, normal, cut, offset, settled);
      if (tier.guide) return false;
      return facet.polygon.empty() || (minArea > 0 && changed && PolygonArea(facet) < minArea);
    });
    return tier.facets.empty();
  });
}

bool FinishCutFacet(Facet& cut) {
  // Duplicates go before ordering, so the final count is of distinct corners.
  RemoveDuplicatePoints(cut.polygon, kCutPointTolerance);
  OrderPolygonPoints(cut.polygon, cut.normal);
  return cut.polygon.size() >= 3;
}
