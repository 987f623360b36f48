#pragma once
// Hands a fuzz input to a reader that takes a path: the bytes go into one
// memory-backed file, reached through /proc/self/fd.

#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <string>

class FuzzInputFile {
 public:
  FuzzInputFile() : fd_(memfd_create("design", 0)), path_("/proc/self/fd/" + std::to_string(fd_)) {}
  ~FuzzInputFile() { close(fd_); }

  const char* Fill(const uint8_t* data, size_t size) {
    if (ftruncate(fd_, 0) != 0) return nullptr;
    size_t done = 0;
    while (done < size) {
      const ssize_t n = pwrite(fd_, data + done, size - done, static_cast<off_t>(done));
      if (n <= 0) return nullptr;
      done += static_cast<size_t>(n);
    }
    return path_.c_str();
  }

 private:
  int fd_;
  std::string path_;
};
