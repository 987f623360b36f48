// The pop-up menu: the chosen item reported to the owner, presses outside,
// disabled and checked items, the box width, hover highlighting.

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "framework/ui/UIClickRect.h"
#include "framework/ui/UIImageSelector.h"
#include "framework/ui/UIMenu.h"
#include "tests/framework/ui_text_test_support.h"

using uitest::Panel;

namespace {

// Drives a UIMenu through gPointerManager and checks what it leaves behind: the chosen index and
// id, the events its owner is sent, the pointer root and the laid-out rectangles. Each test starts
// with the owner panel as root and a menu of three items with ids 10, 20 and 30. An item takes
// presses only after a layout, and no frame is drawn here, so Open calls ShowAt and then
// LayoutItems.
class Menu : public uitest::TextUITest {
 protected:
  void SetUp() override {
    TextUITest::SetUp();
    wheel = new Panel(nullptr, "index wheel", &log);
    wheel->SetBounds(0, 0, 800, 600);
    gPointerManager->SetRootControl(wheel);
    menu = new UIMenu(wheel);
    menu->AddItem("Symmetrical", 10);
    menu->AddItem("Arbitrary", 20);
    menu->AddItem("Index gear", 30);
  }
  // Reverse order of SetUp: the menu goes before the panel it was given as owner, and both before
  // the base fixture is taken down.
  void TearDown() override {
    delete menu;
    delete wheel;
    TextUITest::TearDown();
  }
  void Open(float x = 100, float y = 80) {
    menu->ShowAt(x, y);
    menu->LayoutItems();  // what the first frame's Draw does
  }
  // Centre of item i's row.
  float RowY(int i) const { return menu->anchorY + (i + 0.5f) * menu->RowHeight(); }
  void Click(float x, float y) {
    gPointerManager->PointerDown(0, x, y);
    gPointerManager->PointerUp(0, x, y);
  }
  // Counts over the whole test, since the notes are not cleared in between, and only for this
  // menu: a close sent by another menu with the same owner is left out.
  int ClosedEvents() const {
    int n = 0;
    for (const auto& note : wheel->notifications)
      n += (note.sender == menu && note.event == UIEvents::DialogClosed) ? 1 : 0;
    return n;
  }

  Panel* wheel = nullptr;
  UIMenu* menu = nullptr;
};

}  // namespace

TEST_F(Menu, ReportsTheChosenItem) {
  Open();
  EXPECT_EQ(gPointerManager->root, menu);
  Click(menu->anchorX + 5, RowY(1));
  EXPECT_FALSE(menu->IsShown());
  EXPECT_EQ(gPointerManager->root, wheel);
  EXPECT_EQ(ClosedEvents(), 1);
  EXPECT_EQ(menu->chosen, 1);
  EXPECT_EQ(menu->ChosenId(-1), 20);
  EXPECT_EQ(wheel->notifications.size(), 1u);  // the item's own press ends in the menu

  // Reopening clears the previous choice.
  menu->ShowAt(300, 300);
  EXPECT_EQ(menu->chosen, -1);
  // The argument is the fallback id: it comes back when nothing is chosen, while item 1 gave its
  // own id 20 above.
  EXPECT_EQ(menu->ChosenId(-1), -1);
}

TEST_F(Menu, APressOutsideClosesWithoutAChoice) {
  // The menu opens at (100, 80), so these points lie left of it, one unit above its top edge, and
  // far to the lower right.
  const struct {
    float x, y;
  } outside[] = {{50, 90}, {100, 80 - 1}, {600, 400}};
  for (const auto& p : outside) {
    Open();
    Click(p.x, p.y);
    EXPECT_FALSE(menu->IsShown()) << p.x << "," << p.y;
    EXPECT_EQ(menu->chosen, -1);
  }
  EXPECT_EQ(ClosedEvents(), 3);

  // Before its first layout an item has no press area: the press closes the menu.
  UIMenu fresh(wheel);
  fresh.AddItem("Symmetrical", 1);
  fresh.ShowAt(0, 0);
  Click(0, 0);
  EXPECT_FALSE(fresh.IsShown());
  EXPECT_EQ(fresh.chosen, -1);
}

TEST_F(Menu, DisabledItemsAreStillChosen) {
  menu->SetItemEnabled(2, false);
  EXPECT_EQ(menu->items[2].enabled, 0);
  Open();
  // Clearing the enabled flag does not hold the press back: row 2 closes with its id 30, so an
  // owner must look at the flag itself if it matters.
  Click(menu->anchorX + 5, RowY(2));
  EXPECT_EQ(menu->chosen, 2);
  EXPECT_EQ(menu->ChosenId(-1), 30);
}

TEST_F(Menu, CheckedItemsWidenTheBox) {
  Open();
  const float M = UIMetrics[MetricMargin], R = menu->RowHeight();
  const float widest = UIFont->GetTextWidth("Symmetrical", UIMetrics[MetricDialogText]);
  EXPECT_FLOAT_EQ(menu->checkColumn, 0);
  // The box starts at the anchor, x 100, and holds the widest text plus four margins; without a
  // checked item there is no check column.
  EXPECT_FLOAT_EQ(menu->boxRight, 100 + widest + 4 * M);
  const float unchecked = menu->boxRight;
  menu->SetItemChecked(1, true);
  menu->LayoutItems();
  // One checked item is enough to give the whole menu the column, and the box grows by exactly
  // that width.
  EXPECT_FLOAT_EQ(menu->checkColumn, R / 2 + M);
  EXPECT_FLOAT_EQ(menu->boxRight, unchecked + R / 2 + M);
  // Every row's press area spans the box.
  for (const UIMenuItem& item : menu->items) {
    EXPECT_FLOAT_EQ(item.clickRect->left, 100);
    EXPECT_FLOAT_EQ(item.clickRect->right, menu->boxRight);
  }
  EXPECT_FLOAT_EQ(menu->items[2].clickRect->bottom, 80 + 3 * R);
  // Checks set or cleared by index; indexes outside the items are ignored.
  menu->SetItemChecked(1, false);
  // With three items, 3 is the first index past the end. The zero column and the enabled flags
  // below show that nothing was written.
  for (int bad : {-1, 3, 1000}) {
    menu->SetItemChecked(bad, true);
    menu->SetItemEnabled(bad, false);
  }
  menu->LayoutItems();
  EXPECT_FLOAT_EQ(menu->checkColumn, 0);
  for (const UIMenuItem& item : menu->items) EXPECT_EQ(item.enabled, 1);
}

TEST_F(Menu, HoverFollowsTheMouse) {
  Open();
  gPointerManager->PointerHover(menu->anchorX + 5, RowY(0));
  EXPECT_EQ(menu->hover, 0);
  gPointerManager->PointerHover(menu->anchorX + 5, RowY(2));
  EXPECT_EQ(menu->hover, 2);
  gPointerManager->PointerHover(menu->boxRight + 5, RowY(2));  // off every item
  EXPECT_EQ(menu->hover, -1);
  // The handlers are called directly here: row 1 is highlighted first, so that the leave has
  // something to clear.
  menu->OnPointerHover(menu->anchorX + 5, RowY(1));
  menu->OnPointerLeave(0, 0);
  EXPECT_EQ(menu->hover, -1);
}

TEST_F(Menu, TextsAreCutToTheirField) {
  const std::string longText(40, 'm');
  menu->AddItem(longText.c_str(), 40);
  // A null text is stored as an empty one and the item still counts, which makes 3 + 2 = 5 items.
  menu->AddItem(nullptr, 50);
  EXPECT_EQ(std::strlen(menu->items[3].text), 31u);
  EXPECT_STREQ(menu->items[4].text, "");
  EXPECT_EQ(menu->ItemCount(), 5);
  EXPECT_FALSE(menu->closeButton->visible);
}
