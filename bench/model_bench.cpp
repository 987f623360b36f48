// The cutting engine's costs on two round brilliants: 73 facets (symmetry
// 8) and 253 facets (symmetry 28). A recut runs for every movement of the
// mast controls, so it must stay well inside a 60 Hz frame.
//
// The symmetry search that every printed sheet runs first, on round
// brilliants of 73 facets (96-tooth gear) and of 901, 2,251 and 3,001
// facets on a 10,000-tooth gear, where nearly every turn matches.

#include <benchmark/benchmark.h>

#include "model/GemDesign.h"
#include "tests/model/RoundBrilliant.h"

namespace {

// The design of the given symmetry, with the planes of a 16-facet crown
// tier near the girdle set up as the mast would.
void MakeBenchDesign(GemDesign& d, int symmetry) {
  testutil::CutRoundBrilliant(d, symmetry);
  const double angle = 45;
  const double depth = testutil::SupportDepth(d, angle, 0) - 0.01;
  testutil::SetTierPlanes(d, angle, testutil::IndexRun(16, 0, 22.5), depth);
}

void SetFacetCount(benchmark::State& state, const GemDesign& d) {
  state.counters["facets"] = testutil::CountFacets(d);
}

void BM_Recut(benchmark::State& state) {
  GemDesign d;
  MakeBenchDesign(d, static_cast<int>(state.range(0)));
  d.Recut(true, true);  // the working copy exists and has grown its buffers
  for (auto _ : state) {
    d.Recut(true, true);
    benchmark::DoNotOptimize(d.workingCopy->cutFacets.data());
  }
  SetFacetCount(state, d);
}

void BM_CommitCut(benchmark::State& state) {
  GemDesign base;
  MakeBenchDesign(base, static_cast<int>(state.range(0)));
  GemDesign d;
  d.cutPlanes = base.cutPlanes;
  for (auto _ : state) {
    state.PauseTiming();
    d = base;
    d.Recut(true, true);
    state.ResumeTiming();
    d.CommitCut(true, true);
    benchmark::DoNotOptimize(d.tiers.data());
  }
  SetFacetCount(state, base);
}

void BM_Recalculate(benchmark::State& state) {
  GemDesign d;
  MakeBenchDesign(d, static_cast<int>(state.range(0)));
  d.Recalculate(true);
  for (auto _ : state) {
    d.Recalculate(true);
    benchmark::DoNotOptimize(d.tiers.data());
  }
  SetFacetCount(state, d);
}

void BM_BuildTrianglesAndMeasure(benchmark::State& state) {
  GemDesign d;
  MakeBenchDesign(d, static_cast<int>(state.range(0)));
  for (auto _ : state) {
    d.BuildTriangles();
    d.Measure();
    benchmark::DoNotOptimize(d.measurements);
  }
  SetFacetCount(state, d);
}

// Arguments: symmetry of the round brilliant, gear teeth.
void BM_FindSymmetry(benchmark::State& state) {
  GemDesign d;
  testutil::CutRoundBrilliant(d, static_cast<int>(state.range(0)));
  d.gearTeeth = static_cast<int32_t>(state.range(1));
  for (auto _ : state) {
    d.FindSymmetry();
    benchmark::DoNotOptimize(d.rotationCount);
  }
  SetFacetCount(state, d);
  state.counters["rotations"] = d.rotationCount;
  state.counters["mirrors"] = d.mirrorLineCount;
  state.counters["girdle"] = d.girdleRotationCount;
}

}  // namespace

BENCHMARK(BM_FindSymmetry)
    ->Args({8, 96})
    ->Args({100, 10000})
    ->Args({250, 10000})
    ->Args({500, 10000})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Recut)->Arg(8)->Arg(28)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CommitCut)->Arg(8)->Arg(28)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Recalculate)->Arg(8)->Arg(28)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BuildTrianglesAndMeasure)->Arg(8)->Arg(28)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
