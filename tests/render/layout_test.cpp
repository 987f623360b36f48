// The layout of a job kept from one build to the next, as a submitting
// thread keeps it: a scene rebuilt for jobs of other sizes, view tangents,
// eyes and designs lays out what a fresh scene does, and its eye rays find
// the plain hit; the facet layout's vector forms give the same bits; and the
// layout's next-float step against the library's.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "render/TraceFacets.h"
#include "tests/render/DesignFixtures.h"
#include "tests/render/ReferenceTrace.h"
#include "tests/render/RenderTestUtil.h"

using namespace rendertest;

namespace {

// The index lanes of every tile's blocks, tile by tile.
std::vector<int32_t> TileLanes(const TraceScene& s) {
  std::vector<int32_t> lanes;
  for (size_t t = 0; t + 1 < s.tileFirst.size(); ++t) {
    lanes.push_back(-2);  // the tile's border
    for (int32_t b = s.tileFirst[t]; b < s.tileFirst[t + 1]; ++b)
      for (int32_t i : s.tileBlocks[size_t(b)].index) lanes.push_back(i);
  }
  return lanes;
}

}  // namespace

TEST(RenderLayout, AKeptSceneLaysOutTheTilesOfAFreshOne) {
  struct Case {
    int symmetry, size;
    float tangent;
    Vec3f eye;
  };
  // Sizes and tangents changing and coming back, so that terms kept from
  // one job would show in the next if they were not made again.
  const Case cases[] = {{8, 40, kViewTangent, {0, 0, 65}},  {8, 40, kViewTangent, {0, 0, 65}},
                        {8, 97, kViewTangent, {0, 0, 65}},  {28, 97, 0.05f, {0, 0, 65}},
                        {28, 40, 0.05f, {0.2f, -0.1f, 50}}, {8, 40, kViewTangent, {0, 0, 65}},
                        {16, 13, kViewTangent, {0, 0, 65}}, {16, 13, 0.3f, {0, 0, 65}}};
  TraceScene kept;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.symmetry << " " << c.size << " " << c.tangent << " " << c.eye.x);
    RenderJob job;
    FillBrilliant(job, c.symmetry, c.size, 0.2f, -0.1f);
    job.viewTangent = c.tangent;
    job.eye = c.eye;
    BuildTraceScene(kept, job.triangles);
    BuildEyeTiles(kept, c.size, c.eye, c.tangent);
    TraceScene fresh;
    BuildTraceScene(fresh, job.triangles);
    BuildEyeTiles(fresh, c.size, c.eye, c.tangent);
    ASSERT_EQ(c.size, kept.tileImageSize);
    EXPECT_EQ(fresh.tileSide, kept.tileSide);
    EXPECT_EQ(fresh.tilesX, kept.tilesX);
    EXPECT_EQ(fresh.tileFirst, kept.tileFirst);
    EXPECT_EQ(TileLanes(fresh), TileLanes(kept));
    EXPECT_EQ(fresh.facetCount, kept.facetCount);
    EXPECT_EQ(fresh.facetOf, kept.facetOf);
    // The eye rays of the engine's view tangent through the kept tiles.
    if (c.tangent != kViewTangent) continue;
    for (int y = 0; y < c.size; y += 2)
      for (int x = 0; x < c.size; x += 2) {
        const Vec3f d = reftrace::EyeDirection(job, x, y);
        float best, found = -7;
        const int expected = reftrace::Nearest(job.triangles, job.eye, d, -1, false, true, best);
        ASSERT_EQ(expected, FindEyeHit(kept, job, x, y, d, found)) << x << " " << y;
        if (expected >= 0) {
          ASSERT_EQ(best, found);
        }
      }
  }
}

TEST(RenderLayout, TheFacetLayoutsVectorFormsGiveTheSameBits) {
  int scenes = 0;
  for (const DesignFixture& f : DesignFixtures())
    for (int pose : {0, 17, 45}) {
      SCOPED_TRACE(testing::Message() << f.name << " pose " << pose);
      RenderJob job;
      FillPose(job, *f.design, SweepPoseAt(pose, 30));
      // Frosted, scaled, flat and broken triangles too, on one pose.
      if (pose == 17 && job.triangles.size() > 12) {
        job.triangles[3].normal = job.triangles[3].normal * 1.3f;
        job.triangles[5].corners[2] = job.triangles[5].corners[1];
        Triangle broken = job.triangles[7];
        broken.corners[0].x = NAN;
        job.triangles.push_back(broken);
      }
      TraceScene wide, baseline;
      BuildTraceScene(wide, job.triangles);
      BuildTraceScene(baseline, job.triangles);
      BuildFacets(baseline, true);
      ASSERT_EQ(wide.facetCount, baseline.facetCount);
      if (wide.facetCount == 0) continue;
      ++scenes;
      ASSERT_EQ(wide.facetLanes.size(), baseline.facetLanes.size());
      EXPECT_EQ(0, std::memcmp(wide.facetLanes.data(), baseline.facetLanes.data(),
                               wide.facetLanes.size() * sizeof(FacetLanes)));
      ASSERT_EQ(wide.facetBlocks.size(), baseline.facetBlocks.size());
      EXPECT_EQ(0, std::memcmp(wide.facetBlocks.data(), baseline.facetBlocks.data(),
                               wide.facetBlocks.size() * sizeof(TriangleBlock)));
      EXPECT_EQ(wide.facetOf, baseline.facetOf);
      EXPECT_EQ(wide.facetFirst, baseline.facetFirst);
      ASSERT_EQ(wide.facetGroups.size(), baseline.facetGroups.size());
      for (size_t g = 0; g < wide.facetGroups.size(); ++g) {
        const FacetGroupBlock &a = wide.facetGroups[g], &b = baseline.facetGroups[g];
        EXPECT_EQ(0, std::memcmp(a.a0, b.a0, sizeof a.a0));
        EXPECT_EQ(0, std::memcmp(a.a1, b.a1, sizeof a.a1));
        EXPECT_EQ(0, std::memcmp(a.b, b.b, sizeof a.b));
        EXPECT_EQ(0, std::memcmp(a.off, b.off, sizeof a.off));
      }
    }
  EXPECT_GT(scenes, 20);
}

TEST(RenderLayout, NextFloatUpStepsAsTheLibraryDoes) {
  const float cases[] = {0.0f,
                         -0.0f,
                         1.0f,
                         -1.0f,
                         1e-38f,
                         std::numeric_limits<float>::denorm_min(),
                         -std::numeric_limits<float>::denorm_min(),
                         std::numeric_limits<float>::max(),
                         -std::numeric_limits<float>::max(),
                         std::numeric_limits<float>::infinity(),
                         -std::numeric_limits<float>::infinity(),
                         3.4e38f,
                         0.1f};
  for (float f : cases) {
    const float expected = std::nextafter(f, std::numeric_limits<float>::infinity());
    const float got = NextFloatUp(f);
    EXPECT_EQ(std::signbit(expected), std::signbit(got)) << f;
    EXPECT_EQ(expected, got) << f;
  }
  EXPECT_TRUE(std::isnan(NextFloatUp(std::numeric_limits<float>::quiet_NaN())));
}
