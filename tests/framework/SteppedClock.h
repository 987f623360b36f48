#pragma once
// A wall clock for tests that stands still until the test steps it. Put in
// the place of the system's clock (SetWallClockSource), it gives the frame
// clock (FrameDelta), the tools' timers and the press clock the test's own
// time, so that no verdict depends on how fast the machine draws or traces.
// It counts its readings, so that a test can wait until a thread that reads
// it has seen a step.

#include <atomic>
#include <cmath>
#include <cstdint>

#include "framework/Clock.h"

namespace testclock {

// The start time: a plausible date, so that differences behave as on the system clock.
inline constexpr int64_t kStartMicroseconds = int64_t{1700000000} * 1000000;

inline std::atomic<int64_t> gNowMicroseconds{kStartMicroseconds};
inline std::atomic<int64_t> gTickMicroseconds{0};  // how far each reading moves the clock on
inline std::atomic<uint64_t> gReadings{0};

inline void Read(int64_t* seconds, int64_t* microseconds) {
  const int64_t now = gNowMicroseconds.fetch_add(gTickMicroseconds.load());
  *seconds = now / 1000000;
  *microseconds = now % 1000000;
  gReadings.fetch_add(1);
}

// The clock at its start time in place of the system's, the frame clock
// reset: the next frame's delta is 1 s, as a program's first frame. With a
// tick, every reading moves the clock on by that much, as if each took so long.
inline void Install(int64_t tickMicroseconds = 0) {
  gNowMicroseconds.store(kStartMicroseconds);
  gTickMicroseconds.store(tickMicroseconds);
  gReadings.store(0);
  SetWallClockSource(Read);
  ResetFrameClock();
}

// The system's clock back, the frame clock reset.
inline void Remove() {
  SetWallClockSource(nullptr);
  ResetFrameClock();
}

inline void Advance(double seconds) { gNowMicroseconds.fetch_add(std::llround(seconds * 1e6)); }
inline uint64_t Readings() { return gReadings.load(); }

// Installed for its lifetime.
struct SteppedClock {
  explicit SteppedClock(int64_t tickMicroseconds = 0) { Install(tickMicroseconds); }
  ~SteppedClock() { Remove(); }
  SteppedClock(const SteppedClock&) = delete;
  SteppedClock& operator=(const SteppedClock&) = delete;
};

}  // namespace testclock
