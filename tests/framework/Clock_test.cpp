#include "framework/Clock.h"

#include <gtest/gtest.h>

namespace {

TEST(FrameClock, DeltaIsClampedToTenthOfAMillisecondAndOneSecond) {
  ResetFrameClock();
  const struct {
    int64_t seconds, microseconds;
    float delta;
  } frames[] = {
      {1700000000, 0, 1.0f},             // first frame after the zero start time
      {1700000000, 50, 0.0001f},         // 50 us later: below the floor
      {1700000000, 16717, 0.016667f},    // one 60 Hz frame
      {1700000001, 16000, 0.999283f},    // just under a second (microseconds borrow)
      {1700000005, 0, 1.0f},             // a stall of several seconds
      {1700000004, 0, 0.0001f},          // the wall clock stepped back
  };
  for (const auto& f : frames) {
    UpdateFrameDeltaAt(f.seconds, f.microseconds);
    EXPECT_NEAR(FrameDelta, f.delta, 1e-5f) << f.seconds << "." << f.microseconds;
  }
}

TEST(FrameClock, TheFrameAfterAPauseAdvancesByOneFrameIntervalAtMost) {
  const struct {
    const char* what;
    bool paused;
    int64_t gapMicros;
    float delta;
  } cases[] = {
      {"the steady cadence", false, 16000, 0.016f},
      {"a slow frame while drawing on", false, 250000, 0.25f},
      {"a pause of seconds", true, 10000000, kFrameInterval},
      {"a wake soon after the last frame", true, 5000, 0.005f},
      {"a pause a whole frame long", true, 16000, 0.016f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ResetFrameClock();
    UpdateFrameDeltaAt(1700000000, 0);
    if (c.paused) PauseFrameClock();
    EXPECT_EQ(FrameClockPaused(), c.paused);
    UpdateFrameDeltaAt(1700000000 + c.gapMicros / 1000000, c.gapMicros % 1000000);
    EXPECT_NEAR(FrameDelta, c.delta, 1e-6f);
    EXPECT_FALSE(FrameClockPaused()) << "a pause holds for one frame";
  }
  // The frame after that one sees its own time again, clamped as ever.
  UpdateFrameDeltaAt(1700000100, 0);
  EXPECT_FLOAT_EQ(FrameDelta, 1.0f);
}

TEST(FrameClock, FramesAreCountedAndReadFromTheClockSourceWhenOneIsSet) {
  static int64_t now = 0;
  ResetFrameClock();
  FrameClock = [](int64_t* seconds, int64_t* microseconds) {
    *seconds = 0;
    *microseconds = now;
  };
  now = 5000000;
  UpdateFrameDelta();
  const uint64_t first = FrameNumber;
  now += 16000;
  UpdateFrameDelta();
  EXPECT_FLOAT_EQ(FrameDelta, 0.016f);
  EXPECT_EQ(FrameNumber, first + 1);
  FrameClock = nullptr;
  UpdateFrameDelta();  // the wall clock: far from the test's time
  EXPECT_FLOAT_EQ(FrameDelta, 1.0f);
  ResetFrameClock();
}

TEST(FrameClock, SecondsInHourRestartAtTheFullHour) {
  const int64_t hour = 1700000000 / 3600 * 3600;
  const float beforeWrap = SecondsInHourAt(hour + 3599, 900000);
  const float afterWrap = SecondsInHourAt(hour + 3600, 100000);
  EXPECT_NEAR(beforeWrap, 3599.9f, 1e-3f);
  EXPECT_NEAR(afterWrap, 0.1f, 1e-4f);
  // A long-press timer that compares with the press time sees a negative span.
  EXPECT_LT(afterWrap - beforeWrap, 0.0f);

  const float now = GetSecondsInHour();
  EXPECT_GE(now, 0.0f);
  EXPECT_LT(now, 3600.0f);
  EXPECT_GT(GetTimeMicroseconds(), int64_t{1600000000} * 1000000);
}

// A clock put in the system's place, as tests do: readings stand still with it.
int64_t gSourceSeconds = 0, gSourceMicroseconds = 0;
void FixedSource(int64_t* seconds, int64_t* microseconds) {
  *seconds = gSourceSeconds;
  *microseconds = gSourceMicroseconds;
}

TEST(FrameClock, EveryReadingTakesTheSubstitutedWallClock) {
  ResetFrameClock();
  SetWallClockSource(FixedSource);
  gSourceSeconds = 1000000000 / 3600 * 3600 + 7;
  gSourceMicroseconds = 990000;
  EXPECT_FLOAT_EQ(7.99f, GetSecondsInHour());
  EXPECT_EQ(gSourceSeconds * 1000000 + gSourceMicroseconds, GetTimeMicroseconds());
  UpdateFrameDelta();
  EXPECT_EQ(1.0f, FrameDelta);  // the first frame after the reset
  gSourceSeconds += 1;
  gSourceMicroseconds = 15000;  // 25 ms later, across a whole second
  UpdateFrameDelta();
  EXPECT_NEAR(0.025f, FrameDelta, 1e-5f);
  UpdateFrameDelta();  // the clock stood still
  EXPECT_EQ(0.0001f, FrameDelta);

  SetWallClockSource(nullptr);  // the system's clock again
  EXPECT_NE(gSourceSeconds * 1000000 + gSourceMicroseconds, GetTimeMicroseconds());
  ResetFrameClock();
}

}  // namespace
