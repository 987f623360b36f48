// Scale X-Y, elongation, the rebuild from facet planes, flip, mirror and the
// starting block.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "model/Angles.h"
#include "model/GemDesign.h"
#include "tests/model/EditsTestUtil.h"
#include "tests/model/TestDesignContext.h"
#include "tests/model/ModelTestUtil.h"
#include "tests/model/RoundBrilliant.h"

using testutil::ExpectSameDesign;
using testutil::FindTierByAngle;
using testutil::MakeFacet;
using testutil::MakeTier;

namespace {

// Checks the edits that rebuild or transform a whole GemDesign by running them on known stones, a
// cube or a round brilliant, and comparing tiers, outlines and measurements before and after.
// Scaling and elongation go in steps: a Begin call, previews that write only to workingCopy, then
// an Apply call that brings the last preview into the design. The rebuild, flip, mirror and
// starting block change the design directly. Many tests also check the state that viewers depend
// on: closed geometry, triangles, a refreshed working copy, the number of render requests and a
// released lock.
double XSpan(const DesignMeasurements& m) { return m.maxX - m.minX; }
double YSpan(const DesignMeasurements& m) { return m.maxY - m.minY; }

// Takes the index in degrees and asks whether it falls on a whole tooth. With 96 teeth a tooth is
// 3.75 degrees, so 11.25 is tooth 3 and passes, while half a degree more is 0.133 of a tooth off
// and fails.
bool OnGear(double index, int teeth) {
  const double teethOff = index / (360.0 / teeth);
  return std::fabs(teethOff - std::round(teethOff)) < 1e-9;
}

// ---- RebuildFromFacets -----------------------------------------------------

TEST(RebuildFromFacets, CubeGivesBackItsSixFaces) {
  for (bool normalise : {false, true}) {
    SCOPED_TRACE(normalise);
    GemDesign d;
    // The normalising pass starts at half size, so it reaches the coordinates of 1 expected below
    // only if the rebuild really scales the stone up by 2. The other pass starts at full size and
    // must not be scaled.
    testutil::MakeCube(d, normalise ? 0.5 : 1.0);
    d.RebuildFromFacets(normalise, false);
    ASSERT_EQ(d.tiers.size(), 3u);
    const char* names[] = {"P1", "G1", "T"};
    const size_t facets[] = {1, 4, 1};
    for (size_t i = 0; i < 3; ++i) {
      EXPECT_STREQ(d.tiers[i].name, names[i]);
      ASSERT_EQ(d.tiers[i].facets.size(), facets[i]);
      for (const Facet& f : d.tiers[i].facets) {
        ASSERT_EQ(f.polygon.size(), 4u);
        for (const Vec3d& p : f.polygon)
          for (double c : {p.x, p.y, p.z}) EXPECT_NEAR(std::fabs(c), 1.0, 1e-9);
      }
    }
    EXPECT_TRUE(d.IsClosed());
    EXPECT_TRUE(testutil::AllPolygonsCounterClockwise(d));
    // Six square faces, each split into 4 - 2 = 2 triangles.
    EXPECT_EQ(d.triangles.size(), 12u);
  }
}

TEST(RebuildFromFacets, HiddenTiersStayAndOutsidePlanesAreDropped) {
  GemDesign d;
  testutil::MakeCube(d, 1.0);
  // The outline lies at z = 2, outside the cube, and does not match its normal. Any clipping or
  // recomputing of a hidden tier would therefore change it and show up in the checks on the three
  // points below.
  Tier hidden = MakeTier(45, {MakeFacet({0, 0.7071, 0.7071}, {{0, 0, 2}, {1, 0, 2}, {0, 1, 2}})}, "C1");
  hidden.visible = 0;
  Vec3d far;
  AnglesToNormal(far, 30, 0);
  // This facet has no outline, so the rebuild can place it only by its normal and the depth of its
  // tier. The cube's corners are about 1.73 from the centre, well short of the depth of 5.
  Facet outside = MakeFacet(far, {}, 0);
  Tier missing = MakeTier(30, {outside}, "C2");
  missing.depth = 5;  // beyond the stone: its plane cuts nothing
  d.tiers.push_back(hidden);
  d.tiers.push_back(missing);

  d.RebuildFromFacets(false, false);
  EXPECT_EQ(FindTierByAngle(d, 30), nullptr);
  const Tier* kept = FindTierByAngle(d, 45);
  ASSERT_NE(kept, nullptr);
  EXPECT_EQ(kept->visible, 0);
  ASSERT_EQ(kept->facets.size(), 1u);
  EXPECT_EQ(kept->facets[0].polygon.size(), 3u);
  EXPECT_EQ(kept->facets[0].polygon[0].z, 2);
}

TEST(RebuildFromFacets, APendingCutPreviewIsNotCarriedIn) {
  GemDesign d;
  testutil::CutRoundBrilliant(d);
  testutil::SetTierPlanes(d, 0, {0}, 0.1);  // a lower table, previewed only
  d.Recut(false, true);
  // Guards the test itself: without a pending cut facet in the working copy, the check after the
  // rebuild would prove nothing.
  ASSERT_FALSE(d.workingCopy->cutFacets.empty());

  d.RebuildFromFacets(true, false);
  EXPECT_TRUE(d.workingCopy->cutFacets.empty());
  const DesignMeasurements& m = d.measurements;
  // A cut facet left in the preview would be measured as one more crown tier, and the sum would
  // then exceed the number of real tiers.
  EXPECT_EQ(static_cast<size_t>(m.girdleTiers + m.pavilionTiers + m.crownTiers), d.tiers.size());
}

TEST(RebuildFromFacets, SnapPutsEveryFacetOnAGearTooth) {
  GemDesign d;
  testutil::CutRoundBrilliant(d);
  const int facets = testutil::CountFacets(d);
  // Turn every facet (normal and outline) by half a degree.
  const double c = std::cos(0.5 * kDegreesToRadians), s = std::sin(0.5 * kDegreesToRadians);
  // Only the outline points are turned here. The normals and index angles are stale until
  // RecomputeFacetNormals derives them from the moved points.
  for (Tier& t : d.tiers)
    for (Facet& f : t.facets)
      for (Vec3d& p : f.polygon) p = {p.x * c - p.y * s, p.x * s + p.y * c, p.z};
  d.RecomputeFacetNormals();
  // Makes sure the turn took the facets off the gear, so that the snap has something to correct.
  ASSERT_FALSE(OnGear(d.tiers[0].facets[0].index_angle, 96));

  d.RebuildFromFacets(true, true);
  for (const Tier& t : d.tiers)
    for (const Facet& f : t.facets) EXPECT_TRUE(OnGear(f.index_angle, 96)) << f.index_angle;
  // Snapping must not let two facets fall together or lose one.
  EXPECT_EQ(testutil::CountFacets(d), facets);
  EXPECT_TRUE(d.IsClosed());
}

// ---- Scale X-Y -------------------------------------------------------------

TEST(PreviewScaleXY, StretchesOneAxisAndKeepsEveryFacet) {
  testutil::TestDesignContext renders;
  GemDesign d;
  testutil::CutRoundBrilliant(d);
  d.BeginScaleXY();
  // The uncut ratio of the two spans need not be exactly 1, so the expected values below are
  // multiples of this starting ratio.
  const double ratio = XSpan(d.measurements) / YSpan(d.measurements);
  const int facets = testutil::CountFacets(d);

  struct Case {
    double r;
    double xOverY;
  };
  // Every preview must start from the design and not from the preview before it. If they added up,
  // 1.2 followed by 1 / 1.2 would give 1 instead of 0.833, and the last case shows that a ratio of
  // 1 brings back the starting proportions.
  for (const Case& c : {Case{1.2, 1.2}, Case{1 / 1.2, 1 / 1.2}, Case{1, 1}}) {
    SCOPED_TRACE(c.r);
    d.PreviewScaleXY(false, c.r);
    const GemDesign& copy = *d.workingCopy;
    EXPECT_NEAR(XSpan(copy.measurements) / YSpan(copy.measurements), c.xOverY * ratio, 1e-5);
    EXPECT_EQ(testutil::CountFacets(copy), facets);
    EXPECT_TRUE(copy.IsClosed());
  }
  // One request for each of the three previews; the cutting of the stone and BeginScaleXY add
  // none.
  EXPECT_EQ(renders.renderRequests, 3);

  // With the first argument true the preview also snaps, so the facets of the stretched stone must
  // still sit on whole teeth.
  d.PreviewScaleXY(true, 1.2);
  for (const Tier& t : d.workingCopy->tiers)
    for (const Facet& f : t.facets) EXPECT_TRUE(OnGear(f.index_angle, 96)) << f.index_angle;

  // Apply takes over what the last preview shows, so an unsnapped preview replaces the snapped one
  // first. The result is 1.2 times the starting ratio, not 1.2 applied twice.
  d.PreviewScaleXY(false, 1.2);
  d.ApplyScaleXY();
  EXPECT_NEAR(XSpan(d.measurements) / YSpan(d.measurements), 1.2 * ratio, 1e-5);
  EXPECT_TRUE(d.glPositions.IsPresent());
  EXPECT_TRUE(testutil::LockIsFree(d));
}

TEST(PreviewScaleXY, UnusableRatiosShowTheDesignUnchanged) {
  testutil::TestDesignContext renders;
  GemDesign d;
  testutil::CutRoundBrilliant(d);
  d.BeginScaleXY();
  const double ratios[] = {0, -1.2, std::numeric_limits<double>::quiet_NaN(),
                           std::numeric_limits<double>::infinity()};
  for (double r : ratios) {
    SCOPED_TRACE(r);
    // A valid preview first makes the copy differ from the design. The unusable ratio must then
    // reset the copy, not just leave the 1.3 stretch standing, and must not snap either although
    // snapping is asked for.
    d.PreviewScaleXY(false, 1.3);
    d.PreviewScaleXY(true, r);
    ExpectSameDesign(*d.workingCopy, d, 0);
    EXPECT_TRUE(d.workingCopy->glPositions.IsPresent());
    EXPECT_TRUE(testutil::LockIsFree(d));
  }
  // Four ratios with two previews each: a refused ratio still asks for a redraw, because the
  // picture goes back to the unchanged design.
  EXPECT_EQ(renders.renderRequests, 8);
}

// ---- Elongation ------------------------------------------------------------

TEST(PreviewElongate, PullsTheHalvesApartAndCutsTheSidesBack) {
  testutil::TestDesignContext renders;
  GemDesign d;
  testutil::CutRoundBrilliant(d);
  d.BeginElongate();
  const DesignMeasurements before = d.measurements;
  const int facets = testutil::CountFacets(d);

  d.PreviewElongate(0);
  EXPECT_NEAR(d.workingCopy->measurements.lengthRatio, before.lengthRatio, 1e-6);
  EXPECT_EQ(testutil::CountFacets(*d.workingCopy), facets);
  // The planes that cut the sides back must not stay pending in the copy, or a later recut would
  // apply them again.
  EXPECT_TRUE(d.workingCopy->cutPlanes.empty());

  struct Case {
    double e;
    bool alongX;
  };
  // The sign picks the axis: a positive value lengthens the stone along X, a negative one along Y.
  for (const Case& c : {Case{0.2, true}, Case{-0.2, false}}) {
    SCOPED_TRACE(c.e);
    d.PreviewElongate(c.e);
    const GemDesign& copy = *d.workingCopy;
    const DesignMeasurements& m = copy.measurements;
    EXPECT_GT(m.lengthRatio, 1.1);
    EXPECT_EQ(XSpan(m) > YSpan(m), c.alongX);
    EXPECT_TRUE(copy.cutPlanes.empty());
    EXPECT_TRUE(copy.IsClosed());

    // Across the elongation the stone keeps its old extent, scaled like the
    // rest (the rebuilt copy's largest coordinate is 1, along the elongation).
    const double e = std::fabs(c.e);
    // Each half moves outwards by e before the stone is scaled back to a largest coordinate of 1.
    // A half extent of 1 would become 1.2 with e = 0.2, giving s = 0.833.
    const double s = c.alongX ? 1 / (std::max(std::fabs(before.minX), before.maxX) + e)
                              : 1 / (std::max(std::fabs(before.minY), before.maxY) + e);
    const double acrossMin = c.alongX ? m.minY : m.minX;
    const double acrossMax = c.alongX ? m.maxY : m.maxX;
    // These are bounds rather than equalities: the sides may end up closer in than the old extent,
    // but never further out.
    EXPECT_LE(acrossMax, (c.alongX ? before.maxY : before.maxX) * s + 1e-6);
    EXPECT_GE(acrossMin, (c.alongX ? before.minY : before.minX) * s - 1e-6);

    // The cut left flats across the elongation: a tier at 90 facing that way.
    bool flat = false;
    // The limit of 0.999999 accepts normals within about 0.08 degrees of the axis, and fabs lets a
    // flat on either side count.
    for (const Tier& t : copy.tiers)
      if (std::fabs(t.angle - 90) < 1e-6)
        for (const Facet& f : t.facets)
          if (std::fabs(c.alongX ? f.normal.y : f.normal.x) > 0.999999) flat = true;
    EXPECT_TRUE(flat);
  }
  EXPECT_GE(renders.renderRequests, 3);  // the copy's own recut may ask as well

  // The copy still shows the elongation by -0.2 here, so matching the design proves that a NaN
  // resets the preview.
  d.PreviewElongate(std::numeric_limits<double>::quiet_NaN());
  ExpectSameDesign(*d.workingCopy, d, 0);

  // A usable preview has to come again before Apply, since the one just shown was the unchanged
  // design.
  d.PreviewElongate(0.2);
  d.ApplyElongate();
  EXPECT_GT(d.measurements.lengthRatio, 1.1);
  ExpectSameDesign(*d.workingCopy, d, 0);  // refreshed by the closing recut
  EXPECT_TRUE(testutil::LockIsFree(d));
}

// ---- Flip and mirror -------------------------------------------------------

TEST(FlipCrownPavilion, TwiceGivesBackAnglesNamesAndOrder) {
  GemDesign d;
  testutil::CutRoundBrilliant(d);
  const GemDesign original = d;

  d.FlipCrownPavilion();
  // A flip turns an angle a into 180 - a: the bezels go from 34 to 146 and become pavilion tiers,
  // the mains from 139 to 41 and become crown tiers.
  const Tier* bezels = FindTierByAngle(d, 180 - 34);
  const Tier* mains = FindTierByAngle(d, 41);
  ASSERT_NE(bezels, nullptr);
  ASSERT_NE(mains, nullptr);
  EXPECT_EQ(bezels->name[0], 'P');
  EXPECT_EQ(mains->name[0], 'C');
  // The table has moved to 180, and this stone had no culet to take its place at 0.
  EXPECT_EQ(FindTierByAngle(d, 0), nullptr);
  EXPECT_TRUE(d.IsClosed());
  ASSERT_NE(d.workingCopy, nullptr);
  EXPECT_EQ(d.workingCopy->triangles.size(), d.triangles.size());
  EXPECT_TRUE(d.workingCopy->glPositions.IsPresent());

  d.FlipCrownPavilion();
  // Tiers are compared by position, so a changed order fails even if every tier is still present.
  ASSERT_EQ(d.tiers.size(), original.tiers.size());
  for (size_t i = 0; i < d.tiers.size(); ++i) {
    EXPECT_NEAR(d.tiers[i].angle, original.tiers[i].angle, 1e-9);
    EXPECT_STREQ(d.tiers[i].name, original.tiers[i].name);
    EXPECT_EQ(d.tiers[i].facets.size(), original.tiers[i].facets.size());
  }

  // Without tiers only the rebuild runs, which leaves its rough block.
  GemDesign empty;
  empty.FlipCrownPavilion();
  EXPECT_TRUE(empty.IsRoughBlock());
}

TEST(ReverseIndexOrder, MirrorsIndexesAndOutlinesAndTwiceRestores) {
  testutil::TestDesignContext renders;
  GemDesign d;
  testutil::CutRoundBrilliant(d);
  // A guide tier whose facets have no polygon left, at index angles 0 and 10.
  Facet atZero, atTen;
  AnglesToNormal(atZero.normal, 60, 0);
  AnglesToNormal(atTen.normal, 60, 10);
  atTen.index_angle = 10;
  Tier guide = MakeTier(60, {atZero, atTen}, "C4");
  guide.guide = 1;
  guide.depth = 0.5;
  d.tiers.push_back(guide);
  const GemDesign original = d;
  // Refers to the untouched copy, so it stays valid and keeps the old values while the facets of d
  // are mirrored and sorted again.
  const Tier& girdle = original.tiers[0];
  ASSERT_NEAR(girdle.facets[0].index_angle, 11.25, 1e-9);

  d.ReverseIndexOrder();
  EXPECT_EQ(renders.renderRequests, 1);
  // Index 11.25 becomes 360 - 11.25 = 348.75, so the facet that was first in its tier is sorted to
  // the end.
  EXPECT_NEAR(d.tiers[0].facets.back().index_angle, 348.75, 1e-9);
  EXPECT_NEAR(d.tiers[0].facets.back().polygon[0].x, -girdle.facets[0].polygon[0].x, 1e-12);
  // A strict comparison: the facets must be in rising index order without two at the same index.
  for (const Tier& t : d.tiers)
    for (size_t k = 1; k < t.facets.size(); ++k)
      EXPECT_LT(CompareFacetIndex(t.facets[k - 1], t.facets[k]), 0);
  // Negating x reverses the winding of an outline, so the mirror must also turn the order of the
  // points round.
  EXPECT_TRUE(testutil::AllPolygonsCounterClockwise(d));
  EXPECT_TRUE(d.IsClosed());

  // Without polygons the index angles are mirrored (0 stays 0, not 360) and
  // the normals with them.
  const std::vector<Facet>& mirrored = d.tiers.back().facets;
  const double mirroredIndexes[] = {0, 350};
  for (size_t k = 0; k < 2; ++k) {
    EXPECT_EQ(mirrored[k].index_angle, mirroredIndexes[k]);
    Vec3d expected;
    AnglesToNormal(expected, 60, mirroredIndexes[k]);
    EXPECT_NEAR(mirrored[k].normal.x, expected.x, 1e-12);
    EXPECT_NEAR(mirrored[k].normal.y, expected.y, 1e-12);
  }

  // The design's triangles and the working copy show the mirrored stone.
  ASSERT_NE(d.workingCopy, nullptr);
  ASSERT_EQ(d.workingCopy->triangles.size(), d.triangles.size());
  const Vec3d& corner = d.tiers[0].facets[0].polygon[0];
  EXPECT_EQ(d.triangles[0].corners[0], ToVec3f(corner));
  EXPECT_EQ(d.workingCopy->triangles[0].corners[0], ToVec3f(corner));

  d.ReverseIndexOrder();
  ExpectSameDesign(d, original, 1e-9);
  for (size_t i = 0; i < d.tiers.size(); ++i) EXPECT_EQ(d.tiers[i].number, original.tiers[i].number);
}

TEST(FlipAndMirror, FlatFacetsKeepTheirIndexes) {
  // A round brilliant with a table at index 0 and a culet cut at index 45.
  GemDesign d;
  testutil::CutRoundBrilliant(d);
  // The depth is 0.05 less than the stone's extent straight down, so the plane really cuts off the
  // tip and leaves a culet facet.
  testutil::CutTier(d, 180, {45}, testutil::SupportDepth(d, 180, 45) - 0.05);
  // Collects the indexes of the table and culet in tier order. The normal of a flat facet has no
  // horizontal part, so its index cannot be recovered from it and must be carried along. The small
  // shift around fmod makes a value just under 360 come out near 0 instead of near 360.
  auto flatIndexes = [](const GemDesign& g) {
    std::vector<double> v;
    for (const Tier& t : g.tiers)
      if (t.angle < 1e-6 || t.angle > 180 - 1e-6) v.push_back(std::fmod(t.facets[0].index_angle + 1e-9, 360.0) - 1e-9);
    return v;
  };
  const std::vector<double> start = flatIndexes(d);
  ASSERT_EQ(start.size(), 2u);

  d.ReverseIndexOrder();
  const std::vector<double> mirrored = flatIndexes(d);
  ASSERT_EQ(mirrored.size(), 2u);
  // An index and its mirror image add up to 0 or a full turn: 45 + 315 = 360, and 0 + 0 = 0.
  for (size_t k = 0; k < 2; ++k) EXPECT_NEAR(std::fmod(mirrored[k] + start[k], 360.0), 0, 1e-9) << k;
  d.ReverseIndexOrder();
  const std::vector<double> back = flatIndexes(d);
  for (size_t k = 0; k < 2; ++k) EXPECT_NEAR(back[k], start[k], 1e-9) << k;

  // One flip exchanges table and culet, so the indexes can be compared by position only after the
  // second.
  d.FlipCrownPavilion();
  d.FlipCrownPavilion();
  const std::vector<double> flipped = flatIndexes(d);
  ASSERT_EQ(flipped.size(), 2u);
  for (size_t k = 0; k < 2; ++k) EXPECT_NEAR(flipped[k], start[k], 1e-9) << k;
  for (const Tier& t : d.tiers) {
    if (t.angle < 1e-6 || t.angle > 180 - 1e-6) {
      // The comparison is exact. In floating point the sine of 180 degrees is about 1.2e-16, and
      // such a remainder must not be left in a flat facet's normal.
      EXPECT_EQ(t.facets[0].normal.x, 0) << t.name;
    }
  }
}

// ---- Starting block --------------------------------------------------------

TEST(SetStartingRatios, FourTiersOfSquareFacets) {
  struct Case {
    double x, y, z;
    Vec3d corner;  // the positive corner after normalising
  };
  // The block is scaled so that its longest half side is 1: ratios 2, 1, 1 give the corner (1,
  // 0.5, 0.5).
  for (const Case& c : {Case{1, 1, 1, {1, 1, 1}}, Case{2, 1, 1, {1, 0.5, 0.5}}}) {
    SCOPED_TRACE(c.x);
    GemDesign d;
    std::strcpy(d.info.title, "old");
    d.SetStartingRatios(c.x, c.y, c.z);

    ASSERT_EQ(d.tiers.size(), 4u);
    const char* names[] = {"P1", "G1", "G2", "T"};
    const double angles[] = {180, 90, 90, 0};
    // The four sides are split into two tiers of opposite facets, unlike the test cube with its
    // single girdle tier of four, because the X and Y sides may lie at different depths.
    const size_t facets[] = {1, 2, 2, 1};
    for (size_t i = 0; i < 4; ++i) {
      EXPECT_STREQ(d.tiers[i].name, names[i]);
      EXPECT_EQ(d.tiers[i].angle, angles[i]);
      EXPECT_EQ(d.tiers[i].number, i + 1);
      ASSERT_EQ(d.tiers[i].facets.size(), facets[i]);
      for (const Facet& f : d.tiers[i].facets) {
        ASSERT_EQ(f.polygon.size(), 4u);
        for (const Vec3d& p : f.polygon) {
          EXPECT_EQ(std::fabs(p.x), c.corner.x);
          EXPECT_EQ(std::fabs(p.y), c.corner.y);
          EXPECT_EQ(std::fabs(p.z), c.corner.z);
        }
      }
    }
    EXPECT_EQ(d.tiers[1].facets[0].index_angle, 0);
    EXPECT_EQ(d.tiers[1].facets[1].index_angle, 180);
    EXPECT_EQ(d.tiers[2].facets[0].index_angle, 90);
    EXPECT_EQ(d.tiers[2].facets[1].index_angle, 270);
    EXPECT_TRUE(testutil::AllPolygonsCounterClockwise(d));
    EXPECT_TRUE(d.IsClosed());
    EXPECT_EQ(d.geometryValid, 1);
    EXPECT_STREQ(d.info.title, "");
    EXPECT_EQ(d.triangles.size(), 12u);
    // Width is the shorter horizontal side, here the one along Y: 2 * 0.5 = 1 for the 2, 1, 1
    // block.
    EXPECT_NEAR(d.measurements.width, 2 * c.corner.y, 1e-6);
    ASSERT_NE(d.workingCopy, nullptr);  // the closing recut
    EXPECT_EQ(d.workingCopy->tiers.size(), 4u);
    EXPECT_TRUE(testutil::LockIsFree(d));
  }
}

TEST(SetStartingRatios, OnAWorkingCopyLeavesTheOwnerAlone) {
  GemDesign d;
  testutil::MakeCube(d, 1.0);
  // The cube has three tiers and a starting block four, so the tier counts tell which of the two
  // designs was changed.
  GemDesign& copy = d.EnsureWorkingCopy();
  copy.SetStartingRatios(1, 1, 1);
  EXPECT_EQ(copy.tiers.size(), 4u);
  EXPECT_EQ(d.tiers.size(), 3u);
  EXPECT_TRUE(testutil::LockIsFree(copy));
  EXPECT_TRUE(testutil::LockIsFree(d));
}

}  // namespace
