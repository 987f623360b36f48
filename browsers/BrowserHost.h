#pragma once
// What the browsers ask of the application around them: to show one of the
// other browsers (their "Recents", "Datavue" and "[parent]" buttons), and to
// bring every panel up to date after a browser loaded a design into the
// current design. The library installs a host that does nothing, so the
// browsers build and run alone; the application installs its own.
// Main thread only.

class BrowserHost {
 public:
  virtual ~BrowserHost() = default;

  virtual void ShowFileBrowser() {}
  virtual void ShowDatavueBrowser() {}
  virtual void ShowRecentsBrowser() {}
  // The current design was replaced by a loaded one: the panels reset to it
  // (undo ring emptied), the index wheel and the render material follow it.
  virtual void DesignReplaced() {}
};

// The installed host; never null.
BrowserHost& GetBrowserHost();
// Installs a host (null restores the do-nothing one); the caller keeps it.
void SetBrowserHost(BrowserHost* host);
