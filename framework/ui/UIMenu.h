#pragma once
// A small modal menu of text items opened at a point chosen by its owner. It
// dims the screen, shows its items in a box as wide as the longest text,
// highlights the item under the mouse, marks checked items with a check mark
// and draws disabled items dimmer (a disabled item is still chosen when
// pressed). Pressing an item chooses it and closes the menu; pressing anywhere
// else closes it with no choice. The owner hears event 2 from the menu and
// then reads chosen: the pressed item's index, or -1.
//
// The items' press areas are laid out by LayoutItems, which Draw runs each
// frame: until the menu has been drawn (or laid out) once after AddItem they
// are empty and no press reaches an item. The box is not moved to stay on
// screen. Main thread only.

#include <cstdint>
#include <vector>

#include "framework/ui/UIDialog.h"

class UIClickRect;

struct UIMenuItem {
  static constexpr int kTextSize = 32;  // 31 characters + NUL

  int32_t id = 0;                       // the owner's value for this item
  char text[kTextSize] = {};
  UIClickRect* clickRect = nullptr;     // child of the menu, owned by it
  uint8_t enabled = 1;
  uint8_t checked = 0;
};

class UIMenu : public UIDialog {
 public:
  // The parent is the control told when the menu closes.
  explicit UIMenu(UIControl* parent);
  ~UIMenu() override;

  // Appends an item with the first 31 characters of text (null: empty).
  void AddItem(const char* text, int id);
  // Indexes outside the items are ignored.
  void SetItemEnabled(int index, bool enabled);
  void SetItemChecked(int index, bool checked);
  // Anchor = top-left corner of the box; clears the previous choice; shows.
  void ShowAt(float x, float y);

  int ItemCount() const { return static_cast<int>(items.size()); }
  // The chosen item's id, or fallback when nothing was chosen.
  int ChosenId(int fallback) const;

  // Box width from the item texts, the check column and the items' press
  // areas (one row each, from the anchor down). Needs the UI font for the
  // text widths (0 without one).
  void LayoutItems();
  float RowHeight() const;  // 2 margins + the menu text size

  UIControl* HitTest(int pointerId, float x, float y) override;  // always this
  bool OnPointerDown(int pointerId, float x, float y) override;
  void OnPointerHover(float x, float y) override;
  void OnPointerLeave(float x, float y) override;
  bool OnNotify(UIControl* sender, int event) override;
  void Draw() override;
  bool OwnStateMayChange() override { return false; }  // its items are children

  std::vector<UIMenuItem> items;
  int32_t chosen = -1;
  float anchorX = 0.0f, anchorY = 0.0f;
  int32_t hover = -1;
  // From the last LayoutItems: the box's right edge and the check column
  // width (0 while no item is checked).
  float boxRight = 0.0f;
  float checkColumn = 0.0f;
};
