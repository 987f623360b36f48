#pragma once
// MastView: the simulated faceting machine, a tall panel on the right-hand
// edge of the window. In mode 0 (cut) its angle and depth sliders drive the
// current cut calculator, whose preview CUT commits as a tier. Modes 1 to 6
// are whole-design edits started from the Edit menu (tangent ratio, rotate by
// index, resize girdle, checkerboard, scale X-Y, elongate): every slider
// change previews the edit on the design's working copy, APPLY commits it
// with an undo step and CANCEL drops it.
//
// One instance, made by the panel wiring and reached through MastViewInstance
// (app/Panels.h). Buttons, sliders and edits are placed by Layout, and in
// mode 0 the angle and depth controls again on every frame by Draw, which
// also colours and captions them.
//
// Files: MastView.cpp (children, layout, drawing), MastViewModes.cpp (modes,
// resets and what every control does). Main thread only.

#include <cstdint>

#include "framework/ui/UIControl.h"
#include "model/DesignMeasurements.h"
#include "model/Vec3.h"

class MastSliderListener;
class UIImageSelector;
class UINumericEdit;
class UIPrecisionSlider;
class UIPropertyCheckbox;

class MastView : public UIControlCollection {
 public:
  enum Mode : int32_t {
    ModeCut = 0,
    ModeTangentRatio = 1,
    ModeRotateIndex = 2,
    ModeResizeGirdle = 3,
    ModeCheckerboard = 4,
    ModeScaleXY = 5,
    ModeElongate = 6,
  };
  static constexpr int kFormatSize = 32;
  static constexpr double kResetAngle = 45.0;
  static constexpr float kResetDepth = 2.0f;

  explicit MastView(UIControl* parent);
  ~MastView() override;

  // ==== Controls, layout and drawing (MastView.cpp) ==========================

  // Decimals of the angle texts, clamped to 0..3.
  void SetAnglePrecision(int precision);
  // Silent: the slider shows the value and `angle` takes it, the calculator
  // is not told. Otherwise the slider's SetValue notifies the panel as a
  // user's change does.
  void SetAngle(bool silent, float value);
  void SetDepth(bool silent, float value);
  // Places every child for the current virtual screen.
  void Layout();
  // Edit backgrounds from the theme.
  void ReloadResources();

  UIControl* HitTest(int id, float x, float y) override;
  // Presses on the panel's background are swallowed.
  bool OnPointerDown(int pointerId, float x, float y) override;
  bool OnPointerMove(int pointerId, float x, float y) override;
  bool OnPointerUp(int pointerId, float x, float y) override;
  void Draw() override;
  // The flash of a mode just entered (the frame after its last step draws it gone).
  bool OwnStateMayChange() override { return flashTime > 0.0f || flashDrawn; }

  // ==== Modes (MastViewModes.cpp) ============================================

  // Shows the mode's controls; entering a new mode resets the sliders and
  // prepares the mode's edit.
  void SetMode(int newMode, bool flash);
  // Clears the meet points, shows the panel, returns to mode 0 and resets the
  // sliders (the angle only with resetAngle).
  void ResetMode(bool resetAngle);
  void ResetSliders(bool resetAngle);
  bool OnNotify(UIControl* sender, int event) override;

  // The design's length/width, signed + when its y extent is not above its x
  // extent and - otherwise.
  static double SignedLengthRatio(const DesignMeasurements& m);

  // ==== Fields ================================================================

  // The panel rectangle and its centre are the base's left, top, right,
  // bottom, centreX and centreY, set by Layout.
  int32_t mode = ModeCut;
  double angle = kResetAngle;
  double depth = 0.0;
  float flashTime = 0.0f;
  uint8_t flashDrawn = 0;  // the last frame drew the flash
  int32_t pavilionRefTier = -1;
  int32_t crownRefTier = -1;
  int32_t anglePrecision = 2;
  char angleLabelFormat[kFormatSize] = {};
  char angleFormat[kFormatSize] = {};
  uint8_t jumpedToMeet = 0;
  Vec3d jumpVertex;

  UIImageSelector* cutButton = nullptr;
  UIImageSelector* pavilionButton = nullptr;
  UIImageSelector* crownButton = nullptr;
  UINumericEdit* angleEdit = nullptr;
  UIPrecisionSlider* angleSlider = nullptr;
  UIPrecisionSlider* depthSlider = nullptr;
  UIPrecisionSlider* pavilionRatioSlider = nullptr;
  UIPrecisionSlider* crownRatioSlider = nullptr;
  UIImageSelector* angleFineButton = nullptr;
  UIImageSelector* depthFineButton = nullptr;
  UIImageSelector* pavilionFineButton = nullptr;
  UIImageSelector* crownFineButton = nullptr;
  UIImageSelector* jumpButton = nullptr;
  UIImageSelector* meetButton = nullptr;
  UIImageSelector* resetButton = nullptr;
  UINumericEdit* rotateEdit = nullptr;
  UINumericEdit* pavilionRotateEdit = nullptr;
  UINumericEdit* crownRotateEdit = nullptr;
  UIPrecisionSlider* rotateSlider = nullptr;
  UIPrecisionSlider* pavilionRotateSlider = nullptr;
  UIPrecisionSlider* crownRotateSlider = nullptr;
  UIPropertyCheckbox* splitCheckbox = nullptr;
  UIPropertyCheckbox* lockSymCheckbox = nullptr;
  UINumericEdit* girdleEdit = nullptr;
  UIPrecisionSlider* girdleSlider = nullptr;
  UIPrecisionSlider* checkerboardSlider = nullptr;
  UINumericEdit* ratioEdit = nullptr;
  UIPrecisionSlider* ratioSlider = nullptr;
  UIPropertyCheckbox* nearestIndexCheckbox = nullptr;
  UINumericEdit* elongateEdit = nullptr;
  UIPrecisionSlider* elongateSlider = nullptr;

  MastSliderListener* sliderListener = nullptr;  // not owned

  // Set by a "jump" that found a meet, cleared by ResetMode: "+meet" adds
  // jumpVertex only then (before any such jump it holds no meet).
  uint8_t jumpFoundMeet = 0;
  // The girdle/width ratio last previewed in mode 3 (the design's own when
  // the slider could not hold it).
  double previewedGirdle = 0.0;

 private:
  // The per-mode placement and the texts of Draw.
  void PlaceCutControls(float bh, float u, float m);
  void PlaceModeEdits(float u, float m);
  void DrawModeTexts(float u, float m, float ts);
  void DrawReferenceTier(int tier, bool pavilion, float x, float ts, float m);
  // The CUT / APPLY and RESET / CANCEL flows.
  void OnCutButton();
  void OnResetButton();
  // The "Split P - C" and "Lock sym." handlers of mode 2.
  void OnSplitChanged();
  void OnLockChanged();
  // Whole-design edit previews of modes 1, 2 and 5.
  void PreviewTangentRatio();
  void PreviewSideRotation();
  void PreviewScaleXY();
  // The design's rotational symmetry found on entering mode 2.
  int32_t DetectedSymmetry() const;
  void ToggleFine(UIPrecisionSlider* slider);
  bool TypingIn(const UINumericEdit* edit) const;
  float CrownButtonBottom() const;
  float PavilionButtonBottom() const;
};

// Slider value to ratio: v + 1 for v >= 0, 1 / (1 - v) below.
double MastSliderRatio(double v);
