// One recompute of the basic cut calculator (planes, recut with preview,
// nearest meet) on round brilliants of 73 facets (symmetry 8) and 253
// facets (symmetry 28): it runs for every movement of the mast's angle or
// depth slider, so it must stay far inside a 60 Hz frame (under 1 ms).

#include <benchmark/benchmark.h>

#include "app/Panels.h"
#include "editor/BasicCutCalculator.h"
#include "model/GemDesign.h"
#include "tests/model/RoundBrilliant.h"

namespace {

void BM_Recompute(benchmark::State& state) {
  GemDesign design;
  testutil::CutRoundBrilliant(design, static_cast<int>(state.range(0)));
  CurrentDesign = &design;
  BasicCutCalculator calculator;
  CurrentCutCalculator = &calculator;
  // A 16-facet crown tier just inside the stone, as a user sets it up.
  calculator.side = CutCalculator::Crown;
  calculator.symmetry = 16;
  calculator.cutAngle = 45;
  calculator.depth = testutil::SupportDepth(design, 45, 0) - 0.01;
  calculator.Recompute();  // the working copy exists and has grown its buffers
  for (auto _ : state) {
    calculator.Recompute();
    benchmark::DoNotOptimize(calculator.nearestMeetDistance);
  }
  state.counters["facets"] = testutil::CountFacets(design);
  state.counters["cut facets"] = static_cast<double>(design.workingCopy->cutFacets.size());
  CurrentCutCalculator = nullptr;
  CurrentDesign = nullptr;
}

}  // namespace

BENCHMARK(BM_Recompute)->Arg(8)->Arg(28)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
