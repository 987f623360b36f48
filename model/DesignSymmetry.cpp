// Read-only services over a built design: its symmetry, whether its facets
// close into a watertight surface, the tilted triangles the ray tracer reads,
// and recognising the untouched rough block.

#include <cmath>
#include <mutex>
#include <utility>

#include "model/Angles.h"
#include "model/EdgeCount.h"
#include "model/GemDesign.h"
#include "model/Geometry.h"
#include "model/SymmetrySearch.h"

// ---- Symmetry --------------------------------------------------------------

namespace {

bool Within(double a, double b, double tolerance) { return std::fabs(a - b) < tolerance; }

bool PointsNear(const Vec3d& p, const Vec3d& q, double tolerance) {
  return Within(p.x, q.x, tolerance) && Within(p.y, q.y, tolerance) && Within(p.z, q.z, tolerance);
}

}  // namespace

bool GemDesign::ContainsMatchingPolygon(const std::vector<Facet>& list, const Facet& facet) {
  for (const Facet& candidate : list)
    if (candidate.polygon.size() == facet.polygon.size() && PolygonCovered(candidate.polygon, facet.polygon))
      return true;  // also for two facets without vertices
  return false;
}

void GemDesign::FindSymmetry() {
  const int teeth = gearTeeth;
  std::vector<const FacetPolygon*> all;
  std::vector<const FacetPolygon*> girdle;
  for (const Tier& t : tiers)
    for (const Facet& f : t.facets) {
      all.push_back(&f.polygon);
      if (t.angle > 89.95 && t.angle < 90.05) girdle.push_back(&f.polygon);
    }
  // Mirror lines: turning by k steps and then negating x tests the line
  // along the y axis turned by -k steps; k < G/2 covers each direction once.
  // Then the turns by whole teeth, of the whole design and of its girdle
  // alone (see SymmetrySearch.h for how each turn is decided).
  SymmetrySearch whole(std::move(all));
  mirrorLineCount = whole.CountMirrorLines(teeth);
  rotationCount = whole.CountTurns(teeth);
  girdleRotationCount = SymmetrySearch(std::move(girdle)).CountTurns(teeth);
}

// ---- Closure test ----------------------------------------------------------

void CountEdge(const EdgeCount& edge, std::vector<EdgeCount>& list) {
  constexpr double kTolerance = 0.005;
  for (EdgeCount& listed : list) {
    const bool same = PointsNear(listed.a, edge.a, kTolerance) && PointsNear(listed.b, edge.b, kTolerance);
    const bool reversed =
        PointsNear(listed.a, edge.b, kTolerance) && PointsNear(listed.b, edge.a, kTolerance);
    if (same || reversed) {
      listed.count += 1;
      return;
    }
  }
  list.push_back(edge);
}

bool GemDesign::IsClosed() const {
  std::vector<EdgeCount> edges;
  std::vector<Vec3d> points;
  for (const Tier& t : tiers)
    for (const Facet& f : t.facets) {
      if (f.polygon.size() < 3) continue;
      points = f.polygon;
      RemoveDuplicatePoints(points, 0.001);
      for (size_t i = 0; i < points.size(); ++i) {
        EdgeCount edge;
        edge.a = points[i];
        edge.b = points[(i + 1) % points.size()];
        edge.count = 1;
        CountEdge(edge, edges);
      }
    }
  for (const EdgeCount& e : edges)
    if (e.count < 2) return false;
  return true;
}

// ---- Rotated triangles -----------------------------------------------------

namespace {

// Octant box k of the cube [-2, 2]^3: bit 2 of k picks the negative half in
// x, bit 1 in y, bit 0 in z.
struct OctantBox {
  Vec3f lo, hi;
};

constexpr OctantBox MakeOctant(int k) {
  OctantBox box{};
  box.lo.x = (k & 4) ? -2.0f : 0.0f;
  box.hi.x = (k & 4) ? 0.0f : 2.0f;
  box.lo.y = (k & 2) ? -2.0f : 0.0f;
  box.hi.y = (k & 2) ? 0.0f : 2.0f;
  box.lo.z = (k & 1) ? -2.0f : 0.0f;
  box.hi.z = (k & 1) ? 0.0f : 2.0f;
  return box;
}

constexpr OctantBox kOctants[8] = {MakeOctant(0), MakeOctant(1), MakeOctant(2), MakeOctant(3),
                                   MakeOctant(4), MakeOctant(5), MakeOctant(6), MakeOctant(7)};

// Turns by b about y, then by a about x, with the sines and cosines given.
struct Tilt {
  float ca, sa, cb, sb;

  Vec3f operator()(const Vec3f& v) const {
    const float x1 = v.x * cb + v.z * sb;
    const float z1 = v.z * cb - v.x * sb;
    return {x1, v.y * ca - z1 * sa, v.y * sa + z1 * ca};
  }
};

void TiltTriangle(const Triangle& in, Triangle& out, const Tilt& tilt) {
  for (int c = 0; c < 3; ++c) out.corners[c] = tilt(in.corners[c]);
  out.normal = tilt(in.normal);
  out.centroid = tilt(in.centroid);
  out.planeOffset = in.planeOffset;
  out.radiusSq = in.radiusSq;
  out.frosting = in.frosting;
  out.isTable = in.isTable;
  uint32_t mask = 0;
  for (uint32_t k = 0; k < 8; ++k)
    if (TriangleIntersectsBox(out.corners[0], out.corners[1], out.corners[2], kOctants[k].lo,
                              kOctants[k].hi))
      mask |= 1u << k;
  out.OctantMask = mask;
}

}  // namespace

void GemDesign::GetRotatedTriangles(std::vector<Triangle>& out, float a, float b) {
  std::lock_guard lock(*this);
  const size_t own = triangles.size();
  const size_t cut = isWorkingCopy ? cutFacetTriangles.size() : 0;
  // Resizing keeps the caller's storage: a worker that renders the same
  // design again allocates nothing.
  out.resize(own + cut);
  const Tilt tilt{std::cos(a), std::sin(a), std::cos(b), std::sin(b)};
  Triangle* dst = out.data();
  for (size_t i = 0; i < own; ++i) TiltTriangle(triangles[i], dst[i], tilt);
  for (size_t i = 0; i < cut; ++i) TiltTriangle(cutFacetTriangles[i], dst[own + i], tilt);
}

// ---- Rough block -----------------------------------------------------------

bool GemDesign::IsRoughBlock() const {
  if (tiers.size() != 3) return false;
  auto near = [](double angle, double target) { return angle > target - 0.01 && angle < target + 0.01; };
  return near(tiers[0].angle, 180) && near(tiers[1].angle, 90) && tiers[1].facets.size() == 4 &&
         near(tiers[2].angle, 0);
}
