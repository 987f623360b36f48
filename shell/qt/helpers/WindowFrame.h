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

// What the window manager's decoration adds around the window's own area:
// the title bar above, the borders at the sides. All 0 before the window is
// decorated, and where nothing decorates it.
struct FrameMargins {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
};

inline constexpr int kMinWindowWidth = 400;
inline constexpr int kMinWindowHeight = 300;

// saved: the frame's outer top-left and the window's own size (as the frame
// is saved). The whole decorated frame, sized to hold at least the minimum
// and at most the available area, is moved to lie wholly inside the
// available area; the result is again its top-left and the window's own
// size. An available area smaller than the minimum gives the available area.
WindowRect FitWindowFrame(const WindowRect& saved, const WindowRect& available, const FrameMargins& margins = {},
                          int minWidth = kMinWindowWidth, int minHeight = kMinWindowHeight);
