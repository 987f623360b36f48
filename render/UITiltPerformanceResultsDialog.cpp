/*
 * Plays a finished export's frames through one texture and writes the same frames to an animated
 * GIF on a worker thread. Playback runs through the slider: AdvancePlayback moves it, its
 * notification sets wantedFrame, and the next Draw uploads that frame and records it in
 * shownFrame. The two threads share the owner's frames, gifState and two atomic flags, so the
 * frames must not change while a GIF is being written. Draw ends by calling HandOverGif, which
 * joins the worker once gifFinished is set.
 */
#include "render/UITiltPerformanceResultsDialog.h"

#include <GL/gl.h>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "app/Panels.h"
#include "base/AppState.h"
#include "base/FrameRequests.h"
#include "base/PlatformBridge.h"
#include "framework/Clock.h"
#include "framework/gl/BitmapFont.h"
#include "framework/gl/UIResources.h"
#include "framework/ui/UIImageSelector.h"
#include "framework/ui/UINumericEdit.h"
#include "framework/ui/UIProgressDialog.h"
#include "framework/ui/UIPropertySlider.h"
#include "framework/ui/UISoftKB.h"
#include "model/GemDesign.h"
#include "render/AnimGifWriter.h"
#include "render/RenderView.h"
#include "render/UITiltPerformanceDialog.h"

namespace {

constexpr int64_t kFrameMicros = 33333;  // playback runs at up to 30 frames a second
// GIF delays are whole hundredths, so 1/30 s cannot be met exactly: 3 gives 30 ms a frame,
// slightly quicker than playback on screen.
constexpr uint32_t kGifDelay = 3;        // hundredths of a second

float M(int k) { return UIMetrics[k]; }
const float* T(int k) { return ThemeColours[k]; }

// Puts back the saved flag rather than 1, so a slider that was already quiet stays quiet.
void SetQuietly(UIPropertySlider* s, float value) {
  const uint8_t saved = s->notify;
  s->notify = 0;
  s->SetValue(value);
  s->notify = saved;
}

}  // namespace

UITiltPerformanceResultsDialog::UITiltPerformanceResultsDialog(UITiltPerformanceDialog* ownerDialog)
    : UIMovableDialog(ownerDialog), owner(ownerDialog) {
  progressDialog = new UIProgressDialog(this, this);
  progressDialog->title = "Creating GIF animation...";
  playButton = new UIImageSelector(this, 0.0f, 0.0f, 0.0f, 0.0f, -1.0f, -1.0f);
  AddChild(playButton);
  frameSlider = new UIPropertySlider(this, "");
  frameSlider->integerMode = 1;
  frameSlider->min = 0.0f;
  frameSlider->max = 90.0f;
  std::snprintf(frameSlider->edit->format, sizeof frameSlider->edit->format, "%s", "%.00f");
  SetQuietly(frameSlider, 0.0f);
  AddChild(frameSlider);
  saveButton = new UIImageSelector(this, 0.0f, 0.0f, 0.0f, 0.0f, -1.0f, -1.0f);
  saveButton->SetCaption("Save animation");
  AddChild(saveButton);
  textureSide = RenderTextureSide();
}

UITiltPerformanceResultsDialog::~UITiltPerformanceResultsDialog() {
  // Comes first: the worker uses this object's members and the owner's frames, and destroying a
  // std::thread that is still joinable ends the program.
  StopThread();
  // The keyboard outlives this dialog and would otherwise keep a pointer to a deleted parent.
  if (gSoftKB && gSoftKB->parent == this) gSoftKB->parent = nullptr;
  delete playButton;
  delete frameSlider;
  delete saveButton;
  delete progressDialog;
  if (frameTexture != 0) DeleteTexture(frameTexture);
}

int UITiltPerformanceResultsDialog::FrameCount() const { return owner ? int(owner->frames.size()) : 0; }

void UITiltPerformanceResultsDialog::Show() {
  UIDialog::Show();
  // A new export may reuse the index already in the texture; -1 matches no frame, so the next Draw
  // uploads again.
  shownFrame = -1;
  // With no frames this is 0, which keeps the ranges of the clamps below valid.
  const int last = std::max(FrameCount() - 1, 0);
  frameSlider->max = float(last);
  // A shorter export than the last one: the slider and the wanted frame stay within it.
  SetQuietly(frameSlider, std::clamp(frameSlider->value, 0.0f, float(last)));
  wantedFrame = std::clamp(int(frameSlider->GetValue() + 0.5f), 0, last);
  playing = 1;
  lastAdvanceMicros = GetTimeMicroseconds();
}

void UITiltPerformanceResultsDialog::Layout() {
  const float h = std::min(24.0f * M(MetricUnit), VirtualScreenHeight);
  PlacePanel(std::min(0.7f * h, 800.0f), h);
  dialogRect = {left, top, right, bottom};
  titleBar = {left, top, right, top + 3.0f * M(MetricMargin) + M(MetricDialogText)};
}

bool UITiltPerformanceResultsDialog::OnNotify(UIControl* sender, int event) {
  if (sender == closeButton) {
    UIDialog::Hide();
  } else if (sender == playButton) {
    playing = playing ? 0 : 1;
  } else if (sender == frameSlider) {
    // AdvancePlayback's own SetValue also arrives here, so only a drag or a press by the user
    // pauses playback.
    if (frameSlider->dragging || frameSlider->pressed) playing = 0;
    wantedFrame = std::clamp(int(frameSlider->GetValue() + 0.5f), 0, std::max(FrameCount() - 1, 0));
  } else if (sender == saveButton && event == UIEvents::Pressed) {
    char folder[kPathCapacity];
    char path[kPathCapacity] = {};
    // snprintf returns the length the whole text needs, so n at or above the buffer size means the
    // folder was cut short, and no panel opens.
    const int n = std::snprintf(folder, sizeof folder, "%sAnimations/", AppDataFolder);
    const char* name = CurrentDesign ? CurrentDesign->fileBaseName : "";
    if (n > 0 && size_t(n) < sizeof folder && ShowSavePanel("Save animation as...", path, name, folder, "gif") != 0)
      StartGif(path);
  } else if (gSoftKB && sender == gSoftKB) {
    if (event == UIEvents::DialogClosed && gSoftKB->HasTypedText()) {
      char path[kPathCapacity];
      const int n = std::snprintf(path, sizeof path, "%sAnimations/%s.gif", AppDataFolder, gSoftKB->GetText());
      // A name that does not fit would name another file: refused.
      if (n > 0 && size_t(n) < sizeof path) StartGif(path);
    }
  }
  return true;
}

// ==== The GIF ==================================================================

void UITiltPerformanceResultsDialog::StartGif(const std::string& path) {
  // A running export is still writing the frames, so the GIF has to wait until it is over.
  if (GifRunning() || !owner || owner->ExportRunning() || owner->frames.empty()) return;
  // The last worker may have ended before HandOverGif joined it; assigning to a joinable
  // std::thread would end the program.
  if (gifThread.joinable()) gifThread.join();
  gifPath = path;
  // Path, flags and progress are all set before the thread starts, so they cannot overwrite what a
  // quick worker stores when it ends.
  gifFinished.store(0);
  gifState.Begin();
  gifRunning.store(1);
  progressDialog->Show();
  gifThread = StartWorkerThread([this] { WriteGif(); });
}

void UITiltPerformanceResultsDialog::WriteGif() {
  const std::vector<TiltFrame>& frames = owner->frames;
  const uint32_t s = uint32_t(std::max(owner->frameSize, 1));
  AnimGifWriter writer;
  AnimGifOpen(writer, gifPath.c_str(), s, s, kGifDelay);  // unopened: every later call does nothing
  const size_t count = frames.size();
  // Cancelling is noticed between frames: the frame in hand is finished, then the file is closed
  // with the frames written so far.
  for (size_t i = 0; i < count && !gifState.CancelRequested(); ++i) {
    AnimGifAddFrame(writer, frames[i].pixels.data(), s, s, kGifDelay, 8, false);
    gifState.SetProgress(float(i) / float(count));
  }
  AnimGifClose(writer);
  gifState.End();
  // Cleared before gifFinished is set, so whoever sees the finished flag also finds GifRunning
  // false.
  gifRunning.store(0);
  gifFinished.store(1);
}

void UITiltPerformanceResultsDialog::HandOverGif() {
  // The exchange takes the flag and clears it in one step, so each finished GIF is handed over
  // once.
  if (gifFinished.exchange(0) == 0) return;
  if (gifThread.joinable()) gifThread.join();
  if (progressDialog->IsShown()) progressDialog->Hide();
}

void UITiltPerformanceResultsDialog::StopThread() {
  // Asked for before the join, which then waits for no more than the current frame and the closing
  // of the file.
  gifState.RequestCancel();
  if (gifThread.joinable()) gifThread.join();
}

// ==== Drawing ==================================================================

void UITiltPerformanceResultsDialog::AdvancePlayback() {
  const int count = FrameCount();
  if (!playing || count == 0) return;
  const int64_t now = GetTimeMicroseconds();
  if (now - lastAdvanceMicros < kFrameMicros) return;
  // Counts from now, not from when the frame was due: a Draw 100 ms late moves one frame on, not
  // three, so slow drawing slows playback without skipping.
  lastAdvanceMicros = now;
  int next = shownFrame + 1;
  if (next >= count) next = 0;
  frameSlider->SetValue(float(next));  // its notification sets the wanted frame
}

bool UITiltPerformanceResultsDialog::HasFrameToShow() const {
  const int count = FrameCount();
  const int s = owner ? std::min(owner->frameSize, textureSide) : 0;
  // A frame larger than the texture is never uploaded, as glTexSubImage2D would reject it.
  return count > 0 && wantedFrame != shownFrame && wantedFrame >= 0 && wantedFrame < count && s > 0 &&
         owner->frameSize <= textureSide;
}

bool UITiltPerformanceResultsDialog::OwnStateMayChange() {
  return (playing && FrameCount() > 1) || textureStale || HasFrameToShow() || gifFinished.load();
}

void UITiltPerformanceResultsDialog::Draw() {
  const float m = M(MetricMargin), b = M(MetricButton), e9 = M(MetricPanelButton);
  Layout();
  DrawViewBeneath(true);
  DrawToolDialogFrame(dialogRect, titleBar, closeButton, "Result");

  if (textureStale) {
    const std::vector<uint8_t> zeros(size_t(textureSide) * textureSide * 4, 0);
    frameTexture = MakeRgbaTexture(frameTexture, textureSide, GL_UNSIGNED_BYTE, zeros.data(), GL_LINEAR,
                                   GL_CLAMP_TO_EDGE);
    textureStale = 0;
    // The new texture is blank, so the wanted frame is uploaded again just below.
    shownFrame = -1;
  }
  const int s = owner ? std::min(owner->frameSize, textureSide) : 0;
  if (HasFrameToShow()) {
    shownFrame = wantedFrame;
    BindTexture(frameTexture);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, s, s, GL_RGBA, GL_UNSIGNED_BYTE,
                    owner->frames[size_t(shownFrame)].pixels.data());
  }

  const float w = dialogRect.right - dialogRect.left;
  const float bodyTop = titleBar.bottom;
  // Under the image come the play button's row and the save button. Where
  // the dialog is held to a low screen they would not fit under an image as
  // wide as the dialog: the image (with the row under it) is then smaller,
  // centred across the dialog, so that the row stays clear of the button.
  const float underImage = 4.0f * m + e9 + m + b + 2.0f * m;
  // With m 10, e9 40, b 50, label text 20 and a 500 by 600 body, underImage is 160 and this 420,
  // less than the 480 the width allows. The play button then ends at 520 and the save button
  // starts at 530.
  const float fitting = dialogRect.bottom - bodyTop - M(MetricLabelText) - underImage;
  const float side = std::max(std::min({w - 2.0f * m, dialogRect.bottom - bodyTop - 2.0f * m, fitting}), 0.0f);
  const float imageLeft = dialogRect.left + m + 0.5f * (w - 2.0f * m - side);
  const float imageTop = bodyTop + M(MetricLabelText), imageBottom = imageTop + side;
  BindTexture(frameTexture);
  // The frame fills only a corner of the texture: 512 of 1024 gives 0.499. The 0.001 inset keeps
  // linear filtering from blending in texels beyond the frame.
  const float st = float(s) / float(textureSide) - 0.001f;
  DrawTexturedQuad(imageLeft, imageTop, imageLeft + side, imageBottom, 0.001f, 0.001f, st, st, 1, 1, 1, 1);
  BindControlsAtlas();

  playButton->SetPosition(imageLeft + 0.5f * e9, imageBottom + 4.0f * m + 0.5f * e9, e9, e9);
  playButton->SetColour(T(ColourButton));
  if (playing) playButton->SetIcon(0.75f, 0.25f, 0.875f, 0.5f, -1.0f, -1.0f, 0.0f, 0.0f);
  else playButton->SetIcon(0.875f, 0.5f, 1.0f, 0.75f, -1.0f, -1.0f, 0.0f, 0.0f);
  std::copy(T(ColourButtonText), T(ColourButtonText) + 4, playButton->iconColour);
  frameSlider->DrawRow(imageLeft + m + e9, imageBottom, side - (e9 + m));
  saveButton->captionSize = M(MetricSmallText);
  std::copy(T(ColourButtonText), T(ColourButtonText) + 4, saveButton->captionColour);
  saveButton->SetColour(T(ColourButton));
  saveButton->SetPosition(0.5f * (dialogRect.left + dialogRect.right), dialogRect.bottom - 2.0f * m - 0.5f * b,
                          w - 2.0f * m, b);
  UIDialog::Draw();
  AdvancePlayback();
  HandOverGif();
}
