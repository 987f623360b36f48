#pragma once
// What the desktop test needs of the X server: find the program's windows,
// read their geometry and titles, type keys and click through the XTEST
// extension, ask a window to close the way a window manager does, and save
// a screenshot. Plus the program's process: started with its own
// environment, waited for with a time limit, killed at the end.
//
// Every wait is bounded: the test runs on machines without a display, inside
// xvfb-run, and must end even when the program hangs.

#include <X11/Xlib.h>
#include <sys/types.h>

#include <functional>
#include <string>
#include <vector>

struct WindowGeometry {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
};

// Polls the predicate every 20 ms until it holds or the time is up.
bool WaitUntil(const std::function<bool()>& predicate, double seconds);

class XSession {
 public:
  XSession();
  ~XSession();
  XSession(const XSession&) = delete;
  XSession& operator=(const XSession&) = delete;

  // Empty when the display and XTEST are there; else what is missing.
  const std::string& problem() const { return problem_; }

  // Viewable top-level windows of the process (menus and other popups
  // excluded), in stacking order.
  std::vector<Window> WindowsOf(pid_t pid);
  // The first of them whose title contains the text, or 0.
  Window FindWindow(pid_t pid, const std::string& titlePart);

  WindowGeometry Geometry(Window window);
  std::string Title(Window window);
  bool IsShown(Window window);

  void Focus(Window window);
  void MoveResize(Window window, const WindowGeometry& frame);
  // A WM_DELETE_WINDOW request, as the close button of a window manager sends.
  void RequestClose(Window window);

  // Key names are X keysym names ("Control_L", "n", "Return"). Chord holds
  // the keys in order and releases them in reverse.
  void Chord(const std::vector<std::string>& keys);
  void Tap(const std::string& key) { Chord({key}); }
  void Click(int rootX, int rootY);

  // The whole screen as an 8-bit RGB PNG; false when it cannot be written.
  bool SaveScreenshot(const std::string& path);
  // The root window's pixels in a rectangle, as packed RGB.
  std::vector<unsigned char> Pixels(const WindowGeometry& area);

  void Sync();

 private:
  void Key(const std::string& name, bool down);

  Display* display_ = nullptr;
  std::string problem_;
};

// The program under test, started in its own process group.
class AppProcess {
 public:
  AppProcess() = default;
  ~AppProcess();
  AppProcess(const AppProcess&) = delete;
  AppProcess& operator=(const AppProcess&) = delete;

  // environment: "NAME=value" entries replacing or adding to our own.
  bool Start(const std::string& program, const std::vector<std::string>& arguments,
             const std::vector<std::string>& environment);
  pid_t pid() const { return pid_; }
  bool Running();
  // True with the exit status when the process ended within the time.
  bool WaitForExit(double seconds, int* exitStatus);
  void Kill();

 private:
  bool Reap(int options);

  pid_t pid_ = -1;
  bool reaped_ = false;
  int status_ = 0;  // the wait status once reaped
};
