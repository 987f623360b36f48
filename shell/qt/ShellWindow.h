#pragma once
// The one window: menu bar, the GL view, the open and export panels, the
// quit confirmation, the saved window frame and the return codes that the
// shell performs itself (title, quit, panels; the opening ones go to the
// core's platform actions).

#include <QMainWindow>
#include <QPointer>
#include <QScreen>
#include <QString>

#include "shell/qt/FilePanels.h"
#include "shell/qt/helpers/WindowFrame.h"

class GLView;

class ShellWindow : public QMainWindow {
  Q_OBJECT

 public:
  ShellWindow();
  ~ShellWindow() override;

  GLView* View() const { return view_; }

  // The saved frame (position and size, menu bar included) fitted to the
  // available area of the screen it lies on, the window manager's title bar
  // and borders included (once they are known, after the window is shown).
  void RestoreFrame();
  // Opens a design handed over on the command line once the first frame
  // has been drawn.
  void OpenWhenReady(const QString& path);
  // Performs one ReturnCodes bit.
  void PerformReturnCode(unsigned code);

 protected:
  void closeEvent(QCloseEvent* event) override;
  void moveEvent(QMoveEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void BuildMenus();
  void RunMenuCommand(unsigned menu, unsigned item);
  void ShowOpenPanel();
  void ShowExportPanel();
  void SaveFrame();
  QString DesignsFolder() const;
  // The window manager's decoration round the window (0 until it is known).
  FrameMargins Decoration() const;
  // The restored frame fitted again, once, when the decoration is known.
  void RefitOnceDecorated();

  GLView* view_;
  ExportPanel exportPanel_;
  QString openFolder_;
  QPointer<QScreen> refitScreen_;  // the screen of a restored frame not yet refitted
};
