/*
 * Holds the meet point list and the geometry that the calculators share. A change of the list or
 * the depth ends in the virtual Recompute, where a derived calculator may turn the held points
 * into angle and depth, place its planes and search for the nearest meet. The search takes the
 * design's lock itself and reads the first cutting plane, so the primary plane must be added
 * first.
 */
#include "editor/CutCalculator.h"

#include <GL/gl.h>

#include <cmath>
#include <mutex>

#include "app/Panels.h"
#include "framework/gl/DrawPrimitives.h"
#include "model/Angles.h"
#include "model/GemDesign.h"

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
    // The last point fills the gap, so the order changes: removing A from A, B, C leaves C, B.
    // BasicCutCalculator falls back on the first point when two give no plane.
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

// ---------------------------------------------------------------------------
// Shared by the calculators
// ---------------------------------------------------------------------------

double NearestMeetOnPlane(const GemDesign& work, const CutPlane& plane, Vec3d& vertex, double minDistance,
                          double onCutSq) {
  double best = CutCalculator::kNoMeet;
  auto onCut = [&work, onCutSq](const Vec3d& v) {
    for (const Facet& cut : work.cutFacets)
      for (const Vec3d& q : cut.polygon)
        if (DistanceSq(v, q) < onCutSq) return true;
    return false;
  };
  for (const Tier& tier : work.tiers) {
    if (!tier.visible) continue;
    for (const Facet& facet : tier.facets) {
      for (const Vec3d& v : facet.polygon) {
        // With normal -m and offset depth this is depth - m . v: at depth 2 a vertex with m . v =
        // 1.9 lies 0.1 inside.
        const double dist = Dot(plane.normal, v) + plane.offset;
        // Written so that a NaN distance is skipped too; onCut, which walks the cut polygons, runs
        // only for a vertex that would otherwise win.
        if (!(dist > minDistance && dist < best) || onCut(v)) continue;
        best = dist;
        vertex = v;
      }
    }
  }
  return best;
}

void FindNearestMeetOfCurrentDesign(CutCalculator& calculator, double minDistance, double onCutSq) {
  GemDesign* design = CurrentDesign;
  double best = CutCalculator::kNoMeet;
  if (design) {
    std::lock_guard<GemDesign> lock(*design);
    const GemDesign* work = design->workingCopy.get();
    // The primary plane of the last recompute.
    if (work && !work->tiers.empty() && !design->cutPlanes.empty())
      best = NearestMeetOnPlane(*work, design->cutPlanes.front(), calculator.nearestMeetVertex, minDistance,
                                onCutSq);
  }
  // Written even without a design or a hit, so that an older meet no longer counts as found.
  calculator.nearestMeetDistance = best;
}

bool PlaneThroughMeets(int32_t side, double phi0, const Vec3d& p0, const Vec3d& p1, double& angle, double& depth) {
  const Vec3d delta = p1 - p0;
  const double phi = phi0 * kDegreesToRadians;
  // The horizontal direction in which the facet at phi0 faces.
  const Vec3d h = side == CutCalculator::Crown ? Vec3d{std::sin(phi), -std::cos(phi), 0.0}
                                               : Vec3d{-std::sin(phi), -std::cos(phi), 0.0};
  const double run = -Dot(delta, h);
  if (run > -0.0001 && run < 0.0001) return false;
  // The plane through both points that holds the facet's horizontal
  // direction (perpendicular to h), turned to face upwards.
  Vec3d n = h * delta.z + Vec3d{0.0, 0.0, run};
  // n is perpendicular to the edge: h . delta is -run, so the two parts cancel. Crown, index 0, p0
  // (0, -1, 0), p1 (0, -0.5, 0.5): run 0.5, n (0, -0.707, 0.707), angle 45, depth 0.707.
  NormalizeVec3d(n);
  double theta = 0.0, index = 0.0;
  NormalToAngles(n, theta, index);
  if (theta > 90.0) {
    n = -n;
    NormalToAngles(n, theta, index);
  }
  angle = theta;
  depth = side == CutCalculator::Crown ? Dot(n, p0) : -Dot(n, p0);
  if (!(depth > 0.0)) depth = 2.0;
  return true;
}

void DrawPlaneMarker(int32_t side, float indexAngle, float angle, float depth, const float rgba[4]) {
  GLMatrixSnapshot saved;
  saved.which = GL_MODELVIEW_MATRIX;
  saved.Capture();
  glMatrixMode(GL_MODELVIEW);
  // Both branches turn the y axis onto the outward normal of CutFacetNormal, so the translation
  // below moves along that normal.
  if (side == CutCalculator::Pavilion) {
    glRotatef(indexAngle, 0.0f, 0.0f, -1.0f);
    glRotatef(angle + 90.0f, -1.0f, 0.0f, 0.0f);
  } else {
    glRotatef(indexAngle + 180.0f, 0.0f, 0.0f, 1.0f);
    glRotatef(angle + 270.0f, -1.0f, 0.0f, 0.0f);
  }
  glTranslatef(0.0f, depth + 0.01f, 0.0f);
  glRotatef(90.0f, 1.0f, 0.0f, 0.0f);
  DrawTexturedQuad(-0.5f, -1.0f, 0.5f, 1.0f, 0.0234375f, 0.046875f, 0.03515625f, 0.0703125f, rgba[0], rgba[1],
                   rgba[2], rgba[3]);
  saved.Restore();
}
