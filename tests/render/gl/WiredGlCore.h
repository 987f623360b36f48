#pragma once
// The wired core under the OSMesa context (1024 x 768 unless a test asks for
// another window size), for the rendering tools' frame tests, and the round
// brilliant they draw.
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "GlTestContext.h"
#include "app/AppEntry.h"
#include "app/PanelWiring.h"
#include "model/DesignInfo.h"
#include "model/GemDesign.h"
#include "model/WriterSettings.h"
#include "tests/app/CoreTestSupport.h"
#include "tests/app/gl/WiredFrame.h"
#include "tests/render/OpenBrilliant.h"
#include "tests/model/RoundBrilliant.h"
#include "wiring/AppWiring.h"

namespace rendergl {

// The core with the program's panels in a window of that size; config is the
// settings file's text.
struct WiredGlCore {
  explicit WiredGlCore(const std::string& config = "", int width = 1024, int height = 768)
      : context(width, height) {
    app = wiredframe::StartCore(config, static_cast<unsigned>(width), static_cast<unsigned>(height));
  }
  ~WiredGlCore() { wiredframe::StopCore(app); }
  // A round brilliant opened and recut (tests/render/OpenBrilliant.h).
  bool OpenRoundBrilliant() { return rendertest::OpenRoundBrilliant(*app); }

  GlTestContext context;
  std::unique_ptr<coretest::CoreApp> app;
};

// A design's render block of that material with diamond's values.
inline RenderProperties Block(const char* material) {
  RenderProperties block{};
  block.ResetForLoad();
  std::snprintf(block.material, sizeof block.material, "%s", material);
  block.refractive_index = 2.42f;
  block.dispersion = 0.044f;
  block.clarity = 100.0f;
  block.density = 1.0f;
  block.color[0] = block.color[1] = block.color[2] = 1.0f;
  return block;
}

// Pixels of the virtual-screen rectangle within tolerance of the colour in
// every channel, sampled every dx by dy units.
inline int CountPixelsNear(GlTestContext& context, float left, float top, float right, float bottom,
                           const float* colour, int tolerance, float dx, float dy) {
  int count = 0;
  for (float x = left; x < right; x += dx)
    for (float y = top; y < bottom; y += dy) {
      const GlTestContext::Pixel p = context.PixelAtVirtual(x, y);
      if (std::abs(int(p.r) - int(colour[0] * 255)) < tolerance && std::abs(int(p.g) - int(colour[1] * 255)) < tolerance &&
          std::abs(int(p.b) - int(colour[2] * 255)) < tolerance)
        ++count;
    }
  return count;
}

using wiredframe::IsNear;
using wiredframe::Snapshot;

}  // namespace rendergl
