#pragma once
// Float quaternions for 3-D orientation, and 3-vector normalisation.
// Angles are in degrees unless a name says radians. Orientation axes: forward
// is +y, up is +z; yaw turns about z, pitch about x, roll about y.

// Scales v to unit length; a zero vector is left unchanged.
void NormalizeVec3(float v[3]);

struct Quaternion {
  float x = 0.0f, y = 0.0f, z = 0.0f, w = 1.0f;  // vector part first, scalar last

  Quaternion() = default;  // identity
  Quaternion(float x, float y, float z, float w);  // normalised

  // Roll a about x, pitch b about y, yaw c about z (applied in that order).
  static Quaternion FromEuler(float a, float b, float c);
  // A zero axis gives the identity.
  static Quaternion FromAxisAngle(const float axis[3], float radians);
  // A 3 x 3 rotation matrix (v' = M v), rows stored with a stride of four floats.
  static Quaternion FromMatrix(const float m[12]);
  // Yaw about z, then pitch about x, then roll about y, all about fixed axes.
  static Quaternion FromYawPitchRoll(float yaw, float pitch, float roll);
  // The orientation whose forward vector points along direction (no roll).
  static Quaternion Facing(const float direction[3]);

  // Divides by the length, then clamps each component to [-1, 1]; a zero
  // quaternion becomes the identity.
  void Normalize();
  float Length() const;
  Quaternion Conjugate() const;
  float Dot(const Quaternion& other) const;

  // Angle 0 about (0, 0, 1) when the vector part is (near) zero.
  void ToAxisAngle(float axis[3], float* degrees) const;
  // The inverse of FromEuler: roll a, pitch b, yaw c.
  void ToEuler(float* a, float* b, float* c) const;
  void ForwardVector(float out[3]) const;  // the rotated +y
  void UpVector(float out[3]) const;       // the rotated +z
  // out = the vector rotated by this orientation; in and out may be the same.
  void Rotate(const float in[3], float out[3]) const;
  // Turns by yaw, pitch and roll about this orientation's own axes.
  void RotateRelative(float yaw, float pitch, float roll);

  Quaternion operator*(const Quaternion& other) const;  // Hamilton product
  Quaternion operator*(float scale) const;              // normalised afterwards
  Quaternion operator/(float divisor) const;            // unchanged for 0
  Quaternion operator+(const Quaternion& other) const;  // component-wise
  Quaternion operator-(const Quaternion& other) const;  // component-wise
  bool operator==(const Quaternion& other) const;       // every component within 1e-8
  bool operator!=(const Quaternion& other) const { return !(*this == other); }
};
