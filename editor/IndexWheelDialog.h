#pragma once
// UIIndexWheelDialog: "Change index gear", the movable modal dialog the
// index wheel's gear box opens. The user picks a common gear or types a
// custom tooth count, sees how many facets would fall between teeth of the
// new gear, keeps their exact positions or rounds them to the nearest tooth,
// and may make the gear the default of new designs. OK converts the design
// as one undo step. Owned by the index wheel. Main thread only.

#include <cstdint>

#include "framework/ui/UIMovableDialog.h"
#include "framework/ui/UIPropertyCheckbox.h"

class UIImageSelector;
class UINumericEdit;
class UIPropertyList;

class UIIndexWheelDialog : public UIMovableDialog {
 public:
  static constexpr int kCustomItem = 10;
  static constexpr int kMinCustomGear = 24;
  static constexpr int kMaxCustomGear = 360;

  explicit UIIndexWheelDialog(UIControl* parent);
  ~UIIndexWheelDialog() override;

  // The tooth count of a list item: the ten common gears, the custom count
  // (clamped to 24 .. 360; the design's own gear while the edit holds it),
  // 24 for any other item.
  int32_t GearForListItem(int item) const;
  void UpdatePreview();
  // The conversion of OK, without hiding.
  void Convert();
  void Layout(bool clamp);

  void Show() override;
  void Hide() override;
  bool OnNotify(UIControl* sender, int event) override;
  void Draw() override;
  bool OwnStateMayChange() override { return false; }  // its rows and buttons are children

  UIPropertyList* gearList = nullptr;
  UINumericEdit* customEdit = nullptr;
  UIPropertyCheckbox* defaultCheckbox = nullptr;
  UIPropertyCheckbox::Group roundGroup;
  UIPropertyCheckbox* keepCheckbox = nullptr;
  UIPropertyCheckbox* roundCheckbox = nullptr;
  UIImageSelector* cancelButton = nullptr;
  UIImageSelector* okButton = nullptr;
  char previewText[256] = {};
  uint8_t remap = 0;
  UIRect panel{};
};
