// The animated GIF writer: the bytes it lays down, its code stream decoded by
// hand, and whole animations read back with giflib.
#include <gif_lib.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "render/AnimGifWriter.h"
#include "tests/base/TestBuild.h"

namespace {

using Bytes = std::vector<uint8_t>;

// The result of mkdir is left unchecked because the folder is usually there from an earlier call;
// if it could not be made, opening the file fails in the test instead.
std::string OutPath(const char* name) {
  mkdir(BRILLORA_TEST_OUTPUT_DIR, 0755);
  return std::string(BRILLORA_TEST_OUTPUT_DIR) + "/" + name;
}

// Gives an empty vector when the file cannot be opened, so a caller has to check the size before
// it indexes into the bytes.
Bytes ReadFile(const std::string& path) {
  Bytes b;
  if (std::FILE* f = std::fopen(path.c_str(), "rb")) {
    int c;
    while ((c = std::fgetc(f)) != EOF) b.push_back(uint8_t(c));
    std::fclose(f);
  }
  return b;
}

// RGBA pixels, four bytes each, with alpha 255. The width is widened to size_t before the product,
// so the multiplication is not done in 32 bits.
Bytes Solid(uint32_t w, uint32_t h, uint8_t r, uint8_t g, uint8_t b) {
  Bytes p(size_t(w) * h * 4);
  for (size_t i = 0; i < size_t(w) * h; ++i) {
    p[i * 4] = r;
    p[i * 4 + 1] = g;
    p[i * 4 + 2] = b;
    p[i * 4 + 3] = 255;
  }
  return p;
}

// The sub-blocks of image data starting at pos (just after the minimum code
// size byte), joined; pos ends after the closing 0 byte.
Bytes JoinBlocks(const Bytes& file, size_t& pos) {
  Bytes data;
  // A sub-block is a length byte from 1 to 255 followed by that many data bytes; a length of 0
  // closes the list.
  while (pos < file.size() && file[pos] != 0) {
    const size_t n = file[pos++];
    data.insert(data.end(), file.begin() + long(pos), file.begin() + long(pos + n));
    pos += n;
  }
  // Steps over the closing 0, so that a caller can check what follows the image data, such as the
  // file's trailer.
  ++pos;
  return data;
}

// A code with the bit width it was read at, kept so that tests can check where the width grows and
// where it falls back.
struct Code {
  uint32_t value;
  int width;
};

// Reads codes as a GIF decoder does: the width grows when the next free code
// reaches 2^width, and goes back to d + 1 after a clear. Decodes the indices.
std::vector<Code> DecodeCodes(const Bytes& data, int d, Bytes* indices) {
  std::vector<Code> codes;
  // With d = 8 the clear code is 256, the end code 257, the first free code 258 and the starting
  // width 9 bits.
  const uint32_t clear = 1u << d;
  int width = d + 1;
  uint32_t next = clear + 2;
  std::vector<Bytes> table;
  auto reset = [&] {
    // The clear and end codes get empty slots, so that an entry's place in the table equals its
    // code and the first push_back lands on clear + 2.
    table.assign(clear + 2, {});
    for (uint32_t i = 0; i < clear; ++i) table[i] = {uint8_t(i)};
    width = d + 1;
    next = clear + 2;
  };
  reset();
  size_t bit = 0;
  // -1 means no index code since the last clear. The first code after a clear has nothing to
  // extend, so it adds no entry.
  int previous = -1;
  // Stops when fewer bits are left than one code needs, which also ends the loop on a stream
  // without an end code.
  while (bit + size_t(width) <= data.size() * 8) {
    uint32_t v = 0;
    // Codes are packed from the lowest bit of each byte upwards and may straddle bytes: a 9-bit
    // 256 at the start is a 0 byte, then a set lowest bit in the next.
    for (int i = 0; i < width; ++i, ++bit) v |= uint32_t((data[bit / 8] >> (bit % 8)) & 1) << i;
    codes.push_back({v, width});
    // The clear code is recorded at the width in force before the reset; the code after it is read
    // at d + 1 bits again.
    if (v == clear) {
      reset();
      previous = -1;
      continue;
    }
    if (v == clear + 1) break;
    Bytes entry;
    if (v < table.size()) {
      entry = table[v];
    } else if (previous >= 0) {
      // The coder may use an entry the decoder is only about to add. Its string is then the
      // previous one plus that string's first index: indices 7, 7, 7 arrive as codes 7 and 258,
      // and 258 decodes to 7, 7.
      entry = table[size_t(previous)];
      entry.push_back(entry[0]);
    }
    if (indices) indices->insert(indices->end(), entry.begin(), entry.end());
    // Twelve bits address 4096 entries, so the table stops growing there and waits for a clear.
    if (previous >= 0 && next < 4096) {
      Bytes added = table[size_t(previous)];
      added.push_back(entry[0]);
      table.push_back(added);
      ++next;
      // Once entry 511 is added, next is 512 and the following code is read with 10 bits. Growing
      // one code sooner or later would misread the rest of the stream.
      if (next >= (1u << width) && width < 12) ++width;
    }
    previous = int(v);
  }
  return codes;
}

// Offset of the first frame's graphic control extension.
size_t FirstFrame(const Bytes& file) { return file[19] == 0x21 && file[20] == 0xFF ? 38 : 19; }

TEST(AnimGifWriter, FileAndFrameBytes) {
  struct Case {
    uint32_t w, h, delay;
  } cases[] = {{3, 2, 3}, {300, 258, 0}, {1, 1, 515}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << " delay " << c.delay);
    const std::string path = OutPath("gif_bytes.gif");
    AnimGifWriter gif;
    ASSERT_TRUE(AnimGifOpen(gif, path.c_str(), c.w, c.h, c.delay));
    const Bytes frame = Solid(c.w, c.h, 200, 10, 30);
    ASSERT_TRUE(AnimGifAddFrame(gif, frame.data(), c.w, c.h, c.delay, 8, false));
    ASSERT_TRUE(AnimGifClose(gif));
    const Bytes f = ReadFile(path);
    ASSERT_GT(f.size(), 40u);
    EXPECT_EQ(0, std::memcmp(f.data(), "GIF89a", 6));
    const Bytes screen(f.begin() + 6, f.begin() + 19);
    // Width and height, low byte first, then 0xF0 for a global table of two entries, two zero
    // bytes and the two black entries: 13 bytes after the 6-byte signature, so the next block
    // starts at 19.
    const Bytes wantScreen = {uint8_t(c.w), uint8_t(c.w >> 8), uint8_t(c.h), uint8_t(c.h >> 8), 0xF0, 0, 0,
                              0, 0, 0, 0, 0, 0};
    EXPECT_EQ(wantScreen, screen);
    size_t pos = 19;
    if (c.delay != 0) {
      const Bytes loop(f.begin() + 19, f.begin() + 38);
      Bytes want = {0x21, 0xFF, 11};
      for (const char* s = "NETSCAPE2.0"; *s; ++s) want.push_back(uint8_t(*s));
      want.insert(want.end(), {3, 1, 0, 0, 0});
      EXPECT_EQ(want, loop);
      pos = 38;
    }
    EXPECT_EQ(pos, FirstFrame(f));
    const Bytes control(f.begin() + long(pos), f.begin() + long(pos + 8));
    // The flags value 5 is disposal mode 1 shifted left by two, plus the transparency bit; the 0
    // after the delay makes entry 0 the transparent one.
    EXPECT_EQ((Bytes{0x21, 0xF9, 4, 5, uint8_t(c.delay), uint8_t(c.delay >> 8), 0, 0}), control);
    const Bytes descriptor(f.begin() + long(pos + 8), f.begin() + long(pos + 18));
    // 0x87 announces a local colour table of 2^(7 + 1) = 256 entries, which is why 768 bytes are
    // skipped below.
    EXPECT_EQ((Bytes{0x2C, 0, 0, 0, 0, uint8_t(c.w), uint8_t(c.w >> 8), uint8_t(c.h), uint8_t(c.h >> 8), 0x87}),
              descriptor);
    pos += 18;
    // 256 table entries: entry 0 black, the solid colour among the rest.
    EXPECT_EQ((Bytes{0, 0, 0}), Bytes(f.begin() + long(pos), f.begin() + long(pos + 3)));
    pos += 768;
    EXPECT_EQ(8, f[pos++]);
    const Bytes data = JoinBlocks(f, pos);
    // JoinBlocks has left pos on the trailer, so exactly one byte may remain.
    ASSERT_EQ(pos + 1, f.size());
    EXPECT_EQ(0x3B, f.back());
    Bytes indices;
    const std::vector<Code> codes = DecodeCodes(data, 8, &indices);
    // The least a frame can hold is a clear, one index, a second clear and the end code; the
    // checks below index from both ends.
    ASSERT_GE(codes.size(), 4u);
    EXPECT_EQ(256u, codes.front().value);
    EXPECT_EQ(256u, codes[codes.size() - 2].value);
    EXPECT_EQ(257u, codes.back().value);
    EXPECT_EQ(size_t(c.w) * c.h, indices.size());
  }
}

TEST(AnimGifWriter, OnePixelFrameCodes) {
  const std::string path = OutPath("gif_one_pixel.gif");
  AnimGifWriter gif;
  ASSERT_TRUE(AnimGifOpen(gif, path.c_str(), 1, 1, 0));
  const Bytes px = Solid(1, 1, 9, 99, 199);
  ASSERT_TRUE(AnimGifAddFrame(gif, px.data(), 1, 1, 0));
  // The fourth byte of a pixel in previous holds its colour table index, not alpha.
  const uint32_t index = gif.previous[3];
  ASSERT_TRUE(AnimGifClose(gif));
  const Bytes f = ReadFile(path);
  // Header 19, control block and descriptor 18, table 768 and the minimum code size byte 1; with
  // delay 0 there is no loop block to skip.
  size_t pos = 19 + 18 + 768 + 1;
  const Bytes data = JoinBlocks(f, pos);
  // Four 9-bit codes in 36 bits: five bytes, the last filled up with zeros.
  ASSERT_EQ(5u, data.size());
  EXPECT_EQ(0, data[4] >> 4);
  const std::vector<Code> codes = DecodeCodes(data, 8, nullptr);
  ASSERT_EQ(4u, codes.size());
  EXPECT_EQ(256u, codes[0].value);
  EXPECT_EQ(index, codes[1].value);
  EXPECT_EQ(256u, codes[2].value);
  EXPECT_EQ(257u, codes[3].value);
  for (const Code& c : codes) EXPECT_EQ(9, c.width);
}

// Noise fills the dictionary: the coder clears when the next code reaches
// 4095, after 3838 new entries, and never writes a code wider than 12 bits.
TEST(AnimGifWriter, DictionaryClearsAt4095) {
  const uint32_t w = 100, h = 100;
  // WriteLzwFrame is called directly on pixels that already carry their index in the fourth byte;
  // the colour bytes stay 0.
  Bytes indexed(size_t(w) * h * 4, 0);
  uint32_t seed = 12345;
  for (size_t i = 0; i < size_t(w) * h; ++i) {
    seed = seed * 1664525u + 1013904223u;
    // The top byte is taken because the low bits of such a generator repeat after short periods,
    // which would compress too well. The fixed seed gives the same noise on every run.
    indexed[i * 4 + 3] = uint8_t(seed >> 24);
  }
  GifPaletteTree palette;
  palette.bitDepth = 8;
  const std::string path = OutPath("gif_noise.lzw");
  std::FILE* file = std::fopen(path.c_str(), "wb");
  ASSERT_NE(nullptr, file);
  ASSERT_TRUE(anim_gif::WriteLzwFrame(file, indexed.data(), 0, 0, w, h, 0, palette));
  std::fclose(file);
  const Bytes f = ReadFile(path);
  // No file header was written here, so the offsets count from the control block.
  size_t pos = 18 + 768 + 1;
  Bytes indices;
  const std::vector<Code> codes = DecodeCodes(JoinBlocks(f, pos), 8, &indices);
  std::vector<size_t> clears;
  for (size_t i = 0; i < codes.size(); ++i) {
    EXPECT_LE(codes[i].width, 12);
    if (codes[i].value == 256) clears.push_back(i);
  }
  // With three clears, clears[1] comes from a full dictionary; with two it would be the closing
  // one.
  ASSERT_GE(clears.size(), 3u);
  // Codes 258 to 4095 make 3838 entries, one for each index code the coder writes between the
  // clears.
  EXPECT_EQ(3838u, clears[1] - clears[0] - 1);
  EXPECT_EQ(12, codes[clears[1]].width);
  EXPECT_EQ(9, codes[clears[1] + 1].width);
  ASSERT_EQ(size_t(w) * h, indices.size());
  for (size_t i = 0; i < indices.size(); ++i) ASSERT_EQ(indexed[i * 4 + 3], indices[i]) << i;
}

TEST(AnimGifWriter, TransparentIndexForUnchangedPixels) {
  const uint32_t w = 16, h = 8;
  const std::string path = OutPath("gif_changes.gif");
  AnimGifWriter gif;
  ASSERT_TRUE(AnimGifOpen(gif, path.c_str(), w, h, 5));
  Bytes frame(size_t(w) * h * 4);
  for (size_t i = 0; i < frame.size(); ++i) frame[i] = uint8_t(i * 37 + i / 7);
  ASSERT_TRUE(AnimGifAddFrame(gif, frame.data(), w, h, 5));
  // The first frame has nothing beneath it to show through, so entry 0 may not occur.
  for (size_t i = 0; i < size_t(w) * h; ++i) ASSERT_NE(0, gif.previous[i * 4 + 3]) << "first frame, pixel " << i;

  // A frame written before: its colours again, so every pixel keeps its place.
  Bytes written(gif.previous);
  // The copy carries table indices in its fourth bytes; they are set back to 255 to make it an
  // ordinary input frame.
  for (size_t i = 0; i < size_t(w) * h; ++i) written[i * 4 + 3] = 255;
  ASSERT_TRUE(AnimGifAddFrame(gif, written.data(), w, h, 5));
  for (size_t i = 0; i < size_t(w) * h; ++i) ASSERT_EQ(0, gif.previous[i * 4 + 3]) << "repeat, pixel " << i;

  // One changed pixel gets an entry of exactly its colour.
  written[40 * 4] = 1;
  written[40 * 4 + 1] = 2;
  written[40 * 4 + 2] = 3;
  ASSERT_TRUE(AnimGifAddFrame(gif, written.data(), w, h, 5));
  for (size_t i = 0; i < size_t(w) * h; ++i) {
    if (i == 40) continue;
    ASSERT_EQ(0, gif.previous[i * 4 + 3]) << i;
  }
  EXPECT_NE(0, gif.previous[40 * 4 + 3]);
  // Pixel 40 starts at byte 160.
  EXPECT_EQ((Bytes{1, 2, 3}), Bytes(gif.previous.begin() + 160, gif.previous.begin() + 163));
  ASSERT_TRUE(AnimGifClose(gif));
}

TEST(AnimGifWriter, DitherTableSpansTheRamp) {
  Bytes ramp;
  for (int i = 0; i < 512; ++i) {
    // Grey runs from 20 at i = 0 to 20 + 511 * 200 / 511 = 220 at the end.
    const uint8_t v = uint8_t(20 + i * 200 / 511);
    ramp.insert(ramp.end(), {v, v, v, 255});
  }
  GifPaletteTree palette;
  anim_gif::BuildFramePalette(nullptr, ramp.data(), 512, 1, 8, true, palette);
  // Entry 0 is kept for transparency, so the darkest colour sits at entry 1 and the lightest at
  // 255.
  EXPECT_EQ(20, palette.red[1]);
  EXPECT_EQ(20, palette.blue[1]);
  EXPECT_EQ(220, palette.red[255]);
  EXPECT_EQ(220, palette.green[255]);
  Bytes out(ramp.size());
  anim_gif::DitherToPalette(nullptr, ramp.data(), out.data(), 512, 1, palette);
  for (size_t i = 0; i < 512; ++i) {
    const int e = out[i * 4 + 3];
    ASSERT_GE(e, 1);
    EXPECT_EQ(palette.red[e], out[i * 4]);
  }
}

TEST(AnimGifWriter, RefusesBadSizesAndReportsFailedWrites) {
  AnimGifWriter gif;
  const std::string path = OutPath("gif_refused.gif");
  EXPECT_FALSE(AnimGifOpen(gif, path.c_str(), 0, 10, 3));
  // The size fields have 16 bits, so 65535 is the largest side they can hold.
  EXPECT_FALSE(AnimGifOpen(gif, path.c_str(), 10, 65536, 3));
  EXPECT_FALSE(AnimGifOpen(gif, "/nonexistent-folder/x.gif", 4, 4, 3));
  const Bytes frame = Solid(4, 4, 1, 2, 3);
  // No open has succeeded yet, so there is no file to add to or to close.
  EXPECT_FALSE(AnimGifAddFrame(gif, frame.data(), 4, 4, 3));
  EXPECT_FALSE(AnimGifClose(gif));

  ASSERT_TRUE(AnimGifOpen(gif, path.c_str(), 4, 4, 3));
  EXPECT_FALSE(AnimGifAddFrame(gif, frame.data(), 4, 3, 3));
  // 2 x 8 has as many pixels as 4 x 4, so comparing the pixel count alone would let it through.
  EXPECT_FALSE(AnimGifAddFrame(gif, frame.data(), 2, 8, 3));
  EXPECT_TRUE(AnimGifAddFrame(gif, frame.data(), 4, 4, 3));
  EXPECT_TRUE(AnimGifClose(gif));
  EXPECT_FALSE(AnimGifClose(gif));

  // Every write to /dev/full fails once the buffer is flushed.
  ASSERT_TRUE(AnimGifOpen(gif, "/dev/full", 4, 4, 3));
  // The frame takes under a kilobyte and stays in the stdio buffer, so the error first shows when
  // closing flushes it.
  EXPECT_TRUE(AnimGifAddFrame(gif, frame.data(), 4, 4, 3));
  EXPECT_FALSE(AnimGifClose(gif));
}

// A moving disc over a gradient, with a speckle that changes every frame.
Bytes MovingFrame(uint32_t w, uint32_t h, int k) {
  Bytes p(size_t(w) * h * 4);
  const int r = int(h) * 3 / 20;  // 60 at 400
  // The disc starts touching the left edge and moves two pixels a frame; at 400 wide its centre
  // reaches 60 + 238 = 298 in the last of 120 frames, still inside the picture.
  const int cx = r + k * 2, cy = int(h) / 2;
  for (uint32_t y = 0; y < h; ++y)
    for (uint32_t x = 0; x < w; ++x) {
      uint8_t* q = &p[(size_t(y) * w + x) * 4];
      const int dx = int(x) - cx, dy = int(y) - cy;
      if (dx * dx + dy * dy < r * r) {
        q[0] = uint8_t(128 + dx * 2);
        q[1] = uint8_t(100 + dy + k);
        q[2] = uint8_t((x * y + unsigned(k) * 31) & 255);
      } else {
        q[0] = uint8_t(x * 255 / w);
        q[1] = uint8_t(y * 255 / h);
        q[2] = 90;
      }
      q[3] = 255;
    }
  return p;
}

TEST(AnimGifWriter, GiflibReadsBackWhatWasWritten) {
  // The full animation, which a person looks at, in the plain build; a
  // smaller one drives the same round trip under a sanitizer.
  const uint32_t w = kSanitizedBuild ? 160 : 400, h = w, frames = kSanitizedBuild ? 40 : 120;
  const std::string path = OutPath("gif_animation.gif");
  AnimGifWriter gif;
  ASSERT_TRUE(AnimGifOpen(gif, path.c_str(), w, h, 3));
  std::vector<Bytes> written;
  for (uint32_t k = 0; k < frames; ++k) {
    const Bytes frame = MovingFrame(w, h, int(k));
    ASSERT_TRUE(AnimGifAddFrame(gif, frame.data(), w, h, 3));
    Bytes rgb(size_t(w) * h * 3);
    // What giflib reads is compared with previous, not with the input, because the palette changes
    // colours. It is copied after each frame, since the next one updates it.
    for (size_t i = 0; i < size_t(w) * h; ++i) std::memcpy(&rgb[i * 3], &gif.previous[i * 4], 3);
    written.push_back(std::move(rgb));
  }
  ASSERT_TRUE(AnimGifClose(gif));

  int error = 0;
  GifFileType* g = DGifOpenFileName(path.c_str(), &error);
  ASSERT_NE(nullptr, g) << GifErrorString(error);
  ASSERT_EQ(GIF_OK, DGifSlurp(g)) << GifErrorString(g->Error);
  ASSERT_EQ(int(frames), g->ImageCount);
  EXPECT_EQ(int(w), g->SWidth);
  EXPECT_EQ(int(h), g->SHeight);

  // The loop block: NETSCAPE2.0 then the sub-block 1, count 0.
  const SavedImage& first = g->SavedImages[0];
  bool loop = false;
  // The block after the name is read too, so the search stops one short of the end.
  for (int e = 0; e + 1 < first.ExtensionBlockCount; ++e) {
    const ExtensionBlock& b = first.ExtensionBlocks[e];
    if (b.Function == APPLICATION_EXT_FUNC_CODE && b.ByteCount == 11 && !std::memcmp(b.Bytes, "NETSCAPE2.0", 11)) {
      const ExtensionBlock& s = first.ExtensionBlocks[e + 1];
      loop = s.ByteCount == 3 && s.Bytes[0] == 1 && s.Bytes[1] == 0 && s.Bytes[2] == 0;
    }
  }
  EXPECT_TRUE(loop);

  // Frames are laid over one canvas, as a viewer does: disposal mode 1 leaves the last picture
  // standing, and index 0 lets it show.
  Bytes canvas(size_t(w) * h * 3, 0);
  for (int k = 0; k < g->ImageCount; ++k) {
    const SavedImage& im = g->SavedImages[k];
    GraphicsControlBlock gcb;
    ASSERT_EQ(GIF_OK, DGifSavedExtensionToGCB(g, k, &gcb));
    EXPECT_EQ(3, gcb.DelayTime);
    EXPECT_EQ(1, gcb.DisposalMode);
    EXPECT_EQ(0, gcb.TransparentColor);
    ASSERT_NE(nullptr, im.ImageDesc.ColorMap);
    ASSERT_EQ(256, im.ImageDesc.ColorMap->ColorCount);
    for (size_t i = 0; i < size_t(w) * h; ++i) {
      const int index = im.RasterBits[i];
      if (k == 0) {
        ASSERT_NE(0, index) << i;
      }
      if (index == 0) continue;
      const GifColorType& c = im.ImageDesc.ColorMap->Colors[index];
      canvas[i * 3] = c.Red;
      canvas[i * 3 + 1] = c.Green;
      canvas[i * 3 + 2] = c.Blue;
    }
    // Comparing after every frame names the first one that goes wrong, before its error carries
    // into later frames.
    ASSERT_EQ(written[size_t(k)], canvas) << "frame " << k;
  }
  DGifCloseFile(g, &error);
}

}  // namespace
