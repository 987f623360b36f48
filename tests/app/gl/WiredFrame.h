#pragma once
// The wired core under the OSMesa context (1024 x 768 unless a test asks for
// another window size), for tests that draw whole frames.

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "GlTestContext.h"
#include "app/AppEntry.h"
#include "app/PanelWiring.h"
#include "framework/gl/DrawPrimitives.h"
#include "framework/Clock.h"
#include "framework/gl/UIResources.h"
#include "model/GemDesign.h"
#include "model/WriterSettings.h"
#include "tests/app/CoreTestSupport.h"
#include "tests/model/RoundBrilliant.h"
#include "wiring/AppWiring.h"

namespace wiredframe {

// The wired core on the test resources with its GL state set up; a GL
// context of the same pixel size must be current and outlive it. config is
// the settings file's text.
inline std::unique_ptr<coretest::CoreApp> StartCore(const std::string& config = "", unsigned width = 1024,
                                                    unsigned height = 768) {
  InstallAppWiring();
  setenv("BRILLORA_RESOURCES", BRILLORA_TEST_RESOURCE_DIR, 1);
  auto app = std::make_unique<coretest::CoreApp>(config, width, height);
  SetupGLState();
  return app;
}

inline void StopCore(std::unique_ptr<coretest::CoreApp>& app) {
  app.reset();
  SetPanelWiring(nullptr);
}

// One frame, leaving no GL error.
inline void CheckedFrame() {
  DrawFrame();
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// One frame drawn as DrawFrame draws it, but with the frame clock at delta
// seconds instead of the wall clock's: animations (slides, blinking) step by
// what the test sets. The fonts load with a DrawFrame before the first.
inline void FrameWithDelta(GlTestContext& context, float delta) {
  FrameDelta = delta;
  const float* bg = ThemeColours[ColourWindowBackground];
  context.Clear(bg[0], bg[1], bg[2], 1.0f);
  context.SetupUIState();
  coretest::CoreApp::Root()->Draw();
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// A round brilliant written to a file in the core's temporary folder and
// opened from it, as the user opens one; the write's result (0: opened).
inline int OpenRoundBrilliant(coretest::CoreApp& app) {
  GemDesign d;
  testutil::CutRoundBrilliant(d);
  const std::string path = app.Temp("Round.brl");
  const int written = d.WriteBrl(path.c_str(), WriterSettingsFromDesign(d));
  if (written == 0) OpenDesignFile(path.c_str());
  return written;
}

// The frame read once, its pixels looked up by virtual-screen point (one
// read instead of one per pixel).
struct Snapshot {
  explicit Snapshot(const GlTestContext& c)
      : pixels(c.ReadPixels()), width(c.Width()), height(c.Height()), virtualHeight(c.VirtualHeight()) {}
  GlTestContext::Pixel At(float x, float y) const {
    const int px = int(x * float(width) / 800.0f), py = int(y * float(height) / virtualHeight);
    if (px < 0 || py < 0 || px >= width || py >= height) return {0, 0, 0, 0};
    return pixels[size_t(py) * size_t(width) + size_t(px)];
  }
  // Pixels of a virtual rectangle that pass the test, sampled every half unit.
  template <typename Test>
  int Count(const UIRect& r, Test test) const {
    int n = 0;
    for (float y = r.top; y < r.bottom; y += 0.5f)
      for (float x = r.left; x < r.right; x += 0.5f) n += test(At(x, y)) ? 1 : 0;
    return n;
  }
  std::vector<GlTestContext::Pixel> pixels;
  int width, height;
  float virtualHeight;
};

// Whether a pixel lies within tolerance of the colour in every channel.
inline bool IsNear(GlTestContext::Pixel p, const float* colour, int tolerance) {
  auto near = [tolerance](uint8_t v, float c) { return std::abs(int(v) - int(c * 255)) < tolerance; };
  return near(p.r, colour[0]) && near(p.g, colour[1]) && near(p.b, colour[2]);
}

// Pixels of a virtual rectangle that differ from the colour beyond the tolerance.
inline int Differing(const Snapshot& frame, const UIRect& r, const float* colour, int tolerance) {
  return frame.Count(r, [&](GlTestContext::Pixel p) { return !IsNear(p, colour, tolerance); });
}

// A window size of the tests that look at small and large windows.
struct WindowSize {
  int width, height;
  std::string Name() const { return std::to_string(width) + "x" + std::to_string(height); }
};

// A GL context and the wired core for one test, in a window of that size.
struct WiredFrame {
  explicit WiredFrame(int width = 1024, int height = 768) : context(width, height) {
    app = StartCore("", static_cast<unsigned>(width), static_cast<unsigned>(height));
  }
  ~WiredFrame() { StopCore(app); }

  GlTestContext context;
  std::unique_ptr<coretest::CoreApp> app;
};

}  // namespace wiredframe
