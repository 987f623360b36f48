#pragma once
// How work off the main thread asks for frames. The shell draws frames only
// while one may differ from the picture on screen; a result that arrives on
// another thread (a finished render job, a tool thread's progress or end,
// the update check's answer) wakes it through RequestFrame, which calls the
// handler the shell installed (it posts a call onto the main thread).
//
// The worker threads of the tools hold a WorkerActivity for as long as they
// run: while any does, frames keep coming, and its end asks for one.

#include <functional>
#include <memory>
#include <thread>
#include <utility>

// Any thread. Calls the installed handler; nothing while none is installed.
void RequestFrame();
// The shell's handler (empty: none). It must return at once and call nothing
// of the core. Installing waits for a call under way to return.
void SetFrameRequestHandler(std::function<void()> handler);

// Held by a worker thread of a tool for its whole run: counted while it
// exists; its end asks for a frame, so the owner's per-frame step sees it.
class WorkerActivity {
 public:
  WorkerActivity();
  ~WorkerActivity();
  WorkerActivity(const WorkerActivity&) = delete;
  WorkerActivity& operator=(const WorkerActivity&) = delete;
};

// Any thread: how many WorkerActivity objects exist now.
int RunningWorkers();

// Starts a tool's worker thread running body. It is counted from this call
// on, not only once the thread is scheduled, so that the frame drawn right
// after the start already knows a worker runs; body's return ends the count
// (and asks for a frame).
template <class Body>
std::thread StartWorkerThread(Body&& body) {
  auto activity = std::make_unique<WorkerActivity>();
  return std::thread([activity = std::move(activity), body = std::forward<Body>(body)]() mutable {
    body();
    activity.reset();
  });
}
