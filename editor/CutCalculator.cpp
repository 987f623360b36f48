#include "editor/CutCalculator.h"

#include <cmath>

#include "model/Angles.h"

void CutCalculator::SetDepth(double d) {
  depth = d;
  Recompute();
}

void CutCalculator::AddMeetPoint(const Vec3d& p) {
  if (meetPointCount >= kMaxMeetPoints) return;
  for (int i = 0; i < meetPointCount; ++i)
    if (DistanceSq(meetPoints[i], p) <= kSameMeetPointSq) return;
  meetPoints[meetPointCount++] = p;
  Recompute();
}

void CutCalculator::ClearMeetPoints() {
  meetPointCount = 0;
  Recompute();
}

void CutCalculator::RemoveMeetPoint(const Vec3d& p) {
  for (int i = 0; i < meetPointCount; ++i) {
    if (DistanceSq(meetPoints[i], p) > kSameMeetPointSq) continue;
    meetPoints[i] = meetPoints[meetPointCount - 1];
    --meetPointCount;
    Recompute();
    return;
  }
}

Vec3d CutFacetNormal(int32_t side, double angle, double indexAngle) {
  const double a = angle * kDegreesToRadians;
  const double phi = indexAngle * kDegreesToRadians;
  const double sa = std::sin(a), ca = std::cos(a);
  const double sp = std::sin(phi), cp = std::cos(phi);
  if (side == CutCalculator::Crown) return {sa * sp, -sa * cp, ca};
  return {-sa * sp, -sa * cp, -ca};
}
