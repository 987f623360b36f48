/*
 * Decides which directory entries a folder browser lists and works out the folder paths it moves
 * between. The functions keep no state of their own and write only to local copies or the caller's
 * buffer. IsFolderEntry needs its folder to end in '/', because it appends the name directly.
 */
#include "browsers/FolderListing.h"

#include <sys/stat.h>

#include <cctype>
#include <cstdio>
#include <cstring>

#include "base/AppState.h"
#include "framework/ui/UITextEditing.h"

namespace {
constexpr size_t kFilterCapacity = 64;  // 63 characters of the filter string
}  // namespace

// Only the name is lower-cased, so a fragment holding a capital letter finds nothing.
bool NameMatchesFilter(const char* name, const char* filter) {
  if (!filter) return false;
  char lower[kPathCapacity];
  CopyCut(lower, sizeof lower, name);
  for (char* p = lower; *p; ++p) *p = static_cast<char>(std::tolower(static_cast<unsigned char>(*p)));
  char pieces[kFilterCapacity];
  CopyCut(pieces, sizeof pieces, filter);
  for (char* piece = pieces; piece;) {
    char* bar = std::strchr(piece, '|');
    if (bar) *bar = '\0';
    // An empty fragment, as in "a||b", is skipped because strstr would find it in every name.
    if (piece[0] != '\0' && std::strstr(lower, piece)) return true;
    piece = bar ? bar + 1 : nullptr;
  }
  return false;
}

bool IsFolderEntry(const char* folder, const dirent& e) {
  if (e.d_type == DT_DIR) return true;
  if (e.d_type != DT_UNKNOWN) return false;
  char path[2 * kPathCapacity];
  if (std::snprintf(path, sizeof path, "%s%s", folder, e.d_name) >= static_cast<int>(sizeof path)) return false;
  struct stat st;
  return lstat(path, &st) == 0 && S_ISDIR(st.st_mode);
}

// For '/a/b/' len drops to 4 and cut to 3, then 2, where the '/' is written. On false, out is left
// untouched.
bool ParentFolderOf(const char* folder, char* out) {
  char path[kPathCapacity];
  CopyCut(path, sizeof path, folder);
  size_t len = std::strlen(path);
  while (len > 1 && path[len - 1] == '/') --len;  // the first character stays
  size_t cut = len;
  while (cut > 0 && path[cut - 1] != '/') --cut;
  if (cut == 0) return false;  // no separator before the last name: nothing above it
  cut -= 1;                    // at the separator before the last name
  while (cut > 1 && path[cut - 1] == '/') --cut;
  path[cut] = '/';  // cut < len, so the '/' fits
  path[cut + 1] = '\0';
  CopyCut(out, kPathCapacity, path);
  return true;
}

void StartFolderPath(const char* start, char* out) {
  const size_t n = start ? std::strlen(start) : 0;
  const bool needsSlash = n > 0 && start[n - 1] != '/';
  // 258 characters without a final '/' still fit once it is added; 259 do not.
  if (n == 0 || n + (needsSlash ? 1 : 0) >= kPathCapacity) {
    CopyCut(out, kPathCapacity, AppDataFolder);
    return;
  }
  std::snprintf(out, kPathCapacity, "%s%s", start, needsSlash ? "/" : "");
}
