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
// another thread holds the design's lock around it (the design is a
// BasicLockable: std::lock_guard lock(design), or std::unique_lock where
// the lock is released early) or uses a locked twin. An operation must never
// be called while the same thread holds the lock it takes. A working copy
// has its own mutex; where both are held, the owner's is taken first.
//
// The operations are spread over several files, one per concern; each
// section below names its file.

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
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

struct WriterSettings;  // model/WriterSettings.h: what the writers take from the panels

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
  // and measurements through the working copy, whose pending cut (if any) is
  // dropped: it was a cut of the stone before the restore.
  void RestoreFrom(const GemDesign& other);

  // The design's mutex (not recursive), named for std::lock_guard and
  // std::unique_lock. A second lock by the thread that holds it fails an
  // assertion in debug builds.
  void lock();
  void unlock();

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

  // The planes of the cut being prepared; no lock. The engine never clears
  // them itself.
  void ClearCutPlanes();
  void AddCutPlane(CutPlane plane);
  // Clips a fresh copy of this design (its visible tiers) into the working
  // copy by every plane of cutPlanes and fills the working copy's cutFacets;
  // with buildPreview, also triangulates and measures the working copy and
  // fills its cut facet triangles and preview arrays. This design itself is
  // not changed. Takes the lock; after releasing it, asks the render view to
  // re-render when notifyRender is set and a cut facet was made.
  void Recut(bool notifyRender, bool buildPreview);
  // Turns the working copy's cut facets into a tier (merged into an equal
  // tier, or new, placed where the edited tier was), tidies and renames the
  // working copy and copies it back into this design. Nothing happens
  // without a working copy holding cut facets. Takes the lock.
  void CommitCut(bool centreAndScale, bool triangulate);

  // ==== Rough block and rebuild (DesignRebuild.cpp) ==========================

  // Replaces the design with a cube of the given half size (tiers P1, G1,
  // T), zeroes info, empties the planes and sets geometryValid; gearTeeth,
  // render and fileBaseName stay. Takes the lock, and runs a notifying,
  // previewing Recut after releasing it.
  void MakeRoughBlock(double halfSize);
  // Rebuilds every visible tier's polygons by cutting a fresh rough block
  // (half size 3.0 when centreAndScale is set, else 1.15) with each facet's
  // plane, through the working copy; hidden tiers are carried over as they
  // are. The working copy's pending cut (a preview of the stone before the
  // rebuild) is dropped. No lock on this design (the working copy's rough
  // block locks the working copy).
  void Recalculate(bool centreAndScale);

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
  // Point by point, moves the points closer than the tolerance to it to
  // their mean (points after it are tested against that mean once it has
  // moved there), then drops exact repeats from facets of 4 points or more.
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
  // The same order and numbers after the user reordered tiers, but only the
  // names the renaming made (P3, G1, PF2, C4, T on their side) follow the
  // new places: a name the user or a file gave stays with its tier.
  void RenameTiersKeepingGivenNames();

  // ==== Tier matching and facet normals (DesignFacets.cpp) ===================

  // Appends a copy of the facet to the first tier of that angle (within
  // 1e-8) and measured depth (within 1e-5), or to a new tier numbered
  // 0xFFFFFFFF; sorts that tier's facets and returns it.
  Tier& FindOrInsertTier(const Facet& facet, double angle, double depth);
  // Recomputes every facet normal (and the tier angles and index angles)
  // from three well separated points of its polygon.
  void RecomputeFacetNormals();

  // ==== Locked entry points (DesignLocked.cpp) ===============================
  // Each takes this design's lock, runs the plain operation of the same name
  // and releases the lock; never call one while holding this design's lock.

  void BuildTrianglesLocked();
  void NormalizeSizeLocked();
  void RecalculateLocked(bool centreAndScale);
  void RenameTiersLocked();
  void RenameTiersKeepingGivenNamesLocked();
  void MeasureLocked();
  void FindSymmetryLocked();
  bool IsClosedLocked();
  void FlipCrownPavilionLocked();
  // ReverseIndexOrder under the lock, then (lock released) a notifying,
  // previewing Recut.
  void ReverseIndexOrderLocked();
  // SortTierFacets when the position names a tier, else nothing.
  void SortTierFacetsLocked(uint32_t position);

  // ==== Design files: readers, writers, exports, load dispatch ===============
  // (DesignFileBrl.cpp, DesignFileGem.cpp, DesignFileAsc.cpp,
  //  DesignExport.cpp, DesignLoad.cpp)
  // Readers return true when the design was loaded; they replace the design
  // in place and leave it half reset on failure, so callers load through
  // LoadFile, which keeps the old design whole unless the load succeeds.
  // Writers return 0 when written, 1 when the file could not be created or a
  // write failed (an existing file is then untouched), 16 for a design
  // without triangles (an existing file untouched, else an empty one made);
  // WriteGem adds 2, 4, 8 for cut texts. Readers and writers lock this
  // design around the steps that change it: call them without its lock.

  // Picks the reader by the path's last four characters (.brl, .gem, .asc,
  // any case) and loads into a scratch design seeded with this design's
  // gear and render block; only a successful load replaces this design.
  bool LoadFile(const char* path, bool forEditing);
  // The same protection for a GemCad .asc text held in memory.
  bool LoadAscFromMemory(const uint8_t* data, int size, bool forEditing);

  // Native XML file. The writer takes start index, symmetry and mirror from
  // the calculator values and the render block from the render view values.
  bool ReadBrl(const char* path, bool forEditing);
  int WriteBrl(const char* path, const WriterSettings& settings);
  // fileBaseName = the path's last component without its extension.
  void SetFileBaseName(const char* path);

  // GemCad binary file; the writer takes the wheel's symmetry and mirror and
  // the render view's refractive index.
  bool ReadGem(const char* path, bool forEditing);
  int WriteGem(const char* path, const WriterSettings& settings);

  // GemCad text file, from disk or from memory (no file name is set then).
  bool ReadAsc(const char* path, bool forEditing);
  bool ReadAscFromMemory(const uint8_t* data, int size, bool forEditing);
  int WriteAsc(const char* path, const WriterSettings& settings);
  // Appends the tier's "a" line (with its line break) to out.
  void WriteAscTierLine(std::string& out, const Tier& tier) const;

  // Triangle meshes of the visible tiers.
  int ExportStl(const char* path);
  int ExportObj(const char* path);
  int ExportDxf(const char* path);

  // ==== Picking, selection, frosting and deletion (DesignPicking.cpp) ========
  // Picking, snapping and selection take no lock; deleting and frosting take
  // this design's lock. A tier or facet index that names nothing is ignored.

  // The facet of a visible tier whose fan triangles the ray meets at the
  // smallest distance t > 0 (ties: first in tier, facet and fan order).
  // Writes tier and facet only on a hit; the flag is not used.
  bool PickFacet(const Vec3f& origin, const Vec3f& direction, Tier*& tier, Facet*& facet,
                 bool flag);
  // Meetpoint snapping. kind in: the request (1 or more: a vertex will do);
  // out: 0 nothing, 1 vertex (in a), 2 edge (a to b). A vertex within the
  // radius of the ray line wins over edges; with occlusion set, points more
  // than 0.1 behind the design's front surface are skipped.
  bool SnapToVertexOrEdge(const Vec3f& origin, const Vec3f& direction, Vec3f& a, Vec3f& b,
                          int32_t& kind, bool occlusion, float radius);
  // Every facet's state := 0.
  void ClearSelection();
  // The first facet with state 2 in tier and facet order, else null.
  Facet* FindSelectedFacet();
  // The first selected facet of each tier: frosting 0 <-> 0.5; triangulates
  // the design, then refreshes and triangulates the working copy. Locks.
  void ToggleSelectedFacetFrosting();
  // The whole tier polished when half or more of its facets are frosted,
  // else frosted at 0.5; the same tier of the working copy follows. Locks.
  void ToggleTierFrosting(int tierIndex);
  // Removes each tier's first selected facet and every tier left (or found)
  // without facets, then Recalculate(true). Locks.
  void DeleteSelectedFacets();
  // Removes the tier and runs Recalculate(centreAndScale). Locks.
  void DeleteTier(int tierIndex, bool centreAndScale);
  // Removes the facet and runs Recalculate(true). Locks.
  void DeleteFacet(int tierIndex, int facetIndex);
  // Empties cutFacets. No lock.
  void ClearCutFacets();
  // A side of a large rough block (half size 1.15 or 3.0) that a rebuild
  // left uncut: angle strictly within 0.1 of 0, 90 or 180, depth at least
  // 1.1 - 0.001 (in double precision, just above 1.099).
  bool IsRoughTier(int tierIndex) const;

  // ==== Whole-design edits (DesignEdits.cpp, DesignTransforms.cpp) ===========
  // Each edit runs Begin (may refuse; no lock), any number of Previews, then
  // Apply or Cancel. Every Preview starts from a fresh copy of the design in
  // the working copy, so its values are absolute; Apply copies the working
  // copy back (the caller takes an undo snapshot first); Cancel makes the
  // working copy equal to the design. Previews, Applies and Cancels take this
  // design's lock; the working copy is created whenever one is missing.

  // -- Girdle, tangent ratio, rotate by index (DesignEdits.cpp) --

  // Fills the two lists with the distinct vertices of tiers below 89.5
  // (crown side) and above 90.5 degrees (pavilion side).
  void CollectCrownPavilionVertices(std::vector<Vec3d>& crownList,
                                    std::vector<Vec3d>& pavilionList) const;
  // Begin of Resize Girdle: false when a crown-side vertex equals a
  // pavilion-side vertex (crown and pavilion meet without a girdle).
  bool HasContinuousGirdle();
  // Raises the crown (and the girdle vertices it shares) so the girdle is
  // ratio times the width thick. Does not request a render.
  void PreviewResizeGirdle(double ratio);
  // Centres, normalises and measures the working copy and copies it back.
  void ApplyResizeGirdle();
  void CancelResizeGirdle();
  // Begin of Scale Z: factors 1, vertex lists and the two base heights;
  // false (heights untouched) when the points where crown meets pavilion are
  // not level within 0.001.
  bool BeginTangentRatio();
  // Multiplies the tangent of every crown angle by fc and of every pavilion
  // angle by fp, and records both factors. Factors of 0 or below, or not
  // finite, preview the design unchanged. Requests a render.
  void PreviewTangentRatio(double pavilion, double crown);
  void ApplyTangentRatio();
  void CancelTangentRatio();
  void BeginRotateIndex();
  // Turns the crown by crownSteps and the pavilion by pavilionSteps gear
  // teeth, then rebuilds. Requests a render.
  void PreviewRotateIndex(int32_t crownSteps, int32_t pavilionSteps);
  // Rotates facets, normals and vertices about z: crown index angles rise by
  // crownSteps teeth, pavilion ones fall by pavilionSteps teeth, wrapped
  // into [0, 360). No lock; nothing without gear teeth.
  void RotateByIndexSteps(int32_t crownSteps, int32_t pavilionSteps);
  // Copies the working copy back, centres, normalises, triangulates and
  // measures the design.
  void ApplyRotateIndex();
  void CancelRotateIndex();

  // -- Scale X-Y, elongation, flip, mirror, starting block (DesignTransforms.cpp) --

  void BeginScaleXY();
  void BeginElongate();
  // r > 1 stretches x by r, r < 1 stretches y by 1/r; the facets are rebuilt
  // from their planes (snapped to the gear when snap is set). A ratio of 0
  // or below, or not finite, previews the design unchanged. Requests a render.
  void PreviewScaleXY(bool snap, double ratio);
  void ApplyScaleXY();
  void CancelScaleXY();
  // Pulls the two halves apart by distance along x (positive) or |distance|
  // along y (negative), rebuilds, and cuts the sides back to the old extent
  // across the elongation. Requests a render.
  void PreviewElongate(double distance);
  // Copies the working copy back, then (lock released) a notifying,
  // previewing Recut.
  void ApplyElongate();
  void CancelElongate();
  // Rebuilds the design from the planes of its own facets through the
  // working copy; with normalise the result is centred and scaled, with snap
  // every facet goes to its nearest gear tooth at its tier's angle and depth.
  // Renames the tiers. No lock on this design.
  void RebuildFromFacets(bool normalise, bool snap);
  // Turns the design upside down (angles 180 - a, z mirrored), rebuilds and
  // renames, and refreshes the working copy. No lock.
  void FlipCrownPavilion();
  // Mirrors the design in x (index angles 360 - i), re-sorts the tiers'
  // facets, refreshes the working copy and requests a render. No lock.
  void ReverseIndexOrder();
  // Replaces the design with a block of half sizes x, y, z (tiers P1, G1,
  // G2, T), normalised, measured, geometryValid set; then (lock released) a
  // notifying, previewing Recut. Locks. Called on a working copy it locks
  // only that copy: callers sharing the owner hold the owner's lock first.
  void SetStartingRatios(double halfX, double halfY, double halfZ);

  // ==== Symmetry, closure test and rotated triangles (DesignSymmetry.cpp) ====

  // Counts the mirror lines and the rotations by whole gear teeth (all
  // facets, and the girdle facets alone) that map the design onto itself.
  // No lock.
  void FindSymmetry();
  // True when a facet of the list has as many vertices as the facet and
  // each of its vertices lies within 0.01 (each coordinate) of one of the
  // facet's.
  static bool ContainsMatchingPolygon(const std::vector<Facet>& list, const Facet& facet);
  // Every polygon edge (points within 0.001 merged) is shared by two facets.
  // No lock.
  bool IsClosed() const;
  // Replaces out with the triangles (and, on a working copy, the cut facet
  // triangles) turned by b about y, then by a about x (radians), each with
  // its octant mask. Takes this design's lock; allocates nothing once out
  // has grown. On a working copy that its owner recuts concurrently, call it
  // under the owner's lock (order: owner, then copy).
  void GetRotatedTriangles(std::vector<Triangle>& out, float a, float b);
  // The untouched rough block: tiers at 180, 90 (four facets) and 0.
  bool IsRoughBlock() const;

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
  // The two renamings: every name, or the generated ones alone.
  void OrderAndNameTiers(bool keepGivenNames);

  // Thread holding the mutex, to catch a second lock by the same thread in
  // debug builds (the mutex would deadlock).
  std::atomic<std::thread::id> lockOwner_{};
};

// The design being edited; set by the application at start-up.
extern GemDesign* CurrentDesign;
