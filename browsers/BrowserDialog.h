#pragma once
// The parts the browser dialogs share. UIBrowserDialog: a list laid out by a
// BrowserGrid with its selection, pressing (double press opens), dragging,
// wheel scrolling and the title. UIFolderBrowserDialog: a browser of one
// folder's entries (folders first) with "[parent]" / "[home]", the file
// operations dialog on a long press and the message box it reports through.
// Main thread only.

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include "base/AppState.h"
#include "browsers/BrowserGrid.h"
#include "browsers/DesignPreview.h"
#include "browsers/FileOperationsDialog.h"
#include "browsers/FolderListing.h"
#include "browsers/strnatcmp.h"
#include "framework/ui/UIClock.h"
#include "framework/ui/UIDialog.h"
#include "framework/ui/UIMessageDialog.h"

class UIClickRect;

class UIBrowserDialog : public UIDialog {
 public:
  static constexpr int kTitleSize = 64;

  explicit UIBrowserDialog(UIControl* parentControl) : UIDialog(parentControl) {}

  UIControl* HitTest(int id, float x, float y) override;
  // A list press selects the entry under it; a second press on the selected
  // entry within the double-click time opens it (chosen set, hidden).
  bool OnPointerDown(int pointerId, float x, float y) override;
  bool OnPointerMove(int pointerId, float x, float y) override;
  void OnScroll(int steps, float x, float y) override;
  void ResetScroll();
  // With 0: chosen := 0 and hide.
  void CloseWith(int result);
  virtual float ScrollRange() const = 0;

  BrowserGrid grid;
  uint8_t chosen = 0;
  int32_t selection = -1;
  char title[kTitleSize] = {};  // drawn at the top left

 protected:
  // The entry under a point of the list at the displayed scroll, -1 for none.
  virtual int EntryAt(float x, float y) const = 0;
  // No press, drag or selection; chosen cleared.
  void ClearSelection();
  // The open button takes the selected entry (when there is one), the cancel
  // button and the close box close without one. False for any other sender.
  bool CloseOnButton(UIControl* sender, UIControl* openButton, UIControl* cancelButton);
  // Every list press, before its hit test.
  virtual void OnListPress() {}
  // One cell of a grid of designs at x, y (the grid's cell width and row
  // height): a folder (or category) in the accent colour with the folder
  // icon and its name; a design with its name, its quoted title when not
  // empty, and with a preview the figures caption and the outline.
  void DrawDesignCell(float x, float y, bool folder, bool selected, bool odd, const char* name,
                      const char* designTitle, const DesignPreview& preview) const;
  // The start of a frame: the background drawn and the scroll eased; the
  // scroll range of the frame.
  float BeginDraw();
  // What every browser's list does by itself: the scroll easing.
  bool ListMayChange() const { return grid.Easing(ScrollRange()); }
  // The title in the field text colour above the list.
  void DrawTitle() const;
};

template <class Entry>
class UIFolderBrowserDialog : public UIBrowserDialog {
 public:
  static constexpr float kLongPressSeconds = 0.75f;

  // filter: '|'-separated name fragments; not owned.
  UIFolderBrowserDialog(UIControl* parentControl, const char* filter)
      : UIBrowserDialog(parentControl), filterString(filter) {}

  // Current folder + the selected entry's name, or null when no entry is
  // selected or the path would not fit.
  const char* GetSelectedPath() {
    if (selection < 0 || selection >= static_cast<int>(entries.size())) return nullptr;
    const int n = std::snprintf(selectedPath, sizeof selectedPath, "%s%s", currentFolder,
                                entries[static_cast<size_t>(selection)].name);
    if (n < 0 || n >= static_cast<int>(sizeof selectedPath)) {
      selectedPath[0] = '\0';
      return nullptr;
    }
    return selectedPath;
  }

  // Lists folders as plain items; the file operations dialog then deletes
  // folders with their files.
  void SetFoldersAsItems(uint8_t on) {
    foldersAsItems = on ? 1 : 0;
    fileOperations->deleteFolderContents = foldersAsItems;
  }

  // The long press: pressed, not moved, held over kLongPressSeconds opens the
  // file operations dialog for the selected entry or the folder alone.
  // A press held still, until its long press opens the file operations.
  bool LongPressPending() const { return pressed && !grid.moved && !longPressFired; }

  void CheckLongPress() {
    if (!pressed || grid.moved || longPressFired) return;
    if (PressInterval(UIClockNow(), grid.lastPressTime) <= kLongPressSeconds) return;
    longPressFired = 1;
    pressed = 0;  // once per press
    const bool hasEntry = selection >= 0 && selection < static_cast<int>(entries.size());
    if (hasEntry) CopyCut(operationEntry, sizeof operationEntry, entries[static_cast<size_t>(selection)].name);
    fileOperations->SetTarget(currentFolder, hasEntry ? operationEntry : nullptr,
                              hasEntry && entries[static_cast<size_t>(selection)].folder);
    fileOperations->Show();
  }

  char homeFolder[kPathCapacity] = {};
  char currentFolder[kPathCapacity] = {};
  char selectedPath[kPathCapacity] = {};
  const char* filterString = nullptr;  // not owned
  int32_t leadingFolders = 0;
  uint8_t hasParent = 0;  // "[parent]" enabled
  uint8_t showExtensions = 0;
  uint8_t foldersAsItems = 0;  // listing mode of the file operations dialog
  uint8_t longPressFired = 0;
  std::vector<Entry> entries;
  UIClickRect* parentRect = nullptr;  // owned
  UIClickRect* homeRect = nullptr;    // owned
  UIFileOperationsDialog* fileOperations = nullptr;  // owned
  UIMessageDialog* message = nullptr;                // owned, OK type
  char operationEntry[kPathCapacity] = {};           // the entry the file operations act on

 protected:
  // Copies text into a path field; false (field unchanged) when it does not fit.
  static bool CopyPath(char* field, const char* text) {
    if (std::strlen(text) >= kPathCapacity) return false;
    CopyCut(field, kPathCapacity, text);
    return true;
  }

  // An existing folder as a path field ending in '/'; false when it is no
  // folder or would not fit.
  static bool FolderPath(const char* path, char (&folder)[kPathCapacity]) {
    if (!path || path[0] == '\0') return false;
    struct stat st;
    if (stat(path, &st) != 0 || !S_ISDIR(st.st_mode)) return false;
    const size_t n = std::strlen(path);
    const int m = std::snprintf(folder, sizeof folder, "%s%s", path, path[n - 1] == '/' ? "" : "/");
    return m >= 0 && m < static_cast<int>(sizeof folder);
  }

  // The current folder's folders and matching files into listed (at most
  // max), folders first in natural order; hasParent set when ".." is listed
  // away from '/'. False when the folder cannot be listed.
  bool ListFolder(std::vector<Entry>& listed, size_t max) {
    DIR* dir = opendir(currentFolder);
    if (!dir) return false;
    while (dirent* e = readdir(dir)) {
      if (listed.size() >= max) break;
      const char* name = e->d_name;
      if (std::strcmp(name, ".") == 0) continue;
      const bool isFolder = IsFolderEntry(currentFolder, *e);
      if (!isFolder && !NameMatchesFilter(name, filterString)) continue;
      if (std::strcmp(name, "..") == 0) {
        if (!foldersAsItems && std::strcmp(currentFolder, "/") != 0) hasParent = 1;
        continue;
      }
      if (name[0] == '.' || std::strlen(name) >= kPathCapacity) continue;
      Entry& entry = listed.emplace_back();
      entry.folder = isFolder && !foldersAsItems;
      CopyCut(entry.name, sizeof entry.name, name);
    }
    closedir(dir);
    std::stable_sort(listed.begin(), listed.end(), [](const Entry& a, const Entry& b) {
      return CompareDirEntries({a.folder, a.name}, {b.folder, b.name}) < 0;
    });
    return true;
  }

  void CountLeadingFolders() {
    leadingFolders = 0;
    while (leadingFolders < static_cast<int>(entries.size()) && entries[static_cast<size_t>(leadingFolders)].folder)
      ++leadingFolders;
  }

  bool SelectedIsFile() const {
    return selection >= 0 && selection < static_cast<int>(entries.size()) &&
           !entries[static_cast<size_t>(selection)].folder;
  }

  // Selects the next / previous entry when it is a file and returns its path
  // with chosen set; null (chosen cleared) at either end or on a folder.
  const char* SelectNextEntry() {
    const int next = selection < 0 ? leadingFolders : selection + 1;
    if (next < 0 || next >= static_cast<int>(entries.size()) || entries[static_cast<size_t>(next)].folder)
      return SelectFile(-1);
    return SelectFile(next);
  }
  const char* SelectPreviousEntry() {
    const int previous = selection - 1;
    if (selection < 0 || previous < 0 || entries[static_cast<size_t>(previous)].folder) return SelectFile(-1);
    return SelectFile(previous);
  }

  // The message of a file operation's result, if it has one.
  void ReportFileOperation(int32_t code) {
    fileops::OperationMessage m;
    if (!fileops::MessageFor(code, &m)) return;
    message->title = m.title;
    message->line1 = m.line1;
    message->line2 = m.line2;
    message->Show();
  }

  void OnListPress() override { longPressFired = 0; }

 private:
  const char* SelectFile(int index) {
    if (index < 0) {
      chosen = 0;
      return nullptr;
    }
    selection = index;
    chosen = 1;
    return GetSelectedPath();
  }
};
