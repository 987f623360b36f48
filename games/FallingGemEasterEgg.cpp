/*
 * Runs a game in which gems fall in waves and a press on one pushes it away before it reaches the
 * floor. StartWave fills all slots and shows the level title, StepPlay releases and moves the
 * gems, and a wave whose gems are all gone starts the next level. Each step records where a gem is
 * drawn and where it can be hit before moving it, so drawing and presses use the same place. The
 * high score is read on show, raised during play and written back on hide.
 */
#include "games/FallingGemEasterEgg.h"

#include <GL/gl.h>

#include <cstdio>
#include <cstring>

#include "base/AppState.h"
#include "framework/Clock.h"
#include "framework/Color.h"
#include "framework/config/ConfigFile.h"
#include "framework/gl/BitmapFont.h"
#include "framework/gl/UIResources.h"

namespace {

constexpr char kHighScoreKey[] = "GAME_HS";
constexpr uint16_t kScoreMax = 65535;

}  // namespace

uint16_t HighScoreCheck(uint16_t score) {
  // A fixed mix of the score's bits; never 0 for the top score, so a zero
  // value cannot pass as 65535.
  uint32_t h = (score ^ 0x5A3Cu) * 0x9E37u;
  // Folds higher bits into the low half, the only part that is kept.
  h ^= h >> 7;
  return static_cast<uint16_t>((h ^ 0xC3A5u) & 0xFFFFu);
}

uint32_t EncodeHighScore(uint16_t score) {
  // The upper 16 bits hold the inverted score and the lower 16 its check value; DecodeHighScore
  // relies on this layout.
  return (static_cast<uint32_t>(static_cast<uint16_t>(~score)) << 16) | HighScoreCheck(score);
}

uint16_t DecodeHighScore(const char* text) {
  if (!text || std::strlen(text) != 8) return 0;
  uint32_t value = 0;
  for (int i = 0; i < 8; ++i) {
    const char c = text[i];
    uint32_t digit;
    if (c >= '0' && c <= '9') digit = static_cast<uint32_t>(c - '0');
    else if (c >= 'A' && c <= 'F') digit = static_cast<uint32_t>(c - 'A' + 10);
    else if (c >= 'a' && c <= 'f') digit = static_cast<uint32_t>(c - 'a' + 10);
    else return 0;
    value = (value << 4) | digit;
  }
  const auto score = static_cast<uint16_t>(~(value >> 16));
  // Text whose two halves do not agree counts as no high score.
  return HighScoreCheck(score) == (value & 0xFFFFu) ? score : 0;
}

FallingGemEasterEgg::FallingGemEasterEgg(UIControl* owner) : GemGameDialog(owner) {}

void FallingGemEasterEgg::OnShow() {
  level = 0;
  score = 0;
  LoadHighScore();
}

void FallingGemEasterEgg::OnHide() { SaveHighScore(); }

void FallingGemEasterEgg::LoadHighScore() {
  // A missing key reads as 0, never as a stored value.
  highScore = SettingsConfig ? DecodeHighScore(SettingsConfig->GetString(kHighScoreKey, "")) : 0;
}

void FallingGemEasterEgg::SaveHighScore() {
  if (!SettingsConfig) return;
  char text[16];
  // The zero padding matters, as DecodeHighScore accepts exactly 8 digits: a score of 65535
  // inverts to 0000 in the upper half.
  std::snprintf(text, sizeof text, "%08X", EncodeHighScore(highScore));
  SettingsConfig->SetString(kHighScoreKey, text);  // rewrites the settings file
}

void FallingGemEasterEgg::StartWave() {
  spawnTimer = 0.0f;
  // A zero interval releases the first gem on the first step of play.
  spawnInterval = 0.0f;
  for (FallingGem& gem : gems) {
    gem.size = 25.0f + 25.0f * GameRandomUnit();
    // Keeps the whole gem on the 800 unit width: with size 50, half its drawn width, x lies
    // between 50 and 750.
    gem.x = gem.size + (800.0f - 2.0f * gem.size) * GameRandomUnit();
    gem.y = -gem.size;
    gem.frame = static_cast<int32_t>(NextGameRandom() % 63u);
    gem.frameTimer = 0.0f;
    gem.framePeriod = 0.011111111f + 0.008888888f * GameRandomUnit();
    gem.rotation = 360.0f * GameRandomUnit();
    gem.spin = -30.0f + 60.0f * GameRandomUnit();
    // For random values from 0 to 1, level 0 gives 90 to 150 units per second and level 2, with a
    // base of 180, gives 135 to 225.
    gem.speed = (0.75f + 0.5f * GameRandomUnit()) * (30.0f * static_cast<float>(level) + 120.0f);
    const float hue = 360.0f * GameRandomUnit();
    HsvToRgba(gem.colour, hue, GameRandomUnit(), 1.0f, 1.0f);
    gem.state = kGemWaiting;
    gem.drawn = 0;
  }
  SetState(kGameTitle);
}

bool FallingGemEasterEgg::OnPointerDown(int /*pointer*/, float x, float y) {
  if (state == kGameIntro) {
    StartWave();
  } else if (state == kGameOver) {
    // The wait keeps presses still meant for falling gems from restarting the game at once.
    if (stateTimer > 1.0f) {
      level = 0;
      score = 0;
      StartWave();
    }
  } else if (state == kGamePlay) {
    // Runs from the last slot down, because DrawGems draws upwards: where gems overlap, the one on
    // top takes the press.
    for (int i = kFallingGemSlots - 1; i >= 0; --i) {
      FallingGem& gem = gems[i];
      if (gem.state == kGemFalling && x >= gem.hitLeft && x <= gem.hitRight && y >= gem.hitTop &&
          y <= gem.hitBottom) {
        gem.state = kGemPushed;
        gem.fade = 1.0f;
        if (score < kScoreMax) ++score;  // stops at the top instead of wrapping to 0
        if (score > highScore) highScore = score;
        return true;
      }
    }
    // Reached only when no falling gem was hit: a miss costs a point, down to 0.
    if (score > 0) --score;
  }
  return true;
}

void FallingGemEasterEgg::Step() {
  // Cleared first, so a slot that StepPlay skips or never reaches is not drawn from an earlier
  // frame.
  for (FallingGem& gem : gems) gem.drawn = 0;
  if (state == kGameTitle) {
    if (stateTimer > 1.0f) SetState(kGamePlay);
  } else if (state == kGamePlay) {
    StepPlay();
  }
}

void FallingGemEasterEgg::StepPlay() {
  const float dt = FrameDelta;
  spawnTimer += dt;
  if (spawnTimer >= spawnInterval) {
    spawnTimer = 0.0f;
    const float lf = static_cast<float>(level);
    // The longest wait shrinks with the level: 1.2 s at level 0, 0.9 s at level 4, 0.525 s at
    // level 9. From level 10 on it stays at about 0.5 s, and the shortest stays 0.3 s.
    spawnInterval = 1.2f - 0.075f * lf >= 0.5f ? 0.3f + GameRandomUnit() * (0.9f - 0.075f * lf)
                                               : 0.3f + GameRandomUnit() * 0.19999999f;
    for (FallingGem& gem : gems)
      if (gem.state == kGemWaiting) {
        gem.state = kGemFalling;
        break;
      }
  }

  for (FallingGem& gem : gems) {
    if (gem.state == kGemWaiting || gem.state == kGemGone) continue;
    if (gem.state == kGemPushed) {
      gem.fade -= dt;
      if (gem.fade <= 0.5f) gem.state = kGemGone;
      // The factor compounds over the steps: with dt 0.1 the size goes to 0.9 and then to 0.9 *
      // 0.8 = 0.72 of the start. The gem is gone after about half a second and is still drawn in
      // that last step.
      gem.size *= gem.fade;
      for (int c = 0; c < 3; ++c) gem.colour[c] *= gem.fade;
    }
    gem.drawn = 1;
    gem.drawX = gem.x;
    gem.drawY = gem.y;
    gem.drawRotation = gem.rotation;
    gem.hitLeft = gem.x - gem.size;
    gem.hitTop = gem.y - gem.size;
    gem.hitRight = gem.x + gem.size;
    gem.hitBottom = gem.y + gem.size;
    gem.rotation += gem.spin * dt;
    gem.y += gem.speed * dt;

    gem.frameTimer += dt;
    if (gem.frameTimer > gem.framePeriod) {
      gem.frameTimer = 0.0f;
      gem.frame = (gem.frame + 1) % kGameFrameCount;
    }
    // y is the gem's centre, so the game ends when the centre reaches the floor. A pushed gem may
    // pass it without harm.
    if (gem.state == kGemFalling && gem.y >= VirtualScreenHeight) {
      SetState(kGameOver);
      return;  // the remaining slots are not drawn in this frame
    }
  }

  for (const FallingGem& gem : gems)
    if (gem.state != kGemGone) return;
  ++level;
  StartWave();
}

void FallingGemEasterEgg::Draw() {
  DrawCommon();
  // Taken before Update, which can change the state, so this frame finishes the screen it began
  // with. The timer is advanced by hand to match.
  const int32_t before = state;
  const float beforeTimer = stateTimer + FrameDelta;
  Update();
  if (UIFont) {
    const float large = UIMetrics[MetricLargeText];
    const float small = UIMetrics[MetricDialogText];
    const float h = VirtualScreenHeight;
    switch (before) {
      case kGameLoading:
        DrawLoading();
        break;
      case kGameIntro:
        UIFont->DrawText("Click the falling gems to push them away", 1, 400.0f, 0.33f * h, large);
        UIFont->DrawText("and stop them from breaking on the floor", 1, 400.0f, 0.33f * h + large, large);
        UIFont->DrawText("Click anywhere to start...", 1, 400.0f, 0.33f * h + 3.0f * large, small);
        break;
      case kGameTitle:
        DrawLevelTitle(1.0f);
        break;
      case kGamePlay:
        // The title fades out over the first second of play: at 0.25 s its alpha is 0.75.
        if (beforeTimer < 1.0f) DrawLevelTitle(1.0f - beforeTimer);
        DrawGems();
        DrawScore();
        break;
      case kGameOver:
        UIFont->DrawText("GAME OVER", 1, 400.0f, 0.4f * h, large);
        if (beforeTimer > 1.0f)
          UIFont->DrawText("Click anywhere to retry...", 1, 400.0f, 0.4f * h + 2.0f * large, small);
        DrawScore();
        break;
      default:
        break;
    }
  }
  UIDialog::Draw();
}

void FallingGemEasterEgg::DrawLevelTitle(float alpha) {
  char text[32];
  std::snprintf(text, sizeof text, "Level %d", static_cast<int>(level) + 1);
  UIFont->SetColourRGBA(1.0f, 1.0f, 1.0f, alpha);
  UIFont->DrawText(text, 1, 400.0f, 0.5f * VirtualScreenHeight - 0.5f * UIMetrics[MetricLargeText],
                   UIMetrics[MetricLargeText]);
  // White is put back because the other messages in Draw set no colour of their own.
  UIFont->SetColourRGBA(1.0f, 1.0f, 1.0f, 1.0f);
}

void FallingGemEasterEgg::DrawGems() {
  for (const FallingGem& gem : gems) {
    if (!gem.drawn) continue;
    BindTexture(textures[gem.frame]);
    // The saved matrix keeps one gem's shift and turn from adding to the next. The quad is centred
    // on the origin, so the gem spins about its middle.
    glPushMatrix();
    glTranslatef(gem.drawX, gem.drawY, 0.0f);
    glRotatef(gem.drawRotation, 0.0f, 0.0f, 1.0f);
    DrawTexturedQuad(-gem.size, -gem.size, gem.size, gem.size, 0.0f, 0.0f, 1.0f, 1.0f, gem.colour[0],
                     gem.colour[1], gem.colour[2], gem.colour[3]);
    glPopMatrix();
  }
}

void FallingGemEasterEgg::DrawScore() {
  const float size = UIMetrics[MetricDialogText];
  const float y = VirtualScreenHeight - size;
  char text[32];
  UIFont->SetColourRGBA(1.0f, 1.0f, 1.0f, 0.5f);
  // Four digits is a minimum: 7 shows as 0007, while 12345 keeps all five.
  std::snprintf(text, sizeof text, "Score: %04d", static_cast<int>(score));
  UIFont->DrawText(text, 0, UIMetrics[MetricMargin], y, size);
  std::snprintf(text, sizeof text, "High: %04d", static_cast<int>(highScore));
  UIFont->DrawText(text, 2, 800.0f - UIMetrics[MetricMargin], y, size);
  UIFont->SetColourRGBA(1.0f, 1.0f, 1.0f, 1.0f);
}
