#pragma once
// The ray tracer's working form of one job: the job's triangles laid out for
// the nearest-hit search, and the tracing of one pixel. Built by the thread
// that submits the job, read by every worker without a lock while it runs.
//
// Three layouts serve the search, each giving exactly the plain search's
// answer:
// - blocks: eight lanes a block grouped by place, each block with a bounding
//   sphere and a cone of normals, searched whole (any ray);
// - facets: the triangles of one facet (they share the facet's normal) in a
//   group with the group's plane. A ray inside the stone is tested first on
//   a candidate facet (the one the neighbouring pixel's ray met at the same
//   depth); every other facet is passed over only where the float triangle
//   test provably cannot find a nearer hit on it, else it is tested exactly;
// - eye tiles: for the job's eye rays, each tile of pixels has blocks of its
//   own holding the triangles that any of its rays could reach (the others
//   fail the plain search's facing or centroid test for every ray of the tile),
//   each with the pixels whose rays its float test can hit at all. A worker
//   searches a run of up to eight pixels of a tile's row at once, a ray a lane.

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

// Beside each eye tile block, per lane: the pixel columns x0 .. x1 and
// rows y0 .. y1 outside which no eye ray of the job can hit the lane's
// triangle (an empty lane holds none).
struct alignas(32) TileSpans {
  int32_t x0[kTraceLanes], x1[kTraceLanes], y0[kTraceLanes], y1[kTraceLanes];
};

// Eight facets, field by field: the members' shared normal n, the facet's
// plane n . x + off, and the bounds (see TraceFacets.cpp) that say when the
// float triangle test on a member cannot hit nearer than a given distance:
// |n . o + off| must exceed a0 + a1 |o| and |n . d| bounds the rest with b |d|.
struct alignas(32) FacetGroupBlock {
  float nx[kTraceLanes], ny[kTraceLanes], nz[kTraceLanes];
  float off[kTraceLanes];
  float a0[kTraceLanes], a1[kTraceLanes], b[kTraceLanes];
  uint32_t valid = 0;  // one bit per facet that exists
};

// Beside each lane of a facet's triangle blocks: per corner, what the hit
// point's barycentric coordinate of that corner must exceed for every other
// facet to be passed over at once (alpha + beta |o| + gamma s |d| + nu err,
// see TraceFacets.cpp; the fourth entry always passes), the longest of the
// lane's two edges and the product of their lengths. Lanes that can never
// take the short way hold +inf in alpha.
struct alignas(16) ShortWayLane {
  float alpha[4], beta[4], gamma[4], nu[4];
  float edge, area;
  float unused[2];
};
struct FacetLanes {
  ShortWayLane lanes[kTraceLanes];
};

struct TraceScene {
  // Blocks.
  std::vector<TriangleBlock> blocks;
  std::vector<BlockBound> bounds;
  std::vector<BoundGroup> boundGroups;  // bounds[8g .. 8g + 7] as group g
  std::vector<BlockBound> groupBounds;  // one bound around each group's blocks
  std::vector<BoundGroup> superGroups;  // groupBounds[8s .. 8s + 7] as super-group s
  std::vector<double> halves;           // each block's cone half-angle (radians), for the groups
  const Triangle* triangles = nullptr;  // the job's own list, by list index
  int32_t triangleCount = 0;
  bool hasBlocks = false;  // false: the search walks the list as the plain search does

  // Facets: facet f's triangles fill facetBlocks[facetFirst[f] .. facetFirst[f + 1]).
  int32_t facetCount = 0;  // 0: no facet layout (too many facets for it to pay)
  std::vector<FacetGroupBlock> facetGroups;  // facets 8g .. 8g + 7
  std::vector<TriangleBlock> facetBlocks;
  std::vector<FacetLanes> facetLanes;        // beside facetBlocks
  std::vector<int32_t> facetFirst;
  std::vector<int32_t> facetOf;              // the facet of each list index
  // Facet f's triangles for two rays at once when they fill lanes 0 to 3 of
  // one block: lanes 4 to 7 repeat lanes 0 to 3 (else index[4] is -1).
  std::vector<TriangleBlock> facetPairs;
  float cornerReach = 0;                     // no corner is farther from the origin

  // Eye tiles of one job: tile (tx, ty) of tileSide x tileSide pixels holds
  // tileBlocks[tileFirst[t] .. tileFirst[t + 1]), t = ty * tilesX + tx.
  // Valid for eye rays of a job with this size, eye and view tangent only.
  int32_t tileImageSize = 0;  // 0: no tiles
  Vec3f tileEye;
  float tileViewTangent = 0;
  int32_t tileSide = 0, tilesX = 0;
  std::vector<int32_t> tileFirst;
  std::vector<TriangleBlock> tileBlocks;
  std::vector<TileSpans> tileSpans;  // beside tileBlocks
  // Names this build of the eye tiles among every build of the process (0:
  // none), so that what a worker keeps from one (EyeRun) is not taken for another.
  uint64_t tileGeneration = 0;

  // Scratch of the build, kept so that a new job of the same size allocates nothing.
  std::vector<int32_t> order;
  std::vector<float> keys;
  std::vector<double> scratch;
  std::vector<double> planes;
  std::vector<int32_t> runs;
  std::vector<uint64_t> pairs;
  std::vector<int32_t> spans;  // each triangle's columns and rows (x0, x1, y0, y1)
  // The eye tiles' terms that depend only on the size and the view tangent.
  std::vector<double> tileTerms;
  int32_t tileTermsSize = 0;
  float tileTermsTangent = 0;
};

// Fills scene from the job's triangle list: the blocks and, when the list
// has few enough facets, the facet layout.
void BuildTraceScene(TraceScene& scene, const std::vector<Triangle>& triangles);
// Only what the plain list walk needs (for jobs of a few pixels, where any
// layout costs more than it saves).
void BuildPlainTraceScene(TraceScene& scene, const std::vector<Triangle>& triangles);
// Adds the eye tiles of a job of that size, eye and view tangent to a scene
// built from the job's triangles.
void BuildEyeTiles(TraceScene& scene, int32_t size, const Vec3f& eye, float viewTangent);

// Greatest depth of a ray path. A deeper request is traced to this depth: a
// path under total internal reflection keeps its full weight, so only the
// depth ends it, and each level costs a stack frame of the worker.
inline constexpr int32_t kMaxTraceBounces = 64;

// The eye rays of a run of pixels x0 .. x1 - 1 of row y inside one tile,
// taken together (a ray a lane) in the eye tiles of build generation, from
// eye: each pixel's ray, whether its line passes within bound (bit i of
// near for pixel x0 + i), and for those its hit.
struct EyeRun {
  uint64_t generation = 0;  // 0: holds nothing
  Vec3f eye;
  float bound = 0;
  int32_t y = -1, x0 = 0, x1 = 0;
  uint32_t near = 0;
  float dx[kTraceLanes] = {}, dy[kTraceLanes] = {}, dz[kTraceLanes] = {};
  float distance[kTraceLanes] = {};
  int32_t hit[kTraceLanes] = {};
};

// Per worker: where a search looks first, and what it updates when the
// nearest hit is elsewhere. Changes only the speed of a search.
// - atDepth: the facet each depth's ray met last (FindNearestHit);
// - onPath: for the rays of a trace, the facet met last by a ray of that
//   depth whose path met the same facets before it (by a hash of the path
//   and the depth: paths that share an entry only slow each other down);
// - eyeRun: the rays, bound tests and hits of the run of pixels of the last
//   eye ray traced;
// - shading: the constants of the last job traced.
struct TraceHints {
  static constexpr int32_t kPathEntries = 2048;
  int32_t atDepth[kMaxTraceBounces + 1];
  int32_t onPath[kPathEntries];
  EyeRun eyeRun;
  // The shading constants of the last pixel's trace (held as the trace's
  // own type, made there) and the bytes of the job's fields from
  // refractiveIndex to headShadowCos they were made from.
  static constexpr size_t kShadingBytes = 320, kShadingKeyBytes = 96;
  alignas(32) unsigned char shading[kShadingBytes];
  unsigned char shadingKey[kShadingKeyBytes];
  bool shadingKnown = false;
  TraceHints() {
    for (int32_t& f : atDepth) f = -1;
    for (int32_t& f : onPath) f = -1;
  }
  // The entry of a ray at depth whose path so far hashes to path.
  static int32_t PathEntry(uint32_t path, int32_t depth) {
    return static_cast<int32_t>((path * 67u + static_cast<uint32_t>(depth) * 2654435761u) %
                                static_cast<uint32_t>(kPathEntries));
  }
};

// Everything a trace reads: the job's constants, its scene and the
// environment map (256 x 256 texels of red, green, blue, alpha), and the
// worker's hints (none: every search looks without a candidate).
struct TraceInputs {
  const RenderJob* job = nullptr;
  const TraceScene* scene = nullptr;
  const float* environment = nullptr;
  TraceHints* hints = nullptr;
};

// Traces pixel (x, y) of the job into out: the eye ray, the bound, one trace
// or three with dispersion.
void TracePixel(const TraceInputs& in, int32_t x, int32_t y, RenderPixel& out);
// Traces pixels (x, y) and (x + 1, y) into out[0] and out[1], the same
// pixels as two TracePixel calls give; their paths are followed side by
// side, so that where they meet the same facet both are tested at once.
void TracePixelPair(const TraceInputs& in, int32_t x, int32_t y, RenderPixel* out);
void TracePixelPairBaseline(const TraceInputs& in, int32_t x, int32_t y, RenderPixel* out);
// The same with the portable four-lane (SSE2) form, for the tests.
void TracePixelBaseline(const TraceInputs& in, int32_t x, int32_t y, RenderPixel& out);

// One ray of a trace: the hit, the split into a refracted and a reflected
// branch, the mixing, or the exit when it leaves the stone. excluded is the
// list index of the facet the ray starts on (-1 for an eye ray).
void TraceRay(const TraceInputs& in, RenderPixel& out, const Vec3f& o, const Vec3f& d,
              int32_t excluded, int32_t depth, bool inside, bool primary, float n, float w);

// Nearest hit of the ray among the scene's triangles that pass the skip
// tests (excluded, facing, octant, centroid distance): the least distance
// 0 <= s < 1e8 of the two-sided triangle test, equal distances to the lowest
// list index. Returns that index or -1. Exposed for the tests and the
// benchmark; picks the widest vector unit of the machine once. Inside rays
// use the facet layout when the scene has one, looking first where the
// hints (when given) say for a ray of that depth, and updating them.
int32_t FindNearestHit(const TraceScene& scene, const Vec3f& o, const Vec3f& d, int32_t excluded,
                       bool inside, bool primary, float& distance, TraceHints* hints = nullptr,
                       int32_t depth = 0);
// The same search with the portable four-lane (SSE2) form, for the tests.
int32_t FindNearestHitBaseline(const TraceScene& scene, const Vec3f& o, const Vec3f& d,
                               int32_t excluded, bool inside, bool primary, float& distance,
                               TraceHints* hints = nullptr, int32_t depth = 0);
// The search of eye ray (x, y) of the job through its eye tiles (the blocks
// where the scene has none for this job), with each vector form. With hints,
// as a worker makes it: the pixels from (x, y) to the right in its tile are
// searched together and kept in the hints for the next calls.
int32_t FindEyeHit(const TraceScene& scene, const RenderJob& job, int32_t x, int32_t y,
                   const Vec3f& d, float& distance, TraceHints* hints = nullptr);
int32_t FindEyeHitBaseline(const TraceScene& scene, const RenderJob& job, int32_t x, int32_t y,
                           const Vec3f& d, float& distance, TraceHints* hints = nullptr);
// The block search alone (any ray), with each vector form, for the tests.
int32_t FindNearestHitInBlocks(const TraceScene& scene, const Vec3f& o, const Vec3f& d,
                               int32_t excluded, bool inside, bool primary, float& distance,
                               bool baseline);
