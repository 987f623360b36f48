/*
 * Counts mirror lines and rotations by brute force over polygon vertices; normals and index angles
 * play no part. PlainSymmetry gathers the facets of all tiers, with the girdle facets also in a
 * list of their own, and the helpers in plain turn those lists and pair facets within a tolerance.
 * The work for each tooth grows with the square of the facet count.
 */
#pragma once
// The plain symmetry test, kept as the reference GemDesign::FindSymmetry
// must agree with: for each turn by k teeth, every facet turned, and every
// facet compared with every turned facet, vertex by vertex.

#include <cmath>
#include <vector>

#include "model/Angles.h"
#include "model/GemDesign.h"

namespace testutil {

struct SymmetryCounts {
  int mirrorLines = 0, rotations = 0, girdleRotations = 0;
  bool operator==(const SymmetryCounts&) const = default;
};

namespace plain {

// The tolerance is a box, strictly under 0.01 on each axis, not a distance.
inline bool PointsNear(const Vec3d& p, const Vec3d& q) {
  return std::fabs(p.x - q.x) < 0.01 && std::fabs(p.y - q.y) < 0.01 && std::fabs(p.z - q.z) < 0.01;
}

// Some facet of the list with as many vertices has every vertex near one of
// the facet's.
inline bool ContainsMatch(const std::vector<Facet>& list, const Facet& facet) {
  // Vertex order is ignored, so a mirrored polygon, whose winding is reversed, can still match.
  for (const Facet& candidate : list) {
    if (candidate.polygon.size() != facet.polygon.size()) continue;
    bool all = true;
    for (const Vec3d& p : candidate.polygon) {
      bool found = false;
      for (const Vec3d& q : facet.polygon)
        if (PointsNear(p, q)) {
          found = true;
          break;
        }
      if (!found) {
        all = false;
        break;
      }
    }
    if (all) return true;
  }
  return false;
}

inline void Turn(const std::vector<Facet>& in, std::vector<Facet>& out, int k, int teeth) {
  const double theta = k * (360.0 / teeth) * kDegreesToRadians;
  const double c = std::cos(theta), s = std::sin(theta);
  out.resize(in.size());
  for (size_t i = 0; i < in.size(); ++i) {
    out[i].polygon.resize(in[i].polygon.size());
    for (size_t j = 0; j < in[i].polygon.size(); ++j) {
      const Vec3d& p = in[i].polygon[j];
      out[i].polygon[j] = {p.x * c - p.y * s, p.x * s + p.y * c, p.z};
    }
  }
}

inline bool AllMatch(const std::vector<Facet>& facets, const std::vector<Facet>& against) {
  for (const Facet& f : facets)
    if (!ContainsMatch(against, f)) return false;
  return true;
}

}  // namespace plain

inline SymmetryCounts PlainSymmetry(const GemDesign& d) {
  const int teeth = d.gearTeeth;
  std::vector<Facet> all, girdle;
  for (const Tier& t : d.tiers)
    for (const Facet& f : t.facets) {
      all.push_back(f);
      if (t.angle > 89.95 && t.angle < 90.05) girdle.push_back(f);
    }
  SymmetryCounts counts;
  std::vector<Facet> turned, turnedGirdle;
  Facet mirrored;
  if (teeth >= 2) {
    // Half the teeth are enough for an even gear, since a further half turn meets the same line
    // from its other end: with 96 teeth k stops at 47.
    for (int k = 0; k < teeth / 2; ++k) {
      plain::Turn(all, turned, k, teeth);
      bool symmetric = true;
      for (const Facet& f : turned) {
        mirrored.polygon = f.polygon;
        for (Vec3d& p : mirrored.polygon) p.x = -p.x;
        if (!plain::ContainsMatch(turned, mirrored)) {
          symmetric = false;
          break;
        }
      }
      if (symmetric) ++counts.mirrorLines;
    }
  }
  // The turn by k = 0 counts too, so a design without symmetry has one rotation. An empty girdle
  // list matches at every k and gives as many girdle rotations as teeth.
  for (int k = 0; k < teeth; ++k) {
    plain::Turn(all, turned, k, teeth);
    if (plain::AllMatch(all, turned)) ++counts.rotations;
    plain::Turn(girdle, turnedGirdle, k, teeth);
    if (plain::AllMatch(girdle, turnedGirdle)) ++counts.girdleRotations;
  }
  return counts;
}

}  // namespace testutil
