/*
 * Carries the core's requests to Qt and XdgOpen, turning its UTF-8 C strings into Qt strings and
 * the answers back into std::string. The two panel calls create a FrameHold first, so the core
 * gets no frame or input until the panel's event loop has ended. The panel and paste calls write
 * their output string only when they return true.
 */
#include "shell/qt/QtPlatformBridge.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include "base/XdgOpen.h"
#include "shell/qt/FilePanels.h"
#include "shell/qt/GLView.h"
#include "shell/qt/helpers/ClipboardText.h"

FrameHold::FrameHold(GLView* view) : view_(view) {
  if (view_ != nullptr) view_->BeginHold();
}

FrameHold::~FrameHold() {
  if (view_ != nullptr) view_->EndHold();
}

bool QtPlatformBridge::ShowSavePanel(const char* message, const char* proposedName, const char* folder,
                                     const char* fileType, std::string* chosenPath) {
  FrameHold hold(view_);
  QString chosen;
  if (!RunSavePanel(dialogParent_, QString::fromUtf8(message), FromCorePath(proposedName),
                    FromCorePath(folder), QString::fromUtf8(fileType), &chosen))
    return false;
  *chosenPath = ToCorePath(chosen);
  return true;
}

bool QtPlatformBridge::ChooseFolder(const char* message, std::string* chosenPath) {
  FrameHold hold(view_);
  QString chosen;
  if (!RunFolderPanel(dialogParent_, QString::fromUtf8(message), &chosen)) return false;
  *chosenPath = ToCorePath(chosen);
  return true;
}

void QtPlatformBridge::CopyTextToPasteboard(const char* text) {
  QGuiApplication::clipboard()->setText(QString::fromUtf8(text));
}

bool QtPlatformBridge::PasteTextFromPasteboard(std::string* text) {
  QClipboard* clipboard = QGuiApplication::clipboard();
  const QMimeData* data = clipboard->mimeData();
  if (data == nullptr || !data->hasText()) return false;
  // The limit counts UTF-8 bytes, so the cut follows the conversion. 600 two-byte characters make
  // 1200 bytes; byte 1023 lies inside the 512th character, so 511 characters (1022 bytes) are
  // kept.
  const QByteArray utf8 = clipboard->text().toUtf8();
  if (utf8.isEmpty()) return false;
  *text = CutUtf8(utf8.toStdString(), kMaxPasteBytes);
  return true;
}

bool QtPlatformBridge::OpenUrl(const char* url) { return XdgOpen(url); }

// xdg-open exits with an error when no application takes the file: the core
// hears of it through TakeFailedDocument.
bool QtPlatformBridge::OpenDocument(const char* absolutePath) { return XdgOpen(absolutePath, true); }

bool QtPlatformBridge::TakeFailedDocument(std::string* absolutePath) { return TakeFailedXdgOpen(absolutePath); }
