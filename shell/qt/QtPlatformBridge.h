#pragma once
// The platform bridge on Qt: the core's save and folder panels, the
// clipboard, and the launcher (xdg-open with one argument) for web pages and
// documents. The panels hold the view's frames and input while they run.

#include "base/PlatformBridge.h"

class GLView;
class QWidget;

class QtPlatformBridge final : public PlatformBridge {
 public:
  QtPlatformBridge(QWidget* dialogParent, GLView* view) : dialogParent_(dialogParent), view_(view) {}

  bool ShowSavePanel(const char* message, const char* proposedName, const char* folder,
                     const char* fileType, std::string* chosenPath) override;
  bool ChooseFolder(const char* message, std::string* chosenPath) override;
  void CopyTextToPasteboard(const char* text) override;
  // The clipboard's text cut to 1023 bytes at a character boundary; false
  // when the clipboard holds no text (or only an empty one).
  bool PasteTextFromPasteboard(std::string* text) override;
  bool OpenUrl(const char* url) override;
  bool OpenDocument(const char* absolutePath) override;
  bool TakeFailedDocument(std::string* absolutePath) override;

 private:
  QWidget* dialogParent_;
  GLView* view_;
};

// Holds the view's frames and input for its lifetime.
class FrameHold {
 public:
  explicit FrameHold(GLView* view);
  ~FrameHold();
  FrameHold(const FrameHold&) = delete;
  FrameHold& operator=(const FrameHold&) = delete;

 private:
  GLView* view_;
};
