#include "shell/qt/helpers/WindowFrame.h"

#include <algorithm>
#include <cstdint>

namespace {

// One axis: the size clamped to [minimum, room], then the start clamped so
// that start + size stays within [origin, origin + room]. In 64 bits, since
// the saved values may be anything an int holds.
void FitAxis(int savedStart, int savedSize, int origin, int room, int minimum, int* start, int* size) {
  const int64_t roomSize = std::max(room, 1);
  int64_t s = std::clamp<int64_t>(savedSize, std::min<int64_t>(minimum, roomSize), roomSize);
  const int64_t lowest = origin;
  const int64_t highest = static_cast<int64_t>(origin) + roomSize - s;
  *start = static_cast<int>(std::clamp<int64_t>(savedStart, lowest, highest));
  *size = static_cast<int>(s);
}

}  // namespace

WindowRect FitWindowFrame(const WindowRect& saved, const WindowRect& available, int minWidth,
                          int minHeight) {
  WindowRect fitted;
  FitAxis(saved.x, saved.width, available.x, available.width, minWidth, &fitted.x, &fitted.width);
  FitAxis(saved.y, saved.height, available.y, available.height, minHeight, &fitted.y, &fitted.height);
  return fitted;
}
