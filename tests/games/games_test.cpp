// The two hidden games stepped without GL: a fixed FrameDelta, the shared
// xorshift generator and a seeded rand().
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string>
#include <vector>

#include "base/AppState.h"
#include "framework/Clock.h"
#include "framework/config/ConfigFile.h"
#include "framework/ui/KeyCodes.h"
#include "games/FallingGemEasterEgg.h"
#include "games/MatchThreeGemsEasterEgg.h"
#include "render/RenderJob.h"
#include "tests/app/CoreTestSupport.h"

namespace {

// A game on a core without panels (for the settings file): no ray tracer, so
// Show only resets the game; uploads go nowhere.
struct FallingFixture {
  // Replacing the upload with an empty function lets Update run without GL. A step of 0.25 is
  // exact in binary, so four steps add up to exactly 1 s, which the tests of the one-second limits
  // rely on.
  FallingFixture() : game(nullptr) {
    game.uploadFrame = [](int) {};
    FrameDelta = 0.25f;
  }
  // The generator state is global, so the seed is put back for whatever test runs next.
  ~FallingFixture() { GameRandomState = 123456789u; }
  void Step(int frames = 1) {
    for (int i = 0; i < frames; ++i) game.Update();
  }
  // From the intro into play, on the first play frame.
  void StartPlay() {
    // Show leaves the game loading, where clicks do nothing, so the intro is set by hand. The
    // title gives way once its timer has passed 1 s: four steps make 1.0 and it stays, the fifth
    // makes 1.25 and play begins.
    game.Show();
    game.SetState(kGameIntro);
    std::srand(7);
    game.OnPointerDown(0, 400, 300);
    Step(5);  // the title for 1 s
    ASSERT_EQ(kGamePlay, game.state);
  }
  FallingGem& Gem(int i) { return game.gems[i]; }

  // Declared before the game, so the core is built first and destroyed last, and the settings used
  // by Show and Hide exist for the game's whole life.
  coretest::CoreApp app;
  FallingGemEasterEgg game;
};

TEST(GameRandom, XorshiftSequenceAndBoardsFromIt) {
  GameRandomState = 123456789u;
  EXPECT_EQ(869398011u, NextGameRandom());
  EXPECT_EQ(3691490372u, NextGameRandom());
  EXPECT_EQ(368742169u, NextGameRandom());
  EXPECT_EQ(1926429437u, NextGameRandom());

  GameRandomState = 123456789u;
  MatchThreeGemsEasterEgg board(nullptr);
  board.NewBoard();
  // These are the generator values above modulo 6, in cell order: 869398011 gives 3, 3691490372
  // gives 2, 368742169 gives 1 and 1926429437 gives 5. An extra draw before or between the cells
  // would shift them.
  const uint32_t start[6] = {3, 2, 1, 5, 0, 5};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(start[i], board.cells[i].colourIndex) << i;
  EXPECT_EQ(kGameTitle, board.state);
  uint32_t first[kMatchThreeCells];
  for (int i = 0; i < kMatchThreeCells; ++i) first[i] = board.cells[i].colourIndex;
  board.NewBoard();
  int same = 0;
  for (int i = 0; i < kMatchThreeCells; ++i) same += first[i] == board.cells[i].colourIndex;
  EXPECT_LT(same, kMatchThreeCells);  // the generator runs on
  GameRandomState = 123456789u;
}

TEST(GameFrames, UploadBytes) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    float r, g, b;
    // Channels are clamped to 0..1, multiplied by 255 and truncated: 0.5 gives 127.5 and so 127,
    // 0.999 gives 254. Exact magenta alone becomes transparent here; the last case misses it by a
    // thousandth in blue and stays opaque.
    uint8_t out[4];
  } cases[] = {
      {1, 0, 1, {0, 0, 0, 0}},           // the background is transparent
      {1, 1, 1, {255, 255, 255, 255}},
      {0.5f, 2.0f, -1.0f, {127, 255, 0, 255}},
      {nan, 0.2f, nan, {0, 51, 0, 255}},  // a degenerate facet's NaN
      {1, 0, 0.999f, {255, 0, 254, 255}},
  };
  std::vector<RenderPixel> pixels(kGameFrameSize * kGameFrameSize);
  std::vector<uint8_t> rgba(pixels.size() * 4);
  for (const Case& c : cases) {
    // Pixel 5 starts at byte 5 * 4 = 20 of the output.
    pixels[5] = RenderPixel{c.r, c.g, c.b};
    ConvertGameFrame(pixels.data(), rgba.data());
    for (int k = 0; k < 4; ++k) EXPECT_EQ(c.out[k], rgba[20 + k]) << c.r << " " << c.g << " " << c.b;
  }
}

std::string Stored(uint16_t score) {
  char text[16];
  std::snprintf(text, sizeof text, "%08X", EncodeHighScore(score));
  return text;
}

TEST(GameHighScore, EncodingAndRejectedValues) {
  // The plain 16-bit complement of 65535 is 0, which makes the top score the edge case for a
  // non-zero check.
  EXPECT_NE(0, HighScoreCheck(65535));
  for (uint16_t s : {0, 1, 42, 9999, 65535}) EXPECT_EQ(s, DecodeHighScore(Stored(s).c_str()));
  EXPECT_EQ(0xFFFEu, EncodeHighScore(1) >> 16);  // the complement in the high half
  const std::string good = Stored(1234);
  std::string changed = good;
  // The last of the eight digits lies in the low half, so changing it makes the two halves
  // disagree. The choice between '0' and '1' guarantees a real change.
  changed[7] = changed[7] == '0' ? '1' : '0';
  // Length and form count as well as the check: nine digits, seven digits and a leading space are
  // refused although a lenient hex parser would read them. A refused text decodes to 0.
  for (const std::string& bad : {changed, std::string(), std::string("0"), std::string("zz"),
                                 good + "0", " " + good, good.substr(0, 7)})
    EXPECT_EQ(0, DecodeHighScore(bad.c_str())) << bad;
  EXPECT_EQ(0, DecodeHighScore(nullptr));
}

TEST(GameHighScore, RoundTripThroughTheSettingsFile) {
  FallingFixture f;
  f.game.Show();
  EXPECT_EQ(0, f.game.highScore);  // no key yet
  f.game.highScore = 321;
  f.game.OnKey(KeyCodes::Escape);  // Hide saves
  EXPECT_FALSE(f.game.IsShown());
  // A second ConfigFile reads the path again, which shows that Hide wrote the score to disk and
  // did not just change the settings in memory.
  ConfigFile reread(false, SettingsConfig->DefaultType());
  ASSERT_TRUE(reread.Load(SettingsConfig->Path()));
  EXPECT_EQ(Stored(321), reread.GetString("GAME_HS", ""));
  // Cleared so that the 321 seen after Show can come from nowhere but the settings.
  f.game.highScore = 0;
  f.game.Show();
  EXPECT_EQ(321, f.game.highScore);
  EXPECT_EQ(0, f.game.score);
  f.game.Hide();
  // A single digit is not a valid stored score, so Show must set 0 and not keep the 321 still held
  // by the game.
  SettingsConfig->SetString("GAME_HS", "0");
  f.game.Show();
  EXPECT_EQ(0, f.game.highScore);
}

TEST(FallingGems, IntroClickShowsTheLevelThenTheFirstGemFallsAtOnce) {
  FallingFixture f;
  f.game.Show();
  EXPECT_EQ(kGameLoading, f.game.state);
  f.game.OnPointerDown(0, 10, 10);  // nothing while loading
  EXPECT_EQ(kGameLoading, f.game.state);
  f.game.SetState(kGameIntro);
  f.game.OnPointerDown(0, 10, 10);
  EXPECT_EQ(kGameTitle, f.game.state);
  EXPECT_EQ(0, f.game.level);  // shown as "Level 1"
  f.Step(4);
  EXPECT_EQ(kGameTitle, f.game.state);  // exactly 1 s: still the title
  f.Step();
  EXPECT_EQ(kGamePlay, f.game.state);
  f.Step();
  EXPECT_EQ(kGemFalling, f.Gem(0).state);
  EXPECT_EQ(kGemWaiting, f.Gem(1).state);
  EXPECT_GE(f.game.spawnInterval, 0.3f);
  EXPECT_LE(f.game.spawnInterval, 1.2f);
}

TEST(FallingGems, ClicksInPlay) {
  FallingFixture f;
  f.StartPlay();
  // No gem has been released yet, so this click is sure to miss. A miss costs a point, and the
  // unsigned score must not wrap below 0.
  f.game.OnPointerDown(0, 1, 1);  // a miss at 0 stays 0
  EXPECT_EQ(0, f.game.score);

  // Two overlapping falling gems: the later slot is taken, edges included.
  for (int i : {3, 4}) {
    FallingGem& g = f.Gem(i);
    g.state = kGemFalling;
    g.hitLeft = 100;
    g.hitTop = 100;
    g.hitRight = 150;
    g.hitBottom = 150;
  }
  f.game.highScore = 0;
  // The point (150,100) is the top right corner of both rectangles, so it tests the inclusive
  // edges and the choice of slot together.
  EXPECT_TRUE(f.game.OnPointerDown(0, 150, 100));
  EXPECT_EQ(kGemPushed, f.Gem(4).state);
  EXPECT_EQ(1.0f, f.Gem(4).fade);
  EXPECT_EQ(kGemFalling, f.Gem(3).state);
  EXPECT_EQ(1, f.game.score);
  EXPECT_EQ(1, f.game.highScore);
  f.game.OnPointerDown(0, 125, 125);
  EXPECT_EQ(kGemPushed, f.Gem(3).state);
  EXPECT_EQ(2, f.game.score);
  f.game.OnPointerDown(0, 125, 125);  // both pushed now: a miss
  EXPECT_EQ(1, f.game.score);
  EXPECT_EQ(2, f.game.highScore);

  // The score stops at the top.
  f.game.score = 65535;
  f.game.highScore = 65535;
  FallingGem& g = f.Gem(5);
  g.state = kGemFalling;
  g.hitLeft = g.hitTop = 0;
  g.hitRight = g.hitBottom = 800;
  f.game.OnPointerDown(0, 400, 400);
  EXPECT_EQ(65535, f.game.score);
  EXPECT_EQ(65535, f.game.highScore);
}

TEST(FallingGems, PushedGemFadesAndIsHarmlessBelowTheFloor) {
  FallingFixture f;
  f.StartPlay();
  f.Step();  // the first gem falls
  // Fade falls by the frame time: 0.9 after one step, 0.6 after four, 0.5 after five, when the gem
  // is gone.
  FrameDelta = 0.1f;
  FallingGem& g = f.Gem(0);
  ASSERT_EQ(kGemFalling, g.state);
  g.state = kGemPushed;
  g.fade = 1.0f;
  // A falling gem here would end the game, as the floor test below shows; a pushed one must not.
  g.y = VirtualScreenHeight + 50;  // below the floor
  const float size = g.size;
  f.Step();
  EXPECT_EQ(kGamePlay, f.game.state);
  EXPECT_NEAR(size * 0.9f, g.size, 1e-3f);
  f.Step(3);
  EXPECT_EQ(kGemPushed, g.state);  // fade 0.6
  f.Step();
  EXPECT_EQ(kGemGone, g.state);  // at 0.5
  EXPECT_EQ(kGamePlay, f.game.state);
}

TEST(FallingGems, GameOverAtTheFloorAndRetry) {
  FallingFixture f;
  f.StartPlay();
  f.game.score = 7;
  f.game.highScore = 9;
  f.game.level = 3;
  FallingGem& g = f.Gem(0);
  // One step moves the gem 40 * 0.25 = 10 units, from 1 above the floor to 9 past it.
  g.y = VirtualScreenHeight - 1;
  g.speed = 40;
  f.Step();
  ASSERT_EQ(kGameOver, f.game.state);
  f.game.OnPointerDown(0, 400, 300);  // in the first second: nothing
  EXPECT_EQ(kGameOver, f.game.state);
  // The timer has to pass 1 s before a click restarts the game: these four steps bring it to
  // exactly 1.0, still refused, and the next one to 1.25.
  f.Step(4);
  EXPECT_EQ(kGameOver, f.game.state);
  f.game.OnPointerDown(0, 400, 300);  // timer exactly 1 s
  EXPECT_EQ(kGameOver, f.game.state);
  f.Step();
  f.game.OnPointerDown(0, 400, 300);
  EXPECT_EQ(kGameTitle, f.game.state);
  EXPECT_EQ(0, f.game.level);
  EXPECT_EQ(0, f.game.score);
  EXPECT_EQ(9, f.game.highScore);
}

TEST(FallingGems, AWaveGoneRaisesTheLevel) {
  FallingFixture f;
  f.StartPlay();
  f.game.Update();
  // With no gem left waiting, falling or pushed, the next update raises the level, prepares a new
  // wave and returns to the title.
  for (FallingGem& g : f.game.gems) g.state = kGemGone;
  f.Step();
  EXPECT_EQ(1, f.game.level);
  EXPECT_EQ(kGameTitle, f.game.state);
  for (const FallingGem& g : f.game.gems) EXPECT_EQ(kGemWaiting, g.state);
}

TEST(FallingGems, SpawnIntervalsByLevel) {
  struct Case {
    int level;
    // The upper bounds fit 1.2 less 0.075 a level: 1.2 - 9 * 0.075 = 0.525. Level 10 would give
    // 0.45, but the bound stops at 0.5.
    float low, high;
  } cases[] = {{0, 0.3f, 1.2f}, {9, 0.3f, 0.525f + 0.001f}, {10, 0.3f, 0.5f}, {40, 0.3f, 0.5f}};
  for (const Case& c : cases) {
    FallingFixture f;
    f.StartPlay();
    f.game.level = c.level;
    // With time frozen no gem moves, so 400 releases cannot end the game, and an interval of 0 is
    // due at once.
    FrameDelta = 0.0f;
    float lowest = 10, highest = 0;
    for (int i = 0; i < 400; ++i) {
      f.game.spawnTimer = 0;
      f.game.spawnInterval = 0;  // due now
      for (FallingGem& g : f.game.gems) g.state = kGemWaiting;
      f.Step();
      lowest = std::min(lowest, f.game.spawnInterval);
      highest = std::max(highest, f.game.spawnInterval);
    }
    EXPECT_GE(lowest, c.low) << c.level;
    EXPECT_LE(highest, c.high) << c.level;
    // The bounds alone would also accept a constant interval; the spread shows that the draws
    // vary.
    EXPECT_GT(highest - lowest, 0.5f * (c.high - c.low)) << c.level;  // the range is used
  }
}

TEST(FallingGems, StartWaveRanges) {
  FallingFixture f;
  std::srand(11);
  GameRandomState = 123456789u;
  f.game.level = 0;
  f.game.StartWave();
  // The test runs its own copy of the generator beside the game's. The frames agree just as long
  // as StartWave takes one value per gem from the shared state and gets its other random fields
  // elsewhere.
  uint32_t x = 123456789u;
  for (const FallingGem& g : f.game.gems) {
    x ^= x << 17;
    x ^= x >> 13;
    x ^= x << 5;
    EXPECT_EQ(int(x % 63u), g.frame);
    EXPECT_GE(g.size, 25.0f);
    EXPECT_LE(g.size, 50.0f);
    // Size reaches from the centre to the edge, so these limits keep the gem within the 800-unit
    // width, and y = -size starts it just above the screen.
    EXPECT_GE(g.x, g.size);
    EXPECT_LE(g.x, 800.0f - g.size);
    EXPECT_EQ(-g.size, g.y);
    EXPECT_GE(g.speed, 90.0f);
    EXPECT_LE(g.speed, 150.0f);
    EXPECT_GE(g.spin, -30.0f);
    EXPECT_LE(g.spin, 30.0f);
    EXPECT_GE(g.rotation, 0.0f);
    EXPECT_LT(g.rotation, 360.0f);
    EXPECT_GE(g.framePeriod, 0.011111f);
    EXPECT_LE(g.framePeriod, 0.02f);
    EXPECT_EQ(1.0f, g.colour[3]);
    EXPECT_EQ(kGemWaiting, g.state);
  }
  f.game.level = 2;
  f.game.StartWave();
  for (const FallingGem& g : f.game.gems) {
    // Speed varies by a quarter around a middle that grows with the level: 120 at level 0, giving
    // 90 to 150, and 180 at level 2.
    EXPECT_GE(g.speed, 0.75f * 180.0f);
    EXPECT_LE(g.speed, 1.25f * 180.0f);
  }
}

TEST(FallingGems, EscapeLeavesEveryStateAndKeepsTheHighScore) {
  for (int s : {kGameLoading, kGameIntro, kGameTitle, kGamePlay, kGameOver}) {
    FallingFixture f;
    f.game.Show();
    f.game.SetState(s);
    f.game.highScore = 55;
    EXPECT_TRUE(f.game.OnKey(KeyCodes::Escape));
    EXPECT_FALSE(f.game.IsShown()) << s;
    EXPECT_TRUE(f.game.OnKey('x'));  // every key is consumed
    // Show reads the score back from the settings, so this proves that Escape saved it in this
    // state too.
    f.game.Show();
    EXPECT_EQ(55, f.game.highScore) << s;
  }
}

TEST(MatchThree, IntroClickBoardStandsStillAndPlayIgnoresClicks) {
  coretest::CoreApp app;
  MatchThreeGemsEasterEgg board(nullptr);
  board.uploadFrame = [](int) {};
  FrameDelta = 0.25f;
  board.Show();
  board.OnPointerDown(0, 10, 10);
  EXPECT_EQ(kGameLoading, board.state);
  board.SetState(kGameIntro);
  board.OnPointerDown(0, 10, 10);
  EXPECT_EQ(kGameTitle, board.state);
  for (int i = 0; i < 5; ++i) board.Update();
  EXPECT_EQ(kGamePlay, board.state);
  MatchThreeCell before[kMatchThreeCells];
  for (int i = 0; i < kMatchThreeCells; ++i) before[i] = board.cells[i];
  for (int i = 0; i < 10; ++i) {
    // The clicks run down the diagonal of the board, cell (0,0) to (7,7) and then the first two
    // again. Cells are 50 units apart from 100, so column 7 is at 100 + 7 * 50 = 450.
    board.OnPointerDown(0, MatchThreeGemsEasterEgg::CellX(i % 8), MatchThreeGemsEasterEgg::CellY(i % 8));
    board.Update();
  }
  EXPECT_EQ(kGamePlay, board.state);
  for (int i = 0; i < kMatchThreeCells; ++i) {
    EXPECT_EQ(before[i].colourIndex, board.cells[i].colourIndex);
    EXPECT_EQ(0, board.cells[i].frame);
    EXPECT_EQ(0.0f, board.cells[i].angle);
    EXPECT_EQ(25.0f, board.cells[i].size);
  }
  EXPECT_EQ(100.0f, MatchThreeGemsEasterEgg::CellX(0));
  EXPECT_EQ(450.0f, MatchThreeGemsEasterEgg::CellX(7));
  EXPECT_EQ(250.0f, MatchThreeGemsEasterEgg::CellY(3));
  const float red[4] = {1, 0, 0, 1}, magenta[4] = {1, 0, 1, 1};
  for (int k = 0; k < 4; ++k) {
    EXPECT_EQ(red[k], board.colourTable[0][k]);
    EXPECT_EQ(magenta[k], board.colourTable[5][k]);
  }
  board.Hide();
  // This test has no FallingFixture to restore the shared seed, so it does so itself.
  GameRandomState = 123456789u;
}

}  // namespace
