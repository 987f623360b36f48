#pragma once
// The frame clock and wall-clock timestamps. FrameDelta is the time base of
// every animation; press timing uses GetSecondsInHour.
//
// The shell stops asking for frames while none could differ from the one on
// screen. Time spent so does not reach the animations: after a frame marked
// as the last of a pause (PauseFrameClock), the next frame's delta is at most
// one frame interval, the delta it would have seen at the steady cadence.

#include <cstdint>

// The cadence at which the shell asks for frames while anything moves: its
// timer's 16 ms, about 60 a second.
inline constexpr int kFrameIntervalMilliseconds = 16;
inline constexpr float kFrameInterval = kFrameIntervalMilliseconds / 1000.0f;

// Seconds between the last two frames, always within 0.0001 to 1.0.
extern float FrameDelta;
// Frames begun since start-up: UpdateFrameDelta (and UpdateFrameDeltaAt)
// count one each.
extern uint64_t FrameNumber;

// Where UpdateFrameDelta reads the time (seconds, microseconds); null reads
// the wall clock. Tests set a clock of their own.
using FrameClockSource = void (*)(int64_t* seconds, int64_t* microseconds);
extern FrameClockSource FrameClock;

// Where the wall clock is read (seconds and microseconds since the epoch):
// by GetSecondsInHour and GetTimeMicroseconds (the press clock, the tools'
// timers, the recording's samples) and by UpdateFrameDelta without a
// FrameClock. The system's clock, unless a test puts a clock of its own in
// its place, so that frames and timers follow the test rather than the
// machine; null gives the system's clock back. Safe from any thread; a
// source must be too.
using WallClockSource = void (*)(int64_t* seconds, int64_t* microseconds);
void SetWallClockSource(WallClockSource source);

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
// The frame just drawn may stay on screen for a while: the next delta counts
// at most kFrameInterval of the time until then (still within the clamp).
void PauseFrameClock();
bool FrameClockPaused();
// Back to the start state: previous time (0, 0), not paused.
void ResetFrameClock();
