#pragma once
// Waiting in a test for work on other threads: a condition asked again and
// again until it holds. The only bound is a guard against a hang, minutes
// long, far above what a loaded sanitizer build needs; reaching it fails the
// test with a message naming what it waited for.

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace testwait {

inline constexpr std::chrono::minutes kHangGuard{5};

// Asks done and, while it does not hold, runs step and asks again. True once
// done holds; false, with a failure naming what, after the hang guard.
template <class Done, class Step>
bool Until(const char* what, Done&& done, Step&& step) {
  const auto start = std::chrono::steady_clock::now();
  while (!done()) {
    if (std::chrono::steady_clock::now() - start > kHangGuard) {
      ADD_FAILURE() << "Still waiting after " << kHangGuard.count() << " minutes for " << what;
      return false;
    }
    step();
  }
  return true;
}

// The same with a millisecond's sleep as the step.
template <class Done>
bool Until(const char* what, Done&& done) {
  return Until(what, done, [] { std::this_thread::sleep_for(std::chrono::milliseconds(1)); });
}

}  // namespace testwait
