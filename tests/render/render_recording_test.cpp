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
#include "tests/render/OpenBrilliant.h"
#include "tests/model/RoundBrilliant.h"
#include "wiring/AppWiring.h"

namespace {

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
  // A drag across the image for that long, the release choosing path (empty: the panel cancelled).
  void Drag(int milliseconds, const std::string& path) {
    app->Bridge().savePanelOk = !path.empty();
    app->Bridge().savePanelPath = path;
    view->OnNotify(view->recordButton, 0);
    view->OnPointerDown(0, 150.0f, 150.0f);
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    float x = 150.0f;
    while (std::chrono::steady_clock::now() < end) {
      view->OnPointerMove(0, x += 0.5f, 150.0f);
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    view->OnPointerUp(0, x, 150.0f);
  }
  void FinishAnimation() {
    for (int i = 0; i < 120000 && (view->animationRunning.load() || view->animationFinished.load()); ++i) {
      view->HandOverAnimation();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }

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
  // About 20 a second; never more. A loaded machine may take fewer, with
  // longer gaps between them, so only the floor of each delay is fixed.
  EXPECT_GE(n, 2u);
  EXPECT_LE(n, 21u);
  for (const auto& s : v->samples) EXPECT_GE(s.seconds, 0.05f);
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
    EXPECT_GE(gcb.DelayTime, 5);
  }
  DGifCloseFile(g, &error);
}

TEST(RenderRecording, CancelKeepsTheFramesWritten) {
  RecordingCore core;
  RenderView* v = core.view;
  v->highResSlider->SetValue(200.0f);
  const std::string path = core.app->Temp("cut.gif");
  core.Drag(1000, path);
  for (int i = 0; i < 100000 && v->animationRunning.load() && v->GetProgress() < 0.2f; ++i)
    std::this_thread::sleep_for(std::chrono::microseconds(100));
  v->Cancel();
  core.FinishAnimation();
  int error = 0;
  GifFileType* g = DGifOpenFileName(path.c_str(), &error);
  ASSERT_NE(nullptr, g);
  ASSERT_EQ(GIF_OK, DGifSlurp(g));
  EXPECT_GE(g->ImageCount, 1);
  EXPECT_LT(size_t(g->ImageCount), v->samples.size());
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
