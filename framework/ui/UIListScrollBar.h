#pragma once
// Drawing shared by the scrolling lists (UIListCtrl, UIListDialog): the black
// bars of their frames and row edges, and the scroll-bar strip at the right
// edge of the list box with its thumb. The owner has the controls atlas bound.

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
