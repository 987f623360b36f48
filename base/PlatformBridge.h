#pragma once
// What the core asks of the platform shell while it runs: the save and folder
// panels, the pasteboard, and the launcher that opens web pages and documents
// with the user's default applications. The shell implements PlatformBridge
// and registers it with SetPlatformBridge; the core calls the free functions
// below, which keep the fixed limits (paths of at most 259 characters,
// pasteboard text of at most 1023 bytes, 1 for OK and 0 for cancel).
//
// Without a registered bridge, the headless default answers every panel with
// cancel, keeps the pasteboard in memory and refuses to launch anything.
// Main thread only.

#include <cstddef>
#include <string>

class PlatformBridge {
 public:
  virtual ~PlatformBridge() = default;

  // Modal save panel: title and message both message; only fileType allowed
  // (the extension may be hidden); proposedName and folder as starting point.
  // True with the chosen path in *chosenPath on OK.
  virtual bool ShowSavePanel(const char* message, const char* proposedName, const char* folder,
                             const char* fileType, std::string* chosenPath) = 0;
  // Modal folder chooser (folders only, new folders allowed, button "Choose").
  // True with the first chosen folder in *chosenPath on OK.
  virtual bool ChooseFolder(const char* message, std::string* chosenPath) = 0;
  // Clears the pasteboard and puts the text (UTF-8) on it as one string.
  virtual void CopyTextToPasteboard(const char* text) = 0;
  // True with the first string of the pasteboard in *text; false when it holds none.
  virtual bool PasteTextFromPasteboard(std::string* text) = 0;
  // Opens a URL in the default browser. True when it was handed over.
  virtual bool OpenUrl(const char* url) = 0;
  // Opens the file at an absolute path with its default application.
  virtual bool OpenDocument(const char* absolutePath) = 0;
  // A document OpenDocument handed over whose opener then failed (no
  // application for it, say): true with its path, oldest first. A bridge
  // that learns nothing after handing over answers false.
  virtual bool TakeFailedDocument(std::string* absolutePath) {
    (void)absolutePath;
    return false;
  }
};

// Registers the bridge the core uses (null: back to the headless default).
// The bridge stays owned by the caller and must outlive its registration.
void SetPlatformBridge(PlatformBridge* bridge);
PlatformBridge& GetPlatformBridge();

inline constexpr size_t kPasteboardCapacity = 1024;  // 1023 bytes + NUL

// 1 with the chosen path (at most 259 characters, terminated) in pathOut, which
// holds at least 260 bytes; 0 on cancel or for a path that does not fit
// (pathOut is then left as it was).
int ShowSavePanel(const char* message, char* pathOut, const char* proposedName, const char* folder,
                  const char* fileType);
// 1 with the chosen folder (at most capacity - 1 characters, terminated) in
// pathOut; 0 on cancel or for a path that does not fit.
int ChooseFolder(const char* message, char* pathOut, size_t capacity);
void CopyTextToPasteboard(const char* text);
// Null when the pasteboard holds no text; else its first text cut to 1023
// bytes, in a zero-filled buffer valid until the next call.
const char* PasteTextFromPasteboard();

// The clipboard as the text controls see it.
void ClipboardSetText(const char* text);
const char* ClipboardGetText();

// The launcher: hands a URL, or a file path made absolute, to the bridge.
bool LaunchUrl(const char* url);
bool LaunchDocument(const char* path);
// The bridge's TakeFailedDocument: a launched document that was not opened.
bool TakeFailedDocument(std::string* absolutePath);
