/*
 * Converts colours between RGB and HSV by splitting the hue circle into six sectors of 60 degrees.
 * Each direction works on plain floats without shared state, and neither clamps its input.
 */
#include "framework/Color.h"

#include <cmath>

void HsvToRgba(float out[4], float h, float s, float v, float a) {
  out[3] = a;
  // Unwrapped, 360 would reach the last sector with f = 0 and come out magenta instead of red.
  const float x = (h > 359.99f && h < 360.01f) ? 0.0f : h / 60.0f;
  const float fx = std::floor(x);
  // Sectors 0..4 by index; anything else (5, or a hue outside 0..360, NaN
  // included) takes the last. Compared as a float, so a huge hue cannot
  // overflow an integer conversion.
  const int i = (fx >= 0.0f && fx <= 4.0f) ? static_cast<int>(fx) : 5;
  // Position within the sector: hue 90 gives x = 1.5, sector 1, f = 0.5, and with s = v = 1 the
  // colour (0.5, 1, 0).
  const float f = x - fx;
  const float p = (1.0f - s) * v;
  const float q = (1.0f - f * s) * v;
  const float t = (1.0f - (1.0f - f) * s) * v;
  float r, g, b;
  switch (i) {
    case 0: r = v, g = t, b = p; break;
    case 1: r = q, g = v, b = p; break;
    case 2: r = p, g = v, b = t; break;
    case 3: r = p, g = q, b = v; break;
    case 4: r = t, g = p, b = v; break;
    default: r = v, g = p, b = q; break;
  }
  out[0] = r;
  out[1] = g;
  out[2] = b;
}

void RgbToHsv(const float rgb[3], float* h, float* s, float* v) {
  const float r = rgb[0], g = rgb[1], b = rgb[2];
  float max = r > g ? r : g;
  if (b > max) max = b;
  float min = r < g ? r : g;
  if (b < min) min = b;
  float hue = 0.0f, saturation = 0.0f;
  // Black has no saturation or hue to divide out, so both stay 0; greys keep hue 0 through the
  // test of d.
  if (max != 0.0f) {
    const float d = max - min;
    saturation = d / max;
    if (d != 0.0f) {
      if (r == max) {
        hue = (g - b) / d;
      } else if (g == max) {
        hue = (b - r) / d + 2.0f;
      } else {
        hue = (r - g) / d + 4.0f;
      }
      hue *= 60.0f;
      // Red as maximum with more blue than green lands below zero: (1, 0, 0.5) gives -30, hence
      // 330.
      if (hue < 0.0f) hue += 360.0f;
    }
  }
  if (h != nullptr) *h = hue;
  if (s != nullptr) *s = saturation;
  if (v != nullptr) *v = max;
}
