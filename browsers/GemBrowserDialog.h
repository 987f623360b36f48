#pragma once
// The in-program Open dialog for design files: one folder as a grid of cells
// (folders first, then design files in natural order), each design loaded on
// a background thread to show its outline and figures, with "[parent]",
// "[home]", type-to-jump, and buttons to switch to the recents list or the
// DataVue collection.
//
// Only '/' separates names in a path: '\' is an ordinary name character.
// Paths are 260-byte fields; anything that would not fit is refused rather
// than cut (a cut path names another file).
//
// Threads: the main thread lists, draws and handles input; one loader
// thread at a time builds previews. Every change of the entry list's length
// or order first stops the loader and waits for it; the loader moves each
// finished preview into its entry under the list mutex, which Draw holds
// while it walks the entries.

#include <atomic>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

#include "base/AppState.h"
#include "browsers/BrowserGrid.h"
#include "browsers/DesignPreview.h"
#include "framework/ui/UIDialog.h"

class GemBrowserFilter;
class UIClickRect;
class UIFileOperationsDialog;
class UIImageSelector;
class UIMessageDialog;
class UIPropertyList;

struct GemBrowserEntry {
  uint8_t folder = 0;  // entered on click
  uint8_t shown = 1;   // drawn
  char name[kPathCapacity] = {};
  char title[kPreviewTitleSize] = {};
  DesignPreview preview;
};

class UIGemBrowserDialog : public UIDialog {
 public:
  static constexpr int kTitleSize = 64;
  static constexpr int kFilterSize = 64;  // the filter string is taken up to 63 characters

  // filter: '|'-separated fragments; a listed file's lower-cased name
  // contains one of them (".gem|.asc|.brl").
  UIGemBrowserDialog(UIControl* parent, const char* filter);
  ~UIGemBrowserDialog() override;

  // Virtual slots.
  bool OnNotify(UIControl* sender, int event) override;
  UIControl* HitTest(int id, float x, float y) override;
  bool OnPointerDown(int pointerId, float x, float y) override;
  bool OnPointerMove(int pointerId, float x, float y) override;
  bool OnPointerUp(int pointerId, float x, float y) override;
  void OnScroll(int steps, float x, float y) override;
  bool OnKey(KeyCode code) override;
  void Draw() override;
  void Show() override;
  void Hide() override;

  // Current folder + the selected entry's name, or null when no entry is
  // selected or the path would not fit.
  const char* GetSelectedPath();
  // Lists the current folder and starts the loader.
  void ScanFolder();
  // Select the next / previous entry when it is a file and return its path
  // with chosen set; null (chosen cleared) at either end or on a folder.
  const char* SelectNextDesign();
  const char* SelectPreviousDesign();
  // Clears drags, chosen, moved, has parent and the selection; empties the list.
  void ResetState();
  void ResetScroll();
  // Lists this folder from the next show on, when it exists and fits.
  bool SetFolder(const char* path);
  // With 0: chosen := 0 and hide.
  void CloseWith(int result);
  void ClearShortcuts();
  // Lists folders as plain items (no parent, nothing entered); the file
  // operations dialog then deletes folders with their files.
  void SetFoldersAsItems(uint8_t on);
  // The long press: pressed, not moved, held over 0.75 s opens the file
  // operations dialog for the selected entry or the folder alone. Draw runs
  // it last.
  void CheckLongPress();
  // Cells the grid lays out: every entry, or while the filter's master
  // switch is on only the shown ones, as drawn.
  int CellCount();
  // The entry drawn in that cell, -1 for none.
  int EntryAtCell(int cell);
  // Stops the loader and waits for it.
  void StopLoader();
  // The layout of this frame without drawing (Draw runs it first); for
  // pointer handling before the first frame.
  void Layout();
  // The name as a cell shows it (extension cut unless show extensions).
  void ShownName(const GemBrowserEntry& entry, char* out, size_t size) const;

  BrowserGrid grid;
  uint8_t chosen = 0;
  int32_t selection = -1;
  char homeFolder[kPathCapacity] = {};
  char currentFolder[kPathCapacity] = {};
  char selectedPath[kPathCapacity] = {};
  char title[kTitleSize] = {};
  const char* filterString = nullptr;  // not owned
  int32_t leadingFolders = 0;
  uint8_t hasParent = 0;     // "[parent]" enabled: the folder has a parent, or could not be listed
  uint8_t showExtensions = 0;
  uint8_t foldersAsItems = 0;  // listing mode of the file operations dialog; never set by the program
  uint8_t longPressFired = 0;
  std::vector<GemBrowserEntry> entries;
  UIPropertyList* shortcuts = nullptr;  // owned; empty, never placed
  UIClickRect* parentRect = nullptr;    // owned
  UIClickRect* homeRect = nullptr;      // owned
  UIImageSelector* recentsButton = nullptr;
  UIImageSelector* datavueButton = nullptr;
  UIImageSelector* openButton = nullptr;
  UIImageSelector* cancelButton = nullptr;
  UIMessageDialog* message = nullptr;   // owned, OK type
  UIFileOperationsDialog* fileOperations = nullptr;  // owned
  GemBrowserFilter* rangeFilter = nullptr;           // owned; never switched on by the program
  char operationEntry[kPathCapacity] = {};           // the entry the file operations act on
  std::mutex listMutex;
  std::atomic<bool> stop{false};
  std::atomic<bool> running{false};

 private:
  void StartLoader();
  void LoaderThread(const char* folder);
  // Enters a sub-folder of the current folder; false when the path would not fit.
  bool EnterFolder(const char* name);
  void GoToParent();
  void GoTo(const char* folder);
  void OpenDatavue();
  bool SelectedIsFile() const;
  float ScrollRange();
  bool FilterOn() const;
  void ReportFileOperation(int32_t code);

  std::thread loader_;
  char loaderFolder_[kPathCapacity] = {};
};
