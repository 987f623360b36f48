#include "model/GemDesign.h"

#include <cassert>
#include <mutex>

#include "model/TextField.h"

GemDesign* CurrentDesign = nullptr;

TrianglePreviewArrays::TrianglePreviewArrays(int32_t capacityTriangles)
    : positions(static_cast<size_t>(capacityTriangles) * 9),
      normals(static_cast<size_t>(capacityTriangles) * 9),
      texCoords(static_cast<size_t>(capacityTriangles) * 6),
      capacity(capacityTriangles) {}

// ---- Construction and copying ----------------------------------------------

GemDesign::GemDesign(bool asWorkingCopy)
    : outlineScratch(kOutlineScratchVertices),
      primaryPreview(kPrimaryPreviewCapacity),
      cutPreview(kCutPreviewCapacity),
      isWorkingCopy(asWorkingCopy ? 1 : 0) {}

GemDesign::GemDesign(const GemDesign& other) : GemDesign(false) { *this = other; }

// The working copy owns its own working copy in turn; unique_ptr frees the chain.
GemDesign::~GemDesign() = default;

GemDesign& GemDesign::operator=(const GemDesign& other) {
  gearTeeth = other.gearTeeth;
  if (&other != this) {
    // Vector assignment reuses this design's storage: a recut copies the
    // design into the same working copy on every preview step.
    tiers = other.tiers;
    triangles = other.triangles;
  }
  boundingRadiusSq = other.boundingRadiusSq;
  measurements = other.measurements;
  info = other.info;
  if (&other != this) CopyTextField(fileBaseName, other.fileBaseName);
  DiscardGLArrays();
  return *this;
}

void GemDesign::RestoreFrom(const GemDesign& other) {
  std::lock_guard lock(*this);
  GemDesign& copy = EnsureWorkingCopy();
  if (&other != this) {
    tiers = other.tiers;
    CopyTextField(fileBaseName, other.fileBaseName);
  }
  gearTeeth = other.gearTeeth;
  info = other.info;
  DiscardGLArrays();
  // Snapshots may carry stale triangles; rebuild them on the working copy
  // and bring the result back.
  copy = *this;
  // The cut of an earlier preview belongs to the stone before the restore:
  // measured with it, the restored design would count one tier too many,
  // and a commit would add it to the restored tiers.
  copy.cutFacets.clear();
  copy.cutFacetTriangles.clear();
  copy.primaryPreview.count = 0;
  copy.cutPreview.count = 0;
  copy.BuildTriangles();
  copy.Measure();
  *this = copy;
}

GemDesign& GemDesign::EnsureWorkingCopy() {
  if (!workingCopy) workingCopy = std::make_unique<GemDesign>(true);
  return *workingCopy;
}

void GemDesign::DiscardGLArrays() {
  glPositions.Discard();
  glNormals.Discard();
  glTexCoords.Discard();
}

// ---- Lock ------------------------------------------------------------------

void GemDesign::lock() {
  // std::mutex is not recursive: a second lock by the owner would deadlock.
  assert(lockOwner_.load(std::memory_order_relaxed) != std::this_thread::get_id() &&
         "GemDesign lock taken twice by the same thread");
  mutex.lock();
  lockOwner_.store(std::this_thread::get_id(), std::memory_order_relaxed);
}

void GemDesign::unlock() {
  assert(lockOwner_.load(std::memory_order_relaxed) == std::this_thread::get_id() &&
         "GemDesign unlocked by a thread that does not hold it");
  lockOwner_.store(std::thread::id(), std::memory_order_relaxed);
  mutex.unlock();
}
