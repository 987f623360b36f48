// The core's answer after each frame, NextFrameMayDiffer, in frames drawn on
// a clock the test sets: input keeps frames coming for half a second of frame
// time, so do a pending return code, a worker thread (whose end asks the shell
// for a frame) and a dialog shown or hidden since the last frame; an answer of
// "cannot change" pauses the frame clock, so the first frame after the pause
// sees the delta of one frame interval.

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <functional>
#include <future>
#include <memory>
#include <thread>

#include "GlTestContext.h"
#include "app/AppEntry.h"
#include "app/MainView.h"
#include "app/PreferencesDialog.h"
#include "base/FrameRequests.h"
#include "framework/Clock.h"
#include "tests/app/CoreTestSupport.h"

namespace {

using coretest::CoreApp;

constexpr int64_t kTickMicros = kFrameIntervalMilliseconds * 1000;
// Far more frame time than anything here needs to settle.
constexpr int kMaxFrames = 60 * 1000 / kFrameIntervalMilliseconds;

int64_t gNowMicros = 0;
void ReadTestClock(int64_t* seconds, int64_t* microseconds) {
  *seconds = 0;
  *microseconds = gNowMicros;
}

struct Frames : ::testing::Test {
  void SetUp() override {
    ASSERT_TRUE(context.Ok());
    setenv("BRILLORA_RESOURCES", BRILLORA_TEST_RESOURCE_DIR, 1);
    gNowMicros = 100 * 1000000LL;
    ResetFrameClock();
    FrameClock = ReadTestClock;
    SetFrameRequestHandler([this] { requests.fetch_add(1); });
    app = std::make_unique<CoreApp>("", 640, 480);
    SetupGLState();
  }
  void TearDown() override {
    app.reset();
    SetFrameRequestHandler(nullptr);
    FrameClock = nullptr;
    ResetFrameClock();
  }

  // One frame a tick later; the core's answer after it.
  bool Tick() {
    gNowMicros += kTickMicros;
    DrawFrame();
    return NextFrameMayDiffer();
  }
  // Frames until the core says the next cannot differ; how many it took.
  int Settle() {
    for (int frames = 1; frames <= kMaxFrames; ++frames)
      if (!Tick()) return frames;
    ADD_FAILURE() << "the core did not settle within a minute of frame time";
    return kMaxFrames;
  }

  GlTestContext context{640, 480};
  std::unique_ptr<CoreApp> app;
  std::atomic<int> requests{0};
};

TEST_F(Frames, InputKeepsFramesComingForHalfASecondOfFrameTime) {
  const struct {
    const char* what;
    std::function<void()> input;
  } entries[] = {
      {"a pointer move", [] { HandleMouseMove(300, 200); }},
      {"a press and release", [] { CoreApp::Click(5, 5); }},
      {"the wheel", [] { HandleScrollWheel(1, 300, 200); }},
      {"a key", [] { CoreApp::Chord({'Q'}); }},
      {"a resize", [] { ResizeView(640, 480); }},
      {"a menu command", [] { HandleMenuCommand(2, 0); }},
  };
  Settle();
  for (const auto& e : entries) {
    SCOPED_TRACE(e.what);
    EXPECT_FALSE(NextFrameMayDiffer());
    e.input();
    EXPECT_TRUE(NextFrameMayDiffer()) << "before any frame has shown it";
    // 0.5 s at 16 ms a frame: the 32nd frame ends the window.
    EXPECT_EQ(Settle(), 32);
  }
}

TEST_F(Frames, PendingReturnCodesKeepFramesComingUntilTheLastIsTaken) {
  Settle();
  RaiseReturnCode(ReturnCodes::OpenTutorials);
  RaiseReturnCode(ReturnCodes::OpenUserManual);
  EXPECT_TRUE(NextFrameMayDiffer());
  gNowMicros += kTickMicros;
  EXPECT_EQ(DrawFrame(), ReturnCodes::OpenTutorials);
  EXPECT_TRUE(NextFrameMayDiffer()) << "one code is still to be taken";
  gNowMicros += kTickMicros;
  EXPECT_EQ(DrawFrame(), ReturnCodes::OpenUserManual);
  EXPECT_FALSE(NextFrameMayDiffer());
}

TEST_F(Frames, AWorkerThreadKeepsFramesComingFromItsStartAndItsEndAsksForAFrame) {
  Settle();
  std::promise<void> release;
  std::shared_future<void> go = release.get_future().share();
  // Counted from the start on, whether or not the thread has been scheduled
  // yet; long past the input window the thread alone keeps the frames coming.
  std::thread worker = StartWorkerThread([go] { go.wait(); });
  for (int i = 0; i < 100; ++i) ASSERT_TRUE(Tick()) << "frame " << i << " while the worker runs";
  const int before = requests.load();
  release.set_value();
  worker.join();
  EXPECT_GT(requests.load(), before) << "the worker's end asked for no frame";
  EXPECT_FALSE(Tick());
}

TEST_F(Frames, ADialogShownOrHiddenSinceTheLastFrameShowsInTheNext) {
  Settle();
  UIPreferencesDialog* dialog = app->View().preferences;
  dialog->Show();  // as a panel's own step does, inside a frame
  EXPECT_TRUE(NextFrameMayDiffer());
  EXPECT_GE(Settle(), 1);
  EXPECT_EQ(CoreApp::Root(), dialog);
  dialog->Hide();
  EXPECT_TRUE(NextFrameMayDiffer());
  Settle();
  EXPECT_EQ(CoreApp::Root(), &app->View());
}

TEST_F(Frames, AFrameAfterAPauseSeesOneFrameIntervalAndTheRestTheirOwnTime) {
  Settle();
  // The shell drew nothing for ten seconds; then a key arrived.
  gNowMicros += 10 * 1000000LL;
  HandleKeyDown('Q');
  DrawFrame();
  EXPECT_FLOAT_EQ(FrameDelta, kFrameInterval);
  HandleKeyUp('Q');
  EXPECT_TRUE(NextFrameMayDiffer());
  // While frames may differ the clock is not paused: a slow frame counts whole.
  gNowMicros += 200000;
  DrawFrame();
  EXPECT_FLOAT_EQ(FrameDelta, 0.2f);
}

}  // namespace
