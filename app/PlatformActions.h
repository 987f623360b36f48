#pragma once
// The platform actions behind the return codes that open something: a web
// page, the printed sheet, the user manual. They reach the platform through
// the launcher of the platform bridge (base/PlatformBridge.h).

#include <cstddef>
#include <cstdint>

#include "AppVersion.h"
#include "base/AppState.h"

// The product's web pages. The product has no web presence yet: the hosts
// lie under the reserved .invalid domain, so nothing is ever contacted.
inline constexpr const char* kProductWebHost = "www.brillora.invalid";
inline constexpr const char* kTutorialsUrl = "https://www.brillora.invalid/tutorials";
inline constexpr const char* kUpdatePageUrl = "https://www.brillora.invalid/update";

// The file names of the user manual in AppDataFolder: this version's, and the
// one older versions wrote (deleted when the manual is requested).
inline constexpr const char* kUserManualFileName = "User Manual " BRILLORA_VERSION_MAJOR_MINOR ".pdf";
inline constexpr const char* kOldUserManualFileName = "User Manual.pdf";

// Path of the PDF that the printing code saved last.
extern char PrintedPdfPath[kPathCapacity];

// Opens a URL in the default browser. A URL that cannot be formed (empty, not
// "scheme:" followed by printable ASCII without blanks) is not opened.
bool OpenUrl(const char* url);
// Opens the file at PrintedPdfPath (made absolute) with its default application.
bool OpenPrintedPdf();
// Deletes an older manual, writes kUserManualFileName into AppDataFolder when
// it is missing or its size differs from the built-in one (temporary file and
// rename), then opens it whether or not the write succeeded. False when
// AppDataFolder is not set or the launcher refused.
bool OpenUserManual();

// Performs the return codes that open something (OpenTutorials,
// OpenUserManual, OpenPrintedPdf, OpenUpdatePage); true when the bit was one of
// them. The others (title, quit, panels) are the shell's own. A sheet or a
// manual the launcher refused is named in a message box, so the user can
// open the file another way.
bool PerformOpenAction(uint32_t returnCode);

// Once a frame: a sheet or the manual whose viewer failed after the launch
// (no PDF viewer) is named in a message box the same way.
void ReportFailedOpenings();
