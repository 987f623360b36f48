#pragma once
// The program as the shell runs it, on a clock the test sets, for the tests
// of when frames are drawn: a tick gives the input of that tick, lets the
// background work end (the ray tracer's jobs, the tools' threads), then draws
// a frame at every tick or, when skipping is allowed, only where the core
// said the next frame may differ, input came or a frame was asked for.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "GlTestContext.h"
#include "app/AppEntry.h"
#include "app/PanelWiring.h"
#include "app/Panels.h"
#include "base/FrameRequests.h"
#include "framework/Clock.h"
#include "framework/ui/UIClock.h"
#include "render/RayTracer.h"
#include "render/RenderView.h"
#include "tests/app/CoreTestSupport.h"
#include "tests/base/Wait.h"
#include "wiring/AppWiring.h"

namespace programrun {

inline constexpr int kWidth = 640, kHeight = 480;
inline constexpr int64_t kTickMicros = kFrameIntervalMilliseconds * 1000;  // the shell's cadence
// Small renders: the scenes are about when frames are drawn, not about the picture.
inline constexpr char kConfig[] = "F RENDER_LOW_RES 60\nF RENDER_HIGH_RES 90\n";

// The test's clock: frame time, the tools' timers and press time all read it.
// Other threads (the recording thread) read the clock as it stood when the
// tick's input had been given, and their readings are counted, so that a tick
// can wait until the recording thread has sampled the tick with its input.
inline std::atomic<int64_t> gNowMicros{0};
inline std::atomic<int64_t> gOtherThreadsMicros{0};
inline std::thread::id gTestThread;
inline std::atomic<uint64_t> gOtherThreadReadings{0};
inline void ReadTestClock(int64_t* seconds, int64_t* microseconds) {
  // Whole microseconds: every tick's delta is exactly the shell's interval.
  *seconds = 0;
  if (std::this_thread::get_id() == gTestThread) {
    *microseconds = gNowMicros.load();
  } else {
    *microseconds = gOtherThreadsMicros.load();
    gOtherThreadReadings.fetch_add(1);
  }
}
inline void ShowClockToOtherThreads() { gOtherThreadsMicros.store(gNowMicros.load()); }
inline bool RecordingHeld() { return RenderViewInstance && RenderViewInstance->recording.load(); }
inline float TestPressClock() { return static_cast<float>(gNowMicros.load() % 3600000000LL) / 1.0e6f; }

inline bool EngineBusy() {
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
inline int PixelX(float x) { return static_cast<int>(x / VirtualScreenWidth * static_cast<float>(WindowPixelWidth) + 0.5f); }
inline int PixelY(float y) { return static_cast<int>(y / VirtualScreenHeight * static_cast<float>(WindowPixelHeight) + 0.5f); }
inline void Press(float x, float y) { HandleMouseDown(0, PixelX(x), PixelY(y)); }
inline void Drag(float x, float y) { HandleMouseDrag(0, PixelX(x), PixelY(y)); }
inline void Release(float x, float y) { HandleMouseUp(0, PixelX(x), PixelY(y)); }
inline void Click(float x, float y) {
  Press(x, y);
  Release(x, y);
}

inline float ImageX() { return 0.5f * (RenderViewInstance->imageRect.left + RenderViewInstance->imageRect.right); }
inline float ImageY() { return 0.5f * (RenderViewInstance->imageRect.top + RenderViewInstance->imageRect.bottom); }

// One run of the program on the test clock.
class ProgramRun {
 public:
  explicit ProgramRun(bool everyTick, const std::string& config = kConfig)
      : everyTick_(everyTick), context_(kWidth, kHeight) {
    InstallAppWiring();
    setenv("BRILLORA_RESOURCES", BRILLORA_TEST_RESOURCE_DIR, 1);
    gNowMicros = 1000 * 1000000LL;
    ShowClockToOtherThreads();
    gTestThread = std::this_thread::get_id();
    ResetFrameClock();
    FrameClock = ReadTestClock;
    SetWallClockSource(ReadTestClock);
    UIPressClock = TestPressClock;
    SetFrameRequestHandler([this] { requested_ = true; });
    app_ = std::make_unique<coretest::CoreApp>(config, kWidth, kHeight);
    SetupGLState();
  }
  ~ProgramRun() {
    SetFrameRequestHandler(nullptr);
    app_.reset();
    SetPanelWiring(nullptr);
    FrameClock = nullptr;
    SetWallClockSource(nullptr);
    UIPressClock = nullptr;
    ResetFrameClock();
  }

  bool Ok() const { return context_.Ok(); }
  coretest::CoreApp& App() { return *app_; }

  // The ray tracer's jobs and the tools' threads end before the next frame.
  // The recording thread runs for as long as its press is held: it has then
  // read the clock of this tick and gone round its loop once more, so that
  // its sample of the tick, when one is due, is taken whatever the load.
  void FinishBackground() {
    ShowClockToOtherThreads();
    const uint64_t seen = gOtherThreadReadings.load();
    testwait::Until("the ray tracer's jobs, the tools' threads and the recording thread's reading of the clock", [seen] {
      const int holding = RecordingHeld() ? 1 : 0;
      return !EngineBusy() && RunningWorkers() <= holding && (holding == 0 || gOtherThreadReadings.load() >= seen + 2);
    });
  }

  // One tick of the shell: input given in this tick (act), then a frame
  // unless skipping is allowed and nothing asks for one. Returns the hash of
  // the picture on screen after the tick.
  uint64_t Tick(const std::function<bool()>& act) {
    // A recording started by this tick's press reads this tick's clock; one
    // already running sees it only once the tick's input is given.
    if (!RecordingHeld()) ShowClockToOtherThreads();
    const bool input = act && act();
    FinishBackground();
    const bool draw = everyTick_ || mayDiffer_ || requested_ || input || !drawnOnce_;
    requested_ = false;
    drew_ = draw;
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
    auto frame = [this] {
      FinishBackground();
      requested_ = false;
      DrawFrame();
      mayDiffer_ = NextFrameMayDiffer();
      screen_ = ScreenHash();
      drawnOnce_ = true;
      gNowMicros += kTickMicros;
    };
    frame();
    testwait::Until("the core to say the next frame cannot differ", [this] { return !mayDiffer_ && !requested_; }, frame);
  }

  // A frame now, whatever the core said; the hash of its picture.
  uint64_t ForcedFrame() {
    FinishBackground();
    DrawFrame();
    mayDiffer_ = NextFrameMayDiffer();
    screen_ = ScreenHash();
    return screen_;
  }
  uint64_t Screen() const { return screen_; }

  bool MayDiffer() const { return mayDiffer_; }
  // The last tick drew a frame (else the picture of an earlier one stayed).
  bool Drew() const { return drew_; }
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
  bool drew_ = false;
  uint64_t screen_ = 0;
};

}  // namespace programrun
