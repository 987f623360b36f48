#pragma once
// UISelectEdgeMeetpointDialog: "Select Edge Meetpoint", the small movable
// modal dialog through which a meet point picked on an edge is placed along
// it. A slider (and five preset buttons) set the fraction t from the edge's
// first end A to its second end B; "Add" confirms, the close button drops
// the pick. Made and owned by the design view, which writes the end points
// before showing it and reads the result when it closes (OnNotify (dialog,
// 2)); while open, every frame marks the chosen point on the design view.
// Main thread only.

#include <cstdint>

#include "framework/ui/UIMovableDialog.h"
#include "model/Vec3.h"

class UIImageSelector;
class UIPropertySlider;

class UISelectEdgeMeetpointDialog : public UIMovableDialog {
 public:
  static constexpr int kPresetCount = 5;
  // A preset is lit while the slider lies closer than this to its fraction.
  static constexpr float kPresetTolerance = 0.0009f;

  explicit UISelectEdgeMeetpointDialog(UIControl* parent);
  ~UISelectEdgeMeetpointDialog() override;

  void SetFraction(float t);
  float Fraction() const;
  // A + t (B - A) for the slider's fraction t.
  Vec3f GetPoint() const;
  // The preset lit for the slider's value, -1 for none.
  int LitPreset() const;
  // Sizes the panel round its centre, first moved back onto the screen
  // unless a drag is under way; places the buttons and the title bar.
  void Layout();

  void Show() override;
  void Hide() override;
  bool OnNotify(UIControl* sender, int event) override;
  void Draw() override;
  bool OwnStateMayChange() override { return false; }  // its buttons and slider are children

  UIImageSelector* presets[kPresetCount] = {};
  float presetFractions[kPresetCount] = {0.25f, 1.0f / 3.0f, 0.5f, 2.0f / 3.0f, 0.75f};
  UIPropertySlider* slider = nullptr;
  UIImageSelector* addButton = nullptr;
  uint8_t result = 0;  // 1 closed with "Add", 0 with the close button
  Vec3f a, b;          // the edge's end points, written by the design view
};
