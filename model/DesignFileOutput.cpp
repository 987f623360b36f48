#include "model/DesignFileOutput.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdarg>

namespace {

std::string FolderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

std::string NameOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Follows symbolic links (dangling ones too) to the file that is really
// written. The bound matches the kernel's own limit on nested links.
bool ResolveLinks(std::string& path) {
  for (int hops = 0; hops < 40; ++hops) {
    struct stat st;
    if (lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return true;
    std::string link(static_cast<size_t>(st.st_size > 0 ? st.st_size : 0) + 256, '\0');
    const ssize_t n = readlink(path.c_str(), link.data(), link.size());
    if (n <= 0 || static_cast<size_t>(n) >= link.size()) return false;
    link.resize(static_cast<size_t>(n));
    path = link[0] == '/' ? link : FolderOf(path) + "/" + link;
  }
  return false;  // a loop of links
}

std::atomic<unsigned> gTempCounter{0};

}  // namespace

DesignFileOutput::~DesignFileOutput() { Abandon(); }

bool DesignFileOutput::Open(const char* path) {
  Abandon();
  failed_ = false;
  if (path == nullptr || path[0] == '\0') return false;
  target_ = path;
  if (!ResolveLinks(target_)) return false;

  struct stat st;
  targetExists_ = stat(target_.c_str(), &st) == 0;
  if (targetExists_ && S_ISDIR(st.st_mode)) return false;

  // A hidden name in the same folder, so the final rename stays on one file
  // system. 0666 lets the umask decide, as a plain fopen would.
  const std::string stem = FolderOf(target_) + "/." + NameOf(target_) + ".tmp";
  int fd = -1;
  for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
    temp_ = stem + std::to_string(getpid()) + "-" + std::to_string(gTempCounter.fetch_add(1));
    fd = open(temp_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0 && errno != EEXIST) break;
  }
  if (fd < 0) {
    temp_.clear();
    return false;
  }
  if (targetExists_) (void)fchmod(fd, st.st_mode & 07777);  // best effort: keep the user's permissions
  file_ = fdopen(fd, "wb");
  if (file_ == nullptr) {
    close(fd);
    unlink(temp_.c_str());
    temp_.clear();
    return false;
  }
  return true;
}

void DesignFileOutput::Write(const void* data, size_t size) {
  if (file_ == nullptr || failed_ || size == 0) return;
  if (std::fwrite(data, 1, size, file_) != size) failed_ = true;
}

void DesignFileOutput::Print(const char* format, ...) {
  if (file_ == nullptr || failed_) return;
  va_list args;
  va_start(args, format);
  if (std::vfprintf(file_, format, args) < 0) failed_ = true;
  va_end(args);
}

bool DesignFileOutput::Commit() {
  if (file_ == nullptr) return false;
  bool ok = !failed_ && std::fflush(file_) == 0 && std::ferror(file_) == 0;
  ok = ok && fsync(fileno(file_)) == 0;
  ok = (std::fclose(file_) == 0) && ok;
  file_ = nullptr;
  ok = ok && std::rename(temp_.c_str(), target_.c_str()) == 0;
  if (!ok) unlink(temp_.c_str());
  temp_.clear();
  return ok;
}

bool DesignFileOutput::CommitEmptyUnlessPresent() {
  if (file_ == nullptr) return false;
  if (!targetExists_) return Commit();  // the temporary file is still empty
  Abandon();
  return true;
}

void DesignFileOutput::Abandon() {
  if (file_ != nullptr) {
    std::fclose(file_);
    file_ = nullptr;
  }
  if (!temp_.empty()) {
    unlink(temp_.c_str());
    temp_.clear();
  }
}
