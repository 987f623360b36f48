#pragma once
// Helpers shared by the design file readers and writers.

#include <cmath>
#include <cstdint>

#include "model/GemDesign.h"

// Largest coordinate magnitude a reader accepts from a file. Real designs
// lie within a few units; far larger values only come from damaged files,
// and the tidying steps would overflow to infinity on them.
constexpr double kMaxFileCoordinate = 1e9;

inline bool IsUsableCoordinate(double v) { return std::fabs(v) <= kMaxFileCoordinate; }

// Bounds on counts taken from a file: far above any real design (a few
// hundred facets of a few dozen corners), low enough that a damaged or
// hostile file cannot make a load run for minutes.
constexpr size_t kMaxFileFacets = 100000;
constexpr size_t kMaxFacetCorners = 4096;
constexpr size_t kMaxFileCuts = 4096;  // facets given only by their plane, each one cut into the block

// The index gears a file may name. Real gears have up to a few hundred teeth;
// every gear position is divided by the count (so 0 is out), and work that
// steps through every tooth (the symmetry search, the index wheel) would run
// for hours on the billions of teeth of a damaged file.
constexpr long kMaxFileGearTeeth = 10000;

inline bool IsUsableGear(long teeth) { return teeth >= 1 && teeth <= kMaxFileGearTeeth; }

// The last steps every reader runs on the loaded design.
inline void FinishLoadedGeometry(GemDesign& design) {
  design.CentreVertically();
  design.NormalizeSize();
  design.BuildTriangles();
  design.Measure();
}

inline void WeldAndSortForEditing(GemDesign& design) {
  design.WeldVertices(0.0001);
  for (uint32_t i = 0; i < design.tiers.size(); ++i) design.SortTierFacets(i);
}
