#include "base/FrameRequests.h"

#include <atomic>
#include <mutex>
#include <utility>

namespace {

std::mutex& HandlerLock() {
  static std::mutex lock;
  return lock;
}

std::function<void()>& Handler() {
  static std::function<void()> handler;
  return handler;
}

std::atomic<int> runningWorkers{0};

}  // namespace

void RequestFrame() {
  // Called under the lock, so that a handler being replaced (the shell going
  // away) is never called after SetFrameRequestHandler returned.
  std::lock_guard<std::mutex> guard(HandlerLock());
  if (Handler()) Handler()();
}

void SetFrameRequestHandler(std::function<void()> handler) {
  std::lock_guard<std::mutex> guard(HandlerLock());
  Handler() = std::move(handler);
}

WorkerActivity::WorkerActivity() { runningWorkers.fetch_add(1); }

WorkerActivity::~WorkerActivity() {
  runningWorkers.fetch_sub(1);
  RequestFrame();
}

int RunningWorkers() { return runningWorkers.load(); }
