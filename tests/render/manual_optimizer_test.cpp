// The manual optimizer in the wired core, without GL: the grid's ratios and
// render sizes, band selection and zoom, the preview's refinement and
// rotation reset, the graph's 61 jobs, Apply with its undo step, and the
// lighting model handed back on Hide.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "app/MainView.h"
#include "app/PanelWiring.h"
#include "app/Panels.h"
#include "app/Settings.h"
#include "base/AppState.h"
#include "base/DocumentState.h"
#include "framework/ui/UIClock.h"
#include "framework/ui/UIImageSelector.h"
#include "framework/ui/UIMinMaxSlider.h"
#include "framework/ui/UIPropertyList.h"
#include "framework/ui/UIPropertySlider.h"
#include "model/GemDesign.h"
#include "render/RayTracer.h"
#include "render/RenderView.h"
#include "render/UIManualOptimizer.h"
#include "render/UITiltPerformanceDialog.h"
#include "tests/app/CoreTestSupport.h"
#include "tests/base/Wait.h"
#include "tests/framework/SteppedClock.h"
#include "tests/render/OpenBrilliant.h"
#include "wiring/AppWiring.h"

namespace {

struct OptimizerCore {
  OptimizerCore() {
    InstallAppWiring();
    app = std::make_unique<coretest::CoreApp>();
    EXPECT_TRUE(rendertest::OpenRoundBrilliant(*app));
    dialog = static_cast<UIManualOptimizer*>(MainViewInstance->manualOptimizer.dialog);
  }
  ~OptimizerCore() {
    app.reset();
    SetPanelWiring(nullptr);
  }
  // Shows the dialog, queues the cells (all at once) and gives every cell
  // its rectangle, as a drawn grid with its images has.
  void ShowWithGrid() {
    MainViewInstance->ShowManualOptimizer();
    ASSERT_TRUE(dialog->IsShown());
    ASSERT_TRUE(dialog->SubmitCells(0));
    dialog->cellsDirty = 0;
    RayTracerInstance->CancelJobs(-1, -1);
    for (UIManualOptimizer::Cell& c : dialog->cells) c.hasImage = 1;
    dialog->Layout();
  }
  // The centre of cell (row, column).
  std::pair<float, float> CellCentre(int row, int column) const {
    const UIManualOptimizer::Cell& c = dialog->cells[dialog->divisions * row + column];
    return {0.5f * (c.rect.left + c.rect.right), 0.5f * (c.rect.top + c.rect.bottom)};
  }
  void Band(int r0, int c0, int r1, int c1) {
    const auto a = CellCentre(r0, c0), b = CellCentre(r1, c1);
    dialog->OnPointerDown(0, a.first, a.second);
    dialog->OnPointerMove(0, b.first, b.second);
    dialog->OnPointerUp(0, b.first, b.second);
  }
  // Finished optimizer jobs, taken and released, until at least that many came.
  struct Taken {
    int id, size, bounces;
    float tiltX, tiltY;
  };
  std::vector<Taken> TakeAll(size_t expected) {
    std::vector<Taken> out;
    testwait::Until("the optimizer's jobs", [&] {
      while (RenderJob* j = RayTracerInstance->GetFinishedJob(kRenderKindOptimizer)) {
        out.push_back({j->id, j->size, j->bounces, j->tiltX, j->tiltY});
        RayTracerInstance->ReleaseJob(j);
      }
      return out.size() >= expected;
    });
    return out;
  }
  // No optimizer job is left in the engine, waiting, running or done: every
  // job the dialog submitted was taken. Only this thread submits, so none can
  // come later.
  static bool NoOptimizerJobLeft() {
    RayTracer& tracer = *RayTracerInstance;
    auto left = [](const RenderJob& slot) {
      return slot.state.load() != kJobFree && slot.kind == kRenderKindOptimizer;
    };
    if (left(tracer.PrioritySlot())) return false;
    for (int i = 0; i < kQueuedSlotCount; ++i)
      if (left(tracer.QueuedSlot(i))) return false;
    return true;
  }

  std::unique_ptr<coretest::CoreApp> app;
  UIManualOptimizer* dialog = nullptr;
};

TEST(ManualOptimizer, GridRatiosAndRenderSizes) {
  OptimizerCore core;
  UIManualOptimizer* d = core.dialog;
  ASSERT_NE(nullptr, d);
  core.ShowWithGrid();
  const float columns[5] = {0.8f, 0.9f, 1.0f, 1.1f, 1.2f};
  for (int j = 0; j < 5; ++j) {
    EXPECT_NEAR(columns[j], d->columnRatios[j], 1e-5f) << j;
    EXPECT_NEAR(columns[4 - j], d->rowRatios[j], 1e-5f) << j;
  }
  // The middle cell is the unchanged design.
  EXPECT_FLOAT_EQ(1.0f, d->cells[12].pavilionRatio);
  EXPECT_FLOAT_EQ(1.0f, d->cells[12].crownRatio);
  EXPECT_FLOAT_EQ(0.8f, d->cells[0].pavilionRatio);
  EXPECT_FLOAT_EQ(1.2f, d->cells[0].crownRatio);
  EXPECT_EQ(200, d->cellRenderSize);

  const struct {
    int divisions, size;
  } sizes[] = {{3, 300}, {5, 200}, {8, 200}, {9, 100}, {12, 100}};
  for (const auto& s : sizes) {
    d->divisionsSlider->SetValue(float(s.divisions));
    EXPECT_EQ(s.divisions, d->divisions);
    EXPECT_EQ(s.size, d->cellRenderSize) << s.divisions;
  }
  d->ResetToDefaults();
  EXPECT_EQ(5, d->divisions);
  EXPECT_EQ(200, d->cellRenderSize);
  EXPECT_FLOAT_EQ(80.0f, d->pavilionRange->low);
  EXPECT_FLOAT_EQ(120.0f, d->crownRange->high);
}

TEST(ManualOptimizer, BandZoomsOrKeepsTheRanges) {
  OptimizerCore core;
  UIManualOptimizer* d = core.dialog;
  core.ShowWithGrid();

  // One column, several rows: marks stay, no selection, ranges kept.
  core.Band(1, 2, 3, 2);
  EXPECT_EQ(-1, d->selectedCell);
  EXPECT_EQ(1, d->cells[5 * 1 + 2].marked);
  EXPECT_EQ(1, d->cells[5 * 3 + 2].marked);
  EXPECT_EQ(0, d->cells[5 * 1 + 1].marked);
  EXPECT_FLOAT_EQ(80.0f, d->pavilionRange->low);
  EXPECT_FLOAT_EQ(120.0f, d->pavilionRange->high);

  // Columns 1 and 2, rows 1 and 2: pavilion 90 to 100, crown 100 to 110.
  core.Band(1, 1, 2, 2);
  EXPECT_NEAR(90.0f, d->pavilionRange->low, 1e-3f);
  EXPECT_NEAR(100.0f, d->pavilionRange->high, 1e-3f);
  EXPECT_NEAR(100.0f, d->crownRange->low, 1e-3f);
  EXPECT_NEAR(110.0f, d->crownRange->high, 1e-3f);
  EXPECT_EQ(-1, d->selectedCell);
  for (const UIManualOptimizer::Cell& c : d->cells) EXPECT_EQ(0, c.marked);
  EXPECT_EQ(1, d->cellsDirty);
  EXPECT_NEAR(0.9f, d->columnRatios[0], 1e-5f);
  EXPECT_NEAR(1.1f, d->rowRatios[0], 1e-5f);
}

TEST(ManualOptimizer, SelectionPreviewAndRotation) {
  OptimizerCore core;
  UIManualOptimizer* d = core.dialog;
  core.ShowWithGrid();
  const auto c = core.CellCentre(0, 4);
  d->OnPointerDown(0, c.first, c.second);
  d->OnPointerUp(0, c.first, c.second);
  EXPECT_EQ(4, d->selectedCell);
  EXPECT_EQ(1, d->previewDirty);
  EXPECT_EQ(1, d->graphDirty);
  // The own design is the variant: taller crown, steeper pavilion.
  EXPECT_GT(d->ownDesign->measurements.crownRatio, CurrentDesign->measurements.crownRatio);

  // Turning, then a double click puts the stone upright again.
  const float px = 0.5f * (d->previewRect.left + d->previewRect.right);
  const float py = 0.5f * (d->previewRect.top + d->previewRect.bottom);
  d->OnPointerDown(0, px, py);
  d->OnPointerMove(0, px + 20.0f, py + 10.0f);
  d->OnPointerUp(0, px + 20.0f, py + 10.0f);
  EXPECT_FLOAT_EQ(5.0f, d->rotationX);
  EXPECT_FLOAT_EQ(10.0f, d->rotationY);
  static float clock = 100.0f;
  UIPressClock = [] { return clock; };
  for (int press = 0; press < 2; ++press) {  // two presses 0.1 s apart
    clock += 0.1f;
    d->OnPointerDown(0, px + 20.0f, py + 10.0f);
    d->OnPointerUp(0, px + 20.0f, py + 10.0f);
  }
  UIPressClock = nullptr;
  EXPECT_EQ(0.0f, d->rotationX);
  EXPECT_EQ(0.0f, d->rotationY);
  EXPECT_EQ(0, d->pointerMode);
}

TEST(ManualOptimizer, PreviewRefinesOnlyWhenTheSizesDiffer) {
  OptimizerCore core;
  UIManualOptimizer* d = core.dialog;
  core.ShowWithGrid();
  d->selectedCell = 12;
  *d->ownDesign = *CurrentDesign;
  RenderView* view = RenderViewInstance;
  const struct {
    float low, high;
    size_t jobs;
  } cases[] = {{64.0f, 64.0f, 1}, {64.0f, 96.0f, 2}};
  for (const auto& k : cases) {
    view->lowResSlider->SetValue(k.low);
    view->highResSlider->SetValue(k.high);
    RayTracerInstance->CancelJobs(-1, -1);
    d->SubmitPreview();
    std::vector<int> sizes;
    testwait::Until("the preview's images", [&] {
      while (d->CollectResults(false)) sizes.push_back(d->previewSize);
      return sizes.size() >= k.jobs;
    });
    ASSERT_EQ(k.jobs, sizes.size()) << k.low << " " << k.high;
    EXPECT_TRUE(core.NoOptimizerJobLeft()) << k.low << " " << k.high;
    EXPECT_EQ(int(k.high), sizes.back());
    EXPECT_EQ(1, d->hasPreview);
  }
}

TEST(ManualOptimizer, TiltRangeIsReadAsTheTiltDialogHoldsIt) {
  // Beyond int, not a number, or so wide that the graph's axis would be
  // drawn for minutes: both dialogs read 0 to 90 whole degrees.
  OptimizerCore core;
  UIManualOptimizer* d = core.dialog;
  const struct {
    float stored;
    float range;
  } cases[] = {
      {3e9f, 90}, {std::nanf(""), 0}, {-1e30f, 0}, {2e8f, 90}, {45.4f, 45}, {12.5f, 13}, {30, 30},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored);
    WriteSetting(Settings::kTiltAngleRange, c.stored);
    EXPECT_EQ(c.range, TiltAngleRangeSetting());
    MainViewInstance->ShowManualOptimizer();
    ASSERT_TRUE(d->IsShown());
    EXPECT_EQ(c.range, d->tiltRange);
    d->Hide();
    UITiltPerformanceDialog tilt(nullptr);
    EXPECT_EQ(static_cast<int>(c.range), tilt.Range());
  }
}

TEST(ManualOptimizer, GraphIs61JobsAcrossTheRange) {
  OptimizerCore core;
  UIManualOptimizer* d = core.dialog;
  core.ShowWithGrid();
  d->selectedCell = 12;
  *d->ownDesign = *CurrentDesign;
  for (const float range : {30.0f, 15.0f}) {
    d->tiltRange = range;
    d->SubmitGraph();
    std::vector<OptimizerCore::Taken> jobs = core.TakeAll(61);
    ASSERT_EQ(61u, jobs.size());
    EXPECT_TRUE(core.NoOptimizerJobLeft());
    std::sort(jobs.begin(), jobs.end(), [](const auto& a, const auto& b) { return a.id < b.id; });
    for (int u = -30; u <= 30; ++u) {
      const OptimizerCore::Taken& j = jobs[size_t(u + 30)];
      EXPECT_EQ(1000 + u + 30, j.id);
      EXPECT_EQ(80, j.size);
      EXPECT_EQ(16, j.bounces);
      const float a = float(u) * range / 30.0f;
      EXPECT_FLOAT_EQ(u < 0 ? a : 0.0f, j.tiltX) << u;
      EXPECT_FLOAT_EQ(u < 0 ? 0.0f : a, j.tiltY) << u;
    }
  }
  // Collected, every row is measured and the curves span the plot.
  d->plotRect = {100.0f, 100.0f, 400.0f, 300.0f};
  d->SubmitGraph();
  testwait::Until("every graph row measured", [d] {
    d->CollectResults(false);
    d->UpdateCurves();
    return d->pointCount >= 61;
  });
  EXPECT_EQ(61, d->pointCount);
  EXPECT_FLOAT_EQ(100.0f, d->curve[0][0].x);
  EXPECT_FLOAT_EQ(400.0f, d->curve[0][60].x);
}

TEST(ManualOptimizer, ApplyIsOneUndoStepAndMarksTheDocument) {
  OptimizerCore core;
  UIManualOptimizer* d = core.dialog;
  core.ShowWithGrid();
  const double crown = CurrentDesign->measurements.crownRatio;
  SetDocumentModified(false, true);
  d->OnNotify(d->applyButton, 0);  // no selection: nothing
  EXPECT_TRUE(d->IsShown());
  EXPECT_FALSE(IsDocumentModified());
  EXPECT_FALSE(MainViewInstance->CanUndo());

  const auto c = core.CellCentre(0, 2);
  d->OnPointerDown(0, c.first, c.second);
  d->OnPointerUp(0, c.first, c.second);
  ASSERT_EQ(2, d->selectedCell);
  d->OnNotify(d->applyButton, 0);
  EXPECT_FALSE(d->IsShown());
  EXPECT_TRUE(IsDocumentModified());
  EXPECT_GT(CurrentDesign->measurements.crownRatio, crown + 1e-4);
  MainViewInstance->Undo();
  EXPECT_NEAR(crown, CurrentDesign->measurements.crownRatio, 1e-9);
}

TEST(ManualOptimizer, HideGivesTheModelBackAndNarrowLayoutShowsButtons) {
  OptimizerCore core;
  UIManualOptimizer* d = core.dialog;
  ASSERT_GE(d->modelNames.size(), 2u);
  const std::string before = RayTracerInstance->LightingModelName();
  MainViewInstance->ShowManualOptimizer();
  const int other = d->modelNames[0] == before ? 1 : 0;
  d->lightingList->selected = other;
  d->OnNotify(d->lightingList, 0);
  EXPECT_EQ(d->modelNames[size_t(other)], RayTracerInstance->LightingModelName());
  d->Hide();
  EXPECT_EQ(before, RayTracerInstance->LightingModelName());

  const float height = VirtualScreenHeight;
  VirtualScreenHeight = 450.0f;
  d->Layout();
  EXPECT_EQ(0, d->wideLayout);
  EXPECT_EQ(1, d->previewButton->visible);
  EXPECT_EQ(1, d->graphButton->visible);
  d->OnNotify(d->graphButton, 0);
  EXPECT_EQ(0, d->viewMode);
  VirtualScreenHeight = 600.0f;
  d->Layout();
  EXPECT_EQ(1, d->wideLayout);
  EXPECT_EQ(0, d->previewButton->visible);
  VirtualScreenHeight = height;
}

TEST(ManualOptimizer, CellDesignsSpreadOverFramesInOrder) {
  OptimizerCore core;
  UIManualOptimizer* d = core.dialog;
  MainViewInstance->ShowManualOptimizer();
  d->divisionsSlider->SetValue(12.0f);
  RayTracerInstance->CancelJobs(-1, -1);
  d->nextCell = 0;
  // A budget of 1 microsecond builds one cell a call, each the next in order:
  // on this clock every reading finds a millisecond gone.
  {
    testclock::SteppedClock clock(1000);
    for (int k = 0; k < 3; ++k) {
      EXPECT_FALSE(d->SubmitCells(1));
      EXPECT_EQ(k + 1, d->nextCell);
    }
  }
  const int built = d->nextCell;
  EXPECT_LT(built, 144);
  EXPECT_TRUE(d->SubmitCells(0));  // no budget: the rest at once
  EXPECT_EQ(144, d->nextCell);
  EXPECT_NEAR(0.8f, d->cells[0].pavilionRatio, 1e-5f);
  EXPECT_NEAR(1.2f, d->cells[11].pavilionRatio, 1e-5f);
  EXPECT_NEAR(0.8f, d->cells[143].crownRatio, 1e-5f);
  RayTracerInstance->CancelJobs(-1, -1);
}

TEST(ManualOptimizer, RefractiveIndexDrivesTheChannelIndices) {
  OptimizerCore core;
  UIManualOptimizer* d = core.dialog;
  const struct {
    float dispersion;
  } cases[] = {{0.0f}, {0.044f}};
  for (const auto& k : cases) {
    RenderViewInstance->dispersion = k.dispersion;
    d->indexSlider->SetValue(2.0f);
    RenderJob r;
    d->FillRequest(r);
    EXPECT_EQ(kRenderKindOptimizer, r.kind);
    EXPECT_FLOAT_EQ(2.0f, r.refractiveIndex);
    if (k.dispersion > 0.0f) {
      // The green channel sits near 589 nm: close to the chosen index, red below, blue above.
      EXPECT_NEAR(2.0f + k.dispersion * (589.0f - 532.0f) / 257.0f, r.indexGreen, 1e-4f);
      EXPECT_LT(r.indexRed, 2.0f);
      EXPECT_GT(r.indexBlue, r.indexGreen);
    }
  }
}

}  // namespace
