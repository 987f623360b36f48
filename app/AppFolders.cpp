// The application data folder and the user's documents folder.

#include "app/AppFolders.h"

#include <sys/stat.h>
#include <sys/types.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "app/AppEntry.h"
#include "app/PlatformActions.h"
#include "base/AppState.h"
#include "model/RegularFile.h"

namespace {

// Finds the user's documents folder and builds the program's data folder inside it. The lookup
// starts from HOME, reads the user-dirs.dirs text line by line for a documents entry, and falls
// back to a fixed name under home. Creation takes a documents folder path, checks that the longest
// entry name still fits a path buffer, makes the folders and sets AppDataFolder last. That shared
// path is empty after any failed call, which other code can test before it builds file names.
constexpr const char* kAppFolderName = "Brillora/";

bool ReadSmallFile(const std::string& path, std::string* text) {
  std::vector<uint8_t> bytes;
  if (!ReadRegularFile(path.c_str(), input_limits::kUserDirs, bytes)) return false;
  text->assign(bytes.begin(), bytes.end());
  return true;
}

// One line: XDG_DOCUMENTS_DIR="value". False when the line is anything else.
bool ParseDocumentsLine(const std::string& line, const std::string& home, std::string* folder) {
  static const char kKey[] = "XDG_DOCUMENTS_DIR";
  size_t i = 0;
  while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
  // Here i is at most line.size(), so compare cannot throw; a line that is too short just compares
  // unequal.
  if (line.compare(i, sizeof kKey - 1, kKey) != 0) return false;
  i += sizeof kKey - 1;
  while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
  // A longer key such as XDG_DOCUMENTS_DIR2 ends here too, because its next character is not '='.
  if (i >= line.size() || line[i] != '=') return false;
  ++i;
  while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
  if (i >= line.size() || line[i] != '"') return false;
  ++i;

  std::string value;
  bool closed = false;
  for (; i < line.size(); ++i) {
    const char c = line[i];
    // An escaped quote joins the value without closing it. A backslash that ends the line is kept
    // as a plain character, and the line then fails as unclosed.
    if (c == '\\' && i + 1 < line.size()) {
      value += line[++i];
    } else if (c == '"') {
      closed = true;
      break;
    } else {
      value += c;
    }
  }
  if (!closed) return false;

  std::string path;
  // The character after $HOME must be '/' or nothing: with home "/home/u", "$HOME/Docs" gives
  // "/home/u/Docs", while "$HOMEX/Docs" is refused below.
  if (value.compare(0, 5, "$HOME") == 0 && (value.size() == 5 || value[5] == '/')) {
    path = home + value.substr(5);
  } else if (!value.empty() && value[0] == '/') {
    path = value;
  } else {
    return false;  // relative paths are not valid in this file
  }
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  // Both sides lose their trailing slashes before the comparison, so "$HOME/" still counts as the
  // home folder itself.
  std::string homeTrimmed = home;
  while (homeTrimmed.size() > 1 && homeTrimmed.back() == '/') homeTrimmed.pop_back();
  if (path.empty() || path == homeTrimmed) return false;
  *folder = path;
  return true;
}

// mkdir -p: each missing folder of the path, mode 0777 (less the umask).
void MakeFolders(const char* path) {
  char partial[kPathCapacity];
  const size_t n = std::strlen(path);
  if (n >= sizeof partial) return;
  // Starting at 1 skips the leading '/', which would give an empty path. "/a/b" makes "/a" at i =
  // 2 and "/a/b" at i = 4.
  for (size_t i = 1; i <= n; ++i) {
    if (i == n || path[i] == '/') {
      std::memcpy(partial, path, i);
      partial[i] = '\0';
      mkdir(partial, 0777);
    }
  }
}

}  // namespace

size_t LongestAppDataEntry() {
  size_t longest = std::strlen(kUserManualFileName);
  for (const char* name : kAppDataSubFolders) longest = std::max(longest, std::strlen(name));
  for (const char* name : {"config", "recents", "materials.xml", kOldUserManualFileName})
    longest = std::max(longest, std::strlen(name));
  return longest;
}

bool DocumentsFolderFromUserDirs(const std::string& text, const std::string& home, std::string* folder) {
  bool found = false;
  size_t start = 0;
  // A last line without a newline sets start to size + 1, which ends the loop: "a\nb" has lines at
  // 0 and 2, then start is 4.
  while (start <= text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::string candidate;
    if (ParseDocumentsLine(line, home, &candidate)) {
      *folder = candidate;
      found = true;
    }
    start = end + 1;
  }
  return found;
}

std::string LanguageFileBase(const char* language) {
  if (!language || language[0] == '\0') return "english";
  for (const char* p = language; *p; ++p) {
    // isalnum is undefined for negative values, which a plain char can hold for non-ASCII bytes.
    const unsigned char c = static_cast<unsigned char>(*p);
    // Refusing '/' and '.' keeps the name inside its folder: "../x" gives "english".
    if (!std::isalnum(c) && c != '_' && c != '-') return "english";
  }
  return language;
}

// ---------------------------------------------------------------------------
// Entry functions
// ---------------------------------------------------------------------------

std::string UserDocumentsFolder() {
  const char* homeValue = std::getenv("HOME");
  if (!homeValue || homeValue[0] == '\0') return std::string();
  const std::string home = homeValue;

  const char* configHome = std::getenv("XDG_CONFIG_HOME");
  const std::string configFolder =
      (configHome && configHome[0] == '/') ? std::string(configHome) : home + "/.config";
  std::string text, folder;
  if (ReadSmallFile(configFolder + "/user-dirs.dirs", &text) && DocumentsFolderFromUserDirs(text, home, &folder))
    return folder;
  return home + "/Documents";
}

bool CreateAppFolders(const char* documentsFolder) {
  AppDataFolder[0] = '\0';
  if (!documentsFolder || documentsFolder[0] == '\0') return false;

  // Bounded: the folder with every name the program puts into it must fit a
  // path field, or later paths would be cut and name other files.
  const size_t length = std::strlen(documentsFolder);
  const char last = documentsFolder[length - 1];
  const char* separator = (last == '/' || last == '\\') ? "" : "/";
  char folder[kPathCapacity];
  const int n = std::snprintf(folder, sizeof folder, "%s%s%s", documentsFolder, separator, kAppFolderName);
  // snprintf returns the uncut length, so a folder that was cut is caught here as well. The sum
  // may reach kPathCapacity - 1 at most, which leaves one byte for the NUL.
  if (n < 0 || static_cast<size_t>(n) + LongestAppDataEntry() >= kPathCapacity) return false;

  // The documents folder itself may not exist yet. Failures (a folder that
  // exists, no permission) are ignored: each writer reports its own.
  MakeFolders(documentsFolder);
  mkdir(folder, 0777);
  for (const char* sub : kAppDataSubFolders) {
    char path[kPathCapacity];
    std::snprintf(path, sizeof path, "%s%s", folder, sub);
    mkdir(path, 0777);
  }
  // Copies n characters and the NUL. This is reached even when a mkdir failed, so a true result
  // does not prove that the folders exist.
  std::memcpy(AppDataFolder, folder, static_cast<size_t>(n) + 1);
  return true;
}
