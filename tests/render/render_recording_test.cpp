// "Record Animation" of the render panel in the wired core: the samples of a
// drag, the GIF rendered from them, a cancel, a release too early to sample,
// the rate setting kept within 1..100, and quitting while the threads run.
#include <gif_lib.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "app/AppEntry.h"
#include "app/PanelWiring.h"
#include "app/Panels.h"
#include "framework/ui/UIPropertySlider.h"
#include "model/GemDesign.h"
#include "model/WriterSettings.h"
#include "render/RenderView.h"
#include "tests/app/CoreTestSupport.h"
#include "tests/base/Wait.h"
#include "tests/framework/SteppedClock.h"
#include "tests/render/OpenBrilliant.h"
#include "tests/model/RoundBrilliant.h"
#include "wiring/AppWiring.h"

namespace {

// The core on the stepped clock, so that the recording thread samples the
// test's time rather than the machine's.
struct RecordingCore {
  explicit RecordingCore(const std::string& config = "") {
    InstallAppWiring();
    app = std::make_unique<coretest::CoreApp>(config);
    EXPECT_TRUE(rendertest::OpenRoundBrilliant(*app));
    view = RenderViewInstance;
    view->highResSlider->SetValue(60.0f);  // small frames: a quick animation
    view->imageRect = {100.0f, 100.0f, 300.0f, 300.0f};
  }
  ~RecordingCore() {
    app.reset();
    SetPanelWiring(nullptr);
  }
  // A drag across the image that lasts that long on the clock, a move every
  // 5 ms; the recording thread has taken each step of the clock before the
  // next move. The release chooses path (empty: the panel cancelled).
  void Drag(int milliseconds, const std::string& path) {
    app->Bridge().savePanelOk = !path.empty();
    app->Bridge().savePanelPath = path;
    view->OnNotify(view->recordButton, 0);
    view->OnPointerDown(0, 150.0f, 150.0f);
    if (view->recording.load()) RecorderTookTheClock();
    float x = 150.0f;
    for (int t = 0; t < milliseconds; t += 5) {
      view->OnPointerMove(0, x += 0.5f, 150.0f);
      testclock::Advance(0.005);
      RecorderTookTheClock();
    }
    view->OnPointerUp(0, x, 150.0f);
  }
  // Waits until the recording thread has read the clock as it stands and
  // gone round its loop once more: its sample of that moment, when one was
  // due, is taken with the rotation of the last move. Only that thread reads
  // the clock meanwhile.
  static void RecorderTookTheClock() {
    const uint64_t seen = testclock::Readings();
    testwait::Until("the recording thread's reading of the clock",
                    [seen] { return testclock::Readings() >= seen + 3; });
  }
  void FinishAnimation() {
    testwait::Until("the animation's end",
                    [this] { return !view->animationRunning.load() && !view->animationFinished.load(); }, [this] {
                      view->HandOverAnimation();
                      std::this_thread::sleep_for(std::chrono::milliseconds(1));
                    });
  }

  testclock::SteppedClock clock;  // before the core, which reads it from the start
  std::unique_ptr<coretest::CoreApp> app;
  RenderView* view = nullptr;
};

bool Exists(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0;
}

TEST(RenderRecording, DragRecordsSamplesAndTheirGif) {
  RecordingCore core;
  RenderView* v = core.view;
  const std::string path = core.app->Temp("turn.gif");
  core.Drag(1000, path);
  EXPECT_EQ(0, v->recordArmed.load());
  const size_t n = v->samples.size();
  // About 20 a second: a sample at the first move of the drag (one every
  // 5 ms) that finds 1/20 s gone since the sample before, counted from 0.1
  // of an interval before the press. 50 ms scaled from microseconds falls a
  // hair short of 1/20 s, so the samples come 55 ms apart, the first 50 ms
  // after the press: 18 in the second.
  EXPECT_EQ(18u, n);
  for (const auto& s : v->samples) EXPECT_FLOAT_EQ(0.055f, s.seconds);
  EXPECT_GT(v->samples.back().rotationY, v->samples.front().rotationY);
  // A second recording while the animation renders starts nothing.
  v->OnNotify(v->recordButton, 0);
  EXPECT_EQ(v->animationRunning.load() ? 0 : 1, v->recordArmed.load());
  core.FinishAnimation();
  EXPECT_EQ(-1.0f, v->GetProgress());

  int error = 0;
  GifFileType* g = DGifOpenFileName(path.c_str(), &error);
  ASSERT_NE(nullptr, g);
  ASSERT_EQ(GIF_OK, DGifSlurp(g));
  EXPECT_EQ(int(n), g->ImageCount);
  EXPECT_EQ(60, g->SWidth);
  for (int k = 0; k < g->ImageCount; ++k) {
    GraphicsControlBlock gcb;
    ASSERT_EQ(GIF_OK, DGifSavedExtensionToGCB(g, k, &gcb));
    EXPECT_EQ(5, gcb.DelayTime);
  }
  DGifCloseFile(g, &error);
}

TEST(RenderRecording, CancelKeepsTheFramesWritten) {
  RecordingCore core;
  RenderView* v = core.view;
  const std::string path = core.app->Temp("cut.gif");
  // Cancelled on the animation thread itself once two frames are written.
  v->animationFrameWritten = [v](size_t written) {
    if (written == 2) v->Cancel();
  };
  core.Drag(1000, path);
  core.FinishAnimation();
  int error = 0;
  GifFileType* g = DGifOpenFileName(path.c_str(), &error);
  ASSERT_NE(nullptr, g);
  ASSERT_EQ(GIF_OK, DGifSlurp(g));
  EXPECT_GE(g->ImageCount, 1);
  EXPECT_LT(size_t(g->ImageCount), v->samples.size());
  EXPECT_EQ(2, g->ImageCount);
  DGifCloseFile(g, &error);
}

TEST(RenderRecording, EarlyReleaseOrCancelledPanelWritesNothing) {
  RecordingCore core;
  RenderView* v = core.view;
  const std::string early = core.app->Temp("early.gif");
  core.Drag(0, early);  // released before the first sample is due (0.9 / 20 s)
  EXPECT_TRUE(v->samples.empty());
  core.FinishAnimation();
  EXPECT_FALSE(Exists(early));
  core.Drag(200, "");  // the save panel cancelled: the samples stay, nothing is rendered
  EXPECT_FALSE(v->samples.empty());
  EXPECT_EQ(0, v->animationRunning.load());
}

TEST(RenderRecording, RateKeptWithinOneToHundred) {
  {
    RecordingCore core("I RENDERVIEW_RECORDING_FPS 0\n");
    EXPECT_EQ(1, core.view->recordingRate);
  }
  RecordingCore core("I RENDERVIEW_RECORDING_FPS 5000\n");
  EXPECT_EQ(100, core.view->recordingRate);
}

// Quitting while a recording or an animation runs joins their threads first.
TEST(RenderRecording, QuitWhileRecordingOrRendering) {
  {
    RecordingCore core;
    core.view->OnNotify(core.view->recordButton, 0);
    core.view->OnPointerDown(0, 150.0f, 150.0f);
    ASSERT_EQ(1, core.view->recording.load());
  }
  RecordingCore core;
  core.view->highResSlider->SetValue(300.0f);
  core.Drag(300, core.app->Temp("quit.gif"));
}

}  // namespace
