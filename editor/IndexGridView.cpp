/*
 * Shows the teeth of the index gear as a grid of toggles and turns presses into an index list. A
 * press changes the marks of a cell and its mirror partners, collects the marked teeth and passes
 * them to SetSelection, which rewrites the marks and updates the calculator and the wheel's text.
 * Draw refreshes the gear and the cell geometry on each visible frame, and presses are resolved
 * against that stored geometry.
 */
#include "editor/IndexGridView.h"

#include <cmath>
#include <cstdio>

#include "app/MainView.h"
#include "app/Panels.h"
#include "editor/ArbitraryOutlineCutCalculator.h"
#include "editor/IndexMath.h"
#include "editor/IndexWheelView.h"
#include "framework/gl/BitmapFont.h"
#include "framework/gl/UIResources.h"
#include "framework/ui/UIPropertyList.h"
#include "model/GemDesign.h"

namespace {

// In each table entry rows * columns equals gear, so row * columns + column covers exactly 0 to
// gear - 1 with no empty cells. A new entry has to keep this.
struct GridShapeRow {
  int32_t gear, rows, columns;
};
constexpr GridShapeRow kShapes[] = {{32, 8, 4},   {64, 8, 8},   {72, 8, 9},   {77, 11, 7},
                                    {80, 10, 8},  {88, 11, 8},  {96, 12, 8},  {120, 12, 10}};

bool Marked(const uint8_t (&marks)[IndexGridView::kMarks], int32_t i) {
  return i >= 0 && i < IndexGridView::kMarks && marks[i];
}

void Mark(uint8_t (&marks)[IndexGridView::kMarks], int32_t i, uint8_t value) {
  // Partners beyond the marks (the partner of 0 across is the gear itself on
  // the largest gears) mark nothing.
  if (i >= 0 && i < IndexGridView::kMarks) marks[i] = value;
}

// The left slot of the main window, which the instructions list fills.
UIRect SlotRect() {
  const MainView* view = MainViewInstance;
  if (view && view->instructions.control) {
    const UIControl* c = view->instructions.control;
    return {c->left, c->top, c->right, c->bottom};
  }
  const float m0 = UIMetrics[MetricMargin];
  return {m0, UIMetrics[MetricPanelsTop], UIMetrics[MetricLeftColumnRight] - m0, UIMetrics[MetricPanelsBottom]};
}

}  // namespace

IndexGridView::IndexGridView(UIControl* parentControl) : UIControlCollection(parentControl) {
  mirrorList = new UIPropertyList(this, "");
  // The order must follow MirrorMode, because the selected position is compared directly with its
  // values.
  for (const char* name : {"None", "Horizontal", "Vertical", "Horz + Vert"}) mirrorList->AddItem(name);
  AddChild(mirrorList);
}

IndexGridView::~IndexGridView() {
  // Emptied first, so the base class holds no pointer to the deleted list.
  children.clear();
  delete mirrorList;
}

bool IndexGridView::GridShape(int32_t gearTeeth, int32_t& rowCount, int32_t& columnCount) {
  for (const GridShapeRow& s : kShapes) {
    if (s.gear != gearTeeth) continue;
    rowCount = s.rows;
    columnCount = s.columns;
    return true;
  }
  rowCount = columnCount = 0;
  return false;
}

void IndexGridView::SetGear() {
  gear = CurrentDesign ? CurrentDesign->gearTeeth : 0;
  GridShape(gear, rows, columns);
}

void IndexGridView::ResetMirrorChoice() { mirrorList->selected = MirrorNone; }

void IndexGridView::SetSelection(const std::vector<int32_t>& indexes) {
  selection = indexes;
  std::fill(std::begin(marks), std::end(marks), 0);
  for (int32_t k : indexes) Mark(marks, k, 1);
  // Taken from the design where there is one, because the stored gear is refreshed only by SetGear
  // and may lag behind until the next draw.
  const int32_t teeth = CurrentDesign ? CurrentDesign->gearTeeth : gear;
  if (ArbitraryOutlineCalculator) {
    ArbitraryOutlineCalculator->indexes = indexes;
    ArbitraryOutlineCalculator->Recompute();
  }
  if (IndexWheelViewInstance) IndexWheelViewInstance->SetIndexListText(indexmath::FormatIndexList(indexes, teeth));
}

// Reflects an index about an axis of the gear. With 96 teeth, horizontal takes 10 to 96 - 10 = 86.
// Vertical reflects about 24 for the lower half and 72 for the upper, so 10 goes to 38 and 60 goes
// to 84. MirrorBoth gives -1 here; OnPointerDown combines the two modes itself.
int32_t IndexGridView::MirrorPartner(int32_t index, int32_t mirrorMode, int32_t g) {
  if (mirrorMode == MirrorHorizontal) return 2 * (g / 2) - index;
  if (mirrorMode == MirrorVertical) {
    const int32_t q = (index > g / 4 && index > g / 2) ? 3 * g / 4 : g / 4;
    return 2 * q - index;
  }
  return -1;
}

int32_t IndexGridView::MirrorPartner(int32_t index, int32_t mirrorMode) const {
  return MirrorPartner(index, mirrorMode, gear);
}

void IndexGridView::PlaceIn(float l, float t, float r, float b) {
  SetBounds(l, t, r, b);
  gridTop = top + 2.0f * UIMetrics[MetricMargin] + UIMetrics[MetricDialogText];
  gridLeft = left;
  gridRight = right;
  gridBottom = bottom;
  // Without a shape the division would be by zero, so the cell size is left as it was.
  if (rows > 0 && columns > 0) {
    cellHeight = (gridBottom - gridTop) / static_cast<float>(rows);
    cellWidth = (gridRight - gridLeft) / static_cast<float>(columns);
  }
}

UIControl* IndexGridView::HitTest(int id, float x, float y) {
  if (!visible) return nullptr;
  // Asked first, since the list's row lies inside this view's bounds and the view would otherwise
  // take its presses.
  if (UIControl* hit = mirrorList->HitTest(id, x, y)) return hit;
  return (x >= left && x <= right && y >= top && y <= bottom) ? this : nullptr;
}

bool IndexGridView::OnNotify(UIControl*, int) { return true; }

bool IndexGridView::OnPointerDown(int, float x, float y) {
  if (rows == 0 || columns == 0) return true;
  if (!(x >= gridLeft && x < gridRight && y >= gridTop && y < gridBottom)) return true;
  const auto row = static_cast<int32_t>((y - gridTop) / cellHeight);
  const auto column = static_cast<int32_t>((x - gridLeft) / cellWidth);
  // Rounding in the division can give an index one past the end for a press just inside the far
  // edge.
  if (row >= rows || column >= columns) return true;
  const int32_t i = row * columns + column;
  // Partners receive the pressed cell's new state instead of being toggled themselves. A cell that
  // is its own partner, such as 24 under vertical on 96 teeth, would otherwise flip back.
  const uint8_t state = Marked(marks, i) ? 0 : 1;
  Mark(marks, i, state);
  const int32_t m = mirrorList->selected;
  if (m == MirrorHorizontal || m == MirrorBoth) Mark(marks, MirrorPartner(i, MirrorHorizontal), state);
  if (m == MirrorVertical || m == MirrorBoth) Mark(marks, MirrorPartner(i, MirrorVertical), state);
  // The fourth position is across both axes: on 96 teeth, 10 goes to 86 and then to 58.
  if (m == MirrorBoth) Mark(marks, MirrorPartner(MirrorPartner(i, MirrorHorizontal), MirrorVertical), state);
  std::vector<int32_t> set;
  // Yields ascending order whatever the order of presses. The gear limit drops partners outside
  // the grid, such as 96 for cell 0 on 96 teeth, and SetSelection then clears their marks.
  for (int32_t k = 0; k < gear && k < kMarks; ++k)
    if (marks[k]) set.push_back(k);
  SetSelection(set);
  return true;
}

void IndexGridView::Draw() {
  if (!visible) return;
  // Has to come before PlaceIn, which derives the cell size from the rows and columns set here.
  if (!CurrentDesign || CurrentDesign->gearTeeth != gear) SetGear();
  const UIRect slot = SlotRect();
  PlaceIn(slot.left, slot.top, slot.right, slot.bottom);
  const float u0 = UIMetrics[MetricMargin], u13 = UIMetrics[MetricUnit], u15 = UIMetrics[MetricDialogText];
  const float u16 = UIMetrics[MetricLabelText], u17 = UIMetrics[MetricSmallText];
  BindControlsAtlas();
  if (!UIFont) return;
  UIFont->SetColour(ThemeColours[ColourDialogText]);
  UIFont->multiLine = 0;

  DrawPlainFill(left, top, right, gridTop, ThemeColours[ColourBand]);
  UIFont->DrawText("Mirror", 0, left + u0, (top + gridTop) / 2.0f - u16 / 2.0f, u16);

  if (rows == 0 || columns == 0) {
    UIFont->DrawText("Can't display index grid for this gear", 0, left + u0, top + u0, u15);
  } else {
    DrawPlainFill(gridLeft, gridTop, gridRight, gridBottom, ThemeColours[ColourListBackground]);
    char cellText[32];
    for (int32_t r = 0; r < rows; ++r) {
      for (int32_t c = 0; c < columns; ++c) {
        const int32_t i = r * columns + c;
        const float l = gridLeft + static_cast<float>(c) * cellWidth, t = gridTop + static_cast<float>(r) * cellHeight;
        if (Marked(marks, i)) DrawPlainFill(l, t, l + cellWidth, t + cellHeight, ThemeColours[ColourAccent30]);
        // Tooth 0 and the full gear count are the same position on the wheel, so cell 0 reads <96>
        // on 96 teeth.
        if (i == 0) std::snprintf(cellText, sizeof cellText, "<%d>", gear);
        else std::snprintf(cellText, sizeof cellText, "%d", i);
        UIFont->SetColour(ThemeColours[ColourDialogText]);
        UIFont->DrawText(cellText, 1, l + cellWidth / 2.0f, t + cellHeight / 2.0f - u17 / 2.0f, u17);
        // Drawing text may leave the font's texture bound, and the next cell's fill needs the
        // atlas.
        BindControlsAtlas();
      }
    }
    const float* line = ThemeColours[ColourOutline];
    // Runs to rows inclusive to close the bottom edge: 12 rows take 13 lines.
    for (int32_t r = 0; r <= rows; ++r) {
      const float y = gridTop + static_cast<float>(r) * cellHeight;
      DrawLine(gridLeft, y, gridRight, y, line[0], line[1], line[2], line[3]);
    }
    for (int32_t c = 0; c <= columns; ++c) {
      const float x = gridLeft + static_cast<float>(c) * cellWidth;
      DrawLine(x, gridTop, x, gridBottom, line[0], line[1], line[2], line[3]);
    }
  }
  UIFont->multiLine = 1;
  // The mirror list's row, beside its title.
  const float listX = left + u0 + UIFont->GetTextWidth("Mirror", u16) + u0;
  mirrorList->DrawRow(listX, gridTop - u15 - u13 - u0, u13 * 5.0f);
}
