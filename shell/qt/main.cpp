// Brillora's desktop shell: the program entry on Qt 5.

#include <QApplication>
#include <QStringList>
#include <QSurfaceFormat>
#include <cstdio>
#include <string>

#include "app/AppEntry.h"
#include "app/UpdateCheck.h"
#include "base/PlatformBridge.h"
#include "shell/qt/GLView.h"
#include "shell/qt/QtPlatformBridge.h"
#include "shell/qt/ShellWindow.h"
#include "wiring/AppWiring.h"

namespace {

// The core draws with fixed-function GL: a compatibility context, double
// buffered, with a depth buffer, swapped at the display's refresh. The view's
// framebuffer takes this format, so it has the 24-bit depth buffer.
void SetDefaultGLFormat() {
  QSurfaceFormat format;
  format.setRenderableType(QSurfaceFormat::OpenGL);
  format.setProfile(QSurfaceFormat::CompatibilityProfile);
  format.setSwapBehavior(QSurfaceFormat::DoubleBuffer);
  format.setDepthBufferSize(24);
  format.setSwapInterval(1);
  QSurfaceFormat::setDefaultFormat(format);
}

}  // namespace

int main(int argc, char** argv) {
  SetDefaultGLFormat();
  QApplication application(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Brillora"));
  QGuiApplication::setDesktopFileName(QStringLiteral("brillora"));

  const std::string documents = UserDocumentsFolder();
  if (!CreateAppFolders(documents.c_str())) {
    std::fprintf(stderr, "Brillora: cannot use the data folder inside \"%s\" (the path is missing or too long).\n",
                 documents.c_str());
    return 1;
  }
  StartUpdateCheck();
  // MainView builds the panels through the composition unit.
  InstallAppWiring();
  InitApp();

  ShellWindow window;
  QtPlatformBridge bridge(&window, window.View());
  SetPlatformBridge(&bridge);

  // Requests raised during start-up.
  while (const unsigned code = NextReturnCode()) window.PerformReturnCode(code);

  int status = 0;
  if (!window.View()->CoreShutDown()) {
    window.RestoreFrame();
    window.show();
    // Qt has removed its own options: what is left after the program name
    // are files handed over by the system (one per instance from the file
    // manager; the first is opened).
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() > 1) window.OpenWhenReady(arguments.at(1));
    status = application.exec();
  }
  window.View()->ShutDownCore();
  SetPlatformBridge(nullptr);
  return status;
}
