#pragma once
// Opening and reading the files the program takes in: the design files, the
// DataVue catalogue and its archives, the lighting models, the material
// library, the settings, language and recents files, UI skin files and the
// source of a pasted file. Every one of them is opened here.
//
// Only a regular file is read. The name is opened without blocking, so that
// a FIFO (whose open waits for a writer) or a device named like a design
// never stalls the caller; the status is taken from the open descriptor and
// anything that is not a regular file (a FIFO, /dev/zero and other devices,
// a folder, a socket) is refused. A link to a regular file reads as that
// file. Special files are refused by name before they are opened at all, so
// opening one has no side effect; the check on the descriptor catches a name
// swapped in between.
//
// Each kind of file is read whole, up to its largest size below: far above
// any real file of its kind, far below what would strain memory. A larger
// file is refused as a whole, never read in part.
//
// Header-only, so that every layer reads its files the same way without
// linking the model.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace input_limits {

// A .brl, .gem or .asc design: one of several thousand facets is about a
// megabyte (the .brl, which keeps every corner, the largest).
inline constexpr size_t kDesign = size_t{32} << 20;
// DLIST.DBF, 212 bytes a record: 150,000 designs fit.
inline constexpr size_t kDatavueCatalogue = size_t{32} << 20;
// A .STO archive: thousands of .asc texts of a few kilobytes each.
inline constexpr size_t kDatavueArchive = size_t{64} << 20;
// A 256 x 256 lighting model: even 16-bit RGBA stored without compression
// is 0.5 MB; the rest leaves room for ancillary chunks.
inline constexpr size_t kLightingModel = size_t{16} << 20;
// materials.xml: a saved line is at most about 600 bytes, so this holds
// several thousand materials.
inline constexpr size_t kMaterials = size_t{4} << 20;
// The settings file, a language file, the recents list, palettes and font
// settings: a few hundred lines each.
inline constexpr size_t kSettings = size_t{4} << 20;
// A font page or texture of a UI skin (a 4096 x 4096 RGBA image is 64 MB).
inline constexpr size_t kSkinResource = size_t{80} << 20;
// The desktop's user-dirs.dirs, a few lines.
inline constexpr size_t kUserDirs = size_t{64} << 10;

}  // namespace input_limits

// Bytes asked of one read while the end of a file is looked for.
inline constexpr size_t kRegularFileReadStep = size_t{64} << 10;

// Opens the regular file at path for reading; its size when it was opened
// goes to *size. -1 when it cannot be opened or is not a regular file. The
// caller closes the descriptor. With a folder's descriptor, a relative path
// is taken in that folder. O_NONBLOCK stays set: reads of a regular file
// never wait on it.
inline int OpenRegularFileAt(int folderFd, const char* path, uint64_t* size) {
  if (path == nullptr || path[0] == '\0') return -1;
  struct stat st;
  // A name that is already known to be something else is never opened.
  if (fstatat(folderFd, path, &st, 0) != 0 || !S_ISREG(st.st_mode)) return -1;
  const int fd = openat(folderFd, path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return -1;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    return -1;
  }
  if (size != nullptr) *size = static_cast<uint64_t>(st.st_size);
  return fd;
}

inline int OpenRegularFile(const char* path, uint64_t* size) { return OpenRegularFileAt(AT_FDCWD, path, size); }

// The whole content of the regular file at path, at most maxBytes. False,
// with data empty, when the file cannot be opened or read, is not a regular
// file, or holds more than maxBytes (also when it grows past that while it
// is read).
inline bool ReadRegularFile(const char* path, size_t maxBytes, std::vector<uint8_t>& data) {
  data.clear();
  uint64_t size = 0;
  const int fd = OpenRegularFile(path, &size);
  if (fd < 0) return false;
  bool ok = size <= maxBytes;
  std::vector<uint8_t> bytes;
  if (ok) {
    bytes.resize(static_cast<size_t>(size));
    // Read to the end, not just the size taken at opening: a file that grows
    // meanwhile past the limit is refused too.
    size_t got = 0;
    for (;;) {
      if (got == bytes.size()) {
        if (got > maxBytes) {
          ok = false;
          break;
        }
        bytes.resize(std::min(maxBytes + 1, got + kRegularFileReadStep));
      }
      const ssize_t n = read(fd, bytes.data() + got, bytes.size() - got);
      if (n < 0) {
        if (errno == EINTR) continue;
        ok = false;
        break;
      }
      if (n == 0) break;
      got += static_cast<size_t>(n);
    }
    bytes.resize(got);
  }
  close(fd);
  if (ok) data.swap(bytes);
  return ok;
}
