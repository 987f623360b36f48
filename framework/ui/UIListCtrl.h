#pragma once
// A scrolling list of up to 256 rows in one or more columns; each cell holds a
// short text and an integer. A press selects the row under it (event 0, also
// below the last row, with selected -1); a second press on the same row
// within 0.33 s reports event 3 just before its event 0; a release on a row
// without dragging reports event 4. A press that moves more than half a row
// becomes drag scrolling: the selection is dropped and event 0 is reported on
// every such move. With the scroll bar enabled, a strip at the right edge
// holds the thumb.
//
// The scroll model (UIListScroll): a committed scroll offset plus the offset
// of the drag in progress, clamped and eased once per frame in Draw
// (StepScroll).
// Uses the UIControl rectangle. Main thread only.

#include <cstdint>
#include <vector>

#include "framework/ui/UIControl.h"
#include "framework/ui/UIListScrollBar.h"

struct UIListCtrlCell {
  static constexpr int kTextSize = 32;  // 31 characters + NUL

  char text[kTextSize] = {};
  int32_t value = 0;
};

class UIListCtrl : public UIControl, public UIListThumb, public UIListScroll {
 public:
  static constexpr int kMaxRows = 256;
  // More columns than could stand side by side across the screen.
  static constexpr int kMaxColumns = 32;
  static constexpr float kDoubleClickSeconds = 0.33f;

  UIListCtrl(UIControl* parent, int columns, bool scrollBar, float left, float top, float right,
             float bottom);
  ~UIListCtrl() override = default;

  void SetBounds(float l, float t, float r, float b) { UIControl::SetBounds(l, t, r, b); }
  // n zeroed columns of 256 cells (n clamped to 0..32), zeroed divider
  // offsets, no rows, no drag.
  void SetColumnCount(int n);
  // Row height h (a height that is not positive is ignored), scroll bar width
  // 1.25 h, text size as given or 0.75 h for -1.
  void SetRowHeight(float h, float textSize);
  // No rows, no drag, every cell zeroed; the scroll offsets stay.
  void Clear();
  // Fills the next row from one text per column (cut to 31 characters, null
  // entries empty) with values 0; its index, or -1 when 256 rows exist.
  int AddRowTexts(const char* const* texts);
  int AddRow(const char* text);
  // Ignored for a row or column outside the list. SetCellText zeroes the cell first.
  void SetCellText(int row, int column, const char* text);
  void SetCellValue(int row, int column, int value);
  // One divider offset (from the left edge) per column; null is ignored.
  void SetColumnPositions(const float* offsets);
  // The cell, or null outside the rows and columns.
  const UIListCtrlCell* Cell(int row, int column) const;
  int ColumnCount() const { return columnCount; }

  // Scroll model: the largest offset, the once-a-frame step, the row under a
  // point (may be past the rows; -1 for none) and the thumb mapping.
  float MaxRows() const;
  float MaxOffset() const { return rowHeight * MaxRows(); }
  void StepScroll();
  int RowAt(float y) const;
  void ScrollToPointer(float y);
  // Thumb centre at the shown offset (at the top while every row fits).
  float ThumbCentre() const;

  UIControl* HitTest(int pointerId, float x, float y) override;
  bool OnPointerDown(int pointerId, float x, float y) override;
  bool OnPointerMove(int pointerId, float x, float y) override;
  bool OnPointerUp(int pointerId, float x, float y) override;
  void Draw() override;
  bool OwnStateMayChange() override { return Easing(MaxOffset()); }

  int32_t selected = -1;
  int32_t rowCount = 0;
  uint8_t scrollBar = 0;
  float lastPressTime = 0.0f;
  float scrollBarWidth = 50.0f;
  std::vector<std::vector<UIListCtrlCell>> columns;  // columnCount arrays of 256 cells
  int32_t columnCount = 0;
  float rowHeight = 40.0f;
  float textSize = 30.0f;
  std::vector<float> dividerOffsets;  // one per column
  // The thumb as last drawn: thumbLeft .. thumbBottom, thumbCentreX / Y (UIListThumb).

 private:
  bool Inside(float x, float y) const;
  bool InThumbZone(float x, float y) const;
  void Notify(int event);
};
