#pragma once
// Small hand-built designs for the model tests.

#include <initializer_list>

#include "model/GemDesign.h"
#include "model/Geometry.h"

namespace testutil {

inline Facet MakeFacet(Vec3d normal, std::initializer_list<Vec3d> points, double indexAngle = 0) {
  Facet f;
  f.normal = normal;
  f.polygon.assign(points.begin(), points.end());
  f.index_angle = indexAngle;
  return f;
}

inline Tier MakeTier(double angle, std::initializer_list<Facet> facets, const char* name = "") {
  Tier t;
  t.angle = angle;
  t.facets.assign(facets.begin(), facets.end());
  t.SetName(name);
  t.UpdateDepth();
  return t;
}

// An axis-aligned cube of half size s, laid out like a fresh rough block:
// culet tier (180, "P1"), girdle tier (90, "G1", four facets at index 0, 90,
// 180, 270) and table tier (0, "T"), each polygon ordered about its normal.
inline void MakeCube(GemDesign& d, double s) {
  d.tiers.clear();
  auto ordered = [](Facet f) {
    OrderPolygonPoints(f.polygon, f.normal);
    return f;
  };
  Tier culet = MakeTier(180, {ordered(MakeFacet({0, 0, -1}, {{-s, -s, -s}, {s, -s, -s}, {s, s, -s}, {-s, s, -s}}))}, "P1");
  Tier girdle = MakeTier(90,
                         {ordered(MakeFacet({0, -1, 0}, {{-s, -s, s}, {s, -s, s}, {s, -s, -s}, {-s, -s, -s}}, 0)),
                          ordered(MakeFacet({-1, 0, 0}, {{-s, s, s}, {-s, -s, s}, {-s, -s, -s}, {-s, s, -s}}, 90)),
                          ordered(MakeFacet({0, 1, 0}, {{s, s, s}, {-s, s, s}, {-s, s, -s}, {s, s, -s}}, 180)),
                          ordered(MakeFacet({1, 0, 0}, {{s, -s, s}, {s, s, s}, {s, s, -s}, {s, -s, -s}}, 270))},
                         "G1");
  Tier table = MakeTier(0, {ordered(MakeFacet({0, 0, 1}, {{-s, -s, s}, {s, -s, s}, {s, s, s}, {-s, s, s}}))}, "T");
  for (Tier* t : {&culet, &girdle, &table}) d.tiers.push_back(*t);
  d.RenumberTiers();
}

}  // namespace testutil
