/*
 * Turns readings of a seconds-and-microseconds clock into per-frame time steps and timestamps.
 * Each frame, UpdateFrameDelta picks a clock and hands its time to UpdateFrameDeltaAt, which
 * compares it with the stored previous time, limits the step and stores the new time. The pause
 * flag is set between frames and used up by the next update. Only the wall-clock source is atomic;
 * the other state is plain and belongs to the drawing thread.
 */
#include "framework/Clock.h"

#include <sys/time.h>

#include <atomic>

float FrameDelta = 1.0f;
uint64_t FrameNumber = 0;
FrameClockSource FrameClock = nullptr;

namespace {

int64_t previousSeconds = 0;
int64_t previousMicroseconds = 0;
std::atomic<WallClockSource> wallClockSource{nullptr};
bool paused = false;

void WallClock(int64_t* seconds, int64_t* microseconds) {
  // Loaded once, so the pointer tested is the one called even if another thread swaps the source
  // in between.
  if (const WallClockSource source = wallClockSource.load()) {
    source(seconds, microseconds);
    return;
  }
  timeval now;
  gettimeofday(&now, nullptr);
  *seconds = now.tv_sec;
  *microseconds = now.tv_usec;
}

}  // namespace

float SecondsInHourAt(int64_t seconds, int64_t microseconds) {
  // The modulo comes before the conversion because a float cannot hold epoch seconds exactly: 7265
  // s becomes 65.
  return static_cast<float>(seconds % 3600) + static_cast<float>(microseconds) / 1000000.0f;
}

float GetSecondsInHour() {
  int64_t seconds, microseconds;
  WallClock(&seconds, &microseconds);
  return SecondsInHourAt(seconds, microseconds);
}

int64_t GetTimeMicroseconds() {
  int64_t seconds, microseconds;
  WallClock(&seconds, &microseconds);
  return static_cast<int64_t>(static_cast<double>(seconds) * 1000000.0 + static_cast<double>(microseconds));
}

void InitClock() {
  int64_t seconds, microseconds;
  WallClock(&seconds, &microseconds);
}

void UpdateFrameDeltaAt(int64_t seconds, int64_t microseconds) {
  // Subtracting as integers keeps the precision. The microsecond part may be negative: from 10 s
  // 900000 to 11 s 100000 gives 1 - 0.8 = 0.2.
  float delta = static_cast<float>(seconds - previousSeconds) +
                static_cast<float>(microseconds - previousMicroseconds) / 1000000.0f;
  // Nothing moved during a pause: the frame after it advances by one frame
  // at most, as if the frames in between had been drawn.
  if (paused && delta > kFrameInterval) delta = kFrameInterval;
  paused = false;
  ++FrameNumber;
  // A clock set backwards gives a negative delta and ends here too, so time never stands still or
  // reverses.
  if (delta < 0.0001f) {
    FrameDelta = 0.0001f;
  } else if (delta > 1.0f) {
    FrameDelta = 1.0f;
  } else {
    FrameDelta = delta;
  }
  previousSeconds = seconds;
  previousMicroseconds = microseconds;
}

void UpdateFrameDelta() {
  int64_t seconds, microseconds;
  if (FrameClock) FrameClock(&seconds, &microseconds);
  else WallClock(&seconds, &microseconds);
  UpdateFrameDeltaAt(seconds, microseconds);
}

void PauseFrameClock() { paused = true; }

bool FrameClockPaused() { return paused; }

// FrameNumber and the clock sources keep their values.
void ResetFrameClock() {
  previousSeconds = 0;
  previousMicroseconds = 0;
  paused = false;
  FrameDelta = 1.0f;
}

void SetWallClockSource(WallClockSource source) { wallClockSource.store(source); }
