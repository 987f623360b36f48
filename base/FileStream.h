#pragma once
// A buffered file stream. While a stream is open for writing it holds
// FileWriteInProgress, so that nothing edits the design while it is written.

#include <cstdint>
#include <cstdio>

class FileStream {
 public:
  static constexpr uint32_t ModeRead = 0;
  static constexpr uint32_t ModeWrite = 1;
  static constexpr int kPathSize = 256;  // 255 characters + NUL

  FileStream() = default;
  ~FileStream();  // Close
  FileStream(const FileStream&) = delete;
  FileStream& operator=(const FileStream&) = delete;

  // ModeRead opens a regular file "rb" (anything else is refused, without
  // blocking); ModeWrite opens "wb", clears the error and sets
  // FileWriteInProgress when the file opened. A file still open is closed
  // first. Any other mode keeps the file already open. A path of more than
  // 255 characters is refused. True when a file is open afterwards.
  bool Open(const char* path, uint32_t mode);
  // Flushes, syncs the data to the storage device and closes; always clears
  // FileWriteInProgress, also when no file was open.
  void Close();
  // 0 for a zero count or no open file. Writing: returns count and sets the
  // error when fewer bytes were written. Reading: returns the bytes read.
  uint32_t Transfer(void* buffer, uint32_t count);
  // Seeks relative to the current position: 1 done, 0 failed or no file.
  int Skip(int32_t offset);
  // True only in write mode after a short write, and then when the volume of
  // AppDataFolder cannot be queried or has less than 10 MiB free.
  bool IsDiskLow() const;

  bool error = false;
  FILE* file = nullptr;
  uint32_t mode = ModeRead;
  char path[kPathSize] = {};
};

inline constexpr uint64_t kLowDiskThresholdMB = 10;
