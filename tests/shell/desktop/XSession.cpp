/*
 * Finds, reads and drives a program's windows through Xlib, and runs that program as a child
 * process. The XSession constructor opens the display connection its methods share, so a caller
 * checks problem() before using them. AppProcess::Start yields the process id by which WindowsOf
 * and FindWindow pick out the program's windows. Running, WaitForExit and Kill collect the child
 * through Reap, which keeps the wait status.
 */
#include "XSession.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <lodepng.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <thread>

extern char** environ;

namespace {

// Windows may vanish between a query and the next request; such errors are
// expected and must not end the test.
int IgnoreXErrors(Display*, XErrorEvent*) { return 0; }

void Pause(int milliseconds) { std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds)); }

}  // namespace

// The predicate is tested before the clock, so it runs at least once, even with zero seconds.
bool WaitUntil(const std::function<bool()>& predicate, double seconds) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  for (;;) {
    if (predicate()) return true;
    if (std::chrono::steady_clock::now() >= deadline) return false;
    Pause(20);
  }
}

// ---------------------------------------------------------------------------
// X session
// ---------------------------------------------------------------------------

XSession::XSession() {
  // Xlib's default handler ends the process on a protocol error; with this one a failed query
  // shows only in its return value.
  XSetErrorHandler(&IgnoreXErrors);
  display_ = XOpenDisplay(nullptr);
  if (display_ == nullptr) {
    problem_ = "no X display (run the test under xvfb-run)";
    return;
  }
  int event = 0, error = 0, major = 0, minor = 0;
  if (!XTestQueryExtension(display_, &event, &error, &major, &minor)) problem_ = "the X server has no XTEST extension";
}

XSession::~XSession() {
  if (display_ != nullptr) XCloseDisplay(display_);
}

void XSession::Sync() { XSync(display_, False); }

// Looks only at direct children of the root, so a window that a window manager has put into a
// frame of its own is not found.
std::vector<Window> XSession::WindowsOf(pid_t pid) {
  std::vector<Window> found;
  Window root = 0, parent = 0;
  Window* children = nullptr;
  unsigned count = 0;
  if (!XQueryTree(display_, DefaultRootWindow(display_), &root, &parent, &children, &count)) return found;
  const Atom pidAtom = XInternAtom(display_, "_NET_WM_PID", False);
  for (unsigned i = 0; i < count; ++i) {
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display_, children[i], &attributes)) continue;
    if (attributes.map_state != IsViewable || attributes.override_redirect) continue;
    Atom type = 0;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(display_, children[i], pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &items,
                           &after, &data) == Success &&
        data != nullptr) {
      // Xlib hands out format 32 items as longs, eight bytes each on 64-bit Linux, hence the cast
      // to unsigned long.
      if (format == 32 && items == 1 && static_cast<pid_t>(*reinterpret_cast<unsigned long*>(data)) == pid)
        found.push_back(children[i]);
      XFree(data);
    }
  }
  if (children != nullptr) XFree(children);
  return found;
}

Window XSession::FindWindow(pid_t pid, const std::string& titlePart) {
  for (Window window : WindowsOf(pid))
    if (Title(window).find(titlePart) != std::string::npos) return window;
  return 0;
}

WindowGeometry XSession::Geometry(Window window) {
  WindowGeometry geometry;
  XWindowAttributes attributes;
  if (!XGetWindowAttributes(display_, window, &attributes)) return geometry;
  Window child = 0;
  // The attributes give a position relative to the parent, so the window's corner (0, 0) is
  // translated to root coordinates, which Click and Pixels expect.
  XTranslateCoordinates(display_, window, DefaultRootWindow(display_), 0, 0, &geometry.x, &geometry.y, &child);
  geometry.width = attributes.width;
  geometry.height = attributes.height;
  return geometry;
}

std::string XSession::Title(Window window) {
  std::string title;
  const Atom netName = XInternAtom(display_, "_NET_WM_NAME", False);
  const Atom utf8 = XInternAtom(display_, "UTF8_STRING", False);
  Atom type = 0;
  int format = 0;
  unsigned long items = 0, after = 0;
  unsigned char* data = nullptr;
  // The length counts 32-bit units, so at most 4096 bytes are read. A property that is missing or
  // of another type leaves the title empty.
  if (XGetWindowProperty(display_, window, netName, 0, 1024, False, utf8, &type, &format, &items, &after, &data) ==
          Success &&
      data != nullptr) {
    title.assign(reinterpret_cast<char*>(data), items);
    XFree(data);
  }
  return title;
}

bool XSession::IsShown(Window window) {
  XWindowAttributes attributes;
  return XGetWindowAttributes(display_, window, &attributes) && attributes.map_state == IsViewable;
}

void XSession::Focus(Window window) {
  XRaiseWindow(display_, window);
  XSetInputFocus(display_, window, RevertToParent, CurrentTime);
  Sync();
}

void XSession::MoveResize(Window window, const WindowGeometry& frame) {
  XMoveResizeWindow(display_, window, frame.x, frame.y, static_cast<unsigned>(frame.width),
                    static_cast<unsigned>(frame.height));
  Sync();
}

void XSession::RequestClose(Window window) {
  XEvent event;
  std::memset(&event, 0, sizeof event);
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = XInternAtom(display_, "WM_PROTOCOLS", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(XInternAtom(display_, "WM_DELETE_WINDOW", False));
  event.xclient.data.l[1] = CurrentTime;
  // With an empty event mask the server sends the event to the client that created the window.
  XSendEvent(display_, window, False, NoEventMask, &event);
  Sync();
}

// A key code names a key, not a character: "S" and "s" press the same one, so Shift must be
// pressed by its own name. A name without a key is skipped silently.
void XSession::Key(const std::string& name, bool down) {
  const KeySym symbol = XStringToKeysym(name.c_str());
  const KeyCode code = XKeysymToKeycode(display_, symbol);
  if (code == 0) return;
  XTestFakeKeyEvent(display_, code, down ? True : False, CurrentTime);
  Sync();
  Pause(30);
}

void XSession::Chord(const std::vector<std::string>& keys) {
  for (const std::string& key : keys) Key(key, true);
  for (auto key = keys.rbegin(); key != keys.rend(); ++key) Key(*key, false);
  Pause(50);
}

// Two calls in a row press the button about 200 ms apart (50 + 100 + 50), which the desktop test
// uses as a double click.
void XSession::Click(int rootX, int rootY) {
  XTestFakeMotionEvent(display_, DefaultScreen(display_), rootX, rootY, CurrentTime);
  Sync();
  Pause(50);
  XTestFakeButtonEvent(display_, 1, True, CurrentTime);
  Sync();
  Pause(50);
  XTestFakeButtonEvent(display_, 1, False, CurrentTime);
  Sync();
  Pause(100);
}

// Rows run top to bottom, with pixel (x, y) at (y * width + x) * 3. The area must lie within the
// screen, else XGetImage fails and the result is empty.
std::vector<unsigned char> XSession::Pixels(const WindowGeometry& area) {
  std::vector<unsigned char> rgb;
  XImage* image = XGetImage(display_, DefaultRootWindow(display_), area.x, area.y,
                            static_cast<unsigned>(area.width), static_cast<unsigned>(area.height), AllPlanes,
                            ZPixmap);
  if (image == nullptr) return rgb;
  // The masks tell where each channel sits (a 24-bit visual in 32-bit pixels).
  auto shiftOf = [](unsigned long mask) {
    // A red mask of 0xff0000 gives 16, so pixel 0x3366cc yields red 0x33. A zero mask would loop
    // for ever without the first test.
    int shift = 0;
    while (mask != 0 && (mask & 1) == 0) {
      mask >>= 1;
      ++shift;
    }
    return shift;
  };
  const int rs = shiftOf(image->red_mask), gs = shiftOf(image->green_mask), bs = shiftOf(image->blue_mask);
  rgb.reserve(static_cast<size_t>(area.width) * static_cast<size_t>(area.height) * 3);
  for (int y = 0; y < area.height; ++y)
    for (int x = 0; x < area.width; ++x) {
      const unsigned long pixel = XGetPixel(image, x, y);
      rgb.push_back(static_cast<unsigned char>((pixel & image->red_mask) >> rs));
      rgb.push_back(static_cast<unsigned char>((pixel & image->green_mask) >> gs));
      rgb.push_back(static_cast<unsigned char>((pixel & image->blue_mask) >> bs));
    }
  XDestroyImage(image);
  return rgb;
}

bool XSession::SaveScreenshot(const std::string& path) {
  const Screen* screen = DefaultScreenOfDisplay(display_);
  const WindowGeometry all{0, 0, WidthOfScreen(screen), HeightOfScreen(screen)};
  const std::vector<unsigned char> rgb = Pixels(all);
  if (rgb.empty()) return false;
  return lodepng_encode24_file(path.c_str(), rgb.data(), static_cast<unsigned>(all.width),
                               static_cast<unsigned>(all.height)) == 0;
}

// ---------------------------------------------------------------------------
// Process
// ---------------------------------------------------------------------------

AppProcess::~AppProcess() { Kill(); }

bool AppProcess::Start(const std::string& program, const std::vector<std::string>& arguments,
                       const std::vector<std::string>& environment) {
  std::vector<std::string> env;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const std::string text = *entry;
    const std::string name = text.substr(0, text.find('='));
    bool replaced = false;
    // Comparing with the "=" included keeps HOME from matching "HOMEDIR=...".
    for (const std::string& own : environment) replaced = replaced || own.compare(0, name.size() + 1, name + "=") == 0;
    if (!replaced) env.push_back(text);
  }
  for (const std::string& own : environment)
    if (own.find('=') != std::string::npos && own.back() != '=') env.push_back(own);  // "NAME=" removes NAME

  std::vector<char*> argv{const_cast<char*>(program.c_str())};
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  std::vector<char*> envp;
  // These pointers refer into env, so they are taken only once env has stopped growing; a later
  // push_back could move the strings.
  for (std::string& entry : env) envp.push_back(entry.data());
  envp.push_back(nullptr);

  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
  // Group 0 makes the child the leader of a new group whose id equals its pid, so Kill can address
  // the group as -pid_.
  posix_spawnattr_setpgroup(&attributes, 0);
  const int result = posix_spawn(&pid_, program.c_str(), nullptr, &attributes, argv.data(), envp.data());
  posix_spawnattr_destroy(&attributes);
  // Clears what an earlier run left, so one object can start the program again after it has
  // exited.
  reaped_ = false;
  status_ = 0;
  if (result != 0) pid_ = -1;
  return result == 0;
}

// Once waitpid has collected the child, its pid may go to another process, so reaped_ stops
// further waits and kills. With WNOHANG a running child gives false at once; with 0 the call
// blocks.
bool AppProcess::Reap(int options) {
  if (reaped_) return true;
  if (pid_ <= 0) return false;
  if (waitpid(pid_, &status_, options) == pid_) reaped_ = true;
  return reaped_;
}

bool AppProcess::Running() { return pid_ > 0 && !Reap(WNOHANG); }

bool AppProcess::WaitForExit(double seconds, int* exitStatus) {
  if (pid_ <= 0) return false;
  if (!WaitUntil([&] { return Reap(WNOHANG); }, seconds)) return false;
  if (exitStatus != nullptr)
    *exitStatus = WIFEXITED(status_) ? WEXITSTATUS(status_) : 128 + WTERMSIG(status_);
  return true;
}

void AppProcess::Kill() {
  if (pid_ <= 0 || reaped_) return;
  kill(-pid_, SIGKILL);  // its process group: the program and whatever it started
  // SIGKILL cannot be caught, so this waits without a time limit for the child to end, and leaves
  // no zombie behind.
  Reap(0);
}
