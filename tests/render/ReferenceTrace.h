/*
 * Renders a gem by recursive ray tracing. Render walks the pixels row by row; TracePixel drops eye
 * rays that miss the stone's bounding sphere and starts one trace, or three when there is
 * dispersion. Trace asks Nearest for the hit, follows the refracted and reflected rays and mixes
 * what they bring back, while Exits colours rays that find no further facet. Context carries the
 * job, the environment and the search count through the recursion. Regrouping the float arithmetic
 * can change the resulting bits.
 */
#pragma once
// A plain transcription of the trace, kept for the tests and the benchmark:
// every triangle tested in list order with the model's own ray tests, one
// function per step, nothing skipped that the text does not skip. The engine
// must give the same bits; this form counts the searches (step 3 runs).

#include <cmath>
#include <cstdint>
#include <vector>

#include "model/Geometry.h"
#include "render/RenderJob.h"

namespace reftrace {

struct Context {
  const RenderJob* job = nullptr;
  const float* environment = nullptr;  // 256 x 256 x 4
  int64_t searches = 0;
};

// The index bits pick the octant: 1 is negative z, 2 negative y, 4 negative x, so box 5 has x and
// z below 0 and y above. The order must agree with the bits of OctantMask.
inline const Vec3f kBoxLo[8] = {{0, 0, 0},   {0, 0, -2},   {0, -2, 0},   {0, -2, -2},
                                {-2, 0, 0},  {-2, 0, -2},  {-2, -2, 0},  {-2, -2, -2}};
inline const Vec3f kBoxHi[8] = {{2, 2, 2}, {2, 2, 0}, {2, 0, 2}, {2, 0, 0},
                                {0, 2, 2}, {0, 2, 0}, {0, 0, 2}, {0, 0, 0}};

inline RenderPixel Pixel(float r, float g, float b, float a, float iso, float cos, float win,
                         float hs, float table) {
  return RenderPixel{r, g, b, a, iso, cos, win, hs, table};
}

inline RenderPixel Exits(Context& cx, const Vec3f& d, int excluded, bool primary) {
  const RenderJob& job = *cx.job;
  if (primary)
    return Pixel(job.backgroundColour.r, job.backgroundColour.g, job.backgroundColour.b, 0, -1, -1,
                 -1, -1, 0);
  if (job.headShadowCos > 0 && d.z >= job.headShadowCos)
    return Pixel(job.headShadowColour.r, job.headShadowColour.g, job.headShadowColour.b, 1, 0, 0, 0,
                 1, 0);
  if (d.z < 0 || (excluded >= 0 && job.triangles[excluded].normal.z < 0))
    return Pixel(job.windowColour.r, job.windowColour.g, job.windowColour.b, 1, 0, 0, 1, 0, 0);
  float u = 127 * d.x + 127;
  float v = 127 * d.y + 127;
  // NaN would pass through the clamps below, as its comparisons are false, and casting it to int
  // is undefined, so it is replaced first.
  if (std::isnan(u)) u = 127;
  if (std::isnan(v)) v = 127;
  // The limit is 254 so that iu + 1 stays within the 256 columns. A direction of 0.5 gives u =
  // 190.5, halfway between texels 190 and 191.
  u = u < 0 ? 0 : u > 254 ? 254 : u;
  v = v < 0 ? 0 : v > 254 ? 254 : v;
  const int iu = (int)u, iv = (int)v;
  const float fu = u - (float)iu, fv = v - (float)iv;
  float c[3];
  for (int h = 0; h < 3; ++h) {
    const float t00 = cx.environment[(iv * 256 + iu) * 4 + h];
    const float t10 = cx.environment[(iv * 256 + iu + 1) * 4 + h];
    const float t01 = cx.environment[((iv + 1) * 256 + iu) * 4 + h];
    const float t11 = cx.environment[((iv + 1) * 256 + iu + 1) * 4 + h];
    const float top = t00 + (t10 - t00) * fu;
    const float bottom = t01 + (t11 - t01) * fu;
    c[h] = top + (bottom - top) * fv;
  }
  if (c[0] > 1 || c[1] > 1 || c[2] > 1) {
    c[0] = c[0] * 1.15f;
    c[1] = c[1] * 1.15f;
    c[2] = c[2] * 1.15f;
  }
  return Pixel(c[0], c[1], c[2], 1, 1, d.z, 0, 0, 0);
}

// Steps 2 and 3 of a trace: the ray's octant mask, then the nearest hit
// (-1 for none) and its distance.
inline int Nearest(const std::vector<Triangle>& tris, Vec3f o, Vec3f d, int excluded, bool inside,
                   bool primary, float& best) {
  // 2. The ray's octant mask.
  uint32_t rayMask = 0;
  const Vec3f far = o + d * 1000.0f;
  for (int b = 0; b < 8; ++b)
    if (SegmentIntersectsBox(o, far, kBoxLo[b], kBoxHi[b])) rayMask |= 1u << b;
  // 3. Nearest hit.
  best = 1e8f;
  int hit = -1;
  for (int i = 0; i < (int)tris.size(); ++i) {
    const Triangle& t = tris[i];
    if (i == excluded) continue;
    // Normals point out of the stone, so an inner ray can only meet a facet facing along it, and
    // an eye ray only one facing against it.
    if (inside && Dot(d, t.normal) < 0) continue;
    if (primary && Dot(d, t.normal) > 0) continue;
    if ((t.OctantMask & rayMask) == 0) continue;
    if (LengthSq(Cross(d, t.centroid - o)) > t.radiusSq) continue;
    float s;
    // The strict comparison gives a tie to the triangle earlier in the list.
    if (IntersectRayTriangle(o, d, t.corners[0], t.corners[1], t.corners[2], s) && s >= 0 &&
        s < best) {
      best = s;
      hit = i;
    }
  }
  return hit;
}

// k is the depth, n the stone's index, and w the factor of the last split alone, not the product
// along the path. Rays refracted out of the stone end in step 1 too, without a search, so the
// recursion only goes on inside.
inline RenderPixel Trace(Context& cx, Vec3f o, Vec3f d, int excluded, int k, bool inside,
                         bool primary, float n, float w) {
  const RenderJob& job = *cx.job;
  const std::vector<Triangle>& tris = job.triangles;
  // 1. Reflected off the outside.
  if (!inside && !primary) return Exits(cx, d, excluded, primary);
  // 2 and 3. The octant mask and the nearest hit.
  ++cx.searches;
  float best;
  const int hit = Nearest(tris, o, d, excluded, inside, primary, best);
  // 4. No hit.
  if (hit < 0) return Exits(cx, d, excluded, primary);
  const Rgb S = job.stoneColour;
  // 5. Depth limit.
  const int bounces = job.bounces < 64 ? job.bounces : 64;
  if (k >= bounces) return Pixel(0.5f * S.r, 0.5f * S.g, 0.5f * S.b, 1, 1, d.z, 0, 0, 0);
  // 6. Hit point and facing normal.
  const Triangle& tri = tris[hit];
  const float s = best;
  const Vec3f p = o + d * s;
  Vec3f m = tri.normal;
  if (Dot(d, m) > 0) m = -m;
  const float c = Dot(d, m);
  // 7. Indices.
  const float ni = inside ? n : 1.0f;
  const float nt = inside ? 1.0f : n;
  const float eta = ni / nt;
  // By Snell's law q is the squared sine of the refracted angle. With n = 1.5, inside, and c =
  // -0.7 it is 0.51 * 2.25 = 1.1475, above 1, so nothing gets out.
  const float q = (1 - c * c) * (eta * eta);
  // 8. Reflectance.
  float R;
  if (ni > nt && q > 1) {
    R = 1;
  } else {
    // Schlick's approximation needs the cosine on the thinner side, which is the refracted one
    // when leaving the stone. Head on, x = 1 and R = R0, which is 0.04 for n = 1.5.
    const float x = ni > nt ? std::sqrt(1 - q) : -c;
    const float R0 = ((ni - nt) / (ni + nt)) * ((ni - nt) / (ni + nt));
    const float y = 1 - x;
    R = R0 + (1 - R0) * ((y * y) * (y * y) * y);
  }
  const float T = 1 - R;
  const float F = tri.frosting;
  // 9. Refracted branch.
  RenderPixel t = Pixel(0, 0, 0, 0, 0, 0, 0, 0, 0);
  // T is 0 under total reflection, so this test also keeps the root of a negative 1 - q from being
  // taken.
  if (T * w * (1 - F) > 0.04f) {
    const float f = eta * -c - std::sqrt(1 - q);
    const Vec3f dir = {eta * d.x + f * m.x, eta * d.y + f * m.y, eta * d.z + f * m.z};
    t = Trace(cx, p, dir, hit, k + 1, !inside, false, n, T);
    t.red *= T, t.green *= T, t.blue *= T, t.iso *= T, t.cos *= T, t.window *= T, t.headShadow *= T;
  }
  // 10. Reflected branch.
  RenderPixel r = Pixel(0, 0, 0, 0, 0, 0, 0, 0, 0);
  if (R * w * (1 - F) > 0.04f) {
    const Vec3f dir = d - m * (2 * c);
    r = Trace(cx, p, dir, hit, k + 1, inside, false, n, R);
    r.red *= R, r.green *= R, r.blue *= R, r.iso *= R, r.cos *= R, r.window *= R, r.headShadow *= R;
  }
  // 11. Mixing, frost, absorption.
  const float C = job.clarity, D = job.colourDensity;
  const float Sh[3] = {S.r, S.g, S.b};
  const float th[3] = {t.red, t.green, t.blue}, rh[3] = {r.red, r.green, r.blue};
  float v[3];
  for (int h = 0; h < 3; ++h) {
    // Clarity 1 keeps the refracted light and 0 replaces it by half the stone colour; the
    // reflected light is added unchanged.
    v[h] = (th[h] - 0.5f * Sh[h]) * C + 0.5f * Sh[h] + rh[h];
    v[h] = v[h] + F * (((1 - Sh[h]) * 0.5f + Sh[h]) - v[h]);
    if (inside) {
      // The loss grows with the path length s: for a channel of 0.2, density 1 and s = 0.5 it is
      // 0.8 * 0.25 = 0.2.
      const float a = s * D * 0.5f;
      const float left = v[h] - (1 - Sh[h]) * a;
      v[h] = left > 0 ? left : 0;
    }
  }
  return Pixel(v[0], v[1], v[2], 1, (t.iso - 0.5f) * C + 0.5f + r.iso,
               (t.cos - 0.5f) * C + 0.5f + r.cos, t.window * C + r.window,
               t.headShadow * C + r.headShadow, primary && tri.isTable ? 1.0f : 0.0f);
}

// The eye ray's direction through pixel (x, y) of the job.
inline Vec3f EyeDirection(const RenderJob& job, int x, int y) {
  const float S = (float)job.size, g = kViewTangent;  // the engine's slot value
  Vec3f d = {(2 * ((float)x + 0.5f) / S - 1) * g, (1 - 2 * ((float)y + 0.5f) / S) * g, -1};
  const float len2 = LengthSq(d);
  if (len2 > 0) {
    const float len = std::sqrt(len2);
    d = {d.x / len, d.y / len, d.z / len};
  }
  return d;
}

inline RenderPixel TracePixel(Context& cx, int x, int y) {
  const RenderJob& job = *cx.job;
  const Vec3f d = EyeDirection(job, x, y);
  // Compares the squared distance from the origin to the eye ray with the squared bound; a miss
  // costs no search and is not counted.
  if (LengthSq(Cross(d, Vec3f{0, 0, 0} - job.eye)) > job.bound)
    return Pixel(job.backgroundColour.r, job.backgroundColour.g, job.backgroundColour.b, 0, -1, -1,
                 -1, -1, 0);
  if (!(job.dispersion > 0)) return Trace(cx, job.eye, d, -1, 0, false, true, job.refractiveIndex, 1);
  const RenderPixel red = Trace(cx, job.eye, d, -1, 0, false, true, job.indexRed, 1);
  RenderPixel out = Trace(cx, job.eye, d, -1, 0, false, true, job.indexGreen, 1);
  const RenderPixel blue = Trace(cx, job.eye, d, -1, 0, false, true, job.indexBlue, 1);
  // The green trace supplies everything but red and blue, including the table flag and the window
  // share.
  out.red = red.red;
  out.blue = blue.blue;
  return out;
}

// The whole image of a job (its size, triangles and constants) into out.
inline int64_t Render(const RenderJob& job, const float* environment, std::vector<RenderPixel>& out) {
  Context cx;
  cx.job = &job;
  cx.environment = environment;
  out.resize(size_t(job.size) * job.size);
  for (int y = 0; y < job.size; ++y)
    for (int x = 0; x < job.size; ++x) out[size_t(y) * job.size + x] = TracePixel(cx, x, y);
  return cx.searches;
}

}  // namespace reftrace
