// The rough block every design is cut from, and the rebuild of all facet
// polygons from the tiers' planes.

#include <initializer_list>
#include <mutex>

#include "model/GemDesign.h"
#include "model/Geometry.h"
#include "model/MeshSeams.h"
#include "model/TextField.h"
#include "model/TierClip.h"

namespace {

// cos 90 degrees as the library computes it: the girdle facets are turned
// with it, so their normals carry a component of about 6e-17.
constexpr double kCos90 = 6.123233995736766e-17;
constexpr double kSin90 = 1.0;

Vec3d TurnMinus90(const Vec3d& v) {
  return {v.x * kCos90 + v.y * kSin90, v.y * kCos90 - v.x * kSin90, v.z};
}

Facet BlockFacet(const Vec3d& normal, std::initializer_list<Vec3d> points, double index) {
  Facet f;
  f.normal = normal;
  f.polygon.assign(points.begin(), points.end());
  f.index_angle = index;
  OrderPolygonPoints(f.polygon, f.normal);
  return f;
}

Tier BlockTier(double angle) {
  Tier t;
  t.visible = 1;
  t.guide = 0;
  t.angle = angle;
  return t;
}

}  // namespace

// ---- Rough block -----------------------------------------------------------

void GemDesign::MakeRoughBlock(double s) {
  std::unique_lock lock(*this);
  tiers.clear();
  cutPlanes.clear();
  info = DesignInfo{};

  Tier table = BlockTier(0);
  table.facets.push_back(BlockFacet({0, 0, 1}, {{-s, -s, s}, {s, -s, s}, {s, s, s}, {-s, s, s}}, 0));
  Tier culet = BlockTier(180);
  culet.facets.push_back(BlockFacet({0, 0, -1}, {{-s, -s, -s}, {s, -s, -s}, {s, s, -s}, {-s, s, -s}}, 0));
  Tier girdle = BlockTier(90);
  Facet side = BlockFacet({0, -1, 0}, {{-s, -s, s}, {s, -s, s}, {s, -s, -s}, {-s, -s, -s}}, 0);
  for (int k = 0; k < 4; ++k) {
    girdle.facets.push_back(side);
    side.normal = TurnMinus90(side.normal);
    for (Vec3d& p : side.polygon) p = TurnMinus90(p);
    OrderPolygonPoints(side.polygon, side.normal);
    side.index_angle += 90;
  }
  for (Tier* t : {&table, &culet, &girdle}) {
    AddTier(*t);
    tiers.back().depth = s;
  }

  SortTierFacets(2);
  BuildTriangles();
  RenameTiers();  // P1 (culet), G1 (girdle), T (table)
  geometryValid = 1;
  Measure();
  lock.unlock();
  // No planes: this refreshes the working copy and its preview, and asks
  // for no render.
  Recut(true, true);
}

// ---- Rebuild ---------------------------------------------------------------

void GemDesign::Recalculate(bool centreAndScale) {
  GemDesign& copy = EnsureWorkingCopy();
  copy.gearTeeth = gearTeeth;
  // Locks the working copy's own mutex (callers sharing this design hold
  // this design's lock: owner first, then copy).
  copy.MakeRoughBlock(centreAndScale ? 3.0 : static_cast<double>(1.15f));
  // A pending cut of an earlier preview would count as one more tier when
  // the rebuilt stone is measured, and is no cut of the rebuilt stone.
  copy.cutFacets.clear();
  copy.cutFacetTriangles.clear();
  copy.primaryPreview.count = 0;
  copy.cutPreview.count = 0;

  for (const Tier& source : tiers) {
    if (!source.visible) {
      Tier hidden = source;
      copy.AddTier(hidden);
      continue;
    }
    const double depth = source.MeasureDepth();
    for (const Facet& facet : source.facets) {
      Facet cut;
      cut.normal = facet.normal;
      cut.index_angle = facet.index_angle;
      cut.frosting = facet.frosting;
      cut.state = 0;
      // Every polygon of the rebuilt stone is settled: the rough block's are
      // ordered, the rebuilt ones come out of clipping.
      ClipTiersByPlane(copy.tiers, -facet.normal, depth, cut, true, 0, &source);
      if (!FinishCutFacet(cut)) continue;  // the plane misses the rebuilt stone
      Tier& into = copy.FindOrInsertTier(cut, source.angle, depth);
      into.number = source.number;
      into.guide = source.guide;
      if (into.name[0] == '\0') into.SetName(source.name);
      if (into.instructions[0] == '\0') into.SetInstructions(source.instructions);
    }
  }

  CloseSeams(copy.tiers, kCutPointTolerance);  // every facet drops the same near corners
  copy.WeldVertices(0.0001);
  if (centreAndScale) {
    copy.CentreVertically();
    copy.NormalizeSize();
  }
  copy.BuildTriangles();
  copy.Measure();
  copy.info = info;
  CopyTextField(copy.fileBaseName, fileBaseName);
  *this = copy;
  BuildTriangles();
}
