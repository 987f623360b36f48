// The facet layout of a trace scene and the eye tiles of a job.
//
// A facet's triangles all carry the facet's normal n, so the triangles with
// the same normal bits form a group; each gets the plane n . x + off through
// its members. A member's own plane (through its float corners, as the float
// triangle test sees it) strays from the group's by at most ang |x| + dv in
// units of |n|.
//
// The float triangle test on a member k computes t = num / det with
// |num - num*| <= K1 |o - a| |e1| |e2| and |det - det*| <= K2 |d| |e1| |e2|
// (TraceFacets.h), where num* / |N| is the ray origin's distance f(o) from
// the member's plane and det* / |N| minus the ray's slope g against it
// (N = e1 x e2). So |t| > s whenever
//   |f(o)| - K1 |o - a| scale > s (|g| + K2 scale |d|),  scale = |e1| |e2| / |N|,
// and t < 0 whenever f(o) and g have one sign with |f(o)| > K1 |o - a| scale
// and |g| > K2 scale |d|. In units of |n|, with the group's plane and its
// members' strays, these are the tests of the search with
//   a0 = dv + 4u |off| + |n| K1 scale R,  a1 = 4u |n| + ang + |n| K1 scale,
//   b = 4.5u |n| + ang + |n| K2 scale
// (R: the farthest member corner from the origin; the 4u and 4.5u terms are
// the rounding of n . o + off and n . d themselves).
//
// The short way past every other facet. Let the ray hit triangle c of facet
// H at q*, whose barycentric coordinates are all at least l. For another
// facet G let m and M bound its members' planes at c's corners from above
// (least and greatest over the corners, strays included), m < 0. Then
// f(q*) <= l m + max(M, 0) for every member. Either the float facing test
// already skips the member (dot(d, n) < 0), or the ray heads out through its
// plane (or nearly along it), and then f(o) = f(q*) - s* g puts the origin
// deep enough for |t| > s above as soon as
//   l (-m) > max(M, 0) + |n| K1 scale (R + |o|) + s |d| (|n| K2 scale
//            + 2.01 (4.5u |n| + ang)) + (|n| + ang) |d| err,
// err bounding |s - s*| (K1 |o - a| + K2 s |d|) |e1| |e2| / |det|. Taking the
// greatest ratio over every G gives each triangle's alpha (the constant
// term), beta (per |o|), gamma (per s |d|) and nu (per |d| err); l is read
// from the float test less its rounding (kBarycentricRounding).

#include "render/TraceFacets.h"

#include <immintrin.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <cmath>
#include <limits>

namespace {

constexpr double kU = 5.9604644775390625e-8;  // 2^-24
constexpr double kK1 = kNumeratorRounding, kK2 = kDeterminantRounding;
constexpr float kInf = std::numeric_limits<float>::infinity();

// A non-negative bound as a float no smaller than it; NaN stays NaN.
float Up(double x) {
  if (std::isnan(x)) return std::numeric_limits<float>::quiet_NaN();
  if (!(x < 3e38)) return kInf;
  float f = static_cast<float>(x * (1 + 1e-9));
  while (double(f) < x) f = NextFloatUp(f);
  return f;
}

struct D3 {
  double x, y, z;
};
D3 ToD(const Vec3f& v) { return {v.x, v.y, v.z}; }
double Dot(const D3& a, const D3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
D3 Cross(const D3& a, const D3& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
double Norm(const D3& a) { return std::sqrt(Dot(a, a)); }

// One facet's plane, the strays of its members from it, and a sphere
// holding its members' corners.
struct FacetPlane {
  D3 n{0, 0, 0};
  double length = 0;  // |n|
  double off = 0;     // as stored (a float)
  double ang = 0, dv = 0, scale = 0, reach = 0;
  D3 centre{0, 0, 0};
  double radius = 0;
  bool usable = false;  // every member a proper triangle with finite values
  double centreNorm = 0;
  // The numerators of the short way's four terms (see the top), and how
  // deep a triangle must lie below the plane for its corners to be left
  // unexamined.
  double constant = 0, perOrigin = 0, perDistance = 0, perError = 0, slight = 0;
};

// own: four doubles for each member (its unit normal and offset).
FacetPlane MakePlane(const Triangle* tris, const int32_t* members, int32_t count, double* own) {
  FacetPlane p;
  p.n = ToD(tris[members[0]].normal);
  p.length = Norm(p.n);
  bool usable = std::isfinite(p.length) && p.length > 0;
  // Each member's own unit normal (turned to agree with n) and offset in units of |n|.
  double offSum = 0;
  D3 sum{0, 0, 0};
  for (int32_t i = 0; i < count && usable; ++i) {
    const Triangle& t = tris[members[i]];
    const Vec3f e1f = t.corners[1] - t.corners[0], e2f = t.corners[2] - t.corners[0];
    const D3 e1 = ToD(e1f), e2 = ToD(e2f), a = ToD(t.corners[0]);
    const D3 normal = Cross(e1, e2);
    const double length = Norm(normal);
    const double scale = Norm(e1) * Norm(e2) / length;
    if (!(length > 0) || !std::isfinite(scale) || !std::isfinite(Norm(a)) ||
        !std::isfinite(Norm(ToD(t.corners[1]))) || !std::isfinite(Norm(ToD(t.corners[2])))) {
      usable = false;
      break;
    }
    D3 unit{normal.x / length, normal.y / length, normal.z / length};
    if (Dot(unit, p.n) < 0) unit = {-unit.x, -unit.y, -unit.z};
    double* o = own + 4 * i;
    o[0] = unit.x, o[1] = unit.y, o[2] = unit.z, o[3] = -p.length * Dot(unit, a);
    offSum += o[3];
    p.scale = std::max(p.scale, scale);
    p.reach = std::max(p.reach, Norm(a));
    for (const Vec3f& c : t.corners) sum = {sum.x + c.x, sum.y + c.y, sum.z + c.z};
  }
  if (!usable) return p;
  p.off = static_cast<float>(offSum / count);
  p.centre = {sum.x / (3 * count), sum.y / (3 * count), sum.z / (3 * count)};
  for (int32_t i = 0; i < count; ++i) {
    const double* o = own + 4 * i;
    const D3 stray{p.n.x - p.length * o[0], p.n.y - p.length * o[1], p.n.z - p.length * o[2]};
    p.ang = std::max(p.ang, Norm(stray));
    p.dv = std::max(p.dv, std::fabs(p.off - o[3]));
    for (const Vec3f& c : tris[members[i]].corners) {
      const D3 v = ToD(c);
      p.radius = std::max(p.radius, Norm({v.x - p.centre.x, v.y - p.centre.y, v.z - p.centre.z}));
    }
  }
  // The double arithmetic's own rounding, far below any float's.
  p.ang += 1e-13 * p.length;
  p.dv += 1e-13 * (p.length * p.reach + std::fabs(p.off) + 1);
  p.radius = p.radius * (1 + 1e-12) + 1e-12;
  p.centreNorm = Norm(p.centre);
  p.constant = p.length * kK1 * p.scale * p.reach;
  p.perOrigin = p.length * kK1 * p.scale;
  p.perDistance = p.length * kK2 * p.scale + 2.01 * (4.5 * kU * p.length + p.ang);
  p.perError = p.length + p.ang;
  p.slight = (p.length * kK2 * p.scale + p.length + p.ang) * 1e-2;
  p.usable = true;
  return p;
}

void FillLane(TriangleBlock& block, int lane, const Triangle& t, int32_t index) {
  block.nx[lane] = t.normal.x, block.ny[lane] = t.normal.y, block.nz[lane] = t.normal.z;
  block.cx[lane] = t.centroid.x, block.cy[lane] = t.centroid.y, block.cz[lane] = t.centroid.z;
  block.radiusSq[lane] = t.radiusSq;
  block.mask[lane] = t.OctantMask;
  block.index[lane] = index;
  block.ax[lane] = t.corners[0].x, block.ay[lane] = t.corners[0].y, block.az[lane] = t.corners[0].z;
  // The same subtractions as the triangle test makes, so the same bits.
  const Vec3f e1 = t.corners[1] - t.corners[0];
  const Vec3f e2 = t.corners[2] - t.corners[0];
  block.e1x[lane] = e1.x, block.e1y[lane] = e1.y, block.e1z[lane] = e1.z;
  block.e2x[lane] = e2.x, block.e2y[lane] = e2.y, block.e2z[lane] = e2.z;
}

void EmptyBlock(TriangleBlock& block) {
  block = TriangleBlock{};
  for (int i = 0; i < kTraceLanes; ++i) block.index[i] = -1;
}

// The planes' terms that the pair pass reads, field by field: field k of
// facet f at table[k * stride + f]. The first kPairFields fields are also
// those of the near table, which holds the facets near one facet in turn.
enum PlaneField : int {
  kNx, kNy, kNz, kOff, kAng, kDv,
  kLenAng,     // |n| + ang: how far a member's plane moves per unit of a sphere's radius
  kNegSlight,  // minus the depth below which a plane adds slightly (NaN past the last facet)
  kConstant, kPerOrigin, kPerDistance, kPerError,  // the numerators of the short way's terms
  kPairFields,
  kCx = kPairFields, kCy, kCz, kCentreNorm, kRadius, kLength, kScale, kReach,
  kUsable,  // 1 when the facet is usable, else 0
  kPlaneFields
};

// The four-lane vectors never cross a call of their own: every function that
// takes or returns one is inlined into the AVX2 forms below, so the note on
// their calling convention without AVX does not apply.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpsabi"

// Two or four doubles at a time: a GCC vector of W lanes and its mask.
struct Lanes2 {
  static constexpr int kW = 2;
  typedef double V __attribute__((vector_size(16)));
  typedef int64_t M __attribute__((vector_size(16)));
  static uint32_t Bits(const M& m) { return static_cast<uint32_t>(_mm_movemask_pd(reinterpret_cast<__m128d>(m))); }
};
struct Lanes4 {
  static constexpr int kW = 4;
  typedef double V __attribute__((vector_size(32)));
  typedef int64_t M __attribute__((vector_size(32)));
  // Not inlined where AVX is off: called from the AVX2 forms only.
  __attribute__((target("avx2"))) static inline uint32_t Bits(const M& m) {
    return static_cast<uint32_t>(_mm256_movemask_pd(reinterpret_cast<__m256d>(m)));
  }
};
constexpr int kWidestLanes = 4;

// The short way's four terms of a triangle (see the top), gathered as
// maxima for each of its corners (entries 0 to 2: the facets that go to the
// corner deepest below them) and for all three (entry 3: the facets below
// which every corner lies deep). A triangle whose terms are not usable never
// takes the short way.
struct ShortWayTerms {
  double alpha[4] = {0, 0, 0, 0}, beta[4] = {0, 0, 0, 0}, gamma[4] = {0, 0, 0, 0}, nu[4] = {0, 0, 0, 0};
  bool usable = true;
};

// The facets of a table below which a sphere (centre c, |c| = norm, radius
// r) lies deep, gathered W at a time as maxima into entry 3. A plane's
// members stay at or below
//   n . c + off + ang |c| + dv + (|n| + ang) r
// over the sphere (the same double operations, in the same order, as the
// corners' bounds); when that top lies below -slight, the facet adds
// (max(top, 0) + constant) / -top, perOrigin / -top, ... , which is
// constant / -top since top < 0.
template <class L>
struct DeepBelow {
  typedef typename L::V V;
  typedef typename L::M M;
  V alpha = V{}, beta = V{}, gamma = V{}, nu = V{};
  // Adds the table's facets g0 .. g0 + W - 1; returns which were deep below
  // (one bit each).
  __attribute__((always_inline)) uint32_t Add(const double* table, size_t stride, int32_t g0, const D3& c, double norm,
                                       double r) {
    auto load = [&](int field) __attribute__((always_inline)) {
      V x;
      __builtin_memcpy(&x, table + size_t(field) * stride + size_t(g0), sizeof x);
      return x;
    };
    V top = load(kNx) * c.x + load(kNy) * c.y;
    top = top + load(kNz) * c.z;
    top = top + load(kOff);
    top = top + load(kAng) * norm;
    top = top + load(kDv);
    top = top + load(kLenAng) * r;
    const M slight = top < load(kNegSlight);
    const V inv = 1.0 / -top, none = V{};
    const V a = slight ? load(kConstant) * inv : none;
    const V b = slight ? load(kPerOrigin) * inv : none;
    const V g = slight ? load(kPerDistance) * inv : none;
    const V u = slight ? load(kPerError) * inv : none;
    alpha = alpha < a ? a : alpha;
    beta = beta < b ? b : beta;
    gamma = gamma < g ? g : gamma;
    nu = nu < u ? u : nu;
    return L::Bits(slight);
  }
  __attribute__((always_inline)) void Into(ShortWayTerms& terms) const {
    for (int k = 0; k < L::kW; ++k) {
      terms.alpha[3] = std::max(terms.alpha[3], alpha[k]);
      terms.beta[3] = std::max(terms.beta[3], beta[k]);
      terms.gamma[3] = std::max(terms.gamma[3], gamma[k]);
      terms.nu[3] = std::max(terms.nu[3], nu[k]);
    }
  }
};

// The pass of facet h's sphere (c, norm, r) over the table: the facets it
// lies deep below into entry 3 of terms, the others (except h itself)
// listed in near.
template <class L>
__attribute__((always_inline)) inline void SpherePass(const double* table, size_t stride, int32_t count,
                                                      int32_t skip, const D3& c, double norm, double r,
                                                      ShortWayTerms& terms, int32_t* near, int32_t& nearCount) {
  constexpr int W = L::kW;
  DeepBelow<L> deep;
  nearCount = 0;
  for (int32_t g0 = 0; g0 < count; g0 += W) {
    uint32_t rest = ~deep.Add(table, stride, g0, c, norm, r) & ((1u << std::min(W, count - g0)) - 1);
    if (skip >= g0 && skip < g0 + W) rest &= ~(1u << (skip - g0));
    while (rest != 0) {
      near[nearCount++] = g0 + __builtin_ctz(rest);
      rest &= rest - 1;
    }
  }
  deep.Into(terms);
}

// The pass of one triangle (corners v[j], |v[j]| = r[j]) over the near
// table: a near facet whose members stay deep below the triangle's sphere
// (mid, |mid| = midNorm, radius spread) adds to entry 3 (DeepBelow);
// any other adds to the entry of the corner deepest below it, with its
// members' bounds a[j] = n . v[j] + off + ang |v[j]| + dv at the corners:
// (max(most, 0) + constant) / -least, perOrigin / -least, ... (least and
// most the least and greatest a[j]). A least bound of 0 or more (or NaN)
// leaves the triangle without the short way.
template <class L>
__attribute__((always_inline)) inline void TrianglePass(const double* table, size_t stride, int32_t count,
                                                        const D3 v[3], const double r[3], const D3& mid,
                                                        double midNorm, double spread, ShortWayTerms& terms) {
  typedef typename L::V V;
  typedef typename L::M M;
  constexpr int W = L::kW;
  auto load = [&](int field, int32_t at) __attribute__((always_inline)) {
    V x;
    __builtin_memcpy(&x, table + size_t(field) * stride + size_t(at), sizeof x);
    return x;
  };
  DeepBelow<L> deep;
  for (int32_t g0 = 0; g0 < count; g0 += W) {
    uint32_t rest = ~deep.Add(table, stride, g0, mid, midNorm, spread) & ((1u << std::min(W, count - g0)) - 1);
    if (rest == 0) continue;
    V c[3];
    for (int k = 0; k < 3; ++k) {
      c[k] = load(kNx, g0) * v[k].x + load(kNy, g0) * v[k].y;
      c[k] = c[k] + load(kNz, g0) * v[k].z;
      c[k] = c[k] + load(kOff, g0);
      c[k] = c[k] + load(kAng, g0) * r[k];
      c[k] = c[k] + load(kDv, g0);
    }
    // Each lane's corner a[0] <= a[1] ? (a[0] <= a[2] ? 0 : 2) : (a[1] <= a[2] ? 1 : 2),
    // its least and greatest bound, and what it adds there.
    const M le01 = c[0] <= c[1], le02 = c[0] <= c[2], le12 = c[1] <= c[2];
    const M pick0 = le01 & le02, pick1 = ~le01 & le12;
    const V least = pick0 ? c[0] : (pick1 ? c[1] : c[2]);
    const V upper = c[1] < c[2] ? c[2] : c[1];
    const V most = c[0] < upper ? upper : c[0];
    if ((rest & ~L::Bits(least < 0.0)) != 0) {
      terms.usable = false;
      return;
    }
    const V inv = 1.0 / -least, none = V{};
    const V ca = ((most < 0.0 ? none : most) + load(kConstant, g0)) * inv;
    const V cb = load(kPerOrigin, g0) * inv, cg = load(kPerDistance, g0) * inv, cn = load(kPerError, g0) * inv;
    const uint32_t at0 = L::Bits(pick0), at1 = L::Bits(pick1);
    while (rest != 0) {
      const int lane = __builtin_ctz(rest);
      rest &= rest - 1;
      const int k = (at0 >> lane & 1) != 0 ? 0 : ((at1 >> lane & 1) != 0 ? 1 : 2);
      terms.alpha[k] = std::max(terms.alpha[k], ca[lane]);
      terms.beta[k] = std::max(terms.beta[k], cb[lane]);
      terms.gamma[k] = std::max(terms.gamma[k], cg[lane]);
      terms.nu[k] = std::max(terms.nu[k], cn[lane]);
    }
  }
  deep.Into(terms);
}

// The pass of facet h over the table: its far facets into far, its near
// ones listed in near, filled with facet 0 to whole vectors; returns how
// many are near. The forms below copy the near ones into the near table.
template <class L>
__attribute__((always_inline)) inline int32_t NearFacets(const double* table, size_t stride, int32_t facets,
                                                         int32_t h, int32_t* near, ShortWayTerms& far) {
  auto get = [&](int field, int32_t i) { return table[size_t(field) * stride + size_t(i)]; };
  int32_t nearCount = 0;
  const D3 centre{get(kCx, h), get(kCy, h), get(kCz, h)};
  SpherePass<L>(table, stride, facets, h, centre, get(kCentreNorm, h), get(kRadius, h), far, near, nearCount);
  for (int32_t i = nearCount; i % kWidestLanes != 0; ++i) near[i] = 0;  // whole vectors of facets
  return nearCount;
}

// The near table's lanes past nearCount, to the end of their vector: never
// deep below, and finite.
void PadNear(double* nearTable, size_t stride, int32_t nearCount) {
  for (int32_t i = nearCount; i % kWidestLanes != 0; ++i)
    for (int k = 0; k < kPairFields; ++k)
      nearTable[size_t(k) * stride + size_t(i)] = k == kNegSlight ? std::numeric_limits<double>::quiet_NaN() : 0.0;
}

int32_t NearFacetsBaseline(const double* table, double* nearTable, size_t stride, int32_t facets, int32_t h,
                           int32_t* near, ShortWayTerms& far) {
  const int32_t nearCount = NearFacets<Lanes2>(table, stride, facets, h, near, far);
  for (int k = 0; k < kPairFields; ++k) {
    const double* from = table + size_t(k) * stride;
    double* to = nearTable + size_t(k) * stride;
    for (int32_t i = 0; i < nearCount; ++i) to[i] = from[near[i]];
  }
  PadNear(nearTable, stride, nearCount);
  return nearCount;
}
__attribute__((target("avx2"))) int32_t NearFacetsWide(const double* table, double* nearTable, size_t stride,
                                                       int32_t facets, int32_t h, int32_t* near,
                                                       ShortWayTerms& far) {
  const int32_t nearCount = NearFacets<Lanes4>(table, stride, facets, h, near, far);
  // Four at a time (near is filled to whole vectors).
  const __m256d every = _mm256_castsi256_pd(_mm256_set1_epi64x(-1));
  for (int32_t i = 0; i < nearCount; i += 4) {
    __m128i at;
    __builtin_memcpy(&at, near + i, sizeof at);
    for (int k = 0; k < kPairFields; ++k)
      _mm256_storeu_pd(nearTable + size_t(k) * stride + size_t(i),
                       _mm256_mask_i32gather_pd(_mm256_setzero_pd(), table + size_t(k) * stride, at, every, 8));
  }
  PadNear(nearTable, stride, nearCount);
  return nearCount;
}
void TrianglePassBaseline(const double* table, size_t stride, int32_t count, const D3 v[3], const double r[3],
                          const D3& mid, double midNorm, double spread, ShortWayTerms& terms) {
  TrianglePass<Lanes2>(table, stride, count, v, r, mid, midNorm, spread, terms);
}
__attribute__((target("avx2"))) void TrianglePassWide(const double* table, size_t stride, int32_t count,
                                                      const D3 v[3], const double r[3], const D3& mid,
                                                      double midNorm, double spread, ShortWayTerms& terms) {
  TrianglePass<Lanes4>(table, stride, count, v, r, mid, midNorm, spread, terms);
}

#pragma GCC diagnostic pop

bool HasAvx2() {
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx2");
}
const bool kWide = HasAvx2();

}  // namespace

void BuildFacets(TraceScene& scene, bool baseline) {
  const bool wide = kWide && !baseline;
  scene.facetCount = 0;
  const int32_t n = scene.triangleCount;
  const Triangle* tris = scene.triangles;
  if (n == 0 || n > kMaxFacetTriangles) return;
  // Facets: runs of equal normal bits.
  std::vector<int32_t>& order = scene.order;
  order.resize(size_t(n));
  for (int32_t i = 0; i < n; ++i) order[size_t(i)] = i;
  auto key = [&](int32_t i) {
    const Vec3f& v = tris[i].normal;
    return std::array<uint32_t, 3>{std::bit_cast<uint32_t>(v.x), std::bit_cast<uint32_t>(v.y),
                                   std::bit_cast<uint32_t>(v.z)};
  };
  std::sort(order.begin(), order.end(), [&](int32_t a, int32_t b) {
    const auto ka = key(a), kb = key(b);
    return ka < kb || (ka == kb && a < b);
  });
  // runs: each facet's first place in order, then n; then the near list.
  std::vector<int32_t>& runs = scene.runs;
  runs.clear();
  for (int32_t i = 0; i < n; ++i)
    if (i == 0 || key(order[size_t(i)]) != key(order[size_t(i - 1)])) runs.push_back(i);
  const int32_t facets = static_cast<int32_t>(runs.size());
  if (facets > kMaxFacets) return;
  runs.push_back(n);
  runs.resize(2 * size_t(facets) + 1 + kWidestLanes);
  const int32_t* starts = runs.data();
  int32_t* near = runs.data() + facets + 1;

  // The planes' table, then the near table, each padded to whole vectors;
  // then the members' own planes and the distances of the corners.
  const size_t stride = (size_t(facets) + kWidestLanes - 1) / kWidestLanes * kWidestLanes;
  std::vector<double>& table = scene.planes;
  table.resize(size_t(kPlaneFields) * stride + size_t(kPairFields) * stride);
  double* nearTable = table.data() + size_t(kPlaneFields) * stride;
  std::vector<double>& scratch = scene.scratch;
  scratch.resize(size_t(n) * 7);
  double* cornerNorm = scratch.data();  // corner j of triangle i at 3 i + j
  double* own = cornerNorm + 3 * size_t(n);
  auto put = [&](double* t, int field, int32_t i, double v) { t[size_t(field) * stride + size_t(i)] = v; };
  auto get = [&](const double* t, int field, int32_t i) { return t[size_t(field) * stride + size_t(i)]; };
  // The lanes past the last facet: never slight, and finite.
  for (size_t i = size_t(facets); i < stride; ++i)
    for (int k = 0; k < kPlaneFields; ++k)
      table[size_t(k) * stride + i] = k == kNegSlight ? std::numeric_limits<double>::quiet_NaN() : 0.0;
  bool everyUsable = true;
  scene.facetFirst.resize(size_t(facets) + 1);
  scene.facetOf.assign(size_t(n), -1);
  int32_t blocks = 0;
  for (int32_t f = 0; f < facets; ++f) {
    const int32_t count = starts[f + 1] - starts[f];
    const FacetPlane p = MakePlane(tris, order.data() + starts[f], count, own);
    scene.facetFirst[size_t(f)] = blocks;
    blocks += (count + kTraceLanes - 1) / kTraceLanes;
    everyUsable = everyUsable && p.usable;
    const double fields[kPlaneFields] = {p.n.x, p.n.y, p.n.z, p.off, p.ang, p.dv, p.length + p.ang, -p.slight,
                                         p.constant, p.perOrigin, p.perDistance, p.perError,
                                         p.centre.x, p.centre.y, p.centre.z, p.centreNorm, p.radius,
                                         p.length, p.scale, p.reach, p.usable ? 1.0 : 0.0};
    for (int k = 0; k < kPlaneFields; ++k) put(table.data(), k, f, fields[k]);
  }
  scene.facetFirst[size_t(facets)] = blocks;

  scene.facetBlocks.resize(size_t(blocks));
  scene.facetLanes.resize(size_t(blocks));
  // The farthest corner, NaN and those beyond 3e38 left out (their rays never
  // take the short way): Up is monotone, so one Up of the greatest distance.
  double farthest = -1;
  for (int32_t i = 0; i < n; ++i)
    for (int j = 0; j < 3; ++j) {
      const double norm = Norm(ToD(tris[i].corners[j]));
      cornerNorm[3 * i + j] = norm;
      if (norm < 3e38) farthest = std::max(farthest, norm);
    }
  scene.cornerReach = farthest >= 0 ? Up(farthest) : 0.0f;

  // For each facet the other facets whose planes its sphere keeps clear of
  // (their terms hold for every triangle of the facet at once), and the near
  // ones, taken triangle by triangle: their sphere first, the corners one by
  // one only for the planes that sphere reaches. A facet that is not usable
  // leaves every triangle without the short way.
  for (int32_t h = 0; h < facets; ++h) {
    ShortWayTerms far;
    int32_t nearCount = 0;
    if (everyUsable) {
      nearCount = wide ? NearFacetsWide(table.data(), nearTable, stride, facets, h, near, far)
                       : NearFacetsBaseline(table.data(), nearTable, stride, facets, h, near, far);
    } else {
      far.usable = false;
    }
    const int32_t first = starts[h], count = starts[h + 1] - first;
    for (int32_t k = 0; k < count; ++k) {
      const int32_t b = scene.facetFirst[size_t(h)] + k / kTraceLanes, lane = k % kTraceLanes;
      TriangleBlock& block = scene.facetBlocks[size_t(b)];
      FacetLanes& lanes = scene.facetLanes[size_t(b)];
      if (lane == 0) {
        EmptyBlock(block);
        lanes = FacetLanes{};
        for (ShortWayLane& l : lanes.lanes) l.alpha[0] = l.alpha[1] = l.alpha[2] = kInf;
      }
      const int32_t index = order[size_t(first + k)];
      const Triangle& t = tris[index];
      FillLane(block, lane, t, index);
      scene.facetOf[size_t(index)] = h;
      const Vec3f e1f = t.corners[1] - t.corners[0], e2f = t.corners[2] - t.corners[0];
      const double l1 = Norm(ToD(e1f)), l2 = Norm(ToD(e2f));
      ShortWayLane& way = lanes.lanes[lane];
      way.edge = Up(std::max(l1, l2));
      way.area = Up(l1 * l2);
      if (!far.usable) continue;
      ShortWayTerms terms = far;
      const D3 v[3] = {ToD(t.corners[0]), ToD(t.corners[1]), ToD(t.corners[2])};
      const double* r = cornerNorm + 3 * index;
      const D3 mid{(v[0].x + v[1].x + v[2].x) / 3, (v[0].y + v[1].y + v[2].y) / 3,
                   (v[0].z + v[1].z + v[2].z) / 3};
      double spread = 0;
      for (const D3& c : v) spread = std::max(spread, Norm({c.x - mid.x, c.y - mid.y, c.z - mid.z}));
      spread = spread * (1 + 1e-12) + 1e-12;
      if (wide)
        TrianglePassWide(nearTable, stride, nearCount, v, r, mid, Norm(mid), spread, terms);
      else
        TrianglePassBaseline(nearTable, stride, nearCount, v, r, mid, Norm(mid), spread, terms);
      if (terms.usable)
        for (int i = 0; i < 3; ++i) {
          way.alpha[i] = Up(std::max(terms.alpha[i], terms.alpha[3]));
          way.beta[i] = Up(std::max(terms.beta[i], terms.beta[3]));
          way.gamma[i] = Up(std::max(terms.gamma[i], terms.gamma[3]));
          way.nu[i] = Up(std::max(terms.nu[i], terms.nu[3]));
        }
    }
  }

  scene.facetGroups.resize(size_t((facets + kTraceLanes - 1) / kTraceLanes));
  for (FacetGroupBlock& g : scene.facetGroups) g = FacetGroupBlock{};
  for (int32_t f = 0; f < facets; ++f) {
    FacetGroupBlock& g = scene.facetGroups[size_t(f / kTraceLanes)];
    const int lane = f % kTraceLanes;
    const Vec3f& normal = tris[order[size_t(starts[f])]].normal;
    g.nx[lane] = normal.x, g.ny[lane] = normal.y, g.nz[lane] = normal.z;
    g.valid |= 1u << lane;
    if (get(table.data(), kUsable, f) == 0) {
      // Only the facing test passes such a facet over.
      g.off[lane] = 0;
      g.a0[lane] = g.a1[lane] = g.b[lane] = std::numeric_limits<float>::quiet_NaN();
      continue;
    }
    const double off = get(table.data(), kOff, f), length = get(table.data(), kLength, f);
    const double scale = get(table.data(), kScale, f), planeReach = get(table.data(), kReach, f);
    const double ang = get(table.data(), kAng, f), dv = get(table.data(), kDv, f);
    g.off[lane] = static_cast<float>(off);
    const double k1 = length * kK1 * scale;
    g.a0[lane] = Up(dv + 4 * kU * std::fabs(off) + k1 * planeReach);
    g.a1[lane] = Up(4 * kU * length + ang + k1);
    g.b[lane] = Up(4.5 * kU * length + ang + length * kK2 * scale);
  }
  scene.facetCount = facets;
}

// ---- Eye tiles --------------------------------------------------------------

namespace {

// The exact direction of the eye ray through the point (x, y) of the image
// (pixel centres at whole x and y), as the trace computes it before rounding.
D3 PixelDirection(double x, double y, double size, double g) {
  const D3 d{(2 * (x + 0.5) / size - 1) * g, (1 - 2 * (y + 0.5) / size) * g, -1};
  const double length = Norm(d);
  return {d.x / length, d.y / length, d.z / length};
}

// The shadow's edges as the tile test reads them: each edge's normal turned
// toward the third corner, and a corner of the edge. The rectangle
// [x0, x1] x [y0, y1] misses the shadow where the corner of the rectangle
// farthest along such a normal lies behind the edge (its bounding box is
// tested before, by the rows and columns it leaves out).
struct ShadowEdges {
  int count = 0;
  double nx[3], ny[3], ax[3], ay[3];
};

ShadowEdges EdgesOf(const double p[3][2]) {
  ShadowEdges e;
  for (int i = 0; i < 3; ++i) {
    const double* a = p[i];
    const double* b = p[(i + 1) % 3];
    const double* c = p[(i + 2) % 3];
    double nx = a[1] - b[1], ny = b[0] - a[0];
    const double toward = nx * (c[0] - a[0]) + ny * (c[1] - a[1]);
    if (!(toward != 0)) continue;  // a shadow of no area: no edge separates
    if (toward < 0) nx = -nx, ny = -ny;
    e.nx[e.count] = nx, e.ny[e.count] = ny, e.ax[e.count] = a[0], e.ay[e.count] = a[1];
    ++e.count;
  }
  return e;
}

}  // namespace

// A triangle is left out of a tile when, for every eye ray of the tile, it
// fails the plain search's facing test (dot(d, n) > 0) or its centroid test,
// or its float triangle test cannot find a hit.
//
// The rays of a tile lie within rho of the direction d0 through the tile's
// centre (rho: the farthest corner pixel, plus the rounding of a pixel's
// float direction), so the line of each passes the centroid at no less than
// |d0 x w| - rho |w| (w = centroid - eye) and makes dot(d, n) no less than
// d0 . n - rho |n|. The centroid test's margin is the block search's (1e-3
// plus 1e-5 of the coordinates' size), far above the plain test's rounding.
//
// The ray through image point (a, b) (the tangents of a pixel) meets the
// triangle where (a, b) lies in the triangle's shadow on that plane (its
// corners seen from the eye). The float test finds a hit only where the
// ray's exact crossing of the triangle's plane lies within beta of the
// triangle, beta bounding its barycentric rounding as a distance (from the
// bounds in TraceFacets.h, eight times over); seen from the eye that is
// within beta 1.05 / depth of the shadow. So a tile whose rectangle of
// tangents, widened by that much, misses the shadow leaves the triangle out.
// Triangles seen at a grazing angle, or not wholly in front of the eye, keep
// only the centroid test.
void BuildEyeTiles(TraceScene& scene, int32_t size, const Vec3f& eyePoint, float viewTangent) {
  scene.tileImageSize = 0;
  scene.tileGeneration = 0;
  const int32_t count = scene.triangleCount;
  if (!scene.hasBlocks || count == 0 || size < 1) return;
  // About 24 tiles a side, each a multiple of 8 pixels wide and at least 16
  // (a row of 8 is a full run of eye rays searched together).
  const int32_t side = std::max(16, (size + 23) / 24 + 7) / 8 * 8;
  const int32_t tilesX = (size + side - 1) / side;
  const D3 eye = ToD(eyePoint);
  const double g = viewTangent;
  if (!std::isfinite(Norm(eye)) || !(g > 0) || !(g < 1)) return;

  // Each tile's centre direction and reach, the tangents of the tiles'
  // first and last columns and rows, and the widest reach: they depend on
  // the size and the view tangent alone, so a job like the last keeps them.
  const size_t tiles = size_t(tilesX) * size_t(tilesX);
  auto tangentX = [&](double x) { return (2 * (x + 0.5) / size - 1) * g; };
  auto tangentY = [&](double y) { return (1 - 2 * (y + 0.5) / size) * g; };
  std::vector<double>& t = scene.tileTerms;
  const size_t columns = tiles * 4;  // where the columns' and rows' tangents begin
  if (scene.tileTermsSize != size || scene.tileTermsTangent != viewTangent ||
      t.size() != columns + 4 * size_t(tilesX) + 1) {
    t.resize(columns + 4 * size_t(tilesX) + 1);
    double widest = 0;
    for (int32_t ty = 0; ty < tilesX; ++ty)
      for (int32_t tx = 0; tx < tilesX; ++tx) {
        const double x0 = tx * side, x1 = std::min(size, (tx + 1) * side) - 1;
        const double y0 = ty * side, y1 = std::min(size, (ty + 1) * side) - 1;
        const D3 c = PixelDirection((x0 + x1) / 2, (y0 + y1) / 2, size, g);
        double rho = 0;
        for (double x : {x0, x1})
          for (double y : {y0, y1}) {
            const D3 p = PixelDirection(x, y, size, g);
            rho = std::max(rho, Norm({p.x - c.x, p.y - c.y, p.z - c.z}));
          }
        double* e = &t[(size_t(ty) * size_t(tilesX) + size_t(tx)) * 4];
        e[0] = c.x, e[1] = c.y, e[2] = c.z, e[3] = rho * 1.02 + 4e-6;
        widest = std::max(widest, e[3]);
      }
    for (int32_t i = 0; i < tilesX; ++i) {
      t[columns + size_t(i)] = tangentX(i * side);                                      // column's left
      t[columns + size_t(tilesX + i)] = tangentX(std::min(size, (i + 1) * side) - 1);   // column's right
      t[columns + size_t(2 * tilesX + i)] = tangentY(std::min(size, (i + 1) * side) - 1);  // row's bottom
      t[columns + size_t(3 * tilesX + i)] = tangentY(i * side);                          // row's top
    }
    t[columns + 4 * size_t(tilesX)] = widest;
    scene.tileTermsSize = size;
    scene.tileTermsTangent = viewTangent;
  }
  const double* left = t.data() + columns;
  const double* right = left + tilesX;
  const double* bottom = right + tilesX;
  const double* topRow = bottom + tilesX;
  const double widest = t[columns + 4 * size_t(tilesX)];

  // Per triangle, each shadow edge's reach into each column and each row.
  std::vector<double>& edgeTerms = scene.scratch;
  edgeTerms.resize(6 * size_t(tilesX));
  double* alongX = edgeTerms.data();                  // edge i, column tx at i * tilesX + tx
  double* alongY = edgeTerms.data() + 3 * size_t(tilesX);  // edge i, row ty

  // Every tile direction d0 has |d0.x|, |d0.y| <= g |d0.z| and |d0.z| at
  // least 1 / sqrt(1 + 2 g^2), so a unit normal f with f.z < 0 has
  //   d0 . f >= (|f.z| - g (|f.x| + |f.y|)) / sqrt(1 + 2 g^2)
  // for every tile; where that exceeds the widest reach plus the tile test's
  // 1e-5 by far more than the rounding of either (below 1e-15), every tile's
  // test finds the triangle facing away.
  const double awayBelow = 1 / std::sqrt(1 + 2 * g * g);
  const double awayLimit = widest + 1e-5 + 1e-9;

  // The pixel columns whose tangents lie in [a, b], and the rows, as
  // first and last (first > last: none).
  auto columnsWithin = [&](double a, double b, int32_t* span) {
    const double e0 = (a / g + 1) * size / 2 - 0.5, e1 = (b / g + 1) * size / 2 - 0.5;
    if (!(std::isfinite(e0) && std::isfinite(e1))) return;  // the whole image
    int32_t x = int32_t(std::clamp(std::floor(e0) - 1, 0.0, double(size)));
    while (x > 0 && tangentX(x - 1) >= a) --x;
    while (x < size && tangentX(x) < a) ++x;
    int32_t z = int32_t(std::clamp(std::floor(e1) + 1, -1.0, double(size - 1)));
    while (z < size - 1 && tangentX(z + 1) <= b) ++z;
    while (z >= 0 && tangentX(z) > b) --z;
    span[0] = x, span[1] = z;
  };
  auto rowsWithin = [&](double a, double b, int32_t* span) {  // tangentY falls as y grows
    const double e0 = (1 - b / g) * size / 2 - 0.5, e1 = (1 - a / g) * size / 2 - 0.5;
    if (!(std::isfinite(e0) && std::isfinite(e1))) return;
    int32_t y = int32_t(std::clamp(std::floor(e0) - 1, 0.0, double(size)));
    while (y > 0 && tangentY(y - 1) <= b) --y;
    while (y < size && tangentY(y) > b) ++y;
    int32_t z = int32_t(std::clamp(std::floor(e1) + 1, -1.0, double(size - 1)));
    while (z < size - 1 && tangentY(z + 1) >= a) ++z;
    while (z >= 0 && tangentY(z) < a) --z;
    span[2] = y, span[3] = z;
  };
  std::vector<int32_t>& spans = scene.spans;
  spans.resize(4 * size_t(count));

  // (tile, triangle) for every triangle a tile keeps, triangle by triangle.
  std::vector<uint64_t>& pairs = scene.pairs;
  pairs.clear();
  const double eyeExtent = std::fabs(eye.x) + std::fabs(eye.y) + std::fabs(eye.z);
  const double pixel = 2 * g / size;  // tangent-plane width of a pixel
  for (int32_t k = 0; k < count; ++k) {
    const Triangle& tri = scene.triangles[k];
    const D3 centre = ToD(tri.centroid);
    const double radius = std::sqrt(std::max(0.0, double(tri.radiusSq)));
    const D3 n = ToD(tri.normal);
    const double nLength = Norm(n);
    const double margin = 1e-3 + 1e-5 * (std::fabs(centre.x) + std::fabs(centre.y) + std::fabs(centre.z) + eyeExtent);
    const double reach = (radius + margin) * 1.0006;
    const D3 w{centre.x - eye.x, centre.y - eye.y, centre.z - eye.z};
    const double wLength = Norm(w);
    const bool finite = std::isfinite(reach) && std::isfinite(wLength) && std::isfinite(nLength) && wLength > 0;
    const D3 toward = finite ? D3{w.x / wLength, w.y / wLength, w.z / wLength} : D3{0, 0, 0};
    const D3 facing = finite && nLength > 0 ? D3{n.x / nLength, n.y / nLength, n.z / nLength} : D3{0, 0, 0};
    if (finite && facing.z < 0 &&
        (-facing.z - g * (std::fabs(facing.x) + std::fabs(facing.y))) * awayBelow > awayLimit)
      continue;  // facing away from every tile
    const double sine = finite ? reach / wLength : 2;
    // The triangle's shadow in tangents and how far its float test can reach
    // beyond it, when it can be used.
    double shadow[3][2] = {};
    double reachBeyond = -1;  // below 0: no shadow test
    {
      const D3 v[3] = {ToD(tri.corners[0]), ToD(tri.corners[1]), ToD(tri.corners[2])};
      const D3 e1 = ToD(tri.corners[1] - tri.corners[0]), e2 = ToD(tri.corners[2] - tri.corners[0]);
      const D3 normal = Cross(e1, e2);
      const double area = Norm(normal);
      double depth = std::numeric_limits<double>::infinity();
      for (const D3& c : v) depth = std::min(depth, eye.z - c.z);
      const double incidence = area > 0 ? std::fabs(normal.z) / area - 1.5 * g : 0;
      const D3 s0{eye.x - v[0].x, eye.y - v[0].y, eye.z - v[0].z};
      const double far0 = Norm(s0), l1 = Norm(e1), l2 = Norm(e2);
      const double l12 = Norm({e2.x - e1.x, e2.y - e1.y, e2.z - e1.z});
      if (depth > 1e-3 && incidence > 0.02 && l12 > 0 && std::isfinite(far0 + area + l1 + l2)) {
        const double u = kU;
        const double beta =
            8 * std::max({(7.5 * u * far0 + 6.5 * u * l1) / incidence, (8 * u * far0 + 6.5 * u * l2) / incidence,
                          (7.5 * u * far0 * l2 + 8 * u * far0 * l1 + 13 * u * l1 * l2) / (incidence * l12)});
        for (int i = 0; i < 3; ++i) {
          const double z = eye.z - v[i].z;
          shadow[i][0] = (v[i].x - eye.x) / z;
          shadow[i][1] = (v[i].y - eye.y) / z;
        }
        reachBeyond = beta * 1.05 / depth + 4e-6 * (1 + g) + 1e-12;
      }
    }
    // The tiles that can keep it: the image, or the box about the image of
    // the cone of its centroid sphere (the exact test follows per tile).
    int32_t lo[2] = {0, 0}, hi[2] = {tilesX - 1, tilesX - 1};
    if (finite && w.z < 0 && sine + widest < 0.5) {
      const double a = w.x / -w.z, b = w.y / -w.z;
      const double off = std::sqrt(a * a + b * b);
      if (off < 1) {
        const double cone = std::asin(sine + widest);
        const double spread = cone * (1 + (off + 2 * cone) * (off + 2 * cone)) * 1.02;
        const double cx = (a / g + 1) * size / 2 - 0.5, cy = (1 - b / g) * size / 2 - 0.5;
        const double half = spread / pixel + 1;
        const double box[2][2] = {{cx - half, cx + half}, {cy - half, cy + half}};
        for (int i = 0; i < 2; ++i) {
          lo[i] = int32_t(std::clamp(std::floor(box[i][0] / side), 0.0, double(tilesX - 1)));
          hi[i] = int32_t(std::clamp(std::floor(box[i][1] / side), 0.0, double(tilesX - 1)));
        }
      }
    }
    ShadowEdges edges;
    int32_t* span = &spans[4 * size_t(k)];
    span[0] = 0, span[1] = size - 1, span[2] = 0, span[3] = size - 1;
    if (reachBeyond >= 0) {
      // The columns and rows of tiles whose widened rectangles miss the
      // shadow's box are left at once: the rectangles move steadily with tx
      // and ty, so those are runs at either end, and every tile between
      // meets the box.
      const double sx0 = std::min({shadow[0][0], shadow[1][0], shadow[2][0]});
      const double sx1 = std::max({shadow[0][0], shadow[1][0], shadow[2][0]});
      const double sy0 = std::min({shadow[0][1], shadow[1][1], shadow[2][1]});
      const double sy1 = std::max({shadow[0][1], shadow[1][1], shadow[2][1]});
      auto columnMisses = [&](int32_t tx) {
        const double x0 = left[tx] - reachBeyond, x1 = right[tx] + reachBeyond;
        return sx1 < x0 || sx0 > x1;
      };
      auto rowMisses = [&](int32_t ty) {
        const double y0 = bottom[ty] - reachBeyond, y1 = topRow[ty] + reachBeyond;
        return sy1 < y0 || sy0 > y1;
      };
      // The pixels whose own rays, each a tile of one pixel, can meet the
      // widened box (the reach grown by far more than the rounding of
      // these tangents, below 1e-15).
      const double spanReach = reachBeyond * (1 + 1e-9) + 1e-12;
      columnsWithin(sx0 - spanReach, sx1 + spanReach, span);
      rowsWithin(sy0 - spanReach, sy1 + spanReach, span);
      while (lo[0] <= hi[0] && columnMisses(lo[0])) ++lo[0];
      while (hi[0] >= lo[0] && columnMisses(hi[0])) --hi[0];
      while (lo[1] <= hi[1] && rowMisses(lo[1])) ++lo[1];
      while (hi[1] >= lo[1] && rowMisses(hi[1])) --hi[1];
      // Each edge's term of the widened rectangle's farthest corner, by
      // column and by row: nx (x - ax) + ny (y - ay) as two products.
      edges = EdgesOf(shadow);
      for (int i = 0; i < edges.count; ++i) {
        for (int32_t tx = lo[0]; tx <= hi[0]; ++tx) {
          const double x = edges.nx[i] > 0 ? right[tx] + reachBeyond : left[tx] - reachBeyond;
          alongX[i * tilesX + tx] = edges.nx[i] * (x - edges.ax[i]);
        }
        for (int32_t ty = lo[1]; ty <= hi[1]; ++ty) {
          const double y = edges.ny[i] > 0 ? topRow[ty] + reachBeyond : bottom[ty] - reachBeyond;
          alongY[i * tilesX + ty] = edges.ny[i] * (y - edges.ay[i]);
        }
      }
    }
    for (int32_t ty = lo[1]; ty <= hi[1]; ++ty)
      for (int32_t tx = lo[0]; tx <= hi[0]; ++tx) {
        // The shadow first: it leaves out the most, at the least cost.
        bool misses = false;
        for (int i = 0; i < edges.count && !misses; ++i)
          misses = alongX[i * tilesX + tx] + alongY[i * tilesX + ty] < 0;
        if (misses) continue;
        const size_t tile = size_t(ty) * size_t(tilesX) + size_t(tx);
        const double* e = &t[tile * 4];
        if (finite) {
          // Far: the sine of the angle between d0 and the centroid exceeds
          // sine + rho, i.e. |d0 x w| - rho |w| > reach.
          const double along = e[0] * toward.x + e[1] * toward.y + e[2] * toward.z;
          const double limit = sine + e[3];
          const bool far = limit < 1 && (along <= 0 || along * along < 1 - limit * limit);
          const bool away = e[0] * facing.x + e[1] * facing.y + e[2] * facing.z > e[3] + 1e-5;
          if (far || away) continue;
        }
        pairs.push_back(uint64_t(tile) << 32 | uint32_t(k));
      }
    if (pairs.size() > kMaxTileLanes) return;
  }
  // Counted into place, each tile's triangles in list order.
  std::vector<int32_t>& first = scene.tileFirst;
  first.assign(tiles + 1, 0);
  for (uint64_t p : pairs) ++first[size_t(p >> 32) + 1];
  size_t blocks = 0;
  for (size_t tile = 0; tile < tiles; ++tile) {
    const int32_t members = first[tile + 1];
    first[tile] = int32_t(blocks);
    blocks += size_t((members + kTraceLanes - 1) / kTraceLanes);
  }
  first[tiles] = int32_t(blocks);
  scene.tileBlocks.resize(blocks);
  scene.tileSpans.resize(blocks);
  std::vector<int32_t>& filled = scene.order;
  filled.assign(tiles, 0);
  for (uint64_t p : pairs) {
    const size_t tile = size_t(p >> 32);
    const int32_t k = int32_t(p & 0xffffffffu);
    const int32_t at = filled[tile]++;
    const size_t b = size_t(first[tile] + at / kTraceLanes);
    const int lane = at % kTraceLanes;
    TriangleBlock& block = scene.tileBlocks[b];
    TileSpans& span = scene.tileSpans[b];
    if (lane == 0) {
      EmptyBlock(block);
      for (int i = 0; i < kTraceLanes; ++i) span.x0[i] = span.y0[i] = INT32_MAX, span.x1[i] = span.y1[i] = -1;
    }
    FillLane(block, lane, scene.triangles[k], k);
    const int32_t* s = &spans[4 * size_t(k)];
    span.x0[lane] = s[0], span.x1[lane] = s[1], span.y0[lane] = s[2], span.y1[lane] = s[3];
  }
  scene.tileSide = side;
  scene.tilesX = tilesX;
  scene.tileEye = eyePoint;
  scene.tileViewTangent = viewTangent;
  scene.tileImageSize = size;
  // Every build a new number, in whichever scene and thread it is made.
  static std::atomic<uint64_t> builds{0};
  scene.tileGeneration = builds.fetch_add(1, std::memory_order_relaxed) + 1;
}
