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
