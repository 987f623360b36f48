/*
 * Wraps one C FILE at a time and ties writing to the program-wide FileWriteInProgress flag, which
 * a successful Open for writing raises and Close lowers. Transfer records a short write in error
 * rather than in its result, and IsDiskLow reads that flag before it looks at the free space.
 */
#include "base/FileStream.h"

#include <unistd.h>

#include <cstring>

#include "base/AppState.h"
#include "base/DocumentState.h"
#include "base/FileUtils.h"
#include "model/RegularFile.h"

FileStream::~FileStream() { Close(); }

bool FileStream::Open(const char* newPath, uint32_t newMode) {
  if (newMode != ModeRead && newMode != ModeWrite) return file != nullptr;
  if (file != nullptr) Close();
  // A cut path would name another file.
  if (newPath == nullptr || strlen(newPath) > kPathSize - 1) {
    path[0] = '\0';
    return false;
  }
  strcpy(path, newPath);
  mode = newMode;
  if (mode == ModeRead) {
    // Only a regular file, opened without blocking on a FIFO or a device.
    const int fd = OpenRegularFile(path, nullptr);
    if (fd >= 0) {
      file = fdopen(fd, "rb");
      // fdopen takes over the descriptor only when it succeeds, so on failure it has to be closed
      // here or it would leak.
      if (file == nullptr) close(fd);
    }
  } else {
    file = fopen(path, "wb");
    if (file != nullptr) {
      // Close leaves error alone, so IsDiskLow can still be asked after it.
      error = false;
      FileWriteInProgress = true;
    }
  }
  return file != nullptr;
}

void FileStream::Close() {
  if (file != nullptr) {
    // The order matters: fsync covers only what has left the C buffer, so the flush comes first.
    fflush(file);
    fsync(fileno(file));
    fclose(file);
    file = nullptr;
  }
  FileWriteInProgress = false;
}

uint32_t FileStream::Transfer(void* buffer, uint32_t count) {
  if (count == 0 || file == nullptr || buffer == nullptr) return 0;
  if (mode == ModeWrite) {
    if (fwrite(buffer, 1, count, file) != count) error = true;
    return count;
  }
  return static_cast<uint32_t>(fread(buffer, 1, count, file));
}

int FileStream::Skip(int32_t offset) {
  if (file == nullptr) return 0;
  return fseek(file, offset, SEEK_CUR) == 0 ? 1 : 0;
}

bool FileStream::IsDiskLow() const {
  if (mode != ModeWrite || !error) return false;
  uint64_t freeMB = 0;
  if (!QueryFreeDiskMB(AppDataFolder, &freeMB)) return true;
  return freeMB < kLowDiskThresholdMB;
}
