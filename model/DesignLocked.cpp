// Locked twins of the operations that callers outside the design run
// directly: each holds this design's lock around the plain operation. The
// plain operations take no lock because the engine and the edits call them
// while they already hold it.

#include <mutex>

#include "model/GemDesign.h"

void GemDesign::BuildTrianglesLocked() {
  std::lock_guard lock(*this);
  BuildTriangles();
}

void GemDesign::NormalizeSizeLocked() {
  std::lock_guard lock(*this);
  NormalizeSize();
}

void GemDesign::RecalculateLocked(bool centreAndScale) {
  std::lock_guard lock(*this);
  Recalculate(centreAndScale);
}

void GemDesign::RenameTiersLocked() {
  std::lock_guard lock(*this);
  RenameTiers();
}

void GemDesign::RenameTiersKeepingGivenNamesLocked() {
  std::lock_guard lock(*this);
  RenameTiersKeepingGivenNames();
}

void GemDesign::MeasureLocked() {
  std::lock_guard lock(*this);
  Measure();
}

void GemDesign::FindSymmetryLocked() {
  std::lock_guard lock(*this);
  FindSymmetry();
}

bool GemDesign::IsClosedLocked() {
  std::lock_guard lock(*this);
  return IsClosed();
}

void GemDesign::FlipCrownPavilionLocked() {
  std::lock_guard lock(*this);
  FlipCrownPavilion();
}

void GemDesign::ReverseIndexOrderLocked() {
  std::unique_lock lock(*this);
  ReverseIndexOrder();
  lock.unlock();
  // Recut takes the lock itself, so it runs after the lock is released.
  Recut(true, true);
}

void GemDesign::SortTierFacetsLocked(uint32_t position) {
  std::lock_guard lock(*this);
  if (position < tiers.size()) SortTierFacets(position);
}
