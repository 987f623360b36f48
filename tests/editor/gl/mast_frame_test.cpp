// A whole frame of the wired core with the mast in place, as the window
// shows it (test-output/mast_frame.png).

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "GlTestContext.h"
#include "app/PanelWiring.h"
#include "editor/MastView.h"
#include "framework/ui/UIPrecisionSlider.h"
#include "tests/app/CoreTestSupport.h"
#include "tests/app/gl/SteppedFrames.h"
#include "wiring/AppWiring.h"

namespace {

TEST(MastFrame, TheMastDrawsInTheWindowsRightColumn) {
  GlTestContext context(1024, 768);  // outlives the core's release of its textures
  ASSERT_TRUE(context.Ok());
  setenv("BRILLORA_RESOURCES", BRILLORA_TEST_RESOURCE_DIR, 1);
  InstallAppWiring();
  {
    testclock::SteppedClock clock;
    coretest::CoreApp app("", 1024, 768);
    SetupGLState();
    ASSERT_NE(MastViewInstance, nullptr);
    MastView& mast = *MastViewInstance;
    mast.angleSlider->SetValue(41.0f);
    mast.depthSlider->SetValue(0.8f);
    wiredframe::Frames(2);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    EXPECT_FALSE(context.SavePng("mast_frame.png").empty());

    // The panel fills its rectangle; the gap between it and the design view
    // left of it stays empty.
    auto near = [](GlTestContext::Pixel p, const float* c) {
      auto ch = [](uint8_t v, float f) {
        return std::abs(static_cast<int>(v) - static_cast<int>(f * 255.0f + 0.5f)) <= 2;
      };
      return ch(p.r, c[0]) && ch(p.g, c[1]) && ch(p.b, c[2]);
    };
    EXPECT_TRUE(near(context.PixelAtVirtual(mast.right - 3.0f, mast.centreY), ThemeColours[ColourPanelFill]));
    EXPECT_TRUE(near(context.PixelAtVirtual(mast.left - 0.5f * UIMetrics[MetricMargin], mast.centreY), ThemeColours[ColourWindowBackground]));
  }
  SetPanelWiring(nullptr);
}

}  // namespace
