/*
 * Runs an 8 x 8 board of tinted gems on top of the shared loading code and frame textures. A click
 * in the intro, or at game over once a second has passed, deals a new board and enters the title
 * state, from which Step moves on to play. Draw drives each frame: DrawCommon, the board, Update,
 * then any text for the state the frame began in.
 */
#include "games/MatchThreeGemsEasterEgg.h"

#include <GL/gl.h>

#include "base/AppState.h"
#include "framework/Clock.h"
#include "framework/gl/BitmapFont.h"
#include "framework/gl/UIResources.h"

MatchThreeGemsEasterEgg::MatchThreeGemsEasterEgg(UIControl* owner) : GemGameDialog(owner) {}

void MatchThreeGemsEasterEgg::NewBoard() {
  for (MatchThreeCell& cell : cells) {
    cell.size = 25.0f;
    cell.frame = 0;
    cell.frameTimer = 0.0f;
    cell.framePeriod = 0.0f;
    cell.angle = 0.0f;
    cell.spin = 0.0f;
    // The remainder, 0 to 5, picks one of the six rows of colourTable.
    cell.colourIndex = NextGameRandom() % 6u;
  }
  SetState(kGameTitle);
}

bool MatchThreeGemsEasterEgg::OnPointerDown(int /*pointer*/, float /*x*/, float /*y*/) {
  if (state == kGameIntro || (state == kGameOver && stateTimer > 1.0f)) NewBoard();
  return true;
}

void MatchThreeGemsEasterEgg::Step() {
  if (state == kGameTitle) {
    if (stateTimer > 1.0f) SetState(kGamePlay);
  } else if (state == kGamePlay) {
    // The frame timer does not run: the board stands still on its frames.
    for (MatchThreeCell& cell : cells) {
      cell.angle += cell.spin * FrameDelta;
      if (cell.frameTimer > cell.framePeriod) {
        cell.frameTimer = 0.0f;
        cell.frame = (cell.frame + 1) % kGameFrameCount;
      }
    }
  }
}

void MatchThreeGemsEasterEgg::Draw() {
  DrawCommon();
  const int32_t before = state;
  // Update may change the state and zero the timer, so both are noted beforehand; adding
  // FrameDelta gives the value Update is about to reach.
  const float beforeTimer = stateTimer + FrameDelta;
  if (before == kGamePlay) DrawBoard();  // drawn as it stands, then stepped
  Update();
  if (UIFont) {
    const float large = UIMetrics[MetricLargeText];
    const float small = UIMetrics[MetricDialogText];
    const float h = VirtualScreenHeight;
    if (before == kGameLoading) {
      DrawLoading();
    } else if (before == kGameIntro) {
      UIFont->DrawText("Arrange 3 gems of the same color in a row to score", 1, 400.0f, 0.33f * h, large);
      UIFont->DrawText("Click two gems to swap their positions", 1, 400.0f, 0.33f * h + large, large);
      UIFont->DrawText("Click anywhere to start...", 1, 400.0f, 0.33f * h + 3.0f * large, small);
    } else if (before == kGameOver) {
      UIFont->DrawText("GAME OVER", 1, 400.0f, 0.4f * h, large);
      if (beforeTimer > 1.0f)
        UIFont->DrawText("Click anywhere to retry...", 1, 400.0f, 0.4f * h + 2.0f * large, small);
    }
  }
  UIDialog::Draw();
}

void MatchThreeGemsEasterEgg::DrawBoard() {
  for (int r = 0; r < kMatchThreeSide; ++r)
    for (int c = 0; c < kMatchThreeSide; ++c) {
      // Cells are stored row by row: row 2, column 3 is cell 19, centred at (250, 200).
      const MatchThreeCell& cell = cells[r * kMatchThreeSide + c];
      const float* colour = colourTable[cell.colourIndex % 6u];
      BindTexture(textures[cell.frame]);
      glPushMatrix();
      // The quad is built around the origin, so rotating after this translation turns the gem
      // about its own centre. Half sides of 25 fill the 50-unit spacing.
      glTranslatef(CellX(c), CellY(r), 0.0f);
      glRotatef(cell.angle, 0.0f, 0.0f, 1.0f);
      DrawTexturedQuad(-cell.size, -cell.size, cell.size, cell.size, 0.0f, 0.0f, 1.0f, 1.0f, colour[0], colour[1],
                       colour[2], colour[3]);
      glPopMatrix();
    }
}
