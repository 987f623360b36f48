#pragma once
// The ray tracer's working form of one job: the job's triangles laid out for
// the nearest-hit search (one array per field, in blocks of eight lanes
// grouped by place, each block with a bounding sphere), and the tracing of
// one pixel. Built by the dispatcher when a job starts, read by every worker
// without a lock while the job runs.

#include <cstdint>
#include <vector>

#include "render/RenderJob.h"

inline constexpr int kTraceLanes = 8;

// Eight triangles, field by field. Lane i holds the triangle of list index
// index[i]; unused lanes have index -1 and an octant mask of 0, which no ray
// shares, so they never pass.
struct alignas(32) TriangleBlock {
  float nx[kTraceLanes], ny[kTraceLanes], nz[kTraceLanes];      // normal
  float cx[kTraceLanes], cy[kTraceLanes], cz[kTraceLanes];      // centroid
  float radiusSq[kTraceLanes];                                  // about the centroid
  uint32_t mask[kTraceLanes];                                   // octant mask
  int32_t index[kTraceLanes];                                   // place in the job's list
  float ax[kTraceLanes], ay[kTraceLanes], az[kTraceLanes];      // vertex 0
  float e1x[kTraceLanes], e1y[kTraceLanes], e1z[kTraceLanes];   // vertex 1 - vertex 0
  float e2x[kTraceLanes], e2y[kTraceLanes], e2z[kTraceLanes];   // vertex 2 - vertex 0
};

// A sphere holding every lane's centroid sphere (centre plus radius) with
// room to spare; see the search (TraceSearch.inc) for the margins.
struct BlockBound {
  float cx, cy, cz;
  float radius;   // +inf when a lane's sphere is not finite: never skipped
  float extent;   // |cx| + |cy| + |cz|, scales the rounding margin
  // A cone holding every lane's normal direction: unit axis and the sine of
  // its half-angle (2 when the half-angle is not below 90 degrees: no cone).
  float ax, ay, az;
  float sinHalf;
};

// The bounds of eight blocks, field by field, tested together.
struct alignas(32) BoundGroup {
  float cx[kTraceLanes], cy[kTraceLanes], cz[kTraceLanes];
  float radius[kTraceLanes], extent[kTraceLanes];
  float ax[kTraceLanes], ay[kTraceLanes], az[kTraceLanes], sinHalf[kTraceLanes];
  uint32_t valid = 0;  // one bit per block that exists
};

struct TraceScene {
  std::vector<TriangleBlock> blocks;
  std::vector<BlockBound> bounds;
  std::vector<BoundGroup> boundGroups;  // bounds[8g .. 8g + 7] as group g
  std::vector<BlockBound> groupBounds;  // one bound around each group's blocks
  std::vector<BoundGroup> superGroups;  // groupBounds[8s .. 8s + 7] as super-group s
  std::vector<double> halves;           // each block's cone half-angle (radians), for the groups
  const Triangle* triangles = nullptr;  // the job's own list, by list index
  int32_t triangleCount = 0;
  // Scratch of the build, kept so that a new job of the same size allocates nothing.
  std::vector<int32_t> order;
};

// Fills scene from the job's triangle list.
void BuildTraceScene(TraceScene& scene, const std::vector<Triangle>& triangles);

// Everything a trace reads: the job's constants, its scene and the
// environment map (256 x 256 texels of red, green, blue, alpha).
struct TraceInputs {
  const RenderJob* job = nullptr;
  const TraceScene* scene = nullptr;
  const float* environment = nullptr;
};

// Traces pixel (x, y) of the job into out: the eye ray, the bound, one trace
// or three with dispersion.
void TracePixel(const TraceInputs& in, int32_t x, int32_t y, RenderPixel& out);

// One ray of a trace: the hit, the split into a refracted and a reflected
// branch, the mixing, or the exit when it leaves the stone. excluded is the
// list index of the facet the ray starts on (-1 for an eye ray).
void TraceRay(const TraceInputs& in, RenderPixel& out, const Vec3f& o, const Vec3f& d,
              int32_t excluded, int32_t depth, bool inside, bool primary, float n, float w);

// Nearest hit of the ray among the scene's triangles that pass the skip
// tests (excluded, facing, octant, centroid distance): the least distance
// 0 <= s < 1e8 of the two-sided triangle test, equal distances to the lowest
// list index. Returns that index or -1. Exposed for the tests and the
// benchmark; picks the widest vector unit of the machine once.
int32_t FindNearestHit(const TraceScene& scene, const Vec3f& o, const Vec3f& d, int32_t excluded,
                       bool inside, bool primary, float& distance);
// The same search with the portable four-lane (SSE2) form, for the tests.
int32_t FindNearestHitBaseline(const TraceScene& scene, const Vec3f& o, const Vec3f& d,
                               int32_t excluded, bool inside, bool primary, float& distance);
// Greatest depth of a ray path. A deeper request is traced to this depth: a
// path under total internal reflection keeps its full weight, so only the
// depth ends it, and each level costs a stack frame of the worker.
inline constexpr int32_t kMaxTraceBounces = 64;
