// DecodePng: one crafted file per failure code, the colour conversions, and
// the damage it lets through (checksums, malformed ancillary chunks).
#include <gtest/gtest.h>
#include <lodepng.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "render/PngDecode.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Writes the high byte first, the order PNG uses for its integers: 300 (0x12C) becomes 0, 0, 1,
// 44.
void PutBe32(Bytes& out, uint32_t v) {
  for (int s = 24; s >= 0; s -= 8) out.push_back(uint8_t(v >> s));
}

// Builds length, type, data and CRC, 12 bytes more than the data. The length counts the data
// alone, while the CRC covers type and data, so it starts 4 bytes in. No check is made that type
// and data suit each other, which lets the tests build malformed chunks with a correct CRC.
Bytes Chunk(const char* type, const Bytes& data) {
  Bytes c;
  PutBe32(c, uint32_t(data.size()));
  c.insert(c.end(), type, type + 4);
  c.insert(c.end(), data.begin(), data.end());
  PutBe32(c, lodepng_crc32(c.data() + 4, c.size() - 4));
  return c;
}

// Compresses into a full zlib stream: 2 header bytes, the deflate data and a 4-byte Adler-32 at
// the end. The buffer comes from lodepng and is freed here after copying. EXPECT is used because
// ASSERT cannot return from a function with a result.
Bytes Zlib(const Bytes& raw) {
  unsigned char* out = nullptr;
  size_t size = 0;
  EXPECT_EQ(0u, lodepng_zlib_compress(&out, &size, raw.data(), raw.size(), &lodepng_default_compress_settings));
  Bytes z(out, out + size);
  std::free(out);
  return z;
}

// The defaults describe a plain 2 x 2, 8-bit grey image, which is what GreyRows() fills, so a test
// sets just the fields it is about.
struct ImageHeader {
  uint32_t width = 2, height = 2;
  uint8_t depth = 8, colourType = 0, compression = 0, filter = 0, interlace = 0;
};

// Gives the 13 data bytes: two 4-byte sizes and five single bytes. With Chunk's 12 bytes the whole
// header chunk takes 25, so after the 8-byte signature the next chunk starts at offset 33.
Bytes Ihdr(const ImageHeader& s) {
  Bytes d;
  PutBe32(d, s.width);
  PutBe32(d, s.height);
  d.insert(d.end(), {s.depth, s.colourType, s.compression, s.filter, s.interlace});
  return d;
}

// A PNG from its header, the chunks before the image data, the filtered
// scanlines (compressed here) or ready IDAT bytes, and the chunks after.
Bytes Png(const ImageHeader& s, const std::vector<Bytes>& before, const Bytes& idat, bool compress = true) {
  Bytes png = {137, 80, 78, 71, 13, 10, 26, 10};
  auto add = [&png](const Bytes& c) { png.insert(png.end(), c.begin(), c.end()); };
  add(Chunk("IHDR", Ihdr(s)));
  for (const Bytes& c : before) add(c);
  add(Chunk("IDAT", compress ? Zlib(idat) : idat));
  add(Chunk("IEND", {}));
  return png;
}

// 2 x 2 grey, rows (10, 20) and (30, 40), filter None.
Bytes GreyRows() { return {0, 10, 20, 0, 30, 40}; }

// Entry i is (10i, 20i, 30i), each cut to 8 bits, so entry 2 is (20, 40, 60) and values wrap from
// entry 9 on (30 * 9 = 270 gives 14).
Bytes Palette(int entries) {
  Bytes p;
  for (int i = 0; i < entries; ++i) p.insert(p.end(), {uint8_t(i * 10), uint8_t(i * 20), uint8_t(i * 30)});
  return p;
}

// Full decode, not header only, returning DecodePng's code, where 0 is success. The pixels are
// handed over whatever the code, so callers check it first.
int Decode(const Bytes& png, Bytes* pixels = nullptr, bool toRgba = true) {
  Bytes out;
  uint64_t w = 0, h = 0;
  const int code = DecodePng(out, w, h, png.data(), png.size(), false, toRgba);
  if (pixels) *pixels = out;
  return code;
}

// A zlib header (CMF, FLG) that passes the check, with FLG's low bits fixed up.
Bytes ZlibHeader(uint8_t cmf, uint8_t flagBits) {
  uint8_t flg = flagBits;
  // CMF * 256 + FLG must be a multiple of 31. For 0x78 and 0 the sum 30720 leaves 30, so 1 is
  // added and FLG is 0x01. The outer % 31 keeps a sum that already divides unchanged, as with 0x78
  // and 0x20 (30752 = 31 * 992).
  flg = uint8_t(flg + (31 - (cmf * 256 + flg) % 31) % 31);
  return {cmf, flg};
}

TEST(RenderPngDecode, EachFailureHasItsCode) {
  const ImageHeader grey;
  const Bytes good = Png(grey, {}, GreyRows());
  // The unchanged file must decode, or the failures below would prove nothing about the single
  // change each one makes.
  ASSERT_EQ(0, Decode(good));

  struct Case {
    const char* what;
    Bytes png;
    int code;
  };
  ImageHeader s;
  std::vector<Case> cases;
  cases.push_back({"no data", {}, 48});
  // 28 bytes is one short of the signature, chunk length, type and 13 header bytes (8 + 4 + 4 + 13
  // = 29).
  cases.push_back({"under 29 bytes", Bytes(good.begin(), good.begin() + 28), 27});
  Bytes noSignature = good;
  noSignature[1] = 'Q';
  cases.push_back({"no signature", noSignature, 28});
  Bytes notIhdr = good;
  // The first chunk's type is at offset 12, after the 8-byte signature and the 4-byte length.
  std::memcpy(&notIhdr[12], "IHDX", 4);
  cases.push_back({"first chunk not IHDR", notIhdr, 29});
  // Starting again from grey drops the fields set for the case before. The rows need not fit the
  // new header, since the expected code is about the header itself.
  s = grey, s.colourType = 5;
  cases.push_back({"colour type 5", Png(s, {}, GreyRows()), 31});
  s = grey, s.colourType = 2, s.depth = 4;
  cases.push_back({"RGB with 4 bits", Png(s, {}, GreyRows()), 37});
  s = grey, s.colourType = 3, s.depth = 16;
  cases.push_back({"palette with 16 bits", Png(s, {}, GreyRows()), 37});
  s = grey, s.compression = 1;
  cases.push_back({"compression 1", Png(s, {}, GreyRows()), 32});
  s = grey, s.filter = 1;
  cases.push_back({"filter method 1", Png(s, {}, GreyRows()), 33});
  s = grey, s.interlace = 2;
  cases.push_back({"interlace 2", Png(s, {}, GreyRows()), 34});
  cases.push_back({"under 42 bytes", Bytes(good.begin(), good.begin() + 40), 30});
  // Cuts the whole IEND chunk, which has no data and so is 12 bytes long.
  cases.push_back({"no IEND", Bytes(good.begin(), good.end() - 12), 30});
  Bytes hugeLength = good;
  // Offset 33 is just past IHDR, so the bad chunk is the first one met after the header.
  hugeLength.insert(hugeLength.begin() + 33, {0x80, 0, 0, 0, 't', 'E', 'X', 't'});
  cases.push_back({"chunk length 2^31", hugeLength, 63});
  Bytes pastEnd = good;
  // Claims 4096 data bytes, far more than the rest of the file holds.
  pastEnd.insert(pastEnd.begin() + 33, {0, 0, 0x10, 0, 't', 'E', 'X', 't', 1, 2, 3});
  cases.push_back({"chunk past the end", pastEnd, 35});
  s = grey, s.colourType = 3;
  cases.push_back({"257 palette entries", Png(s, {Chunk("PLTE", Palette(257))}, GreyRows()), 38});
  cases.push_back({"more alphas than entries",
                   Png(s, {Chunk("PLTE", Palette(2)), Chunk("tRNS", {1, 2, 3})}, {0, 0, 1, 0, 1, 0}), 39});
  cases.push_back({"grey key not 2 bytes", Png(grey, {Chunk("tRNS", {0, 1, 2})}, GreyRows()), 40});
  s = grey, s.colourType = 2;
  // 14 bytes are two rows of a filter byte and 2 RGB pixels (2 * (1 + 6)); the RGBA case below
  // needs 2 * (1 + 8) = 18.
  cases.push_back({"RGB key not 6 bytes", Png(s, {Chunk("tRNS", {0, 1})}, Bytes(14, 0)), 41});
  s = grey, s.colourType = 6;
  cases.push_back({"tRNS with alpha", Png(s, {Chunk("tRNS", {0, 1})}, Bytes(18, 0)), 42});
  cases.push_back({"unknown critical chunk", Png(grey, {Chunk("ABCD", {1})}, GreyRows()), 69});
  cases.push_back({"second IHDR", Png(grey, {Chunk("IHDR", Ihdr(grey))}, GreyRows()), 69});
  cases.push_back({"zlib under 2 bytes", Png(grey, {}, {0x78}, false), 53});
  // 0x7800 leaves 30 when divided by 31, so the header check fails. The next cases use ZlibHeader
  // to pass that check and reach the later ones.
  cases.push_back({"zlib check", Png(grey, {}, {0x78, 0x00, 1, 2}, false), 24});
  Bytes method = ZlibHeader(0x79, 0);
  method.insert(method.end(), {1, 2, 3});
  cases.push_back({"zlib method 9", Png(grey, {}, method, false), 25});
  Bytes window = ZlibHeader(0x88, 0);
  window.insert(window.end(), {1, 2, 3});
  cases.push_back({"zlib window 64 KB", Png(grey, {}, window, false), 25});
  Bytes dictionary = ZlibHeader(0x78, 0x20);
  dictionary.insert(dictionary.end(), {0, 0, 0, 0, 1, 2, 3});
  cases.push_back({"preset dictionary", Png(grey, {}, dictionary, false), 26});
  cases.push_back({"filter type 5", Png(grey, {}, {5, 10, 20, 0, 30, 40}), 36});
  s = grey, s.colourType = 3;
  cases.push_back({"8-bit index beyond the palette", Png(s, {Chunk("PLTE", Palette(2))}, {0, 0, 1, 0, 1, 5}), 46});
  // Keeps colour type 3 from the case above. In the first row 0x40 is binary 01000000: pixel 0 has
  // index 0 and pixel 1 has index 1, one beyond a palette of a single entry.
  s.depth = 1;
  cases.push_back({"1-bit index beyond the palette", Png(s, {Chunk("PLTE", Palette(1))}, {0, 0x40, 0, 0}), 47});
  s = grey, s.colourType = 3;
  cases.push_back({"palette image without palette", Png(s, {}, {0, 0, 0, 0, 0, 0}), 46});
  Bytes corrupt = ZlibHeader(0x78, 0x80);
  // The low three bits of the first 0xFF mark a final block of type 3, which deflate reserves.
  corrupt.insert(corrupt.end(), {0xFF, 0xFF, 0xFF, 0xFF, 0xFF});
  cases.push_back({"corrupt deflate", Png(grey, {}, corrupt, false), -1});
  s = grey, s.width = 0x7FFFFFFF, s.height = 0x7FFFFFFF;
  cases.push_back({"huge image", Png(s, {}, GreyRows()), -1});

  for (const Case& c : cases) {
    const int code = Decode(c.png);
    // A negative code stands for any failure: the case must not decode, but which code it gives is
    // left open.
    if (c.code < 0) EXPECT_NE(0, code) << c.what;
    else EXPECT_EQ(c.code, code) << c.what;
  }
}

// The header chunk must be 13 bytes long whatever follows it; a length field
// of anything else fails as a missing header, in both modes, without a size.
TEST(RenderPngDecode, HeaderChunkOfAnotherLengthIsNoHeader) {
  // 256 rows of a filter byte and 256 pixels, hence 256 * 257 bytes.
  ImageHeader s;
  s.width = 256, s.height = 256;
  const Bytes good = Png(s, {}, Bytes(256 * 257, 0));
  ASSERT_EQ(0, Decode(good));
  for (uint32_t length : {0u, 1u, 12u, 14u, 99u, 0x7FFFFFFFu}) {
    Bytes png = good;
    // Overwrites the big-endian length at offsets 8 to 11 and nothing else; the chunk still holds
    // its 13 bytes, and its CRC stays right because it does not cover the length.
    png[8] = uint8_t(length >> 24), png[9] = uint8_t(length >> 16), png[10] = uint8_t(length >> 8);
    png[11] = uint8_t(length);
    for (bool headerOnly : {true, false}) {
      Bytes pixels;
      // Starting at 7 shows that the failing call itself sets both sizes to 0.
      uint64_t w = 7, h = 7;
      EXPECT_EQ(29, DecodePng(pixels, w, h, png.data(), png.size(), headerOnly, true))
          << "length " << length << (headerOnly ? ", header only" : "");
      EXPECT_EQ(0u, w) << length;
      EXPECT_EQ(0u, h) << length;
    }
  }
}

TEST(RenderPngDecode, HeaderOnlyGivesTheSizeAndNoPixels) {
  ImageHeader s;
  s.width = 300, s.height = 7;
  const Bytes png = Png(s, {}, Bytes(7 * 301, 0));
  Bytes pixels;
  uint64_t w = 0, h = 0;
  EXPECT_EQ(0, DecodePng(pixels, w, h, png.data(), 33, true, true));  // the header alone is enough
  EXPECT_EQ(300u, w);
  EXPECT_EQ(7u, h);
  EXPECT_TRUE(pixels.empty());
  // The 40 zero bytes are long enough but have no signature. The width still holds 300 from the
  // call above, so the 0 below must come from this call.
  EXPECT_EQ(28, DecodePng(pixels, w, h, Bytes(40, 0).data(), 40, true, true));
  EXPECT_EQ(0u, w);
}

TEST(RenderPngDecode, ConversionsToRgba) {
  Bytes px;
  // 1-bit grey, the first pixel 1, the second 0.
  ImageHeader s;
  // Pixels are packed from the high bit down, so 0x80 is 1 then 0, scaled to 255 and 0.
  s.depth = 1, s.width = 2, s.height = 1;
  ASSERT_EQ(0, Decode(Png(s, {}, {0, 0x80}), &px));
  EXPECT_EQ((Bytes{255, 255, 255, 255, 0, 0, 0, 255}), px);
  // The raw form is the unfiltered row itself.
  ASSERT_EQ(0, Decode(Png(s, {}, {0, 0x80}), &px, false));
  EXPECT_EQ((Bytes{0x80}), px);

  // 2-bit grey: 3 is white, 1 is 85.
  s.depth = 2;
  // 0xD0 is binary 11010000, samples 3 and 1, each multiplied by 255 / 3 = 85.
  ASSERT_EQ(0, Decode(Png(s, {}, {0, 0xD0}), &px));
  EXPECT_EQ((Bytes{255, 255, 255, 255, 85, 85, 85, 255}), px);

  // Palette with a tRNS of 0 for index 2.
  s = ImageHeader();
  s.colourType = 3, s.width = 3, s.height = 1;
  ASSERT_EQ(0, Decode(Png(s, {Chunk("PLTE", Palette(3)), Chunk("tRNS", {255, 128, 0})}, {0, 0, 1, 2}), &px));
  EXPECT_EQ((Bytes{0, 0, 0, 255, 10, 20, 30, 128, 20, 40, 60, 0}), px);

  // Grey key: the pixel equal to it is transparent.
  s = ImageHeader();
  s.width = 2, s.height = 1;
  ASSERT_EQ(0, Decode(Png(s, {Chunk("tRNS", {0, 20})}, {0, 10, 20}), &px));
  EXPECT_EQ((Bytes{10, 10, 10, 255, 20, 20, 20, 0}), px);

  // 16-bit RGB keeps the high bytes; its key compares all 16 bits.
  s = ImageHeader();
  s.colourType = 2, s.depth = 16, s.width = 2, s.height = 1;
  // The key is 0x0102, 0x0304, 0x0506. The second pixel ends in 0x0507, so both reduce to (1, 3,
  // 5) yet only the first is transparent; comparing after the reduction would clear both.
  ASSERT_EQ(0, Decode(Png(s, {Chunk("tRNS", {1, 2, 3, 4, 5, 6})}, {0, 1, 2, 3, 4, 5, 6, 1, 2, 3, 4, 5, 7}), &px));
  EXPECT_EQ((Bytes{1, 3, 5, 0, 1, 3, 5, 255}), px);

  // Grey with alpha passes its alpha through.
  s = ImageHeader();
  s.colourType = 4, s.width = 1, s.height = 1;
  ASSERT_EQ(0, Decode(Png(s, {}, {0, 77, 99}), &px));
  EXPECT_EQ((Bytes{77, 77, 77, 99}), px);
}

// Encodes a square of 8-bit RGBA, the input format of lodepng's default state. That state may also
// pick a smaller stored colour type, so the file itself need not be RGBA.
Bytes Encode(const Bytes& rgba, unsigned side, bool interlaced) {
  LodePNGState state;
  lodepng_state_init(&state);
  state.info_png.interlace_method = interlaced ? 1 : 0;
  unsigned char* out = nullptr;
  size_t size = 0;
  EXPECT_EQ(0u, lodepng_encode(&out, &size, rgba.data(), side, side, &state));
  lodepng_state_cleanup(&state);
  Bytes png(out, out + size);
  std::free(out);
  return png;
}

TEST(RenderPngDecode, Adam7EqualsItsTwin) {
  Bytes rgba(256 * 256 * 4);
  // A varied pattern, so that a pixel put in the wrong place by an Adam7 pass shows up. Alpha is
  // then made opaque throughout.
  for (size_t i = 0; i < rgba.size(); ++i) rgba[i] = uint8_t((i * 7919) >> 3);
  for (size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;
  Bytes plain, interlaced;
  ASSERT_EQ(0, Decode(Encode(rgba, 256, false), &plain));
  ASSERT_EQ(0, Decode(Encode(rgba, 256, true), &interlaced));
  // Checked against the source first, as two decodes wrong in the same way would still equal each
  // other.
  EXPECT_EQ(rgba, plain);
  EXPECT_EQ(plain, interlaced);
}

TEST(RenderPngDecode, DamageOutsideThePictureIsIgnored) {
  const ImageHeader grey;
  Bytes px;
  // A short gAMA (lodepng alone refuses it), a bad CRC on every chunk, and a
  // wrong Adler-32 still give the picture.
  ASSERT_EQ(0, Decode(Png(grey, {Chunk("gAMA", {1, 2})}, GreyRows()), &px));
  EXPECT_EQ((Bytes{10, 10, 10, 255, 20, 20, 20, 255, 30, 30, 30, 255, 40, 40, 40, 255}), px);
  Bytes badCrc = Png(grey, {Chunk("tEXt", {'a', 0, 'b'})}, GreyRows());
  // Offset 29 is the first CRC byte of IHDR. The tEXt chunk starts at 33 with 8 bytes of length
  // and type and 3 of data, so 45 is its second CRC byte. The last byte of the file belongs to
  // IEND's CRC.
  for (size_t at : {size_t(29), size_t(33 + 8 + 3 + 1), badCrc.size() - 1}) badCrc[at] ^= 0xFF;
  EXPECT_EQ(0, Decode(badCrc));
  Bytes z = Zlib(GreyRows());
  // The stream ends with its Adler-32, so the deflate data is untouched. Chunk computes the CRC
  // afterwards, which leaves the Adler-32 as the one wrong checksum.
  z.back() ^= 0xFF;
  EXPECT_EQ(0, Decode(Png(grey, {}, z, false)));
  // An empty PLTE in an RGB image is a palette of none, not a failure.
  ImageHeader rgb;
  rgb.colourType = 2, rgb.width = 1, rgb.height = 1;
  EXPECT_EQ(0, Decode(Png(rgb, {Chunk("PLTE", {})}, {0, 1, 2, 3}), &px));
  EXPECT_EQ((Bytes{1, 2, 3, 255}), px);
}

}  // namespace
