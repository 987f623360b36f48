/*
 * Ties the core to a desktop window: menu commands, return codes, file panels and the close button
 * end in calls to the core, made with the view's GL context current. While a panel holds the view,
 * menu commands are dropped and the window stays open. Closing with unsaved changes takes two
 * passes: the first has the core ask, and the quit code that may follow closes again. A restored
 * frame is also fitted twice, first with the decoration known so far and again once the real one
 * appears.
 */
#include "shell/qt/ShellWindow.h"

#include <QAction>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>

#include "app/AppEntry.h"
#include "app/PlatformActions.h"
#include "base/AppState.h"
#include "shell/qt/GLView.h"
#include "shell/qt/QtPlatformBridge.h"
#include "shell/qt/helpers/MenuBar.h"
#include "shell/qt/helpers/WindowFrame.h"

ShellWindow::ShellWindow() : view_(new GLView(this)), exportPanel_(this) {
  // The core retitles the window when the design's name changes; until then
  // the title is the core's title of an unnamed design.
  setWindowTitle(QString::fromUtf8(GetWindowTitle()));
  setCentralWidget(view_);
  view_->setFocus();
  view_->SetReturnCodeHandler([this](unsigned code) { PerformReturnCode(code); });
  BuildMenus();
}

ShellWindow::~ShellWindow() = default;

// ---------------------------------------------------------------------------
// Menus
// ---------------------------------------------------------------------------

void ShellWindow::BuildMenus() {
  for (const MenuDefinition& definition : kMenuBar) {
    QMenu* menu = menuBar()->addMenu(QString::fromLatin1(definition.title));
    // Every separator of the table is shown, the one that ends View included
    // (Qt would drop a trailing one).
    menu->setSeparatorsCollapsible(false);
    for (int i = 0; i < definition.entryCount; ++i) {
      const MenuEntry& entry = definition.entries[i];
      if (entry.kind == MenuEntryKind::Separator) {
        menu->addSeparator();
        continue;
      }
      QAction* action = menu->addAction(QString::fromLatin1(entry.text));
      // The shortcut is an upper-case letter counted from 'A': 'S' gives Key_A + 18, which is
      // Key_S, so Ctrl+S. 0 means none.
      if (entry.shortcut != 0) action->setShortcut(QKeySequence(Qt::CTRL | (Qt::Key_A + (entry.shortcut - 'A'))));
      if (entry.kind == MenuEntryKind::Quit) {
        action->setMenuRole(QAction::QuitRole);
        // Quit goes through close(), so closeEvent can still ask about unsaved changes.
        connect(action, &QAction::triggered, this, &QWidget::close);
      } else {
        const unsigned menuNumber = entry.menu, itemNumber = entry.item;
        connect(action, &QAction::triggered, this,
                [this, menuNumber, itemNumber] { RunMenuCommand(menuNumber, itemNumber); });
      }
    }
  }
}

void ShellWindow::RunMenuCommand(unsigned menu, unsigned item) {
  // A command that arrives during a hold is dropped, not queued: the core may still be inside the
  // call that opened the panel.
  if (view_->CoreShutDown() || view_->Held()) return;
  view_->makeCurrent();
  HandleMenuCommand(menu, item);
  // The command bypassed the view's own events, so the timer may be stopped and the result would
  // stay undrawn without this wake.
  view_->Wake(FramePacer::Wake::Input);
}

// ---------------------------------------------------------------------------
// Return codes
// ---------------------------------------------------------------------------

void ShellWindow::PerformReturnCode(unsigned code) {
  if (view_->CoreShutDown()) return;
  view_->makeCurrent();
  if (PerformOpenAction(code)) return;
  switch (code) {
    case ReturnCodes::UpdateWindowTitle:
      setWindowTitle(QString::fromUtf8(GetWindowTitle()));
      break;
    case ReturnCodes::Quit:
      // The user confirmed: the close handler must not ask again.
      SetUnsavedChanges(0);
      // close() delivers the close event before it returns, so the flag must be cleared by now.
      close();
      break;
    case ReturnCodes::ShowOpenPanel:
      ShowOpenPanel();
      break;
    case ReturnCodes::ShowExportPanel:
      ShowExportPanel();
      break;
    default:
      break;
  }
}

QString ShellWindow::DesignsFolder() const {
  if (AppDataFolder[0] == '\0') return QDir::homePath();
  // The name is appended without a separator, so AppDataFolder must end in a slash: "/x/" gives
  // "/x/Designs".
  return FromCorePath(AppDataFolder) + QStringLiteral("Designs");
}

void ShellWindow::ShowOpenPanel() {
  if (openFolder_.isEmpty()) openFolder_ = DesignsFolder();
  QString chosen;
  {
    // The hold ends with this block, before the core opens the file. A cancelled panel returns
    // from inside it and leaves openFolder_ as it was.
    FrameHold hold(view_);
    if (!RunOpenPanel(this, openFolder_, &chosen)) return;
  }
  openFolder_ = QFileInfo(chosen).absolutePath();
  // The panel's event loop may have made another context current, so the view's is set again
  // before the core runs.
  view_->makeCurrent();
  OpenDesignFile(ToCorePath(chosen).c_str());
}

void ShellWindow::ShowExportPanel() {
  QString chosen;
  {
    FrameHold hold(view_);
    if (!exportPanel_.Run(DesignsFolder(), QString::fromUtf8(GetExportName()), &chosen)) return;
  }
  view_->makeCurrent();
  ExportDesignToPath(ToCorePath(chosen).c_str());
}

void ShellWindow::OpenWhenReady(const QString& path) {
  // The core keeps the path for Save: make it absolute so that it names the
  // same file whatever the working folder.
  const std::string absolute = ToCorePath(QFileInfo(path).absoluteFilePath());
  // The path is captured by value because the action may run long after this call has returned;
  // the core may have shut down by then.
  view_->AfterFirstFrame([this, absolute] {
    if (view_->CoreShutDown()) return;
    view_->makeCurrent();
    OpenDesignFile(absolute.c_str());
  });
}

// ---------------------------------------------------------------------------
// Window frame and closing
// ---------------------------------------------------------------------------

void ShellWindow::RestoreFrame() {
  const WindowRect saved{GetSavedWindowX(), GetSavedWindowY(), GetSavedWindowWidth(), GetSavedWindowHeight()};
  // The centre of the saved frame picks the screen: x 1800 with width 400 gives 2000, on the right
  // one of two 1920-wide screens side by side. A centre on no screen, as after a monitor was
  // unplugged, falls back to the primary one.
  QScreen* screen = QGuiApplication::screenAt(
      QPoint(saved.x + saved.width / 2, saved.y + saved.height / 2));
  if (screen == nullptr) screen = QGuiApplication::primaryScreen();
  WindowRect fitted = saved;
  if (screen != nullptr) {
    const QRect area = screen->availableGeometry();
    fitted = FitWindowFrame(saved, {area.x(), area.y(), area.width(), area.height()}, Decoration());
    // The minimum shrinks on a small screen, since resize() would otherwise enlarge the fitted
    // size to it.
    setMinimumSize(std::min(kMinWindowWidth, area.width()), std::min(kMinWindowHeight, area.height()));
    // The window manager decorates the window once it is shown: the title
    // bar then still has to fit.
    refitScreen_ = screen;
  }
  resize(fitted.width, fitted.height);
  move(fitted.x, fitted.y);
}

FrameMargins ShellWindow::Decoration() const {
  // An outer corner at (100, 100) and an inner one at (104, 130) give left 4 and top 30. QRect's
  // right() and bottom() are one less than the true edge, but in both rectangles, so the
  // differences hold.
  const QRect outer = frameGeometry(), inner = geometry();
  return {inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
          outer.bottom() - inner.bottom()};
}

void ShellWindow::RefitOnceDecorated() {
  // Null when no refit is due, and also when the screen has gone away, since QPointer clears
  // itself.
  if (refitScreen_ == nullptr) return;
  const FrameMargins decoration = Decoration();
  // Not decorated yet: refitScreen_ stays set, so the next move or resize event tries again.
  if (decoration.left == 0 && decoration.top == 0 && decoration.right == 0 && decoration.bottom == 0) return;
  const QRect area = refitScreen_->availableGeometry();
  refitScreen_ = nullptr;  // once: later moves are the user's
  const QPoint position = pos();
  const WindowRect fitted = FitWindowFrame({position.x(), position.y(), width(), height()},
                                           {area.x(), area.y(), area.width(), area.height()}, decoration);
  // refitScreen_ is already null, so the events these calls cause return at the first check
  // instead of fitting again.
  if (fitted.width != width() || fitted.height != height()) resize(fitted.width, fitted.height);
  if (fitted.x != position.x() || fitted.y != position.y()) move(fitted.x, fitted.y);
}

void ShellWindow::moveEvent(QMoveEvent* event) {
  QMainWindow::moveEvent(event);
  RefitOnceDecorated();
}

void ShellWindow::resizeEvent(QResizeEvent* event) {
  QMainWindow::resizeEvent(event);
  RefitOnceDecorated();
}

void ShellWindow::SaveFrame() {
  // pos() includes the decoration while width() and height() do not. move() and resize() follow
  // the same convention, so a restored window does not drift by its title bar.
  const QPoint position = pos();
  SaveWindowX(position.x());
  SaveWindowY(position.y());
  SaveWindowWidth(width());
  SaveWindowHeight(height());
}

void ShellWindow::closeEvent(QCloseEvent* event) {
  if (view_->CoreShutDown()) {
    event->accept();
    return;
  }
  // A panel or question is open: it answers first.
  if (view_->Held()) {
    event->ignore();
    return;
  }
  view_->makeCurrent();
  if (HasUnsavedChanges()) {
    // The core's unsaved-changes box; Yes raises the quit code, which clears
    // the flag and closes again.
    RequestQuitConfirmation();
    view_->Wake(FramePacer::Wake::Input);
    event->ignore();
    return;
  }
  // The frame is handed over while the core's state still exists; ShutDownCore ends that.
  SaveFrame();
  view_->ShutDownCore();
  event->accept();
}
