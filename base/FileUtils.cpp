/*
 * File services built on POSIX calls and C streams. Reading goes through OpenRegularFile, so
 * special files are refused before any data is touched; free space comes from statvfs; replacing a
 * file writes a sibling and renames it into place. Failures are reported through the return value,
 * and descriptors are closed on the failure paths too.
 */
#include "base/FileUtils.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <vector>

#include "base/AppState.h"
#include "model/RegularFile.h"

bool FileIsReadable(const char* path) {
  const int fd = OpenRegularFile(path, nullptr);
  if (fd < 0) return false;
  close(fd);
  return true;
}

int64_t GetFileSize(const char* path) {
  struct stat status;
  if (path == nullptr || stat(path, &status) != 0) return -1;
  return static_cast<int64_t>(status.st_size);
}

// The result is in whole MiB, rounded down: 5,000,000 available blocks of 4096 bytes are
// 20,480,000,000 bytes, which gives 19531.
bool QueryFreeDiskMB(const char* path, uint64_t* freeMB) {
  struct statvfs volume;
  // An empty path, which AppDataFolder holds at first, queries the volume of the working folder.
  if (path == nullptr || statvfs(path[0] != '\0' ? path : ".", &volume) != 0) return false;
  // Blocks times block size in 64 bits: a large volume overflows 32.
  const uint64_t bytes = static_cast<uint64_t>(volume.f_bavail) * static_cast<uint64_t>(volume.f_frsize);
  *freeMB = bytes >> 20;
  return true;
}

uint32_t GetFreeDiskMB() {
  uint64_t freeMB = 0;
  if (!QueryFreeDiskMB(AppDataFolder, &freeMB)) return 1024;
  return freeMB > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(freeMB);
}

bool CopyFile(const char* from, const char* to) {
  if (from == nullptr || to == nullptr) return false;
  const int fd = OpenRegularFile(from, nullptr);
  if (fd < 0) return false;
  FILE* in = fdopen(fd, "rb");
  if (in == nullptr) {
    close(fd);
    return false;
  }
  // Opening the target truncates it: copying a file onto itself would empty it.
  struct stat source, target;
  // Device and inode together identify a file, so this also catches links and different spellings
  // of one path. A target that does not exist yet fails stat and goes on to be created.
  if (fstat(fileno(in), &source) == 0 && stat(to, &target) == 0 && source.st_dev == target.st_dev &&
      source.st_ino == target.st_ino) {
    fclose(in);
    return false;
  }
  FILE* out = fopen(to, "wb");
  if (out == nullptr) {
    fclose(in);
    return false;
  }
  // Only a regular file that a failed copy left half-written is removed
  // (never a device or other special file named as the target).
  struct stat written;
  const bool regularTarget = fstat(fileno(out), &written) == 0 && S_ISREG(written.st_mode);
  char block[4096];
  bool ok = true;
  for (;;) {
    const size_t got = fread(block, 1, sizeof block, in);
    if (got > 0 && fwrite(block, 1, got, out) != got) {
      ok = false;
      break;
    }
    // A short block means end of file or a read error, and ferror tells them apart. A file of
    // 10000 bytes arrives as 4096, 4096 and 1808; one of 8192 needs a third read that returns 0.
    if (got < sizeof block) {
      if (ferror(in)) ok = false;
      break;
    }
  }
  fclose(in);
  // fclose writes out what is still buffered, so a full disk may show up only here.
  if (fclose(out) != 0) ok = false;
  if (!ok && regularTarget) remove(to);
  return ok;
}

namespace {

// write may take fewer bytes than asked, so the loop moves on by what was accepted. A call
// interrupted by a signal before it wrote anything is repeated.
bool WriteAll(int fd, const char* data, size_t size) {
  while (size > 0) {
    const ssize_t written = write(fd, data, size);
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += written;
    size -= static_cast<size_t>(written);
  }
  return true;
}

}  // namespace

bool ReplaceFileContents(const char* path, const void* data, size_t size) {
  if (path == nullptr || path[0] == '\0' || (data == nullptr && size > 0)) return false;
  const std::string temporary = std::string(path) + ".tmp";
  const int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) return false;
  bool ok = WriteAll(fd, static_cast<const char*>(data), size);
  // The data has to reach the device before the rename; otherwise a crash could leave path naming
  // a file whose content was never stored.
  if (ok && fsync(fd) != 0) ok = false;
  if (close(fd) != 0) ok = false;
  if (ok && rename(temporary.c_str(), path) != 0) ok = false;
  if (!ok) unlink(temporary.c_str());
  return ok;
}

bool MakeAbsolutePath(const char* path, std::string* absolute) {
  if (path == nullptr || path[0] == '\0') return false;
  if (path[0] == '/') {
    *absolute = path;
    return true;
  }
  std::vector<char> folder(PATH_MAX);
  if (getcwd(folder.data(), folder.size()) == nullptr) return false;
  *absolute = folder.data();
  // The working folder can be "/" itself, which already ends in the separator: "a" then gives
  // "/a", not "//a".
  if (absolute->empty() || absolute->back() != '/') absolute->push_back('/');
  *absolute += path;
  return true;
}
