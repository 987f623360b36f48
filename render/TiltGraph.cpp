/*
 * Draws a tilt plot in two separate passes: the grid with its labels, and the measure curves,
 * solid and dashed. Curve points arrive already in drawing coordinates, and DashCoordinates has to
 * fill the dash arrays from the table curves before DrawGraphCurves reads them. Colours are looked
 * up in ThemeColours at each draw, so a changed theme shows on the next one. The curve pass
 * changes shared GL state and puts it back for the UI drawn afterwards.
 */
#include "render/TiltGraph.h"

#include <GL/gl.h>

#include <cmath>
#include <cstdio>

#include "base/AppState.h"
#include "framework/gl/BitmapFont.h"
#include "framework/gl/DrawPrimitives.h"
#include "framework/gl/UIResources.h"

namespace {

const int kCurveColour[kGraphMeasures] = {ColourGraphCurve1, ColourGraphCurve2, ColourGraphCurve3,
                                          ColourGraphCurve4};

// Relies on the vertex array being enabled already. The points are read from client memory during
// the draw call, so they need to live only until it returns.
void LineStrip(const GraphPoint* points, int count, const float* colour) {
  glColor4f(colour[0], colour[1], colour[2], colour[3]);
  glVertexPointer(2, GL_FLOAT, 0, points);
  glDrawArrays(GL_LINE_STRIP, 0, count);
}

}  // namespace

// Accumulates length along the line, so the dash pattern runs on through each point instead of
// restarting there. A step of (3, 4) has length 5 and advances x by 0.75. Below two points, dash
// is left unwritten.
void DashCoordinates(const GraphPoint* line, GraphPoint* dash, int count) {
  if (count < 2) return;
  dash[0] = {0.0f, 0.0f};
  for (int i = 0; i + 1 < count; ++i) {
    const float dx = line[i + 1].x - line[i].x;
    const float dy = line[i + 1].y - line[i].y;
    dash[i + 1] = {dash[i].x + 0.15f * std::sqrt(dx * dx + dy * dy), 0.0f};
  }
}

void DrawTiltAxes(const UIRect& plot, int range, float m17, float m18) {
  const float pw = plot.right - plot.left;
  const float cx = 0.5f * (plot.left + plot.right);
  const float* grid = ThemeColours[ColourGraphGrid];
  const float* axes = ThemeColours[ColourGraphAxes];
  char text[16];
  if (range > 0) {
    // Where the lines stand closer than their labels are wide (a small plot
    // or a wide range), only every second, third, ... line is labelled, so
    // that the labels keep a gap between them.
    const float spacing = 10.0f * 0.5f * pw / float(range);
    int labelStep = 1;
    if (UIFont) {
      // The outermost line has the widest label, so its width decides the step for all. With
      // spacing 25 and room 30, the step becomes 2 and 20, 40, 60 are labelled.
      std::snprintf(text, sizeof text, "%d0", range / 10);
      const float room = UIFont->GetTextWidth(text, m18) + 0.25f * m18;
      while (float(labelStep) * spacing < room && labelStep <= range / 10) ++labelStep;
    }
    for (int i = 1; i <= range / 10; ++i) {
      const float dx = float(i) * spacing;
      for (const float x : {cx - dx, cx + dx}) {
        DrawLine(x, plot.top, x, plot.bottom, grid[0], grid[1], grid[2], grid[3]);
        if (UIFont && i % labelStep == 0) {
          std::snprintf(text, sizeof text, "%d0", i);
          UIFont->SetColour(axes);
          UIFont->DrawText(text, 1, x, plot.bottom + m17 - m18, m18);
        }
      }
    }
  }
  if (UIFont) {
    UIFont->SetColour(axes);
    UIFont->DrawText("0", 1, cx, plot.bottom + m17 - m18, m18);
    UIFont->DrawText("Tilt X", 1, plot.left + 0.25f * pw, plot.top - m18, m18);
    UIFont->DrawText("Tilt Y", 1, plot.left + 0.75f * pw, plot.top - m18, m18);
  }
  DrawLine(cx, plot.top, cx, plot.bottom, axes[0], axes[1], axes[2], axes[3]);
}

void DrawGraphCurves(const GraphPoint* const curves[kGraphMeasures], const GraphPoint* const tableCurves[kGraphMeasures],
                     const GraphPoint* const dash[kGraphMeasures], int count, const bool shown[kGraphMeasures],
                     bool tableShown, uint32_t dashTexture) {
  if (count == 0) return;
  glDisable(GL_TEXTURE_2D);
  // The solid strips supply no texture coordinates; left enabled, the array would still be read
  // through an old pointer.
  glDisableClientState(GL_TEXTURE_COORD_ARRAY);
  glLineWidth(2.0f);
  for (int i = 0; i < kGraphMeasures; ++i)
    if (shown[i]) LineStrip(curves[i], count, ThemeColours[kCurveColour[i]]);
  glLineWidth(LineWidth);
  glEnable(GL_TEXTURE_2D);
  glEnableClientState(GL_TEXTURE_COORD_ARRAY);
  if (!tableShown) return;
  BindTexture(dashTexture);
  for (int i = 0; i < kGraphMeasures; ++i) {
    if (!shown[i]) continue;
    glTexCoordPointer(2, GL_FLOAT, 0, dash[i]);
    LineStrip(tableCurves[i], count, ThemeColours[kCurveColour[i]]);
  }
  BindControlsAtlas();
}
