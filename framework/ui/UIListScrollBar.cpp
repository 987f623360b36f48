/*
 * Steps the scroll state that lists share and draws their bars and scroll-bar strip. StepOffsets
 * advances the easing and stores the result, while Easing runs the same step only to learn whether
 * it would move anything. A drag begins in DragPast, which sets the flag that FollowDrag waits
 * for.
 */
#include "framework/ui/UIListScrollBar.h"

#include <cmath>

#include "framework/gl/DrawPrimitives.h"
#include "framework/gl/UIResources.h"
#include "framework/ui/UIRangeMath.h"

void UIListScroll::StepOffsets(float maxOffset) {
  shownOffset = StepListScroll(scrollOffset, dragOffset, smoothedOffset, targetOffset, smoothing, maxOffset);
}

// Works on local copies, so asking does not advance the easing.
bool UIListScroll::Easing(float maxOffset) const {
  // The step's own arithmetic, so that a list at rest compares equal.
  float drag = dragOffset, smoothed = smoothedOffset, target = 0.0f;
  return StepListScroll(scrollOffset, drag, smoothed, target, smoothing, maxOffset) != smoothedOffset;
}

bool UIListScroll::DragPast(float pressY, float y, float threshold) {
  // The negated comparison makes a NaN distance count as no drag; a distance equal to the
  // threshold starts none either.
  if (!(std::fabs(pressY - y) > threshold)) return false;
  dragging = 1;
  return true;
}

void DrawListBarH(float x0, float x1, float y) {
  DrawPlainFill(x0, y - 1.5f, x1, y + 1.5f, 0.0f, 0.0f, 0.0f, 1.0f);
}

void DrawListBarV(float x, float y0, float y1) {
  DrawPlainFill(x - 1.5f, y0, x + 1.5f, y1, 0.0f, 0.0f, 0.0f, 1.0f);
}

void UIListThumb::DrawScrollBar(float right, float top, float bottom, float w, float centreY) {
  // The track: texels 78..82 x 48..52 of the atlas, a flat area.
  DrawTexturedQuad(right - w - 4.0f, top, right, bottom, 0.15234375f, 0.1875f, 0.16015625f,
                   0.203125f, 0.35f, 0.35f, 0.35f, 1.0f);
  DrawListBarV(right - w - 5.0f, top, bottom);
  thumbCentreY = centreY;
  thumbLeft = right - w - 2.0f;
  thumbRight = right - 2.0f;
  // The thumb is a square of side w: with right 800 and w 20 it spans 778 to 798.
  thumbTop = thumbCentreY - 0.5f * w;
  thumbBottom = thumbCentreY + 0.5f * w;
  thumbCentreX = 0.5f * (thumbLeft + thumbRight);
  const float* c = ThemeColours[ColourScrollThumb];
  DrawNinePatch(thumbLeft - 2.0f, thumbTop - 1.0f, thumbRight, thumbBottom + 1.0f, 0.0625f, 0.0f,
                0.125f, 0.125f, c[0], c[1], c[2], c[3], 9.0f, 9.0f);
}
