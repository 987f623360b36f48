#pragma once
// The tilt graph that the tilt performance dialog and the manual optimizer
// draw: the tilt grid and its labels, the four measure curves and their
// dashed table curves. The dialogs keep their own points and layout.

#include <cstdint>

#include "framework/gl/DrawPrimitives.h"

struct GraphPoint {
  float x, y;
};

// The measures in table column order: ISO, COS, WINDOW, HEADSHADOW.
inline constexpr int kGraphMeasures = 4;

// Texture coordinates for a dashed line along the points: 0.15 of the dash
// texture per unit of length.
void DashCoordinates(const GraphPoint* line, GraphPoint* dash, int count);

// The vertical grid lines and labels every 10 degrees of a plot spanning
// -range..range (none for range 0), the "0" and "Tilt X" / "Tilt Y" labels
// and the upright line at the centre; where the lines stand too close for
// their labels, only every n-th line is labelled. m17 and m18 are the small
// and the smallest text sizes.
void DrawTiltAxes(const UIRect& plot, int range, float m17, float m18);

// The shown curves, two units wide in the measures' colours, then, with
// tableShown, the shown table curves dashed with the dash texture. Leaves
// texturing on and the controls atlas bound, as the UI expects.
void DrawGraphCurves(const GraphPoint* const curves[kGraphMeasures], const GraphPoint* const tableCurves[kGraphMeasures],
                     const GraphPoint* const dash[kGraphMeasures], int count, const bool shown[kGraphMeasures],
                     bool tableShown, uint32_t dashTexture);
