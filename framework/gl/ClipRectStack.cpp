#include "framework/gl/ClipRectStack.h"

#include <cmath>

namespace {

// Float to int, truncated towards zero, kept inside the int range (a NaN
// gives 0), so a wild rectangle never reaches an undefined conversion.
int TruncToInt(float v) {
  if (!(v == v)) return 0;
  constexpr float kLimit = 1073741824.0f;  // 2^30: far beyond any window
  if (v > kLimit) v = kLimit;
  if (v < -kLimit) v = -kLimit;
  return static_cast<int>(v);
}

}  // namespace

ClipRecord ClipRecordFromVirtual(const UIRect& rect, float windowWidth, float windowHeight,
                                 float virtualHeight) {
  if (!(windowWidth > 0.0f) || !(windowHeight > 0.0f) || !(virtualHeight > 0.0f)) {
    return {0.0f, 0.0f, 0.0f, 0.0f};
  }
  ClipRecord c;
  c.left = rect.left * windowWidth / 800.0f;
  c.right = rect.right * windowWidth / 800.0f;
  c.bottom = windowHeight - rect.bottom * windowHeight / virtualHeight;
  c.top = windowHeight - rect.top * windowHeight / virtualHeight;
  return c;
}

bool ClipRectStack::Pop() {
  if (records_.empty()) return false;
  records_.pop_back();
  return true;
}

ScissorBox ClipRectStack::Scissor() const {
  if (records_.empty()) return {false, 0, 0, 0, 0};
  float l = -1000000.0f, r = 1000000.0f, b = -1000000.0f, t = 1000000.0f;
  for (const ClipRecord& c : records_) {
    if (c.left > l) l = c.left;
    if (c.right < r) r = c.right;
    if (c.bottom > b) b = c.bottom;
    if (c.top < t) t = c.top;
  }
  ScissorBox box{true, TruncToInt(l), TruncToInt(b), TruncToInt(r - l), TruncToInt(t - b)};
  // Rectangles that do not overlap leave nothing visible: size 0, never negative.
  if (box.width < 0) box.width = 0;
  if (box.height < 0) box.height = 0;
  return box;
}
