#include "editor/BasicCutCalculator.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <mutex>

#include "editor/IndexWheelView.h"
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
  if (!PlaneThroughMeets(side, FirstPosition(), meetPoints[0], meetPoints[1], cutAngle, depth)) {
    // The edge has no run across the facet: keep the angle (a flat one
    // becomes 10) and take the depth from the first point.
    if (cutAngle > -1e-8 && cutAngle < 1e-8) cutAngle = 10.0;
    DepthFromOnePoint();
    return;
  }
  if (MastViewInstance) {
    MastViewInstance->SetAngle(true, static_cast<float>(cutAngle));
    MastViewInstance->SetDepth(true, static_cast<float>(depth));
  }
}

// ---------------------------------------------------------------------------
// Nearest meet
// ---------------------------------------------------------------------------

void BasicCutCalculator::FindNearestMeet() { FindNearestMeetOfCurrentDesign(*this, kMeetMinDistance, kOnCutSq); }

// ---------------------------------------------------------------------------
// Plane markers
// ---------------------------------------------------------------------------

void BasicCutCalculator::DrawPreview(float fade) {
  const int32_t gear = GearTeeth();
  if (gear == 0) return;
  const float a = std::min(fade, 1.0f) / 3.0f;
  // The index wheel's start index and mirror, in teeth (without a wheel, the
  // calculator's own).
  const IndexWheelView* wheel = IndexWheelViewInstance;
  const float start = wheel ? static_cast<float>(wheel->startIndex) : static_cast<float>(positionAngle * gear / 360.0);
  const float mirror = static_cast<float>(wheel ? wheel->mirror : mirrorTeeth);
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
  const float* c = ThemeColours[ColourCutMarker];
  const float rgba[4] = {c[0], c[1], c[2], c[3] * alphaFactor};
  DrawPlaneMarker(side, indexAngle, static_cast<float>(GetAngle()), static_cast<float>(GetDepth()), rgba);
}
