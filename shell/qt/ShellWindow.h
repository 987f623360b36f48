#pragma once
// The one window: menu bar, the GL view, the open and export panels, the
// quit confirmation, the saved window frame and the return codes that the
// shell performs itself (title, quit, panels; the opening ones go to the
// core's platform actions).

#include <QMainWindow>
#include <QString>

#include "shell/qt/FilePanels.h"

class GLView;

class ShellWindow : public QMainWindow {
  Q_OBJECT

 public:
  ShellWindow();
  ~ShellWindow() override;

  GLView* View() const { return view_; }

  // The saved frame (position and size, menu bar included) fitted to the
  // screen it lies on.
  void RestoreFrame();
  // Opens a design handed over on the command line once the first frame
  // has been drawn.
  void OpenWhenReady(const QString& path);
  // Performs one ReturnCodes bit.
  void PerformReturnCode(unsigned code);

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void BuildMenus();
  void RunMenuCommand(unsigned menu, unsigned item);
  void ShowOpenPanel();
  void ShowExportPanel();
  void SaveFrame();
  QString DesignsFolder() const;

  GLView* view_;
  ExportPanel exportPanel_;
  QString openFolder_;
};
