#pragma once
// The wired core at 1024 x 768 under the OSMesa context, for tests that draw
// whole frames, on the stepped test clock (SteppedFrames.h).

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "GlTestContext.h"
#include "SteppedFrames.h"
#include "app/AppEntry.h"
#include "app/PanelWiring.h"
#include "model/GemDesign.h"
#include "model/WriterSettings.h"
#include "tests/app/CoreTestSupport.h"
#include "tests/base/TestBuild.h"
#include "tests/framework/SteppedClock.h"
#include "tests/model/RoundBrilliant.h"
#include "wiring/AppWiring.h"

namespace wiredframe {

// The render view's resolutions under a sanitizer, where its pictures only
// drive the tools' protocols; the plain build keeps the defaults for the
// pictures a person looks at.
inline std::string RenderSizes() {
  return kSanitizedBuild ? "F RENDER_LOW_RES 60\nF RENDER_HIGH_RES 80\n" : "";
}

// The wired core on the test resources with its GL state set up, on the
// stepped clock; a GL context must be current and outlive it. config is the
// settings file's text.
inline std::unique_ptr<coretest::CoreApp> StartCore(const std::string& config = "") {
  InstallAppWiring();
  setenv("BRILLORA_RESOURCES", BRILLORA_TEST_RESOURCE_DIR, 1);
  testclock::Install();
  auto app = std::make_unique<coretest::CoreApp>(RenderSizes() + config, 1024, 768);
  SetupGLState();
  return app;
}

inline void StopCore(std::unique_ptr<coretest::CoreApp>& app) {
  app.reset();
  SetPanelWiring(nullptr);
  testclock::Remove();
}

// One frame, leaving no GL error.
inline void CheckedFrame() {
  Frame();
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

// A GL context and the wired core for one test.
struct WiredFrame {
  WiredFrame() : context(1024, 768) { app = StartCore(); }
  ~WiredFrame() { StopCore(app); }

  GlTestContext context;
  std::unique_ptr<coretest::CoreApp> app;
};

}  // namespace wiredframe
