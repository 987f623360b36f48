#pragma once
// Frames of the core on the stepped test clock (tests/framework/SteppedClock.h,
// installed by the test): each frame is drawn a given time after the one
// before, 1/60 s (the shell's pace) unless a test says otherwise, so every
// animation and timer advances by the frames drawn, never by how long the
// machine took to draw them.

#include <chrono>
#include <cmath>
#include <thread>

#include "app/AppEntry.h"
#include "tests/base/Wait.h"
#include "tests/framework/SteppedClock.h"

namespace wiredframe {

inline constexpr double kFrameSeconds = 1.0 / 60.0;

// One frame, drawn that long after the previous one; the return code it gives.
inline unsigned Frame(double seconds = kFrameSeconds) {
  testclock::Advance(seconds);
  return DrawFrame();
}

inline void Frames(int count, double seconds = kFrameSeconds) {
  for (int i = 0; i < count; ++i) Frame(seconds);
}

// Frames at the shell's pace for that long on the test clock.
inline void DrawFor(double seconds) { Frames(static_cast<int>(std::ceil(seconds / kFrameSeconds - 1e-6))); }

// The pause between the frames of a wait: the tools' threads get the
// processor while the frames only collect what they finished.
inline void PauseBetweenFrames() { std::this_thread::sleep_for(std::chrono::milliseconds(10)); }

// Frames at the shell's pace until done holds, paused between them; false,
// with a failure naming what, after the hang guard.
template <class Done>
bool DrawUntil(const char* what, Done&& done) {
  return testwait::Until(what, done, [] {
    Frame();
    PauseBetweenFrames();
  });
}

}  // namespace wiredframe
