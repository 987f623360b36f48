#pragma once
// Edit > Preferences...: the modal dialog of the application-wide options.
// Print layout, UI theme and accent hue, angle display precision, whether
// File > Open uses the platform's open panel, and the design browser's home
// folder. Theme, hue and precision take effect at once; the settings are
// written when the dialog closes, the home folder the moment it is chosen.
// MainView creates it during construction, which also applies the theme
// first. The dialog is dragged by its title bar. Main thread only.
//
// Settings: the Edit > Preferences... group of app/Settings.h, with the
// ranges below (THEME_HL_HUE 0..360, INSTRUCTION_ANGLE_PRECISION shown as
// 1..3, UI_SCALE 0.5..1.5).

#include <cstdint>

#include "base/AppState.h"
#include "framework/ui/UIDialog.h"

class UIHueSlider;
class UIImageSelector;
class UIPropertyCheckbox;
class UIPropertyList;
class UIPropertySlider;

// UI_SCALE as used: clamped to 0.5..1.5; NaN, and 0 or below (what the settings
// reader makes of a value that is not a number), give 1.0.
float ClampUIScale(float scale);
// THEME_HL_HUE as used: clamped to 0..360; NaN gives 60.
float ClampThemeHue(float hue);
// INSTRUCTION_ANGLE_PRECISION as shown: clamped to 1..3.
int ClampAnglePrecision(int precision);

// The text that shows `text` in at most maxWidth at the given size: the text
// itself when it fits, else "..." and as much of its end as fits. Widths come
// from the UI font; without a font the text is kept whole.
void FitTextFromLeft(const char* text, float maxWidth, float size, char* out, int capacity);

class UIPreferencesDialog : public UIDialog {
 public:
  static constexpr int kPrecisionButtons = 3;

  explicit UIPreferencesDialog(UIControl* parent);
  ~UIPreferencesDialog() override;

  // Virtual operations, in slot order.
  bool OnNotify(UIControl* sender, int event) override;
  UIControl* HitTest(int pointerId, float x, float y) override;
  bool OnPointerDown(int pointerId, float x, float y) override;
  bool OnPointerMove(int pointerId, float x, float y) override;
  bool OnPointerUp(int pointerId, float x, float y) override;
  void Draw() override;
  // Its rows and buttons are still (the rows draw no edit field).
  bool OwnStateMayChange() override { return false; }
  // Loads the controls from the settings, then becomes the modal root.
  void Show() override;
  // Writes the settings, then gives the root back (parent hears event 2).
  void Hide() override;

  // Print layout Modern, theme Dark, hue 60 (applied), precision 2, and
  // HOME_FOLDER removed from the settings file at once.
  void RestoreDefaults();
  // The frame from the position, kept on screen when keepOnScreen.
  void Layout(bool keepOnScreen);
  // The title bar, the buttons and the rows' hit areas for the frame; Draw
  // runs it after Layout, and Show before the first frame. Needs no GL.
  void PlaceControls();

  // The precision now shown (1..3).
  int Precision() const { return precision; }
  // The Designs folder row's text: the home folder, or "<BRL default>".
  const char* HomeFolderText() const;

  UIPropertyList* printLayoutList = nullptr;  // "Modern", "Classic"
  UIPropertyList* themeList = nullptr;        // "Light", "Dark"
  UIHueSlider* hueSlider = nullptr;
  UIImageSelector* restoreButton = nullptr;
  UIPropertyCheckbox* touchCheckbox = nullptr;       // shown in forced touch-screen mode; no effect
  UIPropertyCheckbox* systemOpenCheckbox = nullptr;  // "Use system Open dialog"
  UIPropertySlider* scaleSlider = nullptr;           // 0.5..1.5, never shown
  UIImageSelector* folderButton = nullptr;           // "..."
  UIImageSelector* precisionButtons[kPrecisionButtons] = {};  // "1", "2", "3"
  int32_t precision = 2;
  // left, top, right, bottom, centre x, centre y
  float frame[6] = {};
  float titleBar[6] = {};
  bool dragging = false;
  float position[2] = {400.0f, 240.0f};  // the dialog's centre
  float lastPointer[2] = {};
  // The home folder is kept as a copy: a pointer into the settings store
  // would dangle once the store adds or removes an entry.
  bool hasHomeFolder = false;
  char homeFolder[kPathCapacity] = {};
  char chosenFolder[kPathCapacity] = {};  // filled by the folder chooser

 private:
  void ApplyThemeFromControls();
  void SetPrecision(int k);
  // The render view's background follows the panel background colour.
  void SetRenderBackground();
  bool InTitleBar(float x, float y) const;
  // Row i's vertical centre and the split line between labels and controls.
  float RowCentre(int row) const;
  float SplitX() const;
};
