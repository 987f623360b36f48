#pragma once
// The results of a tilt-performance export: plays the owner's frames in a
// loop at up to 30 a second, with a frame slider and a play / pause button,
// and saves them as an animated GIF (delay 3 hundredths, looping forever) on a
// thread of its own while a progress dialog shows how far it got. The frames
// stay the owner's; nothing is copied.
// Main thread only, except the GIF thread, which reads the frames and writes
// the progress and the finished flag.

#include <atomic>
#include <cstdint>
#include <string>
#include <thread>

#include "framework/gl/DrawPrimitives.h"
#include "framework/ui/ProgressMonitorable.h"
#include "framework/ui/UIMovableDialog.h"

class UIImageSelector;
class UIProgressDialog;
class UIPropertySlider;
class UITiltPerformanceDialog;

class UITiltPerformanceResultsDialog : public UIMovableDialog, public ProgressMonitorable {
 public:
  explicit UITiltPerformanceResultsDialog(UITiltPerformanceDialog* owner);
  ~UITiltPerformanceResultsDialog() override;

  // Playing from the slider's frame, which is kept within the owner's frames.
  void Show() override;
  void Draw() override;
  // Playback of more than one frame, a frame or texture still to show, the
  // GIF's end to hand over.
  bool OwnStateMayChange() override;
  bool OnNotify(UIControl* sender, int event) override;
  // The dialog's size and place for this frame (kept on screen unless dragged).
  void Layout();
  void ReloadResources() { textureStale = 1; }

  float GetProgress() override { return gifState.Progress(); }
  void Cancel() override { gifState.RequestCancel(); }

  // Starts writing the owner's frames to path (progress dialog shown); does
  // nothing while the GIF thread runs.
  void StartGif(const std::string& path);
  bool GifRunning() const { return gifRunning.load() != 0; }
  // Cancels the writing and joins the thread.
  void StopThread();
  // The next frame of playback, when 1/30 s has passed (Draw runs it).
  void AdvancePlayback();
  // The main thread's side of the GIF's end: the progress dialog hidden.
  void HandOverGif();

  UIImageSelector* playButton = nullptr;
  UIPropertySlider* frameSlider = nullptr;
  UIImageSelector* saveButton = nullptr;
  UIRect dialogRect{};
  uint32_t frameTexture = 0;
  int32_t textureSide = 0;  // P
  uint8_t textureStale = 1;
  uint8_t playing = 0;
  int64_t lastAdvanceMicros = 0;
  int32_t shownFrame = -1;
  int32_t wantedFrame = 0;
  UITiltPerformanceDialog* owner = nullptr;  // not owned
  UIProgressDialog* progressDialog = nullptr;  // owned
  std::string gifPath;

  ProgressMonitorState gifState;
  std::atomic<uint8_t> gifRunning{0};
  std::atomic<uint8_t> gifFinished{0};
  std::thread gifThread;

 private:
  void WriteGif();
  int FrameCount() const;
  // The frame asked for differs from the one in the texture and can be shown.
  bool HasFrameToShow() const;
};
