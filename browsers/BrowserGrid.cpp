/*
 * Lays out a scrolling grid of cells, turns presses into scrolling or cell indices, and draws the
 * parts around the cells. Layout has to run first, since hit tests, ranges and drawing read the
 * edges it stores. Input changes scrollTarget or dragOffset; StepScroll limits their sum and eases
 * displayed towards it, and displayed is what HitIndex and the scroll bar thumb go by. The font
 * settings and the clip rectangle are shared state, so BeginCells and EndCells must be called in
 * pairs.
 */
#include "browsers/BrowserGrid.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "app/PreferencesDialog.h"  // FitTextFromLeft
#include "base/AppState.h"
#include "framework/gl/BitmapFont.h"
#include "framework/gl/ControlsAtlas.h"
#include "framework/gl/UIResources.h"
#include "framework/ui/UIClickRect.h"
#include "framework/ui/UIClock.h"
#include "framework/ui/UIImageSelector.h"
#include "framework/ui/UIRangeMath.h"  // kScrollRestDistance

namespace {

constexpr float kSecondsPerHour = 3600.0f;
constexpr float kCellTextWidth = 683.0f;  // cell texts are single lines cut here
constexpr float kLineAlpha = 0.2f;

float M(int slot) { return UIMetrics[slot]; }

void BlackLine(float x0, float y0, float x1, float y1) { DrawLine(x0, y0, x1, y1, 0, 0, 0, kLineAlpha); }

}  // namespace

float PressInterval(float now, float previous) {
  float dt = now - previous;
  if (dt < 0) dt += kSecondsPerHour;
  return dt;
}

// ---------------------------------------------------------------------------
// Geometry and scrolling
// ---------------------------------------------------------------------------
void BrowserGrid::Layout(float rowHeightValue, float listTopValue, float columnWidth) {
  // The metrics are copied into the fields here, so a change of UIMetrics needs a new Layout
  // before the list follows it.
  rowHeight = rowHeightValue;
  barWidth = M(MetricScrollBar);
  listLeft = 2 * M(MetricMargin);
  listTop = listTopValue;
  listRight = VirtualScreenWidth - 2 * M(MetricMargin);
  listBottom = VirtualScreenHeight - (3 * M(MetricMargin) + M(MetricButton));
  listCentreX = 0.5f * (listLeft + listRight);
  listCentreY = 0.5f * (listTop + listBottom);
  const float width = listRight - listLeft;
  // At least one column, because GridRange divides by this count. A width of 1000 with columns of
  // 300 gives 3.
  columns = columnWidth > 0 ? std::max(1, static_cast<int>(width / columnWidth)) : 1;
  // The extra unit keeps a point on the right edge in the last column: 1000 / 3 + 1 = 334.33, and
  // 1000 / 334.33 is 2.99, so HitIndex gets column 2. The cells together run slightly past
  // listRight, where the clip rectangle of BeginCells cuts them.
  cellWidth = width / static_cast<float>(columns) + 1;
}

float BrowserGrid::GridRange(int count) const {
  if (rowHeight <= 0) return 0;
  // Rounds up, so a part-filled last row counts, while fit rounds down, so the last row can be
  // scrolled fully into view. Ten entries in 3 columns make 4 rows; a list 250 high with rows of
  // 100 fits 2, giving a range of 200.
  const int rows = (count + columns - 1) / columns;
  const int fit = static_cast<int>((listBottom - listTop) / rowHeight);
  return static_cast<float>(std::max(0, rows - fit)) * rowHeight;
}

void BrowserGrid::StepScroll(float range) {
  range = std::max(0.0f, range);
  // The offset gives way, not the target: with a range of 200, a target of 150 and an offset of
  // 100, the offset becomes 50.
  if (scrollTarget + dragOffset < 0) dragOffset = -scrollTarget;
  if (scrollTarget + dragOffset > range) dragOffset = range - scrollTarget;
  if (!listDrag) {
    // Outside a drag the correction is kept, so a target pushed far past
    // either end by the wheel comes back at once on the next turn.
    scrollTarget += dragOffset;
    dragOffset = 0;
  }
  desired = scrollTarget + dragOffset;
  // Each step leaves the fraction smoothing of the remaining distance, so the speed depends on how
  // often this is called.
  smoothed = (smoothed - desired) * smoothing + desired;
  // Multiplying alone would only creep closer; the snap ends the movement, and with it Easing's
  // true.
  if (std::fabs(smoothed - desired) < kScrollRestDistance) smoothed = desired;
  displayed = smoothed;
}

bool BrowserGrid::Easing(float range) const {
  BrowserGrid next = *this;  // the step's own arithmetic, on a copy
  next.StepScroll(range);
  return next.displayed != displayed;
}

bool BrowserGrid::InList(float x, float y) const {
  return x >= listLeft && x <= listRight && y >= listTop && y <= listBottom;
}

// Reaches 4 units further left than the drawn bar, which makes it easier to hit.
bool BrowserGrid::InBarStrip(float x, float y) const {
  return x >= listRight - barWidth - 4 && x <= listRight && y >= listTop && y <= listBottom;
}

void BrowserGrid::ScrollToBar(float y, float range) {
  const float track = (listBottom - listTop) - barWidth;
  if (track <= 0) return;
  // The inverse of ThumbCentre: the thumb's centre goes to y. With listTop 100, listBottom 620 and
  // a bar 20 wide the track is 500, so y = 360 in a range of 1000 gives 1000 * 250 / 500 = 500. A
  // y beyond the track gives a target out of range, which StepScroll corrects.
  scrollTarget = range * (y - listTop - barWidth / 2) / track;
}

int BrowserGrid::HitIndex(float x, float y, int count) const {
  if (!InList(x, y) || cellWidth <= 0 || rowHeight <= 0) return -1;
  const int column = std::min(columns - 1, static_cast<int>((x - listLeft) / cellWidth));
  // Uses displayed rather than the target, so a press during easing hits the cell seen under it.
  const int row = static_cast<int>((y - listTop + displayed) / rowHeight);
  const int index = row * columns + column;
  // The index test also catches the empty places of the last row: with 10 entries in 3 columns,
  // row 3 column 1 is index 10 and gives -1.
  return (row < 0 || index >= count) ? -1 : index;
}

// A row counts when its top or bottom edge lies in the list. lastBottom grows to the lowest bottom
// edge of the rows shown so far, so the caller sets its start value before the first row.
bool BrowserGrid::RowShown(float y, float& lastBottom) const {
  const bool topIn = y >= listTop && y < listBottom;
  const bool bottomIn = y + rowHeight >= listTop && y + rowHeight < listBottom;
  if (!topIn && !bottomIn) return false;
  lastBottom = std::max(lastBottom, y + rowHeight);
  return true;
}

float BrowserGrid::ThumbCentre(float range) const {
  const float top = listTop + barWidth / 2;
  if (range <= 0) return top;
  const float f = std::clamp(displayed / range, 0.0f, 1.0f);
  return top + ((listBottom - listTop) - barWidth) * f;
}

void BrowserGrid::ResetScroll() { scrollTarget = dragOffset = smoothed = desired = displayed = 0; }

BrowserGrid::PressResult BrowserGrid::BeginPress(float x, float y, float range) {
  // Tested before the list, because the strip lies inside it.
  if (InBarStrip(x, y)) {
    barDrag = 1;
    ScrollToBar(y, range);
    return PressBar;
  }
  if (!InList(x, y)) return PressNone;
  moved = 0;
  pressX = x;
  pressY = y;
  return PressList;
}

bool BrowserGrid::MovePress(float x, float y, float range) {
  if (barDrag) {
    ScrollToBar(y, range);
    return false;
  }
  // Half a row of travel separates a drag from a press: with rows of 100, moving 40 is still a
  // press and 60 starts scrolling. Once started, the drag lasts until the release, even if the
  // pointer comes back.
  if (std::fabs(y - pressY) > rowHeight / 2) {
    moved = 1;
    listDrag = 1;
  }
  // Sideways movement does not scroll, but it does rule out a long press, which needs moved to be
  // 0.
  if (std::fabs(x - pressX) > rowHeight / 2) moved = 1;
  if (listDrag) dragOffset = pressY - y;  // dragging up scrolls down
  return listDrag != 0;
}

bool BrowserGrid::EndPress(float x, float y) {
  if (barDrag) {
    barDrag = 0;
    return false;
  }
  const bool pick = !listDrag && InList(x, y);
  if (!pick) {
    // Moves the offset into the target; their sum stays the same, so the list does not jump on
    // release.
    scrollTarget += dragOffset;
    dragOffset = 0;
  }
  listDrag = 0;
  return pick;
}

// Reads and restarts the interval in one call, so call it once per list press; a second call would
// measure from the first.
float BrowserGrid::TakePressInterval() {
  const float now = UIClockNow();
  const float dt = PressInterval(now, lastPressTime);
  lastPressTime = now;
  return dt;
}

// ---------------------------------------------------------------------------
// Drawing
// ---------------------------------------------------------------------------
void BrowserGrid::DrawBackground() {
  BindControlsAtlas();
  DrawPlainFill(0, 0, VirtualScreenWidth, VirtualScreenHeight, ThemeColours[ColourPanelBackground]);
}

// Expects a row that RowShown accepted: the fill is cut to the list's top and bottom, and for a
// row wholly outside those two would cross over. The shade leaves alpha alone.
void BrowserGrid::DrawCell(float x, float y, float width, const float colour[4], float shade) const {
  DrawPlainFill(x, std::max(y, listTop), x + width, std::min(y + rowHeight, listBottom), colour[0] * shade,
                colour[1] * shade, colour[2] * shade, colour[3]);
  if (y >= listTop) BlackLine(x, y, listRight, y);
}

void BrowserGrid::DrawEndLine(float y) const {
  if (y > listTop && y < listBottom) BlackLine(listLeft, y, listRight, y);
}

void BrowserGrid::DrawHeaderItem(const UIClickRect& rect, int sprite, float halfSize, const char* text) const {
  const float width = rect.right - rect.left;
  const float cy = 0.5f * (rect.top + rect.bottom);
  const float cx = rect.left + 0.22f * width;
  const ControlsAtlas::Window w = ControlsAtlas::SpriteWindow(static_cast<ControlsAtlas::Sprite>(sprite));
  const float* c = ThemeColours[ColourLabelText];
  BindControlsAtlas();
  DrawTexturedQuad(cx - halfSize, cy - halfSize, cx + halfSize, cy + halfSize, w.s0, w.t0, w.s1, w.t1, c[0], c[1],
                   c[2], c[3]);
  if (UIFont) {
    const float size = 0.9f * M(MetricDialogText);
    UIFont->SetColour(c);
    UIFont->DrawText(text, 0, rect.left + 0.45f * width, cy - size / 2, size);
    UIFont->SetColourRGBA(0, 0, 0, 1);
  }
  BlackLine(rect.right, rect.top, rect.right, rect.bottom);
}

void BrowserGrid::DrawHeader(const UIClickRect& parentRect, bool parentShown) const {
  const float stripTop = listTop - 2 * M(MetricUnit);
  BindControlsAtlas();
  DrawPlainFill(listLeft, stripTop, listRight, listTop, ThemeColours[ColourBand]);
  BlackLine(listLeft, stripTop, listRight, stripTop);
  if (parentShown) DrawHeaderItem(parentRect, ControlsAtlas::ParentIcon, 0.3f * rowHeight, "[parent]");
  else BlackLine(parentRect.right, parentRect.top, parentRect.right, parentRect.bottom);
}

void BrowserGrid::DrawLocation(const char* text, float x) const {
  if (!UIFont) return;
  const float size = 0.9f * M(MetricDialogText);
  const float cy = listTop - M(MetricUnit);
  char fitted[512];
  UIFont->multiLine = 0;  // a '|' in a folder name is a name character
  FitTextFromLeft(text, listRight - x - M(MetricMargin), size, fitted, sizeof fitted);
  UIFont->SetColour(ThemeColours[ColourLabelText]);
  UIFont->DrawText(fitted, 0, x, cy - size / 2, size);
  UIFont->SetColourRGBA(0, 0, 0, 1);
  UIFont->multiLine = 1;
}

void BrowserGrid::DrawScrollBar(float range) {
  BindControlsAtlas();
  DrawPlainFill(listRight - barWidth, listTop, listRight, listBottom, ThemeColours[ColourScrollTrack]);
  BlackLine(listRight - barWidth, listTop, listRight - barWidth, listBottom);
  const float c = ThumbCentre(range);
  // Kept in a field as well as drawn, which is why this method is not const.
  thumb = {listRight - barWidth, c - barWidth / 2, listRight, c + barWidth / 2};
  DrawPlainFill(thumb, ThemeColours[ColourScrollThumb]);
}

void BrowserGrid::DrawFrame() const {
  const float stripTop = listTop - 2 * M(MetricUnit);
  BlackLine(listLeft, listTop, listRight, listTop);
  BlackLine(listLeft, listTop + 1, listRight, listTop + 1);
  BlackLine(listLeft, listBottom, listRight, listBottom);
  BlackLine(listLeft, stripTop, listLeft, listBottom);
  BlackLine(listRight, stripTop, listRight, listBottom);
}

void BrowserGrid::PlaceButton(UIImageSelector& button, float x, bool enabled) {
  const float m11 = M(MetricButton);
  // The position is the button's centre, so its lower edge is one margin above the screen's
  // bottom. Layout ends the list three margins and a button height up, leaving two margins between
  // them.
  button.SetPosition(x, VirtualScreenHeight - m11 / 2 - M(MetricMargin), 3 * m11, m11);
  button.SetColour(ThemeColours[ColourButton]);
  button.captionSize = M(MetricLabelText);
  const float* c = ThemeColours[enabled ? ColourButtonText : ColourButtonTextDim];
  std::copy(c, c + 4, button.captionColour);
  button.SetEnabled(enabled ? 1 : 0);
}

void BrowserGrid::PlaceCloseBox(UIImageSelector& closeBox) {
  const float m11 = M(MetricButton), m0 = M(MetricMargin);
  closeBox.SetPosition(VirtualScreenWidth - m11 / 2 - m0, m11 / 2 + m0, m11, m11);
}

void BrowserGrid::PlaceHeaderRect(UIClickRect& rect, int slot) const {
  // Slot 0 starts at the list's left edge and each slot is 6 units wide: with a margin of 10 and a
  // unit of 50, slot 1 spans 320 to 620.
  const float x0 = 2 * M(MetricMargin) + 6 * M(MetricUnit) * static_cast<float>(slot);
  rect.SetRect(x0, listTop - 2 * M(MetricUnit), x0 + 6 * M(MetricUnit), listTop);
}

void BrowserGrid::BeginCellText() {
  if (!UIFont) return;
  UIFont->multiLine = 0;
  UIFont->MaxLineWidth = kCellTextWidth;
}

void BrowserGrid::EndCellText() {
  if (!UIFont) return;
  UIFont->multiLine = 1;
  // In effect no limit; it also undoes the narrower width DrawDesignCell sets for its cell.
  UIFont->MaxLineWidth = 1000000.0f;
}

void BrowserGrid::BeginCells() const {
  BeginCellText();
  PushClipRect({listLeft, listTop, listRight, listBottom});
}

void BrowserGrid::EndCells(float lastBottom) const {
  if (UIFont) UIFont->SetColourRGBA(0, 0, 0, 1);
  EndCellText();
  // Popped even without a font, to match the push in BeginCells. The end line is drawn after it,
  // outside the clip.
  PopClipRect();
  DrawEndLine(lastBottom);
}

void BrowserGrid::PlaceOpenCancel(UIImageSelector& open, bool openEnabled, UIImageSelector& cancel) {
  const float m0 = M(MetricMargin), m11 = M(MetricButton);
  // Buttons are 3 * m11 wide, so these centres leave three margins between them: on a screen 1000
  // wide with m11 = 100 and m0 = 10, open spans 330 to 630 and cancel 660 to 960.
  PlaceButton(open, VirtualScreenWidth - 5 * m11 - 2 * m0, openEnabled);
  PlaceButton(cancel, VirtualScreenWidth - 2 * m11 + m0, true);
}

UIImageSelector* BrowserGrid::MakeButton(UIControl* parent, const char* caption) {
  // Made with no size; PlaceButton gives it its place, colours and enabled state.
  auto* b = new UIImageSelector(parent, 0, 0, 0, 0, -1, -1);
  b->SetCaption(caption);
  return b;
}
