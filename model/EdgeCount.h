#pragma once
// Edge tally of the closure test: a closed surface meets every edge twice,
// once from each of its two facets.

#include <cstdint>
#include <vector>

#include "model/Vec3.h"

struct EdgeCount {
  Vec3d a;
  Vec3d b;
  uint32_t count = 0;
};

// Adds one to the listed edge with the same end points (either order, each
// coordinate strictly within 0.005), or appends the edge with its count.
void CountEdge(const EdgeCount& edge, std::vector<EdgeCount>& list);
