// The cutting engine: cutting planes clip a copy of the design into its
// working copy (the live preview of a cut), and a committed cut becomes a
// tier of the design.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <utility>

#include "model/Angles.h"
#include "model/CutClipping.h"
#include "model/DesignContext.h"
#include "model/GemDesign.h"
#include "model/Geometry.h"
#include "model/MeshSeams.h"
#include "model/TierClip.h"

namespace {

// Facets of unguarded tiers smaller than this (single-precision 1e-7) are
// dropped by a cut.
constexpr double kMinFacetArea = static_cast<double>(1e-7f);
// Commit: points of a cut facet closer than this collapse into one.
constexpr double kCommitPointTolerance = 0.0001;
// A corner this close to a plane counts as lying on it (as in clipping).
constexpr double kOnPlaneBand = 1e-5;
// Commit: a cut merges into a tier whose angle and depth are this close.
constexpr double kMergeTolerance = 0.001;

// Fans the cut facets whose primary bit equals `primary` into the preview
// arrays and cutFacetTriangles, stopping one triangle short of the capacity.
void FillPreview(const std::vector<Facet>& cutFacets, bool primary, TrianglePreviewArrays& preview,
                 std::vector<Triangle>& out) {
  preview.count = 0;
  const int32_t limit = preview.capacity - 1;
  float* pos = preview.positions.data();
  float* nor = preview.normals.data();
  float* tex = preview.texCoords.data();
  for (const Facet& facet : cutFacets) {
    if (((facet.state & kFacetPrimaryCut) != 0) != primary) continue;
    const size_t n = facet.polygon.size();
    if (n < 3) continue;
    const Vec3f normal = ToVec3f(facet.normal);
    const Vec3f p0 = ToVec3f(facet.polygon[0]);
    for (size_t k = 1; k + 1 < n; ++k) {
      if (preview.count >= limit) return;
      Triangle& t = out.emplace_back();
      t.corners[0] = p0;
      t.corners[1] = ToVec3f(facet.polygon[k]);
      t.corners[2] = ToVec3f(facet.polygon[k + 1]);
      t.normal = normal;
      t.planeOffset = -Dot(normal, p0);
      t.centroid = (t.corners[0] + t.corners[1] + t.corners[2]) * 0.33333f;
      float radiusSq = 0;
      for (const Vec3f& c : t.corners) {
        const float d = DistanceSq(c, t.centroid);
        if (d > radiusSq) radiusSq = d;
      }
      t.radiusSq = radiusSq;
      t.frosting = facet.frosting;
      t.OctantMask = 0;
      t.isTable = normal.z > 0.999f ? 1 : 0;

      const size_t base = static_cast<size_t>(preview.count);
      for (int c = 0; c < 3; ++c) {
        const size_t v = base * 3 + static_cast<size_t>(c);
        pos[v * 3 + 0] = t.corners[c].x;
        pos[v * 3 + 1] = t.corners[c].y;
        pos[v * 3 + 2] = t.corners[c].z;
        nor[v * 3 + 0] = normal.x;
        nor[v * 3 + 1] = normal.y;
        nor[v * 3 + 2] = normal.z;
        tex[v * 2 + 0] = kDesignTexCoordU;
        tex[v * 2 + 1] = kDesignTexCoordV;
      }
      ++preview.count;
    }
  }
}

// True when every corner of the new cut facet lies in the plane of a facet
// the stone already has (an earlier cut facet of this cut included), facing
// the same way: the plane only touches the stone along that facet, and its
// facet would be a second copy of it.
bool CopiesAFacet(const Facet& cut, const std::vector<Tier>& tiers, const std::vector<Facet>& cutFacets) {
  auto copies = [&cut](const Facet& f) {
    if (f.polygon.size() < 3 || !(Dot(f.normal, cut.normal) > 0.999999)) return false;
    const double offset = Dot(f.normal, f.polygon[0]);
    for (const Vec3d& p : cut.polygon)
      if (!(std::fabs(Dot(f.normal, p) - offset) <= kOnPlaneBand)) return false;
    return true;
  };
  for (const Tier& tier : tiers) {
    if (!tier.visible) continue;
    for (const Facet& f : tier.facets)
      if (copies(f)) return true;
  }
  for (const Facet& f : cutFacets)
    if (copies(f)) return true;
  return false;
}

// Index angles as the commit compares them: 360 and above counts from 0.
double ReducedIndex(double index) { return index >= 360.0 ? index - 360.0 : index; }

// Puts the new last tier where the edited tier stood: at the front for the
// first tier, at the end for the last, else right after the nearest earlier
// tier of the backup that the design still holds unchanged (else at the end).
void PlaceAsEditedTier(std::vector<Tier>& tiers, const GemDesign& backup, int edited) {
  Tier moved = std::move(tiers.back());
  tiers.pop_back();
  const int last = static_cast<int>(backup.tiers.size()) - 1;
  if (edited == 0) {
    tiers.insert(tiers.begin(), std::move(moved));
    return;
  }
  if (edited != last) {
    for (int k = edited - 1; k >= 0; --k) {
      Tier earlier = backup.tiers[static_cast<size_t>(k)];
      earlier.UpdateDepth();
      for (size_t j = 0; j < tiers.size(); ++j) {
        if (tiers[j].IsEqual(earlier)) {
          tiers.insert(tiers.begin() + static_cast<std::ptrdiff_t>(j + 1), std::move(moved));
          return;
        }
      }
    }
  }
  tiers.push_back(std::move(moved));
}

}  // namespace

// ---- Cutting planes --------------------------------------------------------

void GemDesign::ClearCutPlanes() { cutPlanes.clear(); }

void GemDesign::AddCutPlane(CutPlane plane) { cutPlanes.push_back(plane); }

// ---- Recut -----------------------------------------------------------------

void GemDesign::Recut(bool notifyRender, bool buildPreview) {
  std::unique_lock lock(*this);
  GemDesign& copy = EnsureWorkingCopy();
  copy = *this;  // reuses the working copy's storage
  copy.cutFacets.clear();

  for (size_t i = 0; i < cutPlanes.size(); ++i) {
    const CutPlane& plane = cutPlanes[i];
    Facet cut;
    cut.normal = -plane.normal;  // sign-flipping negation: a table cut gets index 0
    double angle = 0;
    NormalToAngles(cut.normal, angle, cut.index_angle);

    // The first plane clips every polygon; after it they are all settled.
    ClipTiersByPlane(copy.tiers, plane.normal, plane.offset, cut, i > 0, kMinFacetArea, nullptr);
    // Facets made by earlier planes of this cut are clipped too; they add
    // their crossing points to the new facet's outline. Their outlines were
    // de-duplicated and ordered when they were made.
    for (Facet& earlier : copy.cutFacets)
      ClipFacetUnlessClear(earlier, plane.normal, cut, plane.offset, true);
    RemoveInOrderIf(copy.cutFacets, [](const Facet& f) { return f.polygon.empty(); });

    if (!FinishCutFacet(cut)) continue;  // the plane misses or only touches the stone
    if (CopiesAFacet(cut, copy.tiers, copy.cutFacets)) continue;
    if (plane.primary & 1) cut.state = kFacetPrimaryCut;
    copy.cutFacets.push_back(std::move(cut));
  }

  // Re-cutting a tier of the current design keeps that tier's frosting.
  const EditedTier edited = FindEditedTier(*this);
  if (edited.tier != nullptr) {
    for (Facet& cut : copy.cutFacets) {
      for (const Facet& old : edited.tier->facets) {
        if (std::fabs(old.index_angle - cut.index_angle) < 0.001) {
          cut.frosting = old.frosting;
          break;
        }
      }
    }
  }

  if (buildPreview) {
    copy.BuildTriangles();
    copy.Measure();
    copy.cutFacetTriangles.clear();
    FillPreview(copy.cutFacets, true, copy.primaryPreview, copy.cutFacetTriangles);
    FillPreview(copy.cutFacets, false, copy.cutPreview, copy.cutFacetTriangles);
  }

  // Read under the lock: another thread may recut once it is released.
  const bool madeFacets = !copy.cutFacets.empty();
  lock.unlock();
  if (notifyRender && madeFacets) GetDesignContext().RequestRender();
}

// ---- Commit ----------------------------------------------------------------

void GemDesign::CommitCut(bool centreAndScale, bool triangulate) {
  // The working copy is looked at under the lock: other threads read it (and
  // a preview thread may recut a design) only while holding this lock.
  std::lock_guard lock(*this);
  if (!workingCopy || workingCopy->cutFacets.empty()) return;
  GemDesign& copy = *workingCopy;
  std::vector<Facet>& cuts = copy.cutFacets;
  for (Facet& cut : cuts) RemoveDuplicatePoints(cut.polygon, kCommitPointTolerance);
  RemoveInOrderIf(cuts, [](const Facet& f) { return f.polygon.size() < 3; });
  if (cuts.empty()) return;

  double angle = 0;
  double index = 0;
  NormalToAngles(cuts[0].normal, angle, index);
  const double depth = Dot(cuts[0].normal, cuts[0].polygon[0]);

  Tier* match = nullptr;
  uint32_t position = 0;
  for (uint32_t i = 0; i < copy.tiers.size(); ++i) {
    Tier& tier = copy.tiers[i];
    if (tier.facets.empty()) continue;
    if (std::fabs(tier.angle - angle) < kMergeTolerance &&
        std::fabs(tier.MeasureDepth() - depth) < kMergeTolerance) {
      match = &tier;
      position = i;
      break;
    }
  }

  const EditedTier edited = FindEditedTier(*this);
  if (match != nullptr) {
    // Merge, skipping cut facets that the tier already holds.
    for (Facet& cut : cuts) {
      cut.index_angle = ReducedIndex(cut.index_angle);
      bool duplicate = false;
      for (size_t k = 0; k < match->facets.size() && !duplicate; ++k) {
        const Facet& f = match->facets[k];
        duplicate = std::fabs(ReducedIndex(f.index_angle) - cut.index_angle) < kMergeTolerance &&
                    f.polygon.size() == cut.polygon.size();
      }
      if (!duplicate) match->facets.push_back(cut);
    }
  } else {
    Tier tier;
    tier.visible = 1;
    tier.guide = 0;
    tier.angle = angle;
    if (edited.tier != nullptr) tier.SetInstructions(edited.tier->instructions);
    tier.facets = cuts;
    SortFacetsByIndex(tier);
    copy.AddTier(tier);
    position = static_cast<uint32_t>(copy.tiers.size() - 1);
    if (edited.tier != nullptr) PlaceAsEditedTier(copy.tiers, *edited.backup, edited.index);
  }

  cuts.clear();
  // The position the cut went to before any move: a moved new tier is
  // already sorted, and the tier now standing there is sorted anyway.
  copy.SortTierFacets(position);
  // Clipping dropped near corners facet by facet: make every facet drop the
  // same ones before welding, so the stone stays closed.
  CloseSeams(copy.tiers, kCutPointTolerance);
  copy.WeldVertices(0.0001);
  if (centreAndScale) {
    copy.CentreVertically();
    copy.NormalizeSize();
  }
  // Still the triangles of the last preview: the ratios describe the stone
  // before this cut, the tier and facet counts are current.
  copy.Measure();
  copy.RenameTiers();
  *this = copy;
  if (triangulate) BuildTriangles();
}
