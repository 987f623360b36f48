#include "shell/qt/GLView.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QOpenGLContext>
#include <QWheelEvent>
#include <cmath>
#include <cstdlib>

#include "app/AppEntry.h"
#include "framework/gl/DrawPrimitives.h"
#include "framework/gl/GLProcs.h"

namespace {

constexpr int kFrameIntervalMs = kFrameIntervalMilliseconds;  // about 60 Hz

// The frame log's file, when the environment names one.
std::string FrameLogPath() {
  const char* path = std::getenv("BRILLORA_FRAME_LOG");
  return path ? path : "";
}

// Entry points above GL 1.1 come from the context Qt made.
GLProcAddress LookupInCurrentContext(const char* name) {
  QOpenGLContext* context = QOpenGLContext::currentContext();
  if (context == nullptr) return nullptr;
  return reinterpret_cast<GLProcAddress>(context->getProcAddress(name));
}

}  // namespace

// The key translator's view of the core.
class GLView::CoreKeys final : public CoreKeySink {
 public:
  void KeyDown(int code) override { HandleKeyDown(code); }
  void KeyUp(int code) override { HandleKeyUp(code); }
  bool IsKeyDown(int code) const override { return QueryKeyDown(code); }
};

GLView::GLView(QWidget* parent)
    : QOpenGLWidget(parent),
      pacer_(FrameLogPath()),
      coreKeys_(std::make_unique<CoreKeys>()),
      keys_(coreKeys_.get()) {
  // The framebuffer keeps its content between frames, so a held frame shows
  // the last picture.
  setUpdateBehavior(QOpenGLWidget::PartialUpdate);
  setFocusPolicy(Qt::StrongFocus);
  setMouseTracking(true);
  frameTimer_.setTimerType(Qt::PreciseTimer);
  frameTimer_.setInterval(kFrameIntervalMs);
  connect(&frameTimer_, &QTimer::timeout, this, &GLView::Tick);
  frameTimer_.start();
  // Finished render jobs, tool threads and the update check ask for frames
  // from their own threads.
  SetFrameRequestHandler([this] { PostFrameRequest(); });
}

GLView::~GLView() { ShutDownCore(); }

// ---------------------------------------------------------------------------
// Frames
// ---------------------------------------------------------------------------

void GLView::Tick() {
  if (glReady_ && !coreShutDown_ && holdDepth_ == 0) update();
}

void GLView::Wake(FramePacer::Wake why) {
  if (coreShutDown_) return;
  pacer_.OnWake(why);
  if (!frameTimer_.isActive()) frameTimer_.start();
  if (glReady_ && holdDepth_ == 0) update();
}

void GLView::PostFrameRequest() {
  // Requests that arrive while one is on its way are covered by it.
  if (requestPosted_.exchange(true)) return;
  QMetaObject::invokeMethod(
      this,
      [this] {
        requestPosted_.store(false);
        Wake(FramePacer::Wake::Request);
      },
      Qt::QueuedConnection);
}

void GLView::initializeGL() {
  SetGLProcLookup(&LookupInCurrentContext);
  SetupGLState();
  glReady_ = true;
}

void GLView::resizeGL(int, int) {
  // Qt rebuilt the framebuffer and left texture 0 bound: the core's
  // one-entry binding cache no longer tells the truth.
  ResetBoundTexture();
  resizePending_ = true;
  if (holdDepth_ == 0) ApplyPendingResize();
  Wake(FramePacer::Wake::Window);
}

void GLView::ApplyPendingResize() {
  if (!resizePending_ || coreShutDown_) return;
  resizePending_ = false;
  // The drawable is in device pixels; the core sizes its controls from the
  // width divided by the ratio, so they keep their size on dense screens.
  const double ratio = devicePixelRatioF();
  SetDevicePixelRatio(static_cast<float>(ratio));
  const long width = std::lround(this->width() * ratio);
  const long height = std::lround(this->height() * ratio);
  if (width > 0 && height > 0) ResizeView(static_cast<unsigned>(width), static_cast<unsigned>(height));
}

void GLView::paintGL() {
  if (!glReady_ || coreShutDown_ || holdDepth_ > 0) return;
  const unsigned code = DrawFrame();
  // A frame the next could only repeat stops the timer until a wake.
  if (!pacer_.AfterFrame(NextFrameMayDiffer() || code != 0)) frameTimer_.stop();
  if (!firstFrameDrawn_) {
    firstFrameDrawn_ = true;
    QMetaObject::invokeMethod(this, [this] { RunFirstFrameActions(); }, Qt::QueuedConnection);
  }
  if (code != 0) {
    pendingCodes_.push_back(code);
    QMetaObject::invokeMethod(this, [this] { PerformPendingCodes(); }, Qt::QueuedConnection);
  }
}

void GLView::PerformPendingCodes() {
  std::vector<unsigned> codes;
  codes.swap(pendingCodes_);
  for (unsigned code : codes) {
    if (coreShutDown_) return;
    makeCurrent();
    if (returnCodeHandler_) returnCodeHandler_(code);
  }
  // What a code did (a panel's file opened, a title set) shows in the frames after it.
  Wake(FramePacer::Wake::Resume);
}

void GLView::AfterFirstFrame(std::function<void()> action) {
  if (firstFrameDrawn_) {
    action();
    return;
  }
  firstFrameActions_.push_back(std::move(action));
}

void GLView::RunFirstFrameActions() {
  std::vector<std::function<void()>> actions;
  actions.swap(firstFrameActions_);
  for (auto& action : actions) {
    if (coreShutDown_) return;
    makeCurrent();
    action();
  }
  Wake(FramePacer::Wake::Resume);
}

void GLView::BeginHold() { ++holdDepth_; }

void GLView::EndHold() {
  if (holdDepth_ == 0 || --holdDepth_ > 0) return;
  if (coreShutDown_) return;
  makeCurrent();
  ApplyPendingResize();
  if (focusLostWhileHeld_) {
    focusLostWhileHeld_ = false;
    keys_.ReleaseAll();
  }
  // A release that went to the panel never reaches us; the next press starts afresh.
  if (!(QGuiApplication::mouseButtons() & Qt::LeftButton)) leftButtonDown_ = false;
  Wake(FramePacer::Wake::Resume);
}

void GLView::ShutDownCore() {
  if (coreShutDown_) return;
  coreShutDown_ = true;
  // Waits for a request under way on another thread; none reaches us after.
  SetFrameRequestHandler(nullptr);
  frameTimer_.stop();
  makeCurrent();
  ReleaseGraphics();
  ShutdownApp();
  doneCurrent();
}

// ---------------------------------------------------------------------------
// Input
// ---------------------------------------------------------------------------

void GLView::showEvent(QShowEvent* event) {
  QOpenGLWidget::showEvent(event);
  Wake(FramePacer::Wake::Window);
}

int GLView::DeviceX(double x) const { return ToDevicePixels(x, devicePixelRatioF()); }
int GLView::DeviceY(double y) const { return ToDevicePixels(y, devicePixelRatioF()); }

void GLView::keyPressEvent(QKeyEvent* event) {
  event->accept();
  Wake(FramePacer::Wake::Input);
  if (!CoreAcceptsInput()) return;
  makeCurrent();
  const QString text = event->text();
  const char16_t firstUnit = text.isEmpty() ? 0 : text.at(0).unicode();
  const uint32_t physicalKey =
      event->nativeScanCode() != 0 ? event->nativeScanCode() : 0x80000000u | static_cast<uint32_t>(event->key());
  keys_.Press(event->key(), physicalKey, firstUnit, (event->modifiers() & Qt::ControlModifier) != 0);
}

void GLView::keyReleaseEvent(QKeyEvent* event) {
  event->accept();
  Wake(FramePacer::Wake::Input);
  if (!CoreAcceptsInput()) return;
  makeCurrent();
  const uint32_t physicalKey =
      event->nativeScanCode() != 0 ? event->nativeScanCode() : 0x80000000u | static_cast<uint32_t>(event->key());
  keys_.Release(physicalKey, event->isAutoRepeat());
}

void GLView::focusOutEvent(QFocusEvent* event) {
  QOpenGLWidget::focusOutEvent(event);
  Wake(FramePacer::Wake::Input);
  if (coreShutDown_) return;
  if (holdDepth_ > 0) {
    focusLostWhileHeld_ = true;
    return;
  }
  makeCurrent();
  keys_.ReleaseAll();
}

void GLView::mousePressEvent(QMouseEvent* event) {
  event->accept();
  Wake(FramePacer::Wake::Input);
  if (!CoreAcceptsInput() || event->button() != Qt::LeftButton) return;
  makeCurrent();
  leftButtonDown_ = true;
  HandleMouseDown(0, DeviceX(event->localPos().x()), DeviceY(event->localPos().y()));
}

void GLView::mouseMoveEvent(QMouseEvent* event) {
  event->accept();
  Wake(FramePacer::Wake::Input);
  if (!CoreAcceptsInput()) return;
  makeCurrent();
  const int x = DeviceX(event->localPos().x());
  const int y = DeviceY(event->localPos().y());
  if (leftButtonDown_ && (event->buttons() & Qt::LeftButton))
    HandleMouseDrag(0, x, y);
  else
    HandleMouseMove(x, y);
}

void GLView::mouseReleaseEvent(QMouseEvent* event) {
  event->accept();
  Wake(FramePacer::Wake::Input);
  if (!CoreAcceptsInput() || event->button() != Qt::LeftButton || !leftButtonDown_) return;
  makeCurrent();
  leftButtonDown_ = false;
  HandleMouseUp(0, DeviceX(event->localPos().x()), DeviceY(event->localPos().y()));
}

void GLView::wheelEvent(QWheelEvent* event) {
  event->accept();
  Wake(FramePacer::Wake::Input);
  if (!CoreAcceptsInput()) return;
  const int steps = wheel_.Steps(event->angleDelta().y());
  if (steps == 0) return;
  makeCurrent();
  HandleScrollWheel(steps, DeviceX(event->position().x()), DeviceY(event->position().y()));
}

bool GLView::focusNextPrevChild(bool) { return false; }
