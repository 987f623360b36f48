#include "editor/BasicCutCalculator.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <mutex>

#include "editor/MastView.h"
#include "app/Panels.h"
#include "framework/gl/DrawPrimitives.h"
#include "framework/gl/UIResources.h"
#include "model/Angles.h"
#include "model/GemDesign.h"

namespace {

// A vertex must lie this far inside the kept half-space to be a meet.
constexpr double kMeetMinDistance = 0.0001;
// A vertex this close (squared) to a point of a cut facet is on the cut already.
constexpr double kOnCutSq = 0.0001;
// Two meet points whose edge runs less than this across the facet give no plane.
constexpr double kMinRun = 0.0001;

// How far the plane must move inwards to touch the nearest vertex of the
// working copy's visible tiers that is not on the cut already (kNoMeet for
// none); that vertex goes to `vertex`. The earlier of two equal vertices wins.
double NearestMeet(const GemDesign& work, const CutPlane& plane, Vec3d& vertex) {
  double best = CutCalculator::kNoMeet;
  auto onCut = [&work](const Vec3d& v) {
    for (const Facet& cut : work.cutFacets)
      for (const Vec3d& q : cut.polygon)
        if (DistanceSq(v, q) < kOnCutSq) return true;
    return false;
  };
  for (const Tier& tier : work.tiers) {
    if (!tier.visible) continue;
    for (const Facet& facet : tier.facets) {
      for (const Vec3d& v : facet.polygon) {
        const double dist = Dot(plane.normal, v) + plane.offset;
        if (!(dist > kMeetMinDistance && dist < best) || onCut(v)) continue;
        best = dist;
        vertex = v;
      }
    }
  }
  return best;
}

}  // namespace

BasicCutCalculator::BasicCutCalculator() {
  depth = 2.0;
  nearestMeetDistance = kNoMeet;
  meetPointCount = 0;
}

void BasicCutCalculator::SetAngle(double a) {
  cutAngle = a;
  Recompute();
}

void BasicCutCalculator::SetDepth(double d) {
  depth = d;
  Recompute();
}

int32_t BasicCutCalculator::GearTeeth() const {
  if (!CurrentDesign || CurrentDesign->gearTeeth < 1) return 0;
  return CurrentDesign->gearTeeth;
}

double BasicCutCalculator::SnapToGear(double a) const {
  const int32_t gear = GearTeeth();
  if (gear == 0) return a;
  const double g = static_cast<double>(gear);
  return std::trunc(a * g / 360.0 + 0.5) * 360.0 / g;
}

double BasicCutCalculator::MirrorAngle() const {
  const int32_t gear = GearTeeth();
  return gear == 0 ? 0.0 : static_cast<double>(mirrorTeeth) * 360.0 / static_cast<double>(gear);
}

double BasicCutCalculator::FirstPosition() const {
  return std::fmod(positionAngle - MirrorAngle() + 360.0, 360.0);
}

// ---------------------------------------------------------------------------
// Recompute
// ---------------------------------------------------------------------------

void BasicCutCalculator::Recompute() {
  // In the edit modes the working copy belongs to the edit.
  if (MastViewInstance && MastViewInstance->mode != MastView::ModeCut) return;
  GemDesign* design = CurrentDesign;
  if (!design) return;

  if (meetPointCount == 2) DepthFromTwoPoints();
  else if (meetPointCount == 1) DepthFromOnePoint();

  // A flat facet is one plane whatever the symmetry.
  const bool flat = cutAngle == 0.0;
  const int count = flat ? 1 : std::max(symmetry, 0);
  const int passes = (!flat && mirrorTeeth > 0) ? 2 : 1;
  const double mirrorAngle = MirrorAngle();

  {
    // The planes change under the lock; the recut below takes it itself.
    std::lock_guard<GemDesign> lock(*design);
    design->ClearCutPlanes();
    for (int pass = 0; pass < passes; ++pass) {
      const double s = pass == 0 ? SnapToGear(FirstPosition()) : positionAngle + mirrorAngle;
      for (int k = 0; k < count; ++k) {
        // Facet 0 sits at s itself: a symmetry of 0 (a flat facet on a design
        // file's symmetry 0) must not divide by it.
        const double step = k == 0 ? 0.0 : static_cast<double>(k) * 360.0 / static_cast<double>(symmetry);
        const double phi = SnapToGear(step + s);
        const Vec3d m = CutFacetNormal(side, cutAngle, phi);
        const uint8_t primary = (pass == 0 && k == 0) ? 1 : 0;
        design->AddCutPlane({-m, depth, primary});
      }
    }
  }

  design->Recut(true, true);
  FindNearestMeet();
}

// ---------------------------------------------------------------------------
// Meet point derivations
// ---------------------------------------------------------------------------

void BasicCutCalculator::DepthFromOnePoint() {
  const Vec3d m = CutFacetNormal(side, cutAngle, FirstPosition());
  depth = Dot(m, meetPoints[0]);
  if (MastViewInstance) MastViewInstance->SetDepth(true, static_cast<float>(depth));
}

void BasicCutCalculator::DepthFromTwoPoints() {
  const Vec3d& p0 = meetPoints[0];
  const Vec3d delta = meetPoints[1] - p0;
  const double phi = FirstPosition() * kDegreesToRadians;
  // The horizontal direction in which the facet at the first position faces.
  const Vec3d h = side == Crown ? Vec3d{std::sin(phi), -std::cos(phi), 0.0}
                                : Vec3d{-std::sin(phi), -std::cos(phi), 0.0};
  const double run = -Dot(delta, h);
  if (run > -kMinRun && run < kMinRun) {
    // The edge has no run across the facet: the plane through it would be
    // vertical or undefined. Keep the angle (a flat one becomes 10) and take
    // the depth from the first point.
    if (cutAngle > -1e-8 && cutAngle < 1e-8) cutAngle = 10.0;
    DepthFromOnePoint();
    return;
  }
  // The plane through both points that holds the facet's horizontal
  // direction (perpendicular to h), turned to face upwards.
  Vec3d n = h * delta.z + Vec3d{0.0, 0.0, run};
  NormalizeVec3d(n);
  double theta = 0.0, index = 0.0;
  NormalToAngles(n, theta, index);
  if (theta > 90.0) {
    n = -n;
    NormalToAngles(n, theta, index);
  }
  cutAngle = theta;
  depth = side == Crown ? Dot(n, p0) : -Dot(n, p0);
  if (!(depth > 0.0)) depth = 2.0;
  if (MastViewInstance) {
    MastViewInstance->SetAngle(true, static_cast<float>(cutAngle));
    MastViewInstance->SetDepth(true, static_cast<float>(depth));
  }
}

// ---------------------------------------------------------------------------
// Nearest meet
// ---------------------------------------------------------------------------

void BasicCutCalculator::FindNearestMeet() {
  GemDesign* design = CurrentDesign;
  double best = kNoMeet;
  if (design) {
    std::lock_guard<GemDesign> lock(*design);
    const GemDesign* work = design->workingCopy.get();
    // The primary plane of the last recompute.
    if (work && !work->tiers.empty() && !design->cutPlanes.empty())
      best = NearestMeet(*work, design->cutPlanes.front(), nearestMeetVertex);
  }
  nearestMeetDistance = best;
}

// ---------------------------------------------------------------------------
// Plane markers
// ---------------------------------------------------------------------------

void BasicCutCalculator::DrawPreview(float fade) {
  const int32_t gear = GearTeeth();
  if (gear == 0) return;
  const float a = std::min(fade, 1.0f) / 3.0f;
  // The index wheel's start index and mirror, in teeth.
  const float start = static_cast<float>(positionAngle * gear / 360.0);
  const float mirror = static_cast<float>(mirrorTeeth);
  const float step = 360.0f / static_cast<float>(gear);
  BindControlsAtlas();
  if (mirror == 0.0f) {
    DrawMarker(start * step, a);
    return;
  }
  glDepthMask(GL_FALSE);
  DrawMarker((start - mirror) * step, a);
  DrawMarker((start + mirror) * step, a * 0.25f);
  glDepthMask(GL_TRUE);
}

void BasicCutCalculator::DrawMarker(float indexAngle, float alphaFactor) {
  GLMatrixSnapshot saved;
  saved.which = GL_MODELVIEW_MATRIX;
  saved.Capture();
  glMatrixMode(GL_MODELVIEW);
  const float angle = static_cast<float>(GetAngle());
  if (side == Pavilion) {
    glRotatef(indexAngle, 0.0f, 0.0f, -1.0f);
    glRotatef(angle + 90.0f, -1.0f, 0.0f, 0.0f);
  } else {
    glRotatef(indexAngle + 180.0f, 0.0f, 0.0f, 1.0f);
    glRotatef(angle + 270.0f, -1.0f, 0.0f, 0.0f);
  }
  glTranslatef(0.0f, static_cast<float>(GetDepth()) + 0.01f, 0.0f);
  glRotatef(90.0f, 1.0f, 0.0f, 0.0f);
  const float* c = ThemeColours[ColourCutMarker];
  DrawTexturedQuad(-0.5f, -1.0f, 0.5f, 1.0f, 0.0234375f, 0.046875f, 0.03515625f, 0.0703125f, c[0], c[1],
                   c[2], c[3] * alphaFactor);
  saved.Restore();
}
