#pragma once
// The clock of press timing (long presses, double clicks): seconds within the
// hour, GetSecondsInHour by default. Tests substitute a clock of their own.

using UIClockSource = float (*)();

// The clock every toolkit control reads at press and in its timers; null
// stands for GetSecondsInHour.
extern UIClockSource UIPressClock;

// Now on the press clock.
float UIClockNow();
