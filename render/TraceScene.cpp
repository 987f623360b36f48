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
#include <limits>

// ---- Building the per-job arrays --------------------------------------------

namespace {

// Sort keys of a triangle: its centroid's coordinates, then its normal's
// (a block of one side of the stone faces one way, so that the rays that
// reach it from the other side pass it by). NaN sorts last so the ordering
// stays strict.
constexpr int kKeys = 6;
float CentroidKey(const Triangle& t, int axis) {
  const float keys[kKeys] = {t.centroid.x, t.centroid.y, t.centroid.z,
                             t.normal.x,   t.normal.y,   t.normal.z};
  const float v = keys[axis];
  return v == v ? v : std::numeric_limits<float>::infinity();
}

// Orders order[first, first + count) so that every run of eight is a
// cluster: split at a multiple of eight along the widest axis of the
// centroids, then each half again.
void Arrange(std::vector<int32_t>& order, const Triangle* tris, int32_t first, int32_t count) {
  if (count <= kTraceLanes) return;
  float lo[kKeys], hi[kKeys];
  for (int a = 0; a < kKeys; ++a) lo[a] = INFINITY, hi[a] = -INFINITY;
  for (int32_t i = first; i < first + count; ++i)
    for (int a = 0; a < kKeys; ++a) {
      const float v = CentroidKey(tris[order[i]], a);
      if (v < lo[a]) lo[a] = v;
      if (v > hi[a]) hi[a] = v;
    }
  int axis = 0;
  for (int a = 1; a < kKeys; ++a)
    if (hi[a] - lo[a] > hi[axis] - lo[axis]) axis = a;
  const int32_t blocks = (count + kTraceLanes - 1) / kTraceLanes;
  const int32_t left = (blocks + 1) / 2 * kTraceLanes;
  auto begin = order.begin() + first;
  std::nth_element(begin, begin + left, begin + count, [&](int32_t a, int32_t b) {
    const float ka = CentroidKey(tris[a], axis), kb = CentroidKey(tris[b], axis);
    return ka < kb || (ka == kb && a < b);
  });
  Arrange(order, tris, first, left);
  Arrange(order, tris, first + left, count - left);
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
  b.radius = sphere ? std::nextafter(static_cast<float>(radius * (1 + 1e-6) + 1e-6), INFINITY)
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

void BuildTraceScene(TraceScene& scene, const std::vector<Triangle>& triangles) {
  const int32_t n = static_cast<int32_t>(triangles.size());
  scene.triangles = triangles.data();
  scene.triangleCount = n;
  scene.order.resize(n);
  for (int32_t i = 0; i < n; ++i) scene.order[i] = i;
  Arrange(scene.order, triangles.data(), 0, n);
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
}

// ---- Nearest-hit search -----------------------------------------------------

namespace {

// Box centres of the octants, bit 2 of the box number picking the negative
// half in x, bit 1 in y, bit 0 in z.
alignas(32) constexpr float kBoxCentreX[8] = {1, 1, 1, 1, -1, -1, -1, -1};
alignas(32) constexpr float kBoxCentreY[8] = {1, 1, -1, -1, 1, 1, -1, -1};
alignas(32) constexpr float kBoxCentreZ[8] = {1, -1, 1, -1, 1, -1, 1, -1};

// Four lanes: SSE2, present on every x86-64.
namespace sse2 {
constexpr int kW = 4;
typedef float F __attribute__((vector_size(16)));
typedef int32_t I __attribute__((vector_size(16)));
inline uint32_t Bits(I m) { return static_cast<uint32_t>(_mm_movemask_ps((__m128)m)); }
#include "render/TraceSearch.inc"
}  // namespace sse2

// Eight lanes: AVX2, chosen at run time where the processor has it.
#pragma GCC push_options
#pragma GCC target("avx2")
namespace avx2 {
constexpr int kW = 8;
typedef float F __attribute__((vector_size(32)));
typedef int32_t I __attribute__((vector_size(32)));
inline uint32_t Bits(I m) { return static_cast<uint32_t>(_mm256_movemask_ps((__m256)m)); }
#include "render/TraceSearch.inc"
}  // namespace avx2
#pragma GCC pop_options

using SearchFn = int32_t (*)(const TraceScene&, const Vec3f&, const Vec3f&, int32_t, bool, bool,
                             float&);

SearchFn ChooseSearch() {
  __builtin_cpu_init();
  if (__builtin_cpu_supports("avx2")) return avx2::Search;
  return sse2::Search;
}

const SearchFn kSearch = ChooseSearch();

}  // namespace

int32_t FindNearestHitBaseline(const TraceScene& scene, const Vec3f& o, const Vec3f& d,
                               int32_t excluded, bool inside, bool primary, float& distance) {
  return sse2::Search(scene, o, d, excluded, inside, primary, distance);
}

int32_t FindNearestHit(const TraceScene& scene, const Vec3f& o, const Vec3f& d, int32_t excluded,
                       bool inside, bool primary, float& distance) {
  return kSearch(scene, o, d, excluded, inside, primary, distance);
}

// ---- Tracing ----------------------------------------------------------------

namespace {

constexpr RenderPixel kZeroPixel{0, 0, 0, 0, 0, 0, 0, 0, 0};

// A ray that leaves the stone: background for an eye ray, else head shadow,
// window or the environment map.
void Exit(const TraceInputs& in, RenderPixel& out, const Vec3f& d, int32_t excluded, bool primary) {
  const RenderJob& job = *in.job;
  if (primary) {
    out = {job.backgroundColour.r, job.backgroundColour.g, job.backgroundColour.b, 0, -1, -1, -1, -1, 0};
    return;
  }
  if (job.headShadowCos > 0 && d.z >= job.headShadowCos) {
    out = {job.headShadowColour.r, job.headShadowColour.g, job.headShadowColour.b, 1, 0, 0, 0, 1, 0};
    return;
  }
  if (d.z < 0 || (excluded >= 0 && in.scene->triangles[excluded].normal.z < 0)) {
    out = {job.windowColour.r, job.windowColour.g, job.windowColour.b, 1, 0, 0, 1, 0, 0};
    return;
  }
  // Map coordinates 0 to 254 for a unit direction; a longer or NaN one
  // (from a caller's non-unit normals) is held to the map, NaN at its centre.
  float u = 127.0f * d.x + 127.0f;
  float v = 127.0f * d.y + 127.0f;
  u = u >= 0.0f ? (u <= 254.0f ? u : 254.0f) : (u < 0.0f ? 0.0f : 127.0f);
  v = v >= 0.0f ? (v <= 254.0f ? v : 254.0f) : (v < 0.0f ? 0.0f : 127.0f);
  const int iu = static_cast<int>(u), iv = static_cast<int>(v);
  const float fu = u - static_cast<float>(iu), fv = v - static_cast<float>(iv);
  const float* t00 = in.environment + (iv * 256 + iu) * 4;
  const float* t10 = t00 + 4;
  const float* t01 = t00 + 256 * 4;
  const float* t11 = t01 + 4;
  float rgb[3];
  for (int ch = 0; ch < 3; ++ch) {
    const float top = t00[ch] + (t10[ch] - t00[ch]) * fu;
    const float bottom = t01[ch] + (t11[ch] - t01[ch]) * fu;
    rgb[ch] = top + (bottom - top) * fv;
  }
  if (rgb[0] > 1 || rgb[1] > 1 || rgb[2] > 1)
    for (float& c : rgb) c *= 1.15f;  // bright light is boosted beyond the map's range
  out = {rgb[0], rgb[1], rgb[2], 1, 1, d.z, 0, 0, 0};
}

void ScaleBranch(RenderPixel& p, float f) {
  p.red *= f, p.green *= f, p.blue *= f;
  p.iso *= f, p.cos *= f, p.window *= f, p.headShadow *= f;
}

}  // namespace

void TraceRay(const TraceInputs& in, RenderPixel& out, const Vec3f& o, const Vec3f& d,
              int32_t excluded, int32_t depth, bool inside, bool primary, float n, float w) {
  const RenderJob& job = *in.job;
  // Reflected off the outside of a convex stone: it cannot come back.
  if (!inside && !primary) return Exit(in, out, d, excluded, primary);
  float s = 0;
  const int32_t hit = FindNearestHit(*in.scene, o, d, excluded, inside, primary, s);
  if (hit < 0) return Exit(in, out, d, excluded, primary);
  const Rgb& stone = job.stoneColour;
  if (depth >= std::min(job.bounces, kMaxTraceBounces)) {
    out = {0.5f * stone.r, 0.5f * stone.g, 0.5f * stone.b, 1, 1, d.z, 0, 0, 0};
    return;
  }
  const Triangle& tri = in.scene->triangles[hit];
  const Vec3f p = o + d * s;
  Vec3f m = tri.normal;
  if (Dot(d, m) > 0) m = -m;
  const float c = Dot(d, m);
  const float ni = inside ? n : 1.0f, nt = inside ? 1.0f : n;
  const float eta = ni / nt;
  const float q = (1.0f - c * c) * (eta * eta);
  float reflectance = 1.0f;  // total internal reflection
  if (!(ni > nt && q > 1.0f)) {
    const float x = ni > nt ? std::sqrt(1.0f - q) : -c;
    float r0 = (ni - nt) / (ni + nt);
    r0 = r0 * r0;
    const float y = 1.0f - x, y2 = y * y;
    reflectance = r0 + (1.0f - r0) * (y2 * y2 * y);  // Schlick: (1 - x)^5
  }
  const float transmittance = 1.0f - reflectance;
  const float frost = tri.frosting;
  RenderPixel t = kZeroPixel, r = kZeroPixel;
  // Branches of less than 0.04 of weight are not followed.
  if (transmittance * w * (1.0f - frost) > 0.04f) {
    const float k = eta * -c - std::sqrt(1.0f - q);
    const Vec3f dir{eta * d.x + k * m.x, eta * d.y + k * m.y, eta * d.z + k * m.z};
    TraceRay(in, t, p, dir, hit, depth + 1, !inside, false, n, transmittance);
    ScaleBranch(t, transmittance);
  }
  if (reflectance * w * (1.0f - frost) > 0.04f) {
    const Vec3f dir = d - m * (2.0f * c);
    // Reflected off the outside, the ray leaves at once (the first step of its trace).
    if (inside)
      TraceRay(in, r, p, dir, hit, depth + 1, inside, false, n, reflectance);
    else
      Exit(in, r, dir, hit, false);
    ScaleBranch(r, reflectance);
  }
  const float clarity = job.clarity;
  const float sc[3] = {stone.r, stone.g, stone.b};
  const float tc[3] = {t.red, t.green, t.blue}, rc[3] = {r.red, r.green, r.blue};
  float v[3];
  for (int ch = 0; ch < 3; ++ch) {
    const float sh = sc[ch];
    v[ch] = (tc[ch] - 0.5f * sh) * clarity + 0.5f * sh + rc[ch];
    v[ch] = v[ch] + frost * (((1.0f - sh) * 0.5f + sh) - v[ch]);
  }
  if (inside) {  // absorption along the segment o..p inside the stone
    const float a = s * job.colourDensity * 0.5f;
    for (int ch = 0; ch < 3; ++ch) {
      const float absorbed = v[ch] - (1.0f - sc[ch]) * a;
      v[ch] = absorbed > 0.0f ? absorbed : 0.0f;
    }
  }
  out.red = v[0], out.green = v[1], out.blue = v[2];
  out.alpha = 1;
  out.iso = (t.iso - 0.5f) * clarity + 0.5f + r.iso;
  out.cos = (t.cos - 0.5f) * clarity + 0.5f + r.cos;
  out.window = t.window * clarity + r.window;
  out.headShadow = t.headShadow * clarity + r.headShadow;
  out.tableFlag = primary && tri.isTable ? 1.0f : 0.0f;
}

void TracePixel(const TraceInputs& in, int32_t x, int32_t y, RenderPixel& out) {
  const RenderJob& job = *in.job;
  const float size = static_cast<float>(job.size);
  const float g = job.viewTangent;
  Vec3f d{(2.0f * (static_cast<float>(x) + 0.5f) / size - 1.0f) * g,
          (1.0f - 2.0f * (static_cast<float>(y) + 0.5f) / size) * g, -1.0f};
  const float lengthSq = LengthSq(d);
  if (lengthSq > 0) {
    const float length = std::sqrt(lengthSq);
    d = {d.x / length, d.y / length, d.z / length};
  }
  // An eye ray whose line passes outside the bound cannot meet the stone.
  if (LengthSq(Cross(d, Vec3f{} - job.eye)) > job.bound) {
    out = {job.backgroundColour.r, job.backgroundColour.g, job.backgroundColour.b, 0, -1, -1, -1, -1, 0};
    return;
  }
  if (!(job.dispersion > 0)) {
    TraceRay(in, out, job.eye, d, -1, 0, false, true, job.refractiveIndex, 1.0f);
    return;
  }
  // Dispersion: red from the red trace, blue from the blue one, the rest from green.
  RenderPixel red, blue;
  TraceRay(in, red, job.eye, d, -1, 0, false, true, job.indexRed, 1.0f);
  TraceRay(in, out, job.eye, d, -1, 0, false, true, job.indexGreen, 1.0f);
  TraceRay(in, blue, job.eye, d, -1, 0, false, true, job.indexBlue, 1.0f);
  out.red = red.red;
  out.blue = blue.blue;
}
