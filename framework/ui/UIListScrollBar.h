#pragma once
// What the scrolling lists share: the scroll state and its steps (UIListCtrl,
// UIListDialog and the choice list's popup), and the drawing of UIListCtrl and
// UIListDialog: the black bars of their frames and row edges, and the
// scroll-bar strip at the right edge of the list box with its thumb. The
// owner has the controls atlas bound when it draws.

#include <cstdint>

// A list's scroll state: a committed scroll offset plus the offset of the
// drag in progress, clamped and eased once per frame into the offset the
// list draws and hit-tests with. Offsets are in virtual units, 0 with the
// first row at the top.
struct UIListScroll {
  static constexpr float kSmoothing = 0.75f;

  // The once-a-frame step (StepListScroll) within 0..maxOffset; sets shownOffset.
  void StepOffsets(float maxOffset);
  // The next step (StepOffsets with this maxOffset) moves the shown offset:
  // it is still easing, or the scroll changed since the last step.
  bool Easing(float maxOffset) const;
  // A move to y of the press made at pressY: true, and drag scrolling on,
  // while the pointer is more than threshold away from the press.
  bool DragPast(float pressY, float y, float threshold);
  // While drag scrolling, the rows follow the pointer.
  void FollowDrag(float pressY, float y) {
    if (dragging) dragOffset = pressY - y;
  }
  // The drag ends: its offset joins the committed one.
  void CommitDrag() {
    scrollOffset += dragOffset;
    dragOffset = 0.0f;
    dragging = 0;
  }

  uint8_t dragging = 0;       // a press turned into drag scrolling
  uint8_t thumbDragging = 0;  // the scroll-bar thumb is held
  float scrollOffset = 0.0f;  // committed
  float dragOffset = 0.0f;    // added by the drag in progress
  float smoothedOffset = 0.0f;
  float targetOffset = 0.0f;  // scroll + drag after clamping
  float smoothing = kSmoothing;
  float shownOffset = 0.0f;
};

// Bars of thickness 3 in opaque black, 1.5 units to each side of their line.
void DrawListBarH(float x0, float x1, float y);
void DrawListBarV(float x, float y0, float y1);

// The thumb of a list's scroll bar, as the list last drew it.
struct UIListThumb {
  // The strip of a scroll bar barWidth wide along the right edge of the box
  // (its track, 4 units wider than the bar, and the bar dividing it from the
  // rows), then the thumb, barWidth tall and centred at centreY, in theme
  // colour 14. Stores the thumb's rectangle and centre.
  void DrawScrollBar(float right, float top, float bottom, float barWidth, float centreY);

  float thumbLeft = 0.0f, thumbTop = 0.0f, thumbRight = 0.0f, thumbBottom = 0.0f;
  float thumbCentreX = 0.0f, thumbCentreY = 0.0f;
};
