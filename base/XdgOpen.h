#pragma once
// The Linux launcher behind PlatformBridge::OpenUrl and OpenDocument, in plain
// POSIX so that any shell can use it: xdg-open started with posix_spawnp and
// an argument vector (never through a command shell), reaped by a detached
// thread so the caller never waits (xdg-open may wait for the viewer to exit).

#include <functional>
#include <string>

// Starts program (looked up in PATH) with the one argument. False when it
// cannot be started. The child is reaped in the background, and onExit (when
// given) then gets its wait status on the reaping thread.
bool SpawnDetached(const char* program, const char* argument, std::function<void(int waitStatus)> onExit = {});

// Opens a URL or an absolute file path with the user's default application.
// Refuses an empty target and one starting with '-' (it would read as an option).
// With reportFailure, an xdg-open that then exits with an error (no
// application for the file, say) leaves the target for TakeFailedXdgOpen.
bool XdgOpen(const char* target, bool reportFailure = false);

// Any thread. True with the oldest target whose reporting xdg-open failed.
bool TakeFailedXdgOpen(std::string* target);

// Blocks until every reporting xdg-open started so far has exited and been
// looked at, so a test knows that TakeFailedXdgOpen has all there is.
void WaitForReportingXdgOpens();
