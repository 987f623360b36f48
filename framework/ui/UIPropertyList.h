#pragma once
// The drop-down choice row of property panels and the modal choice list it
// opens.
//
// UIPropertyList draws a title and, below it, a box with the selected choice
// and a drop-down arrow (two row units high). A press on the box opens the
// UIPropertyListPopup over or around the box; picking a row sets the list's
// selected field and notifies the list's parent (sender the list, event 0),
// and so does a press outside the open list, even though the choice did not
// change. Right after that, the pop-up's Hide sends event 2 (sender the
// pop-up) to the list, which passes it on to its parent unchanged.
//
// Owners read and write selected directly; while there are items it should
// lie in 0..items-1 (an index outside that range draws no name).
// Main thread only.

#include <cstdint>
#include <vector>

#include "framework/gl/UIResources.h"
#include "framework/ui/UIDialog.h"
#include "framework/ui/UIListScrollBar.h"
#include "framework/ui/UIStackableControl.h"

class UIPropertyListPopup;

struct UIPropertyListItem {
  static constexpr int kNameSize = 32;  // 31 characters + NUL

  char name[kNameSize] = {};
  int32_t colour = 0;      // theme colour index of the text in the pop-up, with hasColour
  uint8_t hasColour = 0;
};

class UIPropertyList : public UIStackableControl {
 public:
  static constexpr int kTitleSize = 32;  // 31 characters + NUL

  // The title is cut to 31 characters; null gives an empty title.
  UIPropertyList(UIControl* parent, const char* title);
  ~UIPropertyList() override;

  // Appends a choice named by the first 31 characters of name (null: empty),
  // without colour. Items are never removed.
  void AddItem(const char* name);
  // Colour -1 clears the item's colour; any other value sets it. An index
  // outside the items is ignored.
  void SetItemColour(int index, int colour);
  int ItemCount() const { return static_cast<int>(items.size()); }
  // The selected item, or null when selected is not an item's index.
  const UIPropertyListItem* SelectedItem() const;

  // The box for a row drawn at (x, y) across width: stored as the control
  // rectangle (and centre) that HitTest and the pop-up use. DrawRow calls it;
  // it needs no GL.
  void PlaceBox(float x, float y, float width);

  UIControl* HitTest(int pointerId, float x, float y) override;
  // Opens the pop-up: dropping down from the box when every row fits below,
  // else rising to the box's bottom when they fit above, else as many whole
  // rows as the roomier side holds, with a scroll bar. It stays a margin
  // away from the screen's top and bottom.
  bool OnPointerDown(int pointerId, float x, float y) override;
  float GetRowHeight() override;  // 2 row units
  void DrawRow(float x, float y, float width) override;
  // The row is still; its pop-up is a dialog of its own.
  bool OwnStateMayChange() override { return false; }

  int32_t selected = 0;
  int32_t titleColour = ColourLabelText;  // theme colour index of the title
  std::vector<UIPropertyListItem> items;
  UIPropertyListPopup* popup = nullptr;  // owned
  char title[kTitleSize] = {};
};

// The modal choice list. While shown it is the pointer root and answers every
// hit test, so it takes every press; a press outside its box closes it. The
// scroll state is kept between openings.
class UIPropertyListPopup : public UIDialog, public UIListScroll {
 public:
  explicit UIPropertyListPopup(UIPropertyList* owner);

  // Sets the box and its centre (the owner list does this when it opens).
  void SetBox(float l, float t, float r, float b);
  bool InBox(float x, float y) const;  // edges inside

  // The scroll model. RowsVisible is the box height in rows (not rounded).
  float RowsVisible() const;
  float MaxRows() const;    // max(0, items - rows visible)
  float MaxOffset() const;  // row unit x max rows
  // The per-frame step that Draw runs: the drag offset is clamped so that
  // scroll + drag stays within 0..max offset, and the shown offset eases a
  // quarter of the remaining way to it.
  void StepScroll();
  // Places the scroll position from a pointer y on the scroll bar.
  void ScrollToPointer(float y);
  // Index of the row under y at the shown offset (truncated toward zero);
  // may lie outside the items.
  int RowAt(float y) const;
  // Centre y of the scroll-bar thumb at the shown offset; at the top when
  // every row fits (max offset 0).
  float ThumbCentre() const;

  UIControl* HitTest(int pointerId, float x, float y) override;  // always this
  bool OnPointerDown(int pointerId, float x, float y) override;
  bool OnPointerMove(int pointerId, float x, float y) override;
  bool OnPointerUp(int pointerId, float x, float y) override;
  void OnScroll(int steps, float x, float y) override;
  void Draw() override;
  bool OwnStateMayChange() override { return Easing(MaxOffset()); }

  float boxLeft = 0.0f, boxTop = 0.0f, boxRight = 0.0f, boxBottom = 0.0f;
  float boxCentreX = 0.0f, boxCentreY = 0.0f;
  uint8_t scrollBarShown = 0;
  UIPropertyList* owner = nullptr;  // not owned

 private:
  // The owner's parent hears (owner, event 0).
  void NotifyOwnerParent();
  bool InScrollBar(float x) const;
};
