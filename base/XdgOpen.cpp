#include "base/XdgOpen.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <thread>

extern char** environ;

namespace {

void ReapInBackground(pid_t child) {
  std::thread([child] {
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
  }).detach();
}

}  // namespace

bool SpawnDetached(const char* program, const char* argument) {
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
  ReapInBackground(child);
  return true;
}

bool XdgOpen(const char* target) {
  if (target == nullptr || target[0] == '\0' || target[0] == '-') return false;
  return SpawnDetached("xdg-open", target);
}
