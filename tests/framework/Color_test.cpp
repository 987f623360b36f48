#include "framework/Color.h"

#include <gtest/gtest.h>

namespace {

TEST(HsvToRgba, SectorsAndTheHueWrap) {
  const struct {
    float h, s, v;
    float r, g, b;
  } cases[] = {
      {0, 1, 1, 1, 0, 0},
      {60, 1, 1, 1, 1, 0},
      {120, 1, 1, 0, 1, 0},
      {180, 1, 1, 0, 1, 1},
      {240, 1, 1, 0, 0, 1},
      {300, 1, 1, 1, 0, 1},
      {30, 0.5f, 0.8f, 0.8f, 0.6f, 0.4f},
      {359.995f, 1, 1, 1, 0, 0},       // counts as hue 0
      {359.98f, 1, 1, 1, 0, 0.0003f},  // still the last sector
      {360.5f, 1, 1, 1, 0, 0.99167f},  // outside 0..360: last case (v, p, q)
      {-30, 1, 1, 1, 0, 0.5f},         // negative hue: last case too
      {200, 0, 0.3f, 0.3f, 0.3f, 0.3f},  // no saturation: grey
  };
  for (const auto& c : cases) {
    float out[4];
    HsvToRgba(out, c.h, c.s, c.v, 0.25f);
    EXPECT_NEAR(out[0], c.r, 1e-4f) << c.h;
    EXPECT_NEAR(out[1], c.g, 1e-4f) << c.h;
    EXPECT_NEAR(out[2], c.b, 1e-4f) << c.h;
    EXPECT_EQ(out[3], 0.25f);
  }
}

TEST(RgbToHsv, HueSaturationValueAndTies) {
  const struct {
    float r, g, b;
    float h, s, v;
  } cases[] = {
      {1, 0, 0, 0, 1, 1},
      {1, 1, 0, 60, 1, 1},    // red and green share the maximum: red counts
      {0, 1, 1, 180, 1, 1},   // green and blue: green counts
      {1, 0, 1, 300, 1, 1},   // red and blue: red counts, negative hue wrapped
      {1, 0, 0.5f, 330, 1, 1},
      {0.5f, 0.5f, 0.5f, 0, 0, 0.5f},  // grey
      {0, 0, 0, 0, 0, 0},              // black
  };
  for (const auto& c : cases) {
    const float rgb[3] = {c.r, c.g, c.b};
    float h = -1, s = -1, v = -1;
    RgbToHsv(rgb, &h, &s, &v);
    EXPECT_NEAR(h, c.h, 1e-3f) << c.r << " " << c.g << " " << c.b;
    EXPECT_NEAR(s, c.s, 1e-5f);
    EXPECT_NEAR(v, c.v, 1e-5f);
  }
  const float rgb[3] = {0.2f, 0.9f, 0.4f};
  float v = 0;
  RgbToHsv(rgb, nullptr, nullptr, &v);  // hue and saturation are optional
  EXPECT_FLOAT_EQ(v, 0.9f);
}

TEST(ColorConversion, RoundTripsThroughHsv) {
  for (float h = 0; h < 360; h += 15) {
    float rgba[4];
    HsvToRgba(rgba, h, 0.7f, 0.9f, 1.0f);
    float hh, s, v;
    RgbToHsv(rgba, &hh, &s, &v);
    EXPECT_NEAR(hh, h, 1e-2f);
    EXPECT_NEAR(s, 0.7f, 1e-5f);
    EXPECT_NEAR(v, 0.9f, 1e-5f);
  }
}

}  // namespace
