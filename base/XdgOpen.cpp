#include "base/XdgOpen.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

#include "base/FrameRequests.h"

extern char** environ;

namespace {

void ReapInBackground(pid_t child, std::function<void(int)> onExit) {
  std::thread([child, onExit = std::move(onExit)] {
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    if (onExit) onExit(status);
  }).detach();
}

// The reporting launches: how many still run, and the targets of those that
// failed. Reaping threads may outlive main, so this is never destroyed.
struct ReportedLaunches {
  // Failures nobody took are few (the core takes them every frame); a
  // process that never looks keeps the first ones and drops the rest.
  static constexpr size_t kMaxKept = 16;

  std::mutex lock;
  std::condition_variable allExited;
  int running = 0;
  std::deque<std::string> failed;
};

ReportedLaunches& Reported() {
  static ReportedLaunches* launches = new ReportedLaunches;
  return *launches;
}

}  // namespace

bool SpawnDetached(const char* program, const char* argument, std::function<void(int)> onExit) {
  if (program == nullptr || program[0] == '\0' || argument == nullptr) return false;
  posix_spawnattr_t attributes;
  if (posix_spawnattr_init(&attributes) != 0) return false;
  // The child starts with no blocked signals and default SIGPIPE handling,
  // whatever the calling thread had set.
  sigset_t none, defaults;
  sigemptyset(&none);
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGPIPE);
  posix_spawnattr_setsigmask(&attributes, &none);
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

  // The viewer it starts may outlive us: it gets none of our files or sockets.
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_t* actionsUsed = nullptr;
#if defined(__GLIBC__) && __GLIBC_PREREQ(2, 34)
  if (posix_spawn_file_actions_init(&actions) == 0) {
    actionsUsed = &actions;
    posix_spawn_file_actions_addclosefrom_np(&actions, 3);
  }
#endif

  char* argv[] = {const_cast<char*>(program), const_cast<char*>(argument), nullptr};
  pid_t child = 0;
  const int result = posix_spawnp(&child, program, actionsUsed, &attributes, argv, environ);
  if (actionsUsed != nullptr) posix_spawn_file_actions_destroy(actionsUsed);
  posix_spawnattr_destroy(&attributes);
  if (result != 0) return false;
  ReapInBackground(child, std::move(onExit));
  return true;
}

bool XdgOpen(const char* target, bool reportFailure) {
  if (target == nullptr || target[0] == '\0' || target[0] == '-') return false;
  if (!reportFailure) return SpawnDetached("xdg-open", target);

  ReportedLaunches& reported = Reported();
  {
    std::lock_guard guard(reported.lock);
    ++reported.running;
  }
  auto onExit = [target = std::string(target)](int status) {
    ReportedLaunches& r = Reported();
    bool failed = false;
    {
      std::lock_guard guard(r.lock);
      // An exit status other than 0 is xdg-open's failure; a signal is the
      // user's doing (a viewer closed that way), not one.
      failed = WIFEXITED(status) && WEXITSTATUS(status) != 0 && r.failed.size() < ReportedLaunches::kMaxKept;
      if (failed) r.failed.push_back(target);
      if (--r.running == 0) r.allExited.notify_all();
    }
    // The next frame tells the user; the window may be resting meanwhile.
    if (failed) RequestFrame();
  };
  if (SpawnDetached("xdg-open", target, onExit)) return true;
  std::lock_guard guard(reported.lock);
  if (--reported.running == 0) reported.allExited.notify_all();
  return false;
}

bool TakeFailedXdgOpen(std::string* target) {
  ReportedLaunches& reported = Reported();
  std::lock_guard guard(reported.lock);
  if (reported.failed.empty()) return false;
  *target = std::move(reported.failed.front());
  reported.failed.pop_front();
  return true;
}

void WaitForReportingXdgOpens() {
  ReportedLaunches& reported = Reported();
  std::unique_lock guard(reported.lock);
  reported.allExited.wait(guard, [&reported] { return reported.running == 0; });
}
