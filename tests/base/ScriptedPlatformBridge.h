#pragma once
// A PlatformBridge for tests: answers from scripted results and records every
// call. Register it with SetPlatformBridge (ScopedPlatformBridge does both).

#include <string>
#include <vector>

#include "base/PlatformBridge.h"

class ScriptedPlatformBridge : public PlatformBridge {
 public:
  struct Call {
    std::string function;  // "ShowSavePanel", "ChooseFolder", "Copy", "Paste", "OpenUrl", "OpenDocument"
    std::vector<std::string> arguments;
  };

  // Scripted answers. A panel answers OK with its path when its flag is set.
  bool savePanelOk = false;
  std::string savePanelPath;
  bool chooseFolderOk = false;
  std::string chooseFolderPath;
  bool pasteboardHasText = false;
  std::string pasteboardText;  // also what CopyTextToPasteboard stores
  bool launchSucceeds = true;
  // Documents whose opener failed after the launch, as TakeFailedDocument
  // hands them out (first first).
  std::vector<std::string> failedDocuments;

  std::vector<Call> calls;

  bool ShowSavePanel(const char* message, const char* proposedName, const char* folder,
                     const char* fileType, std::string* chosenPath) override;
  bool ChooseFolder(const char* message, std::string* chosenPath) override;
  void CopyTextToPasteboard(const char* text) override;
  bool PasteTextFromPasteboard(std::string* text) override;
  bool OpenUrl(const char* url) override;
  bool OpenDocument(const char* absolutePath) override;
  bool TakeFailedDocument(std::string* absolutePath) override;

  // Calls of one function, in order.
  std::vector<Call> CallsOf(const std::string& function) const;
};

// Registers a scripted bridge for the lifetime of the object.
class ScopedPlatformBridge {
 public:
  ScopedPlatformBridge() { SetPlatformBridge(&bridge); }
  ~ScopedPlatformBridge() { SetPlatformBridge(nullptr); }
  ScopedPlatformBridge(const ScopedPlatformBridge&) = delete;
  ScopedPlatformBridge& operator=(const ScopedPlatformBridge&) = delete;
  ScriptedPlatformBridge bridge;
};
