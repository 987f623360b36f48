#pragma once
// The double-click test shared by every control and panel that knows double
// clicks (the precision slider, the instruction list, the design and render
// views, the tool dialogs), each with a tracker of its own.
//
// A tracker remembers the last press: its time on the press clock (seconds
// within the hour), pointer id and position, and the distance tolerance its
// owner gives. A press is a double click when it follows the recorded one by
// more than 0 and less than 0.33 s, with the same pointer, and less than the
// tolerance away in x and in y. Every press is recorded, double click or not.
// The press clock wraps at the full hour, so two presses across the wrap give
// a negative difference and are never a double click.
//
// Header-only: it needs nothing but the toolkit's press clock.

#include <cmath>
#include <cstdint>

#include "framework/ui/UIClock.h"

struct DoubleClickTracker {
  static constexpr float kMaxInterval = 0.33f;  // seconds

  explicit DoubleClickTracker(float distanceTolerance = 5.0f) : tolerance(distanceTolerance) {}

  float time = 0.0f;     // press clock of the last press
  int32_t pointerId = -1;
  float x = 0.0f, y = 0.0f;
  float tolerance;       // virtual-screen units, in x and in y separately
};

// The test at a given time on the press clock, then the press is recorded.
inline bool IsDoubleClickAt(DoubleClickTracker& tracker, int pointerId, float x, float y,
                            float now) {
  const float elapsed = now - tracker.time;
  const bool isDouble = elapsed > 0.0f && elapsed < DoubleClickTracker::kMaxInterval &&
                        pointerId == tracker.pointerId &&
                        std::fabs(x - tracker.x) < tracker.tolerance &&
                        std::fabs(y - tracker.y) < tracker.tolerance;
  tracker.time = now;
  tracker.pointerId = pointerId;
  tracker.x = x;
  tracker.y = y;
  return isDouble;
}

// The test now (the press clock: GetSecondsInHour unless a test substitutes it).
inline bool IsDoubleClick(DoubleClickTracker& tracker, int pointerId, float x, float y) {
  return IsDoubleClickAt(tracker, pointerId, x, y, UIClockNow());
}
