// The drop-down property list: where its choice list opens, picking, closing
// by a press outside, drag and wheel scrolling with the eased offset, the
// scroll thumb, and the stacking of rows.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "framework/ui/UIPropertyList.h"
#include "framework/ui/UIPropertyListHeader.h"
#include "tests/framework/ui_text_test_support.h"

using uitest::Panel;
using uitest::TextUITest;

namespace {

constexpr float u = 32.0f;  // the row unit of the default metrics

class PropertyList : public TextUITest {
 protected:
  void SetUp() override {
    TextUITest::SetUp();
    panel.SetBounds(0, 0, 800, 600);
    gPointerManager->SetRootControl(&panel);
  }
  // A list of n items whose box top lies at boxTop (x 100 .. 300).
  void Fill(UIPropertyList& list, int n) {
    for (int i = 0; i < n; ++i) list.AddItem(("item " + std::to_string(i)).c_str());
  }
  void PlaceAt(UIPropertyList& list, float boxTop) {
    list.PlaceBox(100 - 0.2f * u, boxTop - u, 200 + 0.4f * u);
  }
  // Opens the pop-up by pressing the box.
  void Open(UIPropertyList& list) {
    Click(list.centreX, list.centreY);
    ASSERT_TRUE(list.popup->IsShown());
  }
  // The y of the middle of row i of the open pop-up.
  static float RowY(const UIPropertyListPopup& p, int i) {
    return p.boxTop + (i + 0.5f) * u - p.shownOffset;
  }
  // Runs the per-frame scroll step until the shown rows have settled.
  static void Settle(UIPropertyListPopup& p) {
    for (int i = 0; i < 200; ++i) p.StepScroll();
  }

  Panel panel{nullptr, "panel", nullptr};
};

}  // namespace

TEST_F(PropertyList, OpensBelowAboveOrAroundTheBox) {
  // Virtual screen 600 high; the list keeps the margin (5) from its edges
  // and shows whole rows (32 each).
  struct Case {
    const char* what;
    float boxTop;
    int items;
    float top, bottom;
    bool scrollBar;
  };
  const Case cases[] = {
      {"fits below: drops from the box top", 100, 5, 100, 260, false},
      {"upper half, ends at the margin above the screen bottom", 115, 15, 115, 595, false},
      {"upper half, reaches into the margin: 14 whole rows and a scroll bar", 120, 15, 120, 568, true},
      {"upper half, one item more: the same rows and a scroll bar", 120, 16, 120, 568, true},
      {"lower half, fits above: last row ends at the box bottom", 400, 8, 176, 432, false},
      {"lower half, rises to the margin below the screen top", 400, 13, 16, 432, false},
      {"lower half, too long: 13 whole rows up to the box bottom", 400, 20, 16, 432, true},
      {"too long both ways: the roomier side below", 250, 40, 250, 570, true},
      {"too long both ways: the roomier side above", 330, 40, 10, 362, true},
      {"no items: zero height", 100, 0, 100, 100, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    UIPropertyList list(&panel, "Material");
    Fill(list, c.items);
    PlaceAt(list, c.boxTop);
    panel.AddChild(&list);
    Open(list);
    const UIPropertyListPopup& p = *list.popup;
    EXPECT_FLOAT_EQ(p.boxTop, c.top);
    EXPECT_FLOAT_EQ(p.boxBottom, c.bottom);
    EXPECT_FLOAT_EQ(p.boxLeft, 100);
    EXPECT_FLOAT_EQ(p.boxRight, 300);
    EXPECT_EQ(p.scrollBarShown != 0, c.scrollBar);
    EXPECT_EQ(gPointerManager->root, list.popup);
    list.popup->Hide();
    panel.RemoveChild(&list);
  }
}

TEST_F(PropertyList, PickingARowSelectsNotifiesAndCloses) {
  UIPropertyList list(&panel, "Lighting");
  Fill(list, 5);
  PlaceAt(list, 100);
  panel.AddChild(&list);
  Open(list);
  UIPropertyListPopup& p = *list.popup;

  // Any press is the pop-up's while it is shown.
  EXPECT_EQ(p.HitTest(0, 5, 5), &p);
  Click(150, RowY(p, 2));
  EXPECT_EQ(list.selected, 2);
  EXPECT_FALSE(p.IsShown());
  EXPECT_EQ(gPointerManager->root, &panel);
  // The list's event 0 first, then the pop-up's event 2 passed on by the list.
  ASSERT_EQ(panel.notifications.size(), 2u);
  EXPECT_EQ(panel.notifications[0].sender, &list);
  EXPECT_EQ(panel.notifications[0].event, 0);
  EXPECT_EQ(panel.notifications[1].sender, &p);
  EXPECT_EQ(panel.notifications[1].event, 2);
}

TEST_F(PropertyList, PressOutsideNotifiesUnchangedAndCloses) {
  struct Case {
    const char* what;
    int items;
  };
  for (const Case& c : {Case{"five items", 5}, Case{"empty list, zero-height pop-up", 0}}) {
    SCOPED_TRACE(c.what);
    panel.notifications.clear();
    UIPropertyList list(&panel, "Theme");
    Fill(list, c.items);
    list.selected = c.items > 0 ? 1 : 0;
    PlaceAt(list, 100);
    panel.AddChild(&list);
    Open(list);
    Click(600, 500);
    EXPECT_FALSE(list.popup->IsShown());
    EXPECT_EQ(list.selected, c.items > 0 ? 1 : 0);
    EXPECT_EQ(Count(panel, &list, 0), 1);
    EXPECT_EQ(Count(panel, list.popup, 2), 1);
    panel.RemoveChild(&list);
  }
}

TEST_F(PropertyList, ReleaseBelowTheLastRowKeepsThePopupOpen) {
  UIPropertyList list(&panel, "Shape");
  Fill(list, 3);
  panel.AddChild(&list);
  list.popup->SetBox(100, 100, 300, 100 + 5 * u);  // room for five rows
  list.popup->Show();
  Click(150, 100 + 4.5f * u);
  EXPECT_TRUE(list.popup->IsShown());
  EXPECT_EQ(list.selected, 0);
  EXPECT_TRUE(panel.notifications.empty());
}

TEST_F(PropertyList, DraggingScrollsInsteadOfChoosingAndContinuesLater) {
  UIPropertyList list(&panel, "Material");
  Fill(list, 20);
  PlaceAt(list, 400);  // opens from the screen top to 432, with a scroll bar
  panel.AddChild(&list);
  Open(list);
  UIPropertyListPopup& p = *list.popup;
  const float y = RowY(p, 3);

  gPointerManager->PointerDown(0, 150, y);
  EXPECT_EQ(list.selected, 3);  // the press selects at once
  gPointerManager->PointerDrag(0, 150, y - 0.4f * u);
  EXPECT_EQ(p.dragging, 0);  // within half a row: not a drag yet
  gPointerManager->PointerDrag(0, 150, y - 2 * u);
  EXPECT_EQ(p.dragging, 1);
  EXPECT_FLOAT_EQ(p.dragOffset, 2 * u);
  gPointerManager->PointerUp(0, 150, y - 2 * u);
  EXPECT_TRUE(p.IsShown());  // the release ends the drag only
  EXPECT_EQ(list.selected, 3);
  EXPECT_FLOAT_EQ(p.scrollOffset, 2 * u);
  EXPECT_FLOAT_EQ(p.dragOffset, 0);
  EXPECT_TRUE(panel.notifications.empty());

  // A second drag continues from there.
  gPointerManager->PointerDown(0, 150, 300);
  gPointerManager->PointerDrag(0, 150, 300 - u);
  gPointerManager->PointerUp(0, 150, 300 - u);
  EXPECT_FLOAT_EQ(p.scrollOffset, 3 * u);
}

TEST_F(PropertyList, WheelIsClampedThroughTheDragOffsetAndEasedPerFrame) {
  UIPropertyList list(&panel, "Material");
  Fill(list, 20);
  panel.AddChild(&list);
  UIPropertyListPopup& p = *list.popup;
  p.SetBox(100, 100, 300, 100 + 10 * u);  // ten rows shown of twenty
  p.scrollBarShown = 1;
  p.Show();
  ASSERT_FLOAT_EQ(p.MaxOffset(), 10 * u);

  // The shown offset eases a quarter of the remaining way per frame.
  gPointerManager->PointerScroll(4, 150, 200);
  EXPECT_FLOAT_EQ(p.scrollOffset, 4 * u);
  const float expected[] = {1 * u, 1.75f * u, 2.3125f * u};
  for (float e : expected) {
    p.StepScroll();
    EXPECT_FLOAT_EQ(p.shownOffset, e);
  }

  // Wheel steps beyond the end do not move the rows ...
  gPointerManager->PointerScroll(12, 150, 200);
  Settle(p);
  EXPECT_FLOAT_EQ(p.scrollOffset, 16 * u);
  EXPECT_FLOAT_EQ(p.dragOffset, -6 * u);
  EXPECT_NEAR(p.shownOffset, 10 * u, 1e-3);
  // ... and turning back moves them at once.
  gPointerManager->PointerScroll(-1, 150, 200);
  p.StepScroll();
  EXPECT_FLOAT_EQ(p.targetOffset, 9 * u);
  EXPECT_LT(p.shownOffset, 10 * u - 1);

  // A notch outside the box does nothing; the scroll state survives reopening.
  gPointerManager->PointerScroll(-3, 50, 200);
  EXPECT_FLOAT_EQ(p.scrollOffset, 15 * u);
  p.Hide();
  p.Show();
  EXPECT_FLOAT_EQ(p.scrollOffset, 15 * u);
}

TEST_F(PropertyList, ScrollThumbFollowsThePointerAndStaysAtTheTopWhenAllFit) {
  UIPropertyList list(&panel, "Material");
  Fill(list, 20);
  panel.AddChild(&list);
  UIPropertyListPopup& p = *list.popup;
  p.SetBox(100, 100, 300, 100 + 10 * u);
  p.scrollBarShown = 1;
  p.Show();

  // A press on the bar jumps there; dragging the thumb follows the pointer.
  const float barX = 300 - 0.5f * u;
  gPointerManager->PointerDown(0, barX, 100 + 0.5f * u + 9 * u);  // the bottom end
  EXPECT_EQ(p.thumbDragging, 1);
  EXPECT_FLOAT_EQ(p.scrollOffset, 10 * u);
  gPointerManager->PointerDrag(0, barX, 100 + 0.5f * u + 4.5f * u);
  EXPECT_FLOAT_EQ(p.scrollOffset, 5 * u);
  gPointerManager->PointerDrag(0, barX, 0);  // clamped at the top
  EXPECT_FLOAT_EQ(p.scrollOffset, 0);
  gPointerManager->PointerUp(0, barX, 0);
  EXPECT_EQ(p.thumbDragging, 0);
  EXPECT_TRUE(p.IsShown());
  EXPECT_EQ(list.selected, 0);

  Settle(p);
  EXPECT_FLOAT_EQ(p.ThumbCentre(), 100 + 0.5f * u);
  p.scrollOffset = 10 * u;
  Settle(p);
  EXPECT_NEAR(p.ThumbCentre(), 100 + 9.5f * u, 1e-3);

  // Every row fits: no division by a zero maximum offset.
  UIPropertyList few(&panel, "Few");
  Fill(few, 3);
  few.popup->SetBox(100, 100, 300, 100 + 5 * u);
  few.popup->scrollBarShown = 1;
  few.popup->StepScroll();
  EXPECT_FLOAT_EQ(few.popup->MaxOffset(), 0);
  EXPECT_FLOAT_EQ(few.popup->ThumbCentre(), 100 + 0.5f * u);
  few.popup->ScrollToPointer(300);
  EXPECT_FLOAT_EQ(few.popup->scrollOffset, 0);
}

TEST_F(PropertyList, ItemsTitlesAndIndexesAreKeptInRange) {
  const std::string longName(40, 'n');
  UIPropertyList list(&panel, std::string(40, 't').c_str());
  EXPECT_EQ(std::string(list.title), std::string(31, 't'));
  UIPropertyList untitled(&panel, nullptr);
  EXPECT_STREQ(untitled.title, "");

  list.AddItem(longName.c_str());
  list.AddItem("Quartz");
  EXPECT_EQ(std::string(list.items[0].name), std::string(31, 'n'));
  EXPECT_EQ(list.items[1].hasColour, 0);

  list.SetItemColour(1, ColourBodyText);
  EXPECT_EQ(list.items[1].hasColour, 1);
  EXPECT_EQ(list.items[1].colour, ColourBodyText);
  list.SetItemColour(1, -1);
  EXPECT_EQ(list.items[1].hasColour, 0);
  for (int bad : {-1, 2, 1000}) list.SetItemColour(bad, ColourAccentBase);  // ignored

  list.selected = 1;
  ASSERT_NE(list.SelectedItem(), nullptr);
  EXPECT_STREQ(list.SelectedItem()->name, "Quartz");
  for (int bad : {-1, 2}) {
    list.selected = bad;
    EXPECT_EQ(list.SelectedItem(), nullptr);
  }
  EXPECT_FLOAT_EQ(list.GetRowHeight(), 2 * u);
}

TEST_F(PropertyList, StackedRowsSkipInvisibleOnesAndHitWhereLastDrawn) {
  // A row that records where it was drawn.
  struct Row : UIStackableControl {
    explicit Row(float h) : UIStackableControl(nullptr), height(h) {}
    UIControl* HitTest(int, float, float) override { return nullptr; }
    float GetRowHeight() override { return height; }
    void DrawRow(float x, float y, float) override {
      drawnX = x;
      drawnY = y;
      ++draws;
    }
    float height, drawnX = -1, drawnY = -1;
    int draws = 0;
  };
  Row a(30), b(40), c(50);
  UIPropertyListSpacer gap(20);
  UIStackableControl* rows[] = {&a, &gap, &b, nullptr, &c};

  EXPECT_FLOAT_EQ(DrawStackedRows(rows, 5, 10, 100, 300), 100 + 30 + 20 + 40 + 50);
  EXPECT_FLOAT_EQ(c.drawnY, 190);
  b.visible = 0;
  EXPECT_FLOAT_EQ(DrawStackedRows(rows, 5, 10, 100, 300), 100 + 30 + 20 + 50);
  EXPECT_FLOAT_EQ(c.drawnY, 150);  // moved up into b's place
  EXPECT_EQ(b.draws, 1);
  EXPECT_FLOAT_EQ(c.drawnX, 10);

  // The drop-down answers where its box was last placed, not before.
  UIPropertyList list(&panel, "Material");
  EXPECT_EQ(list.HitTest(0, 150, 150), nullptr);
  list.PlaceBox(100, 100, 200);
  EXPECT_EQ(list.HitTest(0, 150, 100 + 1.5f * u), &list);
  EXPECT_EQ(list.HitTest(0, 150, 100 + 0.5f * u), nullptr);  // the title line
  list.visible = 0;
  EXPECT_EQ(list.HitTest(0, 150, 100 + 1.5f * u), nullptr);

  UIPropertyListHeader header("Render");
  EXPECT_FLOAT_EQ(header.GetRowHeight(), 2.5f * 20);
  EXPECT_EQ(header.HitTest(0, 0, 0), nullptr);
  EXPECT_EQ(gap.HitTest(0, 0, 0), nullptr);
}
