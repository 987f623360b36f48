#pragma once
// Designs cut with the cutting engine, for tests and benchmarks: a cut of
// one symmetric tier, and a round brilliant cut tier by tier from the rough
// block the way a faceter cuts it.

#include <algorithm>
#include <cmath>
#include <vector>

#include "model/Angles.h"
#include "model/GemDesign.h"

namespace testutil {

// Horizontal unit direction in which a facet of that tier angle and index
// angle faces (the crown and the pavilion read the gear in opposite ways).
inline Vec3d FacingDirection(double angle, double indexAngle) {
  Vec3d n;
  AnglesToNormal(n, angle, indexAngle);
  const double h = std::sqrt(n.x * n.x + n.y * n.y);
  return {n.x / h, n.y / h, 0};
}

// Depth of a facet plane of that tier angle and index angle through the
// point at `radius` towards `towardsIndex` (read on the same side) and height z.
inline double DepthThrough(double angle, double indexAngle, double radius, double towardsIndex,
                           double z) {
  Vec3d n;
  AnglesToNormal(n, angle, indexAngle);
  Vec3d p = FacingDirection(angle, towardsIndex) * radius;
  p.z = z;
  return Dot(n, p);
}

// Largest n . p over the points of the visible tiers: a facet plane of
// normal n at a depth below this cuts into the stone.
inline double SupportDepth(const GemDesign& d, double angle, double indexAngle) {
  Vec3d n;
  AnglesToNormal(n, angle, indexAngle);
  double best = -1e300;
  for (const Tier& t : d.tiers) {
    if (!t.visible) continue;
    for (const Facet& f : t.facets)
      for (const Vec3d& p : f.polygon) best = std::max(best, Dot(n, p));
  }
  return best;
}

// The planes of one tier: the facet normals of that angle at each index
// angle, all at one depth, the first plane primary.
inline void SetTierPlanes(GemDesign& d, double angle, const std::vector<double>& indexes, double depth) {
  d.ClearCutPlanes();
  for (size_t k = 0; k < indexes.size(); ++k) {
    Vec3d n;
    AnglesToNormal(n, angle, indexes[k]);
    d.AddCutPlane({-n, depth, static_cast<uint8_t>(k == 0 ? 1 : 0)});
  }
}

// Cuts one tier into the design and commits it (no centring or scaling).
inline void CutTier(GemDesign& d, double angle, const std::vector<double>& indexes, double depth) {
  SetTierPlanes(d, angle, indexes, depth);
  d.Recut(false, true);
  d.CommitCut(false, true);
  d.ClearCutPlanes();
}

// Index angles start + k * step for k = 0 .. count-1.
inline std::vector<double> IndexRun(int count, double start, double step) {
  std::vector<double> v;
  for (int k = 0; k < count; ++k) v.push_back(start + k * step);
  return v;
}

// A round brilliant of the given symmetry (mains per side), cut from the
// rough block of half size 1: a girdle of 2m facets, m pavilion mains, 2m
// lower girdle facets, m bezels, 2m upper girdle facets, the table and m
// stars, 9m + 1 facets in all (73 for m = 8). The tier order is the one the
// commits leave (pavilion side first).
inline void CutRoundBrilliant(GemDesign& d, int m = 8) {
  d.MakeRoughBlock(1.0);
  const double step = 360.0 / m;  // between mains
  const double g = step / 2;      // between girdle corners
  const double girdle = 0.95;     // girdle facet depth
  const double corner = girdle / std::cos(g / 2 * kDegreesToRadians);
  const double zg = 0.02;         // half the girdle thickness at the corners
  const double pavilionMain = 180 - 41, lowerGirdle = 180 - 42;
  const double bezel = 34, upperGirdle = 40, star = 20;

  CutTier(d, 90, IndexRun(2 * m, g / 2, g), girdle);
  CutTier(d, pavilionMain, IndexRun(m, 0, step), DepthThrough(pavilionMain, 0, corner, 0, -zg));
  std::vector<double> halves = IndexRun(m, g / 2, step);
  for (double i : IndexRun(m, step - g / 2, step)) halves.push_back(i);
  CutTier(d, lowerGirdle, halves, DepthThrough(lowerGirdle, g / 2, corner, g, -zg));
  CutTier(d, bezel, IndexRun(m, 0, step), DepthThrough(bezel, 0, corner, 0, zg));
  CutTier(d, upperGirdle, halves, DepthThrough(upperGirdle, g / 2, corner, g, zg));
  const double tableRadius = 0.55;
  const double tableZ = zg + (corner - tableRadius) * std::tan(bezel * kDegreesToRadians);
  CutTier(d, 0, {0}, tableZ);
  CutTier(d, star, IndexRun(m, g, step), DepthThrough(star, g, tableRadius, g, tableZ));
}

// Facets of all tiers.
inline int CountFacets(const GemDesign& d) {
  int n = 0;
  for (const Tier& t : d.tiers) n += static_cast<int>(t.facets.size());
  return n;
}

}  // namespace testutil
