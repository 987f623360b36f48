/*
 * Resolves a resource name to a readable path by trying a series of folders in turn, then loads
 * the file into a heap buffer the caller owns. ReadBundleResource chains the two steps through a
 * path buffer on its own stack. The executable's folder is worked out once and kept for the life
 * of the process, while the environment variable is read again on each search. A failed read
 * returns null and leaves the size, if asked for, at zero.
 */
#include "framework/gl/ResourceBundle.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

#include "model/RegularFile.h"

#ifndef BRILLORA_INSTALLED_RESOURCES
#define BRILLORA_INSTALLED_RESOURCES "/usr/local/share/brillora/resources"
#endif
#ifndef BRILLORA_BUILD_RESOURCES
#define BRILLORA_BUILD_RESOURCES ""
#endif

namespace {

constexpr size_t kZeroPadding = 32;

// The folder of the running executable, without a trailing '/'; empty when unknown.
const char* ExecutableFolder() {
  static char folder[kResourcePathSize] = {};
  static bool looked = false;
  if (!looked) {
    looked = true;
    char exe[kResourcePathSize];
    const ssize_t n = readlink("/proc/self/exe", exe, sizeof(exe) - 1);
    // readlink adds no terminator and cuts a long target silently, so a result filling all 259
    // bytes counts as possibly truncated and the folder stays empty.
    if (n > 0 && static_cast<size_t>(n) < sizeof(exe) - 1) {
      exe[n] = '\0';
      if (char* slash = std::strrchr(exe, '/')) {
        *slash = '\0';
        std::snprintf(folder, sizeof(folder), "%s", exe);
      }
    }
  }
  return folder;
}

// folder + "/" + name + "." + extension when it fits and the file exists.
bool TryFolder(const char* folder, const char* name, const char* extension, char* path) {
  // getenv gives null for an unset variable, and an empty folder would turn the path into
  // "/name.extension" at the filesystem root.
  if (!folder || !*folder) return false;
  const int n = std::snprintf(path, kResourcePathSize, "%s/%s.%s", folder, name, extension);
  if (n < 0 || static_cast<size_t>(n) >= kResourcePathSize) return false;
  return access(path, R_OK) == 0;
}

}  // namespace

bool FindBundleResource(const char* name, const char* extension, char* path) {
  if (!name || !extension || !path) return false;
  if (TryFolder(std::getenv("BRILLORA_RESOURCES"), name, extension, path)) return true;
  const char* exeFolder = ExecutableFolder();
  if (*exeFolder) {
    for (const char* below : {"resources", "../share/brillora/resources"}) {
      char folder[kResourcePathSize];
      const int n = std::snprintf(folder, sizeof(folder), "%s/%s", exeFolder, below);
      if (n > 0 && static_cast<size_t>(n) < sizeof(folder) && TryFolder(folder, name, extension, path)) {
        return true;
      }
    }
  }
  if (TryFolder(BRILLORA_INSTALLED_RESOURCES, name, extension, path)) return true;
  if (TryFolder(BRILLORA_BUILD_RESOURCES, name, extension, path)) return true;
  // TryFolder writes its candidate into path even when it fails, so the last one is wiped here.
  path[0] = '\0';
  return false;
}

std::unique_ptr<uint8_t[]> ReadWholeFile(const char* path, size_t* size) {
  if (size) *size = 0;
  std::vector<uint8_t> bytes;
  if (!path || !ReadRegularFile(path, input_limits::kSkinResource, bytes)) return nullptr;
  std::unique_ptr<uint8_t[]> data(new (std::nothrow) uint8_t[bytes.size() + kZeroPadding]);
  if (!data) return nullptr;
  // An empty vector's data() may be null, which memcpy must not be given even for zero bytes.
  if (!bytes.empty()) std::memcpy(data.get(), bytes.data(), bytes.size());
  std::memset(data.get() + bytes.size(), 0, kZeroPadding);
  if (size) *size = bytes.size();
  return data;
}

std::unique_ptr<uint8_t[]> ReadBundleResource(const char* name, const char* extension, size_t* size) {
  if (size) *size = 0;
  char path[kResourcePathSize];
  if (!FindBundleResource(name, extension, path)) return nullptr;
  return ReadWholeFile(path, size);
}
