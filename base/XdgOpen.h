#pragma once
// The Linux launcher behind PlatformBridge::OpenUrl and OpenDocument, in plain
// POSIX so that any shell can use it: xdg-open started with posix_spawnp and
// an argument vector (never through a command shell), reaped by a detached
// thread so the caller never waits (xdg-open may wait for the viewer to exit).

// Starts program (looked up in PATH) with the one argument. False when it
// cannot be started. The child is reaped in the background.
bool SpawnDetached(const char* program, const char* argument);

// Opens a URL or an absolute file path with the user's default application.
// Refuses an empty target and one starting with '-' (it would read as an option).
bool XdgOpen(const char* target);
