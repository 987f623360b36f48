/*
 * Shows the current choice as a row and lets the user change it in a scrollable list drawn over
 * the view. DrawRow stores the box rectangle, OnPointerDown sizes the pop-up from it and shows it,
 * and the pop-up writes selected back into its owner and notifies the owner's parent. Scrolling
 * has two stages: input changes the target offsets, and StepScroll updates shownOffset from them
 * on each draw. Row lookup, drawn rows and the thumb all use shownOffset, so a press picks the row
 * the user sees.
 */
#include "framework/ui/UIPropertyList.h"

#include <cmath>
#include <cstring>

#include "base/AppState.h"
#include "framework/gl/BitmapFont.h"
#include "framework/gl/ControlsAtlas.h"
#include "framework/gl/DrawPrimitives.h"
#include "framework/gl/UIResources.h"
#include "framework/ui/UIColourSlot.h"
#include "framework/ui/UITextEditing.h"

namespace {

float RowUnit() { return UIMetrics[MetricUnit]; }

}  // namespace

// ---------------------------------------------------------------------------
// UIPropertyList
// ---------------------------------------------------------------------------

UIPropertyList::UIPropertyList(UIControl* parentControl, const char* titleText)
    : UIStackableControl(parentControl) {
  CopyCut(title, kTitleSize, titleText);
  popup = new UIPropertyListPopup(this);
}

UIPropertyList::~UIPropertyList() { delete popup; }

void UIPropertyList::AddItem(const char* name) {
  UIPropertyListItem item;
  CopyCut(item.name, UIPropertyListItem::kNameSize, name);
  // Appending may reallocate the vector, so a pointer obtained from SelectedItem must not be kept
  // across this call.
  items.push_back(item);
}

void UIPropertyList::SetItemColour(int index, int colour) {
  if (index < 0 || index >= ItemCount()) return;
  UIPropertyListItem& item = items[static_cast<size_t>(index)];
  if (colour == -1) {
    item.hasColour = 0;
  } else {
    item.hasColour = 1;
    item.colour = colour;
  }
}

const UIPropertyListItem* UIPropertyList::SelectedItem() const {
  if (selected < 0 || selected >= ItemCount()) return nullptr;
  return &items[static_cast<size_t>(selected)];
}

void UIPropertyList::PlaceBox(float x, float y, float width) {
  const float u = RowUnit();
  const float m = 0.2f * u;
  SetBounds(x + m, y + u, x + width - m, y + 2.0f * u);
}

UIControl* UIPropertyList::HitTest(int, float x, float y) {
  if (!visible) return nullptr;
  return (x >= left && x <= right && y >= top && y <= bottom) ? this : nullptr;
}

// Works from the rectangle PlaceBox stored last. Example with u = 40, margin 10, screen height
// 1000 and box top 700: below is 290 and above is 730. Ten rows need 400, so the list rises and
// spans 340 to 740. Thirty rows need 1200 and fit neither way; the upper side is roomier and holds
// floor(730 / 40) = 18 rows, so the list spans 20 to 740 with a scroll bar.
bool UIPropertyList::OnPointerDown(int, float, float) {
  const float u = RowUnit();
  const float h = static_cast<float>(ItemCount()) * u;
  const float T = top;
  // The list keeps a margin from the screen's edges, so its outline shows
  // where it ends.
  const float m = UIMetrics[MetricMargin];
  const float below = VirtualScreenHeight - m - T;  // from the box top down
  const float above = T + u - m;                    // up to the box bottom
  if (h <= below) {
    // Drops down over and below the box.
    popup->SetBox(left, T, right, T + h);
    popup->scrollBarShown = 0;
  } else if (h <= above) {
    // Rises so that its last row ends at the box's bottom.
    popup->SetBox(left, T + u - h, right, T + u);
    popup->scrollBarShown = 0;
  } else {
    // Too long for either side: whole rows on the side with more room, and
    // a scroll bar.
    const bool down = below >= above;
    // At least one row is kept even when neither side has room for it; a row unit of zero gives an
    // empty box instead of a division by zero.
    const float rows = u > 0.0f ? std::fmax(1.0f, std::floor((down ? below : above) / u)) : 0.0f;
    if (down) popup->SetBox(left, T, right, T + rows * u);
    else popup->SetBox(left, T + u - rows * u, right, T + u);
    popup->scrollBarShown = 1;
  }
  popup->Show();
  return true;
}

float UIPropertyList::GetRowHeight() { return 2.0f * RowUnit(); }

void UIPropertyList::DrawRow(float x, float y, float width) {
  if (!visible) return;
  const float u = RowUnit();
  const float m = 0.2f * u;
  const float L = UIMetrics[MetricLabelText];
  const float V = UIMetrics[MetricSmallText];

  BindControlsAtlas();
  if (UIFont) {
    UIFont->SetColour(ThemeColour(titleColour));
    UIFont->DrawText(title, 0, x + m, y + 0.66f * u - 0.5f * L, L);
  }

  // Comes before the box is painted, because the fill, the arrow and the name below all read the
  // rectangle it stores.
  PlaceBox(x, y, width);
  DrawPlainFill(left, top, right, bottom, ThemeColours[ColourFieldBackground]);
  const float* c = ThemeColours[ColourFieldText];
  const ControlsAtlas::Window arrow = ControlsAtlas::SpriteWindow(ControlsAtlas::DropDownArrow);
  DrawTexturedQuad(right - (bottom - top), top, right, bottom, arrow.s0, arrow.t0, arrow.s1,
                   arrow.t1, c[0], c[1], c[2], c[3]);

  // The box shows the selected name in the plain value colour, never the
  // item's own colour; a name longer than the room left of the arrow is
  // drawn smaller.
  if (const UIPropertyListItem* item = SelectedItem(); item && UIFont) {
    // The arrow is a square as wide as the box is high. The name starts m inside the left edge,
    // and the extra 0.5 m in the width keeps a gap before the arrow.
    const float size = UIFont->FittedSize(item->name, V, (right - (bottom - top)) - (left + 1.5f * m));
    UIFont->SetColour(ThemeColours[ColourFieldText]);
    UIFont->DrawText(item->name, 0, left + m, centreY - 0.5f * size, size);
  }
  if (UIFont) UIFont->SetColourRGBA(0.0f, 0.0f, 0.0f, 1.0f);
}

// ---------------------------------------------------------------------------
// UIPropertyListPopup
// ---------------------------------------------------------------------------

UIPropertyListPopup::UIPropertyListPopup(UIPropertyList* ownerList)
    : UIDialog(ownerList), owner(ownerList) {}

void UIPropertyListPopup::SetBox(float l, float t, float r, float b) {
  boxLeft = l;
  boxTop = t;
  boxRight = r;
  boxBottom = b;
  boxCentreX = (l + r) * 0.5f;
  boxCentreY = (t + b) * 0.5f;
}

bool UIPropertyListPopup::InBox(float x, float y) const {
  return x >= boxLeft && x <= boxRight && y >= boxTop && y <= boxBottom;
}

// Compares x only, so the caller must have checked InBox first, as OnPointerDown does. The strip
// is one row unit plus 4 wide, the same as the track that Draw paints.
bool UIPropertyListPopup::InScrollBar(float x) const {
  return scrollBarShown && x >= boxRight - RowUnit() - 4.0f;
}

float UIPropertyListPopup::RowsVisible() const {
  const float u = RowUnit();
  return u > 0.0f ? (boxBottom - boxTop) / u : 0.0f;
}

// With 30 items and a box 18 rows high this gives 12, the number of rows that can be scrolled out
// of view; a list shorter than its box gives 0.
float UIPropertyListPopup::MaxRows() const {
  const float n = owner ? static_cast<float>(owner->ItemCount()) : 0.0f;
  const float rows = n - RowsVisible();
  return rows > 0.0f ? rows : 0.0f;
}

float UIPropertyListPopup::MaxOffset() const { return RowUnit() * MaxRows(); }

void UIPropertyListPopup::StepScroll() { StepOffsets(MaxOffset()); }

// The thumb is one row unit tall, so its centre travels the box height less one unit. For a box
// from 20 to 740 with u = 40 and 12 rows to scroll, y = 380 gives t = 340 / 680 = 0.5 and an
// offset of 240. Only the target is set here; the thumb itself follows through shownOffset.
void UIPropertyListPopup::ScrollToPointer(float y) {
  const float u = RowUnit();
  const float span = (boxBottom - boxTop) - u;
  float t = span > 0.0f ? (y - boxTop - 0.5f * u) / span : 0.0f;
  if (!(t > 0.0f)) t = 0.0f;  // also NaN
  if (t > 1.0f) t = 1.0f;
  scrollOffset = u * MaxRows() * t;
}

// The result needs a range check by the caller: the box's bottom edge counts as inside, so y = 740
// in an unscrolled ten-row list from 340 with u = 40 gives row 10, one past the last item.
int UIPropertyListPopup::RowAt(float y) const {
  const float u = RowUnit();
  if (!(u > 0.0f)) return -1;
  const float row = (y - boxTop + shownOffset) / u;
  // Far outside any list; also keeps the conversion defined.
  if (!(row > -1.0e6f && row < 1.0e6f)) return -1;
  return static_cast<int>(row);
}

float UIPropertyListPopup::ThumbCentre() const {
  const float u = RowUnit();
  const float maxOffset = MaxOffset();
  const float base = boxTop + 0.5f * u;
  if (!(maxOffset > 0.0f)) return base;  // every row fits: the thumb stays at the top
  return base + ((boxBottom - boxTop) - u) * shownOffset / maxOffset;
}

void UIPropertyListPopup::NotifyOwnerParent() {
  if (owner && owner->parent) owner->parent->OnNotify(owner, UIEvents::Pressed);
}

UIControl* UIPropertyListPopup::HitTest(int, float, float) { return this; }

bool UIPropertyListPopup::OnPointerDown(int, float x, float y) {
  if (!InBox(x, y)) {
    NotifyOwnerParent();
    Hide();
    return true;
  }
  // Tested before the rows, because the bar lies over their right end and a press on it would
  // otherwise select the row beneath.
  if (InScrollBar(x)) {
    thumbDragging = 1;
    ScrollToPointer(y);
    return true;
  }
  const int row = RowAt(y);
  if (owner && row >= 0 && row < owner->ItemCount()) {
    // The press selects without notifying, so the highlight shows at once; the parent hears of it
    // when a release picks a row or a press outside closes the list.
    owner->selected = row;
    pressY = y;
  }
  return true;
}

bool UIPropertyListPopup::OnPointerMove(int, float, float y) {
  if (scrollBarShown && thumbDragging) {
    ScrollToPointer(y);
    return true;
  }
  // A press that turns into a drag keeps the selection the press made.
  DragPast(pressY, y, 0.5f * RowUnit());
  FollowDrag(pressY, y);
  return true;
}

bool UIPropertyListPopup::OnPointerUp(int, float x, float y) {
  // The order matters: a release that ends a list drag or a thumb drag must not reach the row
  // branch, which would pick the row under the pointer and close the list.
  if (dragging) {
    CommitDrag();
  } else if (scrollBarShown && thumbDragging) {
    thumbDragging = 0;
  } else if (!InBox(x, y)) {
    CommitDrag();
  } else {
    const int row = RowAt(y);
    if (owner && row >= 0 && row < owner->ItemCount()) {
      owner->selected = row;
      NotifyOwnerParent();
      Hide();
    }
  }
  return true;
}

void UIPropertyListPopup::OnScroll(int steps, float x, float y) {
  // No limit is applied here; keeping the offset in range is left to StepScroll on the next draw.
  if (InBox(x, y)) scrollOffset += static_cast<float>(steps) * RowUnit();
}

void UIPropertyListPopup::Draw() {
  const float u = RowUnit();
  const float L = UIMetrics[MetricLabelText];
  const UIRect box = {boxLeft, boxTop, boxRight, boxBottom};

  DrawUnderlyingView();  // not dimmed
  BindControlsAtlas();   // a cached no-op when the view beneath left the atlas bound
  DrawPlainFill(box, ThemeColours[ColourFieldBackground]);
  DrawRectOutlineV(box, ThemeColours[ColourOutline]);

  // Runs before the rows and the thumb are placed, so both use the same offset within a frame.
  StepScroll();

  // Paired with PopClipRect at the end; a return added in between would leave the clip in force
  // for later drawing.
  PushClipRect(box);
  const int n = owner ? owner->ItemCount() : 0;
  for (int i = 0; i < n; ++i) {
    const float rowTop = boxTop + static_cast<float>(i) * u - shownOffset;
    const float rowBottom = rowTop + u;
    if (rowTop >= boxBottom) break;  // this row and all below lie under the box
    const bool topInside = rowTop >= boxTop && rowTop < boxBottom;
    const bool bottomInside = rowBottom >= boxTop && rowBottom < boxBottom;
    if (!topInside && !bottomInside) continue;

    const UIPropertyListItem& item = owner->items[static_cast<size_t>(i)];
    const float* textColour = ThemeColours[ColourFieldText];
    if (i == owner->selected) {
      DrawPlainFill(boxLeft, std::fmax(rowTop, boxTop), boxRight, std::fmin(rowBottom, boxBottom),
                    ThemeColours[ColourAccent30]);
      textColour = ThemeColours[ColourFocusText];
    }
    // Checked after the selection, so an item's own colour also wins over the focus colour on the
    // selected row.
    if (item.hasColour) textColour = ThemeColour(item.colour);
    if (UIFont) {
      UIFont->SetColour(textColour);
      UIFont->DrawText(item.name, 0, boxLeft + 0.2f * u, (rowTop + rowBottom) * 0.5f - 0.5f * L, L);
    }
  }
  if (UIFont) UIFont->SetColourRGBA(0.0f, 0.0f, 0.0f, 1.0f);

  // A black line under the last row when the list ends inside the box.
  const float lastBottom = boxTop + static_cast<float>(n) * u - shownOffset;
  if (n > 0 && lastBottom < boxBottom)
    DrawPlainFill(boxLeft, lastBottom - 1.5f, boxRight, lastBottom + 1.5f, 0.0f, 0.0f, 0.0f, 1.0f);

  if (scrollBarShown) {
    // Painted after the rows so that it covers their right end.
    DrawPlainFill(boxRight - u - 4.0f, boxTop, boxRight, boxBottom, ThemeColours[ColourScrollTrack]);
    const float c = ThumbCentre();
    DrawPlainFill(boxRight - u - 2.0f, c - 0.5f * u, boxRight - 2.0f, c + 0.5f * u,
                  ThemeColours[ColourScrollThumb]);
  }
  PopClipRect();
}
