#pragma once
// The second hidden game screen: an 8 x 8 board of gems in six colours drawn
// with the falling-gems game's frames. It has the loading, intro, title and
// board states; play holds no swapping, matching or scoring, and nothing in
// the program shows it.

#include <cstdint>

#include "games/GemGameDialog.h"

inline constexpr int kMatchThreeSide = 8;
inline constexpr int kMatchThreeCells = kMatchThreeSide * kMatchThreeSide;

struct MatchThreeCell {
  float size = 25;  // half the side
  int32_t frame = 0;
  float frameTimer = 0, framePeriod = 0;
  float angle = 0, spin = 0;  // degrees, degrees per second
  uint32_t colourIndex = 0;   // into the colour table
};

class MatchThreeGemsEasterEgg : public GemGameDialog {
 public:
  explicit MatchThreeGemsEasterEgg(UIControl* owner);

  bool OnPointerDown(int pointer, float x, float y) override;
  void Draw() override;
  // The gems turn on the board for as long as it is shown.
  bool OwnStateMayChange() override { return true; }

  // A fresh board from GameRandomState, then the title.
  void NewBoard();

  // The centre of the cell in row r, column c.
  static float CellX(int column) { return 100.0f + 50.0f * static_cast<float>(column); }
  static float CellY(int row) { return 100.0f + 50.0f * static_cast<float>(row); }

  MatchThreeCell cells[kMatchThreeCells];
  float colourTable[6][4] = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1},
                             {1, 1, 0, 1}, {0, 1, 1, 1}, {1, 0, 1, 1}};

 protected:
  void Step() override;

 private:
  void DrawBoard();
};
