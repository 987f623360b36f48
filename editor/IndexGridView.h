#pragma once
// IndexGridView: every tooth of the index gear as a cell of a grid, pressed
// to build the index list of the arbitrary-outline calculator, with an
// optional mirror so that one press also marks the mirrored positions. Each
// change goes at once to the calculator and, as "-" separated text, to the
// index wheel's list box.
//
// The index wheel owns it and swaps it with the instructions view into
// MainView's left slot; it takes that slot's rectangle on every frame.
// Main thread only.

#include <cstdint>
#include <vector>

#include "framework/ui/UIControl.h"

class UIPropertyList;

class IndexGridView : public UIControlCollection {
 public:
  enum MirrorMode : int32_t { MirrorNone = 0, MirrorHorizontal = 1, MirrorVertical = 2, MirrorBoth = 3 };
  static constexpr int kMarks = 360;

  explicit IndexGridView(UIControl* parent);
  ~IndexGridView() override;

  // The current design's gear and its grid shape (0 x 0 without one).
  void SetGear();
  // The grid shape of a gear; false (0 x 0) for a gear outside the table.
  static bool GridShape(int32_t gear, int32_t& rowCount, int32_t& columnCount);
  // The set in the order given: marks (indexes 0 .. 359 only), the list for
  // the arbitrary calculator (every index) and the list box's text.
  void SetSelection(const std::vector<int32_t>& indexes);
  // p(i) for mode 1, v(i) for mode 2, -1 otherwise, on the stored gear.
  int32_t MirrorPartner(int32_t index, int32_t mirrorMode) const;
  static int32_t MirrorPartner(int32_t index, int32_t mirrorMode, int32_t gearTeeth);

  // The mirror list back to its first entry, "None".
  void ResetMirrorChoice();

  void Layout() {}
  void ReloadResources() {}
  void OnShown() {}

  UIControl* HitTest(int id, float x, float y) override;
  bool OnNotify(UIControl* sender, int event) override;
  bool OnPointerDown(int id, float x, float y) override;
  void Draw() override;
  bool OwnStateMayChange() override { return false; }  // the mirror list is a child

  // The rectangle the grid fills (the left slot's, set on every frame), the
  // grid below its mirror band and the cells of the current shape.
  void PlaceIn(float l, float t, float r, float b);

  float gridLeft = 0, gridTop = 0, gridRight = 0, gridBottom = 0;
  int32_t gear = -1;
  int32_t rows = 0, columns = 0;
  float cellHeight = 0, cellWidth = 0;
  UIPropertyList* mirrorList = nullptr;  // child, owned
  uint8_t marks[kMarks] = {};
  std::vector<int32_t> selection;
};
