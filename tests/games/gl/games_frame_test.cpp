// The games in whole frames of the wired core at 1024 x 768, with gems
// ray-traced from a round brilliant. The frames are saved for a look.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "GlTestContext.h"
#include "app/AppEntry.h"
#include "app/MainView.h"
#include "app/PanelWiring.h"
#include "app/Panels.h"
#include "games/FallingGemEasterEgg.h"
#include "games/MatchThreeGemsEasterEgg.h"
#include "model/GemDesign.h"
#include "model/WriterSettings.h"
#include "render/RayTracer.h"
#include "tests/app/CoreTestSupport.h"
#include "tests/app/gl/WiredFrame.h"
#include "tests/model/RoundBrilliant.h"
#include "wiring/AppWiring.h"

namespace {

using coretest::CoreApp;

using wiredframe::DrawFor;
using wiredframe::DrawUntil;
using wiredframe::Frame;

struct WiredFrame : wiredframe::WiredFrame {
  void OpenBrilliant() { ASSERT_EQ(0, wiredframe::OpenRoundBrilliant(*app)); }
  // Frames until the game has taken its 64 frames from the ray tracer.
  bool DrawUntilIntro(GemGameDialog* game) {
    DrawUntil("the game's 64 frames", [game] { return game->state != kGameLoading; });
    return game->state == kGameIntro;
  }
};

int Lit(const GlTestContext& c) {
  int n = 0;
  for (const GlTestContext::Pixel& p : c.ReadPixels()) n += p.r + p.g + p.b > 60;
  return n;
}

TEST(GamesFrame, FallingGemsLoadingPlayAndGameOver) {
  WiredFrame f;
  ASSERT_TRUE(f.context.Ok());
  f.OpenBrilliant();
  auto* game = dynamic_cast<FallingGemEasterEgg*>(MainViewInstance->fallingGems.dialog);
  ASSERT_NE(nullptr, game);
  game->Show();
  Frame();
  // A frame takes at most 8 of the 64 frames, so the game still loads when
  // frame 24 is in: a bar part of the way.
  DrawUntil("frame 24 of the game's 64",
            [game] { return game->state != kGameLoading || game->lastLoadedFrame >= 24; });
  ASSERT_EQ(kGameLoading, game->state);
  EXPECT_GT(Lit(f.context), 100);  // the text and bar over black
  EXPECT_FALSE(f.context.SavePng("falling_gems_loading_1024x768.png").empty());

  ASSERT_TRUE(f.DrawUntilIntro(game));
  for (uint32_t name : game->textures) EXPECT_TRUE(glIsTexture(name));
  Frame();
  EXPECT_FALSE(f.context.SavePng("falling_gems_intro_1024x768.png").empty());

  CoreApp::Click(400, 300);
  EXPECT_EQ(kGameTitle, game->state);
  DrawFor(1.1);
  EXPECT_EQ(kGamePlay, game->state);
  DrawFor(2.0);
  ASSERT_EQ(kGamePlay, game->state);
  int falling = 0;
  for (const FallingGem& g : game->gems) falling += g.state == kGemFalling;
  EXPECT_GT(falling, 1);
  EXPECT_FALSE(f.context.SavePng("falling_gems_play_1024x768.png").empty());

  game->highScore = 12;
  game->score = 7;
  game->SetState(kGameOver);
  DrawFor(1.2);
  EXPECT_EQ(game->closeButton, game->HitTest(0, game->closeButton->centreX, game->closeButton->centreY));
  EXPECT_FALSE(f.context.SavePng("falling_gems_game_over_1024x768.png").empty());

  const std::vector<uint32_t> made(std::begin(game->textures), std::end(game->textures));
  CoreApp::Click(game->closeButton->centreX, game->closeButton->centreY);
  EXPECT_FALSE(game->IsShown());
  for (uint32_t name : made) EXPECT_FALSE(glIsTexture(name));
  for (uint32_t name : game->textures) EXPECT_EQ(0u, name);
}

TEST(GamesFrame, HideBeforeAFrameKeepsAnotherPanelsTexture) {
  WiredFrame f;
  ASSERT_TRUE(f.context.Ok());
  for (GemGameDialog* game : {static_cast<GemGameDialog*>(MainViewInstance->fallingGems.dialog),
                              static_cast<GemGameDialog*>(MainViewInstance->matchThree.dialog)}) {
    // A round with textures made, then their names freed for others.
    game->Show();
    Frame();
    game->Hide();
    for (int round = 0; round < 3; ++round) {
      GLuint other = 0;
      glGenTextures(1, &other);  // another panel's, perhaps a name the game had
      glBindTexture(GL_TEXTURE_2D, other);
      ResetBoundTexture();
      game->Show();
      game->Hide();  // before any frame
      game->Hide();  // and once more
      EXPECT_TRUE(glIsTexture(other)) << round;
      for (uint32_t name : game->textures) EXPECT_EQ(0u, name);
      glDeleteTextures(1, &other);
    }
  }
  Frame();
}

TEST(GamesFrame, MatchThreeBoard) {
  WiredFrame f;
  ASSERT_TRUE(f.context.Ok());
  f.OpenBrilliant();
  auto* board = dynamic_cast<MatchThreeGemsEasterEgg*>(MainViewInstance->matchThree.dialog);
  ASSERT_NE(nullptr, board);
  board->Show();
  ASSERT_TRUE(f.DrawUntilIntro(board));
  Frame();
  EXPECT_FALSE(f.context.SavePng("match_three_intro_1024x768.png").empty());
  CoreApp::Click(400, 300);
  DrawFor(1.1);
  ASSERT_EQ(kGamePlay, board->state);
  Frame();
  // A cell's centre is lit in its colour; between cells the screen is black.
  const GlTestContext::Pixel centre = f.context.PixelAtVirtual(MatchThreeGemsEasterEgg::CellX(2),
                                                               MatchThreeGemsEasterEgg::CellY(2));
  EXPECT_GT(centre.r + centre.g + centre.b, 60);
  const GlTestContext::Pixel outside = f.context.PixelAtVirtual(700, 300);
  EXPECT_LT(outside.r + outside.g + outside.b, 10);
  EXPECT_FALSE(f.context.SavePng("match_three_board_1024x768.png").empty());
  board->OnKey(KeyCodes::Escape);
  EXPECT_FALSE(board->IsShown());
}

}  // namespace
