#pragma once
// Conversions between a facet normal and the two readings a faceter sets:
// the tier angle from the table normal (+z) and the index angle of the gear.
//
// With tier angle a and index angle i, t = i on the crown side (a < 89.99)
// and t = 360 - i on the pavilion side (girdle included); the unit normal is
// (sin a sin t, -sin a cos t, cos a). Index 0 points the normal towards -y on
// both sides, and the two sides count the gear in opposite directions.

#include "model/Vec3.h"

// Angles below this (degrees) are on the crown side.
constexpr double kCrownSideLimit = 89.99;
constexpr double kPi = 3.141592653589793;
constexpr double kDegreesToRadians = kPi / 180.0;
constexpr double kRadiansToDegrees = 180.0 / kPi;

// Writes the tier angle (0..180) and the index angle (0 to below 360). On the
// z axis the index follows atan2 on signed zeros: (-0, -0, 1) gives index 0,
// (0, 0, 1) index 180.
void NormalToAngles(const Vec3d& normal, double& angle, double& indexAngle);
// Writes the unit normal of the given tier and index angles.
void AnglesToNormal(Vec3d& normal, double angle, double indexAngle);
// Scales to unit length unless the length is 0.
void NormalizeVec3d(Vec3d& v);
