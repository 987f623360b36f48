/*
 * Decides whether the frame timer should run but does not touch the timer: OnWake sets running_,
 * AfterFrame sets or clears it from the core's answer, and the caller acts on it.
 */
#include "shell/qt/helpers/FramePacer.h"

namespace {

const char* WakeText(FramePacer::Wake why) {
  switch (why) {
    case FramePacer::Wake::Input: return "wake input";
    case FramePacer::Wake::Window: return "wake window";
    case FramePacer::Wake::Resume: return "wake resume";
    case FramePacer::Wake::Request: return "wake request";
  }
  return "wake";
}

}  // namespace

FramePacer::FramePacer(const std::string& logPath) {
  // If the file cannot be opened, log_ stays null and pacing goes on unlogged.
  if (!logPath.empty()) log_ = std::fopen(logPath.c_str(), "a");
}

FramePacer::~FramePacer() {
  if (log_) std::fclose(log_);
}

void FramePacer::Log(const char* line) {
  if (!log_) return;
  std::fputs(line, log_);
  std::fputc('\n', log_);
  std::fflush(log_);  // read while the program runs
}

bool FramePacer::AfterFrame(bool mayDiffer) {
  Log(mayDiffer ? "frame changing" : "frame still");
  // Only a change is logged as a timer line: two still frames in a row give one "timer stopped".
  if (mayDiffer && !running_) {
    running_ = true;
    Log("timer started");
  } else if (!mayDiffer && running_) {
    running_ = false;
    Log("timer stopped");
  }
  return running_;
}

void FramePacer::OnWake(Wake why) {
  Log(WakeText(why));
  if (running_) return;
  running_ = true;
  Log("timer started");
}
