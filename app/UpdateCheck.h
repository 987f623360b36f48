#pragma once
// The update check: once per start-up, on a detached thread of its own, one
// GET of "/current_version" on the update host. When the first number of the
// answer is higher than our own version, UpdateAvailable (base/AppState.h)
// is set and the instructions panel shows its new-version notice. Every
// failure ends the check quietly with the flag at 0.

#include "AppVersion.h"  // AppVersionNumber, our own version
#include "app/PlatformActions.h"

// The host that names the newest released version, and the resource there.
inline constexpr const char* kUpdateHost = kProductWebHost;
inline constexpr const char* kCurrentVersionPath = "/current_version";

// The check itself, run on the calling thread: UpdateAvailable = 0, GET url
// (an "http://" URL), and on 200 UpdateAvailable = (first number of the body >
// AppVersionNumber) and a layout request for the main thread. The path and the
// body are freed on every way out.
void UpdateCheckThread(const char* url);

// Runs UpdateCheckThread on a detached thread (nothing waits for it) with
// "http://" + kUpdateHost + kCurrentVersionPath, or with url. Does nothing
// while a check started this way is still running.
void StartUpdateCheck();
void StartUpdateCheck(const char* url);

// True while a check started by StartUpdateCheck has not ended.
bool UpdateCheckRunning();

// Main thread, once per frame when MainView exists: true once after a check
// that got an answer, and MainView::Layout then runs so that the instructions
// panel makes room for the notice (or takes it away). Nothing else of the
// update thread reaches MainView.
bool TakeUpdateLayoutRequest();
