// Locked twins of the operations that callers outside the design run
// directly: each holds this design's lock around the plain operation. The
// plain operations take no lock because the engine and the edits call them
// while they already hold it.

#include "model/GemDesign.h"

void GemDesign::BuildTrianglesLocked() {
  Lock();
  BuildTriangles();
  Unlock();
}

void GemDesign::NormalizeSizeLocked() {
  Lock();
  NormalizeSize();
  Unlock();
}

void GemDesign::RecalculateLocked(bool centreAndScale) {
  Lock();
  Recalculate(centreAndScale);
  Unlock();
}

void GemDesign::RenameTiersLocked() {
  Lock();
  RenameTiers();
  Unlock();
}

void GemDesign::MeasureLocked() {
  Lock();
  Measure();
  Unlock();
}

void GemDesign::FindSymmetryLocked() {
  Lock();
  FindSymmetry();
  Unlock();
}

bool GemDesign::IsClosedLocked() {
  Lock();
  const bool closed = IsClosed();
  Unlock();
  return closed;
}

void GemDesign::FlipCrownPavilionLocked() {
  Lock();
  FlipCrownPavilion();
  Unlock();
}

void GemDesign::ReverseIndexOrderLocked() {
  Lock();
  ReverseIndexOrder();
  Unlock();
  // Recut takes the lock itself, so it runs after the lock is released.
  Recut(true, true);
}

void GemDesign::SortTierFacetsLocked(uint32_t position) {
  Lock();
  if (position < tiers.size()) SortTierFacets(position);
  Unlock();
}
