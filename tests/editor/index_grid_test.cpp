// The index grid in a started core: its shapes, presses with each mirror,
// the list it writes, and its marks across a change of gear.

#include "framework/ui/UIPropertyList.h"
#include "tests/editor/IndexWheelTestSupport.h"

namespace {

// Drives the index grid by pointer presses at computed cell centres and checks the index list it
// leaves in the arbitrary outline calculator and the text in the wheel's list box. The fixture
// lays the grid out once for the starting 96 gear. A test that changes the design's gear must call
// Lay again before pressing, because presses are aimed with the grid's current columns and cell
// sizes.
class IndexGrid : public wheeltest::WiredWheel {
 protected:
  void SetUp() override {
    WiredWheel::SetUp();
    Lay();
  }
  void Lay() {
    Grid().SetGear();
    Grid().PlaceIn(4.0f, 100.0f, 244.0f, 460.0f);
  }
  // Cells are numbered row by row: on the 8-column grid of 96, index 10 is row 1, column 2,
  // pressed 2.5 cell widths and 1.5 cell heights from the top left. A gear without a grid has 0
  // columns, so this would divide by zero there.
  void Press(int index) {
    IndexGridView& g = Grid();
    const int r = index / g.columns, c = index % g.columns;
    g.OnPointerDown(0, g.gridLeft + (c + 0.5f) * g.cellWidth, g.gridTop + (r + 0.5f) * g.cellHeight);
  }
  void Mirror(int mode) { Grid().mirrorList->selected = mode; }
  static std::vector<int32_t> Listed() { return ArbitraryOutlineCalculator->indexes; }
  const char* ListText() const { return Wheel().listBox->text; }
};

TEST_F(IndexGrid, ShapesOfTheGears) {
  // Each row is gear, rows, columns; 0, 0 means the gear has no grid.
  const int32_t table[][3] = {{32, 8, 4},   {64, 8, 8},   {72, 8, 9},  {77, 11, 7}, {80, 10, 8},
                              {88, 11, 8},  {96, 12, 8},  {120, 12, 10}, {84, 0, 0}, {360, 0, 0}};
  for (const auto& row : table) {
    // Starting at -1 shows that both outputs are set to 0 even when the result is false.
    int32_t rows = -1, columns = -1;
    EXPECT_EQ(IndexGridView::GridShape(row[0], rows, columns), row[1] > 0) << row[0];
    EXPECT_EQ(rows, row[1]);
    EXPECT_EQ(columns, row[2]);
  }
}

TEST_F(IndexGrid, APressTogglesACellAndItsMirrorImages) {
  Press(5);
  EXPECT_EQ(Listed(), (std::vector<int32_t>{5}));
  EXPECT_STREQ(ListText(), "5");
  Press(5);
  EXPECT_TRUE(Listed().empty());
  EXPECT_STREQ(ListText(), "");

  struct Row {
    int mirror, pressed;
    std::vector<int32_t> marked;
  };
  const Row rows[] = {
      {IndexGridView::MirrorHorizontal, 10, {10, 86}},
      {IndexGridView::MirrorVertical, 10, {10, 38}},
      {IndexGridView::MirrorVertical, 60, {60, 84}},  // about 72
      {IndexGridView::MirrorVertical, 24, {24}},      // its own partner
      {IndexGridView::MirrorBoth, 10, {10, 38, 58, 86}},
      {IndexGridView::MirrorHorizontal, 0, {0}},  // its partner 96 is off the gear
  };
  for (const Row& r : rows) {
    // Presses toggle, so marks left from the previous row would distort this one.
    Grid().SetSelection({});
    Mirror(r.mirror);
    Press(r.pressed);
    EXPECT_EQ(Listed(), r.marked) << r.mirror << " " << r.pressed;
  }
}

TEST_F(IndexGrid, OnA77GearTheHorizontalPartnerOf0Is76) {
  CurrentDesign->gearTeeth = 77;
  Lay();
  Mirror(IndexGridView::MirrorHorizontal);
  Press(0);
  EXPECT_EQ(Listed(), (std::vector<int32_t>{0, 76}));
}

TEST_F(IndexGrid, AGivenListKeepsItsOrderAndMarksItsCells) {
  Grid().SetSelection({3, 0, 7});
  // Index 0 is written as the tooth count, but stays 0 in the calculator's list.
  EXPECT_STREQ(ListText(), "3-96-7");
  EXPECT_EQ(Listed(), (std::vector<int32_t>{3, 0, 7}));
  for (int i = 0; i < 10; ++i) EXPECT_EQ(Grid().marks[i], (i == 0 || i == 3 || i == 7) ? 1 : 0) << i;
  // Presses outside the cells, or on the bottom and right edges, do nothing.
  Grid().OnPointerDown(0, Grid().gridRight, Grid().gridTop + 1.0f);
  Grid().OnPointerDown(0, Grid().gridLeft + 1.0f, Grid().gridBottom);
  EXPECT_EQ(Listed(), (std::vector<int32_t>{3, 0, 7}));
}

TEST_F(IndexGrid, AGearWithoutAGridIgnoresPressesAndTheMarksOutliveIt) {
  Press(10);
  CurrentDesign->gearTeeth = 360;
  Lay();
  EXPECT_EQ(Grid().rows, 0);
  // Pressed directly, since Press needs columns.
  Grid().OnPointerDown(0, Grid().gridLeft + 1.0f, Grid().gridTop + 1.0f);
  CurrentDesign->gearTeeth = 96;
  Lay();
  EXPECT_EQ(Grid().marks[10], 1);
  EXPECT_EQ(Listed(), (std::vector<int32_t>{10}));
}

}  // namespace
