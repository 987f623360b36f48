// One recompute of the basic cut calculator (planes, recut with preview,
// nearest meet) on round brilliants of 73 facets (symmetry 8) and 253
// facets (symmetry 28): it runs for every movement of the mast's angle or
// depth slider, so it must stay far inside a 60 Hz frame (under 1 ms).
//
// On a 10,000-tooth gear (the most a design file may bring), the index
// wheel reading a tier back for editing (LoadFromTier, mirrored and with no
// pattern) and one frame of the wheel drawn off screen: both under 1 ms.
//
// One rebuild of the instruction table with a cut pending on the same
// brilliants (a copy of the design, a recut and commit of the copy, the rows
// and their widths): the instructions view runs it on every frame, so it
// must stay under 2 ms.

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "app/Panels.h"
#include "editor/ArbitraryOutlineCutCalculator.h"
#include "editor/BasicCutCalculator.h"
#include "editor/IndexWheelView.h"
#include "editor/InstructionsView.h"
#include "framework/gl/BitmapFont.h"
#include "framework/ui/UINumericEdit.h"
#include "model/GemDesign.h"
#include "model/Tier.h"
#include "tests/model/RoundBrilliant.h"

#ifdef BRILLORA_BENCH_GL
#include "GlTestContext.h"
#include "framework/gl/UIResources.h"
#endif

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

// The calculators and the wheel on a rough block with a 10,000-tooth gear.
struct TenThousandTeeth {
  TenThousandTeeth() {
    design.MakeRoughBlock(1.0);
    design.gearTeeth = 10000;
    CurrentDesign = &design;
    BasicCalculator = &basic;
    ArbitraryOutlineCalculator = &arbitrary;
    CurrentCutCalculator = &basic;
    wheel = std::make_unique<IndexWheelView>(nullptr);
    IndexWheelViewInstance = wheel.get();
  }
  ~TenThousandTeeth() {
    IndexWheelViewInstance = nullptr;
    wheel.reset();
    CurrentCutCalculator = nullptr;
    BasicCalculator = nullptr;
    ArbitraryOutlineCalculator = nullptr;
    CurrentDesign = nullptr;
  }
  GemDesign design;
  BasicCutCalculator basic;
  ArbitraryOutlineCutCalculator arbitrary;
  std::unique_ptr<IndexWheelView> wheel;
};

// 16 pairs mirrored about 16 centres (range 0), or the same set with one
// facet moved so that it fits no pattern and the whole search runs (1).
Tier MirroredTier(bool broken) {
  Tier tier;
  tier.angle = 41.0;
  for (int i = 0; i < 16; ++i) {
    for (int m : {-7, 7}) {
      Facet f;
      f.index_angle = (300 + 625 * i + m) * 360.0 / 10000.0;
      tier.facets.push_back(f);
    }
  }
  if (broken) tier.facets.back().index_angle += 360.0 / 10000.0;
  return tier;
}

void BM_LoadFromTier(benchmark::State& state) {
  TenThousandTeeth scene;
  const Tier tier = MirroredTier(state.range(0) != 0);
  for (auto _ : state) {
    scene.wheel->LoadFromTier(tier);
    benchmark::DoNotOptimize(scene.wheel->symmetry);
  }
}

}  // namespace

BENCHMARK(BM_Recompute)->Arg(8)->Arg(28)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RebuildRows)->Arg(8)->Arg(28)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LoadFromTier)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

#ifdef BRILLORA_BENCH_GL
namespace {

void BM_WheelFrame(benchmark::State& state) {
  GlTestContext gl(1024, 768);
  if (!gl.Ok() || !LoadTestResources(false, 60.0f)) {
    state.SkipWithError("no off-screen GL context or UI resources");
    return;
  }
  UIMetrics.Update(1024, 768, gl.VirtualHeight(), 1.0f);
  {
    TenThousandTeeth scene;
    IndexWheelView& wheel = *scene.wheel;
    wheel.Layout();
    wheel.FollowDesignGear();
    wheel.startEdit->SetValue(5000.0f);
    wheel.OnNotify(wheel.startEdit, 0);
    wheel.mirrorEdit->SetValue(3.0f);
    wheel.OnNotify(wheel.mirrorEdit, 0);
    for (auto _ : state) {
      gl.SetupUIState();
      wheel.Draw();
    }
    gl.ReadPixels();  // every frame drawn has reached the buffer
  }
  ReleaseTestResources();
}

}  // namespace

BENCHMARK(BM_WheelFrame)->Unit(benchmark::kMicrosecond);
#endif

BENCHMARK_MAIN();
