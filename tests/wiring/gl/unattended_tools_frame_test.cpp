// The tools that work on by themselves still run to their end when the shell
// draws only the frames the core asks for: the render view's refinement, a
// tilt sweep, a tilt export with its GIF, the manual optimizer's grid, a
// recorded animation and the falling-gems game, each started by the input a
// user gives and then left alone. A tick at which the core said nothing can
// change, no frame was asked for and no background work is left, while the
// tool has not ended, is a stall: nothing would ever wake it. A tool that
// comes to rest after its end (the others animate for as long as they are
// shown) must leave a picture that a further frame repeats.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <ostream>
#include <string>
#include <sys/stat.h>

#include "app/MainView.h"
#include "framework/ui/KeyCodes.h"
#include "framework/ui/UIImageSelector.h"
#include "framework/ui/UIProgressDialog.h"
#include "framework/ui/UIPropertySlider.h"
#include "games/FallingGemEasterEgg.h"
#include "render/RenderView.h"
#include "render/UIManualOptimizer.h"
#include "render/UITiltPerformanceDialog.h"
#include "render/UITiltPerformanceResultsDialog.h"
#include "tests/render/OpenBrilliant.h"
#include "tests/base/Wait.h"
#include "tests/wiring/gl/ProgramRun.h"

namespace {

using namespace programrun;

// A small sweep: three degrees each way.
const std::string kToolConfig = std::string(kConfig) + "F PERFORMANCE_TILT_ANGLE_RANGE 3\n";

UITiltPerformanceDialog* Tilt() {
  return MainViewInstance ? static_cast<UITiltPerformanceDialog*>(MainViewInstance->tiltPerformance.dialog) : nullptr;
}

bool SweepMeasured() { return Tilt()->IsShown() && Tilt()->pointCount == 2 * Tilt()->Range() + 1; }

bool Exists(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0;
}

void ClickButton(const UIImageSelector* b) { Click(b->centreX, b->centreY); }

// What the test remembers between ticks of one tool.
struct Progress {
  int stage = 0;
  std::string path;
};

struct Tool {
  const char* name;
  // The input that starts the tool.
  std::function<void(ProgramRun&, Progress&)> start;
  // Input a user gives once a stage is reached (tick k); true when it gave some.
  std::function<bool(ProgramRun&, Progress&, int)> step;
  std::function<bool(const Progress&)> ended;
  bool rests;  // after its end, nothing on screen moves
};
void PrintTo(const Tool& tool, std::ostream* out) { *out << tool.name; }

const Tool kTools[] = {
    {"render_refinement",
     [](ProgramRun& run, Progress&) { ASSERT_TRUE(rendertest::OpenRoundBrilliant(run.App())); },
     nullptr,
     [](const Progress&) {
       return RenderViewInstance->shownSize == int(RenderViewInstance->highResSlider->GetValue());
     },
     true},
    {"tilt_sweep",
     [](ProgramRun& run, Progress&) {
       ASSERT_TRUE(rendertest::OpenRoundBrilliant(run.App()));
       HandleMenuCommand(3, 0);  // Tools > Tilt Performance
     },
     nullptr, [](const Progress&) { return SweepMeasured(); }, false},
    {"tilt_export_and_gif",
     [](ProgramRun& run, Progress& p) {
       ASSERT_TRUE(rendertest::OpenRoundBrilliant(run.App()));
       p.path = run.App().Temp("sweep.gif");
       run.App().Bridge().savePanelOk = true;
       run.App().Bridge().savePanelPath = p.path;
       HandleMenuCommand(3, 0);
     },
     [](ProgramRun&, Progress& p, int) {
       UITiltPerformanceResultsDialog* results = Tilt()->results;
       if (p.stage == 0 && SweepMeasured()) {
         ClickButton(Tilt()->exportButton);
         p.stage = 1;
         return true;
       }
       // Once the results have drawn themselves, their "Save animation".
       if (p.stage == 1 && results->IsShown() && results->dialogRect.right > results->dialogRect.left) {
         ClickButton(results->saveButton);
         p.stage = 2;
         return true;
       }
       return false;
     },
     [](const Progress& p) {
       const UITiltPerformanceResultsDialog* results = Tilt()->results;
       return p.stage == 2 && !results->GifRunning() && !results->progressDialog->IsShown() && Exists(p.path);
     },
     false},
    {"manual_optimizer_grid",
     [](ProgramRun& run, Progress&) {
       ASSERT_TRUE(rendertest::OpenRoundBrilliant(run.App()));
       HandleMenuCommand(3, 1);  // Tools > Manual Optimizer
     },
     nullptr,
     [](const Progress&) {
       const auto* optimizer = static_cast<const UIManualOptimizer*>(MainViewInstance->manualOptimizer.dialog);
       const int n = optimizer->divisions;
       for (int k = 0; k < n * n; ++k)
         if (!optimizer->cells[k].hasImage) return false;
       return true;
     },
     true},
    {"recorded_animation",
     [](ProgramRun& run, Progress&) {
       ASSERT_TRUE(rendertest::OpenRoundBrilliant(run.App()));
       MainViewInstance->SetLayout(MainView::LayoutRender);
       run.App().Bridge().savePanelOk = true;
       run.App().Bridge().savePanelPath = run.App().Temp("turn.gif");
     },
     [](ProgramRun&, Progress& p, int k) {
       if (k == 0) ClickButton(RenderViewInstance->recordButton);
       else if (k == 2) Press(ImageX(), ImageY());
       else if (k == 4) Drag(ImageX() + 20.0f, ImageY());
       else if (k == 30) Release(ImageX() + 20.0f, ImageY()), p.stage = 1;
       else return false;
       return true;
     },
     [](const Progress& p) {
       const RenderView* view = RenderViewInstance;
       return p.stage == 1 && !view->animationRunning.load() && !view->animationFinished.load() &&
              !view->progressDialog->IsShown();
     },
     true},
    {"falling_gems_game",
     [](ProgramRun& run, Progress&) {
       ASSERT_TRUE(rendertest::OpenRoundBrilliant(run.App()));
       // The hidden key sequence opens the game.
       for (int key : {KeyCodes::Up, KeyCodes::Up, KeyCodes::Down, KeyCodes::Down, KeyCodes::Left, KeyCodes::Right,
                       KeyCodes::Left, KeyCodes::Right, int('B'), int('A')})
         coretest::CoreApp::Chord({key});
     },
     [](ProgramRun&, Progress& p, int) {
       // One click starts the first wave; no gem is pushed away after it.
       auto* game = static_cast<FallingGemEasterEgg*>(MainViewInstance->fallingGems.dialog);
       if (p.stage != 0 || game->state != kGameIntro) return false;
       Click(400.0f, 0.5f * VirtualScreenHeight);
       p.stage = 1;
       return true;
     },
     [](const Progress&) {
       return static_cast<FallingGemEasterEgg*>(MainViewInstance->fallingGems.dialog)->state == kGameOver;
     },
     false},
};

class Unattended : public ::testing::TestWithParam<Tool> {};

TEST_P(Unattended, RunsToItsEndOnTheFramesTheCoreAsksFor) {
  const Tool& tool = GetParam();
  ProgramRun run(false, kToolConfig);
  ASSERT_TRUE(run.Ok());
  Progress progress;
  tool.start(run, progress);
  if (HasFatalFailure()) return;
  const auto guard = std::chrono::steady_clock::now() + testwait::kHangGuard;
  for (int k = 0; !tool.ended(progress); ++k) {
    ASSERT_LT(std::chrono::steady_clock::now(), guard) << tool.name << " did not end within five minutes";
    bool input = false;
    run.Tick([&] { return input = tool.step && tool.step(run, progress, k); });
    if (tool.ended(progress)) break;
    ASSERT_FALSE(!run.Drew() && !input && !EngineBusy() && RunningWorkers() == 0)
        << "tick " << k << ": the core says nothing can change, yet " << tool.name << " has not ended";
  }
  run.Tick(nullptr);  // the frame that shows the end
  if (tool.rests) {
    for (int k = 0; run.MayDiffer(); ++k) {
      ASSERT_LT(std::chrono::steady_clock::now(), guard) << tool.name << " did not come to rest within five minutes";
      run.Tick(nullptr);
    }
    const uint64_t shown = run.Screen();
    EXPECT_EQ(run.ForcedFrame(), shown) << "at rest after its end, " << tool.name << " drew a different frame";
  }
  run.Save(std::string("unattended_") + tool.name + ".png");
}

INSTANTIATE_TEST_SUITE_P(Tools, Unattended, ::testing::ValuesIn(kTools),
                         [](const ::testing::TestParamInfo<Tool>& param) { return std::string(param.param.name); });

}  // namespace
