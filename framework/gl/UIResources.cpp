/*
 * Holds the UI's font, textures and theme colours and rebuilds them on demand. Invalidate only
 * raises a flag; the next ReloadIfDirty runs Reload, which drops the old textures, loads the font
 * and two textures and ends with the hook. While skin is set, files are tried in the skin folder
 * before the bundle. Invalidate also clears skin, so a skin has to be selected after it and before
 * the reload. ApplyTheme and LoadPalette touch colours only and need no reload.
 */
#include "framework/gl/UIResources.h"

#include <cstdio>
#include <cstring>

#include "framework/Color.h"
#include "framework/config/ConfigFile.h"
#include "framework/gl/BitmapFont.h"
#include "framework/gl/DrawPrimitives.h"
#include "framework/gl/ResourceBundle.h"
#include "framework/gl/TgaTexture.h"

float ThemeColours[kThemeColourCount][4] = {
#define W4 {1.0f, 1.0f, 1.0f, 1.0f}
#define W40 W4, W4, W4, W4, W4, W4, W4, W4, W4, W4
    W40, W40, W40, W40, W40, W40, W4,
#undef W40
#undef W4
};
// Six runs of ten plus one make 61. If the count grew without the initialiser, the extra entries
// would silently be zero, which is transparent black.
static_assert(sizeof(ThemeColours) / sizeof(*ThemeColours) == 61);

UIResources* gUIResources = nullptr;

namespace {

UIResources::ReloadHook reloadHook = nullptr;

// Text size 30 draws the bundled font at 0.61 units a texel.
constexpr float kBundleFontScale = 0.61f;
constexpr float kFontSizeFactor = 1.0f / 30.0f;

}  // namespace

// ---------------------------------------------------------------------------
// Loading
// ---------------------------------------------------------------------------

void UIResources::SetReloadHook(ReloadHook hook) { reloadHook = hook; }

void UIResources::DeleteTextures() {
  // Zeroed slots are skipped, so a second call deletes nothing twice.
  for (uint32_t& id : textures) {
    if (id != 0) DeleteTexture(id);
    id = 0;
  }
}

void UIResources::Invalidate() {
  dirty = 1;
  skin = 0;
}

void UIResources::ReloadIfDirty() {
  if (!dirty) return;
  // Cleared before the reload, so that an Invalidate made from within the reload hook stays set
  // and takes effect on the next call.
  dirty = 0;
  Reload();
}

void UIResources::Reload() {
  DeleteTextures();
  // A reload follows a new context or a theme change: the cached binding may
  // name a texture of the old context, and an id handed out again would
  // otherwise never be bound before its upload.
  ResetBoundTexture();
  // A font from the skin folder keeps the scale LoadFont gave it; only the bundled one gets the
  // fixed scale. UIFont is null when loading failed, hence the test.
  const bool fromBundle = LoadFont(&UIFont, "uitext");
  if (UIFont) {
    if (fromBundle) {
      UIFont->ScaleX = kBundleFontScale;
      UIFont->ScaleY = kBundleFontScale;
    }
    UIFont->SizeFactor = kFontSizeFactor;
  }
  textures[1] = LoadTexture("controls");
  textures[2] = LoadTexture("frosted");
  if (reloadHook) reloadHook();
}

std::unique_ptr<uint8_t[]> UIResources::ReadSkinFile(const char* name, const char* extension,
                                                      size_t* size) {
  if (size) *size = 0;
  const int n = std::snprintf(scratchPath, sizeof(scratchPath), "%s%s.%s", skinFolder, name, extension);
  if (n < 0 || static_cast<size_t>(n) >= sizeof(scratchPath)) return nullptr;  // a cut path names another file
  return ReadWholeFile(scratchPath, size);
}

bool UIResources::LoadFont(BitmapFont** slot, const char* name) {
  char pageName[kPathSize];
  const int n = std::snprintf(pageName, sizeof(pageName), "%s_0", name);
  if (n < 0 || static_cast<size_t>(n) >= sizeof(pageName)) return false;
  // The old font goes before anything is read, so a failed load leaves the slot null. Pointers to
  // the previous font must not be kept across this call.
  delete *slot;
  *slot = nullptr;

  size_t descSize = 0, pageSize = 0, settingsSize = 0;
  std::unique_ptr<uint8_t[]> desc, page, settings;
  bool fromBundle = true;
  if (skin) {
    desc = ReadSkinFile(name, "fnt", &descSize);
    page = ReadSkinFile(pageName, "tga", &pageSize);
    settings = ReadSkinFile(name, "cfg", &settingsSize);
    // Description and page are taken as a pair, since the glyph rectangles only fit their own
    // page. A skin that has uitext.fnt but lacks uitext_0.tga therefore uses the bundle for both.
    fromBundle = !desc || !page;
  }
  if (fromBundle) {
    desc = ReadBundleResource(name, "fnt", &descSize);
    page = ReadBundleResource(pageName, "tga", &pageSize);
  }
  if (!desc || !page) return false;

  uint32_t texture = 0;
  LoadTgaTexture(page.get(), pageSize, &texture, true);
  BitmapFont* font = new BitmapFont();
  // A damaged description still gives the glyphs read before the damage.
  font->Load(desc.get(), descSize, texture);
  if (settings) {
    ConfigFile config(false, ConfigFile::TypeNone);
    config.Parse(reinterpret_cast<const char*>(settings.get()), settingsSize);
    font->ScaleX = config.GetFloat("SCALE_X", 1.0f);
    font->ScaleY = config.GetFloat("SCALE_Y", 1.0f);
    font->OffsetX = config.GetFloat("OFFSET_X", 0.0f);
    font->OffsetY = config.GetFloat("OFFSET_Y", 0.0f);
    font->LineScale = config.GetFloat("SCALE_CRLF", 1.0f);
    font->AdvanceScale = config.GetFloat("SCALE_ADV_X", 1.0f);
  }
  *slot = font;
  return fromBundle;
}

uint32_t UIResources::LoadTexture(const char* name) {
  size_t size = 0;
  std::unique_ptr<uint8_t[]> data;
  if (skin) data = ReadSkinFile(name, "tga", &size);
  // Reached with no data either because skin is off or because the skin lacks this file, so a skin
  // may replace just some of the textures.
  if (!data) data = ReadBundleResource(name, "tga", &size);
  if (!data) return 0;
  uint32_t id = 0;
  LoadTgaTexture(data.get(), size, &id);
  return id;
}

void UIResources::LoadPalette(const char* name, const char* const* keys, float (*colours)[4],
                              int count) {
  if (!skin || !name || !keys || !colours) return;
  const int n = std::snprintf(scratchPath, sizeof(scratchPath), "%s%s.palette", skinFolder, name);
  if (n < 0 || static_cast<size_t>(n) >= sizeof(scratchPath)) return;
  ConfigFile palette(false, ConfigFile::TypeNone);
  if (!palette.Load(scratchPath)) return;
  for (int i = 0; i < count; ++i) {
    if (!keys[i]) continue;
    // GetColor writes into the same entry whose old value serves as its default, so the default is
    // passed from a copy.
    float keep[4] = {colours[i][0], colours[i][1], colours[i][2], colours[i][3]};
    palette.GetColor(keys[i], keep, colours[i]);
  }
}

// ---------------------------------------------------------------------------
// Themes
// ---------------------------------------------------------------------------

void UIResources::ApplyTheme(bool light, float hue) {
  const float (*table)[4] = light ? LightThemeColours : DarkThemeColours;
  std::memcpy(ThemeColours, table, sizeof(ThemeColours));
  float s = 0.0f, v = 0.0f;
  // Only saturation and value are taken from the base slot; its own hue is dropped in favour of
  // the argument. The table must already be copied, as this reads the new theme's entry.
  RgbToHsv(ThemeColours[ColourAccentBase], nullptr, &s, &v);
  float accent[4];
  HsvToRgba(accent, hue, s, v, 1.0f);
  // One colour at four opacities: i = 2 writes slot 8 with the accent's red, green and blue and
  // alpha 0.5.
  const float alphas[4] = {1.0f, 0.75f, 0.5f, 0.3f};
  for (int i = 0; i < 4; ++i) {
    ThemeColours[ColourAccent + i][0] = accent[0];
    ThemeColours[ColourAccent + i][1] = accent[1];
    ThemeColours[ColourAccent + i][2] = accent[2];
    ThemeColours[ColourAccent + i][3] = alphas[i];
  }
}

void BindControlsAtlas() {
  if (gUIResources) BindTexture(gUIResources->textures[1]);
}
