#pragma once
// A GL context for drawing tests, with no window system: OSMesa renders into
// memory. The context is made current on construction, with the UI's fixed
// 2-D state and the virtual-screen projection (800 units across), and the
// process's window and virtual-screen sizes set to match.
//
// PNGs written by SavePng go to the build folder's test-output/ so a reviewer
// can look at what a test drew.

#include <cstdint>
#include <string>
#include <vector>

struct osmesa_context;

class GlTestContext {
 public:
  struct Pixel {
    uint8_t r, g, b, a;
  };

  GlTestContext(int width, int height);
  ~GlTestContext();
  GlTestContext(const GlTestContext&) = delete;
  GlTestContext& operator=(const GlTestContext&) = delete;

  bool Ok() const { return ok_; }
  int Width() const { return width_; }
  int Height() const { return height_; }
  // Virtual-screen height: 800 * height / width.
  float VirtualHeight() const;

  // The fixed state of the 2-D UI (blending, 2-D texturing, vertex and
  // texture-coordinate arrays on; depth test, culling, lighting off) and the
  // orthographic projection of the virtual screen.
  void SetupUIState();
  void Clear(float r, float g, float b, float a);

  // Reads the whole frame (glFinish first); rows top first.
  std::vector<Pixel> ReadPixels() const;
  // The pixel under window pixel (x, y), y counted from the top.
  Pixel PixelAt(int x, int y) const;
  // The pixel under a point in virtual-screen units.
  Pixel PixelAtVirtual(float x, float y) const;

  // Writes the frame as an RGBA PNG into the test output folder; returns the
  // path, empty on failure.
  std::string SavePng(const std::string& fileName) const;
  static std::string OutputFolder();

 private:
  osmesa_context* context_ = nullptr;
  std::vector<uint8_t> buffer_;
  int width_, height_;
  bool ok_ = false;
};

// Loads the generated UI resources (font, atlas, frosted texture) into a
// fresh gUIResources / UIFont and applies a theme; false when they are missing.
bool LoadTestResources(bool lightTheme = false, float hue = 60.0f);
// Deletes what LoadTestResources made.
void ReleaseTestResources();
