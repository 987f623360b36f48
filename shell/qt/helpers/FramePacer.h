#pragma once
// When the view's 60 Hz timer runs. The core says after each frame whether
// the next may differ; while it may, the timer keeps asking for frames, and
// once it cannot, the timer stops. Input, a resize or expose, the end of a
// hold and frames asked for by other threads wake it again.
//
// With a log path (the BRILLORA_FRAME_LOG environment variable) every frame,
// wake and timer change is appended to that file as one line, so what the
// view did can be read back from outside the program:
//   "frame changing" / "frame still"   a frame, and the core's answer after it
//   "timer stopped" / "timer started"
//   "wake input" / "wake window" / "wake resume" / "wake request"
// Main thread only.

#include <cstdio>
#include <string>

class FramePacer {
 public:
  enum class Wake { Input, Window, Resume, Request };

  // The timer runs from the start (the first frames lay the view out).
  explicit FramePacer(const std::string& logPath = "");
  ~FramePacer();
  FramePacer(const FramePacer&) = delete;
  FramePacer& operator=(const FramePacer&) = delete;

  // After a frame, with the core's answer: whether the timer is to run on.
  bool AfterFrame(bool mayDiffer);
  // A wake: the timer runs (again) from now on.
  void OnWake(Wake why);
  bool TimerRunning() const { return running_; }

 private:
  void Log(const char* line);

  bool running_ = true;
  std::FILE* log_ = nullptr;
};
