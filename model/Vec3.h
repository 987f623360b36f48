/*
 * Plain value types with componentwise inline arithmetic and no shared state. The squared and
 * plain lengths and distances all rest on Dot, and the float functions mirror the double ones.
 * Passing from one precision to the other takes an explicit ToVec3f or ToVec3d.
 */
#pragma once
// Points and directions of the design: double precision for the model's
// geometry, single precision for render triangles and GL arrays.

#include <cmath>

struct Vec3d {
  double x = 0, y = 0, z = 0;
};

struct Vec3f {
  float x = 0, y = 0, z = 0;
};

// ---- Double precision ------------------------------------------------------

inline Vec3d operator+(const Vec3d& a, const Vec3d& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline Vec3d operator-(const Vec3d& a, const Vec3d& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
// Unary minus flips the sign bit, so a zero component becomes -0 (0.0 - x would give +0).
inline Vec3d operator-(const Vec3d& a) { return {-a.x, -a.y, -a.z}; }
inline Vec3d operator*(const Vec3d& a, double s) { return {a.x * s, a.y * s, a.z * s}; }
// Exact, without a tolerance: 0 equals -0, and a NaN component makes a vector unequal even to
// itself.
inline bool operator==(const Vec3d& a, const Vec3d& b) { return a.x == b.x && a.y == b.y && a.z == b.z; }

inline double Dot(const Vec3d& a, const Vec3d& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
// Operand order sets the sign: (1,0,0) x (0,1,0) gives (0,0,1), swapped it gives (0,0,-1).
// Parallel vectors give zero.
inline Vec3d Cross(const Vec3d& a, const Vec3d& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline double LengthSq(const Vec3d& a) { return Dot(a, a); }
inline double Length(const Vec3d& a) { return std::sqrt(Dot(a, a)); }
// Saves the square root; compare it with a squared limit, so 0.01 for a distance of 0.1.
inline double DistanceSq(const Vec3d& a, const Vec3d& b) { return LengthSq(a - b); }

// ---- Single precision ------------------------------------------------------

inline Vec3f operator+(const Vec3f& a, const Vec3f& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline Vec3f operator-(const Vec3f& a, const Vec3f& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline Vec3f operator-(const Vec3f& a) { return {-a.x, -a.y, -a.z}; }
inline Vec3f operator*(const Vec3f& a, float s) { return {a.x * s, a.y * s, a.z * s}; }
inline bool operator==(const Vec3f& a, const Vec3f& b) { return a.x == b.x && a.y == b.y && a.z == b.z; }

inline float Dot(const Vec3f& a, const Vec3f& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline Vec3f Cross(const Vec3f& a, const Vec3f& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline float LengthSq(const Vec3f& a) { return Dot(a, a); }
inline float Length(const Vec3f& a) { return std::sqrt(Dot(a, a)); }
inline float DistanceSq(const Vec3f& a, const Vec3f& b) { return LengthSq(a - b); }

// ---- Conversions -----------------------------------------------------------

inline Vec3f ToVec3f(const Vec3d& a) {
  // The casts are required, since braces reject an implicit narrowing from double to float.
  return {static_cast<float>(a.x), static_cast<float>(a.y), static_cast<float>(a.z)};
}
// Widening is exact but does not bring back digits lost in ToVec3f.
inline Vec3d ToVec3d(const Vec3f& a) { return {a.x, a.y, a.z}; }
