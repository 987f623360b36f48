// A test panel for a reviewer's eyes: text at the UI's sizes, every sprite of
// the controls atlas, the colour strips, a nine-patch, clipped text and the
// theme's colours, in both themes. Written to test-output/drawing_panel_*.png.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "GlTestContext.h"
#include "base/AppState.h"
#include "framework/gl/BitmapFont.h"
#include "framework/gl/ControlsAtlas.h"
#include "framework/gl/DrawPrimitives.h"
#include "framework/gl/UIResources.h"

namespace {

using namespace ControlsAtlas;

// The colour is set on the shared font on each call, so it stays in force for whatever is drawn
// next. Align 0 starts the text at x, align 1 centres it on x.
void Text(const char* s, int align, float x, float y, float size, const float* colour) {
  UIFont->SetColour(colour);
  UIFont->DrawText(s, align, x, y, size);
}

// The atlas window gives the texture coordinates, so the caller chooses only the rectangle and the
// tint. From here on this function hides the enum of the same name inside this namespace.
void Sprite(Sprite s, float l, float t, float r, float b, const float* c) {
  const Window w = SpriteWindow(s);
  DrawTexturedQuad(l, t, r, b, w.s0, w.t0, w.s1, w.t1, c[0], c[1], c[2], c[3]);
}

// Draws the panel; returns where each theme swatch's centre is (for checks).
void DrawPanel(float swatchCentres[kThemeColourCount][2]) {
  const float vh = VirtualScreenHeight;
  const float m = UIMetrics[MetricMargin];
  auto colour = [](int i) -> const float* { return ThemeColours[i]; };
  // The textured quads below take no texture argument, so the atlas has to be bound before them.
  BindControlsAtlas();
  DrawPlainFill(0, 0, 800, vh, ThemeColours[ColourWindowBackground]);
  const UIRect panel = {m, m, 800 - m, vh - m};
  DrawPlainFill(panel, colour(ColourDialogPanel));
  DrawPlainFill(panel.left, panel.top, panel.right, panel.top + 2 * UIMetrics[MetricUnit],
                ThemeColours[ColourDialogTitleBar]);
  DrawRectOutlineV(panel, colour(ColourOutline));
  // The title band is two units high, so one unit minus half the text size centres the line. With
  // a unit of 30 and a size of 20 the text spans 20 to 40 of the 60.
  Text("Drawing layer test panel", 0, panel.left + 2 * m,
       panel.top + UIMetrics[MetricUnit] - UIMetrics[MetricDialogText] / 2, UIMetrics[MetricDialogText],
       colour(ColourDialogText));

  // Text sizes of the metrics, and a two-line centred label.
  float y = panel.top + 2 * UIMetrics[MetricUnit] + 2 * m;
  char line[96];
  for (int i : {MetricLargeText, MetricDialogText, MetricLabelText, MetricSmallText, MetricSmallestText}) {
    // The literal is split after \xb1 because a hex escape takes every hex digit that follows, and
    // would swallow the 0 of "0.5".
    std::snprintf(line, sizeof line, "Metric %d: size %.1f  Angle 41.25\xb0  \xb1" "0.5  W\xb3", i, UIMetrics[i]);
    Text(line, 0, panel.left + 2 * m, y, UIMetrics[i], colour(ColourLabelText));
    y += UIMetrics[i] * 1.1f;
  }
  // This works out the starting height again because y has already moved past the size lines. The
  // bar character breaks the label into two lines.
  Text("Edit|Tier", 1, 700, panel.top + 2 * UIMetrics[MetricUnit] + 2 * m, UIMetrics[MetricLabelText],
       colour(ColourAccent));

  // Every sprite in a cell with its name.
  const float cell = 58;
  float x = panel.left + 2 * m;
  y += m;
  for (int s = 0; s < kSpriteCount; ++s) {
    // The strips come last in the enum and are drawn stretched further down, so the grid stops at
    // the first of them.
    if (s >= HueStrip) break;
    const TexelBox b = kSprites[s].box;
    const float aspect = (b.x1 - b.x0) / (b.y1 - b.y0);
    // The height is fixed at 40.6 and the width follows the texel box: a box of 32 by 64 becomes
    // 20.3 wide.
    const float h = cell * 0.7f, w = h * aspect;
    DrawPlainFill(x, y, x + cell, y + cell, ThemeColours[ColourFieldBackground]);
    const float* tint = (s == Glow)             ? colour(ColourGraphCurve2)
                        : (s >= TierEditIcon) ? colour(ColourAccent)
                                              : colour(ColourFieldText);
    // The cast needs the qualified name, since plain Sprite means the function above.
    Sprite(static_cast<ControlsAtlas::Sprite>(s), x + (cell - w) / 2, y + 2, x + (cell + w) / 2, y + 2 + h, tint);
    UIFont->MaxLineWidth = cell;
    Text(kSprites[s].name, 1, x + cell / 2, y + h + 3, 9.0f, colour(ColourLabelText));
    // The font is shared, so the limit is lifted again or later text would be held to a cell's
    // width.
    UIFont->MaxLineWidth = 1000000.0f;
    x += cell + m;
    // Wraps when the next cell would cross the inner margin. With a margin of 8, x starts at 24
    // and steps by 66, so the twelfth cell would end at 808, past 776, and a row holds 11.
    if (x + cell > panel.right - 2 * m) {
      x = panel.left + 2 * m;
      y += cell + m;
    }
  }
  y += cell + 2 * m;

  // The colour strips as the colour controls draw them.
  const float barL = panel.left + 2 * m, barR = 520, barH = 14;
  const Window hue = SpriteWindow(HueStrip), sat = SpriteWindow(SaturationStrip),
               ramp = SpriteWindow(RampStrip), clarity = SpriteWindow(ClarityStrip);
  // Across the bar s runs over the full texture width; only the t range comes from the strip's
  // window.
  DrawTexturedQuad(barL, y, barR, y + barH, 0, hue.t0, 1, hue.t1, 1, 1, 1, 1);
  y += barH + m;
  DrawPlainFill(barL, y, barR, y + barH, 1, 0.2f, 0.2f, 1);  // saturation over the pure hue
  DrawTexturedQuad(barL, y, barR, y + barH, 0, sat.t0, 1, sat.t1, 1, 1, 1, 1);
  y += barH + m;
  DrawTexturedQuad(barL, y, barR, y + barH, 0, ramp.t0, 1, ramp.t1, 1, 1, 1, 1);
  y += barH + m;
  DrawTexturedQuad(barL, y, barR, y + barH, 0, ramp.t0, 1, ramp.t1, 0, 1, 0, 1);
  y += barH + m;
  DrawPlainFill(barL, y, barR, y + barH, ThemeColours[ColourListBackground]);
  const float* contrast = colour(ColourContrastOnDark);
  DrawTexturedQuad(barL, y, barR, y + barH, 0, clarity.t0, 1, clarity.t1, contrast[0], contrast[1], contrast[2], 1);
  const float* outline = colour(ColourOutline);
  DrawRectOutline(barL, y, barR, y + barH, outline[0], outline[1], outline[2], 1);

  // A nine-patch button and a clipped line of text beside the strips.
  const Window check = SpriteWindow(CheckMark);
  // y still stands at the fifth bar, so four steps back is the top of the hue bar.
  const float bx = 560, by = y - 4 * (barH + m);
  DrawNinePatch(bx, by, bx + 180, by + 40, check.s0, check.t0, check.s1, check.t1, colour(ColourButton)[0],
                colour(ColourButton)[1], colour(ColourButton)[2], 1, 9, 9);
  PushClipRect({bx, by + 50, bx + 120, by + 80});
  // Together the two clips leave only bx + 20 to bx + 120 and by + 50 to by + 80. The fill reaches
  // past both on every side and the text starts left of the area, so the cut edges show.
  PushClipRect({bx + 20, by + 40, bx + 200, by + 90});
  DrawPlainFill(bx - 50, by + 30, bx + 250, by + 100, ThemeColours[ColourAccent30]);
  Text("Clipped by two rectangles", 0, bx, by + 55, UIMetrics[MetricLabelText], colour(ColourFocusText));
  PopClipRect();
  // Both clips must be gone before the circles, which lie to the right of the clipped area.
  PopClipRect();
  FillCircle(bx + 160, by + 65, 12, colour(ColourAccent)[0], colour(ColourAccent)[1], colour(ColourAccent)[2], 1);
  DrawCircle(bx + 160, by + 65, 16, colour(ColourOutline)[0], colour(ColourOutline)[1], colour(ColourOutline)[2], 1);
  y += barH + 2 * m;

  // The theme's 61 colours.
  const float sw = (panel.right - panel.left - 4 * m) / 31.0f;
  for (int i = 0; i < kThemeColourCount; ++i) {
    const float sx = panel.left + 2 * m + (i % 31) * sw;
    // There are 31 swatches to a row, so slot 45 lands in column 14 of the second row. The extra
    // 12 leaves room for the number under each swatch.
    const float sy = y + (i / 31) * (sw + 12);
    DrawPlainFill(sx + 1, sy, sx + sw - 1, sy + sw, ThemeColours[i]);
    DrawRectOutline(sx + 1, sy, sx + sw - 1, sy + sw, 0.5f, 0.5f, 0.5f, 1);
    std::snprintf(line, sizeof line, "%d", i);
    Text(line, 1, sx + sw / 2, sy + sw, 8.0f, colour(ColourLabelText));
    swatchCentres[i][0] = sx + sw / 2;
    swatchCentres[i][1] = sy + sw / 2;
  }
}

class GlPanel : public ::testing::TestWithParam<bool> {};

TEST_P(GlPanel, DrawsTextSpritesAndThemeColours) {
  const bool light = GetParam();
  GlTestContext gl(1024, 768);
  ASSERT_TRUE(gl.Ok());
  // Loading comes after the context is created, because GL textures need a current context.
  ASSERT_TRUE(LoadTestResources(light, light ? 200.0f : 60.0f));
  // DrawPanel takes its layout from the metrics, so they are updated first.
  UIMetrics.Update();
  float centres[kThemeColourCount][2];
  DrawPanel(centres);

  // Opaque swatches show their theme colour over the panel.
  for (int i : {0, 1, 5, 6, 12, 16, 23, 29, 48, 49}) {
    const GlTestContext::Pixel p = gl.PixelAtVirtual(centres[i][0], centres[i][1]);
    // Theme channels run from 0 to 1 and pixels from 0 to 255. The tolerance absorbs rounding: 0.5
    // gives 127.5, read back as 127 or 128.
    EXPECT_NEAR(p.r, ThemeColours[i][0] * 255, 2.5) << "slot " << i;
    EXPECT_NEAR(p.g, ThemeColours[i][1] * 255, 2.5) << "slot " << i;
    EXPECT_NEAR(p.b, ThemeColours[i][2] * 255, 2.5) << "slot " << i;
  }
  const std::string path = gl.SavePng(light ? "drawing_panel_light.png" : "drawing_panel_dark.png");
  EXPECT_FALSE(path.empty());
  // Released while the local context still exists, as it is destroyed only when the test returns.
  ReleaseTestResources();
}

INSTANTIATE_TEST_SUITE_P(Themes, GlPanel, ::testing::Values(false, true),
                         [](const auto& test) { return test.param ? "Light" : "Dark"; });

}  // namespace
