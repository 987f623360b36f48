// The step the cutting engine and the rebuilds share: one plane taken off
// the stone, on the cube of ModelTestUtil.h (half size 1).

#include <gtest/gtest.h>

#include <vector>

#include "model/TierClip.h"
#include "tests/model/ModelTestUtil.h"

namespace {

std::vector<double> IndexAngles(const Tier& t) {
  std::vector<double> v;
  for (const Facet& f : t.facets) v.push_back(f.index_angle);
  return v;
}

// Keeps x <= 0.5: the girdle facet at +x (index 270) empties.
void ClipAtHalfX(GemDesign& d, Facet& cut, double minArea, const Tier* spared) {
  cut.normal = {1, 0, 0};
  ClipTiersByPlane(d.tiers, {-1, 0, 0}, 0.5, cut, true, minArea, spared);
}

TEST(ClipTiersByPlane, KeepsTheOrderOfWhatIsKept) {
  GemDesign d;
  testutil::MakeCube(d, 1);
  // A tier of one facet on the +x face, between girdle and table: it empties.
  d.tiers.insert(d.tiers.begin() + 2, testutil::MakeTier(90, {d.tiers[1].facets[3]}, "X"));
  Facet cut;
  ClipAtHalfX(d, cut, 0, nullptr);

  ASSERT_EQ(d.tiers.size(), 3u);
  EXPECT_STREQ(d.tiers[0].name, "P1");
  EXPECT_STREQ(d.tiers[1].name, "G1");
  EXPECT_STREQ(d.tiers[2].name, "T");
  EXPECT_EQ(IndexAngles(d.tiers[1]), (std::vector<double>{0, 90, 180}));
  for (const Vec3d& p : d.tiers[2].facets[0].polygon) EXPECT_LE(p.x, 0.5 + 1e-12);
  ASSERT_TRUE(FinishCutFacet(cut));
  EXPECT_EQ(cut.polygon.size(), 4u);  // the square at x = 0.5, corners collapsed
}

TEST(ClipTiersByPlane, HiddenSparedAndGuideTiers) {
  GemDesign d;
  testutil::MakeCube(d, 1);
  d.tiers[0].visible = 0;  // culet hidden
  d.tiers[1].guide = 1;    // girdle a guide tier
  const GemDesign before = d;
  Facet cut;
  ClipAtHalfX(d, cut, 0, &before.tiers[2]);  // the table spared

  ASSERT_EQ(d.tiers.size(), 3u);
  EXPECT_EQ(d.tiers[0].facets[0].polygon, before.tiers[0].facets[0].polygon);
  EXPECT_EQ(d.tiers[2].facets[0].polygon, before.tiers[2].facets[0].polygon);
  EXPECT_EQ(IndexAngles(d.tiers[1]), (std::vector<double>{0, 90, 180, 270}));
  EXPECT_TRUE(d.tiers[1].facets[3].polygon.empty());  // kept, emptied
}

TEST(ClipTiersByPlane, MinAreaDropsOnlyChangedFacets) {
  GemDesign d;
  testutil::MakeCube(d, 1);
  Facet cut;
  cut.normal = {-1, 0, 0};
  // Keeps x >= 0.9: culet, table and the +-y facets become 0.1 x 2 strips
  // (area 0.2) and go; the +x facet is untouched and stays.
  ClipTiersByPlane(d.tiers, {1, 0, 0}, -0.9, cut, true, 0.5, nullptr);

  ASSERT_EQ(d.tiers.size(), 1u);
  EXPECT_EQ(IndexAngles(d.tiers[0]), (std::vector<double>{270}));
  EXPECT_TRUE(FinishCutFacet(cut));
}

}  // namespace
