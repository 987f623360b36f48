// BMFont descriptions, text measuring and line layout, without GL: a line
// drawer that records what DrawText would draw stands in for the GL one.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "framework/gl/BitmapFont.h"
#include "framework/gl/ResourceBundle.h"

namespace {

using Bytes = std::vector<uint8_t>;

// ---------------------------------------------------------------------------
// Hand-made descriptions
// ---------------------------------------------------------------------------

void U8(Bytes& b, unsigned v) { b.push_back(static_cast<uint8_t>(v)); }
void U16(Bytes& b, unsigned v) {
  U8(b, v & 0xFF);
  U8(b, (v >> 8) & 0xFF);
}
void U32(Bytes& b, uint32_t v) {
  U16(b, v & 0xFFFF);
  U16(b, v >> 16);
}

struct Char {
  uint32_t id;
  int x, y, w, h, xo, yo, xa, channel;
};

class Fnt {
 public:
  Fnt() : bytes_{'B', 'M', 'F', 3} {}
  Fnt& Block(int type, const Bytes& body) {
    U8(bytes_, static_cast<unsigned>(type));
    U32(bytes_, static_cast<uint32_t>(body.size()));
    bytes_.insert(bytes_.end(), body.begin(), body.end());
    return *this;
  }
  Fnt& Common(int lineHeight, int base, int w, int h) {
    Bytes b;
    U16(b, lineHeight);
    U16(b, base);
    U16(b, w);
    U16(b, h);
    U16(b, 1);
    for (int i = 0; i < 5; ++i) U8(b, 0);
    return Block(2, b);
  }
  Fnt& Chars(const std::vector<Char>& chars) {
    Bytes b;
    for (const Char& c : chars) {
      U32(b, c.id);
      U16(b, c.x);
      U16(b, c.y);
      U16(b, c.w);
      U16(b, c.h);
      U16(b, static_cast<uint16_t>(c.xo));
      U16(b, static_cast<uint16_t>(c.yo));
      U16(b, static_cast<uint16_t>(c.xa));
      U8(b, 0);
      U8(b, static_cast<unsigned>(c.channel));
    }
    return Block(4, b);
  }
  Fnt& Kerning(const std::vector<std::vector<int>>& pairs) {
    Bytes b;
    for (const auto& p : pairs) {
      U32(b, static_cast<uint32_t>(p[0]));
      U32(b, static_cast<uint32_t>(p[1]));
      U16(b, static_cast<uint16_t>(p[2]));
    }
    return Block(5, b);
  }
  Fnt& Raw(const Bytes& b) {
    bytes_.insert(bytes_.end(), b.begin(), b.end());
    return *this;
  }
  const Bytes& bytes() const { return bytes_; }

 private:
  Bytes bytes_;
};

// A small font on a 64 x 64 page: 'A' 10 wide advancing 12, 'B' advancing 8,
// space advancing 5, '|' advancing 3; line height 20.
Fnt SmallFont() {
  Fnt f;
  f.Block(1, Bytes(20, 0)).Common(20, 16, 64, 64);
  f.Chars({{'A', 0, 0, 10, 14, 1, 2, 12, 15},
           {'B', 10, 0, 8, 14, 0, 2, 8, 15},
           {' ', 0, 0, 0, 0, 0, 0, 5, 15},
           {'|', 20, 0, 2, 18, 0, 0, 3, 15}});
  return f;
}

bool LoadInto(BitmapFont& font, const Fnt& f) { return font.Load(f.bytes().data(), f.bytes().size(), 0); }

// ---------------------------------------------------------------------------
// A recording line drawer
// ---------------------------------------------------------------------------

struct DrawnLine {
  std::vector<float> xy, st;
  int glyphs() const { return static_cast<int>(xy.size() / 12); }
  float Left(int glyph) const { return xy[glyph * 12]; }
  float Top(int glyph) const { return xy[glyph * 12 + 1]; }
};
std::vector<DrawnLine> drawn;

void Record(const BitmapFont&, const float* xy, const float* st, int vertexCount) {
  drawn.push_back({std::vector<float>(xy, xy + vertexCount * 2), std::vector<float>(st, st + vertexCount * 2)});
}

class BitmapFontDrawing : public ::testing::Test {
 protected:
  void SetUp() override {
    drawn.clear();
    BitmapFont::SetLineDrawer(Record);
    ASSERT_TRUE(LoadInto(font, SmallFont()));
  }
  void TearDown() override { BitmapFont::SetLineDrawer(nullptr); }
  BitmapFont font;
};

// ---------------------------------------------------------------------------
// Loading
// ---------------------------------------------------------------------------

TEST(BitmapFontLoad, ReadsCommonCharsAndKerning) {
  Fnt f = SmallFont();
  f.Kerning({{'A', 'B', -2}, {'A', ' ', 3}, {300, 'A', 7}, {'Z', 'A', 1}});
  BitmapFont font;
  ASSERT_TRUE(LoadInto(font, f));
  EXPECT_EQ(font.lineHeight, 20);
  EXPECT_EQ(font.base, 16);
  EXPECT_EQ(font.scaleW, 64);
  EXPECT_EQ(font.scaleH, 64);
  EXPECT_EQ(font.GlyphCount(), 4);
  const BitmapGlyph* a = font.FindGlyph('A');
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->width, 10);
  EXPECT_EQ(a->xoffset, 1);
  EXPECT_EQ(a->yoffset, 2);
  EXPECT_EQ(a->xadvance, 12);
  // Kerning is stored on the first character; first 300 and a first without a glyph are dropped.
  EXPECT_EQ(font.GetKerning('A', 'B'), -2.0f);
  EXPECT_EQ(font.GetKerning('A', ' '), 3.0f);
  EXPECT_EQ(font.GetKerning('B', 'A'), 0.0f);
  EXPECT_EQ(a->kerning.size(), 4u);
}

TEST(BitmapFontLoad, ChannelMasksAndFirstDefinitionWins) {
  struct Case {
    int channel;
    uint32_t mask;
  } cases[] = {{1, 0x00010000u}, {2, 0x00000100u}, {4, 0x00000001u}, {8, 0x01000000u}, {15, 0}, {3, 0}};
  for (const Case& c : cases) {
    BitmapFont font;
    font.AddGlyph('x', 0, 0, 1, 1, 0, 0, 1, 0, c.channel);
    EXPECT_EQ(font.FindGlyph('x')->channelMask, c.mask) << c.channel;
  }
  BitmapFont font;
  font.AddGlyph('x', 1, 0, 1, 1, 0, 0, 1, 0, 0);
  font.AddGlyph('x', 2, 0, 1, 1, 0, 0, 1, 0, 0);
  font.AddGlyph(-5, 3, 0, 1, 1, 0, 0, 1, 0, 0);  // ignored
  EXPECT_EQ(font.FindGlyph('x')->x, 1);
  EXPECT_EQ(font.GlyphCount(), 1);
}

TEST(BitmapFontLoad, EndsAndFaults) {
  const Bytes magic = {'B', 'M', 'F', 3};
  struct Case {
    const char* what;
    Bytes file;
    bool ok;
    int glyphs;
  } cases[] = {
      {"magic only", magic, true, 0},
      {"magic and a type byte", Fnt().Raw({4}).bytes(), true, 0},
      {"type 0 ends at once", Fnt().Raw({0, 9, 9, 9}).bytes(), true, 0},
      {"type 0 after the chars", Fnt().Chars({{'a', 0, 0, 1, 1, 0, 0, 1, 0}}).Raw({0, 7, 7}).bytes(), true, 1},
      {"wrong version", {'B', 'M', 'F', 2, 1, 0, 0, 0, 0}, false, 0},
      {"not a font", {'P', 'N', 'G', 3}, false, 0},
      {"too short for the magic", {'B', 'M'}, false, 0},
      {"block type 6", Fnt().Chars({{'a', 0, 0, 1, 1, 0, 0, 1, 0}}).Block(6, {}).bytes(), false, 1},
      {"common block shorter than its fields", Fnt().Block(2, {1, 0, 2}).bytes(), false, 0},
      {"size field cut short", Fnt().Raw({4, 20, 0}).bytes(), false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    BitmapFont font;
    EXPECT_EQ(font.Load(c.file.data(), c.file.size(), 0), c.ok);
    EXPECT_EQ(font.GlyphCount(), c.glyphs);
  }
}

TEST(BitmapFontLoad, BlockLongerThanTheDataLeftFailsAndKeepsEarlierGlyphs) {
  Fnt f;
  f.Chars({{'a', 0, 0, 1, 1, 0, 0, 1, 0}});
  Bytes file = f.bytes();
  // A chars block that claims 4000 bytes but holds one record.
  const Bytes more = Fnt().Chars({{'b', 0, 0, 1, 1, 0, 0, 1, 0}}).bytes();
  file.insert(file.end(), more.begin() + 4, more.end());
  file[file.size() - 24] = 0xA0;  // size low byte
  file[file.size() - 23] = 0x0F;  // 0x0FA0 = 4000
  BitmapFont font;
  EXPECT_FALSE(font.Load(file.data(), file.size(), 0));
  EXPECT_TRUE(font.HasGlyph('a'));
  EXPECT_FALSE(font.HasGlyph('b'));

  // Every cut of a good description loads or fails without reading past the cut.
  const Bytes good = SmallFont().Kerning({{'A', 'B', -2}}).bytes();
  for (size_t n = 0; n < good.size(); ++n) {
    Bytes cut(good.begin(), good.begin() + static_cast<long>(n));
    BitmapFont f2;
    f2.Load(cut.data(), cut.size(), 0);
  }
}

TEST(BitmapFontLoad, FallbackGlyph) {
  BitmapFont font;
  EXPECT_TRUE(LoadInto(font, Fnt().Common(20, 16, 64, 64).Chars({{0xFFFFFFFFu, 30, 30, 6, 6, 0, 0, 7, 15}})));
  EXPECT_EQ(font.GlyphCount(), 0);
  EXPECT_EQ(font.fallback.x, 30);
  EXPECT_EQ(font.fallback.xadvance, 7);
  EXPECT_FALSE(font.HasGlyph(-1));
  // Characters without a glyph measure as the fallback.
  EXPECT_FLOAT_EQ(font.GetTextWidth("xyz", 1.0f), 21.0f);
}

// ---------------------------------------------------------------------------
// Measuring and layout
// ---------------------------------------------------------------------------

TEST_F(BitmapFontDrawing, WidthCountsTheBarAndScales) {
  EXPECT_FLOAT_EQ(font.GetTextWidth("AB", 1.0f), 20.0f);
  EXPECT_FLOAT_EQ(font.GetTextWidth("A|B", 1.0f), 23.0f);  // "|" is an ordinary character here
  font.SizeFactor = 1.0f / 30.0f;
  font.ScaleX = 0.61f;
  font.AdvanceScale = 2.0f;
  EXPECT_NEAR(font.GetTextWidth("AB", 30.0f), 20.0f * 0.61f * 2.0f, 1e-4);
  // No glyph and no fallback: no width.
  EXPECT_FLOAT_EQ(font.GetTextWidth("\x7f\xff", 30.0f), 0.0f);
  EXPECT_FLOAT_EQ(font.GetTextWidth(nullptr, 30.0f), 0.0f);
}

// "AB" is 20 units wide at size 1: a text keeps its size where it fits and is
// made just as wide as its room where it does not.
TEST_F(BitmapFontDrawing, FittedSizeShrinksOnlyWhatDoesNotFit) {
  struct Case {
    const char* text;
    float size, width, fitted;
  };
  const Case cases[] = {
      {"AB", 2.0f, 50.0f, 2.0f},    // 40 wide: room to spare
      {"AB", 2.0f, 40.0f, 2.0f},    // exactly as wide as its room
      {"AB", 2.0f, 30.0f, 1.5f},    // 40 wide in 30
      {"AB", 2.0f, 0.0f, 0.0f},     // no room at all
      {"AB", 2.0f, -5.0f, 0.0f},    // less than none
      {"", 2.0f, 10.0f, 2.0f},      // nothing to fit
      {nullptr, 2.0f, 10.0f, 2.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.width);
    EXPECT_FLOAT_EQ(font.FittedSize(c.text, c.size, c.width), c.fitted);
    if (c.text && c.width > 0.0f) {
      EXPECT_LE(font.GetTextWidth(c.text, font.FittedSize(c.text, c.size, c.width)), c.width);
    }
  }
}

TEST_F(BitmapFontDrawing, AlignmentPlacesTheLineOnX) {
  struct Case {
    int align;
    float penX;  // where the first glyph's pen starts
  } cases[] = {{0, 100.0f}, {1, 90.0f}, {2, 80.0f}};
  for (const Case& c : cases) {
    drawn.clear();
    font.DrawText("AB", c.align, 100.0f, 50.0f, 1.0f);
    ASSERT_EQ(drawn.size(), 1u);
    ASSERT_EQ(drawn[0].glyphs(), 2);
    EXPECT_FLOAT_EQ(drawn[0].Left(0), c.penX + 1.0f);  // xoffset of 'A'
    EXPECT_FLOAT_EQ(drawn[0].Left(1), c.penX + 12.0f);
    EXPECT_FLOAT_EQ(drawn[0].Top(0), 52.0f);  // y + yoffset
  }
}

TEST_F(BitmapFontDrawing, GlyphQuadAndTextureWindow) {
  font.DrawTextLine("A", 10.0f, 20.0f, 2.0f, 0.0f);
  ASSERT_EQ(drawn.size(), 1u);
  const DrawnLine& l = drawn[0];
  // (left, top), (left, bottom), (right, top), (left, bottom), (right, top), (right, bottom).
  const std::vector<float> xy = {12, 24, 12, 52, 32, 24, 12, 52, 32, 24, 32, 52};
  EXPECT_EQ(l.xy, xy);
  // Half a texel in at the top-left: s0 = 0.5 / 64, s1 = s0 + 10 / 64.
  EXPECT_FLOAT_EQ(l.st[0], 0.5f / 64);
  EXPECT_FLOAT_EQ(l.st[1], 0.5f / 64);
  EXPECT_FLOAT_EQ(l.st[4], 10.5f / 64);
  EXPECT_FLOAT_EQ(l.st[11], 14.5f / 64);
}

TEST_F(BitmapFontDrawing, BarsBreakLines) {
  struct Case {
    const char* text;
    std::vector<int> glyphsPerLine;  // of the lines drawn
    std::vector<float> tops;         // top of each drawn line's first glyph
  } cases[] = {
      {"A|B", {1, 1}, {2, 22}},
      {"A||B", {1, 1}, {2, 42}},  // an empty line still advances
      {"AB|", {2}, {2}},          // a bar at the end adds nothing
      {"|A", {1}, {22}},
      {"", {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    drawn.clear();
    font.DrawText(c.text, 0, 0.0f, 0.0f, 1.0f);
    ASSERT_EQ(drawn.size(), c.glyphsPerLine.size());
    for (size_t i = 0; i < drawn.size(); ++i) {
      EXPECT_EQ(drawn[i].glyphs(), c.glyphsPerLine[i]);
      EXPECT_FLOAT_EQ(drawn[i].Top(0), c.tops[i]);
    }
  }
}

TEST_F(BitmapFontDrawing, CentredLinesEachCentreOnX) {
  font.LineScale = 1.5f;
  font.DrawText("AB|A", 1, 100.0f, 0.0f, 2.0f);
  ASSERT_EQ(drawn.size(), 2u);
  EXPECT_FLOAT_EQ(drawn[0].Left(0), 100.0f - 20.0f + 2.0f);  // width 40 at size 2
  EXPECT_FLOAT_EQ(drawn[1].Left(0), 100.0f - 12.0f + 2.0f);
  EXPECT_FLOAT_EQ(drawn[1].Top(0) - drawn[0].Top(0), 20.0f * 1.5f * 2.0f);
}

TEST_F(BitmapFontDrawing, SingleLineModeDrawsTheBar) {
  font.multiLine = 0;
  font.DrawText("A|B", 0, 0.0f, 0.0f, 1.0f);
  ASSERT_EQ(drawn.size(), 1u);
  EXPECT_EQ(drawn[0].glyphs(), 3);
}

TEST_F(BitmapFontDrawing, MaxLineWidthCutsWhereThePenPassesIt) {
  // Pens after each glyph of "AAAA": 12, 24, 36, 48.
  struct Case {
    float max;
    int glyphs;
  } cases[] = {{40.0f, 3}, {36.0f, 3}, {35.9f, 2}, {11.0f, 0}, {1000000.0f, 4}};
  for (const Case& c : cases) {
    drawn.clear();
    font.MaxLineWidth = c.max;
    font.DrawText("AAAA", 0, 50.0f, 0.0f, 1.0f);
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_EQ(drawn[0].glyphs(), c.glyphs) << c.max;
  }
  // Space extra counts towards the width.
  drawn.clear();
  font.MaxLineWidth = 20.0f;
  font.DrawTextLine(" A", 0.0f, 0.0f, 1.0f, 10.0f);
  EXPECT_EQ(drawn[0].glyphs(), 1);
}

TEST_F(BitmapFontDrawing, OverlongTextDrawsWhatTheArraysHold) {
  const std::string line(600, 'B');
  font.DrawTextLine(line.c_str(), 0.0f, 0.0f, 1.0f, 0.0f);
  ASSERT_EQ(drawn.size(), 1u);
  EXPECT_EQ(drawn[0].glyphs(), BitmapFont::kMaxLineGlyphs);
  // Lines of a multi-line text are cut to 259 characters.
  drawn.clear();
  font.DrawText((line + "|A").c_str(), 0, 0.0f, 0.0f, 1.0f);
  ASSERT_EQ(drawn.size(), 2u);
  EXPECT_EQ(drawn[0].glyphs(), BitmapFont::kMaxLineChars);
  EXPECT_EQ(drawn[1].glyphs(), 1);
}

TEST_F(BitmapFontDrawing, MissingGlyphsWithoutFallbackDrawNothingAndDoNotAdvance) {
  font.DrawTextLine("A\x01" "A", 0.0f, 0.0f, 1.0f, 0.0f);
  ASSERT_EQ(drawn[0].glyphs(), 3);
  EXPECT_FLOAT_EQ(drawn[0].Left(2), 13.0f);  // the second 'A' at pen 12
  // The empty fallback quad has no area.
  EXPECT_FLOAT_EQ(drawn[0].xy[12], drawn[0].xy[16]);
}

// ---------------------------------------------------------------------------
// The program's own font
// ---------------------------------------------------------------------------

TEST(UIFontResource, HoldsTheGlyphSetAndReadsAsANormalUIFont) {
  size_t size = 0;
  auto data = ReadWholeFile(BRILLORA_TEST_RESOURCE_DIR "/uitext.fnt", &size);
  ASSERT_TRUE(data) << "generated resources missing";
  BitmapFont font;
  ASSERT_TRUE(font.Load(data.get(), size, 0));

  // Exactly printable ASCII and the three Latin-1 signs: the set decides which keys type text.
  for (int c = 0; c < 256; ++c) {
    const bool wanted = (c >= 32 && c <= 126) || c == 0xB0 || c == 0xB1 || c == 0xB3;
    EXPECT_EQ(font.HasGlyph(c), wanted) << c;
  }
  // A power-of-two page, and every glyph inside it.
  auto pow2 = [](int v) { return v > 0 && (v & (v - 1)) == 0; };
  EXPECT_TRUE(pow2(font.scaleW));
  EXPECT_TRUE(pow2(font.scaleH));
  for (int c = 32; c < 256; ++c) {
    const BitmapGlyph* g = font.FindGlyph(c);
    if (!g) continue;
    EXPECT_LE(g->x + g->width + 1, font.scaleW) << c;  // with the half texel sampled past it
    EXPECT_LE(g->y + g->height + 1, font.scaleH) << c;
  }
  // At the UI's scale (0.61 units a texel at size 30) a line of size s is about s tall.
  font.SizeFactor = 1.0f / 30.0f;
  font.ScaleX = font.ScaleY = 0.61f;
  EXPECT_NEAR(font.LineAdvance(20.0f), 20.0f, 1.0f);
  const float w = font.GetTextWidth("Refractive Index", 17.0f);
  EXPECT_GT(w, 100.0f);
  EXPECT_LT(w, 170.0f);
}

}  // namespace
