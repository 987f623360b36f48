#pragma once
// What the three browser dialogs share: the list rectangle with its grid of
// cells, the eased scrolling (wheel, grid drag, scroll bar), press timing for
// double clicks, and the drawing of the parts every browser has (full-screen
// background, header strip with "[parent]", location text, scroll bar, the
// frame lines, the bottom buttons and the close box). Main thread only.

#include <cstddef>
#include <cstdint>

#include "framework/gl/DrawPrimitives.h"
#include "framework/ui/UITextEditing.h"  // CopyCut: fixed fields are cut, never grown

class UIClickRect;
class UIControl;
class UIImageSelector;

// Seconds between two presses on the press clock, which wraps every hour:
// a negative difference is a press across the full hour.
float PressInterval(float now, float previous);

class BrowserGrid {
 public:
  static constexpr float kSmoothing = 0.75f;
  static constexpr float kWheelStep = 150.0f;
  static constexpr float kDoubleClickSeconds = 0.33f;

  // The list rectangle and the grid for this frame: row height, list top
  // (measured from the top of the screen) and the column width wanted, 0 for
  // a single column. Needs no GL.
  void Layout(float rowHeightValue, float listTopValue, float columnWidth);
  // Scroll range of a grid of count cells: whole rows beyond those that fit.
  float GridRange(int count) const;
  // The easing step of one frame within 0 .. range; within a thousandth of a
  // unit of its target the list lands on it and comes to rest.
  void StepScroll(float range);
  // The next step (StepScroll with this range) moves the displayed scroll:
  // it is still easing, or the scroll changed since the last step.
  bool Easing(float range) const;

  bool InList(float x, float y) const;
  bool InBarStrip(float x, float y) const;
  // Scroll target from a pointer y on the scroll bar.
  void ScrollToBar(float y, float range);
  // The cell under the point at the displayed scroll, -1 outside the list or
  // past the last of count cells.
  int HitIndex(float x, float y, int count) const;
  // Whether a row of cells at y shows a part in the list; when it does,
  // lastBottom grows to the row's bottom.
  bool RowShown(float y, float& lastBottom) const;
  // Centre y of the thumb; at the top when nothing scrolls.
  float ThumbCentre(float range) const;
  // Back to the top at once.
  void ResetScroll();

  // Common pointer steps. BeginPress: a bar press starts a bar drag (returns
  // PressBar), a press in the list records it (PressList), anything else is
  // PressNone. MovePress: true while the press is a vertical drag
  // (the owner drops its selection). EndPress: true when the release
  // picks the cell under it (no drag, inside the list); a drag is committed.
  enum PressResult { PressNone, PressBar, PressList };
  PressResult BeginPress(float x, float y, float range);
  bool MovePress(float x, float y, float range);
  bool EndPress(float x, float y);
  // The time since the previous list press, remembering this one.
  float TakePressInterval();

  // Drawing, in virtual units under the UI state.
  static void DrawBackground();
  // Header strip above the list, the parent icon and "[parent]" (when
  // shown) in the parent rect, and a line at the rect's right edge.
  void DrawHeader(const UIClickRect& parentRect, bool parentShown) const;
  // An icon and its label in a header rect (the parent and home rects).
  void DrawHeaderItem(const UIClickRect& rect, int sprite, float halfSize, const char* text) const;
  // Location text from x, vertically centred in the header strip, its start
  // cut to "..." when it would pass the list's right edge.
  void DrawLocation(const char* text, float x) const;
  void DrawScrollBar(float range);
  void DrawFrame() const;
  // A black line at 20 % across the list at y (bottom of the last cell).
  void DrawEndLine(float y) const;
  // Cell background and the line along its top.
  void DrawCell(float x, float y, float width, const float colour[4], float shade) const;

  // Bottom buttons: 3 m[11] wide and m[11] high at x on the bottom strip.
  static void PlaceButton(UIImageSelector& button, float x, bool enabled);
  static void PlaceCloseBox(UIImageSelector& closeBox);
  // The "Open" / "Cancel" pair at the right end of the bottom strip.
  static void PlaceOpenCancel(UIImageSelector& open, bool openEnabled, UIImageSelector& cancel);
  // A bottom button with that caption, to be placed by PlaceButton.
  static UIImageSelector* MakeButton(UIControl* parent, const char* caption);
  // Header rect for the parent (slot 0) and home (slot 1) areas.
  void PlaceHeaderRect(UIClickRect& rect, int slot) const;
  // Single-line text limits of the cells, and back.
  static void BeginCellText();
  static void EndCellText();
  // Around the cells of a grid: the cell text limits and the list's clip;
  // EndCells puts back the black font colour and draws the end line below
  // the last drawn cell (lastBottom).
  void BeginCells() const;
  void EndCells(float lastBottom) const;

  float listLeft = 0, listTop = 0, listRight = 0, listBottom = 0, listCentreX = 0, listCentreY = 0;
  int32_t columns = 1;
  float cellWidth = 0;
  uint8_t listDrag = 0, barDrag = 0, moved = 0;
  float lastPressTime = 0;
  float barWidth = 0;
  float pressX = 0, pressY = 0;
  float scrollTarget = 0, dragOffset = 0, smoothed = 0, desired = 0, smoothing = kSmoothing, displayed = 0;
  float rowHeight = 0;
  UIRect thumb = {0, 0, 0, 0};
};
