// The drawing primitives, textures, text and resources under a real GL
// context (OSMesa). The window is 800 x 600 pixels, one pixel a unit.
#include <GL/gl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "GlTestContext.h"
#include "framework/gl/BitmapFont.h"
#include "framework/gl/ControlsAtlas.h"
#include "framework/gl/DrawPrimitives.h"
#include "framework/gl/ResourceBundle.h"
#include "framework/gl/TgaTexture.h"
#include "framework/gl/UIResources.h"

namespace {

using Px = GlTestContext::Pixel;

// Compares colour only, channel by channel; alpha is ignored. The default tolerance of 3 steps out
// of 255 absorbs rounding in blending and filtering.
bool Near(Px p, int r, int g, int b, int tol = 3) {
  return std::abs(p.r - r) <= tol && std::abs(p.g - g) <= tol && std::abs(p.b - b) <= tol;
}

// Gives each test a fresh context, freshly loaded resources and a black frame. Tests reach the
// resources through the globals gUIResources and UIFont.
class GlDrawing : public ::testing::Test {
 protected:
  void SetUp() override {
    // A failed assertion here skips the test body, but TearDown still runs, so the clean-up has to
    // cope with resources that were never loaded.
    ASSERT_TRUE(gl.Ok()) << "no OSMesa context";
    ASSERT_TRUE(LoadTestResources()) << "generated UI resources missing";
    gl.Clear(0, 0, 0, 1);
  }
  // The clip stack is reached through free functions and outlives the fixture, so a test that
  // stops early must not leave clips for the next one. The resources go while the gl member, and
  // with it the context, still exists.
  void TearDown() override {
    while (ClipRectDepth() > 0) PopClipRect();
    ReleaseTestResources();
  }
  // A plain fill of the whole screen in one colour.
  void FillScreen(float r, float g, float b) { DrawPlainFill(0, 0, 800, 600, r, g, b, 1); }

  // 800 x 600 makes the virtual height 600, so virtual units and pixels coincide and tests can use
  // the same numbers for both.
  GlTestContext gl{800, 600};
};

TEST_F(GlDrawing, PlainFillShowsItsTint) {
  DrawPlainFill(100, 100, 300, 200, 0.2f, 0.6f, 1.0f, 1.0f);
  // The tint times 255: 0.2 gives 51, 0.6 gives 153 and 1.0 gives 255.
  EXPECT_TRUE(Near(gl.PixelAtVirtual(200, 150), 51, 153, 255));
  EXPECT_TRUE(Near(gl.PixelAtVirtual(101, 101), 51, 153, 255));
  EXPECT_TRUE(Near(gl.PixelAtVirtual(350, 150), 0, 0, 0));
  // Half alpha blends over what is there.
  DrawPlainFill(100, 100, 300, 200, 1, 1, 1, 0.5f);
  // White at half alpha lands midway between the old colour and 255: (51 + 255) / 2 = 153, (153 +
  // 255) / 2 = 204, and blue stays 255.
  EXPECT_TRUE(Near(gl.PixelAtVirtual(200, 150), 153, 204, 255, 4));
}

TEST_F(GlDrawing, NestedClipsClipToTheirOverlap) {
  PushClipRect({100, 100, 400, 400});
  PushClipRect({300, 300, 600, 600});
  // Fills the whole screen, so the clips alone decide what shows: here the overlap from 300 to 400
  // on both axes.
  FillScreen(1, 0, 0);
  EXPECT_TRUE(Near(gl.PixelAtVirtual(350, 350), 255, 0, 0));  // in both
  EXPECT_TRUE(Near(gl.PixelAtVirtual(250, 250), 0, 0, 0));    // outer only
  EXPECT_TRUE(Near(gl.PixelAtVirtual(450, 450), 0, 0, 0));    // inner only
  PopClipRect();
  FillScreen(0, 1, 0);
  EXPECT_TRUE(Near(gl.PixelAtVirtual(250, 250), 0, 255, 0));  // outer alone clips again
  EXPECT_TRUE(Near(gl.PixelAtVirtual(450, 450), 0, 0, 0));
  PopClipRect();
  EXPECT_FALSE(glIsEnabled(GL_SCISSOR_TEST));
  PopClipRect();  // one pop too many does nothing
  EXPECT_EQ(ClipRectDepth(), 0);
  FillScreen(0, 0, 1);
  EXPECT_TRUE(Near(gl.PixelAtVirtual(700, 50), 0, 0, 255));
}

TEST_F(GlDrawing, DisjointClipsDrawNothing) {
  PushClipRect({0, 0, 100, 100});
  PushClipRect({200, 200, 300, 300});
  // Starts at -1 so that the size checks below fail if the query writes nothing.
  GLint box[4] = {-1, -1, -1, -1};
  glGetIntegerv(GL_SCISSOR_BOX, box);
  EXPECT_GE(box[2], 0);
  EXPECT_GE(box[3], 0);
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));  // a negative size would be GL_INVALID_VALUE
  FillScreen(1, 1, 1);
  // The points lie in the first clip only, in the second only, and in neither.
  for (float p : {50.0f, 250.0f, 400.0f}) EXPECT_TRUE(Near(gl.PixelAtVirtual(p, p), 0, 0, 0));
}

TEST_F(GlDrawing, UntexturedPrimitivesRestoreTheUIState) {
  DrawLine(10, 10, 200, 10, 1, 1, 0, 1);
  DrawRectOutline(300, 300, 400, 400, 0, 1, 1, 1);
  FillCircle(600, 150, 50, 1, 0, 1, 1);
  DrawCircle(600, 400, 50, 1, 1, 1, 1);
  EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
  EXPECT_TRUE(glIsEnabled(GL_TEXTURE_COORD_ARRAY));
  EXPECT_TRUE(glIsEnabled(GL_VERTEX_ARRAY));
  // The wide tolerance accepts a line pixel that is not quite full yellow.
  EXPECT_TRUE(Near(gl.PixelAtVirtual(100, 10), 255, 255, 0, 40));
  EXPECT_TRUE(Near(gl.PixelAtVirtual(600, 150), 255, 0, 255));   // disc centre
  // 40 units from the centre of a disc of radius 50; the last check, at 660, is 10 units past the
  // rim.
  EXPECT_TRUE(Near(gl.PixelAtVirtual(640, 150), 255, 0, 255));   // inside the rim
  EXPECT_TRUE(Near(gl.PixelAtVirtual(600, 400), 0, 0, 0));       // circle outline only
  EXPECT_TRUE(Near(gl.PixelAtVirtual(660, 150), 0, 0, 0));
}

TEST_F(GlDrawing, BindingCacheFollowsDeletionAndDirectBinds) {
  TgaImage img;
  ASSERT_TRUE(img.Create(2, 2, 4));
  uint32_t a = 0;
  CreateTextureFromImage(img, &a);
  ASSERT_NE(a, 0u);
  EXPECT_EQ(GetBoundTexture(), a);

  // Deleting the cached texture resets the cache, so an id handed out again is bound.
  DeleteTexture(a);
  EXPECT_EQ(GetBoundTexture(), 0u);
  uint32_t b = 0;
  CreateTextureFromImage(img, &b);
  GLint bound = 0;
  // Asks GL itself rather than the cache, since a stale cache could report b while another texture
  // is bound.
  glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
  EXPECT_EQ(static_cast<uint32_t>(bound), b);

  // After a direct glBindTexture the reset call makes the next BindTexture bind.
  glBindTexture(GL_TEXTURE_2D, 0);
  ResetBoundTexture();
  BindTexture(b);
  glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
  EXPECT_EQ(static_cast<uint32_t>(bound), b);
  DeleteTexture(b);
}

TEST_F(GlDrawing, UploadsByDepthWithLinearClampedModulate) {
  struct Case {
    uint32_t bpp;
    GLint format;
  } cases[] = {{1, GL_LUMINANCE}, {3, GL_RGB}, {4, GL_RGBA}};
  for (const Case& c : cases) {
    TgaImage img;
    ASSERT_TRUE(img.Create(4, 2, c.bpp));
    uint32_t id = 0;
    // The queries below read whatever texture is bound, so they rely on the upload leaving the new
    // one bound.
    const TextureDescription d = CreateTextureFromImage(img, &id);
    ASSERT_NE(id, 0u);
    EXPECT_EQ(d.bitsPerPixel, c.bpp * 8);
    GLint v = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_INTERNAL_FORMAT, &v);
    EXPECT_EQ(v, c.format) << c.bpp;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &v);
    EXPECT_EQ(v, 4);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &v);
    EXPECT_EQ(v, GL_LINEAR);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, &v);
    EXPECT_EQ(v, GL_CLAMP_TO_EDGE);
    glGetTexEnviv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, &v);
    EXPECT_EQ(v, GL_MODULATE);
    DeleteTexture(id);
  }
  // GL keeps an error until it is read, so one check after the loop covers all three uploads.
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(GlDrawing, DecodeFailureLeavesTextureZero) {
  const uint8_t junk[20] = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 4, 0, 4, 0, 24, 0, 1, 2};
  // Starts non-zero so that a 0 afterwards shows the loader wrote to it.
  uint32_t id = 77;
  LoadTgaTexture(junk, sizeof(junk), &id);
  EXPECT_EQ(id, 0u);
}

TEST_F(GlDrawing, NinePatchKeepsCornersAndStretchesTheMiddle) {
  // A 2 x 2 texture: nine-patch over it with 1-texel corners of the atlas scale.
  const ControlsAtlas::Window w = ControlsAtlas::kWhitePatch;
  // The source window is plain white, so the green tint shows unchanged. The points checked are
  // just inside two opposite corners, in the middle, and 2 units past the right edge.
  DrawNinePatch(100, 100, 400, 200, w.s0, w.t0, w.s1, w.t1, 0, 1, 0, 1, 2, 2);
  EXPECT_TRUE(Near(gl.PixelAtVirtual(101, 101), 0, 255, 0));
  EXPECT_TRUE(Near(gl.PixelAtVirtual(250, 150), 0, 255, 0));
  EXPECT_TRUE(Near(gl.PixelAtVirtual(398, 198), 0, 255, 0));
  EXPECT_TRUE(Near(gl.PixelAtVirtual(402, 150), 0, 0, 0));
}

TEST_F(GlDrawing, TextDrawsAndRestoresColourAndTexture) {
  // Binds the atlas first so the check after DrawText can tell whether the text put the earlier
  // texture back.
  BindControlsAtlas();
  UIFont->SetColourRGBA(1, 1, 1, 1);
  UIFont->DrawText("Brillora 41.00\xb0", 0, 100, 100, 40);
  EXPECT_EQ(GetBoundTexture(), gUIResources->ControlsTexture());
  GLfloat colour[4];
  glGetFloatv(GL_CURRENT_COLOR, colour);
  for (float c : colour) EXPECT_EQ(c, 1.0f);

  // Ink lies inside the line box and nowhere else.
  const std::vector<Px> frame = gl.ReadPixels();
  const float width = UIFont->GetTextWidth("Brillora 41.00\xb0", 40);
  const float height = UIFont->LineAdvance(40);
  int inside = 0, outside = 0;
  for (int y = 0; y < 600; ++y) {
    for (int x = 0; x < 800; ++x) {
      // White text on black makes red alone enough to find ink; values under 64 are faint glyph
      // edges and are not counted.
      if (frame[static_cast<size_t>(y) * 800 + x].r < 64) continue;
      // Allows 2 units around the measured box for soft glyph edges. Units equal pixels here, so
      // the text metrics compare directly with x and y.
      const bool in = x >= 98 && x <= 100 + width + 2 && y >= 98 && y <= 100 + height + 2;
      (in ? inside : outside)++;
    }
  }
  EXPECT_GT(inside, 300);
  EXPECT_EQ(outside, 0);
  gl.SavePng("text_line.png");
}

TEST_F(GlDrawing, MatrixSnapshotRoundTrip) {
  GLMatrixSnapshot snap;
  snap.which = GL_MODELVIEW_MATRIX;
  glTranslatef(3, 4, 5);
  snap.Capture();
  // GL matrices are column-major: elements 12, 13 and 14 hold the translation, here 3, 4 and 5 on
  // top of the identity.
  EXPECT_EQ(snap.m[12], 3.0f);
  glLoadIdentity();
  snap.Restore();
  GLfloat m[16];
  glGetFloatv(GL_MODELVIEW_MATRIX, m);
  EXPECT_EQ(m[13], 4.0f);
  GLMatrixSnapshot proj;
  proj.which = GL_PROJECTION_MATRIX;
  proj.Capture();
  // An orthographic projection scales x by 2 / (right - left), which is 2 / 800 for this screen.
  EXPECT_NEAR(proj.m[0], 2.0f / 800.0f, 1e-7);
}

TEST_F(GlDrawing, InvalidatingTwiceReloadsOnceAndCallsTheHook) {
  // Static so that the hook can count without capturing anything; it is set to 0 separately
  // because its value would survive a repeated run of the test.
  static int reloads;
  reloads = 0;
  UIResources::SetReloadHook([] { ++reloads; });
  const uint32_t atlasBefore = gUIResources->ControlsTexture();
  gUIResources->Invalidate();
  gUIResources->Invalidate();
  gUIResources->ReloadIfDirty();
  gUIResources->ReloadIfDirty();
  // Removes the hook before the checks, so that loads in later tests do not call it.
  UIResources::SetReloadHook(nullptr);
  EXPECT_EQ(reloads, 1);
  EXPECT_NE(gUIResources->ControlsTexture(), 0u);
  EXPECT_NE(gUIResources->FrostedTexture(), 0u);
  ASSERT_NE(UIFont, nullptr);
  EXPECT_FLOAT_EQ(UIFont->ScaleX, 0.61f);
  EXPECT_FLOAT_EQ(UIFont->SizeFactor, 1.0f / 30.0f);
  // The old textures were deleted first.
  EXPECT_FALSE(glIsTexture(atlasBefore));
}

TEST_F(GlDrawing, SkinFolderFontTakesItsSettingsFile) {
  // A skin folder with the font's description and page and a settings file.
  char folder[] = "/tmp/brillora-skin-XXXXXX";
  // mkdtemp writes the unique name over the X characters, which is why folder is a writable array
  // and not a string literal.
  ASSERT_NE(mkdtemp(folder), nullptr);
  const std::string dir = std::string(folder) + "/";
  // ASSERT macros need a function returning void and leave only that function, so a failure in
  // here is recorded but does not stop the test.
  auto write = [&dir](const char* name, const void* data, size_t size) {
    FILE* f = std::fopen((dir + name).c_str(), "wb");
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(std::fwrite(data, 1, size, f), size);
    std::fclose(f);
  };
  for (const char* name : {"uitext.fnt", "uitext_0.tga"}) {
    size_t size = 0;
    auto data = ReadWholeFile((std::string(BRILLORA_TEST_RESOURCE_DIR) + "/" + name).c_str(), &size);
    ASSERT_TRUE(data);
    write(name, data.get(), size);
  }
  // SCALE_Y is left out on purpose: the check below expects ScaleY to be 1.
  const std::string settings = "F SCALE_X 0.5\nF OFFSET_Y -2\nF SCALE_CRLF 1.25\n";
  write("uitext.cfg", settings.data(), settings.size());

  UIResources r;
  r.skin = 1;
  std::snprintf(r.skinFolder, sizeof r.skinFolder, "%s", dir.c_str());
  BitmapFont* font = nullptr;
  EXPECT_FALSE(r.LoadFont(&font, "uitext"));  // false: not from the bundle
  ASSERT_NE(font, nullptr);
  EXPECT_FLOAT_EQ(font->ScaleX, 0.5f);
  EXPECT_FLOAT_EQ(font->ScaleY, 1.0f);
  EXPECT_FLOAT_EQ(font->OffsetY, -2.0f);
  EXPECT_FLOAT_EQ(font->LineScale, 1.25f);
  EXPECT_TRUE(font->HasGlyph('A'));
  EXPECT_NE(font->texture, 0u);

  // Without the page in the skin, both come from the bundle; the skin's settings still apply.
  std::remove((dir + "uitext_0.tga").c_str());
  EXPECT_TRUE(r.LoadFont(&font, "uitext"));
  ASSERT_NE(font, nullptr);
  EXPECT_FLOAT_EQ(font->ScaleX, 0.5f);
  delete font;
  // rmdir removes only an empty folder, so the remaining files go first; the page was already
  // removed above.
  for (const char* name : {"uitext.fnt", "uitext.cfg"}) std::remove((dir + name).c_str());
  rmdir(folder);
}

}  // namespace
