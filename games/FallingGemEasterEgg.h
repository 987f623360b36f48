#pragma once
// The hidden falling-gems game: waves of 25 gems rendered from the current
// design fall from the top; a click pushes one away, a gem on the floor ends
// the game. The high score persists in the setting GAME_HS.

#include <cstdint>

#include "games/GemGameDialog.h"

inline constexpr int kFallingGemSlots = 25;

// GAME_HS: eight upper-case hex digits of a u32 whose high half is the
// complement of the high score and whose low half its check value.
uint16_t HighScoreCheck(uint16_t score);
uint32_t EncodeHighScore(uint16_t score);
// The high score of a stored text: 0 unless the text is exactly eight hex
// digits whose check matches.
uint16_t DecodeHighScore(const char* text);

enum FallingGemState : int32_t {
  kGemWaiting = 0,
  kGemFalling = 1,
  kGemPushed = 2,
  kGemGone = 3,
};

struct FallingGem {
  float x = 0, y = 0;
  float speed = 0;
  float size = 0;  // half the side of its square
  float hitLeft = 0, hitTop = 0, hitRight = 0, hitBottom = 0;
  int32_t frame = 0;
  float frameTimer = 0, framePeriod = 0;
  float rotation = 0, spin = 0;  // degrees, degrees per second
  int32_t state = kGemWaiting;
  float fade = 0;
  float colour[4] = {1, 1, 1, 1};
  // Where this frame's step drew it (the drawing reads these).
  uint8_t drawn = 0;
  float drawX = 0, drawY = 0, drawRotation = 0;
};

class FallingGemEasterEgg : public GemGameDialog {
 public:
  explicit FallingGemEasterEgg(UIControl* owner);

  bool OnPointerDown(int pointer, float x, float y) override;
  void Draw() override;
  // The gems fall, turn and the titles fade for as long as the game is shown.
  bool OwnStateMayChange() override { return true; }

  // Sets every slot up for a new wave (waiting) and shows the level title.
  void StartWave();
  void LoadHighScore();
  void SaveHighScore();

  int32_t level = 0;
  FallingGem gems[kFallingGemSlots];
  uint16_t score = 0;
  uint16_t highScore = 0;
  float spawnTimer = 0;
  float spawnInterval = 0;

 protected:
  void OnShow() override;
  void OnHide() override;
  void Step() override;

 private:
  void StepPlay();
  void DrawGems();
  void DrawLevelTitle(float alpha);
  void DrawScore();
};
