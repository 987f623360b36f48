// "uitext": glyphs rendered with FreeType into one page, described in the
// BMFont binary format, version 3 (little-endian blocks: info, common, pages,
// chars, kerning pairs).
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "Canvas.h"
#include "Generators.h"

namespace resgen {
namespace {

// At the program's text sizes, size s draws s / 30 * 0.61 units a texel and
// a line is about s units tall: 42-pixel DejaVu Sans gives a line height of
// 49 texels, which 0.61 / 30 turns into one unit per unit of size.
constexpr int kPixelSize = 42;
constexpr int kPageWidth = 512;
constexpr int kPadding = 2;  // transparent texels around every glyph

// The glyph set decides which keys type text: printable ASCII, and the
// Latin-1 signs the program prints (degree, plus-minus, superscript three).
std::vector<int> GlyphCodes() {
  std::vector<int> codes;
  for (int c = 32; c <= 126; ++c) codes.push_back(c);
  codes.push_back(0xB0);
  codes.push_back(0xB1);
  codes.push_back(0xB3);
  return codes;
}

struct Glyph {
  int code = 0;
  int width = 0, height = 0;
  int xoffset = 0, yoffset = 0, xadvance = 0;
  int x = 0, y = 0;  // place in the page
  std::vector<uint8_t> coverage;
};

void PutU8(std::vector<uint8_t>& out, unsigned v) { out.push_back(static_cast<uint8_t>(v)); }
void PutU16(std::vector<uint8_t>& out, unsigned v) {
  PutU8(out, v & 0xFF);
  PutU8(out, (v >> 8) & 0xFF);
}
void PutU32(std::vector<uint8_t>& out, uint32_t v) {
  PutU16(out, v & 0xFFFF);
  PutU16(out, v >> 16);
}
void PutBlock(std::vector<uint8_t>& out, int type, const std::vector<uint8_t>& block) {
  PutU8(out, static_cast<unsigned>(type));
  PutU32(out, static_cast<uint32_t>(block.size()));
  out.insert(out.end(), block.begin(), block.end());
}

int NextPowerOfTwo(int v) {
  int p = 1;
  while (p < v) p <<= 1;
  return p;
}

}  // namespace

bool WriteUIFont(const std::string& fontFile, const std::string& descriptionPath,
                 const std::string& pagePath, std::string* error) {
  FT_Library library = nullptr;
  FT_Face face = nullptr;
  if (FT_Init_FreeType(&library) != 0) {
    *error = "cannot start FreeType";
    return false;
  }
  if (FT_New_Face(library, fontFile.c_str(), 0, &face) != 0 ||
      FT_Set_Pixel_Sizes(face, 0, kPixelSize) != 0) {
    *error = "cannot open font " + fontFile;
    FT_Done_FreeType(library);
    return false;
  }
  const int base = static_cast<int>((face->size->metrics.ascender + 32) >> 6);
  const int lineHeight = static_cast<int>((face->size->metrics.height + 32) >> 6);

  // Render every glyph.
  std::vector<Glyph> glyphs;
  for (int code : GlyphCodes()) {
    if (FT_Load_Char(face, static_cast<FT_ULong>(code), FT_LOAD_RENDER) != 0) {
      *error = "font lacks character " + std::to_string(code);
      FT_Done_Face(face);
      FT_Done_FreeType(library);
      return false;
    }
    const FT_GlyphSlot slot = face->glyph;
    const FT_Bitmap& bm = slot->bitmap;
    Glyph g;
    g.code = code;
    g.width = static_cast<int>(bm.width);
    g.height = static_cast<int>(bm.rows);
    g.xoffset = slot->bitmap_left;
    g.yoffset = base - slot->bitmap_top;
    g.xadvance = static_cast<int>((slot->advance.x + 32) >> 6);
    g.coverage.resize(static_cast<size_t>(g.width) * g.height);
    for (int y = 0; y < g.height; ++y) {
      for (int x = 0; x < g.width; ++x) {
        g.coverage[static_cast<size_t>(y) * g.width + x] = bm.buffer[y * bm.pitch + x];
      }
    }
    glyphs.push_back(std::move(g));
  }

  // Kerning between the glyphs of the set, where the font has any.
  struct Pair {
    int first, second, amount;
  };
  std::vector<Pair> pairs;
  if (FT_HAS_KERNING(face)) {
    for (const Glyph& a : glyphs) {
      for (const Glyph& b : glyphs) {
        FT_Vector delta{};
        FT_Get_Kerning(face, FT_Get_Char_Index(face, a.code), FT_Get_Char_Index(face, b.code),
                       FT_KERNING_DEFAULT, &delta);
        const int amount = static_cast<int>((delta.x + 32) >> 6);
        if (amount != 0) pairs.push_back({a.code, b.code, amount});
      }
    }
  }
  FT_Done_Face(face);
  FT_Done_FreeType(library);

  // Pack in shelves, tallest first, with padding between glyphs.
  std::vector<Glyph*> order;
  for (Glyph& g : glyphs) order.push_back(&g);
  std::stable_sort(order.begin(), order.end(), [](const Glyph* a, const Glyph* b) { return a->height > b->height; });
  int penX = kPadding, penY = kPadding, shelf = 0;
  for (Glyph* g : order) {
    if (penX + g->width + kPadding > kPageWidth) {
      penX = kPadding;
      penY += shelf + kPadding;
      shelf = 0;
    }
    g->x = penX;
    g->y = penY;
    penX += g->width + kPadding;
    shelf = std::max(shelf, g->height);
  }
  const int pageHeight = NextPowerOfTwo(penY + shelf + kPadding);

  // The page: white, coverage in alpha.
  Canvas page(kPageWidth, pageHeight);
  for (const Glyph& g : glyphs) {
    for (int y = 0; y < g.height; ++y) {
      for (int x = 0; x < g.width; ++x) {
        page.Set(g.x + x, g.y + y, 1, 1, 1, g.coverage[static_cast<size_t>(y) * g.width + x] / 255.0f);
      }
    }
  }
  if (!page.WriteTga(pagePath)) {
    *error = "cannot write " + pagePath;
    return false;
  }

  // The description.
  std::vector<uint8_t> out = {'B', 'M', 'F', 3};
  std::vector<uint8_t> info;
  PutU16(info, kPixelSize);
  PutU8(info, 0x01);  // smooth
  PutU8(info, 0);     // character set
  PutU16(info, 100);  // stretch
  PutU8(info, 1);     // anti-aliased
  for (int i = 0; i < 4; ++i) PutU8(info, 0);  // padding up, right, down, left
  PutU8(info, kPadding);                       // spacing horizontal, vertical
  PutU8(info, kPadding);
  PutU8(info, 0);  // outline
  for (const char* p = "DejaVu Sans"; *p; ++p) PutU8(info, static_cast<uint8_t>(*p));
  PutU8(info, 0);
  PutBlock(out, 1, info);

  std::vector<uint8_t> common;
  PutU16(common, static_cast<unsigned>(lineHeight));
  PutU16(common, static_cast<unsigned>(base));
  PutU16(common, kPageWidth);
  PutU16(common, static_cast<unsigned>(pageHeight));
  PutU16(common, 1);  // pages
  PutU8(common, 0);   // not packed
  PutU8(common, 0);   // alpha channel: the glyph
  PutU8(common, 4);   // red, green, blue: one
  PutU8(common, 4);
  PutU8(common, 4);
  PutBlock(out, 2, common);

  std::vector<uint8_t> pages;
  for (const char* p = "uitext_0.tga"; *p; ++p) PutU8(pages, static_cast<uint8_t>(*p));
  PutU8(pages, 0);
  PutBlock(out, 3, pages);

  std::vector<uint8_t> chars;
  for (const Glyph& g : glyphs) {
    PutU32(chars, static_cast<uint32_t>(g.code));
    PutU16(chars, static_cast<unsigned>(g.x));
    PutU16(chars, static_cast<unsigned>(g.y));
    PutU16(chars, static_cast<unsigned>(g.width));
    PutU16(chars, static_cast<unsigned>(g.height));
    PutU16(chars, static_cast<uint16_t>(static_cast<int16_t>(g.xoffset)));
    PutU16(chars, static_cast<uint16_t>(static_cast<int16_t>(g.yoffset)));
    PutU16(chars, static_cast<uint16_t>(static_cast<int16_t>(g.xadvance)));
    PutU8(chars, 0);   // page
    PutU8(chars, 15);  // all channels
  }
  PutBlock(out, 4, chars);

  if (!pairs.empty()) {
    std::vector<uint8_t> kerning;
    for (const Pair& p : pairs) {
      PutU32(kerning, static_cast<uint32_t>(p.first));
      PutU32(kerning, static_cast<uint32_t>(p.second));
      PutU16(kerning, static_cast<uint16_t>(static_cast<int16_t>(p.amount)));
    }
    PutBlock(out, 5, kerning);
  }

  FILE* f = std::fopen(descriptionPath.c_str(), "wb");
  bool ok = f && std::fwrite(out.data(), 1, out.size(), f) == out.size();
  if (f) ok = std::fclose(f) == 0 && ok;
  if (!ok) *error = "cannot write " + descriptionPath;
  return ok;
}

}  // namespace resgen
