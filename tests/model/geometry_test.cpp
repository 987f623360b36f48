/*
 * Checks the geometry helpers on small shapes whose answers can be worked out by hand: rays,
 * segments, planes, boxes and point lists. Most tests walk a table of named cases. Where a helper
 * has a double and a float form, both are exercised, because their tolerances or their handling of
 * small inputs differ.
 */
#include <gtest/gtest.h>

#include <vector>

#include "model/Geometry.h"

namespace {

// A right triangle in the plane z = 0, with legs of length 1 on the x and y axes and the slanted
// side on x + y = 1.
const Vec3f kTa{0, 0, 0}, kTb{1, 0, 0}, kTc{0, 1, 0};

TEST(IntersectRayTriangle, HitsAndMisses) {
  struct Case {
    const char* what;
    Vec3f origin, direction;
    bool hit;
    float t;
  };
  // A hit says only that the line meets the triangle, from either face, and t may be negative: a
  // ray pointing away gives -1. Callers that want hits ahead of the origin must check the sign.
  // The point (0.8, 0.8) misses because 1.6 is more than 1.
  const Case cases[] = {
      {"from the front", {0.2f, 0.2f, 1}, {0, 0, -1}, true, 1},
      {"from behind, same distance", {0.2f, 0.2f, -1}, {0, 0, 1}, true, 1},
      {"behind the origin", {0.2f, 0.2f, 1}, {0, 0, 1}, true, -1},
      {"outside the hypotenuse", {0.8f, 0.8f, 1}, {0, 0, -1}, false, 0},
      {"outside an edge", {-0.1f, 0.5f, 1}, {0, 0, -1}, false, 0},
      {"along an edge in its plane", {-1, 0, 0}, {1, 0, 0}, false, 0},
  };
  for (const Case& c : cases) {
    // 42 is no case's expected distance, so it reveals any write to t on a miss.
    float t = 42;
    EXPECT_EQ(IntersectRayTriangle(c.origin, c.direction, kTa, kTb, kTc, t), c.hit) << c.what;
    EXPECT_FLOAT_EQ(t, c.hit ? c.t : 42) << c.what;  // t written only on a hit
  }
}

TEST(IntersectRayTriangle, UnitFormResetsDistance) {
  float t = 42;
  EXPECT_FALSE(IntersectRayTriangleUnit({0.8f, 0.8f, 1}, {0, 0, -1}, kTa, kTb, kTc, t));
  // Unlike the general form, this one overwrites t even on a miss, so a caller cannot keep its
  // previous nearest distance in the same variable.
  EXPECT_EQ(t, 100000.0f);
  EXPECT_FALSE(IntersectRayTriangleUnit({-1, 0, 0}, {1, 0, 0}, kTa, kTb, kTc, t));
  EXPECT_TRUE(IntersectRayTriangleUnit({0.2f, 0.2f, -2}, {0, 0, 1}, kTa, kTb, kTc, t));
  EXPECT_FLOAT_EQ(t, 2);
}

TEST(ClipSegmentByPlane, TolerancesOfBothPrecisions) {
  // Plane z = 0 (normal +z, offset 0); b is below or above as given.
  struct Case {
    const char* what;
    double za, zb;
    size_t pointsDouble, pointsFloat;
  };
  // The counts include repeats: an end on the plane can come together with a crossing at the same
  // spot, giving 2. Callers that need distinct points must remove the duplicates themselves.
  const Case cases[] = {
      {"crosses", 1, -1, 1, 1},
      {"both above", 1, 2, 0, 0},
      {"lies in the plane", 0, 0, 2, 2},
      {"end exactly on the plane: end and crossing at the same place", 0, 1, 2, 2},
      {"end 1e-6 off, other far across", 1e-6, -1, 2, 2},
      {"end at 1e-5 counts as on the plane", 1e-5, 1, 1, 1},
      {"end at 1.1e-5 is off the plane in double only", 1.1e-5, 1, 0, 1},
      {"ends 2e-4 and 2e-5 on one side: a crossing in float only", 2e-4, 2e-5, 0, 2},
  };
  for (const Case& c : cases) {
    std::vector<Vec3d> out;
    // Both ends differ only in z and the normal is +z with offset 0, so za and zb are the signed
    // distances from the plane.
    ClipSegmentByPlane({0, 0, 1}, {0.5, 0, c.za}, {0.5, 0, c.zb}, out, 0);
    EXPECT_EQ(out.size(), c.pointsDouble) << c.what;
    for (const Vec3d& p : out) EXPECT_NEAR(p.z, 0, 1e-5) << c.what;
    std::vector<Vec3f> outf;
    ClipSegmentByPlanef({0, 0, 1}, {0.5f, 0, static_cast<float>(c.za)}, {0.5f, 0, static_cast<float>(c.zb)}, outf, 0);
    EXPECT_EQ(outf.size(), c.pointsFloat) << c.what;
  }
  std::vector<Vec3d> out;
  // The offset is added to the dot product, so x - 1 = 0 describes the plane x = 1. The segment
  // runs from x = 0 to 4 and is cut a quarter of the way along, with y still 3.
  ClipSegmentByPlane({1, 0, 0}, {0, 3, 0}, {4, 3, 0}, out, -1);  // plane x = 1
  ASSERT_EQ(out.size(), 1u);
  EXPECT_DOUBLE_EQ(out[0].x, 1);
  EXPECT_DOUBLE_EQ(out[0].y, 3);
}

TEST(BoxOverlap, SegmentsAndTriangles) {
  const Vec3f lo{0, 0, 0}, hi{1, 1, 1};
  struct Case {
    const char* what;
    Vec3f p, q;
    bool touches;
  };
  // In the diagonal case the segment lies on x + y = 2.1 while the box reaches only 2. On every
  // single axis the two ranges overlap, so comparing bounds alone would report a touch.
  const Case cases[] = {
      {"through", {-1, 0.5f, 0.5f}, {2, 0.5f, 0.5f}, true},
      {"inside", {0.2f, 0.2f, 0.2f}, {0.3f, 0.3f, 0.3f}, true},
      {"ends on a corner", {2, 2, 2}, {1, 1, 1}, true},
      {"beyond on x", {2, 0, 0}, {3, 0, 0}, false},
      {"passes the corner diagonally (cross-axis test)", {0.5f, 1.6f, 0.5f}, {1.6f, 0.5f, 0.5f}, false},
  };
  for (const Case& c : cases) EXPECT_EQ(SegmentIntersectsBox(c.p, c.q, lo, hi), c.touches) << c.what;

  // The first edge passes right through the box at y = z = 0.5, which is enough for a hit.
  EXPECT_TRUE(TriangleIntersectsBox({-1, 0.5f, 0.5f}, {2, 0.5f, 0.5f}, {0, 5, 5}, lo, hi));
  // A triangle slicing the box with no edge inside it counts as a miss.
  EXPECT_FALSE(TriangleIntersectsBox({-10, -10, 0.5f}, {10, -10, 0.5f}, {0, 10, 0.5f}, lo, hi));
}

TEST(OrderPolygonPoints, CounterClockwiseFromFirstPoint) {
  // In the given order the outline crosses itself. The first point stays in front and the others
  // are sorted around the normal.
  std::vector<Vec3d> square = {{0, 0, 0}, {1, 1, 0}, {1, 0, 0}, {0, 1, 0}};
  OrderPolygonPoints(square, {0, 0, 1});
  EXPECT_EQ(square, (std::vector<Vec3d>{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}));

  // With the normal reversed, the same points must run the other way round, still starting from
  // the first.
  std::vector<Vec3d> flipped = {{0, 0, 0}, {1, 1, 0}, {1, 0, 0}, {0, 1, 0}};
  OrderPolygonPoints(flipped, {0, 0, -1});
  EXPECT_EQ(flipped, (std::vector<Vec3d>{{0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}}));

  std::vector<Vec3d> triangle = {{0, 0, 0}, {0, 1, 0}, {1, 0, 0}};
  OrderPolygonPoints(triangle, {0, 0, 1});
  EXPECT_EQ(triangle, (std::vector<Vec3d>{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}));

  // The single-precision form leaves three points alone and orders four.
  std::vector<Vec3f> trianglef = {{0, 0, 0}, {0, 1, 0}, {1, 0, 0}};
  OrderPolygonPointsf(trianglef, {0, 0, 1});
  EXPECT_EQ(trianglef, (std::vector<Vec3f>{{0, 0, 0}, {0, 1, 0}, {1, 0, 0}}));
  std::vector<Vec3f> squaref = {{0, 0, 0}, {1, 1, 0}, {1, 0, 0}, {0, 1, 0}};
  OrderPolygonPointsf(squaref, {0, 0, 1});
  EXPECT_EQ(squaref, (std::vector<Vec3f>{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}));
}

TEST(RemoveDuplicatePoints, EarliestOfAClusterSurvivesUnchanged) {
  std::vector<Vec3d> pts = {{0, 0, 0}, {0.0001, 0, 0}, {0, 0, 1}};
  RemoveDuplicatePoints(pts, 0.0002);
  EXPECT_EQ(pts, (std::vector<Vec3d>{{0, 0, 0}, {0, 0, 1}}));

  // No chaining and no averaging: the third point is 0.0003 from the first.
  std::vector<Vec3d> chain = {{0, 0, 0}, {0.00015, 0, 0}, {0.0003, 0, 0}};
  // Points are compared with those kept, not with those dropped. 0.00015 goes because it is within
  // 0.0002 of the first; 0.0003 stays, although it lies only 0.00015 from the dropped one.
  RemoveDuplicatePoints(chain, 0.0002);
  EXPECT_EQ(chain, (std::vector<Vec3d>{{0, 0, 0}, {0.0003, 0, 0}}));

  std::vector<Vec3f> ptsf = {{1, 1, 1}, {1, 1, 1}, {1.0001f, 1, 1}, {2, 1, 1}};
  RemoveDuplicatePointsf(ptsf, 0.0002f);
  EXPECT_EQ(ptsf, (std::vector<Vec3f>{{1, 1, 1}, {2, 1, 1}}));
}

TEST(IntersectRaySegment, CapsuleAroundSegment) {
  const Vec3f a{0, 0, 0}, b{1, 0, 0};
  struct Case {
    const char* what;
    Vec3f origin, direction;
    bool hit;
  };
  // The segment runs along x from 0 to 1 and the radius is 0.1. The parallel ray is refused even
  // though it runs inside that radius, at 0.05.
  const Case cases[] = {
      {"passes within the radius", {0.5f, 0.05f, 1}, {0, 0, -1}, true},
      {"near the line but beyond the end", {1.3f, 0.05f, 1}, {0, 0, -1}, false},
      {"too far from the line", {0.5f, 0.2f, 1}, {0, 0, -1}, false},
      {"parallel to the segment", {0, 0.05f, 0}, {1, 0, 0}, false},
      {"segment behind the origin", {0.5f, 0.05f, -1}, {0, 0, -1}, false},
  };
  for (const Case& c : cases) {
    float t = 0;
    Vec3f hit;
    EXPECT_EQ(IntersectRaySegment(c.origin, c.direction, a, b, t, hit, 0.1f), c.hit) << c.what;
  }
  float t = 0;
  Vec3f hit;
  ASSERT_TRUE(IntersectRaySegment({0.5f, 0.05f, 1}, {0, 0, -1}, a, b, t, hit, 0.1f));
  // The ray passes 0.05 beside the axis, so half its path inside the cylinder is sqrt(0.01 -
  // 0.0025) = sqrt(0.0075), about 0.0866. Starting at z = 1 it enters at t of about 0.9134, where
  // z is 0.0866.
  EXPECT_NEAR(t, 1 - std::sqrt(0.0075f), 1e-6);  // the nearer crossing of the cylinder
  EXPECT_NEAR(hit.z, std::sqrt(0.0075f), 1e-6);
}

TEST(SegmentSegmentDistanceSq, ClosestPoints) {
  struct Case {
    const char* what;
    Vec3f p1, q1, p2, q2;
    float distanceSq;
  };
  // Results are squared distances: the end points (1, 0, 0) and (2, 0, 1) give 1 + 1 = 2, and the
  // two points give 9 + 16 = 25, not 5. The last two cases use segments of zero length, where a
  // division by the length would yield NaN and fail the comparison.
  const Case cases[] = {
      {"perpendicular, one above the other", {-1, 0, 0}, {1, 0, 0}, {0, -1, 1}, {0, 1, 1}, 1},
      {"parallel", {0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}, 1},
      {"closest at end points", {0, 0, 0}, {1, 0, 0}, {2, 0, 1}, {2, 0, 3}, 2},
      {"a point against a segment", {0.5f, 1, 0}, {0.5f, 1, 0}, {0, 0, 0}, {1, 0, 0}, 1},
      {"two points", {0, 0, 0}, {0, 0, 0}, {0, 3, 4}, {0, 3, 4}, 25},
  };
  for (const Case& c : cases)
    EXPECT_NEAR(SegmentSegmentDistanceSq(c.p1, c.q1, c.p2, c.q2), c.distanceSq, 1e-6) << c.what;
}

}  // namespace
