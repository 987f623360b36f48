#pragma once
// Keeping the cut stone closed: the facets of a design meet edge to edge,
// each edge shared by exactly two facets.

#include <vector>

#include "model/Tier.h"

// Clipping drops, facet by facet, the corners that lie closer than its
// tolerance to a corner it keeps, and which of two such corners a facet
// keeps depends on its own corner order; its neighbours may keep the other
// one, and the stone then has a crack between the two. This merges, across
// the polygons of the visible tiers, every group of corners chained together
// by distances below the tolerance into one corner at the group's mean, so
// that every facet makes the same choice. Polygons then lose repeated
// corners; a polygon pinched into loops becomes one facet per loop of 3 or
// more corners, and a facet left with fewer corners goes (a guide tier keeps
// it, empty). A non-guide tier left without facets goes too.
//
// When edges are still left without a partner, a corner lying on another
// facet's edge is added to that edge, and a hole left by a dropped sliver
// closes along its short edges. A corner that only two facets share (it
// lies in their common edge) leaves both. Designs whose corners are not
// all finite are left as they are.
void CloseSeams(std::vector<Tier>& tiers, double tolerance);
