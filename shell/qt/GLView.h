#pragma once
// The window's OpenGL view: the core draws its whole interface into it.
//
// initializeGL sets the core's fixed GL state, resizeGL hands the core the
// drawable's size in device pixels, paintGL draws one frame. A 60 Hz timer
// asks for the frames while the core says the next may differ (it keeps
// firing while a menu is open or the window is resized) and stops when none
// can; input, a resize or expose, the end of a hold and frames asked for by
// other threads (a queued call onto this thread) start it again at once.
// Keys, the left mouse button and the wheel go to the core's input entries,
// translated by the helpers of helpers/.
//
// Frames and input can be held: while a file panel or a question box runs
// its own event loop (often from inside a core event handler), no frame is
// drawn and nothing reaches the core; the last picture stays on screen
// (partial update keeps the framebuffer). What arrived meanwhile (a new size,
// a lost focus) is applied when the hold ends.
//
// A return code that a frame hands back is performed after paintGL has
// returned, never inside it, through the ReturnCodeHandler.

#include <QOpenGLWidget>
#include <QTimer>
#include <atomic>
#include <functional>
#include <memory>
#include <vector>

#include "shell/qt/helpers/FramePacer.h"
#include "shell/qt/helpers/KeyInput.h"
#include "shell/qt/helpers/PointerInput.h"

class GLView : public QOpenGLWidget {
  Q_OBJECT

 public:
  using ReturnCodeHandler = std::function<void(unsigned)>;

  explicit GLView(QWidget* parent = nullptr);
  ~GLView() override;

  void SetReturnCodeHandler(ReturnCodeHandler handler) { returnCodeHandler_ = std::move(handler); }

  // Nested holds; frames and input resume when the last one ends.
  void BeginHold();
  void EndHold();
  bool Held() const { return holdDepth_ > 0; }

  // Runs after the first frame has been drawn (the GL context and the UI
  // resources exist), or at once when that has happened already.
  void AfterFirstFrame(std::function<void()> action);

  // The core's graphics and state go away: ReleaseGraphics and ShutdownApp
  // with the context current. No frame or input reaches the core afterwards.
  void ShutDownCore();
  bool CoreShutDown() const { return coreShutDown_; }

  // A frame soon, and the timer running from now on: after anything that
  // reached the core other than through the view's own events (a menu
  // command, the window's close button).
  void Wake(FramePacer::Wake why);

 protected:
  void initializeGL() override;
  void resizeGL(int width, int height) override;
  void paintGL() override;

  void showEvent(QShowEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  // Tab belongs to the core's own focus order, never to Qt's.
  bool focusNextPrevChild(bool next) override;

 private:
  class CoreKeys;

  bool CoreAcceptsInput() const { return !coreShutDown_ && holdDepth_ == 0; }
  void Tick();
  // Any thread: one queued Wake at a time.
  void PostFrameRequest();
  void PerformPendingCodes();
  void ApplyPendingResize();
  void RunFirstFrameActions();
  int DeviceX(double x) const;
  int DeviceY(double y) const;

  QTimer frameTimer_;
  FramePacer pacer_;
  std::atomic<bool> requestPosted_{false};
  std::unique_ptr<CoreKeys> coreKeys_;
  KeyTranslator keys_;
  WheelStepper wheel_;
  ReturnCodeHandler returnCodeHandler_;
  std::vector<unsigned> pendingCodes_;
  std::vector<std::function<void()>> firstFrameActions_;
  int holdDepth_ = 0;
  bool glReady_ = false;
  bool coreShutDown_ = false;
  bool firstFrameDrawn_ = false;
  bool leftButtonDown_ = false;
  bool resizePending_ = false;
  bool focusLostWhileHeld_ = false;
};
