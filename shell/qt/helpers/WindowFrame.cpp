#include "shell/qt/helpers/WindowFrame.h"

#include <algorithm>
#include <cstdint>

namespace {

// One axis of the decorated frame: the size clamped to [minimum, room], then
// the start clamped so that start + size stays within [origin, origin +
// room]. In 64 bits, since the saved values may be anything an int holds.
void FitAxis(int64_t savedStart, int64_t savedSize, int origin, int room, int64_t minimum, int* start,
             int64_t* size) {
  const int64_t roomSize = std::max(room, 1);
  const int64_t s = std::clamp<int64_t>(savedSize, std::min<int64_t>(minimum, roomSize), roomSize);
  const int64_t lowest = origin;
  const int64_t highest = static_cast<int64_t>(origin) + roomSize - s;
  *start = static_cast<int>(std::clamp<int64_t>(savedStart, lowest, highest));
  *size = s;
}

// The window's own size inside a decorated size: at least 1.
int Inner(int64_t outer, int64_t decoration) { return static_cast<int>(std::max<int64_t>(outer - decoration, 1)); }

}  // namespace

WindowRect FitWindowFrame(const WindowRect& saved, const WindowRect& available, const FrameMargins& margins,
                          int minWidth, int minHeight) {
  // Only a decoration of sensible size counts; a negative one would grow
  // the window past the area.
  const int64_t across = std::max(margins.left, 0) + static_cast<int64_t>(std::max(margins.right, 0));
  const int64_t down = std::max(margins.top, 0) + static_cast<int64_t>(std::max(margins.bottom, 0));
  WindowRect fitted;
  int64_t outer = 0;
  FitAxis(saved.x, saved.width + across, available.x, available.width, minWidth + across, &fitted.x, &outer);
  fitted.width = Inner(outer, across);
  FitAxis(saved.y, saved.height + down, available.y, available.height, minHeight + down, &fitted.y, &outer);
  fitted.height = Inner(outer, down);
  return fitted;
}
