#pragma once
// The UI's bitmap font: a glyph table read from an AngelCode BMFont binary
// description (version 3) over one texture page, and text drawn as textured
// quads, one line or several separated by "|", aligned left, centred or right.
// Coordinates are virtual-screen units; (x, y) is the pen at the top of the
// first line. Main thread only (GL calls).

#include <cstddef>
#include <cstdint>
#include <map>
#include <vector>

struct BitmapGlyph {
  uint16_t x = 0, y = 0;           // top-left in the page, texels
  uint16_t width = 0, height = 0;  // texels
  int16_t xoffset = 0, yoffset = 0;
  int16_t xadvance = 0;
  uint16_t page = 0;         // kept; there is one page
  uint32_t channelMask = 0;  // file channel 1 -> 0x00010000, 2 -> 0x100, 4 -> 0x1, 8 -> 0x01000000
  std::vector<int32_t> kerning;  // pairs (second character, amount) with this glyph first
};

class BitmapFont {
 public:
  // Glyphs one DrawTextLine draws at most (its vertex arrays hold this many).
  static constexpr int kMaxLineGlyphs = 260;
  // Longest line DrawTextMultiLine passes on; longer lines are cut.
  static constexpr int kMaxLineChars = 259;

  // Common block: scaleW and scaleH are the page size in texels.
  int16_t lineHeight = 0, base = 0, scaleW = 0, scaleH = 0;
  BitmapGlyph fallback;  // id -1 of the file; drawn for codes without a glyph (kerning unused)
  float ScaleX = 1.0f, ScaleY = 1.0f;
  float OffsetX = 0.0f, OffsetY = 0.0f;  // texels, added to every glyph offset
  float SizeFactor = 1.0f;               // units per texel = size * SizeFactor * Scale
  float AdvanceScale = 1.0f;
  float LineScale = 1.0f;
  float colour[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  uint32_t texture = 0;   // GL texture of the page, owned
  uint8_t multiLine = 1;  // DrawText splits lines at "|" while set
  float MaxLineWidth = 1000000.0f;  // a line is cut where the pen passes this width

  BitmapFont() = default;
  ~BitmapFont();  // deletes the glyphs and the texture
  BitmapFont(const BitmapFont&) = delete;
  BitmapFont& operator=(const BitmapFont&) = delete;

  // Takes ownership of the texture id and parses the description. False on a
  // wrong magic, a block type above 5 or a block longer than the data left;
  // glyphs read before the fault stay.
  bool Load(const uint8_t* data, size_t size, uint32_t textureId);

  // id -1 fills the fallback; id >= 0 inserts unless the code has a glyph
  // (first definition wins); other negative ids are ignored.
  void AddGlyph(int id, int x, int y, int width, int height, int xoffset, int yoffset, int xadvance,
                int page, int channel);
  // Ignored when first is 256 or more or has no glyph.
  void AddKerningPair(int first, int second, int amount);
  bool HasGlyph(int code) const;
  const BitmapGlyph* FindGlyph(int code) const;
  BitmapGlyph* FindGlyph(int code);
  // Amount of the first matching pair, else 0. Drawing applies no kerning.
  float GetKerning(int first, int second) const;
  int GlyphCount() const { return static_cast<int>(glyphs_.size()); }

  void SetColour(const float rgba[4]);
  void SetColourRGBA(float r, float g, float b, float a);
  void SetCommon(int lineHeightValue, int baseValue, int scaleWValue, int scaleHValue);
  // Index of the first occurrence of c in text[from, to), or -1.
  static int FindChar(const char* text, int from, int to, char c);

  // Sum of the advances, scaled; "|" counts like any character, no cut.
  float GetTextWidth(const char* text, float size) const;
  // The size, at most size, at which the text is no wider than width: the
  // size of a text fitted to its room.
  float FittedSize(const char* text, float size, float width) const;
  void DrawTextLine(const char* text, float x, float y, float size, float spaceExtra);
  // align 0 left, 1 centre, 2 right on x.
  void DrawTextAligned(const char* text, int align, float x, float y, float size);
  void DrawTextMultiLine(const char* text, int align, float x, float y, float size);
  // The entry point of all UI text: multi-line while the flag is set.
  void DrawText(const char* text, int align, float x, float y, float size);

  // Distance from one line's top to the next at this size.
  float LineAdvance(float size) const;

  // Lays one line out as DrawTextLine draws it: 6 vertices a glyph, (x, y)
  // pairs into xy and (s, t) pairs into st, each room for maxGlyphs * 12
  // floats. Returns the glyphs laid out (cut at MaxLineWidth and at maxGlyphs).
  int LayoutLine(const char* text, float x, float y, float size, float spaceExtra, float* xy,
                 float* st, int maxGlyphs) const;

  // What draws a finished line. The default sets the GL state (remembers the
  // bound texture, binds the page, sets the colour, points the arrays), draws
  // the triangles, sets the colour to opaque white and binds the remembered
  // texture again. Tests swap it to record lines without a GL context (or
  // to record them and still draw them with the default); null restores the
  // default.
  using LineDrawer = void (*)(const BitmapFont& font, const float* xy, const float* st,
                              int vertexCount);
  static void SetLineDrawer(LineDrawer drawer);
  static void DrawLineWithGL(const BitmapFont& font, const float* xy, const float* st, int vertexCount);

 private:
  const BitmapGlyph& GlyphFor(unsigned char code) const;

  std::map<int, BitmapGlyph> glyphs_;         // owned glyphs by code
  const BitmapGlyph* byteGlyphs_[256] = {};   // codes 0..255, for the drawing loop
};

// The UI font, created by UIResources::Reload; null until the first frame.
extern BitmapFont* UIFont;
