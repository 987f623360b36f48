/*
 * Reads the replaceable press clock, falling back to GetSecondsInHour when null.
 */
#include "framework/ui/UIClock.h"

#include "framework/Clock.h"

UIClockSource UIPressClock = GetSecondsInHour;

float UIClockNow() { return UIPressClock ? UIPressClock() : GetSecondsInHour(); }
