// Frames the shell skips are frames that would have repeated the picture on
// screen. For a table of scenes, the program is run twice on the same clock:
// once drawing a frame at every tick, once drawing only where the core said
// the next frame may differ (or input or a frame request came), as the shell
// does. At every tick the picture on screen must be the same in both runs, and
// the core must say "may change" before every frame that changed and "cannot
// change" once the scene has settled.
//
// Background work is made to finish between ticks (the ray tracer's jobs, the
// tools' threads), so that both runs see each result at the same tick.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "app/MainView.h"
#include "editor/MastView.h"
#include "framework/ui/UIImageSelector.h"
#include "framework/ui/UIPrecisionSlider.h"
#include "render/RenderView.h"
#include "tests/render/OpenBrilliant.h"
#include "tests/wiring/gl/ProgramRun.h"

namespace {

using namespace programrun;

// The render view maximized with a round brilliant, and the answer the save
// panel gives for the recorded animation.
void PrepareRecording(ProgramRun& run, bool saved) {
  ASSERT_TRUE(rendertest::OpenRoundBrilliant(run.App()));
  MainViewInstance->SetLayout(MainView::LayoutRender);
  run.App().Bridge().savePanelOk = saved;
  run.App().Bridge().savePanelPath = saved ? run.App().Temp("turn.gif") : "";
}

// "Record Animation" at tick 0, a press on the picture at tick 2, a turn by
// dx at tick 4 and the release at tick release.
bool RecordingInput(int k, float dx, int release) {
  const UIImageSelector* b = RenderViewInstance->recordButton;
  if (k == 0) Click(b->centreX, b->centreY);
  else if (k == 2) Press(ImageX(), ImageY());
  else if (k == 4) Drag(ImageX() + dx, ImageY());
  else if (k == release) Release(ImageX() + dx, ImageY());
  else return false;
  return true;
}

struct Scene {
  const char* name;
  // Brings the run to the scene's start; the run then settles.
  std::function<void(ProgramRun&)> prepare;
  // The input of tick k; true when there was some.
  std::function<bool(ProgramRun&, int)> act;
  int ticks;
};
void PrintTo(const Scene& scene, std::ostream* out) { *out << scene.name; }

const Scene kScenes[] = {
    {"design_view_preview_fading",
     [](ProgramRun& run) { ASSERT_TRUE(rendertest::OpenRoundBrilliant(run.App())); },
     [](ProgramRun&, int k) {
       // A drag along the mast's angle slider: the plane marker shows and fades.
       const UIPrecisionSlider* s = MastViewInstance->angleSlider;
       const float x = s->boxCentreX, y = s->boxCentreY;
       if (k == 0) Press(x, y);
       else if (k == 1) Drag(x, y + 12.0f);
       else if (k == 2) Release(x, y + 12.0f);
       else return false;
       return true;
     },
     // The marker fades over six seconds.
     440},
    {"maximize_slide",
     [](ProgramRun& run) { ASSERT_TRUE(rendertest::OpenRoundBrilliant(run.App())); },
     [](ProgramRun&, int k) {
       if (k != 0) return false;
       const UIImageSelector* b = RenderViewInstance->maximizeButton;
       Click(b->centreX, b->centreY);
       return true;
     },
     90},
    {"render_job_finishing",
     [](ProgramRun& run) { ASSERT_TRUE(rendertest::OpenRoundBrilliant(run.App())); },
     [](ProgramRun&, int k) {
       // A turn of the stone: a new image, then its refinement.
       if (k == 0) Press(ImageX(), ImageY());
       else if (k == 1) Drag(ImageX() + 30.0f, ImageY() + 10.0f);
       else if (k == 2) Release(ImageX() + 30.0f, ImageY() + 10.0f);
       else return false;
       return true;
     },
     90},
    {"export_running",
     [](ProgramRun& run) { PrepareRecording(run, true); },
     [](ProgramRun&, int k) {
       // A turn of the stone recorded and the animation saved. The release
       // waits for the turned image and its refinement, which the
       // animation's own jobs would otherwise cancel or not, depending on
       // how many poses the recording took by the wall clock.
       return RecordingInput(k, 20.0f, 30);
     },
     150},
    {"long_press",
     [](ProgramRun&) { HandleMenuCommand(0, 1); },  // File > Open: the design browser
     [](ProgramRun&, int k) {
       // Held for longer than the long press: the file operations open.
       const float x = 400.0f, y = 0.6f * VirtualScreenHeight;
       if (k == 0) Press(x, y);
       else if (k == 75) Release(x, y);
       else return false;
       return true;
     },
     140},
    {"recording_blink",
     [](ProgramRun& run) { PrepareRecording(run, false); },  // the animation is not saved
     [](ProgramRun&, int k) { return RecordingInput(k, 0.0f, 50); },
     120},
};

class FrameSkipping : public ::testing::TestWithParam<Scene> {};

TEST_P(FrameSkipping, SkippedFramesWouldHaveRepeatedThePictureOnScreen) {
  const Scene& scene = GetParam();
  std::vector<uint64_t> everyTick, skipping;
  std::vector<bool> answers, inputs;
  for (bool drawEveryTick : {true, false}) {
    SCOPED_TRACE(drawEveryTick ? "drawn at every tick" : "frames skipped");
    ProgramRun run(drawEveryTick);
    ASSERT_TRUE(run.Ok());
    scene.prepare(run);
    if (HasFatalFailure()) return;
    run.Settle();
    std::vector<uint64_t>& screens = drawEveryTick ? everyTick : skipping;
    for (int k = 0; k < scene.ticks; ++k) {
      bool input = false;
      screens.push_back(run.Tick([&] { return input = scene.act(run, k); }));
      if (drawEveryTick) {
        answers.push_back(run.MayDiffer());
        inputs.push_back(input);
      }
    }
    EXPECT_FALSE(run.MayDiffer()) << "the scene has settled, yet the core says the next frame may differ";
    if (!drawEveryTick) run.Save(std::string("frame_skipping_") + scene.name + ".png");
  }
  ASSERT_EQ(everyTick.size(), skipping.size());
  for (size_t k = 0; k < everyTick.size(); ++k)
    ASSERT_EQ(everyTick[k], skipping[k]) << "the pictures differ at tick " << k;
  // Every picture that changed without input in its tick was announced by
  // the frame before it.
  bool changed = false;
  for (size_t k = 1; k < everyTick.size(); ++k) {
    if (everyTick[k] == everyTick[k - 1]) continue;
    changed = true;
    if (inputs[k]) continue;
    EXPECT_TRUE(answers[k - 1]) << "tick " << k << " changed the picture after the core said it could not";
  }
  EXPECT_TRUE(changed) << "the scene changed nothing on screen";
}

INSTANTIATE_TEST_SUITE_P(Scenes, FrameSkipping, ::testing::ValuesIn(kScenes),
                         [](const ::testing::TestParamInfo<Scene>& param) { return std::string(param.param.name); });

}  // namespace
