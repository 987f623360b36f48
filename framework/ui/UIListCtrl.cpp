/*
 * Keeps a table of short texts, stored column by column, and lets the user scroll it and pick
 * rows. Pointer handlers change the selection and the scroll offsets and notify the parent; Draw
 * then steps the offsets once and places the rows from shownOffset. RowAt uses that same offset,
 * so a press finds the row where it was last drawn. Columns have to be set up before rows are
 * added, because changing the column count discards the rows.
 */
#include "framework/ui/UIListCtrl.h"

#include <algorithm>
#include <cmath>

#include "framework/gl/BitmapFont.h"
#include "framework/gl/DrawPrimitives.h"
#include "framework/gl/UIResources.h"
#include "framework/ui/UIClock.h"
#include "framework/ui/UIListScrollBar.h"
#include "framework/ui/UIRangeMath.h"
#include "framework/ui/UITextEditing.h"

UIListCtrl::UIListCtrl(UIControl* parentControl, int columnsWanted, bool withScrollBar, float l,
                       float t, float r, float b)
    : UIControl(parentControl) {
  scrollBar = withScrollBar ? 1 : 0;
  SetBounds(l, t, r, b);
  SetColumnCount(columnsWanted);
}

void UIListCtrl::SetColumnCount(int n) {
  columnCount = std::clamp(n, 0, kMaxColumns);
  // Every cell is allocated up front, so adding rows never moves them. This call replaces the
  // arrays, which leaves pointers obtained from Cell earlier dangling.
  columns.assign(static_cast<size_t>(columnCount), std::vector<UIListCtrlCell>(kMaxRows));
  dividerOffsets.assign(static_cast<size_t>(columnCount), 0.0f);
  rowCount = 0;
  dragging = 0;
  thumbDragging = 0;
}

void UIListCtrl::SetRowHeight(float h, float size) {
  // Rows of no height would put every point on an endless row.
  if (!(h > 0.0f) || !std::isfinite(h)) return;
  rowHeight = h;
  scrollBarWidth = 1.25f * h;
  // The size -1 is matched exactly. A height of 40 gives a bar 50 wide and, with -1, a text size
  // of 30, the same as the field defaults.
  textSize = size == -1.0f ? 0.75f * h : size;
}

void UIListCtrl::Clear() {
  rowCount = 0;
  dragging = 0;
  thumbDragging = 0;
  for (auto& column : columns) std::fill(column.begin(), column.end(), UIListCtrlCell{});
}

// A non-null texts must hold columnCount entries, because one is read for each column.
int UIListCtrl::AddRowTexts(const char* const* texts) {
  if (rowCount >= kMaxRows) return -1;
  const int row = rowCount++;
  for (int c = 0; c < columnCount; ++c) {
    UIListCtrlCell& cell = columns[static_cast<size_t>(c)][static_cast<size_t>(row)];
    CopyCut(cell.text, UIListCtrlCell::kTextSize, texts ? texts[c] : nullptr);
    cell.value = 0;
  }
  return row;
}

int UIListCtrl::AddRow(const char* text) {
  const char* texts[1] = {text};
  // A list with several columns gets the text in its first column only.
  if (columnCount <= 1) return AddRowTexts(texts);
  // Padded with nulls to columnCount, since AddRowTexts would otherwise read past the single text.
  std::vector<const char*> all(static_cast<size_t>(columnCount), nullptr);
  all[0] = text;
  return AddRowTexts(all.data());
}

const UIListCtrlCell* UIListCtrl::Cell(int row, int column) const {
  if (row < 0 || row >= rowCount || column < 0 || column >= columnCount) return nullptr;
  return &columns[static_cast<size_t>(column)][static_cast<size_t>(row)];
}

void UIListCtrl::SetCellText(int row, int column, const char* text) {
  // Cell checks against rowCount, not the 256 allocated rows, so a row must have been added before
  // it can be written.
  if (!Cell(row, column)) return;
  UIListCtrlCell& cell = columns[static_cast<size_t>(column)][static_cast<size_t>(row)];
  cell = UIListCtrlCell{};
  CopyCut(cell.text, UIListCtrlCell::kTextSize, text);
}

void UIListCtrl::SetCellValue(int row, int column, int value) {
  if (!Cell(row, column)) return;
  columns[static_cast<size_t>(column)][static_cast<size_t>(row)].value = value;
}

void UIListCtrl::SetColumnPositions(const float* offsets) {
  if (!offsets) return;
  for (int c = 0; c < columnCount; ++c) dividerOffsets[static_cast<size_t>(c)] = offsets[c];
}

// ---------------------------------------------------------------------------
// Scroll model
// ---------------------------------------------------------------------------

float UIListCtrl::MaxRows() const {
  const float h = bottom - top;
  // The rows that do not fit, as a fraction: 20 rows of 40 in a box 300 high leave 20 - 7.5 = 12.5
  // rows, so MaxOffset is 500. When all rows fit the result is 0.
  return std::max(0.0f, static_cast<float>(rowCount) - RangeFraction(h, rowHeight));
}

void UIListCtrl::StepScroll() { StepOffsets(MaxOffset()); }

int UIListCtrl::RowAt(float y) const { return ListRowAt(y - top + shownOffset, rowHeight); }

void UIListCtrl::ScrollToPointer(float y) {
  const float h = bottom - top;
  const float w = scrollBarWidth;
  // Half a bar width is taken off each end so that the thumb's centre can sit under the pointer.
  // With a height of 300 and a bar of 50, 25 below the top gives 0, 150 gives 0.5 and 275 gives 1.
  const float t = Clamp01(RangeFraction(y - top - w * 0.5f, h - w));
  scrollOffset = rowHeight * MaxRows() * t;
}

float UIListCtrl::ThumbCentre() const {
  return ListThumbCentre(top, bottom - top, scrollBarWidth, shownOffset, MaxOffset());
}

// ---------------------------------------------------------------------------
// Pointer
// ---------------------------------------------------------------------------

bool UIListCtrl::Inside(float x, float y) const {
  return x >= left && x <= right && y >= top && y <= bottom;
}

bool UIListCtrl::InThumbZone(float x, float y) const {
  return y >= top && y <= bottom && x >= right - scrollBarWidth - 4.0f && x <= right;
}

void UIListCtrl::Notify(int event) {
  if (parent) parent->OnNotify(this, event);
}

UIControl* UIListCtrl::HitTest(int, float x, float y) {
  return (visible && Inside(x, y)) ? this : nullptr;
}

bool UIListCtrl::OnPointerDown(int, float x, float y) {
  if (scrollBar && InThumbZone(x, y)) {
    // A press in the strip returns before the row code, so it neither changes the selection nor
    // notifies the parent.
    thumbDragging = 1;
    ScrollToPointer(y);
    return true;
  }
  if (!Inside(x, y)) return true;
  pressY = y;
  const int row = RowAt(y);
  const bool onRow = row >= 0 && row < rowCount;
  const float now = UIClockNow();
  // This test needs the previous press's row and time, so it must come before ListRecordPress
  // overwrites them. The Pressed event follows the recording, so the parent then reads the new
  // selection.
  if (ListPressEndsDoubleClick(now, lastPressTime, selected, row, onRow, kDoubleClickSeconds)) {
    Notify(UIEvents::DoubleClick);
  }
  ListRecordPress(now, row, onRow, selected, lastPressTime);
  Notify(UIEvents::Pressed);
  return true;
}

bool UIListCtrl::OnPointerMove(int, float, float y) {
  if (scrollBar && thumbDragging) {
    ScrollToPointer(y);
    return true;
  }
  if (DragPast(pressY, y, 0.5f * rowHeight)) {
    // With rows of 40 the limit is 20 units. The parent is told before FollowDrag runs, so its
    // handler sees the selection gone but the drag offset not yet updated for this move.
    selected = -1;
    Notify(UIEvents::Pressed);
  }
  FollowDrag(pressY, y);
  return true;
}

bool UIListCtrl::OnPointerUp(int, float x, float y) {
  if (scrollBar && thumbDragging) {
    // Nothing to commit here: ScrollToPointer has written scrollOffset directly.
    thumbDragging = 0;
  } else if (dragging || !Inside(x, y)) {
    // A release outside the list ends here even without a drag, so sliding off a row does not pick
    // it.
    CommitDrag();
  } else {
    const int row = RowAt(y);
    if (row >= 0 && row < rowCount) {
      selected = row;
      Notify(UIEvents::RowPicked);
    } else {
      selected = -1;
    }
  }
  return true;
}

// ---------------------------------------------------------------------------
// Drawing
// ---------------------------------------------------------------------------

void UIListCtrl::Draw() {
  if (!visible) return;
  BindControlsAtlas();
  DrawPlainFill(left, top, right, bottom, 0.35f, 0.35f, 0.35f, 1.0f);
  // Must come before the rows are placed: fills, texts and thumb all read shownOffset and would be
  // a frame apart if it changed between them.
  StepScroll();

  const float r = rowHeight;
  const float h = bottom - top;
  const float w = scrollBarWidth;
  const bool barShown = scrollBar && static_cast<float>(rowCount) * r > h;

  // Rows: drawn where they overlap the rectangle, their fills cut to it.
  for (int i = 0; i < rowCount; ++i) {
    const float rowTop = top + static_cast<float>(i) * r - shownOffset;
    float y0 = 0.0f, y1 = 0.0f;
    if (!ListRowInBox(rowTop, rowTop + r, top, bottom, y0, y1)) continue;
    // The shade goes by row index, not screen position, so the stripes move with their rows while
    // scrolling.
    if (i == selected) DrawPlainFill(left, y0, right, y1, ThemeColours[ColourAccent30]);
    else DrawPlainFill(left, y0, right, y1, 1.0f, 1.0f, 1.0f, i % 2 == 0 ? 0.8f : 0.95f);
  }
  const float lastBottom = top + static_cast<float>(rowCount) * r - shownOffset;
  if (lastBottom < bottom) DrawListBarH(left, right, lastBottom);

  // Cell texts, each column from its divider, clipped to the list (and kept
  // off the scroll bar).
  if (UIFont && columnCount > 0) {
    PushClipRect({left, top, barShown ? right - w - 5.0f : right, bottom});
    for (int i = 0; i < rowCount; ++i) {
      const float rowTop = top + static_cast<float>(i) * r - shownOffset;
      // Rows partly in view are kept whole here; the clip rectangle cuts their text at the edges.
      if (rowTop + r < top || rowTop >= bottom) continue;
      if (i == selected) UIFont->SetColour(ThemeColours[ColourFocusText]);
      else UIFont->SetColourRGBA(0.0f, 0.0f, 0.0f, 1.0f);
      for (int c = 0; c < columnCount; ++c) {
        const UIListCtrlCell& cell = columns[static_cast<size_t>(c)][static_cast<size_t>(i)];
        if (cell.text[0] == '\0') continue;
        const float x = left + dividerOffsets[static_cast<size_t>(c)] + 0.25f * textSize;
        // Centres the text in its row: a size of 30 in a row of 40 starts 5 units down.
        UIFont->DrawText(cell.text, 0, x, rowTop + 0.5f * (r - textSize), textSize);
      }
    }
    UIFont->SetColourRGBA(0.0f, 0.0f, 0.0f, 1.0f);
    PopClipRect();
  }

  if (barShown) DrawScrollBar(right, top, bottom, w, ThumbCentre());

  // The frame and dividers come last so that row fills and the scroll bar do not cover them.
  DrawListBarH(left - 1.5f, right + 1.5f, top);
  DrawListBarH(left - 1.5f, right + 1.5f, bottom);
  for (int c = 0; c < columnCount; ++c) {
    DrawListBarV(left + dividerOffsets[static_cast<size_t>(c)], top, bottom);
  }
  DrawListBarV(right, top, bottom);
}
