// The pictures of the controls atlas. Each painter draws into a sprite box
// given by the atlas table, in coordinates local to the box; shapes are white
// (the program tints them) except the colour strips.
#include <cmath>

#include "Canvas.h"
#include "Generators.h"
#include "framework/gl/ControlsAtlas.h"

namespace resgen {
namespace {

using namespace ControlsAtlas;

constexpr float kPi = 3.14159265358979f;

// Paints a shape given in the sprite's local coordinates, clipped to the sprite.
void PaintWhite(Canvas& c, Sprite s, const Shape& local, float alpha = 1.0f) {
  const TexelBox b = kSprites[s].box;
  const int x0 = static_cast<int>(b.x0), y0 = static_cast<int>(b.y0);
  c.Fill(x0, y0, static_cast<int>(b.x1), static_cast<int>(b.y1),
         Offset(local, static_cast<float>(x0), static_cast<float>(y0)), 1, 1, 1, alpha);
}

// ---------------------------------------------------------------------------
// Small sprites
// ---------------------------------------------------------------------------

void WhitePatchArt(Canvas& c) {
  // Plain fills sample texels 12..18; the margin keeps linear filtering on white.
  PaintWhite(c, WhitePatch, Rect(8, 8, 24, 24));
}

void CheckMarkArt(Canvas& c) {
  PaintWhite(c, CheckMark, Union({Capsule(8, 17, 13.5f, 23, 2.6f), Capsule(13.5f, 23, 25, 9, 2.6f)}));
}

void SaveIconArt(Canvas& c) {
  // A floppy disk: body with a clipped corner, a shutter and a label.
  Shape body = Intersect(RoundedRect(4, 4, 28, 28, 2.5f), Polygon({0, 0, 24, 0, 32, 8, 32, 32, 0, 32}));
  Shape shutter = Rect(10, 4, 21, 11.5f);
  Shape slot = Rect(17, 5.5f, 19.5f, 10);
  Shape label = RoundedRect(8.5f, 16, 23.5f, 25.5f, 1.2f);
  PaintWhite(c, SaveIcon, Union({Minus(Minus(body, shutter), label), slot}));
}

void HomeIconArt(Canvas& c) {
  // Keeps a transparent left margin: the tab strip texel lies on it.
  Shape roof = Polygon({16, 4, 28.5f, 15.5f, 3.5f, 15.5f});
  Shape walls = Rect(7.5f, 14, 24.5f, 28);
  Shape door = Rect(13.5f, 19.5f, 18.5f, 28);
  Shape chimney = Rect(21, 6, 24, 12);
  PaintWhite(c, HomeIcon, Union({roof, Minus(walls, door), chimney}));
}

void MaximiseArt(Canvas& c) {
  // Four corner brackets. The lower-left one is solid over local 13..19 x
  // 47..53, where the list control's track window lies.
  std::vector<Shape> arms;
  const float lo = 10, hi = 54, len = 16, t = 8;
  for (int corner = 0; corner < 4; ++corner) {
    const bool right = corner & 1, bottom = corner & 2;
    const float cx = right ? hi : lo, cy = bottom ? hi : lo;
    const float sx = right ? -1.0f : 1.0f, sy = bottom ? -1.0f : 1.0f;
    auto box = [](float ax, float ay, float bx, float by) {
      return Rect(std::fmin(ax, bx), std::fmin(ay, by), std::fmax(ax, bx), std::fmax(ay, by));
    };
    arms.push_back(box(cx, cy, cx + sx * len, cy + sy * t));
    arms.push_back(box(cx, cy, cx + sx * t, cy + sy * len));
  }
  PaintWhite(c, MaximiseIcon, Union(std::move(arms)));
}

void ParentIconArt(Canvas& c) {
  // An arrow going up out of a corner: tail along the bottom, shaft, head.
  Shape tail = Capsule(50, 48, 24, 48, 3.5f);
  Shape shaft = Capsule(24, 48, 24, 22, 3.5f);
  Shape head = Polygon({24, 8, 37, 24, 11, 24});
  PaintWhite(c, ParentIcon, Union({tail, shaft, head}));
}

void DropDownArrowArt(Canvas& c) {
  // A downward triangle, clear of the one-texel inset the mode image takes.
  PaintWhite(c, DropDownArrow, Polygon({14, 22, 50, 22, 32, 44}));
}

void CloseCrossArt(Canvas& c) {
  PaintWhite(c, CloseCross, Union({Capsule(19, 19, 45, 45, 4), Capsule(45, 19, 19, 45, 4)}));
}

Shape FolderShape() {
  Shape tab = RoundedRect(8, 12, 28, 22, 3);
  Shape body = RoundedRect(8, 18, 56, 52, 3.5f);
  Shape flap = Rect(8, 24, 56, 26.5f);  // the line where the cover meets the back
  return Minus(Union({tab, body}), flap);
}

void FolderArt(Canvas& c) {
  PaintWhite(c, BrowserFolder, FolderShape());
  PaintWhite(c, FolderIcon, FolderShape());
}

void FileIconArt(Canvas& c) {
  // A page with a folded corner and lines of text.
  Shape page = Polygon({14, 6, 40, 6, 50, 16, 50, 58, 14, 58});
  Shape fold = Polygon({38.5f, 6, 38.5f, 17.5f, 50, 17.5f});
  Shape foldEdge = Polygon({40, 6, 40, 16, 50, 16});
  std::vector<Shape> lines;
  for (int i = 0; i < 4; ++i) lines.push_back(Rect(20, 26.0f + 7.0f * i, 44, 28.5f + 7.0f * i));
  PaintWhite(c, FileIcon, Union({Minus(Minus(page, fold), Union(lines)), foldEdge}));
}

void PauseArt(Canvas& c) {
  PaintWhite(c, PauseIcon, Union({RoundedRect(18, 14, 28, 50, 2), RoundedRect(36, 14, 46, 50, 2)}));
}

void PlayArrowArt(Canvas& c) {
  // Kept inside rows 1..63: the cutting assistant samples the box inset by one row.
  PaintWhite(c, PlayArrow, Polygon({20, 12, 50, 32, 20, 52}));
}

void GearArt(Canvas& c) {
  // A toothed ring; the gear count is written in its middle.
  const float cx = 64, cy = 64;  // local centre of the 128 x 128 box
  const int teeth = 16;
  Shape gear = [=](float x, float y) {
    const float dx = x - cx, dy = y - cy;
    const float r = std::sqrt(dx * dx + dy * dy);
    if (r < 44.0f) return false;
    if (r <= 53.0f) return true;
    if (r > 60.0f) return false;
    // Teeth fill 45 % of each step, their sides slightly tapered.
    float a = std::atan2(dy, dx) / (2 * kPi) * teeth;
    a -= std::floor(a);
    const float halfWidth = 0.225f - 0.04f * (r - 53.0f) / 7.0f;
    return std::fabs(a - 0.5f) <= halfWidth;
  };
  PaintWhite(c, GearIcon, gear);
}

void GlowArt(Canvas& c) {
  // A soft round glow with four thin rays, fading to nothing at the edge.
  const TexelBox b = kSprites[Glow].box;
  const float cx = (b.x0 + b.x1) / 2, cy = (b.y0 + b.y1) / 2;
  for (int y = static_cast<int>(b.y0); y < b.y1; ++y) {
    for (int x = static_cast<int>(b.x0); x < b.x1; ++x) {
      const float dx = x + 0.5f - cx, dy = y + 0.5f - cy;
      const float r = std::sqrt(dx * dx + dy * dy) / 63.0f;  // 1 at the window's edge
      if (r >= 1.0f) continue;
      const float fade = (1.0f - r) * (1.0f - r);
      const float core = std::exp(-r * r * 18.0f);
      const float halo = 0.35f * std::exp(-r * r * 4.0f);
      const float rays = 0.6f * (std::exp(-dx * dx / 3.0f) + std::exp(-dy * dy / 3.0f)) * (1.0f - r);
      float a = (core + halo + rays) * fade;
      if (a > 1.0f) a = 1.0f;
      c.Set(x, y, 1, 1, 1, a);
    }
  }
}

// ---------------------------------------------------------------------------
// Tier-action icons (32 x 32)
// ---------------------------------------------------------------------------

void TierIconsArt(Canvas& c) {
  // Edit: a pencil.
  PaintWhite(c, TierEditIcon,
             Union({Capsule(11.5f, 20.5f, 23, 9, 3.6f), Polygon({6, 26, 8.2f, 18.8f, 13.2f, 23.8f}),
                    Capsule(24.5f, 7.5f, 26, 6, 3.6f)}));
  // Move up and down: arrows.
  Shape up = Union({Polygon({16, 4, 27, 16, 5, 16}), Rect(12.5f, 15, 19.5f, 28)});
  Shape down = Union({Polygon({16, 28, 5, 16, 27, 16}), Rect(12.5f, 4, 19.5f, 17)});
  PaintWhite(c, TierMoveUpIcon, up);
  PaintWhite(c, TierMoveDownIcon, down);
  // Show/hide: an eye.
  Shape lens = Intersect(Circle(16, 26.5f, 17.5f), Circle(16, 5.5f, 17.5f));
  PaintWhite(c, TierShowHideIcon, Union({Minus(lens, Circle(16, 16, 6.5f)), Circle(16, 16, 3.5f)}));
  // Delete: a waste bin.
  Shape lid = RoundedRect(5, 6, 27, 9.5f, 1);
  Shape handle = Minus(RoundedRect(12, 2.5f, 20, 7, 1.5f), Rect(14, 4.5f, 18, 7));
  Shape bin = Polygon({7.5f, 11, 24.5f, 11, 22.5f, 29, 9.5f, 29});
  std::vector<Shape> slits = {Rect(11.5f, 14, 13.5f, 26), Rect(15, 14, 17, 26), Rect(18.5f, 14, 20.5f, 26)};
  PaintWhite(c, TierDeleteIcon, Union({lid, handle, Minus(bin, Union(slits))}));
  // Preform: the outline of a cut stone (table, crown, girdle, pavilion).
  const float w = 1.6f;
  PaintWhite(c, TierPreformIcon,
             Union({Capsule(11, 7, 21, 7, w), Capsule(21, 7, 28, 13, w), Capsule(28, 13, 16, 28, w),
                    Capsule(16, 28, 4, 13, w), Capsule(4, 13, 11, 7, w), Capsule(4, 13, 28, 13, w),
                    Capsule(11, 7, 9, 13, w * 0.7f), Capsule(21, 7, 23, 13, w * 0.7f),
                    Capsule(9, 13, 16, 28, w * 0.7f), Capsule(23, 13, 16, 28, w * 0.7f)}));
  // Frosted: a snowflake.
  std::vector<Shape> flake;
  for (int i = 0; i < 6; ++i) {
    const float a = kPi / 3.0f * i + kPi / 2.0f;
    const float ex = 16 + 12 * std::cos(a), ey = 16 + 12 * std::sin(a);
    flake.push_back(Capsule(16, 16, ex, ey, 1.5f));
    const float bx = 16 + 7.5f * std::cos(a), by = 16 + 7.5f * std::sin(a);
    for (float side : {-1.0f, 1.0f}) {
      const float ba = a + side * kPi / 4.0f;
      flake.push_back(Capsule(bx, by, bx + 4.5f * std::cos(ba), by + 4.5f * std::sin(ba), 1.2f));
    }
  }
  PaintWhite(c, TierFrostedIcon, Union(std::move(flake)));
}

// ---------------------------------------------------------------------------
// Strips
// ---------------------------------------------------------------------------

void HsvToRgb(float h, float s, float v, float* r, float* g, float* b) {
  const float x = h / 60.0f;
  const int i = static_cast<int>(std::floor(x)) % 6;
  const float f = x - std::floor(x);
  const float p = v * (1 - s), q = v * (1 - f * s), t = v * (1 - (1 - f) * s);
  switch (i) {
    case 0: *r = v; *g = t; *b = p; break;
    case 1: *r = q; *g = v; *b = p; break;
    case 2: *r = p; *g = v; *b = t; break;
    case 3: *r = p; *g = q; *b = v; break;
    case 4: *r = t; *g = p; *b = v; break;
    default: *r = v; *g = p; *b = q; break;
  }
}

// Paints one strip: its window rows plus one row above and below, so linear
// filtering at the window's edge reads the strip itself.
template <typename ColourAt>
void PaintStrip(Canvas& c, Sprite s, ColourAt colourAt) {
  const TexelBox b = kSprites[s].box;
  for (int y = static_cast<int>(b.y0) - 1; y <= static_cast<int>(b.y1); ++y) {
    for (int x = 0; x < kWidth; ++x) {
      float rgba[4];
      colourAt(x, (x + 0.5f) / kWidth, rgba);
      c.Set(x, y, rgba[0], rgba[1], rgba[2], rgba[3]);
    }
  }
}

void StripsArt(Canvas& c) {
  PaintStrip(c, HueStrip, [](int, float u, float* o) {
    HsvToRgb(u * 360.0f, 1, 1, &o[0], &o[1], &o[2]);
    o[3] = 1;
  });
  PaintStrip(c, SaturationStrip, [](int, float u, float* o) {
    o[0] = o[1] = o[2] = 1;
    o[3] = 1 - u;
  });
  PaintStrip(c, RampStrip, [](int, float u, float* o) {
    o[0] = o[1] = o[2] = u;
    o[3] = 1;
  });
  // Clarity: milky and speckled on the left, clearing towards the right. The
  // speckle is one value per column, so every row of the strip agrees.
  Random random(0xC1A7u);
  float speckle[kWidth];
  for (float& v : speckle) v = random.Next();
  PaintStrip(c, ClarityStrip, [&speckle](int x, float u, float* o) {
    const float smooth = (speckle[x] + speckle[(x + 1) % kWidth] + speckle[(x + kWidth - 1) % kWidth]) / 3;
    o[0] = o[1] = o[2] = 1;
    o[3] = std::pow(1 - u, 1.3f) * (0.75f + 0.25f * smooth);
  });
}

}  // namespace

bool WriteControlsAtlas(const std::string& path) {
  Canvas c(kWidth, kHeight);
  WhitePatchArt(c);
  CheckMarkArt(c);
  SaveIconArt(c);
  HomeIconArt(c);
  MaximiseArt(c);
  GlowArt(c);
  ParentIconArt(c);
  DropDownArrowArt(c);
  CloseCrossArt(c);
  GearArt(c);
  FolderArt(c);
  PauseArt(c);
  FileIconArt(c);
  PlayArrowArt(c);
  TierIconsArt(c);
  StripsArt(c);
  return c.WriteTga(path);
}

}  // namespace resgen
