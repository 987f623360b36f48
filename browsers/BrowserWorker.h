#pragma once
// The one background thread of a browser that builds its previews: stop
// asks it to end, running is true while it works, and it fills the list
// under listMutex, which Draw holds while it walks the list. While it runs
// the frames keep coming (WorkerActivity), and its end asks for one.

#include <atomic>
#include <mutex>
#include <thread>
#include <utility>

#include "base/FrameRequests.h"

class BrowserWorker {
 public:
  // Sets stop and waits for the thread.
  void StopWorker() {
    stop = true;
    if (worker_.joinable()) worker_.join();
    running = false;
  }

  mutable std::mutex listMutex;
  std::atomic<bool> stop{false};
  std::atomic<bool> running{false};

 protected:
  // Runs work on a new thread; the previous one is stopped first.
  template <class Work>
  void StartWorker(Work&& work) {
    StopWorker();
    stop = false;
    running = true;
    worker_ = StartWorkerThread(std::forward<Work>(work));
  }

 private:
  std::thread worker_;
};
