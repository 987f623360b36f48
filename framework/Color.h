#pragma once
// RGB <-> HSV conversions. Colours are floats 0..1; hue in degrees 0..360,
// saturation and value 0..1.

// out = RGBA of (h, s, v) with alpha a. A hue strictly between 359.99 and
// 360.01 counts as 0; a hue outside 0..360 takes the last sector (v, p, q).
void HsvToRgba(float out[4], float h, float s, float v, float a);
// Hue and saturation are optional (null); value is always written. When two
// channels share the maximum, red wins over green and green over blue.
void RgbToHsv(const float rgb[3], float* h, float* s, float* v);
