/*
 * Turns a binary font description into a glyph table and draws text from it as textured triangles.
 * Load walks the blocks and hands their records to SetCommon, AddGlyph and AddKerningPair. Drawing
 * goes from DrawText, through the multi-line or the aligned step, to DrawTextLine, where
 * LayoutLine fills two file-wide arrays and the current line drawer consumes them. Measuring and
 * layout use the same scale factors, so an aligned line lands where its measured width says unless
 * it is cut. Until a description is loaded, each character falls back to an empty glyph.
 */
#include "framework/gl/BitmapFont.h"

#include <GL/gl.h>

#include <algorithm>
#include <cstring>

#include "framework/gl/DrawPrimitives.h"

BitmapFont* UIFont = nullptr;

namespace {

// ---------------------------------------------------------------------------
// Description reading
// ---------------------------------------------------------------------------

constexpr uint8_t kMagic[4] = {'B', 'M', 'F', 3};
// A 4-byte id, seven 2-byte fields, then one byte each for page and channel: 4 + 14 + 2 = 20.
constexpr size_t kCharRecordSize = 20;
constexpr size_t kKerningRecordSize = 10;
constexpr size_t kCommonFieldsSize = 8;  // line height, base, scale W, scale H

// Built byte by byte, low byte first, so neither alignment nor the host's byte order matters: 0x2C
// 0x01 gives 300.
uint16_t U16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
int16_t I16(const uint8_t* p) { return static_cast<int16_t>(U16(p)); }
// Each byte is widened before its shift; as a plain int, a top byte of 128 or more would be
// shifted into the sign bit.
uint32_t U32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
         (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

// Only single-bit channels have a mask; a combined value such as 15 gives 0.
uint32_t ChannelMask(int channel) {
  switch (channel) {
    case 1: return 0x00010000u;
    case 2: return 0x00000100u;
    case 4: return 0x00000001u;
    case 8: return 0x01000000u;
    default: return 0u;
  }
}

// ---------------------------------------------------------------------------
// Drawing
// ---------------------------------------------------------------------------

// The arrays of one line: 6 vertices a glyph, two floats a vertex.
float lineXY[BitmapFont::kMaxLineGlyphs * 12];
// Both arrays are overwritten by the next line of any font, so a line drawer must use or copy them
// before it returns.
float lineST[BitmapFont::kMaxLineGlyphs * 12];

BitmapFont::LineDrawer lineDrawer = BitmapFont::DrawLineWithGL;

}  // namespace

BitmapFont::~BitmapFont() { DeleteTexture(texture); }

void BitmapFont::SetLineDrawer(LineDrawer drawer) { lineDrawer = drawer ? drawer : DrawLineWithGL; }

// Enables no client arrays itself: the vertex and texture coordinate arrays must already be on
// when a line is drawn.
void BitmapFont::DrawLineWithGL(const BitmapFont& font, const float* xy, const float* st, int vertexCount) {
  const uint32_t previous = GetBoundTexture();
  BindTexture(font.texture);
  glColor4f(font.colour[0], font.colour[1], font.colour[2], font.colour[3]);
  glVertexPointer(2, GL_FLOAT, 0, xy);
  glTexCoordPointer(2, GL_FLOAT, 0, st);
  if (vertexCount > 0) glDrawArrays(GL_TRIANGLES, 0, vertexCount);
  glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
  BindTexture(previous);
}

// ---------------------------------------------------------------------------
// Loading
// ---------------------------------------------------------------------------

bool BitmapFont::Load(const uint8_t* data, size_t size, uint32_t textureId) {
  // Loading again with the same id must not delete the texture that is about to be used.
  if (texture != 0 && texture != textureId) DeleteTexture(texture);
  // Stored before the data is checked, so a description that fails still leaves the texture owned
  // and freed by the destructor.
  texture = textureId;
  if (!data || size < sizeof(kMagic) || std::memcmp(data, kMagic, sizeof(kMagic)) != 0) return false;

  size_t pos = sizeof(kMagic);
  while (pos < size) {
    const uint8_t type = data[pos++];
    // Type 0, or nothing after the type byte: the description ends here.
    if (type == 0 || pos == size) return true;
    if (type > 5) return false;
    if (size - pos < 4) return false;
    const uint32_t blockSize = U32(data + pos);
    pos += 4;
    // pos never exceeds size, so this subtraction cannot wrap, whereas pos + blockSize could
    // overflow where size_t is 32 bits.
    if (blockSize > size - pos) return false;  // a block longer than the data left
    const uint8_t* block = data + pos;

    switch (type) {
      case 1:  // info: not used
      case 3:  // pages: the page is always the font's name with "_0"
        break;
      case 2:
        if (blockSize < kCommonFieldsSize) return false;
        SetCommon(I16(block), I16(block + 2), I16(block + 4), I16(block + 6));
        break;
      case 4:
        // An incomplete record at the end is ignored: a block of 45 bytes yields two glyphs.
        for (size_t i = 0; i + kCharRecordSize <= blockSize; i += kCharRecordSize) {
          const uint8_t* r = block + i;
          // An id stored as 0xFFFFFFFF becomes -1 here, which AddGlyph takes as the fallback
          // glyph.
          AddGlyph(static_cast<int32_t>(U32(r)), U16(r + 4), U16(r + 6), U16(r + 8), U16(r + 10),
                   I16(r + 12), I16(r + 14), I16(r + 16), r[18], r[19]);
        }
        break;
      case 5:
        for (size_t i = 0; i + kKerningRecordSize <= blockSize; i += kKerningRecordSize) {
          const uint8_t* r = block + i;
          // A first character of 256 or more wraps to a negative int or stays
          // above 255: AddKerningPair ignores both.
          AddKerningPair(static_cast<int32_t>(U32(r)), static_cast<int32_t>(U32(r + 4)), I16(r + 8));
        }
        break;
      default:
        break;
    }
    // Moves on by the declared size, so unread bytes at the end of a block do not disturb the next
    // one.
    pos += blockSize;
  }
  return true;
}

void BitmapFont::AddGlyph(int id, int x, int y, int width, int height, int xoffset, int yoffset,
                          int xadvance, int page, int channel) {
  BitmapGlyph g;
  g.x = static_cast<uint16_t>(x);
  g.y = static_cast<uint16_t>(y);
  g.width = static_cast<uint16_t>(width);
  g.height = static_cast<uint16_t>(height);
  g.xoffset = static_cast<int16_t>(xoffset);
  g.yoffset = static_cast<int16_t>(yoffset);
  g.xadvance = static_cast<int16_t>(xadvance);
  g.page = static_cast<uint16_t>(page);
  g.channelMask = ChannelMask(channel);
  if (id == -1) {
    fallback = g;
    return;
  }
  if (id < 0) return;
  auto [it, inserted] = glyphs_.emplace(id, g);  // the first definition wins
  // Map nodes keep their address when others are inserted, so these pointers stay valid as the
  // table grows.
  if (inserted && id < 256) byteGlyphs_[id] = &it->second;
}

// The first glyph must already exist, so pairs that come before their character records are
// dropped. Repeated pairs are all kept, and GetKerning returns the earliest.
void BitmapFont::AddKerningPair(int first, int second, int amount) {
  if (first >= 256) return;
  BitmapGlyph* g = FindGlyph(first);
  if (!g) return;
  g->kerning.push_back(second);
  g->kerning.push_back(amount);
}

bool BitmapFont::HasGlyph(int code) const { return glyphs_.count(code) != 0; }

const BitmapGlyph* BitmapFont::FindGlyph(int code) const {
  auto it = glyphs_.find(code);
  return it == glyphs_.end() ? nullptr : &it->second;
}

BitmapGlyph* BitmapFont::FindGlyph(int code) {
  auto it = glyphs_.find(code);
  return it == glyphs_.end() ? nullptr : &it->second;
}

float BitmapFont::GetKerning(int first, int second) const {
  const BitmapGlyph* g = FindGlyph(first);
  if (!g) return 0.0f;
  for (size_t i = 0; i + 1 < g->kerning.size(); i += 2) {
    if (g->kerning[i] == second) return static_cast<float>(g->kerning[i + 1]);
  }
  return 0.0f;
}

void BitmapFont::SetColour(const float rgba[4]) {
  for (int i = 0; i < 4; ++i) colour[i] = rgba[i];
}

void BitmapFont::SetColourRGBA(float r, float g, float b, float a) {
  colour[0] = r;
  colour[1] = g;
  colour[2] = b;
  colour[3] = a;
}

void BitmapFont::SetCommon(int lineHeightValue, int baseValue, int scaleWValue, int scaleHValue) {
  lineHeight = static_cast<int16_t>(lineHeightValue);
  base = static_cast<int16_t>(baseValue);
  scaleW = static_cast<int16_t>(scaleWValue);
  scaleH = static_cast<int16_t>(scaleHValue);
}

int BitmapFont::FindChar(const char* text, int from, int to, char c) {
  if (!text) return -1;
  for (int i = from < 0 ? 0 : from; i < to; ++i) {
    // Tested before the terminator check, so a search for NUL finds the end of the text when it
    // lies within the range.
    if (text[i] == c) return i;
    if (text[i] == '\0') break;
  }
  return -1;
}

// ---------------------------------------------------------------------------
// Measuring and layout
// ---------------------------------------------------------------------------

const BitmapGlyph& BitmapFont::GlyphFor(unsigned char code) const {
  const BitmapGlyph* g = byteGlyphs_[code];
  return g ? *g : fallback;
}

float BitmapFont::GetTextWidth(const char* text, float size) const {
  if (!text) return 0.0f;
  const float sx = size * SizeFactor * ScaleX;
  float width = 0.0f;
  for (const char* p = text; *p; ++p) {
    width += GlyphFor(static_cast<unsigned char>(*p)).xadvance * sx * AdvanceScale;
  }
  return width;
}

// Width grows in proportion to size, so one division is enough: a text 200 wide at size 1 with
// room for 150 gets 0.75. Negative room gives 0, and a text without width keeps its size.
float BitmapFont::FittedSize(const char* text, float size, float width) const {
  const float w = GetTextWidth(text, size);
  return w > width && w > 0.0f ? size * std::max(width, 0.0f) / w : size;
}

float BitmapFont::LineAdvance(float size) const {
  return lineHeight * LineScale * size * SizeFactor * ScaleY;
}

int BitmapFont::LayoutLine(const char* text, float x, float y, float size, float spaceExtra,
                           float* xy, float* st, int maxGlyphs) const {
  if (!text) return 0;
  const float sx = size * SizeFactor * ScaleX;
  const float sy = size * SizeFactor * ScaleY;
  // A page size of 0 (no common block) leaves every texture coordinate 0.
  const float invW = scaleW > 0 ? 1.0f / scaleW : 0.0f;
  const float invH = scaleH > 0 ? 1.0f / scaleH : 0.0f;

  float pen = x;
  int n = 0;
  for (const char* p = text; *p && n < maxGlyphs; ++p) {
    const unsigned char code = static_cast<unsigned char>(*p);
    const BitmapGlyph& g = GlyphFor(code);
    // Half a texel in at the top-left only.
    const float s0 = (g.x + 0.5f) * invW;
    const float t0 = (g.y + 0.5f) * invH;
    // The half texel carries over to the far edge: x 10 and width 8 on a 256-texel page sample
    // from 10.5/256 to 18.5/256.
    const float s1 = s0 + g.width * invW;
    const float t1 = t0 + g.height * invH;
    const float left = pen + (g.xoffset + OffsetX) * sx;
    const float top = y + (g.yoffset + OffsetY) * sy;
    const float right = left + g.width * sx;
    const float bottom = top + g.height * sy;

    // (left, top), (left, bottom), (right, top), (left, bottom), (right, top), (right, bottom).
    float* v = xy + n * 12;
    float* t = st + n * 12;
    // The two triangles wind in opposite directions, so face culling would remove half of each
    // glyph.
    const float vx[6] = {left, left, right, left, right, right};
    const float vy[6] = {top, bottom, top, bottom, top, bottom};
    const float ts[6] = {s0, s0, s1, s0, s1, s1};
    const float tt[6] = {t0, t1, t0, t1, t0, t1};
    for (int k = 0; k < 6; ++k) {
      v[2 * k] = vx[k];
      v[2 * k + 1] = vy[k];
      t[2 * k] = ts[k];
      t[2 * k + 1] = tt[k];
    }

    pen += g.xadvance * sx * AdvanceScale;
    // Added in screen units, not scaled by size; GetTextWidth knows nothing of it.
    if (code == ' ') pen += spaceExtra;
    // The glyph whose advance takes the pen past the width is not drawn, nor any after it.
    if (pen - x > MaxLineWidth) break;
    // Counted last, so a glyph dropped by the width check leaves its vertices in the arrays but
    // outside the returned count.
    ++n;
  }
  return n;
}

// ---------------------------------------------------------------------------
// Drawing
// ---------------------------------------------------------------------------

void BitmapFont::DrawTextLine(const char* text, float x, float y, float size, float spaceExtra) {
  const int n = LayoutLine(text, x, y, size, spaceExtra, lineXY, lineST, kMaxLineGlyphs);
  // Called even for null or empty text, with a vertex count of 0.
  lineDrawer(*this, lineXY, lineST, n * 6);
}

void BitmapFont::DrawTextAligned(const char* text, int align, float x, float y, float size) {
  // A text 100 wide centred on x 400 starts at 350; values other than 1 and 2 leave x as the left
  // edge.
  if (align == 1) {
    x -= GetTextWidth(text, size) / 2.0f;
  } else if (align == 2) {
    x -= GetTextWidth(text, size);
  }
  DrawTextLine(text, x, y, size, 0.0f);
}

void BitmapFont::DrawTextMultiLine(const char* text, int align, float x, float y, float size) {
  if (!text || !*text) return;
  char line[kMaxLineChars + 1];
  const char* p = text;
  for (;;) {
    const char* bar = std::strchr(p, '|');
    size_t length = bar ? static_cast<size_t>(bar - p) : std::strlen(p);
    // Only the copy is shortened; the next line still starts after the bar, so the excess is
    // skipped, not wrapped.
    if (length > static_cast<size_t>(kMaxLineChars)) length = kMaxLineChars;
    if (length > 0) {
      std::memcpy(line, p, length);
      line[length] = '\0';
      DrawTextAligned(line, align, x, y, size);
    }
    // Empty lines advance too: "A||B" draws B two line advances below A.
    y += LineAdvance(size);
    // A bar at the very end adds no line.
    if (!bar || bar[1] == '\0') break;
    p = bar + 1;
  }
}

void BitmapFont::DrawText(const char* text, int align, float x, float y, float size) {
  if (multiLine) {
    DrawTextMultiLine(text, align, x, y, size);
  } else {
    // Here a "|" is laid out as an ordinary character.
    DrawTextAligned(text, align, x, y, size);
  }
}
