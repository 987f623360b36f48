#pragma once
// One facet of a tier: an outward unit normal and its convex outline.

#include <cstdint>
#include <vector>

#include "model/Vec3.h"

// Values of Facet::state.
constexpr uint32_t kFacetNormal = 0;
constexpr uint32_t kFacetPrimaryCut = 1;  // bit 0 on a cut facet: made by the user's primary plane
constexpr uint32_t kFacetSelected = 2;

struct Facet {
  Vec3d normal;                // outward unit normal
  std::vector<Vec3d> polygon;  // convex outline, counter-clockwise about the normal; empty when cut away
  double index_angle = 0;      // degrees
  float frosting = 0;          // 0 polished; the editing tools set 0 or 0.5
  uint32_t state = kFacetNormal;
};

// Sort order of facets within a tier: the index angle plus 0.005 in
// thousandths of a degree, with 359.995 and above counting from 0. Returns a
// value below, equal to or above 0.
int CompareFacetIndex(const Facet& a, const Facet& b);
