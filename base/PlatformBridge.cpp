/*
 * Routes panel, pasteboard and opening requests to the registered PlatformBridge, or to a headless
 * one when none is set. The panel and pasteboard functions adapt C strings for it: null texts go
 * in as empty ones, and a chosen path comes back in a std::string that reaches the caller's buffer
 * only when it fits whole.
 */
#include "base/PlatformBridge.h"

#include <cstring>

#include "base/AppState.h"
#include "base/FileUtils.h"

namespace {

// Used while no shell has registered a bridge (tests, headless runs).
class HeadlessPlatformBridge final : public PlatformBridge {
 public:
  bool ShowSavePanel(const char*, const char*, const char*, const char*, std::string*) override {
    return false;
  }
  bool ChooseFolder(const char*, std::string*) override { return false; }
  void CopyTextToPasteboard(const char* text) override {
    pasteboard_ = text;
    hasText_ = true;
  }
  bool PasteTextFromPasteboard(std::string* text) override {
    // Tells a pasteboard never written to from one holding an empty text, which pastes
    // successfully.
    if (!hasText_) return false;
    *text = pasteboard_;
    return true;
  }
  bool OpenUrl(const char*) override { return false; }
  bool OpenDocument(const char*) override { return false; }

 private:
  std::string pasteboard_;
  bool hasText_ = false;
};

HeadlessPlatformBridge headlessBridge;
PlatformBridge* currentBridge = nullptr;
char pastedText[kPasteboardCapacity];

// Copies text into out (capacity bytes) only when all of it fits.
bool CopyWhole(const std::string& text, char* out, size_t capacity) {
  // Zero capacity is tested before the subtraction, which would wrap around to a huge limit. A
  // capacity of 260 accepts up to 259 characters.
  if (out == nullptr || capacity == 0 || text.size() > capacity - 1) return false;
  // A NUL inside the text would end the C string early, and the shortened path would name
  // something else.
  if (memchr(text.data(), '\0', text.size()) != nullptr) return false;
  memcpy(out, text.c_str(), text.size() + 1);
  return true;
}

}  // namespace

// Only the pointer is kept, so the bridge must stay alive while it is registered. Passing null
// brings the headless bridge back.
void SetPlatformBridge(PlatformBridge* bridge) { currentBridge = bridge; }

PlatformBridge& GetPlatformBridge() {
  return currentBridge != nullptr ? *currentBridge : headlessBridge;
}

int ShowSavePanel(const char* message, char* pathOut, const char* proposedName, const char* folder,
                  const char* fileType) {
  std::string chosen;
  if (!GetPlatformBridge().ShowSavePanel(message ? message : "", proposedName ? proposedName : "",
                                         folder ? folder : "", fileType ? fileType : "", &chosen))
    return 0;
  // pathOut needs room for kPathCapacity bytes. A path that does not fit gives 0, just like no
  // choice, and leaves pathOut as it was.
  return CopyWhole(chosen, pathOut, kPathCapacity) ? 1 : 0;
}

int ChooseFolder(const char* message, char* pathOut, size_t capacity) {
  std::string chosen;
  if (!GetPlatformBridge().ChooseFolder(message ? message : "", &chosen)) return 0;
  return CopyWhole(chosen, pathOut, capacity) ? 1 : 0;
}

void CopyTextToPasteboard(const char* text) { GetPlatformBridge().CopyTextToPasteboard(text ? text : ""); }

const char* PasteTextFromPasteboard() {
  std::string text;
  if (!GetPlatformBridge().PasteTextFromPasteboard(&text)) return nullptr;
  memset(pastedText, 0, sizeof pastedText);
  // Unlike a path, a long text is cut to fit. The last byte stays zero from the memset and ends
  // the string. The result lives in a shared buffer that the next successful paste overwrites, so
  // callers must copy what they want to keep.
  const size_t n = text.size() < kPasteboardCapacity - 1 ? text.size() : kPasteboardCapacity - 1;
  memcpy(pastedText, text.data(), n);
  return pastedText;
}

void ClipboardSetText(const char* text) { CopyTextToPasteboard(text); }

const char* ClipboardGetText() { return PasteTextFromPasteboard(); }

bool LaunchUrl(const char* url) {
  if (url == nullptr || url[0] == '\0') return false;
  return GetPlatformBridge().OpenUrl(url);
}

bool LaunchDocument(const char* path) {
  std::string absolute;
  // The bridge gets an absolute path, so what it opens does not depend on its own idea of the
  // working folder.
  if (!MakeAbsolutePath(path, &absolute)) return false;
  return GetPlatformBridge().OpenDocument(absolute.c_str());
}

// The headless bridge does not override this call, so without a shell the base class answers it.
bool TakeFailedDocument(std::string* absolutePath) {
  return absolutePath != nullptr && GetPlatformBridge().TakeFailedDocument(absolutePath);
}
