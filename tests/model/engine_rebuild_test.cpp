#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <mutex>
#include <vector>

#include "model/FacetClip.h"
#include "model/GemDesign.h"
#include "tests/model/ModelTestUtil.h"
#include "tests/model/RoundBrilliant.h"
#include "tests/model/TestDesignContext.h"

namespace {

// The two outlines hold the same points (within the tolerance), wherever
// each starts.
void ExpectSamePoints(const std::vector<Vec3d>& a, const std::vector<Vec3d>& b, double tolerance) {
  ASSERT_EQ(a.size(), b.size());
  for (const Vec3d& p : a) {
    const bool found = std::any_of(b.begin(), b.end(), [&](const Vec3d& q) {
      return std::fabs(p.x - q.x) <= tolerance && std::fabs(p.y - q.y) <= tolerance &&
             std::fabs(p.z - q.z) <= tolerance;
    });
    EXPECT_TRUE(found) << "(" << p.x << ", " << p.y << ", " << p.z << ")";
  }
}

// ---- Rough block -----------------------------------------------------------

TEST(EngineRoughBlock, CubeOfThreeTiers) {
  testutil::TestDesignContext context;
  GemDesign d;
  d.gearTeeth = 80;
  std::strcpy(d.fileBaseName, "kept");
  std::strcpy(d.info.title, "cleared");
  d.render.symmetry = 5;
  d.AddCutPlane({{0, 0, -1}, 0.5, 1});
  d.MakeRoughBlock(1.0);

  struct Expected {
    const char* name;
    double angle;
    size_t facets;
  } tiers[] = {{"P1", 180, 1}, {"G1", 90, 4}, {"T", 0, 1}};
  ASSERT_EQ(d.tiers.size(), 3u);
  for (size_t i = 0; i < 3; ++i) {
    const Tier& t = d.tiers[i];
    EXPECT_STREQ(t.name, tiers[i].name);
    EXPECT_EQ(t.number, i + 1);
    EXPECT_EQ(t.angle, tiers[i].angle);
    EXPECT_EQ(t.depth, 1.0);
    EXPECT_TRUE(t.visible);
    EXPECT_FALSE(t.guide);
    ASSERT_EQ(t.facets.size(), tiers[i].facets);
    for (const Facet& f : t.facets) {
      ASSERT_EQ(f.polygon.size(), 4u);
      for (const Vec3d& p : f.polygon) EXPECT_NEAR(Dot(f.normal, p), 1.0, 1e-15);
      EXPECT_NEAR(PolygonArea(f), 4.0, 1e-12);
    }
  }
  // The girdle facets turn by -90 degrees about z, index angles 0 .. 270.
  const Vec3d girdleNormals[] = {{0, -1, 0}, {-1, 0, 0}, {0, 1, 0}, {1, 0, 0}};
  for (int k = 0; k < 4; ++k) {
    const Facet& f = d.tiers[1].facets[static_cast<size_t>(k)];
    EXPECT_EQ(f.index_angle, 90.0 * k);
    EXPECT_NEAR(f.normal.x, girdleNormals[k].x, 1e-15);
    EXPECT_NEAR(f.normal.y, girdleNormals[k].y, 1e-15);
  }
  ExpectSamePoints(d.tiers[2].facets[0].polygon, {{-1, -1, 1}, {1, -1, 1}, {1, 1, 1}, {-1, 1, 1}}, 0);

  EXPECT_EQ(d.geometryValid, 1);
  EXPECT_DOUBLE_EQ(d.measurements.width, 2);
  EXPECT_EQ(d.triangles.size(), 12u);
  EXPECT_TRUE(d.cutPlanes.empty());
  EXPECT_STREQ(d.info.title, "");
  EXPECT_EQ(d.gearTeeth, 80);
  EXPECT_STREQ(d.fileBaseName, "kept");
  EXPECT_EQ(d.render.symmetry, 5);

  // The closing recut ran after the lock was released (a second lock by
  // this thread would have failed): it refreshed the working copy and its
  // preview, and asked for no render.
  ASSERT_NE(d.workingCopy, nullptr);
  EXPECT_EQ(d.workingCopy->tiers.size(), 3u);
  EXPECT_EQ(d.workingCopy->triangles.size(), 12u);
  EXPECT_EQ(context.renderRequests.load(), 0);
  EXPECT_TRUE(d.mutex.try_lock());
  d.mutex.unlock();
}

// ---- Rebuild ---------------------------------------------------------------

TEST(EngineRecalculate, RoughBlockGivesBackItsSixFaces) {
  for (bool centreAndScale : {false, true}) {
    SCOPED_TRACE(centreAndScale ? "centred and scaled" : "as it is");
    GemDesign original;
    original.MakeRoughBlock(centreAndScale ? 0.5 : 1.0);
    GemDesign d(original);
    std::strcpy(d.info.title, "Cube");
    d.Recalculate(centreAndScale);

    const double scale = centreAndScale ? 2.0 : 1.0;  // largest coordinate 1
    ASSERT_EQ(d.tiers.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
      const Tier& before = original.tiers[i];
      const Tier& after = d.tiers[i];
      EXPECT_STREQ(after.name, before.name);
      EXPECT_EQ(after.number, before.number);
      EXPECT_NEAR(after.depth, before.depth * scale, 1e-12);
      ASSERT_EQ(after.facets.size(), before.facets.size());
      for (size_t k = 0; k < before.facets.size(); ++k) {
        EXPECT_EQ(after.facets[k].index_angle, before.facets[k].index_angle);
        std::vector<Vec3d> scaled = before.facets[k].polygon;
        for (Vec3d& p : scaled) p = p * scale;
        ExpectSamePoints(after.facets[k].polygon, scaled, 1e-12);
      }
    }
    EXPECT_EQ(d.triangles.size(), 12u);
    EXPECT_DOUBLE_EQ(d.measurements.width, 2);
    EXPECT_STREQ(d.info.title, "Cube");
    EXPECT_STREQ(d.workingCopy->info.title, "Cube");
  }
}

TEST(EngineRecalculate, HiddenTierSurvivesAfterTheTiersRebuiltBeforeIt) {
  GemDesign d;
  d.MakeRoughBlock(1.0);
  d.tiers[1].visible = 0;  // the girdle
  const Tier girdle = d.tiers[1];
  d.Recalculate(false);

  // The hidden girdle cuts nothing, so the rough block's own girdle
  // survives; the hidden tier follows the culet rebuilt before it.
  ASSERT_EQ(d.tiers.size(), 4u);
  EXPECT_TRUE(d.tiers[0].visible);
  EXPECT_NEAR(d.tiers[0].depth, 1.15, 1e-6);
  EXPECT_EQ(d.tiers[1].angle, 180);
  const Tier& hidden = d.tiers[2];
  EXPECT_FALSE(hidden.visible);
  ASSERT_EQ(hidden.facets.size(), 4u);
  // Unchanged but for the weld of every point (hidden ones too) with the
  // rebuilt neighbours a rounding error away.
  for (size_t k = 0; k < 4; ++k) ExpectSamePoints(hidden.facets[k].polygon, girdle.facets[k].polygon, 1e-12);
  EXPECT_EQ(d.tiers[3].angle, 0);
}

TEST(EngineRecalculate, RebuildsACutDesignInPlaceWithoutLocking) {
  GemDesign d;
  testutil::CutRoundBrilliant(d);
  const GemDesign before(d);
  d.BuildTriangles();
  d.Measure();
  const DesignMeasurements m = d.measurements;

  // Callers sharing the design hold its lock around the rebuild.
  {
    std::lock_guard lock(d);
    d.Recalculate(false);
  }

  ASSERT_EQ(d.tiers.size(), before.tiers.size());
  EXPECT_EQ(testutil::CountFacets(d), 73);
  for (size_t i = 0; i < d.tiers.size(); ++i) {
    EXPECT_STREQ(d.tiers[i].name, before.tiers[i].name);
    ASSERT_EQ(d.tiers[i].facets.size(), before.tiers[i].facets.size());
    for (size_t k = 0; k < d.tiers[i].facets.size(); ++k)
      ExpectSamePoints(d.tiers[i].facets[k].polygon, before.tiers[i].facets[k].polygon, 1e-9);
  }
  EXPECT_NEAR(d.measurements.volumeRatio, m.volumeRatio, 1e-6);
  EXPECT_NEAR(d.measurements.tableRatio, m.tableRatio, 1e-6);
  EXPECT_EQ(d.measurements.crownFacets, m.crownFacets);
  EXPECT_EQ(d.measurements.pavilionTiers, m.pavilionTiers);
}

// A preview left in the working copy (a recut that was never committed)
// belongs to the stone it was cut from: rebuilding or restoring the design
// drops it, so neither the tier counts nor a later commit pick it up.
TEST(EnginePendingCut, RestoreAndRebuildDropThePendingCut) {
  GemDesign snapshot;
  snapshot.MakeRoughBlock(1.0);
  enum class Op { kRestore, kRecalculate };
  for (Op op : {Op::kRestore, Op::kRecalculate}) {
    SCOPED_TRACE(op == Op::kRestore ? "RestoreFrom" : "Recalculate");
    GemDesign d;
    d.MakeRoughBlock(1.0);
    d.AddCutPlane({{0, 0, -1}, 0.5, 1});
    d.Recut(false, true);
    ASSERT_EQ(d.workingCopy->cutFacets.size(), 1u);

    if (op == Op::kRestore) d.RestoreFrom(snapshot);
    else d.Recalculate(false);

    EXPECT_TRUE(d.workingCopy->cutFacets.empty());
    EXPECT_TRUE(d.workingCopy->cutFacetTriangles.empty());
    EXPECT_EQ(d.workingCopy->primaryPreview.count, 0);
    const DesignMeasurements& m = d.measurements;
    EXPECT_EQ(m.crownTiers, 1);
    EXPECT_EQ(m.crownFacets, 1);
    EXPECT_EQ(m.pavilionTiers, 1);
    EXPECT_EQ(m.girdleTiers, 1);

    d.CommitCut(false, true);  // nothing pending: the design stays as it is
    ASSERT_EQ(d.tiers.size(), 3u);
    EXPECT_NEAR(d.tiers[2].depth, 1.0, 1e-6);
  }
}

}  // namespace
