/*
 * Builds shapes as inside tests and paints them onto a float canvas that can be saved as a TGA
 * image. Each shape function returns a closure holding its own copies of its inputs, so shapes
 * nest freely and outlive their arguments. Canvas::Fill calls the finished closure at many points
 * in each texel and turns the share of hits into alpha, which is where smooth edges come from.
 * Colours stay unmultiplied floats until WriteTga clamps and rounds them to bytes.
 */
#include "Canvas.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>

namespace resgen {

// ---------------------------------------------------------------------------
// Shapes
// ---------------------------------------------------------------------------

Shape Circle(float cx, float cy, float r) {
  return [=](float x, float y) { return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r; };
}

Shape Rect(float x0, float y0, float x1, float y1) {
  // Half-open, so two rectangles sharing an edge never both claim a point on it.
  return [=](float x, float y) { return x >= x0 && x < x1 && y >= y0 && y < y1; };
}

Shape RoundedRect(float x0, float y0, float x1, float y1, float radius) {
  return [=](float x, float y) {
    if (x < x0 || x >= x1 || y < y0 || y >= y1) return false;
    // Distance from the inner rectangle that the corners round off.
    const float dx = std::max({x0 + radius - x, 0.0f, x - (x1 - radius)});
    // Beside a straight edge dx or dy is 0, so only the corners are cut. For a 10 x 10 box with
    // radius 3, the point (1, 1) gives 4 + 4 <= 9 and is inside, while (0.5, 0.5) gives 12.5 and
    // is outside.
    const float dy = std::max({y0 + radius - y, 0.0f, y - (y1 - radius)});
    return dx * dx + dy * dy <= radius * radius;
  };
}

Shape Capsule(float ax, float ay, float bx, float by, float halfWidth) {
  return [=](float x, float y) {
    const float vx = bx - ax, vy = by - ay;
    const float len2 = vx * vx + vy * vy;
    // t is the nearest point's position along the segment. Clamping it to the ends makes the round
    // caps, and a segment of no length becomes a circle.
    float t = len2 > 0.0f ? ((x - ax) * vx + (y - ay) * vy) / len2 : 0.0f;
    t = std::clamp(t, 0.0f, 1.0f);
    const float px = ax + t * vx - x, py = ay + t * vy - y;
    return px * px + py * py <= halfWidth * halfWidth;
  };
}

Shape Polygon(std::vector<float> xy) {
  return [xy = std::move(xy)](float x, float y) {
    bool inside = false;
    const size_t n = xy.size() / 2;
    // j trails i and starts at the last vertex, which closes the outline. With no vertices the
    // loop does not run and nothing is inside.
    for (size_t i = 0, j = n - 1; i < n; j = i++) {
      const float xi = xy[2 * i], yi = xy[2 * i + 1], xj = xy[2 * j], yj = xy[2 * j + 1];
      // The first test passes only edges that cross the point's row, so yj - yi cannot be zero in
      // the division.
      if ((yi > y) != (yj > y) && x < (xj - xi) * (y - yi) / (yj - yi) + xi) inside = !inside;
    }
    return inside;
  };
}

Shape Union(std::vector<Shape> parts) {
  return [parts = std::move(parts)](float x, float y) {
    for (const Shape& s : parts) {
      if (s(x, y)) return true;
    }
    return false;
  };
}

Shape Minus(Shape a, Shape b) {
  return [a = std::move(a), b = std::move(b)](float x, float y) { return a(x, y) && !b(x, y); };
}

Shape Intersect(Shape a, Shape b) {
  return [a = std::move(a), b = std::move(b)](float x, float y) { return a(x, y) && b(x, y); };
}

Shape Offset(Shape s, float dx, float dy) {
  // Moving the shape forward means testing the point moved back.
  return [s = std::move(s), dx, dy](float x, float y) { return s(x - dx, y - dy); };
}

// ---------------------------------------------------------------------------
// Canvas
// ---------------------------------------------------------------------------

Canvas::Canvas(int width, int height)
    : width_(width), height_(height), pixels_(static_cast<size_t>(width) * height * 4, 0.0f) {
  // Transparent texels are white, so linear filtering at a sprite's edge
  // fades its alpha without darkening the tint.
  for (size_t i = 0; i < pixels_.size(); i += 4) {
    pixels_[i] = pixels_[i + 1] = pixels_[i + 2] = 1.0f;
  }
}

// Overwrites colour and alpha without blending, unlike Fill; positions off the canvas are ignored.
void Canvas::Set(int x, int y, float r, float g, float b, float a) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  float* p = &pixels_[(static_cast<size_t>(y) * width_ + x) * 4];
  p[0] = r;
  p[1] = g;
  p[2] = b;
  p[3] = a;
}

void Canvas::Fill(int x0, int y0, int x1, int y1, const Shape& shape, float r, float g, float b,
                  float a) {
  constexpr int kSamples = 8;
  // The shape sees canvas coordinates, so clipping the box does not move it.
  x0 = std::max(x0, 0);
  y0 = std::max(y0, 0);
  x1 = std::min(x1, width_);
  y1 = std::min(y1, height_);
  for (int y = y0; y < y1; ++y) {
    for (int x = x0; x < x1; ++x) {
      int hits = 0;
      for (int sy = 0; sy < kSamples; ++sy) {
        for (int sx = 0; sx < kSamples; ++sx) {
          if (shape(x + (sx + 0.5f) / kSamples, y + (sy + 0.5f) / kSamples)) ++hits;
        }
      }
      if (hits == 0) continue;
      // 16 hits of 64 at a = 1 give 0.25. Over an opaque texel that mixes a quarter of the new
      // colour with three quarters of the old; over a clear one the colour is taken whole and
      // alpha becomes 0.25.
      const float sa = a * static_cast<float>(hits) / (kSamples * kSamples);
      float* p = &pixels_[(static_cast<size_t>(y) * width_ + x) * 4];
      // Straight-alpha "over".
      const float da = p[3];
      const float oa = sa + da * (1.0f - sa);
      // Both alphas can be zero when a is 0; the division is then skipped and the old colour
      // stays.
      if (oa > 0.0f) {
        p[0] = (r * sa + p[0] * da * (1.0f - sa)) / oa;
        p[1] = (g * sa + p[1] * da * (1.0f - sa)) / oa;
        p[2] = (b * sa + p[2] * da * (1.0f - sa)) / oa;
      }
      p[3] = oa;
    }
  }
}

bool Canvas::WriteTga(const std::string& path) const {
  uint8_t header[18] = {};
  header[2] = 2;  // uncompressed true colour
  // Sizes are stored low byte first in two bytes, so neither side may exceed 65535.
  header[12] = static_cast<uint8_t>(width_ & 0xFF);
  header[13] = static_cast<uint8_t>(width_ >> 8);
  header[14] = static_cast<uint8_t>(height_ & 0xFF);
  header[15] = static_cast<uint8_t>(height_ >> 8);
  header[16] = 32;
  header[17] = 8;  // 8 alpha bits; origin bit clear: rows bottom-up
  std::vector<uint8_t> data(static_cast<size_t>(width_) * height_ * 4);
  auto byte = [](float v) {
    return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
  };
  for (int row = 0; row < height_; ++row) {
    const int y = height_ - 1 - row;  // the file's first row is the image's bottom
    for (int x = 0; x < width_; ++x) {
      const float* p = At(x, y);
      uint8_t* o = &data[(static_cast<size_t>(row) * width_ + x) * 4];
      // TGA stores blue first.
      o[0] = byte(p[2]);
      o[1] = byte(p[1]);
      o[2] = byte(p[0]);
      o[3] = byte(p[3]);
    }
  }
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  bool ok = std::fwrite(header, 1, sizeof(header), f) == sizeof(header) &&
            std::fwrite(data.data(), 1, data.size(), f) == data.size();
  // fclose stands first so that it runs even after a failed write; it also reports errors in
  // flushing buffered data.
  ok = std::fclose(f) == 0 && ok;
  return ok;
}

// The state must never be zero, as these steps would keep it there; the constructor replaces a
// zero seed with 1.
float Random::Next() {
  // xorshift32
  state_ ^= state_ << 13;
  state_ ^= state_ >> 17;
  state_ ^= state_ << 5;
  // The top 24 bits fit a float exactly, so the largest result is 16777215 / 16777216 and never
  // rounds up to 1.
  return static_cast<float>(state_ >> 8) / 16777216.0f;
}

}  // namespace resgen
