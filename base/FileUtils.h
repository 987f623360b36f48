#pragma once
// Small file services shared by the browsers, the recents list, the settings
// store and the user manual.

#include <cstddef>
#include <cstdint>
#include <string>

// A regular file that opens for reading; false for a missing or unreadable
// file and for anything else (a FIFO, a device, a folder), which is never
// opened in a way that could block.
bool FileIsReadable(const char* path);
// The file's size from its status; -1 when it cannot be queried.
int64_t GetFileSize(const char* path);
// Free space available to the user on the volume of AppDataFolder, in MiB
// (clamped to the u32 range); 1024 when the volume cannot be queried.
uint32_t GetFreeDiskMB();
// The same query without the fallback: false when the volume cannot be queried.
bool QueryFreeDiskMB(const char* path, uint64_t* freeMB);
// Copies from to to in 4096-byte blocks. False when either file cannot be
// opened, when from is not a regular file, when both name the same file, or
// when any read, write or close fails (a partial regular target file is
// removed).
bool CopyFile(const char* from, const char* to);
// Writes size bytes as the whole new content of path: a temporary file in the
// same folder, synced, then renamed over path, so a failure midway leaves the
// old file as it was. False on any failure.
bool ReplaceFileContents(const char* path, const void* data, size_t size);
// path when it starts with '/', else the working folder + '/' + path. False for
// an empty path or when the working folder cannot be read.
bool MakeAbsolutePath(const char* path, std::string* absolute);
