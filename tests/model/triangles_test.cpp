/*
 * Builds small designs by hand, mostly cubes, and checks what BuildTriangles and Measure leave in
 * them. Visible facets are fanned into triangles, which also fill flat position, normal and
 * texture arrays; Measure then fills in extents, ratios and counts per zone. The triangles are
 * stored in the design, so a test that changes a tier has to build again. Counts come from the
 * tiers, not the triangles, and on a working copy from the pending cut facets too.
 */
#include <gtest/gtest.h>

#include "model/GemDesign.h"
#include "tests/model/ModelTestUtil.h"

namespace {

using testutil::MakeCube;
using testutil::MakeFacet;

// Six square faces give 6 * (4 - 2) = 12 triangles. Each takes 9 floats for positions, 9 for
// normals and 6 for texture coordinates, so triangle i starts at i * 9 or i * 6.
TEST(BuildTriangles, CubeTrianglesAndGLArrays) {
  GemDesign d;
  MakeCube(d, 1);
  d.BuildTriangles();
  ASSERT_EQ(d.triangles.size(), 12u);
  // Every corner has coordinates of 1 or -1, so its squared distance from the origin is 1 + 1 + 1.
  EXPECT_FLOAT_EQ(d.boundingRadiusSq, 3);
  ASSERT_TRUE(d.glPositions.IsPresent());
  ASSERT_EQ(d.glPositions.Size(), 12u * 9);
  ASSERT_EQ(d.glNormals.Size(), 12u * 9);
  ASSERT_EQ(d.glTexCoords.Size(), 12u * 6);

  int tables = 0;
  for (size_t i = 0; i < d.triangles.size(); ++i) {
    const Triangle& t = d.triangles[i];
    tables += t.isTable;
    EXPECT_FLOAT_EQ(t.planeOffset, -1) << i;  // every face is 1 from the origin
    EXPECT_EQ(t.OctantMask, 0u);
    for (int k = 0; k < 3; ++k) {
      EXPECT_EQ(d.glPositions[i * 9 + k * 3 + 0], t.corners[k].x);
      EXPECT_EQ(d.glPositions[i * 9 + k * 3 + 2], t.corners[k].z);
      EXPECT_EQ(d.glNormals[i * 9 + k * 3 + 1], t.normal.y);
      EXPECT_EQ(d.glTexCoords[i * 6 + k * 2 + 0], 0.029296875f);
      EXPECT_EQ(d.glTexCoords[i * 6 + k * 2 + 1], 0.05859375f);
    }
    // The factor has to be 0.33333f, because centroid and radius are compared exactly and a
    // division by 3 would round differently.
    const Vec3f c = (t.corners[0] + t.corners[1] + t.corners[2]) * 0.33333f;
    EXPECT_EQ(t.centroid, c);
    float r = 0;
    for (const Vec3f& p : t.corners) r = std::max(r, DistanceSq(p, c));
    EXPECT_EQ(t.radiusSq, r);
  }
  EXPECT_EQ(tables, 2);

  // The table facet is fanned from its first point.
  const Facet& top = d.tiers[2].facets[0];
  // Triangles follow tier order: culet 0 to 1, four girdle faces 2 to 9, so the table starts at
  // 10. Its fan is points 0, 1, 2 and then 0, 2, 3.
  const Triangle& first = d.triangles[10];
  EXPECT_EQ(first.corners[0], ToVec3f(top.polygon[0]));
  EXPECT_EQ(first.corners[1], ToVec3f(top.polygon[1]));
  EXPECT_EQ(d.triangles[11].corners[2], ToVec3f(top.polygon[3]));
}

TEST(BuildTriangles, FacetSizesHiddenTiersAndEmptyDesigns) {
  GemDesign d;
  // A facet of n points gives n - 2 triangles: 3 points give 1, 5 give 3, and 2 give none.
  Tier t = testutil::MakeTier(40, {MakeFacet({0, 0, 1}, {{0, 0, 1}, {1, 0, 1}, {0, 1, 1}}),
                                   MakeFacet({0, 0, 1}, {{0, 0, 1}, {1, 0, 1}}),
                                   MakeFacet({0, 0, 1}, {{0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0.5, 1.5, 1}, {0, 1, 1}})});
  d.tiers.push_back(t);
  d.BuildTriangles();
  EXPECT_EQ(d.triangles.size(), 1u + 0u + 3u);

  d.tiers[0].visible = 0;
  d.BuildTriangles();
  EXPECT_TRUE(d.triangles.empty());
  EXPECT_TRUE(d.glPositions.IsPresent());  // present even for no triangles
  EXPECT_EQ(d.glPositions.Size(), 0u);
  EXPECT_EQ(d.boundingRadiusSq, 0);
  d.Measure();
  EXPECT_EQ(d.measurements.crownTiers, 1);  // hidden tiers still count
  EXPECT_EQ(d.measurements.crownFacets, 3);
}

TEST(Measure, CubeOfHalfSizeOne) {
  GemDesign d;
  MakeCube(d, 1);
  d.BuildTriangles();
  d.Measure();
  const DesignMeasurements& m = d.measurements;
  EXPECT_DOUBLE_EQ(m.width, 2);
  EXPECT_DOUBLE_EQ(m.lengthRatio, 1);
  EXPECT_DOUBLE_EQ(m.heightRatio, 1);
  EXPECT_DOUBLE_EQ(m.girdleRatio, 1);
  EXPECT_DOUBLE_EQ(m.tableRatio, 1);
  EXPECT_DOUBLE_EQ(m.tableMinorRatio, 1);
  EXPECT_NEAR(m.volumeRatio, 1, 1e-6);
  EXPECT_DOUBLE_EQ(m.crownRatio, 0);  // only the flat table faces up
  EXPECT_DOUBLE_EQ(m.pavilionRatio, 0);
  EXPECT_EQ(m.girdleTiers, 1);
  EXPECT_EQ(m.girdleFacets, 4);
  EXPECT_EQ(m.pavilionTiers, 1);
  EXPECT_EQ(m.pavilionFacets, 1);
  EXPECT_EQ(m.crownTiers, 1);
  EXPECT_EQ(m.crownFacets, 1);
  EXPECT_EQ(m.hasTable, 1);
  EXPECT_DOUBLE_EQ(m.minX, -1);
  EXPECT_DOUBLE_EQ(m.maxY, 1);
  EXPECT_DOUBLE_EQ(m.tableMinY, -1);
  EXPECT_DOUBLE_EQ(m.crownMaxZ, 1);
  EXPECT_DOUBLE_EQ(m.pavilionMinZ, -1);
}

TEST(Measure, WithoutTableOrGirdle) {
  GemDesign noTable;
  MakeCube(noTable, 1);
  noTable.tiers.pop_back();  // the table tier
  noTable.BuildTriangles();
  noTable.Measure();
  EXPECT_EQ(noTable.measurements.tableRatio, 0);
  EXPECT_EQ(noTable.measurements.tableMinorRatio, 0);
  EXPECT_EQ(noTable.measurements.tableMinX, 100);  // start values stay
  EXPECT_EQ(noTable.measurements.tableMaxX, 0);
  EXPECT_EQ(noTable.measurements.hasTable, 0);

  GemDesign noGirdle;
  MakeCube(noGirdle, 1);
  // Tier 1 is the girdle. Culet and table still reach from -1 to 1, so the width stays 2.
  noGirdle.tiers.erase(noGirdle.tiers.begin() + 1);
  noGirdle.BuildTriangles();
  noGirdle.Measure();
  EXPECT_EQ(noGirdle.measurements.girdleRatio, 0);
  EXPECT_DOUBLE_EQ(noGirdle.measurements.width, 2);
}

TEST(Measure, FlatOrEmptyDesignHasNoRatios) {
  GemDesign empty;
  // Measure has to cope with a design that has no tiers and whose triangles were never built.
  empty.Measure();
  EXPECT_EQ(empty.measurements.girdleTiers + empty.measurements.crownTiers, 0);

  // All corners on one vertical line in x: width 0, no division by it.
  GemDesign flat;
  flat.tiers.push_back(testutil::MakeTier(90, {MakeFacet({0, -1, 0}, {{0, 0, 0}, {0, 1, 0}, {0, 1, 1}, {0, 0, 1}})}));
  flat.BuildTriangles();
  flat.Measure();
  EXPECT_EQ(flat.measurements.width, 0);
  EXPECT_EQ(flat.measurements.lengthRatio, 0);
  EXPECT_EQ(flat.measurements.volumeRatio, 0);
}

TEST(Measure, PendingCutCountsOnAWorkingCopyOnly) {
  // The cube without its table tier: one girdle and one pavilion tier of its
  // own, plus three pending cut facets that count as one more tier.
  struct Case {
    const char* what;
    Vec3d cutNormal;
    int girdleTiers, pavilionTiers, crownTiers, cutZoneFacets;
    uint8_t hasTable;
  };
  // The normal picks the cut's zone: z below 0 is pavilion, above 0 crown, 0 girdle, and straight
  // up a table, which counts as crown too. Facets the cube already has there are added, as in 1
  // culet + 3 cut.
  const Case cases[] = {
      {"pavilion cut", {0, -0.7, -0.7}, 1, 2, 0, 1 + 3, 0},
      {"crown cut", {0, -0.7, 0.7}, 1, 1, 1, 3, 0},
      {"girdle cut", {0, -1, 0}, 2, 1, 0, 4 + 3, 0},
      {"table cut", {0, 0, 1}, 1, 1, 1, 3, 1},
  };
  for (const Case& c : cases) {
    GemDesign wc(true);
    MakeCube(wc, 1);
    wc.tiers.pop_back();
    wc.cutFacets.assign(3, MakeFacet(c.cutNormal, {}));
    wc.BuildTriangles();
    wc.Measure();
    const DesignMeasurements& m = wc.measurements;
    EXPECT_EQ(m.girdleTiers, c.girdleTiers) << c.what;
    EXPECT_EQ(m.pavilionTiers, c.pavilionTiers) << c.what;
    EXPECT_EQ(m.crownTiers, c.crownTiers) << c.what;
    // With the table tier popped, a crown tier can only be the cut's; a second girdle tier
    // likewise marks a girdle cut, and what remains is the pavilion cut.
    const int zoneFacets = c.crownTiers ? m.crownFacets : (c.girdleTiers == 2 ? m.girdleFacets : m.pavilionFacets);
    EXPECT_EQ(zoneFacets, c.cutZoneFacets) << c.what;
    EXPECT_EQ(m.hasTable, c.hasTable) << c.what;
  }

  GemDesign plain;  // not a working copy: cut facets are not counted
  MakeCube(plain, 1);
  plain.cutFacets.assign(3, MakeFacet({0, -0.7, -0.7}, {}));
  plain.BuildTriangles();
  plain.Measure();
  EXPECT_EQ(plain.measurements.pavilionTiers, 1);
  EXPECT_EQ(plain.measurements.pavilionFacets, 1);
}

}  // namespace
