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
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "GlTestContext.h"
#include "app/AppEntry.h"
#include "app/MainView.h"
#include "app/PanelWiring.h"
#include "app/Panels.h"
#include "editor/MastView.h"
#include "framework/Clock.h"
#include "framework/FrameRequests.h"
#include "framework/gl/DrawPrimitives.h"
#include "framework/ui/UIClock.h"
#include "framework/ui/UIImageSelector.h"
#include "framework/ui/UIPrecisionSlider.h"
#include "render/RayTracer.h"
#include "render/RenderView.h"
#include "tests/app/CoreTestSupport.h"
#include "tests/render/OpenBrilliant.h"
#include "wiring/AppWiring.h"

namespace {

constexpr int kWidth = 640, kHeight = 480;
constexpr int64_t kTickMicros = kFrameIntervalMilliseconds * 1000;  // the shell's cadence
// Small renders: the scenes are about when frames are drawn, not about the picture.
const char kConfig[] = "F RENDER_LOW_RES 60\nF RENDER_HIGH_RES 90\n";
// A guard against a hang: far longer than any scene or job needs.
constexpr auto kHangGuard = std::chrono::minutes(5);

// The test's clock: frame time and press time both read it.
int64_t gNowMicros = 0;
void ReadTestClock(int64_t* seconds, int64_t* microseconds) {
  // Whole microseconds: every tick's delta is exactly the shell's interval.
  *seconds = 0;
  *microseconds = gNowMicros;
}
float TestPressClock() { return static_cast<float>(gNowMicros % 3600000000LL) / 1.0e6f; }

bool EngineBusy() {
  RayTracer* tracer = RayTracerInstance;
  if (!tracer) return false;
  auto busy = [](const RenderJob& slot) {
    const int32_t s = slot.state.load();
    return s == kJobQueued || s == kJobRunning;
  };
  if (busy(tracer->PrioritySlot())) return true;
  for (int i = 0; i < kQueuedSlotCount; ++i)
    if (busy(tracer->QueuedSlot(i))) return true;
  return false;
}

// Window pixels of a virtual-screen point.
int PixelX(float x) { return static_cast<int>(x / VirtualScreenWidth * static_cast<float>(WindowPixelWidth) + 0.5f); }
int PixelY(float y) { return static_cast<int>(y / VirtualScreenHeight * static_cast<float>(WindowPixelHeight) + 0.5f); }
void Press(float x, float y) { HandleMouseDown(0, PixelX(x), PixelY(y)); }
void Drag(float x, float y) { HandleMouseDrag(0, PixelX(x), PixelY(y)); }
void Release(float x, float y) { HandleMouseUp(0, PixelX(x), PixelY(y)); }
void Click(float x, float y) {
  Press(x, y);
  Release(x, y);
}

float ImageX() { return 0.5f * (RenderViewInstance->imageRect.left + RenderViewInstance->imageRect.right); }
float ImageY() { return 0.5f * (RenderViewInstance->imageRect.top + RenderViewInstance->imageRect.bottom); }

// One run of the program on the test clock.
class ProgramRun {
 public:
  explicit ProgramRun(bool everyTick) : everyTick_(everyTick), context_(kWidth, kHeight) {
    InstallAppWiring();
    setenv("BRILLORA_RESOURCES", BRILLORA_TEST_RESOURCE_DIR, 1);
    gNowMicros = 1000 * 1000000LL;
    ResetFrameClock();
    FrameClock = ReadTestClock;
    UIPressClock = TestPressClock;
    SetFrameRequestHandler([this] { requested_ = true; });
    app_ = std::make_unique<coretest::CoreApp>(kConfig, kWidth, kHeight);
    SetupGLState();
  }
  ~ProgramRun() {
    SetFrameRequestHandler(nullptr);
    app_.reset();
    SetPanelWiring(nullptr);
    FrameClock = nullptr;
    UIPressClock = nullptr;
    ResetFrameClock();
  }

  bool Ok() const { return context_.Ok(); }
  coretest::CoreApp& App() { return *app_; }

  // The ray tracer's jobs and the tools' threads end before the next frame
  // (the recording thread runs for as long as its press is held).
  void FinishBackground() {
    const auto guard = std::chrono::steady_clock::now() + kHangGuard;
    auto holding = [] { return RenderViewInstance && RenderViewInstance->recording.load() ? 1 : 0; };
    while (EngineBusy() || RunningWorkers() > holding()) {
      if (std::chrono::steady_clock::now() > guard) {
        ADD_FAILURE() << "the ray tracer's jobs or a tool's thread did not end within five minutes";
        return;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }

  // One tick of the shell: input given in this tick (act), then a frame
  // unless skipping is allowed and nothing asks for one. Returns the hash of
  // the picture on screen after the tick.
  uint64_t Tick(const std::function<bool()>& act) {
    const bool input = act && act();
    FinishBackground();
    const bool draw = everyTick_ || mayDiffer_ || requested_ || input || !drawnOnce_;
    requested_ = false;
    if (draw) {
      DrawFrame();  // a return code taken is performed by nothing here: it changes no picture
      mayDiffer_ = NextFrameMayDiffer();
      screen_ = ScreenHash();
      drawnOnce_ = true;
    }
    gNowMicros += kTickMicros;
    return screen_;
  }

  // Frames at every tick until the core says the next cannot differ.
  void Settle() {
    const auto guard = std::chrono::steady_clock::now() + kHangGuard;
    do {
      if (std::chrono::steady_clock::now() > guard) {
        ADD_FAILURE() << "the core did not settle within five minutes";
        return;
      }
      FinishBackground();
      requested_ = false;
      DrawFrame();
      mayDiffer_ = NextFrameMayDiffer();
      screen_ = ScreenHash();
      drawnOnce_ = true;
      gNowMicros += kTickMicros;
    } while (mayDiffer_ || requested_);
  }

  bool MayDiffer() const { return mayDiffer_; }
  std::string Save(const std::string& name) const { return context_.SavePng(name); }

 private:
  uint64_t ScreenHash() const {
    const std::vector<GlTestContext::Pixel> pixels = context_.ReadPixels();
    uint64_t h = 1469598103934665603ull;  // FNV-1a
    for (const GlTestContext::Pixel& p : pixels)
      for (uint8_t byte : {p.r, p.g, p.b}) h = (h ^ byte) * 1099511628211ull;
    return h;
  }

  bool everyTick_;
  GlTestContext context_;
  std::unique_ptr<coretest::CoreApp> app_;
  bool mayDiffer_ = true;
  bool requested_ = false;
  bool drawnOnce_ = false;
  uint64_t screen_ = 0;
};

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
