// One recompute of the basic cut calculator (planes, recut with preview,
// nearest meet) on round brilliants of 73 facets (symmetry 8) and 253
// facets (symmetry 28): it runs for every movement of the mast's angle or
// depth slider, so it must stay far inside a 60 Hz frame (under 1 ms).
//
// One rebuild of the instruction table with a cut pending on the same
// brilliants (a copy of the design, a recut and commit of the copy, the rows
// and their widths): the instructions view runs it on every frame, so it
// must stay under 2 ms.

#include <benchmark/benchmark.h>

#include "app/Panels.h"
#include "editor/BasicCutCalculator.h"
#include "editor/InstructionsView.h"
#include "framework/gl/BitmapFont.h"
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

void BM_RebuildRows(benchmark::State& state) {
  GemDesign design;
  testutil::CutRoundBrilliant(design, static_cast<int>(state.range(0)));
  CurrentDesign = &design;
  BasicCutCalculator calculator;
  CurrentCutCalculator = &calculator;
  calculator.side = CutCalculator::Crown;
  calculator.symmetry = 16;
  calculator.cutAngle = 45;
  calculator.depth = testutil::SupportDepth(design, 45, 0) - 0.01;
  calculator.Recompute();  // the pending cut the table lists
  // The widths come from an advance table, as the UI font's do.
  BitmapFont font;
  for (int c = 32; c < 256; ++c) font.AddGlyph(c, 0, 0, 10, 10, 0, 0, 10, 0, 15);
  UIFont = &font;
  InstructionsView panel(nullptr);
  panel.RebuildRows();
  for (auto _ : state) {
    panel.RebuildRows();
    benchmark::DoNotOptimize(panel.rows.data());
  }
  state.counters["facets"] = testutil::CountFacets(design);
  state.counters["rows"] = static_cast<double>(panel.rows.size());
  UIFont = nullptr;
  CurrentCutCalculator = nullptr;
  CurrentDesign = nullptr;
}

}  // namespace

BENCHMARK(BM_Recompute)->Arg(8)->Arg(28)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RebuildRows)->Arg(8)->Arg(28)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
