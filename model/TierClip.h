#pragma once
// One plane taken off the stone: the step the cutting engine repeats for each
// plane of a cut, and the rebuilds for each facet of the design.

#include <cstddef>
#include <utility>
#include <vector>

#include "model/Facet.h"
#include "model/Tier.h"
#include "model/Vec3.h"

// Points of a facet made by a plane closer than this collapse into one.
constexpr double kCutPointTolerance = 0.0002;

// Removes the items for which drop(item) holds, keeping the order of the
// others. drop is asked once per item, in order, and may change the item.
// Swaps rather than copies, so the kept items keep their storage.
template <typename T, typename Drop>
void RemoveInOrderIf(std::vector<T>& items, Drop drop) {
  size_t w = 0;
  for (size_t r = 0; r < items.size(); ++r) {
    if (drop(items[r])) continue;
    if (w != r) std::swap(items[w], items[r]);
    ++w;
  }
  items.resize(w);
}

// Clips every facet of the visible tiers by the plane (normal, offset) with
// ClipFacetUnlessClear (`settled` as there), collecting the crossing points
// in cut.polygon. A tier IsEqual to `spared` (when not null) is left as it
// is. A facet left empty, or changed and below minArea, goes unless its tier
// is a guide tier (which keeps them, empty polygons and all); a visible tier
// left without facets goes. What is kept keeps its order. Only a changed
// facet is measured: with `settled`, an unchanged one keeps the area it was
// tested with; minArea 0 tests no area.
void ClipTiersByPlane(std::vector<Tier>& tiers, const Vec3d& normal, double offset, Facet& cut, bool settled,
                      double minArea, const Tier* spared);

// The crossing points of a plane made into its facet: points within
// kCutPointTolerance collapse, the rest are ordered about cut.normal. False
// when fewer than 3 remain (the plane misses or only touches the stone).
bool FinishCutFacet(Facet& cut);
