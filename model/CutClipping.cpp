#include "model/CutClipping.h"

#include "model/FacetClip.h"

namespace {

// The band within which ClipSegmentByPlane counts an end point as lying on
// the plane. Outside it, two end points on one side have a product of
// distances above 1e-10, far above the 1e-16 below which it looks for a
// crossing.
constexpr double kOnPlaneBand = 1e-5;

enum class Side { kInside, kOutside, kCrossing };

Side Classify(const std::vector<Vec3d>& polygon, const Vec3d& normal, double offset) {
  bool inside = true, outside = true;
  for (const Vec3d& p : polygon) {
    const double d = Dot(normal, p) + offset;
    // NaN distances fail both tests and leave the facet to the full clip.
    inside = inside && d > kOnPlaneBand;
    outside = outside && d < -kOnPlaneBand;
    if (!inside && !outside) return Side::kCrossing;
  }
  return inside && !polygon.empty() ? Side::kInside : Side::kOutside;
}

}  // namespace

bool ClipFacetUnlessClear(Facet& facet, const Vec3d& normal, Facet& cut, double offset, bool settled) {
  switch (Classify(facet.polygon, normal, offset)) {
    case Side::kOutside:
      if (facet.polygon.empty()) return false;
      facet.polygon.clear();
      return true;
    case Side::kInside:
      if (settled) return false;
      break;
    case Side::kCrossing:
      break;
  }
  ClipFacetByPlane(facet, normal, cut, offset);
  return true;
}
