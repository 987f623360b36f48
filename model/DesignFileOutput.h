#pragma once
// Output for the design writers that never leaves a half-written file where
// a good one was: everything goes to a temporary file in the target's folder,
// and only a file whose every write, flush and close succeeded is renamed
// over the target. A symbolic link is written through (its target is
// replaced, the link stays), and a replaced file keeps its permissions.

#include <cstddef>
#include <cstdio>
#include <string>

class DesignFileOutput {
 public:
  DesignFileOutput() = default;
  DesignFileOutput(const DesignFileOutput&) = delete;
  DesignFileOutput& operator=(const DesignFileOutput&) = delete;
  // Removes the temporary file unless it was committed.
  ~DesignFileOutput();

  // Creates the temporary file beside the target. False when it cannot be
  // created (folder missing or not writable, empty path).
  bool Open(const char* path);

  // Append to the temporary file; a failure is remembered and makes Commit fail.
  void Write(const void* data, size_t size);
  void Write(const std::string& text) { Write(text.data(), text.size()); }
  void Print(const char* format, ...) __attribute__((format(printf, 2, 3)));

  // Flushes, syncs and closes the temporary file and renames it over the
  // target. False, with the target untouched, when any step failed.
  bool Commit();
  // For a writer with nothing to write: an existing target stays as it is,
  // a missing one appears as an empty file. False when that fails.
  bool CommitEmptyUnlessPresent();
  // Removes the temporary file; the target is untouched.
  void Abandon();

 private:
  std::string target_;  // after following symbolic links
  std::string temp_;
  FILE* file_ = nullptr;
  bool failed_ = false;
  bool targetExists_ = false;
};
