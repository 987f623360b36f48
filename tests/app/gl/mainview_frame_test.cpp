// Whole frames of the core under an OSMesa context: GL state, resource
// loading on the first frame, MainView beneath an open dialog, the window
// title raised once per name change, and a picture of the preferences dialog.

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "GlTestContext.h"
#include "app/PreferencesDialog.h"
#include "framework/gl/BitmapFont.h"
#include "framework/gl/UIResources.h"
#include "framework/ui/UIMessageDialog.h"
#include "model/TextField.h"
#include "model/WriterSettings.h"
#include "tests/app/CoreTestSupport.h"
#include "tests/model/RoundBrilliant.h"

namespace {

using coretest::CoreApp;

// A context first (it outlives the core's release of its textures), the
// resources found in the build tree, then the core in a 1024 x 768 window.
struct Frame {
  Frame() : context(1024, 768) {
    setenv("BRILLORA_RESOURCES", BRILLORA_TEST_RESOURCE_DIR, 1);
    app = std::make_unique<CoreApp>("", 1024, 768);
    SetupGLState();
  }
  ~Frame() { app.reset(); }

  // Draws frames the way the shell does, collecting every code they return.
  std::vector<uint32_t> Draw(int frames = 1) {
    std::vector<uint32_t> codes;
    for (int i = 0; i < frames; ++i)
      if (unsigned code = DrawFrame()) codes.push_back(code);
    return codes;
  }

  GlTestContext context;
  std::unique_ptr<CoreApp> app;
};

bool Near(GlTestContext::Pixel p, const float colour[4], int tolerance = 2) {
  auto channel = [tolerance](uint8_t v, float c) { return std::abs(v - static_cast<int>(c * 255.0f + 0.5f)) <= tolerance; };
  return channel(p.r, colour[0]) && channel(p.g, colour[1]) && channel(p.b, colour[2]);
}

TEST(MainViewFrame, SetupAndTheFirstFrameLoadTheResources) {
  Frame f;
  ASSERT_TRUE(f.context.Ok());
  EXPECT_TRUE(glIsEnabled(GL_BLEND));
  EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
  EXPECT_FALSE(glIsEnabled(GL_DEPTH_TEST));
  EXPECT_FALSE(glIsEnabled(GL_CULL_FACE));
  EXPECT_FALSE(glIsEnabled(GL_LIGHTING));
  GLfloat width = 0.0f;
  glGetFloatv(GL_LINE_WIDTH, &width);
  EXPECT_NEAR(width, LineWidth, 0.01f);

  EXPECT_EQ(UIFont, nullptr);
  f.Draw();
  ASSERT_NE(UIFont, nullptr);
  EXPECT_NE(gUIResources->ControlsTexture(), 0u);
  // With nothing on MainView yet, the frame is the theme's background.
  EXPECT_TRUE(Near(f.context.PixelAt(512, 384), ThemeColours[ColourWindowBackground]));

  // A new context (SetupGLState again) reloads them on the next frame.
  SetupGLState();
  EXPECT_EQ(gUIResources->dirty, 1);
  f.Draw();
  EXPECT_EQ(gUIResources->dirty, 0);
}

TEST(MainViewFrame, TheWindowIsRetitledOncePerNameChange) {
  Frame f;
  EXPECT_TRUE(f.Draw(3).empty());  // the new design has no name yet

  GemDesign d;
  testutil::CutRoundBrilliant(d);
  const std::string path = f.app->Temp("Pear.brl");
  ASSERT_EQ(d.WriteBrl(path.c_str(), WriterSettingsFromDesign(d)), 0);
  OpenDesignFile(path.c_str());
  EXPECT_EQ(f.Draw(5), std::vector<uint32_t>{ReturnCodes::UpdateWindowTitle});
  EXPECT_STREQ(GetWindowTitle(), "Pear - Brillora 1.1.0");

  // Saved under another name while the preferences are open: MainView is
  // drawn beneath the dialog and still notices.
  HandleMenuCommand(1, 7);
  f.app->Bridge().savePanelOk = true;
  f.app->Bridge().savePanelPath = f.app->Temp("Pear two.brl");
  MainViewInstance->SaveDesignAs();
  EXPECT_EQ(f.Draw(5), std::vector<uint32_t>{ReturnCodes::UpdateWindowTitle});
  EXPECT_STREQ(GetWindowTitle(), "Pear two - Brillora 1.1.0");
  // Saving again under the same name changes nothing.
  MainViewInstance->SaveDesign();
  EXPECT_TRUE(f.Draw(3).empty());
}

TEST(MainViewFrame, PreferencesDialogOverMainView) {
  Frame f;
  f.Draw();
  const GlTestContext::Pixel background = f.context.PixelAt(5, 5);
  HandleMenuCommand(1, 7);
  UIPreferencesDialog& prefs = *MainViewInstance->preferences;
  f.Draw();
  const std::string png = f.context.SavePng("mainview_preferences_1024x768.png");
  EXPECT_FALSE(png.empty());
  std::printf("MainView frame with the preferences dialog: %s\n", png.c_str());

  // Outside the dialog MainView shows through the backdrop, dimmed.
  const GlTestContext::Pixel dimmed = f.context.PixelAt(5, 5);
  EXPECT_LT(dimmed.r, background.r);
  // The body and the title bar in their theme colours.
  EXPECT_TRUE(
      Near(f.context.PixelAtVirtual(prefs.frame[0] + 2.0f, prefs.frame[3] - 2.0f), ThemeColours[ColourDialogPanel]));
  EXPECT_TRUE(
      Near(f.context.PixelAtVirtual(prefs.frame[4], prefs.titleBar[1] + 1.0f), ThemeColours[ColourDialogTitleBar]));
  // The selected precision button carries the accent.
  const UISelector& button = *prefs.precisionButtons[1];
  const GlTestContext::Pixel accent = f.context.PixelAtVirtual(button.centreX - 0.7f * button.halfWidth,
                                                               button.centreY + 0.7f * button.halfHeight);
  // The accent is drawn with its alpha over the body.
  const float* a = ThemeColours[ColourAccent75];
  const float* body = ThemeColours[ColourDialogPanel];
  float blended[4];
  for (int i = 0; i < 3; ++i) blended[i] = a[i] * a[3] + body[i] * (1.0f - a[3]);
  EXPECT_TRUE(Near(accent, blended, 3));

  // Closed, the frame is MainView alone again.
  CoreApp::Click(prefs.closeButton->centreX, prefs.closeButton->centreY);
  f.Draw();
  const GlTestContext::Pixel after = f.context.PixelAt(5, 5);
  EXPECT_EQ(after.r, background.r);
}

TEST(MainViewFrame, LongFolderNamesKeepTheirEnd) {
  Frame f;
  f.Draw();
  ASSERT_NE(UIFont, nullptr);
  const char* path = "/home/ann/Documents/Brillora/Designs/a very long folder name/the end";
  char out[128];
  const float size = UIMetrics[MetricSmallText];
  const float width = UIFont->GetTextWidth("the end", size) * 3.0f;
  FitTextFromLeft(path, width, size, out, sizeof out);
  EXPECT_EQ(std::strncmp(out, "...", 3), 0);
  const std::string shown = out;
  EXPECT_EQ(shown.substr(shown.size() - 7), "the end");
  EXPECT_LE(UIFont->GetTextWidth(out, size), width);
  FitTextFromLeft("short", width, size, out, sizeof out);
  EXPECT_STREQ(out, "short");
}

// The message boxes that name a file, at 800 x 600: an export the core could
// not write, and a printed sheet no PDF viewer opened (reported by the
// platform after the launch, taken up by the next frame).
TEST(MainViewFrame, MessagesThatNameAFileFitTheWindow) {
  GlTestContext context(800, 600);
  setenv("BRILLORA_RESOURCES", BRILLORA_TEST_RESOURCE_DIR, 1);
  CoreApp app("", 800, 600);
  SetupGLState();
  DrawFrame();
  UIMessageDialog& box = *MainViewInstance->infoBox;
  auto expectInside = [&](const char* what) {
    SCOPED_TRACE(what);
    ASSERT_TRUE(box.IsShown());
    const float m0 = UIMetrics[MetricMargin], size = UIMetrics[MetricDialogText];
    EXPECT_GE(box.left, 0.0f);
    EXPECT_LE(box.right, VirtualScreenWidth);
    for (const char* text : {box.title, box.line1, box.line2})
      EXPECT_LE(box.left + m0 + UIFont->GetTextWidth(text, size), box.right) << text;
  };

  const std::string target = app.Temp("nosuchdir/Round brilliant.stl");
  ExportDesignToPath(target.c_str());
  DrawFrame();
  expectInside("export");
  EXPECT_FALSE(context.SavePng("message_export_failed_800x600.png").empty());
  box.Hide();

  const std::string sheet = app.DataFolder() + "gem_print1.pdf";
  app.Bridge().failedDocuments = {sheet};
  DrawFrame();
  expectInside("sheet");
  EXPECT_EQ(std::string(box.line2), sheet);
  EXPECT_FALSE(context.SavePng("message_no_pdf_viewer_800x600.png").empty());
  box.Hide();
  DrawFrame();
}

}  // namespace
