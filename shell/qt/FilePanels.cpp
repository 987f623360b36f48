/*
 * Runs modal file dialogs in a loop until the user cancels or picks a path that passes the checks.
 * A pick flows from FirstSelected through the length check; the two save paths first complete the
 * extension and afterwards ask about replacing an existing file. A refusal runs the same dialog
 * object again, while a cancel returns false and leaves *chosen untouched. The open, save and
 * folder panels build a dialog per call, whereas ExportPanel keeps one whose name and filter carry
 * over between runs.
 */
#include "shell/qt/FilePanels.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QStringList>

#include "shell/qt/helpers/FileNames.h"

std::string ToCorePath(const QString& path) { return QFile::encodeName(path).toStdString(); }

// A null path becomes an empty QString.
QString FromCorePath(const char* path) { return QFile::decodeName(QByteArray(path ? path : "")); }

namespace {

enum class Verdict { Accept, ChooseAgain };

// A chosen path the core cannot hold is refused with a message.
Verdict CheckLength(QWidget* parent, const QString& path) {
  // The limit applies to the encoded bytes, not to the QString's length: in UTF-8 an "é" counts as
  // two.
  if (PathFitsCore(ToCorePath(path))) return Verdict::Accept;
  QMessageBox::warning(parent, QStringLiteral("Path too long"),
                       QStringLiteral("Brillora cannot use a path longer than %1 characters:\n%2")
                           .arg(static_cast<int>(kMaxPathBytes))
                           .arg(path));
  return Verdict::ChooseAgain;
}

// The final name of a save panel: its length, then the one question about
// replacing an existing file.
Verdict CheckFinalSavePath(QWidget* parent, const QString& path) {
  // Length comes first, so the user is not asked about replacing a file whose path would be
  // refused anyway.
  if (CheckLength(parent, path) == Verdict::ChooseAgain) return Verdict::ChooseAgain;
  const QFileInfo info(path);
  if (!info.exists()) return Verdict::Accept;
  const auto answer = QMessageBox::question(
      parent, QStringLiteral("Replace file"),
      QStringLiteral("\"%1\" already exists. Do you want to replace it?").arg(info.fileName()),
      QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
  // No is the default button, so pressing Enter by habit keeps the existing file.
  return answer == QMessageBox::Yes ? Verdict::Accept : Verdict::ChooseAgain;
}

QString FirstSelected(const QFileDialog& dialog) {
  const QStringList files = dialog.selectedFiles();
  return files.isEmpty() ? QString() : files.first();
}

}  // namespace

bool RunOpenPanel(QWidget* parent, const QString& startFolder, QString* chosen) {
  QFileDialog dialog(parent, QStringLiteral("Open"), startFolder, QString::fromLatin1(kOpenPanelFilter));
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setFileMode(QFileDialog::ExistingFile);
  for (;;) {
    if (dialog.exec() != QDialog::Accepted) return false;
    const QString path = FirstSelected(dialog);
    if (path.isEmpty()) continue;
    if (CheckLength(parent, path) == Verdict::Accept) {
      *chosen = path;
      return true;
    }
  }
}

bool RunSavePanel(QWidget* parent, const QString& message, const QString& proposedName,
                  const QString& folder, const QString& fileType, QString* chosen) {
  QFileDialog dialog(parent, message);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  // The dialog would ask about the name as typed, before the extension is added, and so possibly
  // about a different file from the one written.
  dialog.setOption(QFileDialog::DontConfirmOverwrite);
  const std::string filter = SaveFilterForType(fileType.toStdString());
  if (!filter.empty()) dialog.setNameFilter(QString::fromStdString(filter));
  if (!folder.isEmpty()) dialog.setDirectory(folder);
  if (!proposedName.isEmpty()) dialog.selectFile(proposedName);
  for (;;) {
    if (dialog.exec() != QDialog::Accepted) return false;
    const QString path = FirstSelected(dialog);
    if (path.isEmpty()) continue;
    // The helper gets and returns UTF-8, unlike ToCorePath, which uses the file system's encoding.
    const QString final =
        QString::fromStdString(EnsureExtension(path.toStdString(), fileType.toStdString()));
    if (CheckFinalSavePath(parent, final) == Verdict::Accept) {
      *chosen = final;
      return true;
    }
    // Puts the completed name in the field, so the user edits the name that was turned down.
    dialog.selectFile(QFileInfo(final).fileName());
  }
}

bool RunFolderPanel(QWidget* parent, const QString& message, QString* chosen) {
  QFileDialog dialog(parent, message);
  dialog.setFileMode(QFileDialog::Directory);
  dialog.setOption(QFileDialog::ShowDirsOnly);
  dialog.setLabelText(QFileDialog::Accept, QStringLiteral("Choose"));
  for (;;) {
    if (dialog.exec() != QDialog::Accepted) return false;
    const QString path = FirstSelected(dialog);
    if (path.isEmpty()) continue;
    if (CheckLength(parent, path) == Verdict::Accept) {
      *chosen = path;
      return true;
    }
  }
}

// The parent widget may have deleted the dialog already; the QPointer is then null and the delete
// does nothing.
ExportPanel::~ExportPanel() { delete dialog_.data(); }

void ExportPanel::Create(const QString& firstFolder) {
  dialog_ = new QFileDialog(parent_, QStringLiteral("Save Design"));
  dialog_->setAcceptMode(QFileDialog::AcceptSave);
  dialog_->setFileMode(QFileDialog::AnyFile);
  dialog_->setOption(QFileDialog::DontConfirmOverwrite);
  QStringList filters;
  for (const ExportFormat& format : kExportFormats) filters << QString::fromLatin1(format.filter);
  dialog_->setNameFilters(filters);
  dialog_->selectNameFilter(filters.first());
  if (!firstFolder.isEmpty()) dialog_->setDirectory(firstFolder);
  // The lambda captures this, which stays valid because the destructor deletes the dialog and with
  // it the connection.
  QObject::connect(dialog_, &QFileDialog::filterSelected,
                   [this](const QString& filter) { OnFilterSelected(filter); });
}

QString ExportPanel::TypedName() const {
  const QString path = FirstSelected(*dialog_);
  // With the folder at "/gems" and an empty field, the selection is "/gems" itself, which counts
  // as no name. Both sides are cleaned so that a trailing slash does not hide the match.
  if (path.isEmpty() || QDir::cleanPath(path) == QDir::cleanPath(dialog_->directory().absolutePath())) return QString();
  return QFileInfo(path).fileName();
}

void ExportPanel::ProposeName(int format) {
  const QString name = proposedName_.isEmpty() ? QStringLiteral("Untitled") : proposedName_;
  // The format indexes kExportFormats unchecked. Extensions are stored without the dot: "asc" and
  // no proposed name give "Untitled.asc".
  dialog_->selectFile(name + QLatin1Char('.') + QString::fromLatin1(kExportFormats[format].extension));
}

void ExportPanel::OnFilterSelected(const QString& filter) {
  const int format = ExportFormatForFilter(filter.toStdString());
  const QString current = TypedName();
  if (current.isEmpty()) {
    ProposeName(format);
    return;
  }
  const std::string renamed = ReplaceDesignExtension(current.toStdString(), kExportFormats[format].extension);
  // An empty result means there is nothing to rename, and the typed name stays.
  if (!renamed.empty()) dialog_->selectFile(QString::fromStdString(renamed));
}

bool ExportPanel::Run(const QString& firstFolder, const QString& proposedName, QString* chosen) {
  if (dialog_ == nullptr) Create(firstFolder);
  proposedName_ = proposedName;
  // A name left from an earlier run wins over the new proposedName, which is still stored first
  // because ProposeName reads it, also when the filter changes during exec.
  if (TypedName().isEmpty()) ProposeName(ExportFormatForFilter(dialog_->selectedNameFilter().toStdString()));
  for (;;) {
    if (dialog_->exec() != QDialog::Accepted) return false;
    const QString path = FirstSelected(*dialog_);
    if (path.isEmpty()) continue;
    // A name that ends in another format's extension asks for that format
    // ("x.asc" while STL is chosen); any other name gets the chosen one's.
    int format = ExportFormatForName(path.toStdString());
    // Moves the filter along with the typed extension, so the panel shows the format really used
    // when it comes back.
    if (format >= 0) dialog_->selectNameFilter(QString::fromLatin1(kExportFormats[format].filter));
    else format = ExportFormatForFilter(dialog_->selectedNameFilter().toStdString());
    const QString final = QString::fromStdString(EnsureExtension(path.toStdString(), kExportFormats[format].extension));
    // The next use starts with the final name.
    dialog_->selectFile(QFileInfo(final).fileName());
    if (CheckFinalSavePath(parent_, final) == Verdict::Accept) {
      *chosen = final;
      return true;
    }
  }
}
