// The facet search of rays inside the stone and the eye tiles against the
// plain search. Inside rays start anywhere within the stone, on its facets
// (near their edges too, and leaving almost along them), or aim at edges and
// corners; each is asked with no hint, the right facet, a wrong one, and the
// hints a worker carries from ray to ray. Eye rays are every pixel of whole
// jobs through their tiles. The scenes are design fixtures, turned, and the
// lists a caller might send: frosted, with normals scaled or turned inward,
// triangles twice or nearly twice, of no area or NaN.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "tests/render/DesignFixtures.h"
#include "tests/render/ReferenceTrace.h"
#include "tests/render/RenderTestUtil.h"

using namespace rendertest;

namespace {

struct Rng {
  uint32_t state;
  float Unit() {  // [0, 1)
    state = state * 1664525u + 1013904223u;
    return (state >> 8) / float(1 << 24);
  }
  float Signed() { return Unit() * 2 - 1; }
  int Below(int n) { return static_cast<int>(Unit() * n) % n; }
  Vec3f Direction() {
    for (;;) {
      const Vec3f d{Signed(), Signed(), Signed()};
      const float len = std::sqrt(LengthSq(d));
      if (len > 0.1f && len <= 1) return d * (1.0f / len);
    }
  }
};

struct NamedScene {
  std::string name;
  std::vector<Triangle> triangles;
};

const GemDesign& Fixture(const std::string& name) {
  for (const DesignFixture& f : DesignFixtures())
    if (f.name == name) return *f.design;
  ADD_FAILURE() << "no fixture " << name;
  return *DesignFixtures().front().design;
}

std::vector<Triangle> Turned(const std::string& name, float a, float b) {
  std::vector<Triangle> t;
  const_cast<GemDesign&>(Fixture(name)).GetRotatedTriangles(t, a, b);
  return t;
}

std::vector<NamedScene> Scenes() {
  std::vector<NamedScene> scenes;
  scenes.push_back({"brilliant 8", Turned("brilliant 8", 0.3f, -0.2f)});
  scenes.push_back({"brilliant 28", Turned("brilliant 28", -0.45f, 0.1f)});
  scenes.push_back({"rough block", Turned("rough block", 0.1f, 0.05f)});
  scenes.push_back({"random 11", Turned("random 11", 0.2f, 0.6f)});
  // Frosted facets, normals not of unit length, one of no area, one of NaN.
  std::vector<Triangle> odd = Turned("brilliant 8", 0.3f, -0.2f);
  for (size_t i = 0; i < odd.size(); ++i) {
    if (i % 5 == 0) odd[i].frosting = 0.5f;
    if (i % 7 == 0) odd[i].normal = odd[i].normal * 1.3f;
    if (i % 11 == 0) odd[i].normal = odd[i].normal * 0.8f;
  }
  Triangle flat = odd[3];
  flat.corners[2] = flat.corners[1];
  odd.push_back(flat);
  Triangle broken = odd[4];
  broken.corners[0].x = NAN;
  broken.centroid.y = NAN;
  odd.push_back(broken);
  scenes.push_back({"odd", odd});
  // Normals turned inward on a quarter of the facets.
  std::vector<Triangle> inward = Turned("random 47", -0.3f, 0.4f);
  for (size_t i = 0; i < inward.size(); i += 4) inward[i].normal = -inward[i].normal;
  scenes.push_back({"inward", inward});
  // Triangles twice, and once more a hair's breadth off their plane.
  std::vector<Triangle> twice = Turned("brilliant 16", 0.05f, 0.7f);
  const size_t n = twice.size();
  for (size_t i = 0; i < n; i += 9) twice.push_back(twice[i]);
  for (size_t i = 4; i < n; i += 13) {
    Triangle t = twice[i];
    for (Vec3f& c : t.corners) c = c + t.normal * 1e-6f;
    twice.push_back(t);
  }
  scenes.push_back({"twice", twice});
  // A sheet across the stone at z = 0.1, facing up, so large that it holds
  // the whole of one octant box's slice while none of its edges meets that
  // box: the octant mask leaves the box out, and the plain search skips the
  // sheet for every ray that meets it only there.
  std::vector<Triangle> sheet = Turned("brilliant 8", 0, 0);
  Triangle big;
  big.corners[0] = {-1, -1, 0.1f};
  big.corners[1] = {6, -1, 0.1f};
  big.corners[2] = {-1, 6, 0.1f};
  big.normal = {0, 0, 1};
  big.centroid = (big.corners[0] + big.corners[1] + big.corners[2]) * 0.33333f;
  big.radiusSq = 40;
  uint32_t mask = 0;
  for (int b = 0; b < 8; ++b)
    if (TriangleIntersectsBox(big.corners[0], big.corners[1], big.corners[2], reftrace::kBoxLo[b],
                              reftrace::kBoxHi[b]))
      mask |= 1u << b;
  EXPECT_EQ(0u, mask & 1u);  // box 0: x, y, z all positive
  big.OctantMask = mask;
  sheet.push_back(big);
  scenes.push_back({"sheet", sheet});
  return scenes;
}

// A point of triangle t at barycentric coordinates (1 - u - v, u, v).
Vec3f PointOn(const Triangle& t, float u, float v) {
  return t.corners[0] + (t.corners[1] - t.corners[0]) * u + (t.corners[2] - t.corners[0]) * v;
}

struct Ray {
  Vec3f o, d;
  int excluded;
};

// Rays inside the stone of every kind the trace makes, and harder ones.
Ray InsideRay(Rng& rng, const std::vector<Triangle>& tris, int kind) {
  const int k = rng.Below(static_cast<int>(tris.size()));
  const Triangle& t = tris[size_t(k)];
  switch (kind) {
    case 0:  // from anywhere within the stone, any way
      return {{rng.Signed() * 0.7f, rng.Signed() * 0.7f, rng.Signed() * 0.4f}, rng.Direction(), -1};
    case 1: {  // from a facet (near an edge one time in two), inward or nearly along it
      float u = rng.Unit(), v = rng.Unit();
      if (u + v > 1) u = 1 - u, v = 1 - v;
      if (rng.Unit() < 0.5f) u = std::pow(10.0f, -1 - 6 * rng.Unit());
      Vec3f d = rng.Direction();
      const float n2 = LengthSq(t.normal);
      const float along = Dot(d, t.normal);
      if (along > 0 && n2 > 0) d = d - t.normal * (2 * along / n2);  // turned inward
      if (rng.Unit() < 0.3f && n2 > 0) {
        // Nearly in the facet's plane.
        d = d - t.normal * (Dot(d, t.normal) / n2) - t.normal * std::pow(10.0f, -1 - 5 * rng.Unit());
        const float len = std::sqrt(LengthSq(d));
        if (len > 0) d = d * (1.0f / len);
      }
      return {PointOn(t, u, v), d, k};
    }
    default: {  // at an edge or a corner of a triangle from within
      const Vec3f target = rng.Unit() < 0.3f ? t.corners[rng.Below(3)]
                                             : t.corners[0] + (t.corners[1] - t.corners[0]) * rng.Unit();
      const Vec3f o{rng.Signed() * 0.5f, rng.Signed() * 0.5f, rng.Signed() * 0.3f};
      Vec3f d = target - o;
      const float len = std::sqrt(LengthSq(d));
      return {o, len > 0 ? d * (1.0f / len) : Vec3f{0, 0, -1}, -1};
    }
  }
}

}  // namespace

TEST(RenderSearch, InsideRaysFindThePlainHitWhateverTheHints) {
  for (const NamedScene& s : Scenes()) {
    SCOPED_TRACE(s.name);
    TraceScene scene;
    BuildTraceScene(scene, s.triangles);
    ASSERT_GT(scene.facetCount, 0);
    Rng rng{7u + static_cast<uint32_t>(s.triangles.size())};
    TraceHints carried;  // as a worker carries them from ray to ray
    int hits = 0;
    for (int i = 0; i < 3000; ++i) {
      Ray ray = InsideRay(rng, s.triangles, i % 3);
      // Now and then short, as a caller's tiny normals make it: the octant
      // mask then covers only the segment's first thousand lengths.
      if (i % 5 == 4) ray.d = ray.d * 1e-3f;
      float best;
      const int expected = reftrace::Nearest(s.triangles, ray.o, ray.d, ray.excluded, true, false, best);
      hits += expected >= 0;
      const int right = expected >= 0 ? scene.facetOf[size_t(expected)] : -1;
      // The facet behind the nearest one: a candidate whose own hit is real
      // but farther, the hardest to pass every other facet over from.
      int behind = -1;
      if (expected >= 0) {
        std::vector<Triangle> without = s.triangles;
        without[size_t(expected)].OctantMask = 0;
        float farther;
        const int next = reftrace::Nearest(without, ray.o, ray.d, ray.excluded, true, false, farther);
        behind = next >= 0 ? scene.facetOf[size_t(next)] : -1;
      }
      for (int hint : {-1, right, behind, rng.Below(scene.facetCount)}) {
        for (bool baseline : {false, true}) {
          TraceHints hints;
          const int depth = rng.Below(kMaxTraceBounces + 1);
          hints.atDepth[depth] = hint;
          float distance = -7;
          const int found = baseline ? FindNearestHitBaseline(scene, ray.o, ray.d, ray.excluded, true, false,
                                                              distance, &hints, depth)
                                     : FindNearestHit(scene, ray.o, ray.d, ray.excluded, true, false,
                                                      distance, &hints, depth);
          ASSERT_EQ(expected, found) << "ray " << i << " hint " << hint << " baseline " << baseline;
          if (expected >= 0) {
            ASSERT_EQ(best, distance) << "ray " << i;
          }
        }
      }
      float distance = -7;
      ASSERT_EQ(expected, FindNearestHit(scene, ray.o, ray.d, ray.excluded, true, false, distance, &carried,
                                         i % 7))
          << "ray " << i;
      if (expected >= 0) {
        ASSERT_EQ(best, distance);
      }
    }
    EXPECT_GT(hits, 1500);
  }
}

TEST(RenderSearch, EyeRaysThroughTheTilesFindThePlainHit) {
  struct Case {
    int size;
    float a, b;
  };
  // Carried from scene to scene as a worker carries them from job to job:
  // the runs of pixels searched together are asked in row order, and in an
  // order that starts runs anywhere in a tile and comes back to old ones.
  TraceHints carried;
  for (const NamedScene& s : Scenes()) {
    SCOPED_TRACE(s.name);
    for (Case c : {Case{13, 0, 0}, Case{40, 0, 0}, Case{97, 0, 0}}) {
      RenderJob job;
      FillMaterial(job, c.size);
      job.viewTangent = kViewTangent;
      job.triangles = s.triangles;
      TraceScene scene;
      BuildTraceScene(scene, job.triangles);
      BuildEyeTiles(scene, job.size, job.eye, job.viewTangent);
      ASSERT_EQ(c.size, scene.tileImageSize);
      int hits = 0;
      for (int y = 0; y < c.size; ++y)
        for (int x = 0; x < c.size; ++x) {
          const Vec3f d = reftrace::EyeDirection(job, x, y);
          float best;
          const int expected = reftrace::Nearest(job.triangles, job.eye, d, -1, false, true, best);
          hits += expected >= 0;
          float fast = -7, base = -7;
          ASSERT_EQ(expected, FindEyeHit(scene, job, x, y, d, fast)) << x << " " << y;
          ASSERT_EQ(expected, FindEyeHitBaseline(scene, job, x, y, d, base)) << x << " " << y;
          float inRow = -7, inRowBase = -7;
          ASSERT_EQ(expected, FindEyeHit(scene, job, x, y, d, inRow, &carried)) << x << " " << y;
          ASSERT_EQ(expected, FindEyeHitBaseline(scene, job, x, y, d, inRowBase, &carried)) << x << " " << y;
          if (expected >= 0) {
            ASSERT_EQ(best, fast);
            ASSERT_EQ(best, base);
            ASSERT_EQ(best, inRow);
            ASSERT_EQ(best, inRowBase);
          }
        }
      EXPECT_GT(hits, c.size * c.size / 10) << c.size;
      for (int i = 0; i < c.size * c.size; ++i) {
        const int p = (i * 37 + i / 5) % (c.size * c.size);
        const int x = p % c.size, y = p / c.size;
        const Vec3f d = reftrace::EyeDirection(job, x, y);
        float best, found = -7;
        const int expected = reftrace::Nearest(job.triangles, job.eye, d, -1, false, true, best);
        ASSERT_EQ(expected, FindEyeHit(scene, job, x, y, d, found, &carried)) << x << " " << y;
        if (expected >= 0) {
          ASSERT_EQ(best, found);
        }
      }
    }
  }
}

TEST(RenderSearch, EyeRaysBesideATilesBorderFindThePlainHit) {
  // A triangle facing the eye whose left edge passes a hair's breadth to the
  // right of the rays of one pixel column, the last of a tile: its float
  // test hits some of those rays all the same (its rounding is wider than
  // the gap), so the tile to the left must keep it.
  int onEdge = 0;
  for (int size : {40, 97})
    for (float gap : {1e-8f, 1e-7f, 4e-7f, 1e-6f, 3e-6f}) {
      SCOPED_TRACE(testing::Message() << size << " " << gap);
      RenderJob job;
      FillBrilliant(job, 8, size);
      job.viewTangent = kViewTangent;
      TraceScene probe;
      BuildTraceScene(probe, job.triangles);
      BuildEyeTiles(probe, size, job.eye, kViewTangent);
      const int column = std::min(3, size / probe.tileSide) * probe.tileSide - 1;
      const Vec3f d = reftrace::EyeDirection(job, column, size / 2);
      const float x = 64.1f * d.x / -d.z + gap;  // beside where the column's rays cross z = 0.9
      Triangle edge;
      edge.corners[0] = {x, -1.2f, 0.9f};
      edge.corners[1] = {x + 1.5f, 0, 0.9f};
      edge.corners[2] = {x, 1.2f, 0.9f};
      edge.normal = {0, 0, 1};
      edge.centroid = (edge.corners[0] + edge.corners[1] + edge.corners[2]) * 0.33333f;
      edge.radiusSq = 3;
      for (int b = 0; b < 8; ++b)
        if (TriangleIntersectsBox(edge.corners[0], edge.corners[1], edge.corners[2], reftrace::kBoxLo[b],
                                  reftrace::kBoxHi[b]))
          edge.OctantMask |= 1u << b;
      job.triangles.push_back(edge);
      TraceScene scene;
      BuildTraceScene(scene, job.triangles);
      BuildEyeTiles(scene, size, job.eye, kViewTangent);
      for (int y = 0; y < size; ++y)
        for (int c = column - 1; c <= column + 1; ++c) {
          const Vec3f ray = reftrace::EyeDirection(job, c, y);
          float best, found = -7;
          const int expected = reftrace::Nearest(job.triangles, job.eye, ray, -1, false, true, best);
          onEdge += expected == static_cast<int>(job.triangles.size()) - 1 && c == column;
          ASSERT_EQ(expected, FindEyeHit(scene, job, c, y, ray, found)) << c << " " << y;
        }
    }
  EXPECT_GT(onEdge, 0) << "no ray of the column hit the edge triangle: the case is not made";
}

TEST(RenderSearch, TilesOfAnotherJobAreNotUsed) {
  // Tiles made for one size, eye or view tangent say nothing about the rays
  // of another: the search then looks through the blocks.
  RenderJob job;
  FillBrilliant(job, 8, 30, 0.2f, 0.1f);
  job.viewTangent = kViewTangent;
  TraceScene scene;
  BuildTraceScene(scene, job.triangles);
  BuildEyeTiles(scene, 30, job.eye, kViewTangent);
  RenderJob other;
  FillBrilliant(other, 8, 31, 0.2f, 0.1f);
  other.viewTangent = kViewTangent;
  for (int variant = 0; variant < 3; ++variant) {
    RenderJob& j = variant == 0 ? other : job;
    if (variant == 1) j.eye = {0.05f, 0, 65};
    if (variant == 2) j.viewTangent = 2 * kViewTangent;
    for (int y = 0; y < j.size; y += 3)
      for (int x = 0; x < j.size; x += 3) {
        // The pixel's direction under the job's own view tangent.
        const float S = float(j.size), g = j.viewTangent;
        Vec3f d{(2 * (float(x) + 0.5f) / S - 1) * g, (1 - 2 * (float(y) + 0.5f) / S) * g, -1};
        d = d * (1.0f / std::sqrt(LengthSq(d)));
        float best, found = -7;
        const int expected = reftrace::Nearest(j.triangles, j.eye, d, -1, false, true, best);
        ASSERT_EQ(expected, FindEyeHit(scene, j, x, y, d, found)) << variant << ": " << x << " " << y;
      }
    job.eye = {0, 0, 65};
    job.viewTangent = kViewTangent;
  }
}

TEST(RenderSearch, EyeRunsOfAnotherLayoutAreNotUsed) {
  // A worker's run of pixels was searched in one layout; the same scene is
  // then laid out again for the same size and eye with other triangles (the
  // stone turned), and each pixel is asked first where the run holds it.
  struct Case {
    int size, step;
    float a, b;
  };
  for (Case c : {Case{40, 1, 0, 0.3f}, Case{97, 4, 0.2f, 0}}) {
    SCOPED_TRACE(c.size);
    RenderJob before, after;
    FillBrilliant(before, 8, c.size);
    FillBrilliant(after, 8, c.size, c.a, c.b);
    before.viewTangent = after.viewTangent = kViewTangent;
    TraceScene scene;
    TraceHints hints;
    int changed = 0;
    for (int y = 0; y < c.size; y += c.step)
      for (int x = 0; x < c.size; x += c.step) {
        const Vec3f d = reftrace::EyeDirection(before, x, y);
        float old = -7, found = -7, best = -7;
        BuildTraceScene(scene, before.triangles);
        BuildEyeTiles(scene, c.size, before.eye, kViewTangent);
        const int was = FindEyeHit(scene, before, x, y, d, old, &hints);
        BuildTraceScene(scene, after.triangles);
        BuildEyeTiles(scene, c.size, after.eye, kViewTangent);
        const int expected = reftrace::Nearest(after.triangles, after.eye, d, -1, false, true, best);
        changed += was != expected || (expected >= 0 && old != best);
        ASSERT_EQ(expected, FindEyeHit(scene, after, x, y, d, found, &hints)) << x << " " << y;
        if (expected >= 0) {
          ASSERT_EQ(best, found) << x << " " << y;
        }
      }
    EXPECT_GT(changed, c.size / c.step) << "the turned stone's hits are those of the first: the case is not made";
  }
}

TEST(RenderSearch, EyeRaysJustOutsideATrianglesShadowFindThePlainHit) {
  // A triangle facing the eye with one edge just beside where the rays of a
  // pixel column (the last of a run of eight) or row cross its plane,
  // stepped out a float step at a time, so that the exact rays miss it while
  // the float test still hits some of them. The pixels whose rays can hit
  // a triangle include these.
  const int size = 97, line = 39;
  RenderJob job;
  FillBrilliant(job, 8, size);
  job.viewTangent = kViewTangent;
  job.triangles.clear();
  const double g = kViewTangent, depth = 65.0 - double(0.9f);
  const double tangent = (2 * (line + 0.5) / size - 1) * g;  // of column line and of row size - 1 - line
  int outside = 0;
  for (int across = 0; across < 2; ++across)
    for (int step = 1; step <= 48; ++step) {
      // The edge at x = e (across = 0: the triangle to its right) or y = e
      // (across = 1: the triangle below it).
      float e = static_cast<float>(tangent * depth);
      for (int i = 0; i < step; ++i) e = std::nextafter(e, across == 0 ? 1.0f : -1.0f);
      Triangle t;
      if (across == 0) {
        t.corners[0] = {e, -1.2f, 0.9f}, t.corners[1] = {e + 1.5f, 0, 0.9f}, t.corners[2] = {e, 1.2f, 0.9f};
      } else {
        t.corners[0] = {1.2f, e, 0.9f}, t.corners[1] = {-1.2f, e, 0.9f}, t.corners[2] = {0, e - 1.5f, 0.9f};
      }
      t.normal = {0, 0, 1};
      t.centroid = (t.corners[0] + t.corners[1] + t.corners[2]) * 0.33333f;
      t.radiusSq = 3;
      for (int b = 0; b < 8; ++b)
        if (TriangleIntersectsBox(t.corners[0], t.corners[1], t.corners[2], reftrace::kBoxLo[b], reftrace::kBoxHi[b]))
          t.OctantMask |= 1u << b;
      job.triangles.assign(1, t);
      TraceScene scene;
      BuildTraceScene(scene, job.triangles);
      BuildEyeTiles(scene, size, job.eye, kViewTangent);
      TraceHints hints;
      for (int a = 0; a < size; ++a)
        for (int c = line - 1; c <= line + 1; ++c) {
          const int x = across == 0 ? c : a, y = across == 0 ? a : size - 1 - c;
          const Vec3f d = reftrace::EyeDirection(job, x, y);
          float best, found = -7;
          const int expected = reftrace::Nearest(job.triangles, job.eye, d, -1, false, true, best);
          // The exact ray of line passes outside the edge (seen from the eye).
          const double shadow = double(e) / (65.0 - double(0.9f));
          outside += expected == 0 && c == line && (across == 0 ? tangent < shadow : tangent > shadow);
          ASSERT_EQ(expected, FindEyeHit(scene, job, x, y, d, found, &hints))
              << across << " " << step << ": " << x << " " << y;
        }
    }
  EXPECT_GT(outside, 0) << "no float test hit a ray that passes outside: the case is not made";
}
