// The multi-column list control (selection, double click, drag scrolling,
// the thumb, cells and their limits) and the list dialog (picking a line by
// "Ok" or by double click, scrolling, the thumb when every line fits).

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "framework/ui/UIImageSelector.h"
#include "framework/ui/UIListCtrl.h"
#include "framework/ui/UIListDialog.h"
#include "tests/framework/ui_test_support.h"

using uitest::FakeNow;
using uitest::Panel;
using uitest::UITest;

namespace {

// A two-column list at (100, 100)-(500, 300): five rows of 40 are visible.
class ListCtrl : public UITest {
 protected:
  void SetUp() override {
    UITest::SetUp();
    owner = new Panel(nullptr, "owner", &log);
    owner->SetBounds(0, 0, 800, 600);
    list = new UIListCtrl(owner, 2, true, 100, 100, 500, 300);
    owner->AddChild(list);
    gPointerManager->SetRootControl(owner);
  }
  void TearDown() override {
    delete list;
    delete owner;
    UITest::TearDown();
  }
  void Fill(int rows) {
    for (int i = 0; i < rows; ++i) {
      const std::string name = "Design " + std::to_string(i);
      const char* texts[2] = {name.c_str(), "gem"};
      list->AddRowTexts(texts);
    }
  }
  static float RowY(int row) { return 100 + 40 * row + 20; }
  // The events reported since the last call, in order.
  std::vector<int> Events() {
    std::vector<int> e;
    for (const auto& note : owner->notifications)
      if (note.sender == list) e.push_back(note.event);
    owner->notifications.clear();
    return e;
  }
  void Settle() {
    for (int i = 0; i < 200; ++i) list->StepScroll();
  }

  Panel* owner = nullptr;
  UIListCtrl* list = nullptr;
};

using EventList = std::vector<int>;

}  // namespace

TEST_F(ListCtrl, SecondPressOnTheSameRowIsADoubleClick) {
  Fill(3);
  gPointerManager->PointerDown(0, 200, RowY(1));
  gPointerManager->PointerUp(0, 200, RowY(1));
  EXPECT_EQ(Events(), (EventList{UIEvents::Pressed, UIEvents::RowPicked}));
  EXPECT_EQ(list->selected, 1);

  FakeNow += 0.2f;
  gPointerManager->PointerDown(0, 200, RowY(1));
  EXPECT_EQ(Events(), (EventList{UIEvents::DoubleClick, UIEvents::Pressed}));
  gPointerManager->PointerUp(0, 200, RowY(1));
  Events();

  FakeNow += 0.2f;
  gPointerManager->PointerDown(0, 200, RowY(2));  // another row: no double click
  EXPECT_EQ(Events(), (EventList{UIEvents::Pressed}));
  gPointerManager->PointerUp(0, 200, RowY(2));
  FakeNow += 0.5f;  // too late
  gPointerManager->PointerDown(0, 200, RowY(2));
  EXPECT_EQ(Events(), (EventList{UIEvents::RowPicked, UIEvents::Pressed}));
  gPointerManager->PointerUp(0, 200, RowY(2));

  // Across the wrap of the hour the clock runs backwards: no double click.
  FakeNow = 3599.9f;
  gPointerManager->PointerDown(0, 200, RowY(0));
  gPointerManager->PointerUp(0, 200, RowY(0));
  Events();
  FakeNow = 2.0f;
  gPointerManager->PointerDown(0, 200, RowY(0));
  EXPECT_EQ(Events(), (EventList{UIEvents::Pressed}));
}

TEST_F(ListCtrl, PressBelowTheLastRowSelectsNothing) {
  Fill(2);
  gPointerManager->PointerDown(0, 200, RowY(0));
  gPointerManager->PointerUp(0, 200, RowY(0));
  Events();
  gPointerManager->PointerDown(0, 200, RowY(3));
  EXPECT_EQ(list->selected, -1);
  EXPECT_EQ(Events(), (EventList{UIEvents::Pressed}));
  gPointerManager->PointerUp(0, 200, RowY(3));
  EXPECT_EQ(list->selected, -1);
  EXPECT_TRUE(Events().empty());
  EXPECT_EQ(list->lastPressTime, 0.0f);
}

TEST_F(ListCtrl, DragScrollsAndClearsTheSelection) {
  Fill(10);  // max offset: 40 x (10 - 5) = 200
  gPointerManager->PointerDown(0, 200, RowY(4));
  Events();
  gPointerManager->PointerDrag(0, 200, RowY(4) - 15);  // under half a row
  EXPECT_EQ(list->selected, 4);
  EXPECT_TRUE(Events().empty());
  gPointerManager->PointerDrag(0, 200, RowY(4) - 30);
  gPointerManager->PointerDrag(0, 200, RowY(4) - 60);
  EXPECT_EQ(list->selected, -1);
  EXPECT_EQ(Events(), (EventList{UIEvents::Pressed, UIEvents::Pressed}));
  EXPECT_FLOAT_EQ(list->dragOffset, 60);
  gPointerManager->PointerUp(0, 200, RowY(4) - 60);
  EXPECT_TRUE(Events().empty());
  EXPECT_FLOAT_EQ(list->scrollOffset, 60);
  EXPECT_FLOAT_EQ(list->dragOffset, 0);
  Settle();
  EXPECT_NEAR(list->shownOffset, 60, 1e-3f);
  // Rows are found at the shown offset: row 1 is cut by the top edge.
  EXPECT_EQ(list->RowAt(105), 1);
  EXPECT_EQ(list->RowAt(145), 2);

  // A drag far past the end is held at the last row.
  gPointerManager->PointerDown(0, 200, RowY(4));
  gPointerManager->PointerDrag(0, 200, RowY(4) - 1000);
  Settle();
  EXPECT_NEAR(list->shownOffset, 200, 1e-3f);
  EXPECT_FLOAT_EQ(list->scrollOffset + list->dragOffset, 200);
}

TEST_F(ListCtrl, ThumbMapsThePointerOntoTheRows) {
  Fill(10);
  const float w = list->scrollBarWidth;  // 50
  gPointerManager->PointerDown(0, 480, 100 + w / 2);
  EXPECT_EQ(list->thumbDragging, 1);
  EXPECT_FLOAT_EQ(list->scrollOffset, 0);
  gPointerManager->PointerDrag(0, 480, 300 - w / 2);
  EXPECT_FLOAT_EQ(list->scrollOffset, 200);
  gPointerManager->PointerDrag(0, 480, 200);
  EXPECT_FLOAT_EQ(list->scrollOffset, 100);
  gPointerManager->PointerUp(0, 480, 200);
  EXPECT_EQ(list->thumbDragging, 0);
  EXPECT_TRUE(Events().empty());
  Settle();
  EXPECT_NEAR(list->ThumbCentre(), 200, 1e-3f);

  list->SetRowHeight(20, -1);
  EXPECT_FLOAT_EQ(list->scrollBarWidth, 25);
  EXPECT_FLOAT_EQ(list->textSize, 15);
  list->SetRowHeight(0, 10);  // refused: rows of no height
  list->SetRowHeight(-5, 10);
  EXPECT_FLOAT_EQ(list->rowHeight, 20);
  // Without the scroll bar the strip is part of the rows.
  UIListCtrl plain(owner, 1, false, 100, 100, 500, 300);
  plain.AddRow("one");
  plain.OnPointerDown(0, 480, RowY(0));
  EXPECT_EQ(plain.thumbDragging, 0);
  EXPECT_EQ(plain.selected, 0);
}

TEST_F(ListCtrl, CellsAndTheirLimits) {
  Fill(UIListCtrl::kMaxRows);
  const char* texts[2] = {"one more", "row"};
  EXPECT_EQ(list->AddRowTexts(texts), -1);
  EXPECT_EQ(list->rowCount, 256);
  EXPECT_STREQ(list->Cell(255, 0)->text, "Design 255");

  list->Clear();
  EXPECT_EQ(list->rowCount, 0);
  const std::string longText(45, 'z');
  const char* longRow[2] = {longText.c_str(), nullptr};
  EXPECT_EQ(list->AddRowTexts(longRow), 0);
  EXPECT_EQ(std::strlen(list->Cell(0, 0)->text), 31u);
  EXPECT_STREQ(list->Cell(0, 1)->text, "");
  EXPECT_EQ(list->AddRow("single"), 1);  // a two-column list: the text goes in column 0
  EXPECT_STREQ(list->Cell(1, 0)->text, "single");
  EXPECT_STREQ(list->Cell(1, 1)->text, "");

  list->SetCellValue(1, 1, 7);
  list->SetCellText(1, 0, "renamed");
  EXPECT_EQ(list->Cell(1, 1)->value, 7);
  EXPECT_STREQ(list->Cell(1, 0)->text, "renamed");
  // Rows and columns outside the list are ignored.
  const struct {
    int row, column;
  } outside[] = {{2, 0}, {-1, 0}, {0, 2}, {0, -1}, {1000, 1000}};
  for (const auto& c : outside) {
    list->SetCellText(c.row, c.column, "x");
    list->SetCellValue(c.row, c.column, 9);
    EXPECT_EQ(list->Cell(c.row, c.column), nullptr);
  }
  EXPECT_STREQ(list->Cell(0, 1)->text, "");

  const float dividers[2] = {0, 250};
  list->SetColumnPositions(dividers);
  EXPECT_FLOAT_EQ(list->dividerOffsets[1], 250);
  list->SetColumnCount(-3);
  EXPECT_EQ(list->ColumnCount(), 0);
  EXPECT_EQ(list->rowCount, 0);
  EXPECT_EQ(list->AddRow("nothing to hold it"), 0);  // a row of no cells
  list->SetColumnCount(1000);
  EXPECT_EQ(list->ColumnCount(), UIListCtrl::kMaxColumns);
}

// ---------------------------------------------------------------------------
// UIListDialog
// ---------------------------------------------------------------------------

namespace {

class ListDialog : public UITest {
 protected:
  void SetUp() override {
    UITest::SetUp();
    main = new Panel(nullptr, "main", &log);
    gPointerManager->SetRootControl(main);
    dialog = new UIListDialog(main);
    dialog->SetTitle("Choose a lighting model");
    for (int i = 0; i < 4; ++i) dialog->SetLine(i, ("Model " + std::to_string(i)).c_str());
    dialog->lineCount = 4;
    dialog->Show();
  }
  void TearDown() override {
    delete dialog;
    delete main;
    UITest::TearDown();
  }
  static float LineY(int line) { return 50 + 40 * line + 20; }
  void Click(float x, float y) {
    gPointerManager->PointerDown(0, x, y);
    gPointerManager->PointerUp(0, x, y);
  }
  void PressOk() { Click(dialog->okButton->centreX, dialog->okButton->centreY); }
  int Closed() const {
    int n = 0;
    for (const auto& note : main->notifications)
      n += (note.sender == dialog && note.event == UIEvents::DialogClosed) ? 1 : 0;
    return n;
  }

  Panel* main = nullptr;
  UIListDialog* dialog = nullptr;
};

}  // namespace

TEST_F(ListDialog, ClickSelectsAndOkCloses) {
  PressOk();  // nothing selected: nothing happens
  EXPECT_TRUE(dialog->IsShown());
  Click(dialog->closeButton->centreX, dialog->closeButton->centreY);  // does nothing
  EXPECT_TRUE(dialog->IsShown());

  Click(300, LineY(2));
  EXPECT_EQ(dialog->selected, 2);
  EXPECT_EQ(dialog->chosen, 1);
  EXPECT_TRUE(dialog->IsShown());
  FakeNow += 1.0f;
  PressOk();
  EXPECT_FALSE(dialog->IsShown());
  EXPECT_EQ(Closed(), 1);
  EXPECT_EQ(dialog->selected, 2);
  EXPECT_STREQ(dialog->Line(2), "Model 2");
}

TEST_F(ListDialog, DoubleClickPicksAndCloses) {
  Click(300, LineY(1));
  FakeNow += 0.3f;
  gPointerManager->PointerDown(0, 300, LineY(1));
  EXPECT_FALSE(dialog->IsShown());
  EXPECT_EQ(dialog->chosen, 1);
  EXPECT_EQ(dialog->selected, 1);
  EXPECT_EQ(Closed(), 1);
  gPointerManager->PointerUp(0, 300, LineY(1));

  // A click below the last line selects nothing; Dismiss (0) closes unchosen.
  dialog->Clear();
  EXPECT_EQ(dialog->LineCount(), 0);
  dialog->lineCount = 2;
  dialog->Show();
  Click(300, LineY(3));
  EXPECT_EQ(dialog->selected, -1);
  dialog->Dismiss(1);
  EXPECT_TRUE(dialog->IsShown());
  dialog->Dismiss(0);
  EXPECT_FALSE(dialog->IsShown());
  EXPECT_EQ(dialog->chosen, 0);
}

TEST_F(ListDialog, ScrollingAndTheThumb) {
  // Everything fits: the thumb stays at the top whatever the offsets say.
  dialog->scrollOffset = 300;
  for (int i = 0; i < 100; ++i) dialog->StepScroll();
  EXPECT_FLOAT_EQ(dialog->MaxOffset(), 0);
  EXPECT_FLOAT_EQ(dialog->shownOffset, 0);
  EXPECT_FLOAT_EQ(dialog->ThumbCentre(), 50 + 28);
  Click(780, 400);  // the thumb zone maps onto no offset at all
  EXPECT_FLOAT_EQ(dialog->scrollOffset, 0);
  dialog->dragOffset = 0;

  // Twenty lines: nine fit, so the list scrolls by at most 11 lines.
  for (int i = 0; i < 20; ++i) dialog->SetLine(i, "Line");
  dialog->lineCount = 20;
  EXPECT_FLOAT_EQ(dialog->MaxOffset(), 440);
  dialog->OnScroll(2, 0, 0);  // anywhere on the screen
  EXPECT_FLOAT_EQ(dialog->scrollOffset, 300);
  dialog->OnScroll(2, 0, 0);
  for (int i = 0; i < 100; ++i) dialog->StepScroll();
  EXPECT_NEAR(dialog->shownOffset, 440, 1e-3f);
  EXPECT_NEAR(dialog->ThumbCentre(), 410 - 28, 1e-3f);

  // Dragging more than 20 units drops the selection and scrolls.
  dialog->scrollOffset = 0;
  dialog->dragOffset = 0;
  for (int i = 0; i < 100; ++i) dialog->StepScroll();
  Click(300, LineY(3));
  FakeNow += 1.0f;
  gPointerManager->PointerDown(0, 300, LineY(3));
  gPointerManager->PointerDrag(0, 300, LineY(3) - 100);
  EXPECT_EQ(dialog->selected, -1);
  gPointerManager->PointerUp(0, 300, LineY(3) - 100);
  EXPECT_FLOAT_EQ(dialog->scrollOffset, 100);
  EXPECT_TRUE(dialog->IsShown());
}

TEST_F(ListDialog, ADragFromBelowTheBoxScrollsByThePointersTravel) {
  // The press misses the box, so only the pointer manager records where it
  // was; the drag is measured from there, not from an earlier press.
  for (int i = 0; i < 20; ++i) dialog->SetLine(i, "Line");
  dialog->lineCount = 20;
  gPointerManager->PointerDown(0, 300, 430);
  gPointerManager->PointerDrag(0, 300, 400);
  gPointerManager->PointerUp(0, 300, 400);
  EXPECT_FLOAT_EQ(dialog->scrollOffset, 30);
}

TEST_F(ListDialog, OwnerFieldsAreBounded) {
  dialog->lineCount = 1000;
  EXPECT_EQ(dialog->LineCount(), 256);
  EXPECT_FLOAT_EQ(dialog->MaxOffset(), 40.0f * (256 - 9));
  dialog->lineCount = -4;
  EXPECT_EQ(dialog->LineCount(), 0);
  const std::string longText(80, 'q');
  dialog->SetLine(7, longText.c_str());
  EXPECT_EQ(std::strlen(dialog->Line(7)), 31u);
  EXPECT_STREQ(dialog->Line(8), "");  // the neighbour is untouched
  dialog->SetLine(256, "beyond");     // ignored
  dialog->SetLine(-1, "before");
  EXPECT_STREQ(dialog->Line(256), "");
  dialog->SetTitle(longText.c_str());
  EXPECT_EQ(std::strlen(dialog->title), 63u);
}
