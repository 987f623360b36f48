#pragma once
// Designs and checks shared by the tests of picking, symmetry and the
// whole-design edits.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "model/GemDesign.h"
#include "tests/model/RoundBrilliant.h"

namespace testutil {

// An octagonal stone cut from the rough block: eight pavilion mains and
// eight crown facets of the given angles, then a table at tableZ. With a
// girdle, eight girdle facets (depth 0.95) part crown and pavilion by 0.06;
// without one, crown and pavilion meet in a knife edge at z = 0, radius 0.8.
inline void CutOctagon(GemDesign& d, double crownAngle, double pavilionAngle, bool girdle,
                       double tableZ = 0.3) {
  d.MakeRoughBlock(1.0);
  const std::vector<double> mains = IndexRun(8, 0, 45);
  const double radius = girdle ? 0.95 : 0.8;
  const double zg = girdle ? 0.03 : 0.0;
  if (girdle) CutTier(d, 90, mains, radius);
  CutTier(d, pavilionAngle, mains, DepthThrough(pavilionAngle, 0, radius, 0, -zg));
  CutTier(d, crownAngle, mains, DepthThrough(crownAngle, 0, radius, 0, zg));
  CutTier(d, 0, {0}, tableZ);
  d.BuildTriangles();
  d.Measure();
}

inline const Tier* FindTierByAngle(const GemDesign& d, double angle, double tolerance = 1e-6) {
  for (const Tier& t : d.tiers)
    if (std::fabs(t.angle - angle) < tolerance) return &t;
  return nullptr;
}

// Same tiers (angles, depths, names, order), facets (index angles) and
// polygon points, within the tolerance.
inline void ExpectSameDesign(const GemDesign& a, const GemDesign& b, double tolerance) {
  ASSERT_EQ(a.tiers.size(), b.tiers.size());
  for (size_t i = 0; i < a.tiers.size(); ++i) {
    const Tier& ta = a.tiers[i];
    const Tier& tb = b.tiers[i];
    SCOPED_TRACE(testing::Message() << "tier " << i << " " << ta.name);
    EXPECT_NEAR(ta.angle, tb.angle, tolerance);
    EXPECT_NEAR(ta.depth, tb.depth, tolerance);
    EXPECT_STREQ(ta.name, tb.name);
    ASSERT_EQ(ta.facets.size(), tb.facets.size());
    for (size_t k = 0; k < ta.facets.size(); ++k) {
      const Facet& fa = ta.facets[k];
      const Facet& fb = tb.facets[k];
      // Index angles compare round the circle (0 and 359.9999999 are
      // neighbours).
      const double turn = std::fabs(fa.index_angle - fb.index_angle);
      EXPECT_LE(std::min(turn, 360 - turn), tolerance) << "facet " << k;
      ASSERT_EQ(fa.polygon.size(), fb.polygon.size()) << "facet " << k;
      for (size_t p = 0; p < fa.polygon.size(); ++p) {
        EXPECT_NEAR(fa.polygon[p].x, fb.polygon[p].x, tolerance);
        EXPECT_NEAR(fa.polygon[p].y, fb.polygon[p].y, tolerance);
        EXPECT_NEAR(fa.polygon[p].z, fb.polygon[p].z, tolerance);
      }
    }
  }
}

// Every polygon of 3 points or more runs counter-clockwise about its
// facet's outward normal.
inline bool AllPolygonsCounterClockwise(const GemDesign& d) {
  for (const Tier& t : d.tiers)
    for (const Facet& f : t.facets) {
      const std::vector<Vec3d>& p = f.polygon;
      if (p.size() < 3) continue;
      Vec3d sum{};
      for (size_t i = 1; i + 1 < p.size(); ++i) sum = sum + Cross(p[i] - p[0], p[i + 1] - p[0]);
      if (!(Dot(sum, f.normal) > 0)) return false;
    }
  return true;
}

// The design's mutex is free (not left locked by the last operation).
inline bool LockIsFree(GemDesign& d) {
  if (!d.mutex.try_lock()) return false;
  d.mutex.unlock();
  return true;
}

}  // namespace testutil
