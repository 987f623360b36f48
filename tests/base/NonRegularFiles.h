#pragma once
// Names that look like files but are not regular files, as a careless or
// hostile folder holds them: a FIFO (whose open would wait for a writer for
// good), a link to /dev/zero (which reads without end), a link to a FIFO and
// a folder. A reader given any of them must return at once with its own
// failure; a test that uses them passes only because the reader returns.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

struct SpecialFile {
  std::string kind;  // what it is, for failure messages
  std::string path;
};

// Makes one of each beside each other in folder, named stem + kind + suffix
// ("x-fifo.gem", "x-zero.gem", ...); the ones the system cannot make are left
// out with a failure.
inline std::vector<SpecialFile> MakeSpecialFiles(const std::string& folder, const std::string& stem,
                                                 const std::string& suffix) {
  std::vector<SpecialFile> made;
  const std::string base = folder + "/" + stem;
  const std::string fifo = base + "fifo" + suffix;
  if (mkfifo(fifo.c_str(), 0600) == 0) made.push_back({"FIFO", fifo});
  else ADD_FAILURE() << "mkfifo " << fifo;
  const std::string zero = base + "zero" + suffix;
  if (symlink("/dev/zero", zero.c_str()) == 0) made.push_back({"link to /dev/zero", zero});
  else ADD_FAILURE() << "symlink " << zero;
  const std::string toFifo = base + "tofifo" + suffix;
  if (symlink(fifo.c_str(), toFifo.c_str()) == 0) made.push_back({"link to a FIFO", toFifo});
  else ADD_FAILURE() << "symlink " << toFifo;
  const std::string dir = base + "folder" + suffix;
  if (mkdir(dir.c_str(), 0700) == 0) made.push_back({"folder", dir});
  else ADD_FAILURE() << "mkdir " << dir;
  return made;
}

// A regular file of size bytes that takes no room (a hole), for the size
// limits: false when it cannot be made.
inline bool MakeSparseFile(const std::string& path, long long size) {
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  if (fd < 0) return false;
  const bool ok = ftruncate(fd, static_cast<off_t>(size)) == 0;
  return close(fd) == 0 && ok;
}
