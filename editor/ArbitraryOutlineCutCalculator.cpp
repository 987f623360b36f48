#include "editor/ArbitraryOutlineCutCalculator.h"

#include <algorithm>
#include <mutex>

#include "app/Panels.h"
#include "editor/MastView.h"
#include "framework/gl/UIResources.h"
#include "model/GemDesign.h"

namespace {

// The meet thresholds are single-precision values, as the mast reads them.
constexpr double kMeetMinDistance = static_cast<double>(0.0001f);
constexpr double kOnCutSq = static_cast<double>(0.0001f);

}  // namespace

ArbitraryOutlineCutCalculator::ArbitraryOutlineCutCalculator() {
  meetPointCount = 0;
  nearestMeetDistance = kNoMeet;
}

void ArbitraryOutlineCutCalculator::SetAngle(double a) {
  angle = a;
  Recompute();
}

void ArbitraryOutlineCutCalculator::SetDepth(double d) {
  ownDepth = d;
  Recompute();
}

double ArbitraryOutlineCutCalculator::IndexAngle(size_t k) const {
  const int32_t gear = CurrentDesign ? CurrentDesign->gearTeeth : 0;
  if (gear < 1 || k >= indexes.size()) return 0.0;
  return 360.0 * indexes[k] / gear;
}

void ArbitraryOutlineCutCalculator::Recompute() {
  // In the edit modes the working copy belongs to the edit.
  if (MastViewInstance && MastViewInstance->mode != MastView::ModeCut) return;
  GemDesign* design = CurrentDesign;
  if (!design) return;

  if (meetPointCount == 2) DepthFromTwoPoints();
  else if (meetPointCount == 1) DepthFromOnePoint();

  {
    std::lock_guard<GemDesign> lock(*design);
    design->ClearCutPlanes();
    if (angle == 0.0) {
      // One horizontal plane whatever the list: the table on the crown, a
      // flat culet on the pavilion.
      const Vec3d inward = side == Crown ? Vec3d{0.0, 0.0, -1.0} : Vec3d{0.0, 0.0, 1.0};
      design->AddCutPlane({inward, ownDepth, 1});
    } else {
      for (size_t k = 0; k < indexes.size(); ++k) {
        const Vec3d m = CutFacetNormal(side, angle, IndexAngle(k));
        design->AddCutPlane({-m, ownDepth, static_cast<uint8_t>(k == 0 ? 1 : 0)});
      }
    }
  }

  design->Recut(true, true);
  FindNearestMeet();
}

void ArbitraryOutlineCutCalculator::DepthFromOnePoint() {
  // Without an index there is no facet to pass through the point.
  if (indexes.empty()) return;
  ownDepth = Dot(CutFacetNormal(side, angle, IndexAngle(0)), meetPoints[0]);
  if (MastViewInstance) MastViewInstance->SetDepth(true, static_cast<float>(ownDepth));
}

void ArbitraryOutlineCutCalculator::DepthFromTwoPoints() {
  if (indexes.empty()) return;
  if (!PlaneThroughMeets(side, IndexAngle(0), meetPoints[0], meetPoints[1], angle, ownDepth)) {
    // The two points fix no angle: keep it (a flat one becomes 10) and take
    // the depth from the first point.
    if (angle > -1e-8 && angle < 1e-8) angle = 10.0;
    DepthFromOnePoint();
    return;
  }
  if (MastViewInstance) {
    MastViewInstance->SetAngle(true, static_cast<float>(angle));
    MastViewInstance->SetDepth(true, static_cast<float>(ownDepth));
  }
}

void ArbitraryOutlineCutCalculator::FindNearestMeet() {
  FindNearestMeetOfCurrentDesign(*this, kMeetMinDistance, kOnCutSq);
}

void ArbitraryOutlineCutCalculator::DrawPreview(float fade) {
  const int32_t gear = CurrentDesign ? CurrentDesign->gearTeeth : 0;
  if (indexes.empty() || gear < 1) return;
  const float psi = (360.0f / static_cast<float>(gear)) * static_cast<float>(indexes.front());
  const float white[4] = {1.0f, 1.0f, 1.0f, std::min(fade, 1.0f) / 3.0f};
  BindControlsAtlas();
  DrawPlaneMarker(side, psi, static_cast<float>(angle), static_cast<float>(ownDepth), white);
}
