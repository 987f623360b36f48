#include "model/Geometry.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kFullTurn = 2.0 * 3.141592653589793;

template <typename V>
V UnitOrSame(const V& v) {
  auto len = Length(v);
  if (len == 0) return v;
  return {v.x / len, v.y / len, v.z / len};
}

// Stable ordering of points 1..n-1 by their angle about the normal, measured
// from the first point as seen from the centroid. Each point's key depends
// only on the point, so picking the smallest key again and again (earliest on
// ties) is the same as a stable sort by key; insertion sort keeps that order
// without allocating for the small polygons of a design.
template <typename V, typename S>
void OrderByAngle(std::vector<V>& points, const V& normal, S fullTurn) {
  const size_t n = points.size();
  V c{};
  for (const V& p : points) c = c + p;
  c = {c.x / static_cast<S>(n), c.y / static_cast<S>(n), c.z / static_cast<S>(n)};
  const V r = UnitOrSame(points[0] - c);

  S localKeys[128];
  std::vector<S> heapKeys;
  S* keys = localKeys;
  if (n > 128) {
    heapKeys.resize(n);
    keys = heapKeys.data();
  }
  for (size_t i = 1; i < n; ++i) {
    const V u = UnitOrSame(points[i] - c);
    S key = std::atan2(Dot(Cross(r, u), normal), Dot(r, u));
    if (key < 0) key += fullTurn;
    keys[i] = key;
  }
  for (size_t i = 2; i < n; ++i) {
    const S key = keys[i];
    const V p = points[i];
    size_t j = i;
    while (j > 1 && keys[j - 1] > key) {
      keys[j] = keys[j - 1];
      points[j] = points[j - 1];
      --j;
    }
    keys[j] = key;
    points[j] = p;
  }
}

template <typename V, typename S>
void RemoveNear(std::vector<V>& points, S tolerance) {
  const S tolSq = tolerance * tolerance;
  for (size_t i = 0; i < points.size(); ++i) {
    size_t w = i + 1;
    for (size_t j = i + 1; j < points.size(); ++j) {
      if (!(DistanceSq(points[j], points[i]) < tolSq)) points[w++] = points[j];
    }
    points.resize(w);
  }
}

float Clamp01(float v) { return v < 0 ? 0 : (v > 1 ? 1 : v); }
float ZeroIfTiny(float v) { return std::fabs(v) < 1e-8f ? 0.0f : v; }

}  // namespace

// ---- Conversions and products ---------------------------------------------

void Vec3fToVec3d(Vec3d& out, const Vec3f& in) { out = ToVec3d(in); }

double DotProduct(const Vec3d& a, const Vec3d& b) { return Dot(a, b); }

// ---- Ray tests -------------------------------------------------------------

bool IntersectRayTriangle(const Vec3f& origin, const Vec3f& direction, const Vec3f& a,
                          const Vec3f& b, const Vec3f& c, float& t) {
  const Vec3f e1 = b - a;
  const Vec3f e2 = c - a;
  const Vec3f p = Cross(direction, e2);
  const float det = Dot(e1, p);
  const Vec3f s = origin - a;
  const float u = Dot(s, p);
  const Vec3f q = Cross(s, e1);
  const float v = Dot(direction, q);
  // The unscaled barycentric bounds flip with the sign of the determinant, so
  // both faces of the triangle are hit; near zero the ray runs in its plane.
  if (det > 1e-8f) {
    if (!(u >= 0 && u <= det && v >= 0 && u + v <= det)) return false;
  } else if (det < -1e-8f) {
    if (!(u <= 0 && u >= det && v <= 0 && u + v >= det)) return false;
  } else {
    return false;
  }
  t = Dot(e2, q) / det;
  return true;
}

bool IntersectRayTriangleUnit(const Vec3f& origin, const Vec3f& direction, const Vec3f& a,
                              const Vec3f& b, const Vec3f& c, float& t) {
  t = 100000.0f;
  const Vec3f e1 = b - a;
  const Vec3f e2 = c - a;
  const Vec3f p = Cross(direction, e2);
  const float inverse = 1.0f / Dot(e1, p);
  const Vec3f s = origin - a;
  const float u = Dot(s, p) * inverse;
  const Vec3f q = Cross(s, e1);
  const float v = Dot(direction, q) * inverse;
  // A zero determinant makes u and v infinite or NaN, which fails these tests.
  if (!(u >= 0 && u <= 1 && v >= 0 && u + v <= 1)) return false;
  t = Dot(e2, q) * inverse;
  return true;
}

bool IntersectRaySegment(const Vec3f& origin, const Vec3f& direction, const Vec3f& a,
                         const Vec3f& b, float& t, Vec3f& hit, float radius) {
  const Vec3f e = b - a;
  const Vec3f n = Cross(direction, e);
  const float len = Length(n);
  if (len < 1e-8f) return false;  // ray parallel to the segment
  const Vec3f w = origin - a;
  const Vec3f m = {n.x / len, n.y / len, n.z / len};
  const float k = Dot(w, m);  // distance between the two lines
  if (std::fabs(k) > radius) return false;
  const float t0 = -Dot(Cross(w, e), m) / len;  // closest approach along the ray
  // The ray enters and leaves the infinite cylinder s either side of t0.
  const Vec3f o = UnitOrSame(Cross(m, e));
  const float s = std::fabs(std::sqrt(radius * radius - k * k) / Dot(direction, o));
  const float t1 = t0 - s;
  const float t2 = t0 + s;
  float tt = t1;
  if (t1 < -1e-8f) {
    tt = t2;
    if (t2 < -1e-8f) return false;
  }
  t = tt;
  hit = origin + direction * tt;
  // Ellipsoid test: the hit must lie near the segment itself, not its line.
  return Length(hit - a) + Length(hit - b) <= Length(b - a) + radius;
}

float SegmentSegmentDistanceSq(const Vec3f& p1, const Vec3f& q1, const Vec3f& p2,
                               const Vec3f& q2) {
  const Vec3f d1 = q1 - p1;
  const Vec3f d2 = q2 - p2;
  const Vec3f r = p1 - p2;
  const float a = Dot(d1, d1);
  const float b = Dot(d1, d2);
  const float e = Dot(d2, d2);
  const float c = Dot(d1, r);
  const float f = Dot(d2, r);
  float s = 0;
  float t = 0;
  // A segment shorter than the tolerance is a point; dividing by its squared
  // length would give infinities.
  if (a < 1e-8f && e < 1e-8f) {
    s = t = 0;
  } else if (a < 1e-8f) {
    t = Clamp01(ZeroIfTiny(f) / e);
  } else if (e < 1e-8f) {
    s = Clamp01(ZeroIfTiny(-c) / a);
  } else {
    const float denom = a * e - b * b;
    s = denom < 1e-8f ? 0.0f : Clamp01(ZeroIfTiny(b * f - c * e) / denom);
    t = ZeroIfTiny(b * s + f) / e;
    if (t < 0) {
      t = 0;
      s = Clamp01(ZeroIfTiny(-c) / a);
    } else if (t > 1) {
      t = 1;
      s = Clamp01(ZeroIfTiny(b - c) / a);
    }
  }
  const Vec3f c1 = p1 + d1 * s;
  const Vec3f c2 = p2 + d2 * t;
  return DistanceSq(c1, c2);
}

// ---- Clipping --------------------------------------------------------------

void ClipSegmentByPlane(const Vec3d& normal, const Vec3d& a, const Vec3d& b,
                        std::vector<Vec3d>& out, double offset) {
  const double da = Dot(normal, a) + offset;
  const double db = Dot(normal, b) + offset;
  const bool aOn = std::fabs(da) <= 1e-5;
  const bool bOn = std::fabs(db) <= 1e-5;
  if (aOn) out.push_back(a);
  if (bOn) out.push_back(b);
  if (da != db && da * db <= 1e-16 && (!aOn || !bOn)) out.push_back(a + (b - a) * (da / (da - db)));
}

void ClipSegmentByPlanef(const Vec3f& normal, const Vec3f& a, const Vec3f& b,
                         std::vector<Vec3f>& out, float offset) {
  const float da = Dot(normal, a) + offset;
  const float db = Dot(normal, b) + offset;
  if (std::fabs(da) < 0.0001f) out.push_back(a);
  if (std::fabs(db) < 0.0001f) out.push_back(b);
  if (da != db && da * db <= 1e-8f && (std::fabs(da) > 1e-5f || std::fabs(db) > 1e-5f))
    out.push_back(a + (b - a) * (da / (da - db)));
}

// ---- Box overlap -----------------------------------------------------------

bool SegmentIntersectsBox(const Vec3f& p, const Vec3f& q, const Vec3f& lo, const Vec3f& hi) {
  // Separating axes: the three box axes, then the cross products of the
  // segment direction with them (padded by 1e-8 against a zero direction).
  const Vec3f h = (q - p) * 0.5f;
  const Vec3f c = p + h;
  const Vec3f e = (hi - lo) * 0.5f;
  const Vec3f d = c - (lo + hi) * 0.5f;
  const float ax = std::fabs(h.x), ay = std::fabs(h.y), az = std::fabs(h.z);
  if (std::fabs(d.x) > ax + e.x) return false;
  if (std::fabs(d.y) > ay + e.y) return false;
  if (std::fabs(d.z) > az + e.z) return false;
  if (std::fabs(h.y * d.z - h.z * d.y) > ay * e.z + az * e.y + 1e-8f) return false;
  if (std::fabs(h.z * d.x - h.x * d.z) > az * e.x + ax * e.z + 1e-8f) return false;
  if (std::fabs(h.x * d.y - h.y * d.x) > ax * e.y + ay * e.x + 1e-8f) return false;
  return true;
}

bool TriangleIntersectsBox(const Vec3f& a, const Vec3f& b, const Vec3f& c, const Vec3f& lo,
                           const Vec3f& hi) {
  return SegmentIntersectsBox(a, b, lo, hi) || SegmentIntersectsBox(b, c, lo, hi) ||
         SegmentIntersectsBox(a, c, lo, hi);
}

// ---- Polygon point lists ---------------------------------------------------

void OrderPolygonPoints(std::vector<Vec3d>& points, const Vec3d& normal) {
  if (points.size() < 3) return;
  OrderByAngle(points, normal, kFullTurn);
}

void OrderPolygonPointsf(std::vector<Vec3f>& points, const Vec3f& normal) {
  if (points.size() < 4) return;
  OrderByAngle(points, normal, static_cast<float>(kFullTurn));
}

void OrientCounterClockwise(std::vector<Vec3d>& points, const Vec3d& normal) {
  if (points.size() < 3) return;
  Vec3d area{};
  for (size_t i = 0; i < points.size(); ++i) area = area + Cross(points[i], points[(i + 1) % points.size()]);
  if (Dot(area, normal) < 0) std::reverse(points.begin() + 1, points.end());
}

void RemoveDuplicatePoints(std::vector<Vec3d>& points, double tolerance) {
  RemoveNear(points, tolerance);
}

void RemoveDuplicatePointsf(std::vector<Vec3f>& points, float tolerance) {
  RemoveNear(points, tolerance);
}
