#pragma once
// The frame clock and wall-clock timestamps. FrameDelta is the time base of
// every animation; press timing uses GetSecondsInHour.

#include <cstdint>

// Seconds between the last two frames, always within 0.0001 to 1.0.
extern float FrameDelta;

// Wall-clock seconds modulo 3600 plus the microseconds: 0 up to 3600,
// restarting at every full hour. Safe from any thread.
float GetSecondsInHour();
// Whole seconds * 1,000,000 + microseconds of the wall clock. Safe from any thread.
int64_t GetTimeMicroseconds();
// Reads the wall clock and keeps nothing: the first frame's delta is 1.0.
void InitClock();
// Once per frame at the start of drawing (main thread): FrameDelta from the
// time since the previous call, clamped to 0.0001 .. 1.0.
void UpdateFrameDelta();

// The same steps on a given wall-clock time (seconds, microseconds).
float SecondsInHourAt(int64_t seconds, int64_t microseconds);
void UpdateFrameDeltaAt(int64_t seconds, int64_t microseconds);
// Back to the start state: previous time (0, 0).
void ResetFrameClock();

// Where every reading above takes the wall clock from (seconds and
// microseconds since the epoch): the system's clock, unless a test puts a
// clock of its own in its place so that frames and timers follow the test
// rather than the machine. Null gives the system's clock back. Safe from any
// thread; a source must be too.
using WallClockSource = void (*)(int64_t* seconds, int64_t* microseconds);
void SetWallClockSource(WallClockSource source);
