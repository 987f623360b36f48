#include "model/Angles.h"

#include <cmath>

void NormalToAngles(const Vec3d& normal, double& angle, double& indexAngle) {
  double nx = normal.x;
  double ny = normal.y;
  const double h = std::sqrt(ny * ny + nx * nx);
  if (h * h > 0) {
    nx /= h;
    ny /= h;
  }
  // On the z axis nx and ny keep their signs, so atan2 of the negated zeros
  // decides the index (see the header).
  double index = std::atan2(-nx, -ny) * kRadiansToDegrees;
  while (index < 0) index += 360.0;

  double sideways = h;
  double up = normal.z;
  const double lenSq = sideways * sideways + up * up;
  if (lenSq > 0) {
    const double len = std::sqrt(lenSq);
    sideways /= len;
    up /= len;
  }
  angle = std::atan2(sideways, up) * kRadiansToDegrees;

  if (angle < kCrownSideLimit) index = 360.0 - index;  // the crown reads the gear the other way
  if (index >= 360.0) index = 0;
  indexAngle = index;
}

void AnglesToNormal(Vec3d& normal, double angle, double indexAngle) {
  const double t = (angle < kCrownSideLimit ? indexAngle : 360.0 - indexAngle) * kDegreesToRadians;
  const double a = angle * kDegreesToRadians;
  const double s = std::sin(a);
  const double c = std::cos(a);
  normal = {s * std::sin(t), -s * std::cos(t), c};
  NormalizeVec3d(normal);
}

void NormalizeVec3d(Vec3d& v) {
  const double len = Length(v);
  if (len == 0) return;
  v = {v.x / len, v.y / len, v.z / len};
}
