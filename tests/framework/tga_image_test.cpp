// TGA decoding: the variants the UI uses, and damaged files.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "framework/gl/TgaTexture.h"

namespace {

using Bytes = std::vector<uint8_t>;

// A TGA file: 18-byte header, idLength bytes of id, then the data as given.
Bytes Tga(uint8_t type, uint16_t w, uint16_t h, uint8_t bits, const Bytes& data, uint8_t idLength = 0) {
  Bytes f(18, 0);
  f[0] = idLength;
  f[2] = type;
  f[12] = w & 0xFF;
  f[13] = w >> 8;
  f[14] = h & 0xFF;
  f[15] = h >> 8;
  f[16] = bits;
  f.insert(f.end(), idLength, 'x');
  f.insert(f.end(), data.begin(), data.end());
  return f;
}

Bytes Pixels(const TgaImage& img) {
  return Bytes(img.pixels, img.pixels + img.width * img.height * img.bytesPerPixel);
}

// File colours, B G R order.
const Bytes kBlue = {255, 0, 0}, kRed = {0, 0, 255};

Bytes Cat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

TEST(TgaImage, DecodesTheVariantsTheUiUses) {
  struct Case {
    const char* what;
    Bytes file;
    uint32_t w, h, bpp;
    uint8_t rle;
    Bytes expected;  // rows top first, R G B (A)
  } cases[] = {
      // The file's first row is the image's bottom: blue, blue / red, red comes out red first.
      {"24-bit, rows flipped and B/R swapped", Tga(2, 2, 2, 24, Cat({kBlue, kBlue, kRed, kRed})), 2, 2, 3,
       0, {255, 0, 0, 255, 0, 0, 0, 0, 255, 0, 0, 255}},
      {"32-bit keeps alpha", Tga(2, 1, 2, 32, {10, 20, 30, 40, 50, 60, 70, 80}), 1, 2, 4, 0,
       {70, 60, 50, 80, 30, 20, 10, 40}},
      {"8-bit grey, no swap", Tga(3, 3, 1, 8, {1, 2, 3}), 3, 1, 1, 0, {1, 2, 3}},
      {"id field skipped", Tga(3, 1, 1, 8, {7}, 5), 1, 1, 1, 0, {7}},
      // Run-length: header 0x83 = a run of four copies of one pixel.
      {"run of four", Tga(10, 4, 1, 24, {0x83, 1, 2, 3}), 4, 1, 3, 1, {3, 2, 1, 3, 2, 1, 3, 2, 1, 3, 2, 1}},
      {"32-bit run keeps alpha", Tga(10, 2, 1, 32, {0x81, 1, 2, 3, 200}), 2, 1, 4, 1,
       {3, 2, 1, 200, 3, 2, 1, 200}},
      // A raw packet of two, then a run of two; two rows, flipped.
      {"raw and run packets, rows flipped", Tga(10, 2, 2, 24, {0x01, 1, 1, 1, 2, 2, 2, 0x81, 9, 9, 9}), 2, 2,
       3, 1, {9, 9, 9, 9, 9, 9, 1, 1, 1, 2, 2, 2}},
      // A run longer than the image is cut at the image's end.
      {"run past the end is cut", Tga(10, 2, 1, 24, {0xFF, 5, 6, 7}), 2, 1, 3, 1, {7, 6, 5, 7, 6, 5}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TgaImage img;
    ASSERT_TRUE(img.Decode(c.file.data(), c.file.size()));
    EXPECT_EQ(img.width, c.w);
    EXPECT_EQ(img.height, c.h);
    EXPECT_EQ(img.bytesPerPixel, c.bpp);
    EXPECT_EQ(img.runLength, c.rle);
    EXPECT_EQ(Pixels(img), c.expected);
  }
}

// A header announcing a 200-byte id that the file does not hold.
Bytes IdPastTheEnd() {
  Bytes f = Tga(2, 1, 1, 24, {1, 2, 3});
  f[0] = 200;
  return f;
}

TEST(TgaImage, RejectsDamagedFilesAndLeavesTheImageEmpty) {
  const Bytes full24 = Cat({kBlue, kBlue, kRed, kRed});
  struct Case {
    const char* what;
    Bytes file;
  } cases[] = {
      {"no header", Bytes(17, 0)},
      {"id field past the end", IdPastTheEnd()},
      {"pixel data one byte short", Tga(2, 2, 2, 24, Bytes(full24.begin(), full24.end() - 1))},
      {"header announces a huge image", Tga(2, 65535, 65535, 32, full24)},
      {"zero width", Tga(2, 0, 2, 24, full24)},
      {"zero height", Tga(2, 2, 0, 24, full24)},
      {"16-bit pixels", Tga(2, 2, 1, 16, {1, 2, 3, 4})},
      {"colour-mapped type", Tga(1, 2, 1, 8, {1, 2})},
      {"run-length grey", Tga(11, 2, 1, 8, {0x81, 5})},
      {"run-length 8-bit", Tga(10, 2, 1, 8, {0x81, 5})},
      {"run-length data ends before the pixels", Tga(10, 4, 1, 24, {0x81, 1, 2, 3})},
      {"run-length run without its pixel", Tga(10, 4, 1, 24, {0x83, 1})},
      {"run-length raw packet cut short", Tga(10, 4, 1, 24, {0x03, 1, 2, 3, 4, 5, 6})},
      {"run-length header announces far more than the data can hold", Tga(10, 4096, 4096, 32, {0xFF, 1, 2, 3, 4})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TgaImage img;
    EXPECT_FALSE(img.Decode(c.file.data(), c.file.size()));
    EXPECT_EQ(img.pixels, nullptr);
    EXPECT_EQ(img.width, 0u);
    EXPECT_EQ(img.height, 0u);
  }
  TgaImage img;
  EXPECT_FALSE(img.Decode(nullptr, 0));
}

TEST(TgaImage, EveryTruncationOfAGoodFileFailsCleanly) {
  // Cutting a good file at every length must never read past the cut.
  const Bytes rle = Tga(10, 3, 3, 32, {0x02, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 0x85, 9, 9, 9, 9});
  const Bytes raw = Tga(2, 3, 3, 24, Bytes(27, 7));
  for (const Bytes* file : {&rle, &raw}) {
    for (size_t n = 0; n < file->size(); ++n) {
      Bytes cut(file->begin(), file->begin() + static_cast<long>(n));  // a copy of exactly n bytes
      TgaImage img;
      EXPECT_FALSE(img.Decode(cut.data(), cut.size())) << n;
    }
    TgaImage img;
    EXPECT_TRUE(img.Decode(file->data(), file->size()));
  }
}

TEST(TgaImage, CreateAllocatesZeroedPixels) {
  TgaImage img;
  ASSERT_TRUE(img.Create(3, 2, 4));
  EXPECT_EQ(Pixels(img), Bytes(24, 0));
  EXPECT_FALSE(img.Create(0, 2, 4));
  EXPECT_FALSE(img.Create(2, 2, 2));
  EXPECT_EQ(img.pixels, nullptr);
}

}  // namespace
