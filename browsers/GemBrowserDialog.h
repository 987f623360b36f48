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
#include "browsers/BrowserDialog.h"
#include "browsers/BrowserWorker.h"
#include "browsers/DesignPreview.h"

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

class UIGemBrowserDialog : public UIFolderBrowserDialog<GemBrowserEntry>, public BrowserWorker {
 public:
  static constexpr int kFilterSize = 64;  // the filter string is taken up to 63 characters

  // filter: '|'-separated fragments; a listed file's lower-cased name
  // contains one of them (".gem|.asc|.brl").
  UIGemBrowserDialog(UIControl* parent, const char* filter);
  ~UIGemBrowserDialog() override;

  // Virtual slots.
  bool OnNotify(UIControl* sender, int event) override;
  bool OnPointerUp(int pointerId, float x, float y) override;
  bool OnKey(KeyCode code) override;
  void Draw() override;
  // The list's easing and a long press; the loader's previews keep frames
  // coming while it runs.
  bool OwnStateMayChange() override { return ListMayChange() || LongPressPending(); }
  void Show() override;
  void Hide() override;

  // Lists the current folder and starts the loader.
  void ScanFolder();
  // Select the next / previous entry when it is a file and return its path
  // with chosen set; null (chosen cleared) at either end or on a folder.
  const char* SelectNextDesign();
  const char* SelectPreviousDesign();
  // Clears drags, chosen, moved, has parent and the selection; empties the list.
  void ResetState();
  // Lists this folder from the next show on, when it exists and fits.
  bool SetFolder(const char* path);
  void ClearShortcuts();
  // Cells the grid lays out: every entry, or while the filter's master
  // switch is on only the shown ones, as drawn.
  int CellCount() const;
  // The entry drawn in that cell, -1 for none.
  int EntryAtCell(int cell) const;
  // Stops the loader and waits for it.
  void StopLoader();
  // The layout of this frame without drawing (Draw runs it first); for
  // pointer handling before the first frame.
  void Layout();
  // The name as a cell shows it (extension cut unless show extensions).
  void ShownName(const GemBrowserEntry& entry, char* out, size_t size) const;

  // hasParent: also set when the folder could not be listed; foldersAsItems
  // is never set by the program.
  UIPropertyList* shortcuts = nullptr;  // owned; empty, never placed
  UIImageSelector* recentsButton = nullptr;
  UIImageSelector* datavueButton = nullptr;
  UIImageSelector* openButton = nullptr;
  UIImageSelector* cancelButton = nullptr;
  GemBrowserFilter* rangeFilter = nullptr;  // owned; never switched on by the program

 private:
  void StartLoader();
  void LoaderThread(const char* folder);
  // Enters a sub-folder of the current folder; false when the path would not fit.
  bool EnterFolder(const char* name);
  void GoToParent();
  void GoTo(const char* folder);
  void OpenDatavue();
  float ScrollRange() const override;
  int EntryAt(float x, float y) const override;
  bool FilterOn() const;

  char loaderFolder_[kPathCapacity] = {};
};
