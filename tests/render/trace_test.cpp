// The trace of one pixel on small scenes whose values can be worked out by
// hand, and the engine's images against the plain transcription of the
// trace (tests/render/ReferenceTrace.h), bit for bit.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>

#include "tests/render/ReferenceTrace.h"
#include "tests/render/RenderTestUtil.h"

using namespace rendertest;

namespace {

// A large triangle in the plane z = 0 facing +z: the table of a flat stone.
Triangle FlatFacet(float frost = 0, Vec3f normal = {0, 0, 1}) {
  Triangle t;
  t.corners[0] = {-1.5f, -1, 0};
  t.corners[1] = {1.5f, -1, 0};
  t.corners[2] = {0, 1.5f, 0};
  t.normal = normal;
  t.centroid = {0, -1.0f / 6, 0};
  t.planeOffset = 0;
  t.radiusSq = 3;
  t.frosting = frost;
  t.OctantMask = 0xFF;
  t.isTable = 1;
  return t;
}

struct Scene {
  RenderJob job;
  TraceScene scene;
  std::vector<float> map = WhiteMap();

  Scene() {
    FillMaterial(job, 1);
    job.headShadowCos = 0;
    job.viewTangent = kViewTangent;
  }
  void Build() { BuildTraceScene(scene, job.triangles); }
  TraceInputs In() const { return TraceInputs{&job, &scene, map.data()}; }
  RenderPixel Pixel(int x = 0, int y = 0) {
    Build();
    RenderPixel p;
    TracePixel(In(), x, y, p);
    return p;
  }
  RenderPixel Ray(Vec3f o, Vec3f d, bool inside, float n) {
    Build();
    RenderPixel p;
    TraceRay(In(), p, o, d, -1, 1, inside, false, n, 1);
    return p;
  }
};

const float kR0 = (0.54f / 2.54f) * (0.54f / 2.54f);

}  // namespace

TEST(RenderTrace, NormalIncidenceReflectsR0) {
  Scene s;
  s.job.triangles = {FlatFacet()};
  s.job.windowColour = {0, 0, 0};
  const RenderPixel p = s.Pixel();  // size 1: the eye ray is exactly (0, 0, -1)
  EXPECT_NEAR(0.0452, kR0, 5e-5);
  EXPECT_NEAR(kR0, p.iso, 1e-6);  // the reflection reaches the white map
  EXPECT_NEAR(kR0, p.red, 1e-6);
  EXPECT_NEAR(kR0, p.cos, 1e-6);
  EXPECT_NEAR(1 - kR0, p.window, 1e-6);  // the refracted ray goes down and out
  EXPECT_EQ(1.0f, p.alpha);
  EXPECT_EQ(1.0f, p.tableFlag);
}

TEST(RenderTrace, TotalInternalReflectionBeyondTheCriticalAngle) {
  // Critical angle of 2.42: asin(1 / 2.42) = 24.41 degrees.
  for (double degrees : {30.0, 20.0}) {
    Scene s;
    s.job.triangles = {FlatFacet()};
    const float a = static_cast<float>(degrees * M_PI / 180);
    const RenderPixel p = s.Ray({0, 0, -0.5f}, {std::sin(a), 0, std::cos(a)}, true, 2.42f);
    if (degrees > 24.41) {
      // R = 1: everything reflects back down and leaks out as window.
      EXPECT_EQ(0.0f, p.iso) << degrees;
      EXPECT_EQ(1.0f, p.window) << degrees;
    } else {
      EXPECT_GT(p.iso, 0.5f) << degrees;  // most light leaves to the environment
      EXPECT_LT(p.window, 0.5f) << degrees;
    }
  }
}

TEST(RenderTrace, ClarityFrostAndBounces) {
  const Rgb stone = {0.9f, 0.8f, 0.6f};
  {  // clarity 0: the refracted branch gives half the stone colour and 0.5
    Scene s;
    s.job.triangles = {FlatFacet()};
    s.job.windowColour = {0, 0, 0};
    s.job.clarity = 0;
    const RenderPixel p = s.Pixel();
    EXPECT_NEAR(0.5f * stone.r + kR0, p.red, 1e-6);
    EXPECT_NEAR(0.5f * stone.b + kR0, p.blue, 1e-6);
    EXPECT_NEAR(0.5f + kR0, p.iso, 1e-6);
    EXPECT_NEAR(0.5f + kR0, p.cos, 1e-6);
    EXPECT_NEAR(0.0f, p.window, 1e-6);
  }
  {  // frost 0.5: the reflection (0.045 x 0.5) is pruned; colour pulled halfway
    Scene s;
    s.job.triangles = {FlatFacet(0.5f)};
    const RenderPixel p = s.Pixel();
    const float t = s.job.windowColour.r * (1 - kR0);
    EXPECT_NEAR(t + 0.5f * ((1 + stone.r) / 2 - t), p.red, 1e-6);
    EXPECT_EQ(0.0f, p.iso);
    EXPECT_NEAR(1 - kR0, p.window, 1e-6);  // brightness values are not frosted
  }
  {  // bounces 0: the first hit ends the path
    Scene s;
    s.job.triangles = {FlatFacet()};
    s.job.bounces = 0;
    const RenderPixel p = s.Pixel();
    EXPECT_EQ(0.5f * stone.r, p.red);
    EXPECT_EQ(0.5f * stone.g, p.green);
    EXPECT_EQ(1.0f, p.iso);
    EXPECT_EQ(-1.0f, p.cos);  // d.z of the eye ray
    EXPECT_EQ(0.0f, p.tableFlag);
  }
}

TEST(RenderTrace, HeadShadowOnlyWithAPositiveCosine) {
  Scene s;
  s.job.triangles = {FlatFacet()};
  s.job.headShadowCos = 0.9f;
  RenderPixel p = s.Pixel();
  EXPECT_NEAR(kR0, p.headShadow, 1e-6);  // the reflection goes straight back up
  EXPECT_EQ(0.0f, p.iso);
  s.job.headShadowCos = 0;
  p = s.Pixel();
  EXPECT_EQ(0.0f, p.headShadow);
  EXPECT_NEAR(kR0, p.iso, 1e-6);
}

TEST(RenderTrace, EnvironmentLookUpAndBoost) {
  struct Case {
    Rgb texel, seen;
  };
  for (Case c : {Case{{1.5f, 0.5f, 0.5f}, {1.725f, 0.575f, 0.575f}},
                 Case{{1.2f, 0.5f, 0.5f}, {1.38f, 0.575f, 0.575f}},
                 Case{{1, 0.5f, 0.5f}, {1, 0.5f, 0.5f}}}) {
    Scene s;
    s.job.triangles = {FlatFacet()};
    for (size_t i = 0; i < 256 * 256; ++i) {
      s.map[i * 4] = c.texel.r;
      s.map[i * 4 + 1] = c.texel.g;
      s.map[i * 4 + 2] = c.texel.b;
    }
    // A ray leaving upwards through the facet it was reflected by.
    RenderPixel p;
    s.Build();
    TraceRay(s.In(), p, {0, 0, 0}, {0.6f, 0, 0.8f}, 0, 1, false, false, 1.54f, 1);
    EXPECT_NEAR(c.seen.r, p.red, 1e-6);
    EXPECT_NEAR(c.seen.g, p.green, 1e-6);
    EXPECT_EQ(1.0f, p.iso);
    EXPECT_EQ(0.8f, p.cos);
  }
  // A non-unit direction reads the map's edge, NaN its centre; never outside it.
  Scene s;
  s.job.triangles = {FlatFacet()};
  s.map[(127 * 256 + 127) * 4] = 3;
  s.Build();
  RenderPixel p;
  TraceRay(s.In(), p, {0, 0, 0}, {NAN, NAN, 0.5f}, 0, 1, false, false, 1.54f, 1);
  EXPECT_NEAR(3 * 1.15f, p.red, 1e-6);
  TraceRay(s.In(), p, {0, 0, 0}, {-40, 90, 0.5f}, 0, 1, false, false, 1.54f, 1);
  EXPECT_EQ(1.0f, p.red);
}

TEST(RenderTrace, WindowForLightLeavingThroughThePavilion) {
  Scene s;
  s.job.triangles = {FlatFacet(0, {0, 0.6f, -0.8f})};
  RenderPixel p;
  s.Build();
  TraceRay(s.In(), p, {0, 0, 0}, {0, 0.6f, 0.8f}, 0, 1, false, false, 1.54f, 1);
  EXPECT_EQ(1.0f, p.window);  // leaves upwards, but through a downward facet
  EXPECT_EQ(s.job.windowColour.r, p.red);
}

TEST(RenderTrace, DuplicateTriangleHitsTheFirst) {
  Scene s;
  s.job.triangles = {FlatFacet(), FlatFacet(0.5f), FlatFacet()};
  s.job.triangles[0].OctantMask = 0;  // never shares an octant: skipped
  s.Build();
  float distance = 0;
  EXPECT_EQ(1, FindNearestHit(s.scene, {0, 0, 65}, {0, 0, -1}, -1, false, true, distance));
  EXPECT_EQ(65.0f, distance);
  EXPECT_EQ(2, FindNearestHit(s.scene, {0, 0, 65}, {0, 0, -1}, 1, false, true, distance));
}

TEST(RenderTrace, CornerPixelsAreBackgroundAndTheImageIsSymmetric) {
  RayTracer rt(3);
  RenderJob r;
  FillBrilliant(r, 8, 61);
  r.bounces = 0;
  ASSERT_NE(0u, rt.QueueJob(r));
  RenderJob* job = WaitFinished(rt, 0);
  ASSERT_NE(nullptr, job);
  rt.ReleaseJob(job);
  // Again in the same slot with bounces: no stale value survives.
  r.bounces = 6;
  ASSERT_NE(0u, rt.QueueJob(r));
  job = WaitFinished(rt, 0);
  ASSERT_NE(nullptr, job);
  const int S = job->size;
  for (int i : {0, S - 1, S * (S - 1), S * S - 1}) {
    const RenderPixel& p = job->pixels[i];
    EXPECT_EQ(0.0f, p.alpha);
    EXPECT_EQ(-1.0f, p.iso);
    EXPECT_EQ(-1.0f, p.headShadow);
    EXPECT_EQ(0.0f, p.tableFlag);
    EXPECT_EQ(r.backgroundColour.b, p.blue);
  }
  // The brilliant face-up is mirror-symmetric left to right. Mirrored eye
  // rays differ in their last bit and the facets are split into triangles
  // differently on the two sides, so a pixel on a facet edge may take
  // another path: all but a few pixels match their mirror closely.
  int stone = 0, table = 0, unlike = 0;
  for (int y = 0; y < S; ++y)
    for (int x = 0; x < S; ++x) {
      const RenderPixel& p = job->pixels[y * S + x];
      const RenderPixel& m = job->pixels[y * S + (S - 1 - x)];
      if (p.alpha != m.alpha || std::fabs(p.iso - m.iso) > 0.02f) ++unlike;
      if (p.alpha == 0) continue;
      ++stone;
      table += p.tableFlag > 0;
      EXPECT_GE(p.iso, 0.0f);
      EXPECT_LE(p.iso + p.window + p.headShadow, 1.001f);
    }
  EXPECT_LT(unlike, stone / 30);
  EXPECT_GT(stone, S * S / 3);
  EXPECT_GT(table, stone / 5);
  EXPECT_LT(table, stone / 2);
  rt.ReleaseJob(job);
}

TEST(RenderTrace, DispersionTakesEachChannelFromItsOwnTrace) {
  RayTracer rt(2);
  RenderJob r;
  FillBrilliant(r, 8, 40, 0.2f, 0.1f);
  const float index[3] = {1.52f, 1.54f, 1.57f};
  std::vector<RenderPixel> single[3];
  for (int c = 0; c < 3; ++c) {
    r.refractiveIndex = index[c];
    ASSERT_NE(0u, rt.QueueJob(r));
    RenderJob* job = WaitFinished(rt, 0);
    ASSERT_NE(nullptr, job);
    single[c].assign(job->pixels, job->pixels + 40 * 40);
    rt.ReleaseJob(job);
  }
  r.refractiveIndex = 2.0f;  // not used with dispersion
  r.dispersion = 0.044f;
  r.indexRed = index[0], r.indexGreen = index[1], r.indexBlue = index[2];
  ASSERT_NE(0u, rt.QueueJob(r));
  RenderJob* job = WaitFinished(rt, 0);
  ASSERT_NE(nullptr, job);
  for (int i = 0; i < 40 * 40; ++i) {
    RenderPixel expected = single[1][i];
    expected.red = single[0][i].red;
    expected.blue = single[2][i].blue;
    ASSERT_TRUE(SameBits(expected, job->pixels[i])) << i;
  }
  rt.ReleaseJob(job);
}

// ---- The engine against the plain trace ----------------------------------

namespace {

struct ExactCase {
  int symmetry;
  float a, b;
  bool dispersion;
};

}  // namespace

TEST(RenderTrace, EngineEqualsThePlainTraceBitForBitAtEveryWorkerCount) {
  ModelFolder folder;
  const std::vector<uint8_t> image = PatternImage();
  folder.WritePng("Pattern", image, 256, 256);
  const std::vector<float> map = MapFromImage(image);
  const int S = 72;
  const ExactCase cases[] = {{8, 0, 0, false},  {8, 0.35f, -0.6f, false}, {8, 0, 0, true},
                             {28, 0, 0, false}, {28, -0.5f, 0.25f, true}, {8, 1.4f, 0.3f, false}};
  std::vector<std::unique_ptr<RenderJob>> requests;
  std::vector<std::vector<RenderPixel>> expected;
  for (ExactCase c : cases) {
    requests.push_back(std::make_unique<RenderJob>());
    RenderJob& r = *requests.back();
    FillBrilliant(r, c.symmetry, S, c.a, c.b);
    r.clarity = 0.8f;
    r.headShadowCos = 0.97f;
    if (c.dispersion) {
      r.dispersion = 0.044f;
      r.indexRed = 1.53f, r.indexGreen = 1.54f, r.indexBlue = 1.56f;
    }
    expected.emplace_back();
    reftrace::Render(r, map.data(), expected.back());
  }
  for (int workers : {1, 2, 3, 8, 16}) {
    RayTracer rt(workers);
    ASSERT_TRUE(rt.LoadLightingModel("Pattern"));
    // Every case in flight at once: the workers take rows of several jobs.
    std::vector<uint64_t> tickets;
    for (const auto& r : requests) tickets.push_back(rt.QueueJob(*r));
    for (size_t i = 0; i < tickets.size(); ++i) {
      const ExactCase& c = cases[i];
      ASSERT_TRUE(rt.WaitForJob(tickets[i]));
      RenderJob* job = rt.TakeFinishedJob(tickets[i]);
      ASSERT_NE(nullptr, job);
      EXPECT_EQ(-1, FirstDifference(expected[i].data(), job->pixels, expected[i].size()))
          << workers << " workers: " << c.symmetry << " " << c.a << " " << c.b << " " << c.dispersion;
      rt.ReleaseJob(job);
    }
  }
}

TEST(RenderTrace, ASubmitKeepsALayoutOnlyForTheSameTrianglesSizeAndEye) {
  // One engine, one submitting thread, requests in a row: each either the
  // same as the one before (its layout kept) or different in one thing the
  // layout depends on. Every picture must be the request's own.
  struct Step {
    const char* what;
    int size;
    float tilt;
    float eyeZ;
    bool frosted;  // every third triangle frosted
  };
  const Step steps[] = {
      {"first", 64, 0.3f, 65, false},         {"same again", 64, 0.3f, 65, false},
      {"same again", 64, 0.3f, 65, false},    {"some triangles frosted", 64, 0.3f, 65, true},
      {"back", 64, 0.3f, 65, false},          {"another size", 48, 0.3f, 65, false},
      {"another eye", 48, 0.3f, 15, false},   {"another pose", 48, -0.4f, 15, false},
      {"a few pixels", 2, -0.4f, 15, false},  {"full size again", 48, -0.4f, 15, false},
  };
  const std::vector<float> white = WhiteMap();
  for (bool priority : {true, false}) {
    RayTracer rt(3);
    for (const Step& step : steps) {
      RenderJob r;
      FillBrilliant(r, 8, step.size, step.tilt, 0);
      r.eye = {0, 0, step.eyeZ};
      for (size_t i = 0; step.frosted && i < r.triangles.size(); i += 3) r.triangles[i].frosting = 0.5f;
      std::vector<RenderPixel> expected;
      reftrace::Render(r, white.data(), expected);
      const uint64_t ticket = priority ? rt.SubmitPriorityJob(r) : rt.QueueJob(r);
      ASSERT_TRUE(rt.WaitForJob(ticket)) << step.what;
      RenderJob* job = rt.TakeFinishedJob(ticket);
      ASSERT_NE(nullptr, job) << step.what;
      EXPECT_EQ(-1, FirstDifference(expected.data(), job->pixels, expected.size()))
          << step.what << (priority ? " (priority)" : " (queued)");
      rt.ReleaseJob(job);
    }
  }
}

TEST(RenderTrace, EngineEqualsThePlainTraceOnOddTriangles) {
  // A caller's list need not be tidy: frosted facets, normals that are not
  // unit length (so reflected rays are not either), a triangle of no area
  // and one of NaN. The bounds that pass blocks over must still skip only
  // what the plain search skips.
  RenderJob r;
  FillBrilliant(r, 8, 64, 0.3f, -0.2f);
  r.clarity = 0.7f;
  for (size_t i = 0; i < r.triangles.size(); ++i) {
    Triangle& t = r.triangles[i];
    if (i % 5 == 0) t.frosting = 0.5f;
    if (i % 7 == 0) t.normal = t.normal * 1.3f;
    if (i % 11 == 0) t.normal = t.normal * 0.8f;
  }
  Triangle flat = r.triangles[3];
  flat.corners[2] = flat.corners[1];
  r.triangles.push_back(flat);
  Triangle broken = r.triangles[4];
  broken.corners[0].x = NAN;
  broken.centroid.y = NAN;
  r.triangles.push_back(broken);
  const std::vector<float> white = WhiteMap();
  std::vector<RenderPixel> expected;
  reftrace::Render(r, white.data(), expected);
  RayTracer rt(3);
  ASSERT_NE(0u, rt.QueueJob(r));
  RenderJob* job = WaitFinished(rt, 0);
  ASSERT_NE(nullptr, job);
  EXPECT_EQ(-1, FirstDifference(expected.data(), job->pixels, expected.size()));
  rt.ReleaseJob(job);
}

TEST(RenderTrace, BothVectorFormsTraceThePlainPixels) {
  // Every pixel of whole jobs with one worker's hints carried from pixel to
  // pixel and job to job, by the widest vector unit's trace and by the
  // portable one (which a machine without AVX2 runs), a pixel at a time and
  // two side by side, tilted, with dispersion and the tilt preview's 16
  // bounces.
  const std::vector<uint8_t> image = PatternImage();
  const std::vector<float> map = MapFromImage(image);
  const ExactCase cases[] = {{8, 0, 0, false}, {8, 0.35f, -0.6f, true}, {28, -0.5f, 0.25f, false}};
  TraceHints hints[4];
  for (ExactCase c : cases)
    for (int bounces : {6, 16}) {
      RenderJob r;
      FillBrilliant(r, c.symmetry, 48, c.a, c.b);
      r.viewTangent = kViewTangent;
      r.bounces = bounces;
      r.clarity = 0.8f;
      r.headShadowCos = 0.97f;
      if (c.dispersion) {
        r.dispersion = 0.044f;
        r.indexRed = 1.53f, r.indexGreen = 1.54f, r.indexBlue = 1.56f;
      }
      std::vector<RenderPixel> expected;
      reftrace::Render(r, map.data(), expected);
      TraceScene scene;
      BuildTraceScene(scene, r.triangles);
      BuildEyeTiles(scene, r.size, r.eye, r.viewTangent);
      for (int form = 0; form < 4; ++form) {
        const bool portable = form % 2 == 1, pairs = form >= 2;
        const TraceInputs in{&r, &scene, map.data(), &hints[form]};
        std::vector<RenderPixel> pixels(expected.size());
        for (int y = 0; y < r.size; ++y)
          for (int x = 0; x < r.size; x += pairs ? 2 : 1) {
            RenderPixel* p = &pixels[size_t(y) * size_t(r.size) + size_t(x)];
            if (pairs)
              (portable ? TracePixelPairBaseline : TracePixelPair)(in, x, y, p);
            else
              (portable ? TracePixelBaseline : TracePixel)(in, x, y, *p);
          }
        EXPECT_EQ(-1, FirstDifference(expected.data(), pixels.data(), expected.size()))
            << (portable ? "portable" : "widest") << (pairs ? " form, pairs: " : " form: ") << c.symmetry << " "
            << c.a << " " << c.b << " " << c.dispersion << ", " << bounces << " bounces";
      }
    }
}

TEST(RenderTrace, BothVectorFormsEqualThePlainSearch) {
  // Rays from all over the stone in every direction, inside and out, some
  // not of unit length, on a list holding some triangles twice.
  RenderJob r;
  FillBrilliant(r, 28, 1, 0.3f, 0.2f);
  for (int i = 0; i < 40; ++i) r.triangles.push_back(r.triangles[i * 7]);
  TraceScene scene;
  BuildTraceScene(scene, r.triangles);
  uint32_t seed = 12345;
  auto next = [&] {
    seed = seed * 1664525u + 1013904223u;
    return (seed >> 8) / float(1 << 24) * 2 - 1;
  };
  int hits = 0;
  for (int i = 0; i < 20000; ++i) {
    const Vec3f o{next() * 0.8f, next() * 0.8f, next() * 0.5f};
    Vec3f d{next(), next(), next()};
    const float len = std::sqrt(LengthSq(d));
    d = {d.x / len, d.y / len, d.z / len};
    if (i % 4 == 1) d = d * 1.7f;  // a caller's non-unit normals give non-unit rays
    if (i % 4 == 2) d = d * 0.6f;
    const int excluded = static_cast<int>((next() + 1) * 300) - 30;
    const bool inside = i % 3 != 0;
    float best;
    const int expected = reftrace::Nearest(r.triangles, o, d, excluded, inside, !inside, best);
    for (bool baseline : {false, true}) {
      float blocks = -7, any = -7;
      ASSERT_EQ(expected, FindNearestHitInBlocks(scene, o, d, excluded, inside, !inside, blocks, baseline)) << i;
      const int found = baseline ? FindNearestHitBaseline(scene, o, d, excluded, inside, !inside, any)
                                 : FindNearestHit(scene, o, d, excluded, inside, !inside, any);
      ASSERT_EQ(expected, found) << i << " " << baseline;
      if (expected >= 0) {
        ASSERT_EQ(best, blocks);
        ASSERT_EQ(best, any);
      }
    }
    hits += expected >= 0;
  }
  EXPECT_GT(hits, 5000);
}

TEST(RenderTrace, AnyWorkerCountGivesTheSameBytes) {
  RenderJob r;
  FillBrilliant(r, 8, 90, 0.25f, 0.4f);
  r.dispersion = 0.044f;
  r.indexRed = 1.53f, r.indexGreen = 1.54f, r.indexBlue = 1.56f;
  std::vector<RenderPixel> first;
  for (int workers : {1, 2, 3, 8, 16}) {
    RayTracer rt(workers);
    ASSERT_NE(0u, rt.SubmitPriorityJob(r));
    RenderJob* job = WaitFinished(rt, 0);
    ASSERT_NE(nullptr, job);
    if (first.empty())
      first.assign(job->pixels, job->pixels + 90 * 90);
    else
      EXPECT_EQ(-1, FirstDifference(first.data(), job->pixels, first.size())) << workers;
    rt.ReleaseJob(job);
  }
}

TEST(RenderTrace, AWorkersKeptConstantsFollowTheJobChangedInPlace) {
  // One job object changed between whole pictures, traced with one
  // worker's hints and one layout, as a slot is refilled with the same
  // stone: each change of what the shading reads shows in the pixels.
  const std::vector<float> map = MapFromImage(PatternImage());
  RenderJob r;
  FillBrilliant(r, 8, 24, 0.2f, -0.1f);
  r.viewTangent = kViewTangent;
  r.headShadowCos = 0.97f;
  TraceScene scene;
  BuildTraceScene(scene, r.triangles);
  BuildEyeTiles(scene, r.size, r.eye, r.viewTangent);
  TraceHints hints;
  const std::function<void(RenderJob&)> changes[] = {
      [](RenderJob&) {},
      [](RenderJob& j) { j.stoneColour = {0.9f, 0.7f, 0.4f}; },
      [](RenderJob& j) { j.refractiveIndex = 2.42f; },
      [](RenderJob& j) { j.bounces = 3; },
      [](RenderJob& j) { j.clarity = 0.6f, j.colourDensity = 2; },
      [](RenderJob& j) { j.headShadowColour = {0.3f, 0, 0}, j.headShadowCos = 0.9f; },
      [](RenderJob& j) { j.windowColour = {0, 0.5f, 0}; },
      [](RenderJob& j) { j.backgroundColour = {0, 0, 1}; },
      [](RenderJob& j) { j.dispersion = 0.044f, j.indexRed = 1.53f, j.indexGreen = 1.54f, j.indexBlue = 1.56f; },
      [](RenderJob& j) { j.dispersion = 0; },
  };
  for (size_t i = 0; i < std::size(changes); ++i) {
    changes[i](r);
    std::vector<RenderPixel> expected;
    reftrace::Render(r, map.data(), expected);
    const TraceInputs in{&r, &scene, map.data(), &hints};
    std::vector<RenderPixel> pixels(expected.size());
    for (int y = 0; y < r.size; ++y)
      for (int x = 0; x < r.size; ++x) TracePixel(in, x, y, pixels[size_t(y) * size_t(r.size) + size_t(x)]);
    EXPECT_EQ(-1, FirstDifference(expected.data(), pixels.data(), expected.size())) << "change " << i;
  }
}
