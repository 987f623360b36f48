// "frosted": grey ground-glass noise, 128 x 128, tiling in both directions.
#include <cmath>
#include <vector>

#include "Canvas.h"
#include "Generators.h"

namespace resgen {
namespace {

constexpr int kSize = 128;

// Value noise on a periodic lattice of period cells, smoothly interpolated.
class TilingNoise {
 public:
  TilingNoise(int period, unsigned seed) : period_(period), values_(period * period) {
    Random r(seed);
    for (float& v : values_) v = r.Next();
  }

  float At(float x, float y) const {  // x, y in lattice cells
    const int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
    const float fx = Smooth(x - x0), fy = Smooth(y - y0);
    auto v = [this](int i, int j) {
      i = ((i % period_) + period_) % period_;
      j = ((j % period_) + period_) % period_;
      return values_[j * period_ + i];
    };
    const float a = v(x0, y0) + (v(x0 + 1, y0) - v(x0, y0)) * fx;
    const float b = v(x0, y0 + 1) + (v(x0 + 1, y0 + 1) - v(x0, y0 + 1)) * fx;
    return a + (b - a) * fy;
  }

 private:
  static float Smooth(float t) { return t * t * (3 - 2 * t); }
  int period_;
  std::vector<float> values_;
};

}  // namespace

bool WriteFrostedTexture(const std::string& path) {
  // Fine grain over a softer mottle, as light scatters in a ground surface.
  const TilingNoise mottle(8, 0x5EEDu), grain(32, 0xF005u), fine(128, 0xB1A5u);
  Canvas c(kSize, kSize);
  for (int y = 0; y < kSize; ++y) {
    for (int x = 0; x < kSize; ++x) {
      const float u = (x + 0.5f) / kSize, v = (y + 0.5f) / kSize;
      const float n = 0.25f * mottle.At(u * 8, v * 8) + 0.35f * grain.At(u * 32, v * 32) +
                      0.40f * fine.At(u * 128, v * 128);
      const float grey = 0.68f + 0.32f * n;
      c.Set(x, y, grey, grey, grey, 0.62f + 0.33f * n);
    }
  }
  return c.WriteTga(path);
}

}  // namespace resgen
