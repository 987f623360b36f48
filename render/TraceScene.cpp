// The nearest-hit search and the trace of one pixel.
//
// Every value that decides a pixel is computed with the same float
// operations, in the same order, as the plain form of the trace: the skip
// tests and the triangle test run lane by lane on the same inputs, and the
// library is built with -ffp-contract=off so no a * b + c becomes a fused
// multiply-add in one build and not in another. Only the work changes: whole
// blocks of triangles that provably fail the centroid test are passed over,
// and the rest are tested eight (or four) at a time.

#include "render/TraceScene.h"

#include <immintrin.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <new>
#include <type_traits>

#include "model/Geometry.h"
#include "render/TraceFacets.h"

// ---- Building the per-job arrays --------------------------------------------

namespace {

// Sort keys of a triangle: its centroid's coordinates, then its normal's
// (a block of one side of the stone faces one way, so that the rays that
// reach it from the other side pass it by). NaN sorts last so the ordering
// stays strict. keys[axis * n + i] holds key axis of triangle i.
constexpr int kKeys = 6;
void FillKeys(std::vector<float>& keys, const Triangle* tris, int32_t n) {
  keys.resize(size_t(kKeys) * size_t(n));
  for (int32_t i = 0; i < n; ++i) {
    const Triangle& t = tris[i];
    const float v[kKeys] = {t.centroid.x, t.centroid.y, t.centroid.z, t.normal.x, t.normal.y, t.normal.z};
    for (int a = 0; a < kKeys; ++a)
      keys[size_t(a) * size_t(n) + size_t(i)] = v[a] == v[a] ? v[a] : std::numeric_limits<float>::infinity();
  }
}

// Orders order[first, first + count) so that every run of eight is a
// cluster: split at a multiple of eight along the widest axis of the
// centroids, then each half again.
void Arrange(std::vector<int32_t>& order, const float* keys, int32_t n, int32_t first, int32_t count) {
  if (count <= kTraceLanes) return;
  float lo[kKeys], hi[kKeys];
  for (int a = 0; a < kKeys; ++a) {
    const float* k = keys + size_t(a) * size_t(n);
    float l = INFINITY, h = -INFINITY;
    for (int32_t i = first; i < first + count; ++i) {
      const float v = k[order[i]];
      if (v < l) l = v;
      if (v > h) h = v;
    }
    lo[a] = l, hi[a] = h;
  }
  int axis = 0;
  for (int a = 1; a < kKeys; ++a)
    if (hi[a] - lo[a] > hi[axis] - lo[axis]) axis = a;
  const int32_t blocks = (count + kTraceLanes - 1) / kTraceLanes;
  const int32_t left = (blocks + 1) / 2 * kTraceLanes;
  auto begin = order.begin() + first;
  const float* k = keys + size_t(axis) * size_t(n);
  std::nth_element(begin, begin + left, begin + count, [k](int32_t a, int32_t b) {
    const float ka = k[a], kb = k[b];
    return ka < kb || (ka == kb && a < b);
  });
  Arrange(order, keys, n, first, left);
  Arrange(order, keys, n, first + left, count - left);
}

// One member of a bound: a sphere and a cone of normal directions.
struct Member {
  double c[3] = {0, 0, 0};
  double radius = 0;
  double axis[3] = {0, 0, 1};
  double half = 0;  // radians
  bool sphere = true, cone = true;  // usable (finite, non-degenerate)
};

// The sphere holding every member's sphere and the cone holding every
// member's cone, in double. Both are grown by a relative and an absolute
// millionth so that rounding to float can only make them larger.
BlockBound Enclose(const Member* m, int count, double* half) {
  double sx = 0, sy = 0, sz = 0, ax = 0, ay = 0, az = 0;
  bool sphere = true, cone = true;
  for (int i = 0; i < count; ++i) {
    sx += m[i].c[0], sy += m[i].c[1], sz += m[i].c[2];
    ax += m[i].axis[0], ay += m[i].axis[1], az += m[i].axis[2];
    sphere = sphere && m[i].sphere;
    cone = cone && m[i].cone;
  }
  BlockBound b;
  const Vec3f centre = ToVec3f(Vec3d{sx / count, sy / count, sz / count});
  sphere = sphere && std::isfinite(centre.x) && std::isfinite(centre.y) && std::isfinite(centre.z);
  double radius = 0;
  for (int i = 0; i < count && sphere; ++i) {
    const double dx = m[i].c[0] - centre.x, dy = m[i].c[1] - centre.y, dz = m[i].c[2] - centre.z;
    radius = std::max(radius, std::sqrt(dx * dx + dy * dy + dz * dz) + m[i].radius);
  }
  sphere = sphere && std::isfinite(radius);
  b.cx = centre.x, b.cy = centre.y, b.cz = centre.z;
  b.radius = sphere ? NextFloatUp(static_cast<float>(radius * (1 + 1e-6) + 1e-6))
                    : std::numeric_limits<float>::infinity();
  b.extent = sphere ? std::fabs(centre.x) + std::fabs(centre.y) + std::fabs(centre.z) : 0;

  const double alen = std::sqrt(ax * ax + ay * ay + az * az);
  cone = cone && alen > 1e-6;
  double widest = 0;
  for (int i = 0; i < count && cone; ++i) {
    const double c = (m[i].axis[0] * ax + m[i].axis[1] * ay + m[i].axis[2] * az) / alen;
    widest = std::max(widest, std::acos(std::clamp(c, -1.0, 1.0)) + m[i].half);
  }
  const double kNearlyRight = 89.9 * M_PI / 180;  // a wider cone faces every way
  cone = cone && widest < kNearlyRight;
  b.ax = cone ? static_cast<float>(ax / alen) : 0;
  b.ay = cone ? static_cast<float>(ay / alen) : 0;
  b.az = cone ? static_cast<float>(az / alen) : 1;
  b.sinHalf = cone ? static_cast<float>(std::sin(widest) * (1 + 1e-6) + 1e-6) : 2;
  *half = cone ? widest * (1 + 1e-6) + 1e-6 : 4;
  return b;
}

// A member for an enclosing level from a bound already made.
Member MemberOf(const BlockBound& b, double half) {
  Member m;
  m.c[0] = b.cx, m.c[1] = b.cy, m.c[2] = b.cz;
  m.radius = b.radius;
  m.sphere = std::isfinite(b.radius);
  m.axis[0] = b.ax, m.axis[1] = b.ay, m.axis[2] = b.az;
  m.half = half;
  m.cone = b.sinHalf <= 1;
  return m;
}

void FillBlock(TriangleBlock& block, BlockBound& bound, double& half, const Triangle* tris,
               const int32_t* members, int32_t count) {
  block = TriangleBlock{};
  for (int i = 0; i < kTraceLanes; ++i) block.index[i] = -1;
  Member lanes[kTraceLanes];
  for (int i = 0; i < count; ++i) {
    const Triangle& t = tris[members[i]];
    block.nx[i] = t.normal.x, block.ny[i] = t.normal.y, block.nz[i] = t.normal.z;
    block.cx[i] = t.centroid.x, block.cy[i] = t.centroid.y, block.cz[i] = t.centroid.z;
    block.radiusSq[i] = t.radiusSq;
    block.mask[i] = t.OctantMask;
    block.index[i] = members[i];
    block.ax[i] = t.corners[0].x, block.ay[i] = t.corners[0].y, block.az[i] = t.corners[0].z;
    // The same subtractions as the triangle test makes, so the same bits.
    const Vec3f e1 = t.corners[1] - t.corners[0];
    const Vec3f e2 = t.corners[2] - t.corners[0];
    block.e1x[i] = e1.x, block.e1y[i] = e1.y, block.e1z[i] = e1.z;
    block.e2x[i] = e2.x, block.e2y[i] = e2.y, block.e2z[i] = e2.z;
    // The lane's centroid sphere, and its normal as a cone of no width.
    Member& m = lanes[i];
    m.c[0] = t.centroid.x, m.c[1] = t.centroid.y, m.c[2] = t.centroid.z;
    m.radius = std::sqrt(std::max(0.0, double(t.radiusSq)));
    m.sphere = std::isfinite(m.radius) && std::isfinite(m.c[0]) && std::isfinite(m.c[1]) &&
               std::isfinite(m.c[2]);
    const double x = t.normal.x, y = t.normal.y, z = t.normal.z;
    const double len = std::sqrt(x * x + y * y + z * z);
    m.cone = len > 1e-20 && std::isfinite(len);
    if (m.cone) m.axis[0] = x / len, m.axis[1] = y / len, m.axis[2] = z / len;
  }
  bound = Enclose(lanes, count, &half);
}

void FillGroup(BoundGroup& group, const BlockBound* bounds, int count) {
  group = BoundGroup{};
  for (int i = 0; i < count; ++i) {
    const BlockBound& b = bounds[i];
    group.cx[i] = b.cx, group.cy[i] = b.cy, group.cz[i] = b.cz;
    group.radius[i] = b.radius, group.extent[i] = b.extent;
    group.ax[i] = b.ax, group.ay[i] = b.ay, group.az[i] = b.az;
    group.sinHalf[i] = b.sinHalf;
    group.valid |= 1u << i;
  }
}

}  // namespace

void BuildPlainTraceScene(TraceScene& scene, const std::vector<Triangle>& triangles) {
  scene.triangles = triangles.data();
  scene.triangleCount = static_cast<int32_t>(triangles.size());
  scene.hasBlocks = false;
  scene.facetCount = 0;
  scene.tileImageSize = 0;
  scene.tileGeneration = 0;
}

void BuildTraceScene(TraceScene& scene, const std::vector<Triangle>& triangles) {
  const int32_t n = static_cast<int32_t>(triangles.size());
  scene.triangles = triangles.data();
  scene.triangleCount = n;
  scene.hasBlocks = true;
  scene.tileGeneration = 0;  // no eye runs until tiles are made from these triangles
  scene.order.resize(n);
  for (int32_t i = 0; i < n; ++i) scene.order[i] = i;
  FillKeys(scene.keys, triangles.data(), n);
  Arrange(scene.order, scene.keys.data(), n, 0, n);
  // Level 1: blocks of eight triangles. Level 2: groups of eight blocks,
  // each with a bound of its own holding its blocks' bounds, in the
  // super-groups of eight groups that the search tests first.
  const int32_t blocks = (n + kTraceLanes - 1) / kTraceLanes;
  const int32_t groups = (blocks + kTraceLanes - 1) / kTraceLanes;
  scene.blocks.resize(blocks);
  scene.bounds.resize(blocks);
  scene.halves.resize(blocks);
  for (int32_t b = 0; b < blocks; ++b)
    FillBlock(scene.blocks[b], scene.bounds[b], scene.halves[b], triangles.data(),
              scene.order.data() + b * kTraceLanes, std::min(kTraceLanes, n - b * kTraceLanes));
  scene.boundGroups.resize(groups);
  scene.groupBounds.resize(groups);
  for (int32_t g = 0; g < groups; ++g) {
    const int count = std::min(kTraceLanes, blocks - g * kTraceLanes);
    FillGroup(scene.boundGroups[g], scene.bounds.data() + g * kTraceLanes, count);
    Member members[kTraceLanes];
    for (int i = 0; i < count; ++i)
      members[i] = MemberOf(scene.bounds[g * kTraceLanes + i], scene.halves[g * kTraceLanes + i]);
    double half;
    scene.groupBounds[g] = Enclose(members, count, &half);
  }
  scene.superGroups.resize((groups + kTraceLanes - 1) / kTraceLanes);
  for (size_t s = 0; s < scene.superGroups.size(); ++s)
    FillGroup(scene.superGroups[s], scene.groupBounds.data() + s * kTraceLanes,
              std::min<int>(kTraceLanes, groups - int(s) * kTraceLanes));
  BuildFacets(scene);
  // Facets of one block with at most four triangles, twice over.
  scene.facetPairs.resize(size_t(scene.facetCount));
  for (int32_t f = 0; f < scene.facetCount; ++f) {
    TriangleBlock& pair = scene.facetPairs[size_t(f)];
    const int32_t b = scene.facetFirst[size_t(f)];
    const TriangleBlock& block = scene.facetBlocks[size_t(b)];
    if (scene.facetFirst[size_t(f) + 1] - b != 1 || block.index[kTraceLanes / 2] >= 0) {
      pair.index[kTraceLanes / 2] = -1;
      continue;
    }
    pair = block;
    auto twice = [](auto& lanes) {
      for (int i = 0; i < kTraceLanes / 2; ++i) lanes[i + kTraceLanes / 2] = lanes[i];
    };
    twice(pair.nx), twice(pair.ny), twice(pair.nz), twice(pair.cx), twice(pair.cy), twice(pair.cz);
    twice(pair.radiusSq), twice(pair.mask), twice(pair.index), twice(pair.ax), twice(pair.ay), twice(pair.az);
    twice(pair.e1x), twice(pair.e1y), twice(pair.e1z), twice(pair.e2x), twice(pair.e2y), twice(pair.e2z);
  }
}

// ---- What a path carries ---------------------------------------------------
//
// A path's nine values travel as two vectors of four: red, green, blue and
// alpha, then ISO, COS, WINDOW and HEADSHADOW (the table flag is set only
// for the eye ray, at the end). Every value is computed with the plain
// trace's own operations on its own lane; a lane that a step does not
// change in the plain trace (alpha) is never read afterwards.

namespace {

typedef float F4 __attribute__((vector_size(16)));
typedef int32_t I4 __attribute__((vector_size(16)));

struct Values {
  F4 colour;  // red, green, blue, alpha
  F4 light;   // ISO, COS, WINDOW, HEADSHADOW
};

inline F4 Load4(const float* p) {
  F4 v;
  __builtin_memcpy(&v, p, sizeof v);
  return v;
}

// What a pixel's trace keeps constant: the job's colours and mixing values,
// and for its index n the ratios of the Fresnel step (inside: ni = n,
// nt = 1; outside: ni = 1, nt = n).
struct Shading {
  F4 halfStone;    // 0.5 x stone colour
  F4 frostTarget;  // (1 - stone) x 0.5 + stone
  F4 clearStone;   // 1 - stone
  float clarity = 0, density = 0;
  int32_t bounces = 0;
  Values headShadow, window, background;
  float headShadowCos = 0;
  float n = 0;
  float eta[2] = {0, 0};         // ni / nt outside, inside
  float etaSq[2] = {0, 0};       // eta x eta
  bool denser[2] = {false, false};  // ni > nt
  float r0 = 0, clearR0 = 0;     // ((ni - nt) / (ni + nt))^2 (the same both ways), 1 - r0
};

__attribute__((always_inline)) inline void SetIndex(Shading& k, float n) {
  k.n = n;
  k.eta[0] = 1.0f / n;
  k.eta[1] = n / 1.0f;
  for (int i = 0; i < 2; ++i) k.etaSq[i] = k.eta[i] * k.eta[i];
  k.denser[0] = 1.0f > n;
  k.denser[1] = n > 1.0f;
  // (1 - n) / (1 + n) is minus (n - 1) / (n + 1) to the bit: one square for both.
  const float r = (n - 1.0f) / (n + 1.0f);
  k.r0 = r * r;
  k.clearR0 = 1.0f - k.r0;
}

__attribute__((always_inline)) inline Shading MakeShading(const RenderJob& job, float n) {
  Shading k;
  const Rgb& s = job.stoneColour;
  const F4 stone{s.r, s.g, s.b, 0};
  k.halfStone = 0.5f * stone;
  k.frostTarget = (1.0f - stone) * 0.5f + stone;
  k.clearStone = 1.0f - stone;
  k.clarity = job.clarity;
  k.density = job.colourDensity;
  k.bounces = std::min(job.bounces, kMaxTraceBounces);
  k.headShadowCos = job.headShadowCos;
  const Rgb& h = job.headShadowColour;
  k.headShadow = {F4{h.r, h.g, h.b, 1}, F4{0, 0, 0, 1}};
  const Rgb& w = job.windowColour;
  k.window = {F4{w.r, w.g, w.b, 1}, F4{0, 0, 1, 0}};
  const Rgb& b = job.backgroundColour;
  k.background = {F4{b.r, b.g, b.b, 0}, F4{-1, -1, -1, -1}};
  SetIndex(k, n);
  return k;
}

// The job's fields that MakeShading reads lie among these, which the
// worker's hints keep as the key of the constants they hold.
static_assert(std::is_standard_layout_v<RenderJob>);
constexpr size_t kShadingKeyFirst = offsetof(RenderJob, refractiveIndex);
static_assert(offsetof(RenderJob, headShadowCos) + sizeof(float) - kShadingKeyFirst == TraceHints::kShadingKeyBytes);
static_assert(sizeof(Shading) <= TraceHints::kShadingBytes && alignof(Shading) <= 32);
static_assert(std::is_trivially_copyable_v<Shading> && std::is_trivially_destructible_v<Shading>);

// A ray that leaves the stone: background for an eye ray, else head shadow,
// window or the environment map.
__attribute__((always_inline)) inline Values Exit(const TraceInputs& in, const Shading& k, const Vec3f& d, int32_t excluded,
                                                  bool primary) {
  if (primary) return k.background;
  if (k.headShadowCos > 0 && d.z >= k.headShadowCos) return k.headShadow;
  if (d.z < 0 || (excluded >= 0 && in.scene->triangles[excluded].normal.z < 0)) return k.window;
  // Map coordinates 0 to 254 for a unit direction; a longer or NaN one
  // (from a caller's non-unit normals) is held to the map, NaN at its centre.
  float u = 127.0f * d.x + 127.0f;
  float v = 127.0f * d.y + 127.0f;
  u = u >= 0.0f ? (u <= 254.0f ? u : 254.0f) : (u < 0.0f ? 0.0f : 127.0f);
  v = v >= 0.0f ? (v <= 254.0f ? v : 254.0f) : (v < 0.0f ? 0.0f : 127.0f);
  const int iu = static_cast<int>(u), iv = static_cast<int>(v);
  const float fu = u - static_cast<float>(iu), fv = v - static_cast<float>(iv);
  const float* t00 = in.environment + (iv * 256 + iu) * 4;
  const F4 a = Load4(t00), b = Load4(t00 + 4), c = Load4(t00 + 256 * 4), e = Load4(t00 + 256 * 4 + 4);
  const F4 top = a + (b - a) * fu;
  const F4 bottom = c + (e - c) * fu;
  F4 rgb = top + (bottom - top) * fv;
  // Bright light is boosted beyond the map's range.
  if (rgb[0] > 1 || rgb[1] > 1 || rgb[2] > 1) rgb = rgb * 1.15f;
  rgb[3] = 1;
  return {rgb, F4{1, d.z, 0, 0}};
}

// One level of a trace: the hit's branch that leaves the stone at once (an
// exit, already scaled, or nothing), the weight the other branch (the one
// that searches on) is scaled by, and what the level's mixing needs.
// Left uninitialised: a trace sets every field of the levels it reaches.
struct Level {
  Values leaving;  // t when the ray is inside (refracted out), else r
  float onward;    // transmittance or reflectance of the branch that goes on; 0: not followed
  float frost, s;
  bool inside;
};

void Store(RenderPixel& out, const Values& v, float tableFlag) {
  out = {v.colour[0], v.colour[1], v.colour[2], v.colour[3], v.light[0], v.light[1], v.light[2], v.light[3],
         tableFlag};
}

float TableFlag(const TraceInputs& in, int32_t hit, int32_t depth, int32_t bounces) {
  return hit >= 0 && depth < bounces && in.scene->triangles[hit].isTable ? 1.0f : 0.0f;
}

bool HasEyeTiles(const TraceScene& scene, const RenderJob& job) {
  return scene.tileImageSize == job.size && scene.tileImageSize > 0 && scene.tileEye == job.eye &&
         scene.tileViewTangent == job.viewTangent;
}

}  // namespace

// ---- Nearest-hit search -----------------------------------------------------

namespace {

// Box centres of the octants, bit 2 of the box number picking the negative
// half in x, bit 1 in y, bit 0 in z.
alignas(32) constexpr float kBoxCentreX[8] = {1, 1, 1, 1, -1, -1, -1, -1};
alignas(32) constexpr float kBoxCentreY[8] = {1, 1, -1, -1, 1, 1, -1, -1};
alignas(32) constexpr float kBoxCentreZ[8] = {1, -1, 1, -1, 1, -1, 1, -1};

// The plain list walk (below), for scenes without blocks.
int32_t SearchList(const TraceScene& scene, const Vec3f& o, const Vec3f& d, int32_t excluded,
                   bool inside, bool primary, float& distance);

// Four lanes: SSE2, present on every x86-64.
namespace sse2 {
constexpr int kW = 4;
typedef float F __attribute__((vector_size(16)));
typedef int32_t I __attribute__((vector_size(16)));
inline uint32_t Bits(I m) { return static_cast<uint32_t>(_mm_movemask_ps((__m128)m)); }
inline F RootOfLanes(F v) { return (F)_mm_sqrt_ps((__m128)v); }  // IEEE square root, lane by lane
// The value of which in the lane where least is least, the lowest such
// value on a tie (least holds no NaN).
inline int32_t LeastLane(F least, I which) {
  float best = std::numeric_limits<float>::infinity();
  int32_t lane = -1;
  for (int k = 0; k < kW; ++k)
    if (least[k] < best || (least[k] == best && which[k] < lane)) best = least[k], lane = which[k];
  return lane;
}
#include "render/TraceSearch.inc"
#include "render/TracePath.inc"
}  // namespace sse2

// Eight lanes: AVX2, chosen at run time where the processor has it.
#pragma GCC push_options
#pragma GCC target("avx2")
namespace avx2 {
constexpr int kW = 8;
typedef float F __attribute__((vector_size(32)));
typedef int32_t I __attribute__((vector_size(32)));
inline uint32_t Bits(I m) { return static_cast<uint32_t>(_mm256_movemask_ps((__m256)m)); }
inline F RootOfLanes(F v) { return (F)_mm256_sqrt_ps((__m256)v); }  // IEEE square root, lane by lane
// As the four-lane LeastLane, by halving: the least value in every lane,
// then the least which among the lanes that hold it.
inline int32_t LeastLane(F least, I which) {
  __m256 low = (__m256)least;
  low = _mm256_min_ps(low, _mm256_permute_ps(low, 0xb1));
  low = _mm256_min_ps(low, _mm256_permute_ps(low, 0x4e));
  low = _mm256_min_ps(low, _mm256_permute2f128_ps(low, low, 0x01));
  const __m256i none = _mm256_set1_epi32(std::numeric_limits<int32_t>::max());
  __m256i pick = _mm256_blendv_epi8(none, (__m256i)which, (__m256i)_mm256_cmp_ps((__m256)least, low, _CMP_EQ_OQ));
  pick = _mm256_min_epi32(pick, _mm256_shuffle_epi32(pick, 0xb1));
  pick = _mm256_min_epi32(pick, _mm256_shuffle_epi32(pick, 0x4e));
  pick = _mm256_min_epi32(pick, _mm256_permute2x128_si256(pick, pick, 0x01));
  return _mm256_cvtsi256_si32(pick);
}
#include "render/TraceSearch.inc"
#include "render/TracePath.inc"
}  // namespace avx2
#pragma GCC pop_options

// The plain search itself, for scenes without blocks: every triangle in
// list order with the model's own triangle test (the octant mask from the
// vector form, which equals SegmentIntersectsBox box by box).
int32_t SearchList(const TraceScene& scene, const Vec3f& o, const Vec3f& d, int32_t excluded,
                   bool inside, bool primary, float& distance) {
  const uint32_t rayMask = sse2::RayOctantMask(o, d);
  float best = 1e8f;
  int32_t hit = -1;
  for (int32_t i = 0; i < scene.triangleCount; ++i) {
    const Triangle& t = scene.triangles[i];
    const float facing = Dot(d, t.normal);
    const bool skipped = i == excluded || (inside && facing < 0) || (primary && facing > 0) ||
                         (t.OctantMask & rayMask) == 0 || LengthSq(Cross(d, t.centroid - o)) > t.radiusSq;
    float s;
    if (!skipped && IntersectRayTriangle(o, d, t.corners[0], t.corners[1], t.corners[2], s) && s >= 0 &&
        s < best)
      best = s, hit = i;
  }
  if (hit >= 0) distance = best;
  return hit;
}

struct SearchForms {
  decltype(&sse2::SearchBlocks) blocks;
  decltype(&sse2::SearchInside) inside;
  decltype(&sse2::SearchEyeRay) eye;
  decltype(&sse2::TraceHit) trace;
  decltype(&sse2::TracePixelAs) pixel;
  decltype(&sse2::TracePixelPairAs) pair;
};

SearchForms ChooseSearch() {
  __builtin_cpu_init();
  if (__builtin_cpu_supports("avx2"))
    return {avx2::SearchBlocks, avx2::SearchInside, avx2::SearchEyeRay, avx2::TraceHit, avx2::TracePixelAs, avx2::TracePixelPairAs};
  return {sse2::SearchBlocks, sse2::SearchInside, sse2::SearchEyeRay, sse2::TraceHit, sse2::TracePixelAs, sse2::TracePixelPairAs};
}

const SearchForms kWidest = ChooseSearch();
const SearchForms kBaseline = {sse2::SearchBlocks, sse2::SearchInside, sse2::SearchEyeRay, sse2::TraceHit, sse2::TracePixelAs, sse2::TracePixelPairAs};

inline int32_t Search(const SearchForms& forms, const TraceScene& scene, const Vec3f& o, const Vec3f& d,
               int32_t excluded, bool inside, bool primary, float& distance, TraceHints* hints,
               int32_t depth) {
  if (!scene.hasBlocks) return SearchList(scene, o, d, excluded, inside, primary, distance);
  if (inside && !primary && scene.facetCount > 0) {
    int32_t* atDepth = hints != nullptr ? &hints->atDepth[std::clamp(depth, 0, kMaxTraceBounces)] : nullptr;
    return forms.inside(scene, o, d, excluded, distance, atDepth);
  }
  return forms.blocks(scene, o, d, excluded, inside, primary, distance);
}

}  // namespace

int32_t FindNearestHitBaseline(const TraceScene& scene, const Vec3f& o, const Vec3f& d,
                               int32_t excluded, bool inside, bool primary, float& distance,
                               TraceHints* hints, int32_t depth) {
  return Search(kBaseline, scene, o, d, excluded, inside, primary, distance, hints, depth);
}

int32_t FindNearestHit(const TraceScene& scene, const Vec3f& o, const Vec3f& d, int32_t excluded,
                       bool inside, bool primary, float& distance, TraceHints* hints, int32_t depth) {
  return Search(kWidest, scene, o, d, excluded, inside, primary, distance, hints, depth);
}

int32_t FindEyeHit(const TraceScene& scene, const RenderJob& job, int32_t x, int32_t y,
                   const Vec3f& d, float& distance, TraceHints* hints) {
  return kWidest.eye(scene, job, x, y, d, distance, hints);
}

int32_t FindEyeHitBaseline(const TraceScene& scene, const RenderJob& job, int32_t x, int32_t y,
                           const Vec3f& d, float& distance, TraceHints* hints) {
  return kBaseline.eye(scene, job, x, y, d, distance, hints);
}

int32_t FindNearestHitInBlocks(const TraceScene& scene, const Vec3f& o, const Vec3f& d,
                               int32_t excluded, bool inside, bool primary, float& distance,
                               bool baseline) {
  if (!scene.hasBlocks) return SearchList(scene, o, d, excluded, inside, primary, distance);
  return (baseline ? kBaseline : kWidest).blocks(scene, o, d, excluded, inside, primary, distance);
}

// ---- Tracing ----------------------------------------------------------------

void TraceRay(const TraceInputs& in, RenderPixel& out, const Vec3f& o, const Vec3f& d,
              int32_t excluded, int32_t depth, bool inside, bool primary, float n, float w) {
  const Shading k = MakeShading(*in.job, n);
  if (!inside && !primary) return Store(out, Exit(in, k, d, excluded, primary), 0);
  float s = 0;
  const int32_t hit = FindNearestHit(*in.scene, o, d, excluded, inside, primary, s, in.hints, depth);
  Store(out, kWidest.trace(in, k, o, d, excluded, depth, inside, primary, w, hit, s),
        primary ? TableFlag(in, hit, depth, k.bounces) : 0.0f);
}

void TracePixel(const TraceInputs& in, int32_t x, int32_t y, RenderPixel& out) {
  kWidest.pixel(in, x, y, out);
}

void TracePixelBaseline(const TraceInputs& in, int32_t x, int32_t y, RenderPixel& out) {
  kBaseline.pixel(in, x, y, out);
}

void TracePixelPair(const TraceInputs& in, int32_t x, int32_t y, RenderPixel* out) { kWidest.pair(in, x, y, out); }

void TracePixelPairBaseline(const TraceInputs& in, int32_t x, int32_t y, RenderPixel* out) {
  kBaseline.pair(in, x, y, out);
}
