#pragma once
// A full-screen modal dialog showing up to 256 text lines under a title, with
// an "Ok" button. A single press selects a line; a release on it marks it
// chosen without closing; "Ok" closes the dialog when a line is selected, and
// a double click (a second press on the selected line within 0.33 s) picks the
// line and closes at once. Its parent hears event 2 and reads chosen and
// selected. Drag scrolling, the wheel (150 units a notch) and the thumb at the
// right edge scroll the lines.
//
// The owner fills the lines (SetLine, or the line buffer and line count
// directly); a line count outside 0..256 is read as the nearest of the two.
// Main thread only.

#include <cstdint>

#include "framework/ui/UIDialog.h"
#include "framework/ui/UIListScrollBar.h"

class UIImageSelector;

class UIListDialog : public UIDialog, public UIListThumb, public UIListScroll {
 public:
  static constexpr int kMaxLines = 256;
  static constexpr int kLineSize = 32;  // 31 characters + NUL
  static constexpr int kTitleSize = 64;
  static constexpr float kLineHeight = 40.0f;
  static constexpr float kDoubleClickSeconds = 0.33f;
  // The list box.
  static constexpr float kBoxLeft = 14.0f, kBoxTop = 50.0f, kBoxRight = 786.0f, kBoxBottom = 410.0f;

  explicit UIListDialog(UIControl* parent);
  ~UIListDialog() override;

  // No lines, nothing chosen, no drag, every line zeroed; the scroll offsets stay.
  void Clear();
  // 0: chosen = 0 and the dialog hides; any other flag does nothing.
  void Dismiss(int flag);
  // The title cut to 63 characters (null: empty).
  void SetTitle(const char* text);
  // Line index cut to 31 characters; indexes outside 0..255 are ignored. The
  // line count is not changed.
  void SetLine(int index, const char* text);
  // Line index as stored (at most 31 characters); empty outside 0..255.
  const char* Line(int index) const;
  // The line count clamped to 0..256.
  int LineCount() const;

  // Scroll model: the largest offset (0 while every line fits), the
  // once-a-frame step, the line under a point (-1 for none) and the thumb.
  float MaxOffset() const;
  void StepScroll();
  int LineAt(float y) const;
  void ScrollToPointer(float y);
  // Thumb centre at the shown offset; at the top while every line fits.
  float ThumbCentre() const;

  UIControl* HitTest(int pointerId, float x, float y) override;  // children, else this
  bool OnPointerDown(int pointerId, float x, float y) override;
  bool OnPointerMove(int pointerId, float x, float y) override;
  bool OnPointerUp(int pointerId, float x, float y) override;
  void OnScroll(int steps, float x, float y) override;
  bool OnNotify(UIControl* sender, int event) override;
  void Draw() override;
  bool OwnStateMayChange() override { return Easing(MaxOffset()); }

  uint8_t chosen = 0;
  int32_t selected = -1;
  char title[kTitleSize] = {};
  int32_t lineCount = 0;  // set by the owner
  float lastPressTime = 0.0f;
  float scrollBarWidth = 56.0f;
  char lines[kMaxLines * kLineSize] = {};  // line i at 32 * i
  UIImageSelector* okButton = nullptr;     // owned
  // The thumb as last drawn: thumbLeft .. thumbBottom, thumbCentreX / Y (UIListThumb).

 private:
  static bool InBox(float x, float y);
  bool InThumbZone(float x, float y) const;
};
