#pragma once
// What the two hidden games share: the global xorshift generator, the 64
// ray-traced frames of the current design turning about its axis (queued on
// Show, turned into textures while loading, freed and cancelled on Hide),
// the game state with its timer, the loading screen and the close button.
//
// The state logic runs in Update without GL, so tests step it with a fixed
// FrameDelta; Draw makes the textures and draws. Main thread only.

#include <cstdint>
#include <functional>

#include "framework/ui/UIDialog.h"

struct RenderJob;
struct RenderPixel;

// The generator both games draw from: 123456789 at start, advanced as a
// 32-bit xorshift (17, 13, 5).
extern uint32_t GameRandomState;
uint32_t NextGameRandom();
// rand() scaled to [0, 1).
float GameRandomUnit();

inline constexpr int kGameFrameCount = 64;
inline constexpr int kGameFrameSize = 128;
inline constexpr int kGameFramesPerPoll = 8;

// Byte of a colour channel: 255 c clamped to 0..255; NaN gives 0.
uint8_t GameColourByte(float c);
// One finished frame as RGBA bytes: the background (1, 0, 1) is transparent
// black, every other pixel its clamped colour at alpha 255.
void ConvertGameFrame(const RenderPixel* pixels, uint8_t* rgba);
// The request of frame i: the render view's parameters with the games' own
// material, kind 4, id i, size 128; bound and triangles are the caller's.
void FillGameFrameRequest(RenderJob& request, int frame);

// Game states, shared by both games.
enum GemGameState : int32_t {
  kGameLoading = 0,
  kGameIntro = 1,
  kGameTitle = 2,
  kGamePlay = 3,
  kGameOver = 4,
};

class GemGameDialog : public UIDialog {
 public:
  explicit GemGameDialog(UIControl* owner);
  ~GemGameDialog() override;

  // Seeds rand() with the time, state loading, queues the 64 frames (when the
  // ray tracer and the render view exist), textures pending, then shows.
  void Show() override;
  // Frees the textures made, cancels this game's frames queued, running or
  // done and asks the render view to render again; then hides.
  void Hide() override;

  bool OnKey(KeyCode code) override;  // Escape hides; every key consumed
  bool OnNotify(UIControl* sender, int event) override;  // the close button hides
  UIControl* HitTest(int pointer, float x, float y) override;

  // One frame of the state logic, no GL: the timer, the frames taken from the
  // ray tracer while loading, then the game's own step.
  void Update();

  void SetState(int32_t newState);

  int32_t state = kGameLoading;
  float stateTimer = 0;
  uint32_t textures[kGameFrameCount] = {};
  uint8_t texturesPending = 0;
  int32_t lastLoadedFrame = 0;
  uint8_t upload[kGameFrameSize * kGameFrameSize * 4] = {};

  // Hands a converted frame (in upload) to its texture; by default a GL
  // upload. Tests without GL replace it.
  std::function<void(int frame)> uploadFrame;

 protected:
  virtual void OnShow() {}
  virtual void OnHide() {}
  // The game's step after the common part of Update.
  virtual void Step() = 0;
  // The close button in the top right, visible only at game over; the screen
  // in black; the loading text and bar in state 0.
  void DrawCommon();
  // "Loading, please wait..." and its bar.
  void DrawLoading();

 private:
  void MakeTextures();
  void FreeTextures();
  void TakeFinishedFrames();
  void UploadFrameToTexture(int frame);
};
