#pragma once
// The design: a closed convex polyhedron built the way a faceter cuts it, as
// an ordered list of tiers of facets. One current design (CurrentDesign),
// plus whole copies for undo snapshots, the tier-edit backup, browser
// previews and tools, and the working copy every design owns for recuts and
// previews.
//
// Geometry: +z is the table normal, angles in degrees from it (0 table,
// 90 girdle, 180 culet), index angles 0 to below 360 (see Angles.h). Designs
// are dimensionless, normalised so the largest coordinate magnitude is 1.
//
// Locking: each design owns one non-recursive mutex. Operations meant for
// callers outside the design take it themselves (their comments say so);
// every other operation takes no lock, and a caller sharing the design with
// another thread brackets it with Lock / Unlock or uses a locked twin. An
// operation must never be called while the same thread holds the lock it
// takes. A working copy has its own mutex.
//
// The operations are spread over several files, one per concern; each
// section below names its file.

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "model/CutPlane.h"
#include "model/DesignInfo.h"
#include "model/DesignMeasurements.h"
#include "model/Facet.h"
#include "model/FloatArray.h"
#include "model/Tier.h"
#include "model/Triangle.h"
#include "model/Vec3.h"

// Fixed limits of the preview and scratch buffers.
constexpr int32_t kPrimaryPreviewCapacity = 64;
constexpr int32_t kCutPreviewCapacity = 2048;
constexpr int32_t kOutlineScratchVertices = 6144;
constexpr int kFileBaseNameSize = 256;

// Every triangle samples one fixed texel of the UI texture.
constexpr float kDesignTexCoordU = 0.029296875f;
constexpr float kDesignTexCoordV = 0.05859375f;

// GL arrays for a fixed number of triangles: 9 position, 9 normal and 6
// texture-coordinate floats per triangle, filled in place.
struct TrianglePreviewArrays {
  explicit TrianglePreviewArrays(int32_t capacityTriangles);

  std::vector<float> positions;
  std::vector<float> normals;
  std::vector<float> texCoords;
  int32_t capacity;   // triangles
  int32_t count = 0;  // triangles filled
};

class GemDesign {
 public:
  // ==== Construction, copying and the lock (GemDesign.cpp) ==================

  // Empty design on a 96-tooth gear, no working copy, geometry not valid.
  explicit GemDesign(bool isWorkingCopy = false);
  // A fresh design (as constructed with false), then copy-assigned.
  GemDesign(const GemDesign& other);
  ~GemDesign();

  // Copies gearTeeth, tiers and triangles (not when other is this design),
  // boundingRadiusSq, measurements, info and fileBaseName, then discards the
  // GL arrays. Copies nothing else (no planes, render block, cut facets,
  // previews, edit state, symmetry counts, flags or working copy); no lock.
  GemDesign& operator=(const GemDesign& other);
  void CopyFrom(const GemDesign& other) { *this = other; }

  // Restores an undo snapshot: takes this design's lock, copies other's
  // tiers, gear, info and file name, and rebuilds triangles, bounding radius
  // and measurements through the working copy.
  void RestoreFrom(const GemDesign& other);

  // The design's mutex (not recursive).
  void Lock();
  void Unlock();

  // The working copy, created on first need.
  GemDesign& EnsureWorkingCopy();
  // GL arrays absent until the next triangulation.
  void DiscardGLArrays();

  // ==== Angles and index gear (DesignGear.cpp) ===============================

  // Tooth 0 .. gearTeeth-1 of an index angle (truncated).
  int32_t GearIndexOfAngle(double indexAngle) const;
  // Fractional tooth position 0 to below gearTeeth.
  double GearPositionOfAngle(double indexAngle) const;
  // Facets (hidden tiers included) more than 0.05 teeth off the given gear,
  // and their mean distance from it in teeth.
  void CountOffGearFacets(int gear, int& count, float& meanError) const;
  // Moves every facet to the nearest tooth of gearTeeth and recomputes its
  // normal; polygons are left for the caller to rebuild. Takes the lock.
  void SnapFacetsToGear();

  // ==== Cutting planes and cutting engine (DesignCut.cpp) ====================

  // ==== Rough block and rebuild (DesignRebuild.cpp) ==========================

  // ==== Triangulation and measurements (DesignTriangles.cpp) =================

  // Rebuilds triangles, the GL arrays and boundingRadiusSq from the visible tiers.
  void BuildTriangles();
  // Rewrites measurements from triangles (current planeOffsets), tiers and,
  // on a working copy, the pending cut facets.
  void Measure();

  // ==== Tier tidying (DesignTidy.cpp) and naming (DesignNaming.cpp) ==========

  // Sets the tier's depth from its first facet, then appends a copy.
  void AddTier(Tier& tier);
  // Sorts the facets of the tier at that position by CompareFacetIndex
  // (unstable); ignores a position out of range.
  void SortTierFacets(uint32_t position);
  void SortFacetsByIndex(Tier& tier);
  // Moves every cluster of points closer than the tolerance to its mean and
  // drops exact repeats from facets of 4 points or more.
  void WeldVertices(double tolerance);
  // Moves the stone so its z extent is centred on 0, adjusting tier depths.
  void CentreVertically();
  // Scales the design so the largest coordinate magnitude is 1. A design
  // without points, or whose points are all 0 or not all finite, is left as
  // it is.
  void NormalizeSize();
  // number = 1..n in list order.
  void RenumberTiers();
  // Removes later facets of the tier within 0.001 degrees of an earlier one.
  void RemoveDuplicateFacets(Tier& tier);
  // Puts the pavilion-side tiers (named P, G, PF) before the crown-side
  // tiers (C, T) and numbers them 1..n.
  void RenameTiers();

  // ==== Tier matching and facet normals (DesignFacets.cpp) ===================

  // Appends a copy of the facet to the first tier of that angle (within
  // 1e-8) and measured depth (within 1e-5), or to a new tier numbered
  // 0xFFFFFFFF; sorts that tier's facets and returns it.
  Tier& FindOrInsertTier(const Facet& facet, double angle, double depth);
  // Recomputes every facet normal (and the tier angles and index angles)
  // from three well separated points of its polygon.
  void RecomputeFacetNormals();

  // ==== Locked entry points (DesignLocked.cpp) ===============================

  // ==== Design files: readers, writers, exports, load dispatch ===============
  // (DesignFileBrl.cpp, DesignFileGem.cpp, DesignFileAsc.cpp,
  //  DesignExport.cpp, DesignLoad.cpp)

  // ==== Picking, selection, frosting and deletion (DesignPicking.cpp) ========

  // ==== Whole-design edits (DesignEdits.cpp, DesignScale.cpp) ================

  // ==== Symmetry, closure test and rotated triangles (DesignSymmetry.cpp) ====

  // ==== Drawing ==============================================================
  // Defined next to the OpenGL code, outside the model library (model/gl,
  // library model_gl); the model keeps only the float buffers below. Each
  // draws into the current GL context with client arrays and leaves the
  // client arrays as it found them. "Locks": holds the mutex while drawing.

  // The triangles from the three GL arrays (nothing when one is absent). Locks.
  void DrawMesh();
  // The cut preview triangles of primary planes / of the other planes. Locks.
  void DrawPrimaryCutFacets();
  void DrawCutFacets();
  // One line loop per facet (at most kOutlineScratchVertices vertices) of
  // every visible tier; nothing without triangles. Locks.
  void DrawFacetOutlines();
  // One line loop per facet of cutFacets. Locks.
  void DrawCutFacetOutlines();
  // The facets of that tier, the selected one (state 2) in the selected
  // colour; nothing (no colour set) for an index out of range or a hidden
  // or empty tier. No lock.
  void DrawTierFacets(int tierIndex, const float normalColour[4], const float selectedColour[4]);
  // Facets with frosting above 0, textured with the frosted texture; leaves
  // 2-D texturing off and the controls atlas bound. No lock.
  void DrawFrostedFacets();
  // Outlines of visible guide tiers; of crown tiers (angle below 89.99) and
  // pavilion tiers, visible or not; of facets whose normal has x (or y)
  // above 0, drawn with x (or y) replaced by -z. Locks.
  void DrawGuideTierOutlines();
  void DrawCrownOutlines();
  void DrawPavilionOutlines();
  void DrawOutlinesFacingX();
  void DrawOutlinesFacingY();

  // ==== Data =================================================================

  std::vector<Tier> tiers;         // in cutting order
  std::vector<CutPlane> cutPlanes; // planes of the cut being prepared
  float boundingRadiusSq = 0;      // largest squared distance of a triangle corner from the origin
  int32_t gearTeeth = 96;
  DesignInfo info{};
  RenderProperties render{};       // as read from a design file
  std::vector<Triangle> triangles;         // of the visible tiers
  std::vector<Triangle> cutFacetTriangles; // of the cut facets, built by a recut preview
  std::vector<Facet> cutFacets;            // made by the cutting planes, not yet a tier

  // Tangent-ratio edit state.
  double pavilionFactor = 0;
  double pavilionTopHeight = 0;
  double crownFactor = 0;
  double crownBaseHeight = 0;
  // Girdle vertices collected by the girdle and tangent-ratio edits.
  std::vector<Vec3d> crownSideVertices;
  std::vector<Vec3d> pavilionSideVertices;

  // GL arrays of `triangles`: 9, 9 and 6 floats per triangle.
  FloatArray glPositions;
  FloatArray glNormals;
  FloatArray glTexCoords;
  std::vector<Vec3f> outlineScratch;     // kOutlineScratchVertices, for drawing facet outlines
  TrianglePreviewArrays primaryPreview;  // cut facets of primary planes
  TrianglePreviewArrays cutPreview;      // the other cut facets

  DesignMeasurements measurements{};
  // Symmetry found by FindSymmetry.
  int32_t mirrorLineCount = 0;
  int32_t rotationCount = 0;
  int32_t girdleRotationCount = 0;

  std::unique_ptr<GemDesign> workingCopy;  // recuts, rebuilds and previews; created on first need
  std::mutex mutex;
  uint8_t geometryValid = 0;  // the loaders, the rough block or the starting block built geometry
  const uint8_t isWorkingCopy;
  char fileBaseName[kFileBaseNameSize] = {};  // file name without folder and extension

 private:
  // Thread holding the mutex, to catch a second Lock by the same thread in
  // debug builds (the mutex would deadlock).
  std::atomic<std::thread::id> lockOwner_{};
};

// The design being edited; set by the application at start-up.
extern GemDesign* CurrentDesign;
