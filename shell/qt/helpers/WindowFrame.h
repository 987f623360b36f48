#pragma once
// The saved window frame fitted to the screen it is shown on: settings from
// another screen, a hand-edited file or a removed monitor must never put the
// window out of reach or make it unusably small.

struct WindowRect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
};

inline constexpr int kMinWindowWidth = 400;
inline constexpr int kMinWindowHeight = 300;

// The frame, sized to at least the minimum and at most the available area,
// then moved to lie wholly inside the available area. An available area
// smaller than the minimum gives the available area.
WindowRect FitWindowFrame(const WindowRect& saved, const WindowRect& available,
                          int minWidth = kMinWindowWidth, int minHeight = kMinWindowHeight);
