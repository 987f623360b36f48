// "Save Image" of the render panel in the wired core: the image on show as an
// RGB PNG of its own size, the background where the eye ray missed the stone.
#include <gtest/gtest.h>
#include <lodepng.h>

#include <cstdlib>
#include <string>

#include "app/PanelWiring.h"
#include "app/Panels.h"
#include "render/RenderView.h"
#include "tests/app/CoreTestSupport.h"
#include "wiring/AppWiring.h"

namespace {

TEST(RenderViewImage, SavedWithTheBackgroundWhereAlphaIsZero) {
  InstallAppWiring();
  {
    coretest::CoreApp app;
    RenderView* view = RenderViewInstance;
    ASSERT_NE(nullptr, view);
    const int s = 200;
    view->shownSize = s;
    for (int i = 0; i < s * s; ++i) {
      uint8_t* p = &view->imagePixels[size_t(i) * 4];
      p[0] = uint8_t(i % 251);
      p[1] = 7;
      p[2] = 9;
      p[3] = i % 2 ? 255 : 0;  // every other pixel missed the stone
    }
    const float bg[4] = {0.2f, 0.4f, 1.0f, 1.0f};
    std::copy(bg, bg + 4, view->imageBackground);

    // Through the button, as a user saves it.
    const std::string path = app.Temp("stone.png");
    app.Bridge().savePanelOk = true;
    app.Bridge().savePanelPath = path;
    view->OnNotify(view->saveImageButton, 0);

    unsigned char* rgb = nullptr;
    unsigned w = 0, h = 0;
    ASSERT_EQ(0u, lodepng_decode24_file(&rgb, &w, &h, path.c_str()));
    EXPECT_EQ(200u, w);
    EXPECT_EQ(200u, h);
    // Pixel 0 missed: the background, each channel x 255 truncated.
    EXPECT_EQ(51, rgb[0]);
    EXPECT_EQ(102, rgb[1]);
    EXPECT_EQ(255, rgb[2]);
    // Pixel 1 is the stone's own colour.
    EXPECT_EQ(1, rgb[3]);
    EXPECT_EQ(7, rgb[4]);
    EXPECT_EQ(9, rgb[5]);
    std::free(rgb);
  }
  SetPanelWiring(nullptr);
}

}  // namespace
