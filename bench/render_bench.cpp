// The ray tracer's costs on the frame that the render view shows most: the
// round brilliant of symmetry 8 (142 triangles) face-up, 300 x 300 pixels,
// index 1.54, no dispersion, 6 bounces; and its variants (symmetry 28, 16
// bounces, dispersion 0.044, 1 to 8 workers).
//
// A search is one nearest-hit search of a ray segment against the
// triangle list. searches/s divides the frame's searches, as the plain trace
// counts them, by the time of one core; image times run from the submit to
// the done job collected, as a tool sees them (waiting on its ticket). The
// same request submitted again keeps its layout; BM_ImageEngineTurning
// lays out every frame.
//
// On a machine shared with other work, compare best-of-N repetitions
// (--benchmark_repetitions=N) or instruction counts (valgrind --tool=callgrind
// on one benchmark) rather than single wall times.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "model/GemDesign.h"
#include "render/AnimGifWriter.h"
#include "render/RayTracer.h"
#include "tests/model/RoundBrilliant.h"
#include "tests/render/ReferenceTrace.h"

namespace {

struct Variant {
  int symmetry = 8;
  int bounces = 6;
  bool dispersion = false;
};

const GemDesign& Design(int symmetry) {
  static GemDesign d8, d28;
  GemDesign& d = symmetry == 8 ? d8 : d28;
  if (d.triangles.empty()) testutil::CutRoundBrilliant(d, symmetry);
  return d;
}

void FillFrame(RenderJob& r, const Variant& v) {
  GemDesign& d = const_cast<GemDesign&>(Design(v.symmetry));
  d.GetRotatedTriangles(r.triangles, 0, 0);
  r.bound = d.boundingRadiusSq;
  r.size = 300;
  r.refractiveIndex = 1.54f;
  r.clarity = 1;
  r.colourDensity = 1;
  r.bounces = v.bounces;
  r.stoneColour = {1, 1, 1};
  r.backgroundColour = {0, 0, 0};
  r.eye = {0, 0, 65};
  r.headShadowColour = {0, 0, 0};
  r.windowColour = {0.2f, 0.2f, 0.2f};
  r.headShadowCos = 0.95f;
  r.viewTangent = kViewTangent;  // as the engine's slot has it, for the one-core runs
  if (v.dispersion) {
    r.dispersion = 0.044f;
    r.indexRed = 1.53f, r.indexGreen = 1.54f, r.indexBlue = 1.56f;
  }
}

Variant VariantOf(const benchmark::State& state) {
  Variant v;
  v.symmetry = static_cast<int>(state.range(0));
  v.bounces = static_cast<int>(state.range(1));
  v.dispersion = state.range(2) != 0;
  return v;
}

// Searches of the frame, counted once by the plain trace.
int64_t FrameSearches(const RenderJob& r) {
  static const std::vector<float> white(256 * 256 * 4, 1.0f);
  std::vector<RenderPixel> out;
  return reftrace::Render(r, white.data(), out);
}

void SetSearchCounters(benchmark::State& state, int64_t searches) {
  state.counters["searches"] = static_cast<double>(searches);
  state.counters["searches/s"] = benchmark::Counter(
      static_cast<double>(searches) * state.iterations(), benchmark::Counter::kIsRate);
}

// One frame on the calling thread as a worker makes it: the layout with the
// eye tiles, then every pixel with the worker's hints.
struct OneCoreFrame {
  const std::vector<float> white = std::vector<float>(256 * 256 * 4, 1.0f);
  TraceScene scene;
  TraceHints hints;
  std::vector<RenderPixel> pixels;

  void Trace(const RenderJob& r) {
    pixels.resize(size_t(r.size) * r.size);
    BuildTraceScene(scene, r.triangles);
    BuildEyeTiles(scene, r.size, r.eye, r.viewTangent);
    const TraceInputs in{&r, &scene, white.data(), &hints};
    for (int y = 0; y < r.size; ++y) {
      RenderPixel* row = pixels.data() + size_t(y) * r.size;
      int x = 0;
      for (; x + 1 < r.size; x += 2) TracePixelPair(in, x, y, row + x);
      if (x < r.size) TracePixel(in, x, y, row[x]);
    }
    benchmark::DoNotOptimize(pixels.data());
  }
};

// One core, the engine's trace of every pixel as a worker makes it, no threads.
void BM_FrameOneCore(benchmark::State& state) {
  RenderJob r;
  FillFrame(r, VariantOf(state));
  OneCoreFrame frame;
  for (auto _ : state) frame.Trace(r);
  SetSearchCounters(state, FrameSearches(r));
}

// The layout of a job alone (blocks, facets, eye tiles), as the submitting
// thread makes it before the job is queued.
void BM_FrameLayout(benchmark::State& state) {
  RenderJob r;
  FillFrame(r, VariantOf(state));
  TraceScene scene;
  for (auto _ : state) {
    BuildTraceScene(scene, r.triangles);
    BuildEyeTiles(scene, r.size, r.eye, r.viewTangent);
    benchmark::DoNotOptimize(scene.blocks.data());
  }
}

// One core, the plain transcription, for comparison.
void BM_FramePlain(benchmark::State& state) {
  RenderJob r;
  FillFrame(r, VariantOf(state));
  const std::vector<float> white(256 * 256 * 4, 1.0f);
  std::vector<RenderPixel> pixels;
  int64_t searches = 0;
  for (auto _ : state) {
    searches = reftrace::Render(r, white.data(), pixels);
    benchmark::DoNotOptimize(pixels.data());
  }
  SetSearchCounters(state, searches);
}

// Submits a request and waits for it; the done job, held, or null.
RenderJob* RenderAndTake(RayTracer& rt, const RenderJob& r, bool priority) {
  const uint64_t ticket = priority ? rt.SubmitPriorityJob(r) : rt.QueueJob(r);
  if (ticket == 0 || !rt.WaitForJob(ticket)) return nullptr;
  return rt.TakeFinishedJob(ticket);
}

// The engine with N workers: submit, wait for the ticket, release.
void BM_ImageEngine(benchmark::State& state) {
  Variant v;
  v.symmetry = static_cast<int>(state.range(1));
  v.bounces = static_cast<int>(state.range(2));
  v.dispersion = state.range(3) != 0;
  RenderJob r;
  FillFrame(r, v);
  RayTracer rt(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    RenderJob* job = RenderAndTake(rt, r, true);
    if (job == nullptr) state.SkipWithError("refused");
    rt.ReleaseJob(job);
  }
  state.counters["searches"] = static_cast<double>(FrameSearches(r));
}

// The engine with N workers while the stone turns: every frame a new pose
// (a tenth of a degree on), so each submit lays its job out.
void BM_ImageEngineTurning(benchmark::State& state) {
  RenderJob r;
  FillFrame(r, Variant{});
  GemDesign& d = const_cast<GemDesign&>(Design(8));
  RayTracer rt(static_cast<int>(state.range(0)));
  int step = 0;
  for (auto _ : state) {
    state.PauseTiming();
    const float tilt = 0.1f * float(step++ % 100) * 3.1415927f / 180.0f;
    d.GetRotatedTriangles(r.triangles, tilt, 0);
    state.ResumeTiming();
    RenderJob* job = RenderAndTake(rt, r, true);
    if (job == nullptr) state.SkipWithError("refused");
    rt.ReleaseJob(job);
  }
}
BENCHMARK(BM_ImageEngineTurning)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime();

// A 1 x 1 job of the brilliant on 8 workers, from the submit to the job
// released: the engine's fixed cost per job.
void BM_RoundTrip(benchmark::State& state) {
  RenderJob r;
  FillFrame(r, Variant{});
  r.size = 1;
  RayTracer rt(8);
  for (auto _ : state) {
    RenderJob* job = RenderAndTake(rt, r, state.range(0) != 0);
    if (job == nullptr) state.SkipWithError("refused");
    rt.ReleaseJob(job);
  }
}
BENCHMARK(BM_RoundTrip)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond)->UseRealTime();

// (symmetry, bounces, dispersion)
#define FRAME_VARIANTS Args({8, 6, 0})->Args({28, 6, 0})->Args({8, 16, 0})->Args({8, 6, 1})

BENCHMARK(BM_FrameOneCore)->FRAME_VARIANTS->Unit(benchmark::kMillisecond);
// Eight independent one-core traces at once: what the machine gives eight
// workers (its time is per frame of the eight together).
BENCHMARK(BM_FrameOneCore)->Args({8, 6, 0})->Threads(8)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FrameLayout)->Args({8, 6, 0})->Args({28, 6, 0})->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FramePlain)->FRAME_VARIANTS->Unit(benchmark::kMillisecond);
// (workers, symmetry, bounces, dispersion)
BENCHMARK(BM_ImageEngine)
    ->Args({1, 8, 6, 0})
    ->Args({2, 8, 6, 0})
    ->Args({8, 8, 6, 0})
    ->Args({8, 28, 6, 0})
    ->Args({8, 8, 16, 0})
    ->Args({8, 8, 6, 1})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// Pose i of a tilt sweep of range 30 (tilt X 0 to -30, then tilt Y 1 to
// 30) of the round brilliant (symmetry 8): its tilts and triangles in r.
constexpr int kSweepRange = 30, kSweepPoses = 2 * kSweepRange + 1;
void SetSweepPose(RenderJob& r, int i) {
  const bool phaseX = i <= kSweepRange;
  const int j = phaseX ? i : i - kSweepRange;
  r.tiltX = phaseX ? -float(j) : 0.0f;
  r.tiltY = phaseX ? 0.0f : float(j);
  const_cast<GemDesign&>(Design(8)).GetRotatedTriangles(r.triangles, r.tiltX * 3.1415927f / 180.0f,
                                                         r.tiltY * 3.1415927f / 180.0f);
}

// The sweep's poses rendered at 300 x 300 on 8 workers with a few in
// flight, each taken by its ticket in order. consume(i, job) reads the
// job's pixels before it is released.
template <typename Consume>
void RenderSweep(RayTracer& rt, RenderJob& r, int inFlight, Consume consume) {
  std::vector<uint64_t> tickets(kSweepPoses, 0);
  int submitted = 0;
  for (int i = 0; i < kSweepPoses; ++i) {
    for (; submitted < kSweepPoses && submitted < i + inFlight; ++submitted) {
      SetSweepPose(r, submitted);
      tickets[size_t(submitted)] = rt.QueueJob(r);
    }
    if (tickets[size_t(i)] == 0 || !rt.WaitForJob(tickets[size_t(i)])) return;
    RenderJob* job = rt.TakeFinishedJob(tickets[size_t(i)]);
    if (job == nullptr) return;
    consume(i, *job);
    rt.ReleaseJob(job);
  }
}

// The sweep's poses traced on one core as a worker traces them (each pose
// laid out first), no threads: the work the sweep shares out.
void BM_SweepOneCore(benchmark::State& state) {
  RenderJob r;
  FillFrame(r, Variant{});
  r.bounces = static_cast<int>(state.range(0));
  r.kind = kRenderKindTiltPreview;
  OneCoreFrame frame;
  for (auto _ : state)
    for (int i = 0; i < kSweepPoses; ++i) {
      SetSweepPose(r, i);
      frame.Trace(r);
    }
}
BENCHMARK(BM_SweepOneCore)->Arg(16)->Arg(6)->Unit(benchmark::kMillisecond);

// The tilt dialog's sweep as fast as the engine goes, each pose's averages
// taken as the dialog takes them: with the preview's 16 bounces, and with
// the render view's 6.
void BM_TiltSweep(benchmark::State& state) {
  RenderJob r;
  FillFrame(r, Variant{});
  r.bounces = static_cast<int>(state.range(0));
  r.kind = kRenderKindTiltPreview;
  RayTracer rt(8);
  float table[61][8] = {};
  for (auto _ : state) {
    int taken = 0;
    RenderSweep(rt, r, 4, [&](int i, const RenderJob& job) {
      float stone[4] = {}, inTable[4] = {};
      int stoneCount = 0, tableCount = 0;
      for (size_t p = 0; p < size_t(job.size) * job.size; ++p) {
        const RenderPixel& px = job.pixels[p];
        if (!(px.iso >= 0.0f)) continue;
        const float v[4] = {px.iso, px.cos, px.window, px.headShadow};
        for (int m = 0; m < 4; ++m) stone[m] += v[m];
        ++stoneCount;
        if (px.tableFlag > 0.0f) {
          for (int m = 0; m < 4; ++m) inTable[m] += v[m];
          ++tableCount;
        }
      }
      for (int m = 0; m < 4; ++m) {
        table[i][2 * m] = stone[m] / float(std::max(stoneCount, 1));
        table[i][2 * m + 1] = inTable[m] / float(std::max(tableCount, 1));
      }
      ++taken;
    });
    if (taken != 61) state.SkipWithError("a pose was lost");
    benchmark::DoNotOptimize(table);
  }
}
BENCHMARK(BM_TiltSweep)->Arg(16)->Arg(6)->Unit(benchmark::kMillisecond)->UseRealTime();

// The tilt export's work for a range of 30: the sweep's 61 poses at the
// render view's defaults (6 bounces, no dispersion), three in flight as the
// export keeps them, each converted to bytes and copied into two frames.
void BM_TiltExport(benchmark::State& state) {
  const int range = 30, s = 300;
  RenderJob r;
  FillFrame(r, Variant{});
  r.kind = kRenderKindTiltExport;
  RayTracer rt(8);
  std::vector<std::vector<uint8_t>> frames(4 * range, std::vector<uint8_t>(size_t(s) * s * 4));
  std::vector<uint8_t> scratch(size_t(s) * s * 4);
  for (auto _ : state) {
    int taken = 0;
    RenderSweep(rt, r, 3, [&](int i, const RenderJob& job) {
      for (size_t p = 0; p < size_t(s) * s; ++p) {
        const RenderPixel& px = job.pixels[p];
        scratch[p * 4] = uint8_t(std::clamp(px.red * 255.0f, 0.0f, 255.0f));
        scratch[p * 4 + 1] = uint8_t(std::clamp(px.green * 255.0f, 0.0f, 255.0f));
        scratch[p * 4 + 2] = uint8_t(std::clamp(px.blue * 255.0f, 0.0f, 255.0f));
        scratch[p * 4 + 3] = 255;
      }
      const bool phaseX = i <= range;
      const int j = phaseX ? i : i - range;
      const size_t a = phaseX ? size_t(j) : size_t(2 * range + j);
      const size_t b = phaseX ? size_t(2 * range - j) : size_t(4 * range - j);
      for (size_t k : {a, b})
        if (k < frames.size()) std::copy(scratch.begin(), scratch.end(), frames[k].begin());
      ++taken;
    });
    if (taken != 2 * range + 1) state.SkipWithError("a pose was lost");
  }
}
BENCHMARK(BM_TiltExport)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// One manual-optimizer refresh of the round brilliant (symmetry 8) on 8
// workers: the N x N cell designs built with their tangent ratios (80 % to
// 120 % both ways) and queued at 200 pixels, then the 61 graph rows at 80
// pixels and 16 bounces, all collected (each waited for by its ticket).
// Refreshes per second is the figure.
void BM_OptimizerRefresh(benchmark::State& state) {
  const int n = int(state.range(0));
  RenderJob r;
  FillFrame(r, Variant{});
  r.kind = kRenderKindOptimizer;
  const GemDesign& base = Design(8);
  RayTracer rt(8);
  std::vector<uint64_t> tickets;
  for (auto _ : state) {
    tickets.clear();
    r.size = n < 4 ? 300 : n < 9 ? 200 : 100;
    r.bounces = 6;
    for (int k = 0; k < n * n; ++k) {
      GemDesign variant;
      variant = base;
      if (!variant.BeginTangentRatio()) state.SkipWithError("no continuous girdle");
      variant.PreviewTangentRatio(0.8 + 0.4 * (k % n) / (n - 1), 1.2 - 0.4 * (k / n) / (n - 1));
      variant.ApplyTangentRatio();
      GemDesign& source = variant.workingCopy ? *variant.workingCopy : variant;
      source.GetRotatedTriangles(r.triangles, 0.0f, 0.0f);
      r.bound = std::max(source.boundingRadiusSq, base.boundingRadiusSq);
      r.id = k;
      tickets.push_back(rt.QueueJob(r));
    }
    r.size = 80;
    r.bounces = 16;
    GemDesign& d = const_cast<GemDesign&>(base);
    for (int u = -30; u <= 30; ++u) {
      d.GetRotatedTriangles(r.triangles, u < 0 ? float(u) * 3.1415927f / 180.0f : 0.0f,
                            u < 0 ? 0.0f : float(u) * 3.1415927f / 180.0f);
      r.id = 1030 + u;
      tickets.push_back(rt.QueueJob(r));
    }
    for (uint64_t ticket : tickets) {
      RenderJob* job = ticket != 0 && rt.WaitForJob(ticket) ? rt.TakeFinishedJob(ticket) : nullptr;
      if (job == nullptr) state.SkipWithError("a job was lost");
      rt.ReleaseJob(job);
    }
  }
  state.counters["refreshes/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_OptimizerRefresh)->Arg(5)->Arg(12)->Unit(benchmark::kMillisecond)->UseRealTime();

// Building a 12 x 12 grid's cell designs alone (copy, tangent ratios, rotated triangles).
void BM_OptimizerCellDesigns(benchmark::State& state) {
  const GemDesign& base = Design(8);
  std::vector<Triangle> triangles;
  for (auto _ : state) {
    for (int k = 0; k < 144; ++k) {
      GemDesign variant;
      variant = base;
      variant.BeginTangentRatio();
      variant.PreviewTangentRatio(0.8 + 0.4 * (k % 12) / 11.0, 1.2 - 0.4 * (k / 12) / 11.0);
      variant.ApplyTangentRatio();
      GemDesign& source = variant.workingCopy ? *variant.workingCopy : variant;
      source.GetRotatedTriangles(triangles, 0.0f, 0.0f);
      benchmark::DoNotOptimize(triangles.data());
    }
  }
}
BENCHMARK(BM_OptimizerCellDesigns)->Unit(benchmark::kMillisecond);

// 120 frames of 400 x 400 into an animated GIF at 8 bits, as the tilt
// results dialog writes them: a stone-sized disc whose shading changes every
// frame over a plain background, as a rendered tilt sequence looks.
void BM_GifAnimation(benchmark::State& state) {
  const uint32_t w = 400, h = 400;
  std::vector<std::vector<uint8_t>> frames(120, std::vector<uint8_t>(size_t(w) * h * 4));
  for (size_t k = 0; k < frames.size(); ++k)
    for (uint32_t y = 0; y < h; ++y)
      for (uint32_t x = 0; x < w; ++x) {
        uint8_t* q = &frames[k][(size_t(y) * w + x) * 4];
        const int dx = int(x) - int(150 + k / 2), dy = int(y) - 200;
        const bool disc = dx * dx + dy * dy < 150 * 150;
        q[0] = uint8_t(disc ? 128 + dx / 2 : 40);
        q[1] = uint8_t(disc ? 100 + dy / 2 + int(k) : 40);
        q[2] = uint8_t(disc ? ((x ^ y) + k * 31) & 255 : 60);
        q[3] = 255;
      }
  for (auto _ : state) {
    AnimGifWriter gif;
    if (!AnimGifOpen(gif, "/dev/null", w, h, 3)) state.SkipWithError("open");
    for (const auto& f : frames) AnimGifAddFrame(gif, f.data(), w, h, 3);
    AnimGifClose(gif);
  }
}
BENCHMARK(BM_GifAnimation)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
