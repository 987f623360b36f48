#pragma once
// An RGBA canvas in floats with rows top first, anti-aliased shape filling by
// supersampling, and a TGA writer (32-bit, uncompressed, rows bottom-up with
// the origin bit clear, as the program's reader expects).

#include <functional>
#include <string>
#include <vector>

namespace resgen {

// Inside test of a shape in texel coordinates: texel (i, j) covers
// [i, i + 1) x [j, j + 1), y downwards.
using Shape = std::function<bool(float x, float y)>;

Shape Circle(float cx, float cy, float r);
Shape RoundedRect(float x0, float y0, float x1, float y1, float radius);
Shape Rect(float x0, float y0, float x1, float y1);
// A thick segment with round caps.
Shape Capsule(float ax, float ay, float bx, float by, float halfWidth);
// A closed polygon (even-odd rule).
Shape Polygon(std::vector<float> xy);
Shape Union(std::vector<Shape> parts);
Shape Minus(Shape a, Shape b);
Shape Intersect(Shape a, Shape b);
// The shape moved by (dx, dy).
Shape Offset(Shape s, float dx, float dy);

class Canvas {
 public:
  Canvas(int width, int height);

  int Width() const { return width_; }
  int Height() const { return height_; }

  // Paints the shape, clipped to the texel box [x0, x1) x [y0, y1), in the
  // colour, over what is there; coverage from 8 x 8 samples a texel.
  void Fill(int x0, int y0, int x1, int y1, const Shape& shape, float r, float g, float b, float a);
  void Set(int x, int y, float r, float g, float b, float a);
  const float* At(int x, int y) const { return &pixels_[(static_cast<size_t>(y) * width_ + x) * 4]; }

  // False when the file cannot be written completely.
  bool WriteTga(const std::string& path) const;

 private:
  int width_, height_;
  std::vector<float> pixels_;
};

// A small deterministic generator, so the resources come out the same on every build.
class Random {
 public:
  explicit Random(unsigned seed) : state_(seed ? seed : 1u) {}
  // Uniform in [0, 1).
  float Next();

 private:
  unsigned state_;
};

}  // namespace resgen
