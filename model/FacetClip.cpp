#include "model/FacetClip.h"

#include <cmath>
#include <vector>

#include "model/Geometry.h"

namespace {

// ClipSegmentByPlane counts an end point this close to the plane as on it.
constexpr double kOnPlaneBand = 1e-5;

}  // namespace

void ClipFacetByPlane(Facet& facet, const Vec3d& normal, Facet& cut, double offset) {
  // The old outline moves into a per-thread scratch list and the facet's own
  // storage collects the new one, so a recut clipping every facet by every
  // plane allocates nothing once the buffers have grown.
  thread_local std::vector<Vec3d> old;
  old.swap(facet.polygon);
  std::vector<Vec3d>& out = facet.polygon;
  out.clear();

  // A corner within the on-plane band is where the plane meets its edges:
  // the crossing point that ClipSegmentByPlane may add beside it is left
  // out. Next to the corner it is a repeat; along an edge almost parallel to
  // the plane it lies far from it, while the facets meeting there without
  // that edge see only the corner, and the stone would crack open between
  // the two points.
  auto onPlane = [&normal, offset](const Vec3d& p) { return std::fabs(Dot(normal, p) + offset) <= kOnPlaneBand; };
  const size_t n = old.size();
  for (size_t i = 0; i < n; ++i) {
    const Vec3d& a = old[i];
    const Vec3d& b = old[(i + 1) % n];
    const size_t before = out.size();
    ClipSegmentByPlane(normal, a, b, out, offset);
    // Two points: both ends on the plane, or one end and a crossing beside it.
    if (out.size() == before + 2 && onPlane(a) != onPlane(b)) out.pop_back();
  }
  cut.polygon.insert(cut.polygon.end(), out.begin(), out.end());

  for (const Vec3d& p : old)
    if (Dot(normal, p) + offset >= kPlaneKeepEpsilon) out.push_back(p);

  RemoveDuplicatePoints(out, 0.0002);
  OrderPolygonPoints(out, facet.normal);
}

double PolygonArea(const Facet& facet) {
  const std::vector<Vec3d>& p = facet.polygon;
  if (p.size() < 3) return 0;
  double area = 0;
  for (size_t i = 2; i < p.size(); ++i) area += 0.5 * Length(Cross(p[i - 1] - p[0], p[i] - p[0]));
  return area;
}

double ShortestEdgeSquared(const Facet& facet) {
  const std::vector<Vec3d>& p = facet.polygon;
  if (p.empty()) return 0;
  double best = 100;
  for (size_t i = 0; i < p.size(); ++i) {
    const double d = DistanceSq(p[i], p[(i + 1) % p.size()]);
    if (d < best) best = d;
  }
  return best == 100 ? 0 : best;
}

CutPlane PlaneFromFacet(const Facet& facet) {
  CutPlane plane;
  plane.normal = facet.normal;
  plane.offset = facet.polygon.empty() ? 0 : std::fabs(Dot(facet.normal, facet.polygon[0]));
  plane.primary = 0;
  return plane;
}
