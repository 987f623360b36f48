#pragma once
// A cutting plane: the points p with normal . p + offset >= 1e-8 survive.
// The facet the plane leaves on the stone has the negated normal.

#include <cstdint>

#include "model/Vec3.h"

struct CutPlane {
  Vec3d normal;         // unit normal into the half-space that survives
  double offset = 0;
  uint8_t primary = 0;  // bit 0: the plane the user cuts; the others are its symmetry copies
};

// Survival threshold of a point against a plane: the single-precision value
// of 1e-8, compared in double precision.
constexpr double kPlaneKeepEpsilon = static_cast<double>(1e-8f);
