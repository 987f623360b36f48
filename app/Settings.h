#pragma once
// The settings the program keeps in its settings file (SettingsConfig in
// base/AppState.h, "config" in AppDataFolder): each setting's name, the type
// it is stored as and its default, in one table. Code reads and writes them
// through ReadSetting and WriteSetting, which give the default, and write
// nothing, while there is no settings store. Main thread only.

template <typename T>
struct Setting {
  const char* name;
  T defaultValue;
};

namespace Settings {

// Start-up: the language table's name and the line drawing.
inline constexpr Setting<const char*> kLanguage{"LANGUAGE", "english"};
inline constexpr Setting<bool> kLineSmoothing{"ENABLE_LINE_SMOOTHING", false};
inline constexpr Setting<float> kLineWidth{"LINE_WIDTH", 0.7f};
// The window frame the shell restores and saves.
inline constexpr Setting<int> kWindowX{"WINDOW_POS_X", 0};
inline constexpr Setting<int> kWindowY{"WINDOW_POS_Y", 0};
inline constexpr Setting<int> kWindowWidth{"WINDOW_WIDTH", 800};
inline constexpr Setting<int> kWindowHeight{"WINDOW_HEIGHT", 600};
// The index gear (teeth) of a new design.
inline constexpr Setting<int> kIndexGear{"INDEXGEAR", 96};
// The tooth count last typed as a custom gear in the index gear dialog.
inline constexpr Setting<int> kCustomGear{"CUSTOM_GEAR", 60};
// Edit > Preferences...
inline constexpr Setting<const char*> kPrintLayout{"PRINT_LAYOUT", "Modern"};
inline constexpr Setting<const char*> kTheme{"THEME", "Dark"};
inline constexpr Setting<float> kThemeHue{"THEME_HL_HUE", 60.0f};
inline constexpr Setting<int> kAnglePrecision{"INSTRUCTION_ANGLE_PRECISION", 2};
// The instructions view: a frosting slider in place of the Frosted button.
inline constexpr Setting<bool> kEnableFrostingSlider{"ENABLE_FROSTING_SLIDER", false};
inline constexpr Setting<bool> kUseSystemOpenDialog{"USE_SYSTEM_OPEN_DIALOG", false};
// Absent: the design browser starts in the designs folder.
inline constexpr Setting<const char*> kHomeFolder{"HOME_FOLDER", ""};
// The DataVue collection's folder, chosen in the design browser; empty: none.
inline constexpr Setting<const char*> kDatavueFolder{"DATAVUE_FOLDER", ""};
// Read only; read with the value ForceTouchscreen already holds as default.
inline constexpr Setting<bool> kForceTouchscreen{"FORCE_TOUCHSCREEN", false};
// Read with FORCE_TOUCHSCREEN as default.
inline constexpr Setting<bool> kUseVirtualKeyboards{"USE_VIRTUAL_KEYBOARDS", false};
inline constexpr Setting<float> kUIScale{"UI_SCALE", 1.0f};
// The design view's zoom range: the closest zoom is this many times the
// start's (values that give no range count as 10).
inline constexpr Setting<float> kMaxZoomRatio{"MAX_ZOOM_RATIO", 10.0f};
// Edit > Info / Comments...: the author given to new designs.
inline constexpr Setting<const char*> kAuthorName{"AUTHOR_NAME", ""};
// The render view's "Render Options" (its colours RENDER_BG_COLOR,
// RENDER_WINDOW_COLOR and RENDER_HEADSHADOW_COLOR are colour entries, read
// and written by the render view itself).
inline constexpr Setting<float> kRenderLowRes{"RENDER_LOW_RES", 200.0f};
inline constexpr Setting<float> kRenderHighRes{"RENDER_HIGH_RES", 400.0f};
// Read only: the upper end of "High Resolution" and the image texture's size.
inline constexpr Setting<int> kRenderHighResMax{"RENDER_HIGH_RES_MAX", 720};
inline constexpr Setting<int> kRenderNumBounces{"RENDER_NUM_BOUNCES", 6};
inline constexpr Setting<bool> kRenderSeparateWindowColor{"RENDER_SEPARATE_WINDOW_COLOR", false};
inline constexpr Setting<float> kRenderHeadShadowHalfAngle{"RENDER_HEADSHADOW_HALFANGLE", 10.0f};
// Read only: samples a second of a recorded animation.
inline constexpr Setting<int> kRenderRecordingFps{"RENDERVIEW_RECORDING_FPS", 20};
// Tools > Tilt Performance: the range and the curves shown, stored when the
// dialog hides; the table file beside a saved graph (read only).
inline constexpr Setting<float> kTiltAngleRange{"PERFORMANCE_TILT_ANGLE_RANGE", 30.0f};
inline constexpr Setting<bool> kTiltShowIso{"PERFORMANCE_TILT_SHOW_ISO", true};
inline constexpr Setting<bool> kTiltShowCos{"PERFORMANCE_TILT_SHOW_COS", true};
inline constexpr Setting<bool> kTiltShowWindow{"PERFORMANCE_TILT_SHOW_WINDOW", true};
inline constexpr Setting<bool> kTiltShowHeadShadow{"PERFORMANCE_TILT_SHOW_HEADSHADOW", true};
inline constexpr Setting<bool> kTiltShowTableCurves{"PERFORMANCE_TILT_SHOW_TABLE_CURVES", false};
inline constexpr Setting<bool> kTiltExportGraphValues{"PERFORMANCE_TILT_EXPORT_GRAPH_VALUES", false};

}  // namespace Settings

// The stored value, or fallback when the store or the entry is missing.
bool ReadSetting(const Setting<bool>& setting, bool fallback);
int ReadSetting(const Setting<int>& setting, int fallback);
float ReadSetting(const Setting<float>& setting, float fallback);
const char* ReadSetting(const Setting<const char*>& setting, const char* fallback);

// The stored value, or the setting's default.
template <typename T>
T ReadSetting(const Setting<T>& setting) {
  return ReadSetting(setting, setting.defaultValue);
}

// Store the value and save the file.
void WriteSetting(const Setting<bool>& setting, bool value);
void WriteSetting(const Setting<int>& setting, int value);
void WriteSetting(const Setting<float>& setting, float value);
void WriteSetting(const Setting<const char*>& setting, const char* value);

// A text setting present in the store (an entry of another type does not count).
bool HasSetting(const Setting<const char*>& setting);
// Removes the entry, then saves.
void RemoveSetting(const Setting<const char*>& setting);
