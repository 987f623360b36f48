#pragma once
// Geometry primitives shared by the cutting engine, picking, the exports and
// the ray tracer. The double-precision forms serve the model's polygons, the
// single-precision forms the render triangles; their tolerances differ on
// purpose and are part of the behaviour.

#include <vector>

#include "model/Vec3.h"

// ---- Conversions and products ---------------------------------------------

void Vec3fToVec3d(Vec3d& out, const Vec3f& in);
double DotProduct(const Vec3d& a, const Vec3d& b);

// ---- Ray tests (single precision) -----------------------------------------

// Two-sided ray/triangle test; t is written only on a hit and may be
// negative (hits behind the origin count).
bool IntersectRayTriangle(const Vec3f& origin, const Vec3f& direction, const Vec3f& a,
                          const Vec3f& b, const Vec3f& c, float& t);
// The same test in barycentric form after dividing by the determinant; t is
// 100000 after a miss.
bool IntersectRayTriangleUnit(const Vec3f& origin, const Vec3f& direction, const Vec3f& a,
                              const Vec3f& b, const Vec3f& c, float& t);
// Ray against the capsule of the given radius around segment a-b. t and hit
// are written whenever the ray is not parallel to the segment and passes
// within the radius of its line.
bool IntersectRaySegment(const Vec3f& origin, const Vec3f& direction, const Vec3f& a,
                         const Vec3f& b, float& t, Vec3f& hit, float radius);
float SegmentSegmentDistanceSq(const Vec3f& p1, const Vec3f& q1, const Vec3f& p2,
                               const Vec3f& q2);

// ---- Clipping --------------------------------------------------------------

// Appends to out the end points of a-b that lie on the plane
// (normal . p + offset) and the point where the segment crosses it.
void ClipSegmentByPlane(const Vec3d& normal, const Vec3d& a, const Vec3d& b,
                        std::vector<Vec3d>& out, double offset);
void ClipSegmentByPlanef(const Vec3f& normal, const Vec3f& a, const Vec3f& b,
                         std::vector<Vec3f>& out, float offset);

// ---- Box overlap (single precision) ---------------------------------------

bool SegmentIntersectsBox(const Vec3f& p, const Vec3f& q, const Vec3f& lo, const Vec3f& hi);
// True when one of the three edges touches the box.
bool TriangleIntersectsBox(const Vec3f& a, const Vec3f& b, const Vec3f& c, const Vec3f& lo,
                           const Vec3f& hi);

// ---- Polygon point lists ---------------------------------------------------

// Orders a convex polygon counter-clockwise about the normal, starting at its
// first point. The single-precision form leaves lists of 3 points alone.
void OrderPolygonPoints(std::vector<Vec3d>& points, const Vec3d& normal);
void OrderPolygonPointsf(std::vector<Vec3f>& points, const Vec3f& normal);

// Reverses the polygon after its first point when it runs clockwise about
// the normal (its area vector points against it), so that it runs
// counter-clockwise as the model keeps every facet outline.
void OrientCounterClockwise(std::vector<Vec3d>& points, const Vec3d& normal);

// Of every cluster of points closer than the tolerance to an earlier point,
// keeps the earliest, unchanged.
void RemoveDuplicatePoints(std::vector<Vec3d>& points, double tolerance);
void RemoveDuplicatePointsf(std::vector<Vec3f>& points, float tolerance);
