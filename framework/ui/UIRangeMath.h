#pragma once
// Fractions and clamps shared by the toolkit's value controls (sliders, range
// slider, property rows, colour bars). A control whose two range ends are
// equal, or whose track has not been laid out yet, has a zero denominator:
// its fraction is 0, never a division by zero.

#include <cmath>

// num / den, or 0 when den is 0 or the quotient is not finite.
inline float RangeFraction(float num, float den) {
  if (den == 0.0f) return 0.0f;
  const float f = num / den;
  return std::isfinite(f) ? f : 0.0f;
}

// v < lo gives lo, else v > hi gives hi, else v; NaN gives lo.
inline float ClampToRange(float v, float lo, float hi) {
  if (std::isnan(v) || v < lo) return lo;
  if (v > hi) return hi;
  return v;
}

inline float Clamp01(float v) { return ClampToRange(v, 0.0f, 1.0f); }

// The once-a-frame step of the scrolling lists: the drag offset is clamped so
// that scroll + drag stays within 0..maxOffset (the clamp is written back into
// the drag offset, so a wheel turned back moves the rows at once), the target
// is scroll + drag, and the smoothed offset eases toward it by the smoothing
// factor. Returns the new smoothed offset, which the lists draw with.
inline float StepListScroll(float scroll, float& drag, float& smoothed, float& target,
                            float smoothing, float maxOffset) {
  if (scroll + drag < 0.0f) drag = -scroll;
  else if (scroll + drag > maxOffset) drag = maxOffset - scroll;
  target = scroll + drag;
  smoothed = (smoothed - target) * smoothing + target;
  return smoothed;
}

// The row under a position measured from the list's top (shown offset
// included) for rows of height r: truncated toward zero, and -1 when it cannot
// be a row (r not positive, or a position before the first row or far beyond
// any list).
inline int ListRowAt(float fromTop, float r) {
  if (!(r > 0.0f)) return -1;
  const float q = std::trunc(fromTop / r);
  if (!(q >= 0.0f)) return -1;
  return q > 1.0e6f ? 1000000 : static_cast<int>(q);
}
