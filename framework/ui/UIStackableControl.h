#pragma once
// A row of a stacked property panel: a UIControl that knows its own height and
// draws itself at a position and width chosen by its owner.
//
// The row protocol:
//  - GetRowHeight () -> float: the height the row takes in its panel, in
//    virtual units. Rows whose height follows from their layout (the slider
//    rows) compute it in DrawRow, so owners read it after drawing.
//  - DrawRow (x, y, width): draws the row with its top-left corner at (x, y)
//    across the width. Interactive rows record here the rectangle their
//    HitTest answers to, so a row answers where it was last drawn.
//  - Draw does nothing: rows are drawn only through DrawRow, by their owner.
//    Rows are usually not children of a collection's draw list; the owner
//    forwards hit tests to them (or adds them as children, whose Draw is then
//    harmless).
//  - A row tests its own visible flag in HitTest and DrawRow; an owner skips
//    invisible rows and gives them no height (DrawStackedRows does this).
//
// Main thread only.

#include "framework/ui/UIControl.h"

class UIStackableControl : public UIControl {
 public:
  explicit UIStackableControl(UIControl* parentControl) : UIControl(parentControl) {}
  ~UIStackableControl() override = default;

  virtual float GetRowHeight() = 0;
  virtual void DrawRow(float x, float y, float width) = 0;

  void Draw() override {}
};

// Stacks rows top to bottom as every property panel does: for each row in
// order whose visible flag is set, DrawRow (x, y, width), then y += its
// GetRowHeight (read after drawing). Invisible rows and null entries are
// skipped and take no height. Returns the y below the last drawn row.
float DrawStackedRows(UIStackableControl* const* rows, int count, float x, float y, float width);
