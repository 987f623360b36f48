// Whole-design transforms: Scale X-Y and elongation (previewed on the
// working copy), the rebuild from facet planes they use, Flip
// Crown-Pavilion, Reverse Index Order and the rectangular starting block.

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <mutex>

#include "model/Angles.h"
#include "model/DesignContext.h"
#include "model/GemDesign.h"
#include "model/Geometry.h"
#include "model/MeshSeams.h"
#include "model/TextField.h"
#include "model/TierClip.h"

namespace {

// Working copy := design, triangulated: what a preview shows for a value it
// cannot apply.
void PreviewUnchanged(GemDesign& design) {
  GemDesign& copy = design.EnsureWorkingCopy();
  copy = design;
  copy.BuildTriangles();
}

}  // namespace

// ---- Rebuild from facet planes ---------------------------------------------

void GemDesign::RebuildFromFacets(bool normalise, bool snap) {
  GemDesign& w = EnsureWorkingCopy();
  w.gearTeeth = gearTeeth;
  w.MakeRoughBlock(normalise ? 3.0 : static_cast<double>(1.15f));
  CopyTextField(w.fileBaseName, fileBaseName);
  // A cut still pending in the workspace from an earlier preview belongs to
  // another stone: measured with it, the rebuild would count one tier too
  // many, and a commit would add it.
  w.cutFacets.clear();
  w.cutFacetTriangles.clear();
  w.primaryPreview.count = 0;
  w.cutPreview.count = 0;

  // Without teeth there is no gear to snap to.
  const bool snapToGear = snap && gearTeeth > 0;
  const double step = snapToGear ? 360.0 / gearTeeth : 0;

  for (const Tier& t : tiers) {
    if (!t.visible) {
      Tier hidden = t;
      w.AddTier(hidden);
      continue;
    }
    for (const Facet& f : t.facets) {
      double depth = f.polygon.empty() ? t.depth : std::fabs(Dot(f.normal, f.polygon[0]));
      Vec3d normal = f.normal;
      double index = f.index_angle;
      if (snapToGear) {
        index = std::trunc(f.index_angle / step + 0.5) * step;
        AnglesToNormal(normal, t.angle, index);
        depth = t.depth;
      }

      Facet made;
      made.normal = normal;
      made.index_angle = index;
      made.frosting = f.frosting;
      made.state = kFacetNormal;

      // Cut the workspace by this facet's plane: keep normal . p <= depth.
      // Every workspace polygon is settled: the rough block's are ordered,
      // the rebuilt ones come out of clipping.
      ClipTiersByPlane(w.tiers, -normal, depth, made, true, 0, &t);
      if (!FinishCutFacet(made)) continue;
      Tier& placed = w.FindOrInsertTier(made, t.angle, depth);
      placed.number = t.number;
      placed.guide = t.guide;
      if (placed.name[0] == '\0') placed.SetName(t.name);
      if (placed.instructions[0] == '\0') placed.SetInstructions(t.instructions);
    }
  }

  CloseSeams(w.tiers, kCutPointTolerance);  // every facet drops the same near corners
  w.WeldVertices(0.0001);
  if (normalise) {
    w.CentreVertically();
    w.NormalizeSize();
  }
  w.BuildTriangles();
  w.Measure();
  w.RenameTiersLocked();  // the working copy's own lock

  w.info = info;
  *this = w;
  BuildTriangles();
}

// ---- Scale X-Y -------------------------------------------------------------

// One routine with BeginRotateIndex: create the working copy when missing.
void GemDesign::BeginScaleXY() { BeginRotateIndex(); }
void GemDesign::BeginElongate() { BeginRotateIndex(); }

void GemDesign::PreviewScaleXY(bool snap, double ratio) {
  std::unique_lock lock(*this);
  if (ratio > 0 && std::isfinite(ratio)) {
    GemDesign& copy = EnsureWorkingCopy();
    copy = *this;
    // Either way the outline grows along one axis: x by r, or y by 1 / r.
    for (Tier& t : copy.tiers)
      for (Facet& f : t.facets)
        for (Vec3d& p : f.polygon) {
          if (ratio > 1)
            p.x *= ratio;
          else if (ratio < 1)
            p.y /= ratio;
        }
    copy.RecomputeFacetNormals();
    copy.RebuildFromFacets(true, false);
    copy.RecomputeFacetNormals();
    if (snap) copy.RebuildFromFacets(true, true);
  } else {
    // Dividing by a ratio of 0 or below would flatten or mirror the stone.
    PreviewUnchanged(*this);
  }
  lock.unlock();
  GetDesignContext().RequestRender();
}

void GemDesign::ApplyScaleXY() {
  std::lock_guard lock(*this);
  if (workingCopy) {
    *this = *workingCopy;
    BuildTriangles();
  }
}

void GemDesign::CancelScaleXY() { CancelResizeGirdle(); }

// ---- Elongation ------------------------------------------------------------

namespace {

// Moves a coordinate away from 0 by e; one within 0.001 of 0 moves the way
// its facet faces on that axis, or not at all when the facet faces neither.
double PushApart(double v, double facing, double e) {
  if (std::fabs(v) >= 0.001) return v >= 0 ? v + e : v - e;
  if (facing >= 0.001) return v + e;
  if (facing <= -0.001) return v - e;
  return v;
}

double LargerMagnitude(double lo, double hi) { return std::max(std::fabs(lo), std::fabs(hi)); }

// The elongation preview on the working copy (see PreviewElongate), for a
// finite distance.
void PreviewElongation(GemDesign& design, double distance) {
  GemDesign& copy = design.EnsureWorkingCopy();
  copy = design;
  const DesignMeasurements before = design.measurements;
  const bool alongX = distance > 0;
  const double e = std::fabs(distance);

  if (distance != 0) {
    for (Tier& t : copy.tiers)
      for (Facet& f : t.facets)
        for (Vec3d& p : f.polygon) {
          if (alongX)
            p.x = PushApart(p.x, f.normal.x, e);
          else
            p.y = PushApart(p.y, f.normal.y, e);
        }
  }
  copy.RecomputeFacetNormals();
  copy.RebuildFromFacets(true, false);
  copy.Recalculate(true);
  copy.RecomputeFacetNormals();

  if (distance != 0) {
    // Cut the sides across the elongation back to the old extent, scaled
    // like the rest of the rebuilt stone.
    const DesignMeasurements& after = copy.measurements;
    CutPlane low;
    CutPlane high;
    if (alongX) {
      const double h = LargerMagnitude(before.minX, before.maxX) + e;
      const double s = LargerMagnitude(after.minX, after.maxX) / h;
      high.normal = {0, -1, 0};
      high.offset = before.maxY * s;
      low.normal = {0, 1, 0};
      low.offset = -(before.minY * s);
    } else {
      const double h = LargerMagnitude(before.minY, before.maxY) + e;
      const double s = LargerMagnitude(after.minY, after.maxY) / h;
      high.normal = {-1, 0, 0};
      high.offset = before.maxX * s;
      low.normal = {1, 0, 0};
      low.offset = -(before.minX * s);
    }
    copy.cutPlanes.push_back(high);
    copy.cutPlanes.push_back(low);

    copy.Recut(true, true);  // the copy's own lock
    const size_t made = copy.workingCopy ? copy.workingCopy->cutFacets.size() : 0;
    copy.CommitCut(true, true);
    copy.cutPlanes.clear();
    if (made > 0) {
      copy.RecomputeFacetNormals();
      copy.Recalculate(true);
      copy.RebuildFromFacets(true, false);
      copy.RecomputeFacetNormals();
    }
  }
}

}  // namespace

void GemDesign::PreviewElongate(double distance) {
  std::unique_lock lock(*this);
  if (std::isfinite(distance))
    PreviewElongation(*this, distance);
  else
    PreviewUnchanged(*this);
  lock.unlock();
  GetDesignContext().RequestRender();
}

void GemDesign::ApplyElongate() {
  std::unique_lock lock(*this);
  if (!workingCopy) return;
  *this = *workingCopy;
  lock.unlock();
  Recut(true, true);  // takes the lock itself
}

void GemDesign::CancelElongate() { CancelResizeGirdle(); }

// ---- Flip and mirror -------------------------------------------------------

void GemDesign::FlipCrownPavilion() {
  for (Tier& t : tiers) {
    t.angle = 180.0 - t.angle;
    for (Facet& f : t.facets) {
      f.normal.z = -f.normal.z;
      for (Vec3d& p : f.polygon) p.z = -p.z;
    }
  }
  Recalculate(true);
  RenameTiers();
  GemDesign& copy = EnsureWorkingCopy();
  copy = *this;
  copy.BuildTriangles();
}

void GemDesign::ReverseIndexOrder() {
  for (Tier& t : tiers)
    for (Facet& f : t.facets) {
      f.index_angle = 360.0 - f.index_angle;
      if (f.index_angle >= 360.0) f.index_angle = 0;  // index 0 mirrors onto itself
      // A facet without a polygon keeps this mirrored normal, so its plane
      // stays in step with its index.
      f.normal.x = -f.normal.x;
      for (Vec3d& p : f.polygon) p.x = -p.x;
      // Mirroring turns the outline clockwise; reversing it after its first
      // point keeps it counter-clockwise about the outward normal.
      if (f.polygon.size() > 2) std::reverse(f.polygon.begin() + 1, f.polygon.end());
    }
  for (uint32_t i = 0; i < tiers.size(); ++i) SortTierFacets(i);
  RecomputeFacetNormals();
  // The design's own triangles would still show the stone unmirrored to
  // whoever reads them (snapping, the design's rotated triangles).
  BuildTriangles();
  GemDesign& copy = EnsureWorkingCopy();
  copy = *this;
  copy.BuildTriangles();
  GetDesignContext().RequestRender();
}

// ---- Starting block --------------------------------------------------------

namespace {

Facet BlockFacet(Vec3d normal, double indexAngle, std::initializer_list<Vec3d> corners) {
  Facet f;
  f.normal = normal;
  f.index_angle = indexAngle;
  f.polygon.assign(corners.begin(), corners.end());
  OrderPolygonPoints(f.polygon, f.normal);
  return f;
}

Tier BlockTier(double angle, std::initializer_list<Facet> facets) {
  Tier t;
  t.visible = 1;
  t.guide = 0;
  t.angle = angle;
  t.facets.assign(facets.begin(), facets.end());
  return t;
}

}  // namespace

void GemDesign::SetStartingRatios(double x, double y, double z) {
  std::unique_lock lock(*this);
  tiers.clear();
  info = DesignInfo{};

  Tier table = BlockTier(0, {BlockFacet({0, 0, 1}, 0, {{-x, -y, z}, {x, -y, z}, {x, y, z}, {-x, y, z}})});
  Tier culet = BlockTier(180, {BlockFacet({0, 0, -1}, 0, {{-x, -y, -z}, {x, -y, -z}, {x, y, -z}, {-x, y, -z}})});
  Tier sidesY = BlockTier(90, {BlockFacet({0, 1, 0}, 180, {{-x, y, z}, {x, y, z}, {x, y, -z}, {-x, y, -z}}),
                               BlockFacet({0, -1, 0}, 0, {{-x, -y, z}, {x, -y, z}, {x, -y, -z}, {-x, -y, -z}})});
  Tier sidesX = BlockTier(90, {BlockFacet({1, 0, 0}, 270, {{x, -y, z}, {x, y, z}, {x, y, -z}, {x, -y, -z}}),
                               BlockFacet({-1, 0, 0}, 90, {{-x, -y, z}, {-x, y, z}, {-x, y, -z}, {-x, -y, -z}})});
  AddTier(table);
  AddTier(culet);
  AddTier(sidesY);
  AddTier(sidesX);

  SortTierFacets(2);
  SortTierFacets(3);
  NormalizeSize();
  BuildTriangles();
  RenameTiers();  // P1 (180), G1, G2 (90), T (0), numbered 1 to 4
  geometryValid = 1;
  Measure();
  lock.unlock();
  Recut(true, true);  // takes the lock itself
}
