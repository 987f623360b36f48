// Whole-design edits of the girdle, the tangent ratio and the index
// rotation, each previewed on the working copy (see the header for the
// Begin / Preview / Apply / Cancel protocol).

#include <cmath>
#include <mutex>

#include "model/Angles.h"
#include "model/DesignContext.h"
#include "model/GemDesign.h"
#include "model/PointList.h"

// ---- Point lists -----------------------------------------------------------

void AddUniquePoint(const Vec3d& point, std::vector<Vec3d>& list) {
  for (const Vec3d& p : list)
    if (p == point) return;
  list.push_back(point);
}

bool ContainsPointNear(const Vec3d& point, const std::vector<Vec3d>& list) {
  for (const Vec3d& p : list)
    if (std::fabs(p.x - point.x) < 0.001 && std::fabs(p.y - point.y) < 0.001 &&
        std::fabs(p.z - point.z) < 0.001)
      return true;
  return false;
}

void GemDesign::CollectCrownPavilionVertices(std::vector<Vec3d>& crownList,
                                             std::vector<Vec3d>& pavilionList) const {
  crownList.clear();
  pavilionList.clear();
  for (const Tier& t : tiers) {
    // The girdle (89.5 to 90.5 inclusive) belongs to neither side.
    std::vector<Vec3d>* list = t.angle < 89.5 ? &crownList : (t.angle > 90.5 ? &pavilionList : nullptr);
    if (!list) continue;
    for (const Facet& f : t.facets)
      for (const Vec3d& p : f.polygon) AddUniquePoint(p, *list);
  }
}

namespace {

bool IsUsableFactor(double f) { return f > 0 && std::isfinite(f); }

// The Begin operations run on the main thread without holding the lock, but
// a worker may read the working copy pointer under the lock: create it under
// the lock.
void CreateWorkingCopyLocked(GemDesign& design) {
  if (design.workingCopy) return;
  std::lock_guard lock(design);
  design.EnsureWorkingCopy();
}

}  // namespace

// ---- Resize girdle ---------------------------------------------------------

bool GemDesign::HasContinuousGirdle() {
  CreateWorkingCopyLocked(*this);
  CollectCrownPavilionVertices(crownSideVertices, pavilionSideVertices);
  for (const Vec3d& c : crownSideVertices)
    for (const Vec3d& p : pavilionSideVertices)
      if (c == p) return false;  // crown and pavilion touch without a girdle
  return true;
}

void GemDesign::PreviewResizeGirdle(double ratio) {
  std::lock_guard lock(*this);
  GemDesign& copy = EnsureWorkingCopy();
  copy = *this;
  if (copy.tiers.empty() || !std::isfinite(ratio)) {
    // Nothing to move, or no height to move it to.
    copy.BuildTriangles();
    return;
  }
  const double width = measurements.width;
  const double delta = ratio * width - measurements.girdleRatio * width;
  for (Tier& t : copy.tiers) {
    bool moved = t.guide && t.angle < kCrownSideLimit;
    for (Facet& f : t.facets)
      for (Vec3d& p : f.polygon)
        if (ContainsPointNear(p, crownSideVertices)) {
          p.z += delta;
          moved = true;
        }
    if (moved && !t.facets.empty()) {
      const Vec3d& n = t.facets[0].normal;
      t.depth = t.depth * LengthSq(n) + delta * n.z;
    }
  }
  copy.BuildTriangles();
}

// Shared by the girdle and tangent-ratio edits. Triangulating before
// measuring keeps the measurements in step with the centred, normalised
// stone (measuring reads the triangles).
void GemDesign::ApplyResizeGirdle() {
  std::lock_guard lock(*this);
  if (workingCopy) {
    GemDesign& copy = *workingCopy;
    copy.CentreVertically();
    copy.NormalizeSize();
    copy.BuildTriangles();
    copy.Measure();
    *this = copy;
    BuildTriangles();
  }
}

void GemDesign::ApplyTangentRatio() { ApplyResizeGirdle(); }

// One routine for every edit: the working copy shows the design again.
void GemDesign::CancelResizeGirdle() {
  std::lock_guard lock(*this);
  EnsureWorkingCopy() = *this;
}

void GemDesign::CancelTangentRatio() { CancelResizeGirdle(); }
void GemDesign::CancelRotateIndex() { CancelResizeGirdle(); }

// ---- Tangent ratio ---------------------------------------------------------

bool GemDesign::BeginTangentRatio() {
  CreateWorkingCopyLocked(*this);
  pavilionFactor = 1;
  crownFactor = 1;
  CollectCrownPavilionVertices(crownSideVertices, pavilionSideVertices);

  // Where crown and pavilion meet without a girdle they must meet level.
  const Vec3d* first = nullptr;
  for (const Vec3d& c : crownSideVertices) {
    bool shared = false;
    for (const Vec3d& p : pavilionSideVertices)
      if (c == p) {
        shared = true;
        break;
      }
    if (!shared) continue;
    if (!first) {
      first = &c;
    } else if (!(std::fabs(c.z - first->z) < 0.001)) {
      return false;
    }
  }

  crownBaseHeight = 100;
  for (const Vec3d& c : crownSideVertices)
    if (c.z < crownBaseHeight) crownBaseHeight = c.z;
  pavilionTopHeight = -100;
  for (const Vec3d& p : pavilionSideVertices)
    if (p.z > pavilionTopHeight) pavilionTopHeight = p.z;
  return true;
}

namespace {

// The tangent-ratio preview on the working copy: crown points (those of the
// design's crown-side list) scale in z by fc about the crown base height,
// pavilion points below the pavilion top height by fp about it, and each
// tier's plane follows.
void ScaleTangentRatio(const GemDesign& design, GemDesign& copy, double fp, double fc) {
  const double zc = design.crownBaseHeight;
  const double zp = design.pavilionTopHeight;

  // Vertices: the crown scales in z about its base, the pavilion about its top.
  for (Tier& t : copy.tiers)
    for (Facet& f : t.facets)
      for (Vec3d& p : f.polygon) {
        if (ContainsPointNear(p, design.crownSideVertices))
          p.z = (p.z - zc) * fc + zc;
        else if (p.z < zp)
          p.z = zp - (zp - p.z) * fp;
      }

  // Planes: the same scaling applied to each tier's normals and foot point.
  for (Tier& t : copy.tiers) {
    if (t.facets.empty()) continue;
    Vec3d foot = t.facets[0].normal * t.depth;
    const bool crown = t.angle < kCrownSideLimit;
    const double factor = crown ? fc : fp;
    if (crown)
      foot.z = (foot.z - zc) * fc + zc;
    else
      foot.z = zp - (zp - foot.z) * fp;
    // The angle of the scaled normal (z divided by the factor): the tangent
    // of the angle times the factor, read on the tier's own side. This is
    // atan(tan(a) * f) on the crown and atan(tan(a) * f) + 180 below the
    // girdle, and stays near 90 for pavilion-side angles from 89.99 to 90,
    // where that second form would give about 270.
    const double a = t.angle * kDegreesToRadians;
    const double angle = std::atan2(std::sin(a), std::cos(a) / factor) * kRadiansToDegrees;
    for (Facet& f : t.facets) {
      f.normal.z /= factor;
      NormalizeVec3d(f.normal);
    }
    t.depth = Dot(foot, t.facets[0].normal);
    // Tiers with polygons get their angles back from them below.
    if (t.guide && t.facets[0].polygon.empty()) t.angle = angle;
  }
}

}  // namespace

void GemDesign::PreviewTangentRatio(double fp, double fc) {
  std::unique_lock lock(*this);
  GemDesign& copy = EnsureWorkingCopy();
  copy = *this;
  // The factors are the latest preview's values, usable or not.
  pavilionFactor = fp;
  crownFactor = fc;
  // A factor of 0 or below would divide by zero (or turn a side inside out):
  // the design is shown unchanged then.
  if (IsUsableFactor(fp) && IsUsableFactor(fc)) {
    ScaleTangentRatio(*this, copy, fp, fc);
    copy.RecomputeFacetNormals();
  }
  copy.BuildTriangles();
  lock.unlock();
  GetDesignContext().RequestRender();
}

// ---- Rotate by index -------------------------------------------------------

void GemDesign::BeginRotateIndex() { CreateWorkingCopyLocked(*this); }

void GemDesign::PreviewRotateIndex(int32_t crownSteps, int32_t pavilionSteps) {
  std::unique_lock lock(*this);
  GemDesign& copy = EnsureWorkingCopy();
  copy = *this;
  copy.RotateByIndexSteps(crownSteps, pavilionSteps);
  for (uint32_t i = 0; i < copy.tiers.size(); ++i) copy.SortTierFacets(i);
  copy.Recalculate(true);
  lock.unlock();
  GetDesignContext().RequestRender();
}

namespace {

// Into [0, 360), however far the angle lies outside; a result that rounds
// to 360 is 0.
double WrapIndex(double index) {
  double r = std::fmod(index, 360.0);
  if (r < 0) r += 360.0;
  if (r >= 360.0) r = 0;
  return r;
}

void RotateFacetAboutZ(Facet& f, double degrees) {
  const double theta = degrees * kDegreesToRadians;
  const double c = std::cos(theta);
  const double s = std::sin(theta);
  auto turn = [c, s](Vec3d& v) {
    const double x = v.x;
    const double y = v.y;
    v.x = x * c - y * s;
    v.y = x * s + y * c;
  };
  turn(f.normal);
  for (Vec3d& p : f.polygon) turn(p);
}

}  // namespace

void GemDesign::RotateByIndexSteps(int32_t crownSteps, int32_t pavilionSteps) {
  const int32_t teeth = gearTeeth;
  if (teeth <= 0) return;
  // Whole turns are dropped first, so a full circle leaves every point exactly
  // where it was.
  const double crownTurn = (crownSteps % teeth) * 360.0 / teeth;
  const double pavilionTurn = (pavilionSteps % teeth) * 360.0 / teeth;
  for (Tier& t : tiers) {
    const bool pavilion = t.angle >= kCrownSideLimit;
    const double turn = pavilion ? pavilionTurn : crownTurn;
    for (Facet& f : t.facets) {
      // The crown reads the gear the other way: the same turn raises its index.
      f.index_angle = WrapIndex(pavilion ? f.index_angle - turn : f.index_angle + turn);
      if (turn != 0) RotateFacetAboutZ(f, turn);
    }
  }
}

void GemDesign::ApplyRotateIndex() {
  std::lock_guard lock(*this);
  if (workingCopy) {
    *this = *workingCopy;
    CentreVertically();
    NormalizeSize();
    BuildTriangles();
    Measure();
  }
}
