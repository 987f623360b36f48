// The controls atlas: its window table holds together, and the generated
// texture has the pictures where the program samples them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "framework/gl/ControlsAtlas.h"
#include "framework/gl/ResourceBundle.h"
#include "framework/gl/TgaTexture.h"

namespace {

using namespace ControlsAtlas;

bool Inside(const TexelBox& in, const TexelBox& out) {
  return in.x0 >= out.x0 && in.x1 <= out.x1 && in.y0 >= out.y0 && in.y1 <= out.y1;
}

bool Overlap(const TexelBox& a, const TexelBox& b) {
  return a.x0 < b.x1 && b.x0 < a.x1 && a.y0 < b.y1 && b.y0 < a.y1;
}

TEST(ControlsAtlasTable, SpritesLieApartInsideTheAtlas) {
  for (int i = 0; i < kSpriteCount; ++i) {
    const TexelBox b = kSprites[i].box;
    EXPECT_TRUE(Inside(b, {0, 0, kWidth, kHeight})) << kSprites[i].name;
    for (int j = i + 1; j < kSpriteCount; ++j) {
      EXPECT_FALSE(Overlap(b, kSprites[j].box)) << kSprites[i].name << " / " << kSprites[j].name;
    }
  }
}

TEST(ControlsAtlasTable, EveryWindowLiesInItsSpriteAndTouchesNoOther) {
  for (const NamedWindow& w : kWindows) {
    SCOPED_TRACE(w.use);
    EXPECT_TRUE(Inside(w.box, kSprites[w.sprite].box));
    // Only the recorded clashes sit in a sprite that is not theirs, and those
    // are constructed by nothing; a zero-height window counts as its row.
    TexelBox probe = w.box;
    if (probe.y1 == probe.y0) probe.y1 += 1;
    if (probe.x1 == probe.x0) probe.x1 += 1;
    for (int s = 0; s < kSpriteCount; ++s) {
      if (s == w.sprite) continue;
      EXPECT_FALSE(Overlap(probe, kSprites[s].box)) << kSprites[s].name;
    }
  }
  // The white patch is the one plain fills and buttons use.
  EXPECT_EQ(kWhitePatch.s0, 0.0234375f);
  EXPECT_EQ(kWhitePatch.t0, 0.046875f);
  EXPECT_EQ(kWhitePatch.s1, 0.03515625f);
  EXPECT_EQ(kWhitePatch.t1, 0.0703125f);
}

class ControlsAtlasImage : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    size_t size = 0;
    auto data = ReadWholeFile(BRILLORA_TEST_RESOURCE_DIR "/controls.tga", &size);
    image_ = new TgaImage();
    if (data) image_->Decode(data.get(), size);
  }
  static void TearDownTestSuite() {
    delete image_;
    image_ = nullptr;
  }
  void SetUp() override {
    ASSERT_NE(image_->pixels, nullptr) << "generated controls.tga missing or unreadable";
  }
  static const uint8_t* At(int x, int y) { return image_->pixels + (static_cast<size_t>(y) * kWidth + x) * 4; }
  static int Alpha(int x, int y) { return At(x, y)[3]; }
  static TgaImage* image_;
};
TgaImage* ControlsAtlasImage::image_ = nullptr;

TEST_F(ControlsAtlasImage, IsA512By256RgbaImage) {
  EXPECT_EQ(image_->width, 512u);
  EXPECT_EQ(image_->height, 256u);
  EXPECT_EQ(image_->bytesPerPixel, 4u);
}

TEST_F(ControlsAtlasImage, WhitePatchIsOpaqueWhiteWithFilteringMargin) {
  for (int y = 11; y <= 19; ++y) {
    for (int x = 11; x <= 19; ++x) {
      const uint8_t* p = At(x, y);
      EXPECT_EQ(p[0] + p[1] + p[2] + p[3], 4 * 255) << x << "," << y;
    }
  }
}

TEST_F(ControlsAtlasImage, PaintOnlyInsideSpritesAndInsetsStayClear) {
  // Every texel outside the sprite boxes is transparent (strips own one row
  // above and below their window), so no picture bleeds into a neighbour.
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      bool owned = false;
      for (int s = 0; s < kSpriteCount && !owned; ++s) {
        TexelBox b = kSprites[s].box;
        if (s >= HueStrip) {
          b.y0 -= 1;
          b.y1 += 1;
        }
        owned = x >= b.x0 && x < b.x1 && y >= b.y0 && y < b.y1;
      }
      if (!owned) {
        ASSERT_EQ(Alpha(x, y), 0) << x << "," << y;
      }
    }
  }
  // Every sprite has a picture.
  for (int s = 0; s < kSpriteCount; ++s) {
    const TexelBox b = kSprites[s].box;
    int opaque = 0;
    for (int y = static_cast<int>(b.y0); y < b.y1; ++y)
      for (int x = static_cast<int>(b.x0); x < b.x1; ++x) opaque += Alpha(x, y) > 128;
    EXPECT_GT(opaque, 10) << kSprites[s].name;
  }
  // Windows sampled one texel in (mode image, cutting assistant arrow, glow,
  // gear) and the clear margins the tab texels fall on: the sprite's border is clear.
  for (Sprite s : {DropDownArrow, PlayArrow, Glow, GearIcon, CheckMark, HomeIcon}) {
    const TexelBox b = kSprites[s].box;
    for (int x = static_cast<int>(b.x0); x < b.x1; ++x) {
      EXPECT_EQ(Alpha(x, static_cast<int>(b.y0)), 0) << kSprites[s].name;
      EXPECT_EQ(Alpha(x, static_cast<int>(b.y1) - 1), 0) << kSprites[s].name;
    }
    for (int y = static_cast<int>(b.y0); y < b.y1; ++y) {
      EXPECT_EQ(Alpha(static_cast<int>(b.x0), y), 0) << kSprites[s].name;
      EXPECT_EQ(Alpha(static_cast<int>(b.x1) - 1, y), 0) << kSprites[s].name;
    }
  }
  // The texel that an out-of-atlas window clamps to is clear.
  EXPECT_EQ(Alpha(511, 255), 0);
}

TEST_F(ControlsAtlasImage, ClashingWindowsSeeWhatTheRecordSays) {
  // The list track (78..82 x 48..52, read with linear filtering) lies on solid maximise bracket.
  for (int y = 47; y <= 52; ++y)
    for (int x = 77; x <= 82; ++x) EXPECT_EQ(Alpha(x, y), 255) << x << "," << y;
  // The tab strip texels (31..33 on rows 47..48) are clear margin.
  for (int y = 47; y <= 48; ++y)
    for (int x = 31; x <= 33; ++x) EXPECT_EQ(Alpha(x, y), 0) << x << "," << y;
}

TEST_F(ControlsAtlasImage, ColourStripsRunLeftToRight) {
  const int hueRow = 199, satRow = 215, rampRow = 231, clarityRow = 247;
  // Hue: red at the left, green at a third, blue at two thirds, opaque.
  const uint8_t* red = At(0, hueRow);
  const uint8_t* green = At(171, hueRow);
  const uint8_t* blue = At(341, hueRow);
  EXPECT_GT(red[0], 250);
  EXPECT_LT(red[2], 10);
  EXPECT_GT(green[1], 245);
  EXPECT_LT(green[0], 12);
  EXPECT_GT(blue[2], 245);
  EXPECT_LT(blue[1], 12);
  for (int x = 1; x < kWidth; ++x) {
    EXPECT_EQ(At(x, hueRow)[3], 255);
    // Saturation fades out, ramp brightens, clarity clears.
    EXPECT_LE(At(x, satRow)[3], At(x - 1, satRow)[3]);
    EXPECT_GE(At(x, rampRow)[0], At(x - 1, rampRow)[0]);
  }
  EXPECT_GT(At(0, satRow)[3], 250);
  EXPECT_LT(At(511, satRow)[3], 5);
  EXPECT_LT(At(0, rampRow)[0], 5);
  EXPECT_GT(At(511, rampRow)[0], 250);
  EXPECT_GT(At(0, clarityRow)[3], 150);
  EXPECT_LT(At(511, clarityRow)[3], 10);
  // Each strip is the same on every row of its window and one row beyond.
  for (Sprite s : {HueStrip, SaturationStrip, RampStrip, ClarityStrip}) {
    const TexelBox b = kSprites[s].box;
    for (int y = static_cast<int>(b.y0) - 1; y <= static_cast<int>(b.y1); ++y) {
      for (int x = 0; x < kWidth; x += 37) {
        EXPECT_TRUE(std::equal(At(x, y), At(x, y) + 4, At(x, static_cast<int>(b.y0)))) << kSprites[s].name;
      }
    }
  }
}

}  // namespace
