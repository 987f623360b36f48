#pragma once
// A property row holding a labelled check box. On its own it toggles on every
// press; in a radio group (an array of boxes that the panel owns) pressing an
// unchecked member checks it and unchecks the others, while pressing the
// checked member does nothing. Each change is reported to the parent with
// event 0; owners read and write checked directly.
//
// The group and its boxes live as long as their panel: a box stays in its
// group's array until the panel is gone. Main thread only.

#include <cstdint>
#include <vector>

#include "framework/gl/UIResources.h"
#include "framework/ui/UIStackableControl.h"

class UIPropertyCheckbox : public UIStackableControl {
 public:
  static constexpr int kTextSize = 35;  // 34 characters + NUL
  using Group = std::vector<UIPropertyCheckbox*>;

  // The text is cut to 34 characters; with a group the box appends itself.
  UIPropertyCheckbox(UIControl* parent, Group* group, const char* text);
  ~UIPropertyCheckbox() override = default;

  // Copies the text (cut to 34 characters) and points the label at the copy.
  void SetLabel(const char* text) override;
  // The row for a row drawn at (x, y) across width.
  void PlaceRow(float x, float y, float width);

  UIControl* HitTest(int pointerId, float x, float y) override;
  bool OnPointerDown(int pointerId, float x, float y) override;
  float GetRowHeight() override;  // 1.6 row units
  void DrawRow(float x, float y, float width) override;
  bool OwnStateMayChange() override { return false; }

  uint8_t checked = 0;
  char text[kTextSize] = {};
  int32_t textColour = ColourLabelText;  // theme colour index of the label
  float textSize = 0.0f;                 // the label's size; 0: metric 16 (labels)
  Group* group = nullptr;   // not owned
};
