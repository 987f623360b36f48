/*
 * Shows a folder of gem designs as a scrolling grid, fills in previews from a worker thread, and
 * lets the user change folder, pick a file or run file operations. Moving to a folder goes through
 * GoTo, which stops the loader, sets currentFolder and has ScanFolder build a new entries list and
 * start the loader again. The loader stores previews, titles and filter results under listMutex,
 * which Draw takes as well. It walks entries without that lock, so the list may be replaced or
 * cleared only after StopLoader. The selection is an index into entries while the grid counts
 * visible cells; EntryAtCell converts from cell to entry.
 */
#include "browsers/GemBrowserDialog.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>

#include "app/MainView.h"
#include "app/Settings.h"
#include "base/FileUtils.h"
#include "base/PlatformBridge.h"
#include "browsers/BrowserGrid.h"
#include "browsers/DatavueCatalogue.h"
#include "browsers/FileOperationsDialog.h"
#include "browsers/FolderListing.h"
#include "browsers/GemBrowserFilter.h"
#include "browsers/strnatcmp.h"
#include "framework/gl/BitmapFont.h"
#include "framework/gl/ControlsAtlas.h"
#include "framework/gl/UIResources.h"
#include "framework/ui/KeyboardManager.h"
#include "framework/ui/UIClock.h"
#include "framework/ui/UIClickRect.h"
#include "framework/ui/UIImageSelector.h"
#include "framework/ui/UIMessageDialog.h"
#include "framework/ui/UIPropertyList.h"
#include "model/GemDesign.h"

namespace {

constexpr float kLongPressSeconds = 0.75f;

float M(int slot) { return UIMetrics[slot]; }

}  // namespace

UIGemBrowserDialog::UIGemBrowserDialog(UIControl* parentControl, const char* filter)
    : UIFolderBrowserDialog(parentControl, filter) {
  shortcuts = new UIPropertyList(this, "");
  parentRect = new UIClickRect(this, 0, 0, 0, 0);
  homeRect = new UIClickRect(this, 0, 0, 0, 0);
  recentsButton = BrowserGrid::MakeButton(this, "Recents");
  datavueButton = BrowserGrid::MakeButton(this, "Datavue");
  openButton = BrowserGrid::MakeButton(this, "Open");
  cancelButton = BrowserGrid::MakeButton(this, "Cancel");
  for (UIControl* c : std::initializer_list<UIControl*>{parentRect, homeRect, recentsButton, datavueButton,
                                                        openButton, cancelButton})
    AddChild(c);
  fileOperations = new UIFileOperationsDialog(this);
  message = new UIMessageDialog(this, UIMessageDialog::TypeOk);
  rangeFilter = new GemBrowserFilter();
  // Layout dereferences the buttons and rectangles, so it can run only once they exist.
  Layout();
}

UIGemBrowserDialog::~UIGemBrowserDialog() {
  // The worker uses rangeFilter and entries, so it is stopped before anything is deleted.
  StopLoader();
  delete rangeFilter;
  delete message;
  delete fileOperations;
  delete cancelButton;
  delete openButton;
  delete datavueButton;
  delete recentsButton;
  delete homeRect;
  delete parentRect;
  delete shortcuts;
}

// ---------------------------------------------------------------------------
// Showing and listing
// ---------------------------------------------------------------------------
void UIGemBrowserDialog::Show() {
  char fallback[kPathCapacity];
  if (std::snprintf(fallback, sizeof fallback, "%sDesigns/", AppDataFolder) >= static_cast<int>(sizeof fallback))
    CopyCut(fallback, sizeof fallback, AppDataFolder);
  const char* home = ReadSetting(Settings::kHomeFolder, fallback);
  const size_t n = std::strlen(home);
  // The '/' is counted before the setting is accepted: 258 characters without one still fit a
  // 260-byte field, 259 do not.
  const bool needsSlash = n == 0 || home[n - 1] != '/';
  // A home folder that would not fit with its '/' is not cut: the default is used.
  if (home[0] == '\0' || n + (needsSlash ? 1 : 0) >= kPathCapacity) home = fallback;
  CopyCut(homeFolder, sizeof homeFolder, home);
  const size_t h = std::strlen(homeFolder);
  if (h > 0 && homeFolder[h - 1] != '/' && h + 1 < kPathCapacity) std::strcat(homeFolder, "/");

  // Only an empty currentFolder is replaced, so reopening returns to the folder last visited or
  // given to SetFolder.
  if (currentFolder[0] == '\0') CopyPath(currentFolder, homeFolder);
  ClearShortcuts();
  ScanFolder();
  fileOperations->clipboard[0] = '\0';  // a cut or copy is forgotten on every show
  UIDialog::Show();
}

void UIGemBrowserDialog::Hide() {
  // Asks the loader to end before its next entry, without waiting for it here. ScanFolder and
  // ResetState call StopLoader themselves before they touch the list.
  stop = true;
  UIDialog::Hide();
}

void UIGemBrowserDialog::StopLoader() { StopWorker(); }

void UIGemBrowserDialog::ScanFolder() {
  ClearSelection();
  hasParent = 0;
  // Must come before the clear: the loader indexes entries without the lock, and its index would
  // outlive the elements.
  StopLoader();
  {
    std::lock_guard<std::mutex> lock(listMutex);
    entries.clear();
  }

  std::vector<GemBrowserEntry> listed;
  // The folder is read into a local vector, so the lock is held only for the move. When listing
  // fails the grid stays empty and hasParent is set, which keeps the parent button working as a
  // way out.
  if (ListFolder(listed, listed.max_size())) {
    std::lock_guard<std::mutex> lock(listMutex);
    entries = std::move(listed);
  } else {
    hasParent = 1;
  }
  StartLoader();
  CountLeadingFolders();
}

void UIGemBrowserDialog::StartLoader() {
  // The worker is given a copy held by the dialog, so its pointer outlives this call and does not
  // follow later writes to currentFolder.
  CopyCut(loaderFolder_, sizeof loaderFolder_, currentFolder);
  StartWorker([this] { LoaderThread(loaderFolder_); });
}

// Runs on the worker thread. Each file is loaded and its preview built without the lock, which is
// taken only to store the result, so drawing does not wait for file reading. A file that fails to
// load gets no preview or title. The inner block destroys the design before running turns false.
void UIGemBrowserDialog::LoaderThread(const char* folder) {
  {
    GemDesign design;
    for (size_t i = 0; i < entries.size() && !stop; ++i) {
      if (entries[i].folder) continue;
      char path[kPathCapacity];
      if (std::snprintf(path, sizeof path, "%s%s", folder, entries[i].name) >= static_cast<int>(sizeof path))
        continue;  // would not fit a path field: never loaded from a cut path
      if (!design.LoadFile(path, false)) continue;
      DesignPreview preview;
      char designTitle[kPreviewTitleSize];
      BuildDesignPreview(design, preview, designTitle);
      std::lock_guard<std::mutex> lock(listMutex);
      entries[i].preview = std::move(preview);
      std::memcpy(entries[i].title, designTitle, sizeof designTitle);
      // The filter is applied again once the preview and title are stored, so with it on, cells
      // can appear, vanish or shift while loading goes on.
      if (rangeFilter->active) entries[i].shown = rangeFilter->Matches(entries[i]) ? 1 : 0;
    }
  }
  running = false;
}

// The final '/' counts too: a folder of 250 characters accepts a name of 8 (259 in all) and
// refuses one of 9. On false nothing has changed, neither folder, list nor selection.
bool UIGemBrowserDialog::EnterFolder(const char* name) {
  char folder[kPathCapacity];
  const int n = std::snprintf(folder, sizeof folder, "%s%s/", currentFolder, name);
  if (n < 0 || n >= static_cast<int>(sizeof folder)) return false;
  GoTo(folder);
  return true;
}

// Selection and scroll position refer to the old list, so they are dropped before the new one is
// read.
void UIGemBrowserDialog::GoTo(const char* folder) {
  StopLoader();
  CopyPath(currentFolder, folder);
  selection = -1;
  ResetScroll();
  ScanFolder();
}

void UIGemBrowserDialog::GoToParent() {
  char folder[kPathCapacity];
  // At '/' the parent is '/' again, so the root is just listed anew. Without a folder above,
  // nothing changes.
  if (ParentFolderOf(currentFolder, folder)) GoTo(folder);
}

// Sets the folder without listing it; the next Show does that, since it keeps a currentFolder that
// is not empty. A refused path leaves the current one in place.
bool UIGemBrowserDialog::SetFolder(const char* path) {
  char folder[kPathCapacity];
  if (!FolderPath(path, folder)) return false;
  StopLoader();
  return CopyPath(currentFolder, folder);
}

// currentFolder is kept, so a later Show lists the same folder again.
void UIGemBrowserDialog::ResetState() {
  StopLoader();
  ClearSelection();
  hasParent = 0;
  std::lock_guard<std::mutex> lock(listMutex);
  entries.clear();
}

void UIGemBrowserDialog::ClearShortcuts() { shortcuts->items.clear(); }

bool UIGemBrowserDialog::FilterOn() const { return rangeFilter && rangeFilter->active; }

// With the filter on, the shown flags are read under the lock because the loader may be changing
// them. The mutex is not recursive, so the caller must not hold it; the same goes for EntryAtCell.
int UIGemBrowserDialog::CellCount() const {
  if (!FilterOn()) return static_cast<int>(entries.size());
  std::lock_guard<std::mutex> lock(listMutex);
  int count = 0;
  for (const GemBrowserEntry& e : entries) count += e.shown ? 1 : 0;
  return count;
}

// Counts down over the shown entries. With flags 1, 0, 1, 1, cell 1 drops to 0 at entry 0, passes
// entry 1 and returns entry 2. A negative cell or one past the end gives -1.
int UIGemBrowserDialog::EntryAtCell(int cell) const {
  if (cell < 0) return -1;
  if (!FilterOn()) return cell < static_cast<int>(entries.size()) ? cell : -1;
  std::lock_guard<std::mutex> lock(listMutex);
  for (size_t i = 0; i < entries.size(); ++i) {
    if (!entries[i].shown) continue;
    if (cell-- == 0) return static_cast<int>(i);
  }
  return -1;
}

const char* UIGemBrowserDialog::SelectNextDesign() { return SelectNextEntry(); }

const char* UIGemBrowserDialog::SelectPreviousDesign() { return SelectPreviousEntry(); }

// ---------------------------------------------------------------------------
// Input
// ---------------------------------------------------------------------------
void UIGemBrowserDialog::OpenDatavue() {
  // The stored folder is tested on each call by looking for the index in it, so a folder that has
  // since moved leads to the chooser. Cancelling there leaves the browser open and the setting as
  // it was.
  const char* folder = ReadSetting(Settings::kDatavueFolder);
  char index[kPathCapacity + 16];
  if (!FindDatavueFile(folder, kDatavueIndexName, index, sizeof index)) {
    char chosenFolder[kPathCapacity] = {};
    if (!ChooseFolder("Locate the DataVue files folder...", chosenFolder, sizeof chosenFolder)) return;
    // Stored before it is checked, and removed again when the index is not there, so the next call
    // asks once more. The earlier folder is not restored in that case.
    WriteSetting(Settings::kDatavueFolder, chosenFolder);
    if (!FindDatavueFile(chosenFolder, kDatavueIndexName, index, sizeof index)) {
      RemoveSetting(Settings::kDatavueFolder);
      message->title = "Error";
      message->line1 = "Failed to locate the Datavue index (\"DLIST.DBF\")";
      message->line2 = nullptr;
      message->Show();
      return;
    }
  }
  chosen = 0;  // a file selected by a single click is not opened on the way
  Hide();
  if (MainViewInstance) MainViewInstance->ShowDatavueBrowser();
}

bool UIGemBrowserDialog::OnNotify(UIControl* sender, int event) {
  if (CloseOnButton(sender, openButton, cancelButton)) return true;
  if (sender == shortcuts) {
    if (const UIPropertyListItem* item = shortcuts->SelectedItem()) GoTo(item->name);
  } else if (sender == parentRect) {
    if (hasParent) GoToParent();
  } else if (sender == homeRect) {
    GoTo(homeFolder);
  } else if (sender == recentsButton) {
    chosen = 0;  // a file selected by a single click is not opened on the way
    Hide();
    if (MainViewInstance) MainViewInstance->ShowRecentsBrowser();
  } else if (sender == datavueButton) {
    OpenDatavue();
  } else if (sender == message) {
    // The message box closed; the browser stays open.
  } else if (sender == fileOperations) {
    if (event == UIEvents::DialogClosed) {
      // The folder is listed again whatever the result, because a failed operation can still have
      // changed it: a delete stopped by a sub-folder may already have removed files.
      ScanFolder();
      ReportFileOperation(fileOperations->result);
    }
  }
  return true;
}

float UIGemBrowserDialog::ScrollRange() const { return grid.GridRange(CellCount()); }

// The grid knows only cells, so the hit has to pass through EntryAtCell; with the filter on, cell
// and entry numbers differ.
int UIGemBrowserDialog::EntryAt(float x, float y) const { return EntryAtCell(grid.HitIndex(x, y, CellCount())); }

bool UIGemBrowserDialog::OnPointerUp(int, float x, float y) {
  // Cleared even when the dialog is already hidden, so no press stays pending.
  pressed = 0;
  if (!shown) return true;
  if (!grid.EndPress(x, y)) return true;
  selection = EntryAt(x, y);
  if (selection < 0) return true;
  const GemBrowserEntry& entry = entries[static_cast<size_t>(selection)];
  // A tap on a folder enters it. A long press leaves the folder selected instead, so that it can
  // be the target of a file operation, and sets chosen as a tap on a file does.
  if (entry.folder && !longPressFired) {
    char name[kPathCapacity];
    CopyCut(name, sizeof name, entry.name);
    // Success replaces entries, so the entry reference is dead after this call. On failure the
    // list stays, and the selection has to be taken off the folder by hand.
    if (!EnterFolder(name)) selection = -1;  // too deep for a path field
  } else {
    chosen = 1;
  }
  return true;
}

// Scrolls to the first file, in list order, whose initial is the typed letter or a later one: with
// files "Apple" and "Delta", C goes to "Delta". When none qualifies the scroll stays put, but the
// key still counts as handled. The selection does not change.
bool UIGemBrowserDialog::OnKey(KeyCode code) {
  // Shortcuts with Command are the menus', not names typed to jump.
  if (gKeyboardManager && gKeyboardManager->IsKeyDown(KeyCodes::Command)) return false;
  const bool digit = code >= '0' && code <= '9';
  const bool letter = (code >= 'A' && code <= 'Z') || (code >= 'a' && code <= 'z');
  if (!digit && !letter) return false;
  const signed char key = static_cast<signed char>(std::toupper(static_cast<int>(code)));
  // Cells count as drawn: with the filter on, hidden entries take none.
  const bool filterOn = FilterOn();
  std::lock_guard<std::mutex> lock(listMutex);
  int cell = 0;
  for (size_t i = 0; i < entries.size(); ++i) {
    const GemBrowserEntry& e = entries[i];
    if (filterOn && !e.shown) continue;
    // Counted before the tests below, because folders and names without an initial letter are
    // passed over as targets but still occupy a cell.
    const int thisCell = cell++;
    const unsigned char first = static_cast<unsigned char>(e.name[0]);
    if (e.folder || !std::isalpha(first)) continue;
    if (static_cast<signed char>(std::toupper(first)) < key) continue;
    // The integer division gives the row: cell 7 in 3 columns is row 2, so the target is two row
    // heights.
    grid.scrollTarget = static_cast<float>(thisCell / grid.columns) * grid.rowHeight;
    grid.dragOffset = 0;
    break;
  }
  return true;
}

// ---------------------------------------------------------------------------
// Drawing
// ---------------------------------------------------------------------------
void UIGemBrowserDialog::ShownName(const GemBrowserEntry& entry, char* out, size_t size) const {
  CopyCut(out, size, entry.name);
  if (showExtensions) return;
  char* dot = std::strrchr(out, '.');
  // Only the copy in out is cut: "a.b.gem" becomes "a.b", while ".gem" and "name." stay whole.
  if (dot && dot != out && dot[1] != '\0') *dot = '\0';
}

// Draw runs this first in each frame, so changes to hasParent or the selection reach the buttons
// without being passed on where they happen.
void UIGemBrowserDialog::Layout() {
  const float m0 = M(MetricMargin), m11 = M(MetricButton), m13 = M(MetricUnit);
  grid.Layout(2.8f * m13, 2.8f * m13 + M(MetricDialogText), 17 * M(MetricDialogText));
  BrowserGrid::PlaceCloseBox(*closeButton);
  grid.PlaceHeaderRect(*parentRect, 0);
  grid.PlaceHeaderRect(*homeRect, 1);
  parentRect->enabled = hasParent;
  BrowserGrid::PlaceButton(*recentsButton, 2 * m11 - 2 * m0, true);
  BrowserGrid::PlaceButton(*datavueButton, 5 * m11, true);
  BrowserGrid::PlaceOpenCancel(*openButton, SelectedIsFile(), *cancelButton);
}

void UIGemBrowserDialog::Draw() {
  Layout();
  const float m0 = M(MetricMargin);
  const float range = BeginDraw();
  const float rowH = grid.rowHeight;

  grid.BeginCells();
  float lastBottom = grid.listTop;
  {
    // Held for the whole loop, since the loader may move a new preview into an entry being drawn.
    // CellCount and EntryAtCell lock the same mutex and must not be called inside.
    std::lock_guard<std::mutex> lock(listMutex);
    int c = 0;
    for (size_t i = 0; i < entries.size(); ++i) {
      const GemBrowserEntry& e = entries[i];
      // Tested even with the filter off, when CellCount counts all entries. Each entry must
      // therefore have shown set then, or the scroll range and hits would not match the drawing.
      if (!e.shown) continue;
      const float x = grid.listLeft + static_cast<float>(c % grid.columns) * grid.cellWidth;
      const float y = grid.listTop + static_cast<float>(c / grid.columns) * rowH - grid.displayed;
      const bool odd = (c & 1) != 0;
      // Advanced before the visibility test, so rows scrolled out of view keep their cell numbers.
      // c places the cell while i identifies the entry, which is why the selection is compared
      // with i.
      ++c;
      if (!grid.RowShown(y, lastBottom)) continue;

      char name[kPathCapacity];
      ShownName(e, name, sizeof name);
      // A design's title shows only with its preview.
      DrawDesignCell(x, y, e.folder != 0, static_cast<int>(i) == selection, odd, name,
                     e.preview.segmentCount > 0 ? e.title : "", e.preview);
    }
  }
  grid.EndCells(lastBottom);

  grid.DrawHeader(*parentRect, hasParent != 0);
  grid.DrawHeaderItem(*homeRect, ControlsAtlas::HomeIcon, 0.25f * rowH, "[home]");
  const size_t prefix = std::strlen(AppDataFolder);
  const char* shownFolder = currentFolder;
  // Inside the application data folder only the rest of the path is shown, so "Designs/" stands
  // for that sub-folder; elsewhere the full path appears.
  if (prefix > 0 && std::strncmp(currentFolder, AppDataFolder, prefix) == 0) shownFolder += prefix;
  grid.DrawLocation(shownFolder, homeRect->right + 2 * m0);
  grid.DrawScrollBar(range);
  grid.DrawFrame();
  DrawTitle();
  UIDialog::Draw();
  CheckLongPress();
}
