#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <thread>
#include <vector>

#include "model/Angles.h"
#include "model/FacetClip.h"
#include "model/GemDesign.h"
#include "model/Geometry.h"
#include "tests/model/ModelTestUtil.h"
#include "tests/model/RoundBrilliant.h"
#include "tests/model/TestDesignContext.h"

namespace {

using testutil::CutTier;
using testutil::IndexRun;
using testutil::SetTierPlanes;

const CutPlane kTablePlane{{0, 0, -1}, 0.5, 1};  // keeps z <= 0.5

// A prism of `sides` vertical facets around the z axis (radius to the
// facets' centres 1, height 2) closed by a top and a bottom facet.
void MakePrism(GemDesign& d, int sides) {
  d.tiers.clear();
  const double step = 2 * kPi / sides;
  const double r = 1 / std::cos(step / 2);  // corner radius
  Tier side;
  side.angle = 90;
  Facet top, bottom;
  top.normal = {0, 0, 1};
  bottom.normal = {0, 0, -1};
  for (int k = 0; k < sides; ++k) {
    const double a0 = (k - 0.5) * step, a1 = (k + 0.5) * step;
    const Vec3d c0{r * std::cos(a0), r * std::sin(a0), 0}, c1{r * std::cos(a1), r * std::sin(a1), 0};
    Facet f;
    f.normal = {std::cos(k * step), std::sin(k * step), 0};
    f.index_angle = k * 360.0 / sides;
    f.polygon = {{c0.x, c0.y, -1}, {c1.x, c1.y, -1}, {c1.x, c1.y, 1}, {c0.x, c0.y, 1}};
    OrderPolygonPoints(f.polygon, f.normal);
    side.facets.push_back(f);
    top.polygon.push_back({c0.x, c0.y, 1});
    bottom.polygon.push_back({c0.x, c0.y, -1});
  }
  OrderPolygonPoints(top.polygon, top.normal);
  OrderPolygonPoints(bottom.polygon, bottom.normal);
  Tier t = testutil::MakeTier(0, {top});
  Tier b = testutil::MakeTier(180, {bottom});
  side.UpdateDepth();
  d.tiers = {b, side, t};
  d.RenumberTiers();
}

size_t TierOfAngle(const GemDesign& d, double angle) {
  for (size_t i = 0; i < d.tiers.size(); ++i)
    if (std::fabs(d.tiers[i].angle - angle) < 1e-6) return i;
  return d.tiers.size();
}

bool PavilionSideFirst(const GemDesign& d) {
  bool crownSeen = false;
  for (const Tier& t : d.tiers) {
    if (t.angle < kCrownSideLimit) crownSeen = true;
    else if (crownSeen) return false;
  }
  return true;
}

// ---- Recut -----------------------------------------------------------------

TEST(EngineRecut, NoPlanesCopiesTheDesign) {
  GemDesign d;
  d.MakeRoughBlock(1.0);
  d.tiers[1].facets[2].frosting = 0.5f;
  d.Recut(true, true);
  ASSERT_NE(d.workingCopy, nullptr);
  const GemDesign& w = *d.workingCopy;
  EXPECT_TRUE(w.cutFacets.empty());
  ASSERT_EQ(w.tiers.size(), 3u);
  for (size_t i = 0; i < 3; ++i) {
    ASSERT_EQ(w.tiers[i].facets.size(), d.tiers[i].facets.size());
    for (size_t k = 0; k < d.tiers[i].facets.size(); ++k)
      EXPECT_EQ(w.tiers[i].facets[k].polygon, d.tiers[i].facets[k].polygon);
  }
  EXPECT_EQ(w.tiers[1].facets[2].frosting, 0.5f);
  EXPECT_EQ(w.triangles.size(), 12u);
  EXPECT_EQ(w.primaryPreview.count, 0);
  EXPECT_EQ(w.cutPreview.count, 0);
}

TEST(EngineRecut, TableCutOnTheRoughBlock) {
  GemDesign d;
  d.MakeRoughBlock(1.0);
  d.AddCutPlane(kTablePlane);
  d.Recut(false, true);

  // The design itself is untouched.
  ASSERT_EQ(d.tiers.size(), 3u);
  EXPECT_STREQ(d.tiers[2].name, "T");
  EXPECT_EQ(d.tiers[2].facets[0].polygon.size(), 4u);

  const GemDesign& w = *d.workingCopy;
  ASSERT_EQ(w.tiers.size(), 2u);  // the table tier is cut away
  EXPECT_STREQ(w.tiers[0].name, "P1");
  EXPECT_STREQ(w.tiers[1].name, "G1");
  for (const Facet& f : w.tiers[1].facets) {
    double top = -10;
    for (const Vec3d& p : f.polygon) top = std::max(top, p.z);
    EXPECT_NEAR(top, 0.5, 1e-12);
    EXPECT_EQ(f.polygon.size(), 4u);
  }
  ASSERT_EQ(w.cutFacets.size(), 1u);
  const Facet& cut = w.cutFacets[0];
  EXPECT_EQ(cut.polygon.size(), 4u);
  EXPECT_EQ(cut.normal, (Vec3d{0, 0, 1}));
  EXPECT_EQ(cut.index_angle, 0);
  EXPECT_EQ(cut.state, kFacetPrimaryCut);
  for (const Vec3d& p : cut.polygon) EXPECT_NEAR(p.z, 0.5, 1e-12);
  // The preview measures the cut as one more crown tier with a table.
  EXPECT_EQ(w.measurements.crownTiers, 1);
  EXPECT_EQ(w.measurements.hasTable, 1);
  EXPECT_EQ(w.primaryPreview.count, 2);
  EXPECT_EQ(w.cutFacetTriangles.size(), 2u);

  // A committed primary cut keeps its state in its tier.
  d.CommitCut(false, true);
  ASSERT_EQ(d.tiers.size(), 3u);
  EXPECT_STREQ(d.tiers[2].name, "T");
  EXPECT_NEAR(d.tiers[2].depth, 0.5, 1e-12);
  EXPECT_EQ(d.tiers[2].facets[0].state, kFacetPrimaryCut);
  EXPECT_EQ(d.triangles.size(), 12u);
  EXPECT_TRUE(d.workingCopy->cutFacets.empty());
}

TEST(EngineRecut, PlanesThatMakeNoFacet) {
  const double r2 = std::sqrt(2.0);
  struct Case {
    const char* what;
    CutPlane plane;
    size_t tiersLeft;
  } cases[] = {
      {"touches the edge y = -1, z = 1", {{0, 1 / r2, -1 / r2}, r2, 1}, 3},
      {"touches the corner (1, 1, 1)", {{-1 / std::sqrt(3.0), -1 / std::sqrt(3.0), -1 / std::sqrt(3.0)}, std::sqrt(3.0), 1}, 3},
      {"misses the stone", {{0, 0, -1}, 1.5, 1}, 3},
      {"removes the whole stone", {{0, 0, -1}, -1.5, 1}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testutil::TestDesignContext context;
    GemDesign d;
    d.MakeRoughBlock(1.0);
    d.AddCutPlane(c.plane);
    d.Recut(true, true);
    const GemDesign& w = *d.workingCopy;
    EXPECT_TRUE(w.cutFacets.empty());
    EXPECT_EQ(context.renderRequests.load(), 0);
    ASSERT_EQ(w.tiers.size(), c.tiersLeft);
    if (c.tiersLeft == 0) continue;
    EXPECT_EQ(w.tiers[1].facets.size(), 4u);
    EXPECT_EQ(w.tiers[2].facets[0].polygon.size(), 4u);
  }
}

TEST(EngineRecut, HiddenTierUntouchedGuideTierKeepsEmptiedFacets) {
  GemDesign d;
  d.MakeRoughBlock(1.0);
  d.tiers[2].visible = 0;  // table hidden
  d.tiers[0].guide = 1;    // culet a guide tier
  const std::vector<Vec3d> table = d.tiers[2].facets[0].polygon;
  d.AddCutPlane({{0, 0, 1}, 0.25, 1});  // keeps z >= -0.25: the culet goes
  d.Recut(true, true);

  const GemDesign& w = *d.workingCopy;
  ASSERT_EQ(w.tiers.size(), 3u);
  EXPECT_EQ(w.tiers[2].facets[0].polygon, table);
  ASSERT_EQ(w.tiers[0].facets.size(), 1u);
  EXPECT_TRUE(w.tiers[0].facets[0].polygon.empty());
  ASSERT_EQ(w.cutFacets.size(), 1u);

  // Nothing afterwards may read a first vertex the emptied facet lacks
  // (checked by the address sanitizer): commit, rebuild, recut, measure.
  d.CommitCut(true, true);
  d.Measure();
  d.Recalculate(true);
  d.ClearCutPlanes();
  d.AddCutPlane({{0, 0, 1}, 0.2, 1});
  d.Recut(true, true);
  d.CommitCut(false, true);
  d.BuildTriangles();
  d.Measure();
  EXPECT_GT(d.triangles.size(), 0u);
}

TEST(EngineRecut, RenderRequestOnlyWhenFacetsWereMade) {
  struct Case {
    const char* what;
    bool withPlane;
    double offset;
    bool notify;
    int requests;
  } cases[] = {
      {"no planes", false, 0, true, 0},
      {"a table cut", true, 0.5, true, 1},
      {"a table cut without notification", true, 0.5, false, 0},
      {"a plane above the stone", true, 2.0, true, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testutil::TestDesignContext context;
    GemDesign d;
    d.MakeRoughBlock(1.0);  // refreshes its working copy without a request
    EXPECT_EQ(context.renderRequests.load(), 0);
    if (c.withPlane) d.AddCutPlane({{0, 0, -1}, c.offset, 1});
    d.Recut(c.notify, false);
    EXPECT_EQ(context.renderRequests.load(), c.requests);
    EXPECT_TRUE(d.mutex.try_lock());  // released before the request
    d.mutex.unlock();
  }
}

TEST(EngineRecut, PreviewArraysStopShortOfTheirCapacity) {
  struct Case {
    int sides;
    int topPrimary;   // -1: no top plane
    int bottomPrimary;
    int primaryTriangles;
    int otherTriangles;
  } cases[] = {
      {8, 1, -1, 6, 0},
      {80, 1, 0, 63, 78},       // 78 primary triangles, capped
      {1100, 0, 0, 0, 2047},    // 2 x 1098, capped
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sides);
    GemDesign d;
    MakePrism(d, c.sides);
    if (c.topPrimary >= 0) d.AddCutPlane({{0, 0, -1}, 0.5, static_cast<uint8_t>(c.topPrimary)});
    if (c.bottomPrimary >= 0) d.AddCutPlane({{0, 0, 1}, 0.5, static_cast<uint8_t>(c.bottomPrimary)});
    d.Recut(false, true);
    const GemDesign& w = *d.workingCopy;
    EXPECT_EQ(w.primaryPreview.count, c.primaryTriangles);
    EXPECT_EQ(w.cutPreview.count, c.otherTriangles);
    ASSERT_EQ(w.cutFacetTriangles.size(), static_cast<size_t>(c.primaryTriangles + c.otherTriangles));

    // The arrays hold the listed triangles: corners, the facet normal and
    // the fixed texel.
    const TrianglePreviewArrays& a = c.primaryTriangles > 0 ? w.primaryPreview : w.cutPreview;
    const Triangle& t = w.cutFacetTriangles[0];
    for (int k = 0; k < 3; ++k) {
      EXPECT_EQ(a.positions[k * 3 + 0], t.corners[k].x);
      EXPECT_EQ(a.positions[k * 3 + 2], t.corners[k].z);
      EXPECT_EQ(a.normals[k * 3 + 2], t.normal.z);
      EXPECT_EQ(a.texCoords[k * 2 + 0], kDesignTexCoordU);
      EXPECT_EQ(a.texCoords[k * 2 + 1], kDesignTexCoordV);
    }
    EXPECT_FLOAT_EQ(t.planeOffset, -Dot(t.normal, t.corners[0]));
    EXPECT_EQ(t.isTable, t.normal.z > 0.999f ? 1 : 0);
  }
}

// The recut as written out plainly: every facet of every visible tier, and
// every earlier cut facet, clipped by every plane.
void PlainRecut(const GemDesign& d, std::vector<Tier>& tiers, std::vector<Facet>& cuts) {
  tiers = d.tiers;
  cuts.clear();
  for (const CutPlane& plane : d.cutPlanes) {
    Facet cut;
    cut.normal = -plane.normal;
    double angle;
    NormalToAngles(cut.normal, angle, cut.index_angle);
    std::vector<Tier> kept;
    for (Tier& tier : tiers) {
      if (tier.visible) {
        std::vector<Facet> facets;
        for (Facet& f : tier.facets) {
          ClipFacetByPlane(f, plane.normal, cut, plane.offset);
          if (tier.guide || (!f.polygon.empty() && PolygonArea(f) >= static_cast<double>(1e-7f)))
            facets.push_back(f);
        }
        tier.facets = facets;
        if (tier.facets.empty()) continue;
      }
      kept.push_back(tier);
    }
    tiers = kept;
    std::vector<Facet> earlier;
    for (Facet& f : cuts) {
      ClipFacetByPlane(f, plane.normal, cut, plane.offset);
      if (!f.polygon.empty()) earlier.push_back(f);
    }
    cuts = earlier;
    RemoveDuplicatePoints(cut.polygon, 0.0002);
    OrderPolygonPoints(cut.polygon, cut.normal);
    if (cut.polygon.size() >= 3) {
      if (plane.primary & 1) cut.state = 1;
      cuts.push_back(cut);
    }
  }
}

void ExpectSameFacets(const std::vector<Facet>& a, const std::vector<Facet>& b) {
  ASSERT_EQ(a.size(), b.size());
  for (size_t k = 0; k < a.size(); ++k) {
    EXPECT_EQ(a[k].polygon, b[k].polygon) << "facet " << k;
    EXPECT_EQ(a[k].state, b[k].state);
  }
}

// The recut skips clips whose outcome is known; bit for bit it must give
// what clipping everything gives.
TEST(EngineRecut, SameOutcomeAsClippingEveryFacet) {
  struct Case {
    const char* what;
    int symmetry;
    double angle;
    int planes;
    double below;  // depth under the stone's extent in that direction
    bool scramble;  // the design's polygons neither ordered nor de-duplicated
  } cases[] = {
      {"crown tier near the girdle", 8, 45, 16, 0.01, false},
      {"deep pavilion tier", 8, 150, 16, 0.2, false},
      {"cut through the table", 28, 10, 16, 0.05, false},
      {"as loaded, unordered", 8, 45, 8, 0.03, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GemDesign d;
    testutil::CutRoundBrilliant(d, c.symmetry);
    if (c.scramble) {
      for (Tier& t : d.tiers)
        for (Facet& f : t.facets) {
          std::swap(f.polygon.front(), f.polygon.back());
          f.polygon.push_back(f.polygon[1]);  // a repeated point
        }
      d.tiers[3].guide = 1;
    }
    const double depth = testutil::SupportDepth(d, c.angle, 0) - c.below;
    SetTierPlanes(d, c.angle, IndexRun(c.planes, 0, 360.0 / c.planes), depth);
    d.Recut(false, false);

    std::vector<Tier> tiers;
    std::vector<Facet> cuts;
    PlainRecut(d, tiers, cuts);
    const GemDesign& w = *d.workingCopy;
    ASSERT_FALSE(cuts.empty());
    ExpectSameFacets(w.cutFacets, cuts);
    ASSERT_EQ(w.tiers.size(), tiers.size());
    for (size_t i = 0; i < tiers.size(); ++i) {
      SCOPED_TRACE(tiers[i].name);
      ExpectSameFacets(w.tiers[i].facets, tiers[i].facets);
    }
  }
}

// ---- Commit ----------------------------------------------------------------

TEST(EngineCommit, NothingToCommit) {
  GemDesign d;
  d.MakeRoughBlock(1.0);
  GemDesign fresh;
  testutil::MakeCube(fresh, 1);
  fresh.CommitCut(true, true);  // no working copy
  EXPECT_EQ(fresh.tiers.size(), 3u);
  EXPECT_EQ(fresh.workingCopy, nullptr);

  d.Recut(false, false);  // no planes, no cut facets
  d.tiers[0].SetName("kept");
  d.CommitCut(true, true);
  EXPECT_STREQ(d.tiers[0].name, "kept");
  EXPECT_TRUE(d.mutex.try_lock());
  d.mutex.unlock();
}

TEST(EngineCommit, EqualCutMergesWithoutDuplicates) {
  const double angle = 135, depth = 0.9;
  struct Case {
    double depthDelta;
    double angleDelta;
    bool merges;
  } cases[] = {
      {0, 0, true},
      {0.0005, 0.0005, true},
      {0.002, 0, false},
      {0, 0.002, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "depth +" << c.depthDelta << " angle +" << c.angleDelta);
    GemDesign d;
    d.MakeRoughBlock(1.0);
    CutTier(d, angle, {0, 180}, depth);
    const size_t tiers = d.tiers.size();
    const size_t first = TierOfAngle(d, angle);
    ASSERT_LT(first, tiers);
    ASSERT_EQ(d.tiers[first].facets.size(), 2u);

    // Two new facets, then index 0 again exactly where it was: that plane
    // only touches the stone along the facet already there and makes no
    // second copy of it. The first cut facet decides where the cut goes.
    d.ClearCutPlanes();
    Vec3d n;
    for (double index : {90.0, 270.0}) {
      AnglesToNormal(n, angle + c.angleDelta, index);
      d.AddCutPlane({-n, depth + c.depthDelta, 0});
    }
    AnglesToNormal(n, angle, 0);
    d.AddCutPlane({-n, depth, 1});
    d.Recut(false, true);
    ASSERT_EQ(d.workingCopy->cutFacets.size(), 2u);
    d.CommitCut(false, true);

    if (c.merges) {
      ASSERT_EQ(d.tiers.size(), tiers);
      const Tier& t = d.tiers[TierOfAngle(d, angle)];
      ASSERT_EQ(t.facets.size(), 4u);
      for (int k = 0; k < 4; ++k) EXPECT_NEAR(t.facets[k].index_angle, 90.0 * k, 1e-9);
    } else {
      ASSERT_EQ(d.tiers.size(), tiers + 1);
      EXPECT_EQ(d.tiers[TierOfAngle(d, angle)].facets.size(), 2u);
    }
    EXPECT_TRUE(PavilionSideFirst(d));
  }
}

// A tier of a round brilliant taken out and cut again, as the application
// does it: back the design up, remove the tier, rebuild, cut its planes.
struct Recut {
  int tier;
  bool earlierChanged;  // the backup's earlier tiers no longer match the design
  size_t expectedPosition;
};

TEST(EngineCommit, RecutTierTakesTheEditedTiersPlace) {
  GemDesign original;
  testutil::CutRoundBrilliant(original);
  // G1 90, P1 139, P2 138, C1 34, C2 40, T 0, C3 20
  ASSERT_EQ(original.tiers.size(), 7u);
  ASSERT_TRUE(PavilionSideFirst(original));

  const Recut cases[] = {
      {0, false, 0},  // the first tier goes to the front
      {1, false, 1},  // after the unchanged tier before it
      {3, false, 3},
      {3, true, 6},   // no earlier tier still there: to the end
      {6, false, 6},  // the last tier goes to the end
  };
  for (const Recut& c : cases) {
    SCOPED_TRACE(testing::Message() << "tier " << c.tier << (c.earlierChanged ? " (earlier changed)" : ""));
    GemDesign d(original);
    GemDesign backup(d);
    Tier& edited = backup.tiers[static_cast<size_t>(c.tier)];
    edited.SetInstructions("Cut to the meet point");
    edited.facets[1].frosting = 0.5f;
    if (c.earlierChanged)
      for (int k = 0; k < c.tier; ++k) backup.tiers[static_cast<size_t>(k)].angle += 1;
    testutil::TestDesignContext context;
    context.current = &d;
    context.backup = &backup;
    context.editedTier = c.tier;

    const Tier taken = d.tiers[static_cast<size_t>(c.tier)];
    d.tiers.erase(d.tiers.begin() + c.tier);
    d.Recalculate(false);
    std::vector<double> indexes;
    for (const Facet& f : taken.facets) indexes.push_back(f.index_angle);
    SetTierPlanes(d, taken.angle, indexes, taken.depth);
    d.Recut(true, true);
    ASSERT_EQ(d.workingCopy->cutFacets.size(), taken.facets.size());
    EXPECT_EQ(d.workingCopy->cutFacets[1].frosting, 0.5f);  // frosting from the backup
    EXPECT_EQ(d.workingCopy->cutFacets[0].frosting, 0.0f);
    d.CommitCut(false, true);

    ASSERT_EQ(d.tiers.size(), 7u);
    const Tier& placed = d.tiers[c.expectedPosition];
    EXPECT_NEAR(placed.angle, taken.angle, 1e-9);
    EXPECT_EQ(placed.facets.size(), taken.facets.size());
    EXPECT_STREQ(placed.instructions, "Cut to the meet point");
    EXPECT_EQ(placed.facets[1].frosting, 0.5f);
    EXPECT_TRUE(PavilionSideFirst(d));
  }
}

TEST(EngineCommit, EditContextAppliesOnlyToTheCurrentDesignOnTheMainThread) {
  GemDesign original;
  testutil::CutRoundBrilliant(original);
  GemDesign backup(original);
  backup.tiers[3].SetInstructions("Bezels");
  backup.tiers[3].facets[0].frosting = 0.5f;

  // A design loaded elsewhere (a browser preview) while tier 3 of the
  // current design is re-cut: it must not take the backup's tier.
  enum class Where { kOtherDesign, kOtherThread };
  for (Where where : {Where::kOtherDesign, Where::kOtherThread}) {
    SCOPED_TRACE(where == Where::kOtherDesign ? "another design" : "another thread");
    GemDesign d(original);
    GemDesign someoneElse;
    testutil::TestDesignContext context;
    context.current = where == Where::kOtherDesign ? &someoneElse : &d;
    context.backup = &backup;
    context.editedTier = 3;

    const Tier taken = d.tiers[3];
    d.tiers.erase(d.tiers.begin() + 3);
    d.Recalculate(false);
    std::vector<double> indexes;
    for (const Facet& f : taken.facets) indexes.push_back(f.index_angle);
    SetTierPlanes(d, taken.angle, indexes, taken.depth);
    auto cut = [&d] {
      d.Recut(true, true);
      d.CommitCut(false, true);
    };
    if (where == Where::kOtherThread) std::thread(cut).join();
    else cut();

    // Appended as a new cut, then ordered by RenameTiers: the last crown tier.
    ASSERT_EQ(d.tiers.size(), 7u);
    const Tier& placed = d.tiers[6];
    EXPECT_NEAR(placed.angle, taken.angle, 1e-9);
    EXPECT_STREQ(placed.instructions, "");
    for (const Facet& f : placed.facets) EXPECT_EQ(f.frosting, 0.0f);
  }
}

}  // namespace
