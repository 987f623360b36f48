#pragma once
// The progress and cancel interface of a long job that runs on a worker
// thread and is watched by a UIProgressDialog on the main thread.
//
// The interface has no data and no virtual destructor: implementers take it
// as a second base beside their toolkit base (the render view, the tilt
// performance dialogs) and are never deleted through it. Its two operations,
// in slot order:
//  - GetProgress: the progress the worker last stored: -1 while no job runs
//    (at construction and once a job has ended), 0 when a job starts, then the
//    fraction done between 0 and 1. Read without a lock.
//  - Cancel: sets the job's cancel flag, which the worker polls between its
//    steps and then stops; the flag is cleared when a job starts. No lock, no
//    result.
//
// Both values cross threads, so implementers keep them atomic;
// ProgressMonitorState below holds them with exactly that meaning.

#include <atomic>
#include <cstdint>

#include "base/FrameRequests.h"

class ProgressMonitorable {
 public:
  virtual float GetProgress() = 0;
  virtual void Cancel() = 0;

 protected:
  ProgressMonitorable() = default;
  ProgressMonitorable(const ProgressMonitorable&) = default;
  ProgressMonitorable& operator=(const ProgressMonitorable&) = default;
  // Not virtual on purpose: nothing deletes a job through this interface.
  ~ProgressMonitorable() = default;
};

// The shared progress value and cancel flag of one job, for implementers:
// the main thread calls Begin before starting the worker and reads Progress;
// the worker stores progress with SetProgress, polls CancelRequested and
// calls End when it stops (finished or cancelled).
struct ProgressMonitorState {
  std::atomic<float> progress{-1.0f};
  std::atomic<uint8_t> cancel{0};

  void Begin() {
    cancel.store(0);
    progress.store(0.0f);
  }
  // Each report asks for a frame, so the progress dialog shows it.
  void End() {
    progress.store(-1.0f);
    RequestFrame();
  }
  void SetProgress(float fraction) {
    progress.store(fraction);
    RequestFrame();
  }
  float Progress() const { return progress.load(); }
  void RequestCancel() { cancel.store(1); }
  bool CancelRequested() const { return cancel.load() != 0; }
};
