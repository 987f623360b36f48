/*
 * Runs what the hidden games share, from queueing 64 ray-traced frames of the current design to
 * the black screen they are drawn on. Show queues the jobs; while loading, Update takes finished
 * ones, converts them in the single upload buffer and passes them to uploadFrame, until the last
 * id starts the intro. Texture names are made in DrawCommon, not in Show, so a game's Draw must
 * call it before Update, or finished frames would find no texture to go to.
 */
#include "games/GemGameDialog.h"

#include <GL/gl.h>

#include <cmath>
#include <cstdlib>
#include <ctime>
#include <vector>

#include "app/Panels.h"
#include "base/AppState.h"
#include "framework/Clock.h"
#include "framework/gl/BitmapFont.h"
#include "framework/gl/UIResources.h"
#include "framework/ui/UIImageSelector.h"
#include "model/DesignContext.h"
#include "model/GemDesign.h"
#include "render/RayTracer.h"
#include "render/RenderJob.h"
#include "render/RenderView.h"

uint32_t GameRandomState = 123456789u;

// Each xorshift step can be undone, so a nonzero state never turns into 0, while a state of 0
// would yield 0 for good.
uint32_t NextGameRandom() {
  uint32_t x = GameRandomState;
  x ^= x << 17;
  x ^= x >> 13;
  x ^= x << 5;
  GameRandomState = x;
  return x;
}

// The factor is about 1/2^31, which fits a RAND_MAX of 2^31 - 1: a rand() of 1073741824 gives 0.5.
float GameRandomUnit() { return static_cast<float>(std::rand()) * 4.656613e-10f; }

uint8_t GameColourByte(float c) {
  // A NaN (a degenerate facet) compares false everywhere: it must not reach
  // the float-to-integer conversion.
  if (!(c > 0.0f)) return 0;
  const float scaled = 255.0f * c;
  // The limit is tested before the cast because converting a float beyond the byte's range is
  // undefined. The cast truncates: 0.5 gives 127.5, then 127.
  return scaled >= 255.0f ? 255 : static_cast<uint8_t>(scaled);
}

void ConvertGameFrame(const RenderPixel* pixels, uint8_t* rgba) {
  for (int i = 0; i < kGameFrameSize * kGameFrameSize; ++i) {
    const RenderPixel& p = pixels[i];
    uint8_t* out = rgba + 4 * i;
    // The key is the background colour set in FillGameFrameRequest, compared exactly: a pixel even
    // slightly off it stays opaque.
    if (p.red == 1.0f && p.green == 0.0f && p.blue == 1.0f) {
      out[0] = out[1] = out[2] = out[3] = 0;
    } else {
      out[0] = GameColourByte(p.red);
      out[1] = GameColourByte(p.green);
      out[2] = GameColourByte(p.blue);
      out[3] = 255;
    }
  }
}

void FillGameFrameRequest(RenderJob& request, int frame) {
  // The view's parameters are filled in first so that the values below override them; in the other
  // order the view's own settings could win.
  if (RenderViewInstance) RenderViewInstance->FillRenderParams(request);
  request.refractiveIndex = 2.15f;
  request.dispersion = 0.0f;
  request.clarity = 0.975f;
  request.stoneColour = {1.0f, 1.0f, 1.0f};
  request.backgroundColour = {1.0f, 0.0f, 1.0f};
  request.headShadowColour = {0.0f, 0.0f, 0.0f};
  request.windowColour = {0.0f, 0.0f, 0.0f};
  request.headShadowCos = 0.0f;
  request.kind = kRenderKindGameFrame;
  request.id = frame;
  request.size = kGameFrameSize;
}

// ---------------------------------------------------------------------------

GemGameDialog::GemGameDialog(UIControl* owner) : UIDialog(owner) {
  uploadFrame = [this](int frame) { UploadFrameToTexture(frame); };
  closeButton->visible = 0;
}

GemGameDialog::~GemGameDialog() {
  // A game still shown at exit leaves its texture names to the GL context,
  // which may already be gone; the ray tracer went with the render view.
}

void GemGameDialog::SetState(int32_t newState) {
  state = newState;
  stateTimer = 0.0f;
}

void GemGameDialog::Show() {
  if (shown) return;
  std::srand(static_cast<unsigned>(std::time(nullptr)));
  SetState(kGameLoading);
  lastLoadedFrame = 0;
  // MainView deletes the render view, and with it the ray tracer, before the
  // games: either may be gone.
  RayTracer* tracer = RayTracerInstance;
  if (tracer && RenderViewInstance) {
    tracer->CancelJobs(-1, -1);
    RenderJob request;
    FillGameFrameRequest(request, 0);
    if (CurrentDesign) request.bound = CurrentDesign->boundingRadiusSq;
    constexpr float kDegree = 3.14159265358979f / 180.0f;
    for (int i = 0; i < kGameFrameCount; ++i) {
      request.id = i;
      // 64 steps of 5.625 degrees make one full turn: frame 16 stands at 90 degrees, and frame 63
      // leads back into frame 0. The 12 degree argument is the same for each frame.
      if (CurrentDesign) CurrentDesign->GetRotatedTriangles(request.triangles, i * 5.625f * kDegree, 12.0f * kDegree);
      tracer->QueueJob(request);
    }
  }
  texturesPending = 1;
  OnShow();
  UIDialog::Show();
}

void GemGameDialog::Hide() {
  if (!shown) return;
  // The game's own hook runs first, while its textures still exist.
  OnHide();
  FreeTextures();
  if (RayTracerInstance && RenderViewInstance) {
    // The workers would go on rendering for a closed game, and done frames
    // nobody takes would hold the engine's slots.
    RayTracerInstance->CancelJobsOfKind(kRenderKindGameFrame);
    // Show cancelled the render view's image in flight.
    GetDesignContext().RequestRender();
  }
  UIDialog::Hide();
}

void GemGameDialog::MakeTextures() {
  glGenTextures(kGameFrameCount, textures);
  texturesPending = 0;
}

void GemGameDialog::FreeTextures() {
  // Only names made: a Hide before the first frame, or a second one, must not
  // delete names GL has since given to another panel.
  for (uint32_t& name : textures) {
    DeleteTexture(name);
    name = 0;
  }
  texturesPending = 0;
}

bool GemGameDialog::OnKey(KeyCode code) {
  if (code == KeyCodes::Escape) Hide();
  return true;
}

bool GemGameDialog::OnNotify(UIControl* sender, int /*event*/) {
  if (sender == closeButton) Hide();
  return true;
}

UIControl* GemGameDialog::HitTest(int pointer, float x, float y) {
  if (UIControl* child = UIControlCollection::HitTest(pointer, x, y)) return child;
  return this;  // the game covers the whole screen
}

void GemGameDialog::Update() {
  // The timer advances before a state change can zero it, so an intro entered in
  // TakeFinishedFrames reaches Step in the same call with a timer of 0.
  stateTimer += FrameDelta;
  if (state == kGameLoading) TakeFinishedFrames();
  Step();
}

void GemGameDialog::TakeFinishedFrames() {
  RayTracer* tracer = RayTracerInstance;
  if (!tracer) return;
  // At most 8 frames are taken per call, so loading all 64 is spread over at least 8 updates.
  for (int n = 0; n < kGameFramesPerPoll; ++n) {
    RenderJob* job = tracer->GetFinishedJob(kRenderKindGameFrame);
    if (!job) return;
    const int id = job->id;
    // ConvertGameFrame reads 128 x 128 pixels without checking, and id indexes textures, so a job
    // failing these tests is only released.
    const bool usable = id >= 0 && id < kGameFrameCount && job->pixels && job->size == kGameFrameSize;
    if (usable) {
      lastLoadedFrame = id;
      ConvertGameFrame(job->pixels, upload);
    }
    tracer->ReleaseJob(job);
    if (usable) {
      if (uploadFrame) uploadFrame(id);
      if (id == kGameFrameCount - 1) {
        SetState(kGameIntro);
        return;
      }
    }
  }
}

void GemGameDialog::UploadFrameToTexture(int frame) {
  // A name is 0 until MakeTextures runs and again after FreeTextures; uploading then would write
  // to GL's default texture.
  if (!textures[frame]) return;
  BindTexture(textures[frame]);
  // Only level 0 is supplied, and GL's default minifying filter expects mipmaps, so without this
  // line the texture would be incomplete.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, kGameFrameSize, kGameFrameSize, 0, GL_RGBA, GL_UNSIGNED_BYTE, upload);
}

void GemGameDialog::DrawCommon() {
  if (texturesPending) MakeTextures();
  const float margin = UIMetrics[MetricMargin];
  const float button = UIMetrics[MetricButton];
  closeButton->SetPosition(800.0f - 0.5f * button - margin, 0.5f * button + margin, button, button);
  closeButton->visible = state == kGameOver ? 1 : 0;

  BindControlsAtlas();
  DrawPlainFill(0.0f, 0.0f, 800.0f, VirtualScreenHeight, 0.0f, 0.0f, 0.0f, 1.0f);
  if (UIFont) UIFont->SetColourRGBA(1.0f, 1.0f, 1.0f, 1.0f);
}

void GemGameDialog::DrawLoading() {
  if (!UIFont) return;
  static const char kText[] = "Loading, please wait...";
  const float size = UIMetrics[MetricLargeText];
  const float y = 0.45f * VirtualScreenHeight;
  UIFont->DrawText(kText, 1, 400.0f, y, size);
  const float width = UIFont->GetTextWidth(kText, size);
  const float barLeft = 400.0f - 0.5f * width;
  const float barTop = y + 2.0f * UIMetrics[MetricMargin] + size;
  // Bound again because drawing the text may have left another texture bound.
  BindControlsAtlas();
  // The full bar would be as wide as the text; a lastLoadedFrame of 32 fills half of it.
  DrawPlainFill(barLeft, barTop, barLeft + (static_cast<float>(lastLoadedFrame) / 64.0f) * width, barTop + 3.0f,
                1.0f, 1.0f, 1.0f, 1.0f);
}
