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

// The slots of ThemeColours by what they colour. Each value is the slot's
// number ("theme colour 23" is ColourDesignSurface); slots marked spare are
// in both tables but nothing draws with them.
enum ThemeColourSlot : int {
  ColourWindowBackground = 0,    // every frame is cleared to it; index wheel
  ColourPanelBackground = 1,     // panels, views, browsers; the render view's default background
  ColourContrastOnDark = 2,      // titles, close buttons and outlines over a dark panel background
  ColourContrastOnLight = 3,     // the same over a light one (slot 1's HSV value above 0.5)
  ColourPanelFill = 4,           // panel fills: mast panel, index wheel boxes, preferences
  ColourAccentBase = 5,          // ApplyTheme takes the accent's saturation and value from it
  ColourAccent = 6,              // the accent, opaque: highlights, selected states, active buttons
  ColourAccent75 = 7,            // the accent at alpha 0.75: check marks, folder rows, lit bands
  ColourAccent50 = 8,            // the accent at alpha 0.5: outlines while an edit is typed in
  ColourAccent30 = 9,            // the accent at alpha 0.3: hover and selection fills
  ColourSecondary = 10,          // secondary drawing (index wheel)
  ColourSecondaryText = 11,      // secondary text (index wheel numbers and hints)
  ColourWarning = 12,            // red: a choice that does not fit (off-gear indexes, symmetries)
  ColourScrollTrack = 13,        // scroll bar and list track fills
  ColourScrollThumb = 14,        // scroll bar thumbs; list frames
  ColourListBackground = 15,     // list and browser backgrounds; the inset fill of an edit being typed in
  ColourOutline = 16,            // outlines and lines: dialog frames, separators
  ColourBand = 17,               // header bands, information boxes, property-list headers, check-box edges
  ColourLabelText = 18,          // labels and headings of rows, sliders and browsers
  ColourLabelTextOnAccent = 19,  // label text over an accent band
  ColourListText = 20,           // text of list rows
  ColourFocusText = 21,          // text and caret of an edit being typed in; the selected row's text
  ColourShading = 22,            // tier-row shading, frost marks
  ColourDesignSurface = 23,      // design drawing: the stone's surface
  ColourDesignLines = 24,        // design drawing: facet outlines and wireframe
  ColourSpare25 = 25,
  ColourCutMarker = 26,          // the cutting-plane marker of the cut calculator
  ColourSpare27 = 27,
  ColourSpare28 = 28,
  ColourButton = 29,             // button and key tint
  ColourButtonIdle = 30,         // tint of an idle or disabled button
  ColourButtonText = 31,         // captions of buttons and keys
  ColourButtonTextDim = 32,      // caption of an idle or disabled button
  ColourButtonTextOn = 33,       // caption of a button in its on state
  ColourFieldBackground = 34,    // boxes of edits, property lists, menus, the colour picker
  ColourFieldText = 35,          // text in those boxes; the drop-down arrow
  ColourFieldTextDisabled = 36,  // text of disabled menu items
  ColourScreenDim = 37,          // shade over the whole screen behind a modal dialog
  ColourDialogTitleBar = 38,     // the title band at the top of a dialog
  ColourDialogText = 39,         // dialog titles and texts
  ColourDialogPanel = 40,        // the dialog's body
  ColourBodyText = 41,           // text in the preferences and message lines
  ColourMessageButton = 42,      // message-box and preferences buttons; the latch track
  ColourMessageButtonText = 43,  // their captions; the latch sprites
  ColourGraphBackground = 44,
  ColourGraphGrid = 45,
  ColourGraphAxes = 46,          // axes and labels
  ColourGraphCurve1 = 47,
  ColourGraphCurve2 = 48,
  ColourGraphCurve3 = 49,
  ColourGraphCurve4 = 50,
  ColourKeyboardFill = 51,       // the on-screen keyboard's background
  ColourSpare52 = 52,
  ColourSpare53 = 53,
  ColourKeyboardPrompt = 54,     // the on-screen keyboard's prompt
  ColourSpare55 = 55,
  ColourSpare56 = 56,
  ColourSliderKnob = 57,
  ColourSliderTrack = 58,        // track and ticks
  ColourSliderFill = 59,         // range and property slider fill
  ColourTextBox = 60,            // background of the text boxes laid into panels
};
static_assert(ColourTextBox + 1 == kThemeColourCount);

// The current theme; all opaque white until the first ApplyTheme.
// Entry n is "theme colour n", named by ThemeColourSlot: red, green, blue, alpha, 0..1.
extern float ThemeColours[kThemeColourCount][4];
// The built-in tables (never changed).
extern const float DarkThemeColours[kThemeColourCount][4];
extern const float LightThemeColours[kThemeColourCount][4];

// ---------------------------------------------------------------------------
// Metrics
// ---------------------------------------------------------------------------
inline constexpr int kUIMetricCount = 19;

// The entries of UIMetrics by what they size. Each value is the entry's
// number ("metric 13" is MetricUnit).
enum UIMetricSlot : int {
  MetricMargin = 0,            // gaps between panels and from the window edge, space inside dialogs
  MetricSpare1 = 1,            // kept equal to the margin; nothing reads it
  MetricTopStripTop = 2,       // top edge of the strip above the panels (index wheel, mast)
  MetricTopStripHeight = 3,    // height of that strip
  MetricPanelsTop = 4,         // top of the panel area
  MetricPanelsBottom = 5,      // bottom of the panel area
  MetricLeftColumnRight = 6,   // right edge of the left column (left edge of the middle one)
  MetricRightColumnLeft = 7,   // left edge of the right-hand column (the mast)
  MetricViewSplit = 8,         // split between the upper (design) and lower (render) view
  MetricPanelButton = 9,       // square panel buttons; a panel's title strip
  MetricScrollBar = 10,        // scroll bar width; the browsers' smaller square buttons
  MetricButton = 11,           // button size (width of dialog buttons)
  MetricSmallButton = 12,      // smaller buttons (height of dialog buttons)
  MetricUnit = 13,             // the UI unit: row heights and spacing
  MetricLargeText = 14,        // keyboard entry line, number pad display, games
  MetricDialogText = 15,       // dialog texts, titles and button captions
  MetricLabelText = 16,        // labels and headings
  MetricSmallText = 17,        // values, edits, row texts
  MetricSmallestText = 18,
};
static_assert(MetricSmallestText + 1 == kUIMetricCount);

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

// Entry i is "metric i", named by UIMetricSlot.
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
