#pragma once
// The facet layout of a trace scene and the eye tiles of a job (see
// TraceScene.h), and the rounding bounds of the float triangle test that
// the facet search relies on. Used by TraceScene.cpp only.

#include <bit>
#include <cstdint>
#include <limits>
#include <vector>

#include "render/TraceScene.h"

// Bounds of the float triangle test's rounding, as multiples of the unit
// roundoff 2^-24: a first-order bound, times eight for safety.
// Numerator e2 . ((o - a) x e1): 8 u |o - a| |e1| |e2|.
// Determinant e1 . (d x e2): 6.5 u |d| |e1| |e2|.
// Barycentric coordinates u / det, v / det and 1 - (u + v) / det, each off by
// at most 16 u (|o - a| max(|e1|, |e2|) + |e1| |e2|) |d| / |det|.
inline constexpr float kUnitRoundoff = 5.9604645e-8f;
inline constexpr float kNumeratorRounding = 64 * kUnitRoundoff;
inline constexpr float kDeterminantRounding = 52 * kUnitRoundoff;
inline constexpr float kBarycentricRounding = 128 * kUnitRoundoff;

// Facets above this number get no facet layout: the facet search's pass over
// every facet would cost more than the block search. Nor do lists of more
// triangles than kMaxFacetTriangles (their layout costs more than it saves).
inline constexpr int32_t kMaxFacets = 1024;
inline constexpr int32_t kMaxFacetTriangles = 8192;
// Eye tiles that would hold more lanes than this in all are not made.
inline constexpr size_t kMaxTileLanes = 65536;

// The next float above f, as std::nextafter(f, +inf) gives it (NaN and +inf
// stay), without the library call.
inline float NextFloatUp(float f) {
  if (!(f < std::numeric_limits<float>::infinity())) return f;
  if (f == 0.0f) return std::numeric_limits<float>::denorm_min();
  const uint32_t bits = std::bit_cast<uint32_t>(f);
  return std::bit_cast<float>(f > 0.0f ? bits + 1 : bits - 1);
}

// Fills the facet layout of scene (whose triangles are set) or clears it;
// baseline: with the portable two-lane form (the same bits), for the tests.
void BuildFacets(TraceScene& scene, bool baseline = false);
