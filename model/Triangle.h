#pragma once
// A render triangle: what drawing, ray tracing, exports and measuring use.

#include <cstdint>

#include "model/Vec3.h"

struct Triangle {
  Vec3f corners[3];       // polygon order: a fan from the facet's first point
  Vec3f normal;           // the facet normal
  Vec3f centroid;         // sum of the corners times 0.33333
  float planeOffset = 0;  // -(normal . corner 0)
  float radiusSq = 0;     // largest squared distance from the centroid to a corner
  float frosting = 0;
  uint32_t OctantMask = 0;  // octants touched; only in tilted copies for the ray tracer
  uint8_t isTable = 0;      // normal z > 0.999
};
