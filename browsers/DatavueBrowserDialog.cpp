/*
 * Lists the categories of a collection, or the records of one category, as a grid, and loads the
 * selected record into a design. Show fills the catalogue and calls RefreshList, which lists the
 * categories itself or has OpenCategory list the records and start PreviewThread. The worker puts
 * finished previews into items under listMutex, which Draw holds while it reads them; RefreshList
 * and ResetState join the worker before they clear the list. Cell positions double as category
 * numbers and record indexes.
 */
#include "browsers/DatavueBrowserDialog.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "app/MainView.h"
#include "app/Settings.h"
#include "base/AppState.h"
#include "browsers/BrowserGrid.h"
#include "browsers/strnatcmp.h"
#include "framework/gl/BitmapFont.h"
#include "framework/gl/ControlsAtlas.h"
#include "framework/gl/UIResources.h"
#include "framework/ui/UIClickRect.h"
#include "framework/ui/UIImageSelector.h"
#include "model/GemDesign.h"

namespace {

float M(int slot) { return UIMetrics[slot]; }

}  // namespace

bool CompareDatavueItems(const DatavueListItem& a, const DatavueListItem& b) {
  return NaturalCompareNoCase(a.name, b.name) < 0;
}

// The constructing thread counts as the main thread from here on, so the dialog must be created
// there: HasRecord loads the catalogue on no other.
UIDatavueBrowserDialog::UIDatavueBrowserDialog(UIControl* parentControl)
    : UIBrowserDialog(parentControl), mainThread_(std::this_thread::get_id()) {
  parentRect = new UIClickRect(this, 0, 0, 0, 0);
  openButton = BrowserGrid::MakeButton(this, "Open");
  cancelButton = BrowserGrid::MakeButton(this, "Cancel");
  AddChild(parentRect);
  AddChild(openButton);
  AddChild(cancelButton);
  Layout();
}

// The worker is joined first, because it uses items and catalogue, and a std::thread still
// joinable at its destruction ends the program.
UIDatavueBrowserDialog::~UIDatavueBrowserDialog() {
  StopPreviews();
  delete cancelButton;
  delete openButton;
  delete parentRect;
}

// ---------------------------------------------------------------------------
// Catalogue and records
// ---------------------------------------------------------------------------
bool UIDatavueBrowserDialog::LoadCatalogue() { return catalogue.Load(); }

bool UIDatavueBrowserDialog::ReadArchive(const char* name) { return catalogue.ReadArchive(name); }

bool UIDatavueBrowserDialog::HasRecord(uint32_t category, uint32_t index) {
  // A preview thread that asks before the catalogue is loaded gets false instead of starting a
  // load, since Load fills its lists without a lock.
  if (!catalogue.IsLoaded() && OnMainThread()) {
    catalogue.SetFolder(ReadSetting(Settings::kDatavueFolder));
    catalogue.Load();
  }
  return category < kDatavueCategoryCount && index < catalogue.Count(category);
}

const DatavueRecord* UIDatavueBrowserDialog::GetRecord(uint32_t category, uint32_t index) {
  return HasRecord(category, index) ? catalogue.Get(category, index) : nullptr;
}

bool UIDatavueBrowserDialog::LoadRecord(GemDesign& design, uint32_t category, uint32_t index) {
  const DatavueRecord* record = GetRecord(category, index);
  std::vector<uint8_t> text;
  if (!record || !catalogue.ReadText(*record, text)) return false;
  // Loaded through a scratch design: a text that does not parse leaves the
  // design that was open whole.
  if (!design.LoadAscFromMemory(text.data(), static_cast<int>(text.size()), true)) return false;
  std::lock_guard<GemDesign> lock(design);
  CopyCut(design.info.title, sizeof design.info.title, record->title);
  CopyCut(design.fileBaseName, sizeof design.fileBaseName, record->id);
  return true;
}

void UIDatavueBrowserDialog::GetSelection(uint32_t& category, int32_t& index) const {
  category = currentCategory;
  index = selection;
}

bool UIDatavueBrowserDialog::LoadSelectedDesign(GemDesign& design) {
  // At the category list the selection names a category, not a record.
  if (selection < 0 || currentCategory == 0) return false;
  // The selection can serve as record index because OpenCategory adds one item per record in
  // catalogue order. Sorting items would make this load another design; an index past the end
  // fails in HasRecord.
  return LoadRecord(design, currentCategory, static_cast<uint32_t>(selection));
}

// ---------------------------------------------------------------------------
// Listing
// ---------------------------------------------------------------------------
void UIDatavueBrowserDialog::Show() {
  // Refused once the catalogue is loaded, so a folder setting changed later has no effect on this
  // dialog.
  catalogue.SetFolder(ReadSetting(Settings::kDatavueFolder));
  LoadCatalogue();
  RefreshList();
  UIDialog::Show();
}

// Only raises the flag, so closing does not wait for the record in work. The thread is joined by
// the next StopPreviews or StartWorker, and until then items must not be cleared.
void UIDatavueBrowserDialog::Hide() {
  stop = true;
  UIDialog::Hide();
}

void UIDatavueBrowserDialog::StopPreviews() { StopWorker(); }

void UIDatavueBrowserDialog::RefreshList() {
  // Joined before the clear: PreviewThread indexes items without the lock and would otherwise read
  // destroyed cells.
  StopPreviews();
  ClearSelection();
  {
    std::lock_guard<std::mutex> lock(listMutex);
    items.clear();
  }
  if (currentCategory == 0) {
    std::lock_guard<std::mutex> lock(listMutex);
    for (uint32_t n = 1; n < kDatavueCategoryCount; ++n) {
      DatavueListItem& item = items.emplace_back();
      item.categoryRow = 1;
      item.category = n;
      std::snprintf(item.name, sizeof item.name, "%02u - %s", n, DatavueCategoryName(n));
    }
  } else {
    OpenCategory(currentCategory);
  }
}

void UIDatavueBrowserDialog::OpenCategory(uint32_t category) {
  {
    std::lock_guard<std::mutex> lock(listMutex);
    const uint32_t count = catalogue.Count(category);
    for (uint32_t i = 0; i < count; ++i) {
      const DatavueRecord* r = catalogue.Get(category, i);
      DatavueListItem& item = items.emplace_back();
      CopyCut(item.name, sizeof item.name, r->id);
      CopyCut(item.title, sizeof item.title, r->title);
      item.category = category;
      item.record = i;
    }
  }
  // Started once the list is complete and the block above has given up listMutex, as the worker
  // reads size and elements unlocked.
  StartWorker([this] { PreviewThread(); });
}

void UIDatavueBrowserDialog::BuildPreview(const GemDesign& design, DatavueListItem& item) {
  BuildDesignPreview(design, item.preview, item.title);
}

void UIDatavueBrowserDialog::PreviewThread() {
  {
    GemDesign design;
    std::vector<uint8_t> text;
    // The stop flag is looked at once per record, so StopWorker waits at most for the record in
    // work. A text that cannot be read or parsed is skipped, and its cell keeps name and title
    // without a preview.
    for (size_t i = 0; i < items.size() && !stop; ++i) {
      const DatavueRecord* r = catalogue.Get(items[i].category, items[i].record);
      if (!r || !catalogue.ReadText(*r, text)) continue;
      if (!design.LoadAscFromMemory(text.data(), static_cast<int>(text.size()), false)) continue;
      // Built in a local item, so the slow part runs without the lock and Draw is held up only by
      // the move below.
      DatavueListItem built;
      BuildPreview(design, built);
      std::lock_guard<std::mutex> lock(listMutex);
      items[i].preview = std::move(built.preview);
      CopyCut(items[i].title, sizeof items[i].title, r->title);
    }
  }
  running = false;
}

// currentCategory is kept, so the next Show opens the same category again.
void UIDatavueBrowserDialog::ResetState() {
  StopPreviews();
  ClearSelection();
  std::lock_guard<std::mutex> lock(listMutex);
  items.clear();
}

// ---------------------------------------------------------------------------
// Input
// ---------------------------------------------------------------------------
bool UIDatavueBrowserDialog::OnNotify(UIControl* sender, int) {
  if (sender == parentRect) {
    StopPreviews();
    if (currentCategory != 0) {
      currentCategory = 0;
      RefreshList();
    } else {
      chosen = 0;
      Hide();
      if (MainViewInstance) MainViewInstance->ShowFileBrowser();
    }
  } else {
    CloseOnButton(sender, openButton, cancelButton);
  }
  return true;
}

float UIDatavueBrowserDialog::ScrollRange() const { return grid.GridRange(static_cast<int>(items.size())); }

bool UIDatavueBrowserDialog::SelectedIsRecord() const {
  return selection >= 0 && selection < static_cast<int>(items.size()) &&
         !items[static_cast<size_t>(selection)].categoryRow;
}

int UIDatavueBrowserDialog::EntryAt(float x, float y) const {
  return grid.HitIndex(x, y, static_cast<int>(items.size()));
}

bool UIDatavueBrowserDialog::OnPointerUp(int, float x, float y) {
  pressed = 0;
  if (!grid.EndPress(x, y)) return true;
  // A release in the list but past the last cell gives -1, which clears an earlier selection.
  selection = EntryAt(x, y);
  if (selection < 0) return true;
  if (items[static_cast<size_t>(selection)].categoryRow) {
    // The category list starts at category 1, so cell 0 is category 1 and a release on cell 9
    // opens category 10, Heart.
    currentCategory = static_cast<uint32_t>(selection) + 1;
    RefreshList();
  } else {
    chosen = 1;
  }
  return true;
}

// ---------------------------------------------------------------------------
// Drawing
// ---------------------------------------------------------------------------
void UIDatavueBrowserDialog::Layout() {
  const float m13 = M(MetricUnit);
  grid.Layout(2.8f * m13, 2.8f * m13 + M(MetricDialogText), 17 * M(MetricDialogText));
  BrowserGrid::PlaceCloseBox(*closeButton);
  grid.PlaceHeaderRect(*parentRect, 0);
  // Open is enabled only for a selected record; Draw calls Layout each frame, so the button
  // follows the selection.
  BrowserGrid::PlaceOpenCancel(*openButton, SelectedIsRecord(), *cancelButton);
}

void UIDatavueBrowserDialog::Draw() {
  Layout();
  const float m0 = M(MetricMargin);
  const float range = BeginDraw();
  const float rowH = grid.rowHeight;

  grid.BeginCells();
  float lastBottom = grid.listTop;
  {
    std::lock_guard<std::mutex> lock(listMutex);
    for (size_t n = 0; n < items.size(); ++n) {
      const DatavueListItem& item = items[n];
      const int c = static_cast<int>(n);
      // Cells run left to right, then down. With 3 columns cell 7 is in column 7 % 3 = 1 and row 7
      // / 3 = 2, two rows below listTop less the displayed scroll.
      const float x = grid.listLeft + static_cast<float>(c % grid.columns) * grid.cellWidth;
      const float y = grid.listTop + static_cast<float>(c / grid.columns) * rowH - grid.displayed;
      if (!grid.RowShown(y, lastBottom)) continue;

      DrawDesignCell(x, y, item.categoryRow != 0, c == selection, (c & 1) != 0, item.name, item.title, item.preview);
    }
  }
  grid.EndCells(lastBottom);

  grid.DrawHeader(*parentRect, true);
  char location[64];
  if (currentCategory == 0) std::snprintf(location, sizeof location, "Datavue");
  else std::snprintf(location, sizeof location, "%02u - %s", currentCategory, DatavueCategoryName(currentCategory));
  grid.DrawLocation(location, parentRect->right + 2 * m0);
  grid.DrawScrollBar(range);
  grid.DrawFrame();
  DrawTitle();
  UIDialog::Draw();
}
