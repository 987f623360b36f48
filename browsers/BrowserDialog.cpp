/*
 * Handles pointer, wheel and button input for a scrolling list of entries and draws its cells and
 * title. A press goes to the grid first; when it lands in the list, EntryAt turns it into an
 * entry, and the outcome is left in chosen and selection. Wheel and drag only change the grid's
 * scroll target or offset, and the list moves when BeginDraw steps the scroll.
 */
#include "browsers/BrowserDialog.h"

#include <algorithm>
#include <cstdio>

#include "framework/gl/BitmapFont.h"
#include "framework/gl/ControlsAtlas.h"
#include "framework/gl/DrawPrimitives.h"
#include "framework/gl/UIResources.h"
#include "framework/ui/UIImageSelector.h"

// Children are asked first, so a button wins over the list; the dialog answers for itself only
// inside the list area.
UIControl* UIBrowserDialog::HitTest(int id, float x, float y) {
  for (UIControl* child : children)
    if (UIControl* hit = child->HitTest(id, x, y)) return hit;
  return grid.InList(x, y) ? this : nullptr;
}

bool UIBrowserDialog::OnPointerDown(int, float x, float y) {
  switch (grid.BeginPress(x, y, ScrollRange())) {
    case BrowserGrid::PressNone:
      return false;
    case BrowserGrid::PressBar:
      return true;
    case BrowserGrid::PressList:
      break;
  }
  pressed = 1;
  OnListPress();
  // Below the last cell nothing is hit: no selection and no double press.
  const int hit = EntryAt(x, y);
  // The interval has to come first in the condition: the call also stores this press's time, from
  // which the next press and the long press are measured. Behind the hit tests it would be skipped
  // for a press on another entry.
  if (grid.TakePressInterval() <= BrowserGrid::kDoubleClickSeconds && hit >= 0 && hit == selection) {
    chosen = 1;  // double click opens
    Hide();
    return false;
  }
  selection = hit;
  return true;
}

bool UIBrowserDialog::OnPointerMove(int, float x, float y) {
  // True only for a list drag, which drops the selection; dragging the bar keeps it.
  if (grid.MovePress(x, y, ScrollRange())) selection = -1;
  return true;
}

void UIBrowserDialog::OnScroll(int steps, float, float) {
  // May run past either end; StepScroll brings it back within the range.
  grid.scrollTarget += BrowserGrid::kWheelStep * static_cast<float>(steps);
}

void UIBrowserDialog::ResetScroll() { grid.ResetScroll(); }

void UIBrowserDialog::CloseWith(int result) {
  if (result != 0) return;
  chosen = 0;
  Hide();
}

void UIBrowserDialog::ClearSelection() {
  grid.listDrag = grid.barDrag = grid.moved = 0;
  chosen = 0;
  selection = -1;
}

bool UIBrowserDialog::CloseOnButton(UIControl* sender, UIControl* openButton, UIControl* cancelButton) {
  if (sender == openButton) {
    // Without a selection the press is still handled, but the dialog stays open.
    if (selection >= 0) {
      chosen = 1;
      Hide();
    }
  } else if (sender == cancelButton || sender == closeButton) {
    chosen = 0;
    Hide();
  } else {
    return false;
  }
  return true;
}

void UIBrowserDialog::DrawDesignCell(float x, float y, bool folder, bool selected, bool odd, const char* name,
                                     const char* designTitle, const DesignPreview& preview) const {
  const float m0 = UIMetrics[MetricMargin], m15 = UIMetrics[MetricDialogText], m17 = UIMetrics[MetricSmallText];
  const float rowH = grid.rowHeight;
  const float* back = ThemeColours[selected ? ColourAccent30 : folder ? ColourAccent75 : ColourListBackground];
  // Only unselected odd cells are darkened, so a selected cell looks the same on either kind of
  // row.
  const float shade = (selected || !odd) ? 1.0f : (folder ? 0.825f : 0.85f);
  BindControlsAtlas();
  grid.DrawCell(x, y, grid.cellWidth, back, shade);
  if (folder) {
    const ControlsAtlas::Window icon = ControlsAtlas::SpriteWindow(ControlsAtlas::BrowserFolder);
    DrawTexturedQuad(x + 3, y, x + 3 + rowH, y + rowH, icon.s0, icon.t0, icon.s1, icon.t1, 1, 1, 1, 1);
  }
  if (!UIFont) return;
  // With a cell 500 wide, a row 120 high and a margin of 10 this gives 360: text runs from x + 130
  // to x + 490, a margin short of the cell's edge.
  UIFont->MaxLineWidth = std::min(683.0f, grid.cellWidth - rowH - 2 * m0);  // texts stay in their cell
  const float* colour = ThemeColours[folder ? ColourLabelTextOnAccent : ColourListText];
  const float textX = x + rowH + m0;
  UIFont->SetColour(colour);
  UIFont->DrawText(name, 0, textX, folder ? y + rowH / 2 - m15 / 2 : y + m0, m15);
  if (folder) return;
  UIFont->SetColourRGBA(colour[0], colour[1], colour[2], colour[3] * 0.7f);
  if (designTitle[0] != '\0') {
    // A title of kPreviewTitleSize - 1 characters still fits with both quotes and the terminator.
    char quoted[kPreviewTitleSize + 2];
    std::snprintf(quoted, sizeof quoted, "\"%s\"", designTitle);
    UIFont->DrawText(quoted, 0, textX, y + m0 + m15, m17);
  }
  if (preview.segmentCount > 0) {
    char caption[96];
    FormatPreviewCaption(preview, caption, sizeof caption);
    UIFont->DrawText(caption, 0, textX, y + 3 * m0 + 2 * m17, m17);
    DrawDesignPreview(preview, x, y, rowH, colour);
  }
}

float UIBrowserDialog::BeginDraw() {
  BrowserGrid::DrawBackground();
  const float range = ScrollRange();
  // Stepped before the cells are drawn, as they are placed by the scroll. Each call is one easing
  // step, so call it once a frame.
  grid.StepScroll(range);
  return range;
}

void UIBrowserDialog::DrawTitle() const {
  if (!UIFont) return;
  const float size = UIMetrics[MetricDialogText];
  UIFont->SetColour(ThemeColours[ColourFieldText]);
  UIFont->DrawText(title, 0, grid.listLeft, 0.4f * size, size);
  UIFont->SetColourRGBA(0, 0, 0, 1);
}
