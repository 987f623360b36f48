/*
 * Each panel, pasteboard and launch method first appends its arguments to calls and then answers
 * from the scripted fields, so a test can check what was asked even when the answer is a refusal.
 * Copy and Paste share the pasteboard fields, and both launch methods share launchSucceeds.
 * TakeFailedDocument consumes its script and leaves no record in calls.
 */
#include "tests/base/ScriptedPlatformBridge.h"

bool ScriptedPlatformBridge::ShowSavePanel(const char* message, const char* proposedName,
                                           const char* folder, const char* fileType,
                                           std::string* chosenPath) {
  calls.push_back({"ShowSavePanel", {message, proposedName, folder, fileType}});
  // After a refusal chosenPath keeps what the caller had in it.
  if (savePanelOk) *chosenPath = savePanelPath;
  return savePanelOk;
}

bool ScriptedPlatformBridge::ChooseFolder(const char* message, std::string* chosenPath) {
  calls.push_back({"ChooseFolder", {message}});
  if (chooseFolderOk) *chosenPath = chooseFolderPath;
  return chooseFolderOk;
}

void ScriptedPlatformBridge::CopyTextToPasteboard(const char* text) {
  calls.push_back({"Copy", {text}});
  pasteboardText = text;
  pasteboardHasText = true;
}

bool ScriptedPlatformBridge::PasteTextFromPasteboard(std::string* text) {
  calls.push_back({"Paste", {}});
  if (pasteboardHasText) *text = pasteboardText;
  return pasteboardHasText;
}

bool ScriptedPlatformBridge::OpenUrl(const char* url) {
  calls.push_back({"OpenUrl", {url}});
  return launchSucceeds;
}

bool ScriptedPlatformBridge::OpenDocument(const char* absolutePath) {
  calls.push_back({"OpenDocument", {absolutePath}});
  return launchSucceeds;
}

bool ScriptedPlatformBridge::TakeFailedDocument(std::string* absolutePath) {
  // Each call removes one path, so a caller that polls until false gets each once, in order.
  if (failedDocuments.empty()) return false;
  *absolutePath = failedDocuments.front();
  failedDocuments.erase(failedDocuments.begin());
  return true;
}

std::vector<ScriptedPlatformBridge::Call> ScriptedPlatformBridge::CallsOf(
    const std::string& function) const {
  std::vector<Call> found;
  for (const Call& call : calls)
    if (call.function == function) found.push_back(call);
  return found;
}
