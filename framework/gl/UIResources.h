#pragma once
// The UI's graphic resources and the two global tables that all drawing reads:
//  - UIResources: the UI font (into UIFont), the controls atlas and the
//    frosted texture, loaded from the bundle on the first frame and again
//    after every invalidation (new GL context, theme change);
//  - ThemeColours: the 61 RGBA colours of the current theme, filled from the
//    Dark or Light table with the accent hue in slots 6 to 9;
//  - UIMetrics: 19 layout sizes in virtual units, recomputed on every resize
//    from the window width and UIScale.
// Main thread only.

#include <cstddef>
#include <cstdint>
#include <memory>

#include "framework/gl/DrawPrimitives.h"

class BitmapFont;

// ---------------------------------------------------------------------------
// Themes
// ---------------------------------------------------------------------------
inline constexpr int kThemeColourCount = 61;

// The current theme; all opaque white until the first ApplyTheme.
// Entry n is "theme colour n": red, green, blue, alpha, 0..1.
extern float ThemeColours[kThemeColourCount][4];
// The built-in tables (never changed).
extern const float DarkThemeColours[kThemeColourCount][4];
extern const float LightThemeColours[kThemeColourCount][4];

// ---------------------------------------------------------------------------
// Metrics
// ---------------------------------------------------------------------------
inline constexpr int kUIMetricCount = 19;

// UI scale factor: 1.0 until the core sets it from UI_SCALE.
extern float UIScale;

struct UIMetricsTable {
  // Defaults before the first frame (virtual screen height 480).
  float values[kUIMetricCount] = {5,  36, 36, 64, 105, 475, 380, 675, 419, 32,
                                  26, 38, 30, 32, 30,  26,  20,  17,  14};

  float operator[](int index) const { return values[index]; }

  // Recomputes every metric for a window of the given pixel size, virtual
  // screen height and UI scale; nothing changes when a pixel size is 0.
  void Update(int windowPixelWidth, int windowPixelHeight, float virtualScreenHeight, float uiScale);
  // The same from the process state (window size, virtual height) and UIScale,
  // the width taken in logical pixels (divided by DevicePixelRatio).
  void Update();
};

// Entry i is "metric i": 0 margin, 13 the row unit, 15 dialog text, 16 labels, 17 fields ...
extern UIMetricsTable UIMetrics;

// ---------------------------------------------------------------------------
// Resource manager
// ---------------------------------------------------------------------------
class UIResources {
 public:
  static constexpr size_t kPathSize = 260;

  uint32_t textures[3] = {0, 0, 0};  // always 0, the controls atlas, the frosted texture
  uint8_t dirty = 0;                 // reload before the next frame
  uint8_t skin = 0;                  // read from the skin folder first (every invalidation clears it)
  char skinFolder[kPathSize] = {};   // with a trailing separator; used only while skin is 1
  char scratchPath[kPathSize] = {};  // the last path built from the skin folder

  UIResources() = default;
  ~UIResources() = default;  // the textures are not deleted
  UIResources(const UIResources&) = delete;
  UIResources& operator=(const UIResources&) = delete;

  uint32_t ControlsTexture() const { return textures[1]; }
  uint32_t FrostedTexture() const { return textures[2]; }

  // Deletes the texture ids that are not 0 and zeroes them.
  void DeleteTextures();
  // dirty = 1, skin = 0.
  void Invalidate();
  // At the start of every frame: when dirty, clears it and reloads.
  void ReloadIfDirty();
  // Deletes the textures, loads "uitext" into UIFont (scale 0.61 when it came
  // from the bundle, SizeFactor 1/30), the "controls" and "frosted" textures,
  // then calls the reload hook.
  void Reload();
  // Reads font name (page name + "_0") into *slot, replacing what it held.
  // True when the font came from the bundle; false when from the skin folder
  // or when it could not be read (then *slot is null).
  bool LoadFont(BitmapFont** slot, const char* name);
  // name.tga from the skin folder (skin set) or the bundle, uploaded; 0 when missing.
  uint32_t LoadTexture(const char* name);
  // skinFolder + name + "." + extension, read whole (32 zero bytes after the
  // data, not counted in *size); null when missing.
  std::unique_ptr<uint8_t[]> ReadSkinFile(const char* name, const char* extension, size_t* size);
  // With skin set, replaces each colour by the GetColor of its key in the skin
  // folder's name.palette, keeping it when the key is absent.
  void LoadPalette(const char* name, const char* const* keys, float (*colours)[4], int count);

  // Fills ThemeColours from the Light or Dark table with the accent of the
  // given hue (degrees) at slot 5's saturation and value in slots 6 to 9.
  static void ApplyTheme(bool light, float hue);

  // Called at the end of every Reload: the core sets it to
  // MainView::ReloadResources (panels rebuild their GL resources and colours).
  using ReloadHook = void (*)();
  static void SetReloadHook(ReloadHook hook);
};

// The one instance, created by InitApp and deleted by ReleaseGraphics.
extern UIResources* gUIResources;

// Binds the controls atlas of gUIResources (nothing when there is none).
void BindControlsAtlas();
