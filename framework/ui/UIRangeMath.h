#pragma once
// Fractions and clamps shared by the toolkit's value controls (sliders, range
// slider, property rows, colour bars), and the scroll and row steps of its
// scrolling lists. A control whose two range ends are
// equal, or whose track has not been laid out yet, has a zero denominator:
// its fraction is 0, never a division by zero.

#include <algorithm>
#include <cmath>
#include <cstdint>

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
// factor. Within kScrollRestDistance of the target it lands on it: the rows
// come to rest (an easing towards 0 would otherwise go on in ever smaller
// steps), a thousandth of a unit from where the next step would put them.
inline constexpr float kScrollRestDistance = 0.001f;
inline float StepListScroll(float scroll, float& drag, float& smoothed, float& target,
                            float smoothing, float maxOffset) {
  if (scroll + drag < 0.0f) drag = -scroll;
  else if (scroll + drag > maxOffset) drag = maxOffset - scroll;
  target = scroll + drag;
  smoothed = (smoothed - target) * smoothing + target;
  if (std::fabs(smoothed - target) < kScrollRestDistance) smoothed = target;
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

// The centre of a list's scroll-bar thumb (barWidth tall) on a track from top
// to top + height: at the top while every row fits (maxOffset 0), at the
// bottom when the shown offset is the largest.
inline float ListThumbCentre(float top, float height, float barWidth, float shownOffset,
                             float maxOffset) {
  return top + barWidth * 0.5f + (height - barWidth) * RangeFraction(shownOffset, maxOffset);
}

// A list row from rowTop to rowBottom is drawn when its top or its bottom
// edge lies in the box from top (included) to bottom (excluded); y0 .. y1 is
// then the row cut to the box.
inline bool ListRowInBox(float rowTop, float rowBottom, float top, float bottom, float& y0,
                         float& y1) {
  const bool shown = (rowTop >= top && rowTop < bottom) || (rowBottom >= top && rowBottom < bottom);
  if (!shown) return false;
  y0 = std::max(rowTop, top);
  y1 = std::min(rowBottom, bottom);
  return true;
}

// A press at time now on row (onRow: one of the list's rows) ends a double
// click when the last press, at lastPressTime, was on the same row, still
// selected, at most window seconds before. A clock that wrapped since the
// last press gives a negative time: never a double click.
inline bool ListPressEndsDoubleClick(float now, float lastPressTime, int selected, int row,
                                     bool onRow, float window) {
  const float elapsed = now - lastPressTime;
  return elapsed >= 0.0f && elapsed <= window && selected == row && onRow;
}

// Records a press at time now: its row becomes the selection; a press beside
// the rows selects nothing (-1) and forgets the time, so that the next press
// cannot complete a double click.
inline void ListRecordPress(float now, int row, bool onRow, int32_t& selected,
                            float& lastPressTime) {
  lastPressTime = now;
  if (onRow) {
    selected = row;
  } else {
    selected = -1;
    lastPressTime = 0.0f;
  }
}
