/*
 * Builds, combines and applies rotations held as unit quaternions. The factories for angles,
 * matrices and directions end in the four-value constructor or the Hamilton product, both of which
 * normalise, so their results can go straight to Rotate and the conversions back to angles. Sums,
 * differences and quotients are left unnormalised and need Normalize before they serve as
 * orientations. In a product the right-hand factor acts first on a vector.
 */
#include "framework/Quaternion.h"

#include <cmath>

namespace {

constexpr float kDegreesPerRadian = 57.29577951308232f;
constexpr float kRadiansPerDegree = 0.017453292519943295f;

float Clamp1(float value) { return value < -1.0f ? -1.0f : (value > 1.0f ? 1.0f : value); }

Quaternion AboutAxis(float ax, float ay, float az, float degrees) {
  const float axis[3] = {ax, ay, az};
  return Quaternion::FromAxisAngle(axis, degrees * kRadiansPerDegree);
}

}  // namespace

void NormalizeVec3(float v[3]) {
  const float squared = v[0] * v[0] + v[1] * v[1] + v[2] * v[2];
  if (squared > 0.0f) {
    const float inverse = 1.0f / std::sqrt(squared);
    v[0] *= inverse;
    v[1] *= inverse;
    v[2] *= inverse;
  }
}

Quaternion::Quaternion(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) { Normalize(); }

void Quaternion::Normalize() {
  const float length = Length();
  // Written as a negation so that a NaN length also falls back to the identity.
  if (!(length > 0.0f)) {
    *this = Quaternion();
    return;
  }
  // Rounding can push a quotient slightly past 1, which would put acos and asin outside their
  // domain later.
  x = Clamp1(x / length);
  y = Clamp1(y / length);
  z = Clamp1(z / length);
  w = Clamp1(w / length);
}

float Quaternion::Length() const { return std::sqrt(x * x + y * y + z * z + w * w); }

// For a unit quaternion this is the inverse rotation.
Quaternion Quaternion::Conjugate() const {
  Quaternion q = *this;
  q.x = -x;
  q.y = -y;
  q.z = -z;
  return q;
}

float Quaternion::Dot(const Quaternion& o) const { return x * o.x + y * o.y + z * o.z + w * o.w; }

// Expands the product of the three half-angle quaternions, c * b * a, so that a acts first.
Quaternion Quaternion::FromEuler(float a, float b, float c) {
  const float h1 = a * 0.5f * kRadiansPerDegree;
  const float h2 = b * 0.5f * kRadiansPerDegree;
  const float h3 = c * 0.5f * kRadiansPerDegree;
  const float s1 = std::sin(h1), c1 = std::cos(h1);
  const float s2 = std::sin(h2), c2 = std::cos(h2);
  const float s3 = std::sin(h3), c3 = std::cos(h3);
  return Quaternion(c2 * c3 * s1 - s2 * s3 * c1,   // x
                    s1 * c2 * s3 + c1 * s2 * c3,   // y
                    c1 * c2 * s3 - s1 * s2 * c3,   // z
                    s1 * s2 * s3 + c1 * c2 * c3);  // w
}

// The axis must have unit length for the angle to hold, since the constructor normalises all four
// parts together: (0, 0, 2) with a quarter turn would give about 127 degrees.
Quaternion Quaternion::FromAxisAngle(const float axis[3], float radians) {
  if (axis[0] == 0.0f && axis[1] == 0.0f && axis[2] == 0.0f) return Quaternion();
  const float s = std::sin(radians * 0.5f);
  return Quaternion(axis[0] * s, axis[1] * s, axis[2] * s, std::cos(radians * 0.5f));
}

Quaternion Quaternion::FromMatrix(const float m[12]) {
  auto at = [m](int row, int column) { return m[row * 4 + column]; };
  const float trace = at(0, 0) + at(1, 1) + at(2, 2);
  // For a rotation matrix 1 + trace equals 4w², so s is 1 / (4w) and 0.25 / s gives w back. The
  // identity has trace 3, s = 0.25 and w = 1. As w nears 0 the division breaks down, hence the
  // other branches.
  if (1.0f + trace > 1e-8f) {
    const float s = 0.5f / std::sqrt(1.0f + trace);
    return Quaternion((at(2, 1) - at(1, 2)) * s, (at(0, 2) - at(2, 0)) * s, (at(1, 0) - at(0, 1)) * s,
                      0.25f / s);
  }
  // Near a half turn: build from the largest diagonal element, which keeps s away from 0.
  if (at(0, 0) > at(1, 1) && at(0, 0) > at(2, 2)) {
    // Here s is 4x. A half turn about x has the diagonal (1, -1, -1), so s = 4, x = 1 and the rest
    // is 0.
    const float s = 2.0f * std::sqrt(1.0f + at(0, 0) - at(1, 1) - at(2, 2));
    return Quaternion(0.25f * s, (at(0, 1) + at(1, 0)) / s, (at(0, 2) + at(2, 0)) / s,
                      (at(2, 1) - at(1, 2)) / s);
  }
  if (at(1, 1) > at(2, 2)) {
    const float s = 2.0f * std::sqrt(1.0f + at(1, 1) - at(0, 0) - at(2, 2));
    return Quaternion((at(0, 1) + at(1, 0)) / s, 0.25f * s, (at(1, 2) + at(2, 1)) / s,
                      (at(0, 2) - at(2, 0)) / s);
  }
  const float s = 2.0f * std::sqrt(1.0f + at(2, 2) - at(0, 0) - at(1, 1));
  return Quaternion((at(0, 2) + at(2, 0)) / s, (at(1, 2) + at(2, 1)) / s, 0.25f * s,
                    (at(1, 0) - at(0, 1)) / s);
}

Quaternion Quaternion::FromYawPitchRoll(float yaw, float pitch, float roll) {
  // On a vector roll acts first, then pitch, then yaw.
  return AboutAxis(0, 0, 1, yaw) * AboutAxis(1, 0, 0, pitch) * AboutAxis(0, 1, 0, roll);
}

Quaternion Quaternion::Facing(const float direction[3]) {
  float d[3] = {direction[0], direction[1], direction[2]};
  NormalizeVec3(d);
  float yaw;
  // atan covers only the half circle with positive y, so a negative y needs the extra half turn:
  // (1, -1, 0) gives 45 + 180 = 225. With y at 0 the quotient is undefined and the sign of x
  // decides; straight up or down gets yaw 0.
  if (d[1] != 0.0f) {
    yaw = std::atan(-d[0] / d[1]) * kDegreesPerRadian;
    if (d[1] < 0.0f) yaw += 180.0f;
  } else {
    yaw = d[0] > 0.0f ? -90.0f : (d[0] < 0.0f ? 90.0f : 0.0f);
  }
  // Pitch acts before yaw, so it lifts +y to the wanted height and yaw then swings it round
  // without changing z.
  const float pitch = std::asin(Clamp1(d[2])) * kDegreesPerRadian;
  return FromYawPitchRoll(yaw, pitch, 0.0f);
}

void Quaternion::ToAxisAngle(float axis[3], float* degrees) const {
  const float length = std::sqrt(x * x + y * y + z * z);
  // Without a usable vector part the division below would fail. This covers w near -1 as well, a
  // full turn, which is reported as 0 degrees.
  if (std::fabs(length) < 1e-8f) {
    axis[0] = 0.0f;
    axis[1] = 0.0f;
    axis[2] = 1.0f;
    *degrees = 0.0f;
    return;
  }
  *degrees = 2.0f * std::acos(Clamp1(w)) * kDegreesPerRadian;
  axis[0] = x / length;
  axis[1] = y / length;
  axis[2] = z / length;
  NormalizeVec3(axis);
}

// The clamp keeps rounding from making asin return NaN. As b comes back within -90 to 90, angles
// given to FromEuler beyond that return as a different triple for the same rotation.
void Quaternion::ToEuler(float* a, float* b, float* c) const {
  *a = std::atan2(2.0f * (w * x + y * z), 1.0f - 2.0f * (x * x + y * y)) * kDegreesPerRadian;
  *b = std::asin(Clamp1(2.0f * (w * y - z * x))) * kDegreesPerRadian;
  *c = std::atan2(2.0f * (w * z + x * y), 1.0f - 2.0f * (y * y + z * z)) * kDegreesPerRadian;
}

void Quaternion::Rotate(const float in[3], float out[3]) const {
  // With unit length, w at 1 or -1 leaves no vector part, so the input passes through without
  // rounding.
  if (w == 1.0f || w == -1.0f) {
    out[0] = in[0], out[1] = in[1], out[2] = in[2];
    return;
  }
  // v' = v + w t + u x t with t = 2 (u x v), u the vector part.
  const float tx = 2.0f * (y * in[2] - z * in[1]);
  const float ty = 2.0f * (z * in[0] - x * in[2]);
  const float tz = 2.0f * (x * in[1] - y * in[0]);
  // All three results are computed before any is written, because in and out may be the same
  // array.
  const float rx = in[0] + w * tx + (y * tz - z * ty);
  const float ry = in[1] + w * ty + (z * tx - x * tz);
  const float rz = in[2] + w * tz + (x * ty - y * tx);
  out[0] = rx, out[1] = ry, out[2] = rz;
}

void Quaternion::ForwardVector(float out[3]) const {
  const float forward[3] = {0.0f, 1.0f, 0.0f};
  Rotate(forward, out);
}

void Quaternion::UpVector(float out[3]) const {
  const float up[3] = {0.0f, 0.0f, 1.0f};
  Rotate(up, out);
}

// The turn is the right-hand factor, so it acts in this orientation's own frame before the
// existing rotation.
void Quaternion::RotateRelative(float yaw, float pitch, float roll) {
  *this = *this * FromYawPitchRoll(yaw, pitch, roll);
  Normalize();
}

Quaternion Quaternion::operator*(const Quaternion& o) const {
  Quaternion q;
  q.x = w * o.x + x * o.w + y * o.z - z * o.y;
  q.y = w * o.y - x * o.z + y * o.w + z * o.x;
  q.z = w * o.z + x * o.y - y * o.x + z * o.w;
  q.w = w * o.w - x * o.x - y * o.y - z * o.z;
  // Renormalising after each product keeps rounding errors from building up over long chains.
  q.Normalize();
  return q;
}

Quaternion Quaternion::operator*(float scale) const {
  Quaternion q = *this;
  q.x *= scale, q.y *= scale, q.z *= scale, q.w *= scale;
  // This cancels a positive scale; a negative one flips all signs, which is the same rotation, and
  // 0 gives the identity.
  q.Normalize();
  return q;
}

// Unlike scaling by multiplication, the quotient keeps its new length.
Quaternion Quaternion::operator/(float divisor) const {
  if (divisor == 0.0f) return *this;
  Quaternion q = *this;
  q.x /= divisor, q.y /= divisor, q.z /= divisor, q.w /= divisor;
  return q;
}

Quaternion Quaternion::operator+(const Quaternion& o) const {
  Quaternion q;
  q.x = x + o.x, q.y = y + o.y, q.z = z + o.z, q.w = w + o.w;
  return q;
}

Quaternion Quaternion::operator-(const Quaternion& o) const {
  Quaternion q;
  q.x = x - o.x, q.y = y - o.y, q.z = z - o.z, q.w = w - o.w;
  return q;
}

// Compares components, not rotations: q and its negation turn vectors alike but are unequal here.
bool Quaternion::operator==(const Quaternion& o) const {
  return std::fabs(x - o.x) <= 1e-8f && std::fabs(y - o.y) <= 1e-8f && std::fabs(z - o.z) <= 1e-8f &&
         std::fabs(w - o.w) <= 1e-8f;
}
