#pragma once
// The file panels of the shell, on QFileDialog: the open panel, the export
// panel (one dialog kept and reused), the save panel and the folder panel of
// the platform bridge.
//
// Every panel hands back a path the core can hold: a chosen path over 259
// bytes is refused with a message and the panel comes back. Save panels
// never let the dialog ask about overwriting: the extension is added first,
// and the one question is asked about the final name ("No" returns to the
// panel).
//
// The caller holds the view's frames and input while a panel runs (its event
// loop is nested, often inside a core event handler).

#include <QFileDialog>
#include <QPointer>
#include <QString>
#include <string>

class QWidget;

// A design to open (one existing file of the three design types).
bool RunOpenPanel(QWidget* parent, const QString& startFolder, QString* chosen);

// Modal save panel: title message, one file type, proposed name and folder.
bool RunSavePanel(QWidget* parent, const QString& message, const QString& proposedName,
                  const QString& folder, const QString& fileType, QString* chosen);

// Modal folder panel (new folders allowed), accept button "Choose".
bool RunFolderPanel(QWidget* parent, const QString& message, QString* chosen);

// The export panel: the five export formats as filters. Choosing a filter
// rewrites the proposed name's extension; a name field left empty takes the
// design's name (proposedName) with the format's extension. A chosen name
// ending in one of the formats' extensions is exported as that format;
// another name gets the chosen format's extension. Later uses start in the
// folder, with the name and the format chosen before.
class ExportPanel {
 public:
  explicit ExportPanel(QWidget* parent) : parent_(parent) {}
  ~ExportPanel();
  ExportPanel(const ExportPanel&) = delete;
  ExportPanel& operator=(const ExportPanel&) = delete;

  bool Run(const QString& firstFolder, const QString& proposedName, QString* chosen);

 private:
  void Create(const QString& firstFolder);
  void OnFilterSelected(const QString& filter);
  // The name in the name field; empty while it is empty (the dialog then
  // reports its folder).
  QString TypedName() const;
  void ProposeName(int format);

  QWidget* parent_;
  QPointer<QFileDialog> dialog_;  // a child of parent_, deleted with the panel
  QString proposedName_;
};

// The path as the bytes the core works with (the file system's encoding).
std::string ToCorePath(const QString& path);
QString FromCorePath(const char* path);
