/*
 * Gives drawing tests an OSMesa context, ways to read back what they drew, and the UI resources
 * they draw with. The constructor makes the context current and sets process-wide state (the GL
 * lookup, the cached texture binding, the window and virtual sizes), so tests should hold one
 * context at a time. Pixels are read back through GL and flipped so that row 0 is the top.
 * LoadTestResources needs a current context, and ReleaseTestResources has to run before that
 * context is destroyed, because it deletes GL textures.
 */
#include "GlTestContext.h"

#include <GL/osmesa.h>
#include <lodepng.h>
#include <sys/stat.h>

#include <cstdlib>

#include "base/AppState.h"
#include "framework/gl/BitmapFont.h"
#include "framework/gl/DrawPrimitives.h"
#include "framework/gl/GLProcs.h"
#include "framework/gl/UIResources.h"

#ifndef BRILLORA_TEST_OUTPUT_DIR
#define BRILLORA_TEST_OUTPUT_DIR "test-output"
#endif
#ifndef BRILLORA_TEST_RESOURCE_DIR
#define BRILLORA_TEST_RESOURCE_DIR "resources"
#endif

namespace {

GLProcAddress OsMesaLookup(const char* name) {
  return reinterpret_cast<GLProcAddress>(OSMesaGetProcAddress(name));
}

}  // namespace

GlTestContext::GlTestContext(int width, int height) : width_(width), height_(height) {
  context_ = OSMesaCreateContextExt(OSMESA_RGBA, 24, 8, 0, nullptr);
  if (!context_) return;
  buffer_.assign(static_cast<size_t>(width) * height * 4, 0);
  // OSMesa draws straight into buffer_, so the vector must not be resized while the context lives.
  // If this call fails, ok_ stays false and the destructor still frees the context.
  if (!OSMesaMakeCurrent(context_, buffer_.data(), GL_UNSIGNED_BYTE, width, height)) return;
  SetGLProcLookup(OsMesaLookup);
  // A new context: nothing of an earlier one is bound.
  ResetBoundTexture();
  WindowPixelWidth = width;
  WindowPixelHeight = height;
  VirtualScreenHeight = VirtualHeight();
  ok_ = true;
  SetupUIState();
}

GlTestContext::~GlTestContext() {
  SetGLProcLookup(nullptr);
  ResetBoundTexture();
  if (context_) OSMesaDestroyContext(context_);
}

float GlTestContext::VirtualHeight() const {
  // The casts keep the division fractional: 1024 x 768 gives 600, 512 x 512 gives 800.
  return 800.0f * static_cast<float>(height_) / static_cast<float>(width_);
}

void GlTestContext::SetupUIState() {
  glDisable(GL_CULL_FACE);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_LIGHTING);
  glDisable(GL_FOG);
  glDisable(GL_ALPHA_TEST);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glEnable(GL_TEXTURE_2D);
  glShadeModel(GL_FLAT);
  glEnableClientState(GL_VERTEX_ARRAY);
  glEnableClientState(GL_TEXTURE_COORD_ARRAY);
  glViewport(0, 0, width_, height_);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  // Bottom is the virtual height and top is 0, so y grows downwards as in window coordinates.
  glOrtho(0.0, 800.0, VirtualHeight(), 0.0, -1.0, 1.0);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
}

void GlTestContext::Clear(float r, float g, float b, float a) {
  glClearColor(r, g, b, a);
  glClear(GL_COLOR_BUFFER_BIT);
}

std::vector<GlTestContext::Pixel> GlTestContext::ReadPixels() const {
  std::vector<uint8_t> raw(static_cast<size_t>(width_) * height_ * 4);
  glFinish();
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
  std::vector<Pixel> out(static_cast<size_t>(width_) * height_);
  for (int y = 0; y < height_; ++y) {
    const uint8_t* row = raw.data() + static_cast<size_t>(height_ - 1 - y) * width_ * 4;  // GL rows bottom-up
    for (int x = 0; x < width_; ++x) {
      const uint8_t* p = row + x * 4;
      out[static_cast<size_t>(y) * width_ + x] = {p[0], p[1], p[2], p[3]};
    }
  }
  return out;
}

GlTestContext::Pixel GlTestContext::PixelAt(int x, int y) const {
  Pixel p{0, 0, 0, 0};
  // A point outside the frame gives transparent black without asking GL.
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return p;
  glFinish();
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  uint8_t v[4];
  glReadPixels(x, height_ - 1 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, v);
  return {v[0], v[1], v[2], v[3]};
}

GlTestContext::Pixel GlTestContext::PixelAtVirtual(float x, float y) const {
  // Each axis is scaled on its own and truncated: on a 512 x 512 frame, virtual (400, 400) is
  // pixel (256, 256).
  return PixelAt(static_cast<int>(x * width_ / 800.0f), static_cast<int>(y * height_ / VirtualHeight()));
}

std::string GlTestContext::OutputFolder() { return BRILLORA_TEST_OUTPUT_DIR; }

std::string GlTestContext::SavePng(const std::string& fileName) const {
  const std::string folder = OutputFolder();
  // The result is ignored because the folder may exist already; a folder that could not be made
  // shows up as an encoding failure below.
  mkdir(folder.c_str(), 0755);
  const std::vector<Pixel> pixels = ReadPixels();
  std::vector<unsigned char> rgba(pixels.size() * 4);
  for (size_t i = 0; i < pixels.size(); ++i) {
    rgba[4 * i] = pixels[i].r;
    rgba[4 * i + 1] = pixels[i].g;
    rgba[4 * i + 2] = pixels[i].b;
    rgba[4 * i + 3] = 255;  // the frame as seen on screen
  }
  const std::string path = folder + "/" + fileName;
  if (lodepng_encode32_file(path.c_str(), rgba.data(), static_cast<unsigned>(width_),
                            static_cast<unsigned>(height_)) != 0) {
    return std::string();
  }
  return path;
}

bool LoadTestResources(bool lightTheme, float hue) {
  setenv("BRILLORA_RESOURCES", BRILLORA_TEST_RESOURCE_DIR, 1);
  // Frees an earlier set first, so a second call replaces it instead of losing the pointers to it.
  ReleaseTestResources();
  gUIResources = new UIResources();
  gUIResources->Invalidate();
  gUIResources->ReloadIfDirty();
  UIResources::ApplyTheme(lightTheme, hue);
  BindControlsAtlas();
  return UIFont != nullptr && gUIResources->ControlsTexture() != 0 && gUIResources->FrostedTexture() != 0;
}

void ReleaseTestResources() {
  if (gUIResources) {
    gUIResources->DeleteTextures();
    delete gUIResources;
    gUIResources = nullptr;
  }
  // Deleting null is harmless, so this function can run with nothing loaded or twice in a row.
  delete UIFont;
  UIFont = nullptr;
}
