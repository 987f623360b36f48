#include "framework/Quaternion.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

constexpr float kPi = 3.14159265358979f;

void ExpectVec(const float v[3], float x, float y, float z, float tolerance = 1e-5f) {
  EXPECT_NEAR(v[0], x, tolerance);
  EXPECT_NEAR(v[1], y, tolerance);
  EXPECT_NEAR(v[2], z, tolerance);
}

void ExpectSameRotation(const Quaternion& a, const Quaternion& b) {
  // q and -q are the same rotation.
  EXPECT_NEAR(std::fabs(a.Dot(b)), 1.0f, 1e-5f);
}

TEST(NormalizeVec3, UnitLengthOrUnchanged) {
  float v[3] = {3, 0, 4};
  NormalizeVec3(v);
  ExpectVec(v, 0.6f, 0, 0.8f);
  float zero[3] = {0, 0, 0};
  NormalizeVec3(zero);
  ExpectVec(zero, 0, 0, 0, 0);
}

TEST(Quaternion, AxisAngleBothWays) {
  const float zeroAxis[3] = {0, 0, 0};
  EXPECT_EQ(Quaternion::FromAxisAngle(zeroAxis, 1.3f), Quaternion());

  float axis[3];
  float degrees = -1;
  Quaternion().ToAxisAngle(axis, &degrees);
  EXPECT_EQ(degrees, 0.0f);
  ExpectVec(axis, 0, 0, 1, 0);

  const float tilted[3] = {0, 0.6f, 0.8f};
  Quaternion q = Quaternion::FromAxisAngle(tilted, kPi / 3);
  EXPECT_NEAR(q.Length(), 1.0f, 1e-6f);
  q.ToAxisAngle(axis, &degrees);
  EXPECT_NEAR(degrees, 60.0f, 1e-3f);
  ExpectVec(axis, 0, 0.6f, 0.8f);
}

TEST(Quaternion, RotatesVectors) {
  const float zAxis[3] = {0, 0, 1};
  const Quaternion quarterTurn = Quaternion::FromAxisAngle(zAxis, kPi / 2);
  const float x[3] = {1, 0, 0};
  float out[3];
  quarterTurn.Rotate(x, out);
  ExpectVec(out, 0, 1, 0);
  // Conjugate undoes, product composes (two quarter turns = half turn).
  quarterTurn.Conjugate().Rotate(out, out);
  ExpectVec(out, 1, 0, 0);
  (quarterTurn * quarterTurn).Rotate(x, out);
  ExpectVec(out, -1, 0, 0);
  // The identity leaves a vector exactly as it was.
  const float v[3] = {0.1f, -2.5f, 7.0f};
  Quaternion().Rotate(v, out);
  ExpectVec(out, v[0], v[1], v[2], 0);
}

TEST(Quaternion, EulerRoundTripAndAxes) {
  const float angles[][3] = {{10, 20, 30}, {-45, 5, 170}, {0, 0, 90}, {90, 0, 0}};
  for (const auto& a : angles) {
    const Quaternion q = Quaternion::FromEuler(a[0], a[1], a[2]);
    float r, p, y;
    q.ToEuler(&r, &p, &y);
    EXPECT_NEAR(r, a[0], 1e-3f);
    EXPECT_NEAR(p, a[1], 1e-3f);
    EXPECT_NEAR(y, a[2], 1e-3f);
  }
  // Euler (0, 0, c) is a turn of c about z.
  const float zAxis[3] = {0, 0, 1};
  ExpectSameRotation(Quaternion::FromEuler(0, 0, 90), Quaternion::FromAxisAngle(zAxis, kPi / 2));
}

TEST(Quaternion, FromRotationMatrix) {
  // Rows with a stride of four floats.
  const float quarterAboutZ[12] = {0, -1, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0};
  const float zAxis[3] = {0, 0, 1};
  ExpectSameRotation(Quaternion::FromMatrix(quarterAboutZ), Quaternion::FromAxisAngle(zAxis, kPi / 2));
  // Half turns have trace -1 and take the largest-diagonal branches.
  const struct {
    float m[12];
    float axis[3];
  } halfTurns[] = {
      {{1, 0, 0, 0, 0, -1, 0, 0, 0, 0, -1, 0}, {1, 0, 0}},
      {{-1, 0, 0, 0, 0, 1, 0, 0, 0, 0, -1, 0}, {0, 1, 0}},
      {{-1, 0, 0, 0, 0, -1, 0, 0, 0, 0, 1, 0}, {0, 0, 1}},
  };
  for (const auto& h : halfTurns) ExpectSameRotation(Quaternion::FromMatrix(h.m), Quaternion::FromAxisAngle(h.axis, kPi));
}

TEST(Quaternion, FacingADirection) {
  const float directions[][3] = {{0, 1, 0}, {1, 0, 0}, {-1, 0, 0}, {0, -1, 0}, {0.6f, -0.8f, 0}, {0, 0.6f, 0.8f}};
  for (const auto& d : directions) {
    float forward[3];
    Quaternion::Facing(d).ForwardVector(forward);
    ExpectVec(forward, d[0], d[1], d[2], 1e-5f);
  }
  float up[3];
  Quaternion().UpVector(up);
  ExpectVec(up, 0, 0, 1, 0);
}

TEST(Quaternion, RelativeTurnsUseTheOwnAxes) {
  // Yaw a quarter turn to face -x, then pitch up about the turned x axis: forward goes to +z.
  Quaternion q = Quaternion::FromYawPitchRoll(90, 0, 0);
  float forward[3];
  q.ForwardVector(forward);
  ExpectVec(forward, -1, 0, 0);
  q.RotateRelative(0, 90, 0);
  q.ForwardVector(forward);
  ExpectVec(forward, 0, 0, 1);
}

TEST(Quaternion, ArithmeticAndComparison) {
  const Quaternion q(1, 2, 3, 4);  // normalised on construction
  EXPECT_NEAR(q.Length(), 1.0f, 1e-6f);
  const Quaternion scaled = q * 3.0f;  // normalised again
  EXPECT_NEAR(scaled.x, q.x, 1e-6f);
  EXPECT_NEAR(scaled.w, q.w, 1e-6f);
  EXPECT_EQ(q, q);
  Quaternion nudged = q;
  nudged.x += 1e-6f;
  EXPECT_NE(nudged, q);  // equality allows only 1e-8 per component
  EXPECT_NEAR((q / 2.0f).Length(), 0.5f, 1e-6f);
  EXPECT_EQ(q / 0.0f, q);
  EXPECT_NE(q, q.Conjugate());
  ExpectSameRotation(q * q.Conjugate(), Quaternion());
  const Quaternion sum = q + q;
  EXPECT_NEAR(sum.w, 2 * q.w, 1e-6f);
  EXPECT_NEAR((sum - q).x, q.x, 1e-6f);
  EXPECT_EQ(Quaternion(0, 0, 0, 0), Quaternion());  // no length: identity
}

}  // namespace
