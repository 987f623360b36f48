#include "app/PlatformActions.h"

#include <cstdio>
#include <string>

#include "app/MainView.h"
#include "app/ReturnCodes.h"
#include "app/UserManual.h"
#include "base/FileUtils.h"
#include "base/PlatformBridge.h"

char PrintedPdfPath[kPathCapacity] = {};

namespace {

// "scheme:rest" with a letter first, then letters, digits, '+', '-' or '.',
// and only printable ASCII without blanks after it.
bool IsWellFormedUrl(const char* url) {
  if (url == nullptr) return false;
  auto isLetter = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
  if (!isLetter(url[0])) return false;
  const char* c = url + 1;
  while (isLetter(*c) || (*c >= '0' && *c <= '9') || *c == '+' || *c == '-' || *c == '.') ++c;
  if (*c != ':' || c[1] == '\0') return false;
  for (++c; *c != '\0'; ++c)
    if (static_cast<unsigned char>(*c) <= ' ' || static_cast<unsigned char>(*c) >= 0x7f) return false;
  return true;
}

std::string ManualPath() { return std::string(AppDataFolder) + kUserManualFileName; }

// A sheet or the manual that no viewer opened, named as the launcher had it
// (absolute), so the user can open it another way.
void ShowNotOpened(const std::string& file) {
  if (!MainViewInstance) return;
  std::string path = file, manual;
  if (!MakeAbsolutePath(file.c_str(), &path)) path = file;
  const bool isManual = AppDataFolder[0] != '\0' && MakeAbsolutePath(ManualPath().c_str(), &manual) && path == manual;
  const char* line = "Could not open the design sheet. It was saved as";
  if (isManual) {
    line = FileIsReadable(path.c_str()) ? "Could not open the user manual. It was saved as"
                                        : "Could not write the user manual";
  }
  MainViewInstance->ShowFileMessage("Warning", line, path.c_str());
}

}  // namespace

bool OpenUrl(const char* url) {
  if (!IsWellFormedUrl(url)) return false;
  return LaunchUrl(url);
}

bool OpenPrintedPdf() {
  if (PrintedPdfPath[0] == '\0') return false;
  return LaunchDocument(PrintedPdfPath);
}

bool OpenUserManual() {
  if (AppDataFolder[0] == '\0') return false;
  const std::string folder = AppDataFolder;
  const std::string oldManual = folder + kOldUserManualFileName;
  if (FileIsReadable(oldManual.c_str())) remove(oldManual.c_str());

  // Written once per version and kept; a missing or damaged copy (a write cut
  // short, a different size) is written again.
  const std::string manual = ManualPath();
  if (GetFileSize(manual.c_str()) != static_cast<int64_t>(kUserManualPdfSize))
    ReplaceFileContents(manual.c_str(), kUserManualPdf, kUserManualPdfSize);
  return LaunchDocument(manual.c_str());
}

bool PerformOpenAction(uint32_t returnCode) {
  switch (returnCode) {
    case ReturnCodes::OpenTutorials:
      OpenUrl(kTutorialsUrl);
      return true;
    case ReturnCodes::OpenUserManual:
      if (!OpenUserManual() && AppDataFolder[0] != '\0') ShowNotOpened(ManualPath());
      return true;
    case ReturnCodes::OpenPrintedPdf:
      if (!OpenPrintedPdf() && PrintedPdfPath[0] != '\0') ShowNotOpened(PrintedPdfPath);
      return true;
    case ReturnCodes::OpenUpdatePage:
      OpenUrl(kUpdatePageUrl);
      return true;
    default:
      return false;
  }
}

void ReportFailedOpenings() {
  // Every document the core launches is a sheet or the manual.
  std::string path;
  while (TakeFailedDocument(&path)) ShowNotOpened(path);
}
