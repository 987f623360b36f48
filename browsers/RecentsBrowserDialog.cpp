/*
 * Keeps a dated list of opened designs, writes it to a small text file and draws it as a scrolling
 * list with previews. The store holds the last loaded or saved text; LoadRecents turns it into
 * entries, and the add methods and OpenSelected change the entries, sort them and pass them back
 * through SaveRecents. A worker thread started by Show loads the designs in turn and fills in
 * their previews. It reads the entries without the lock, so the code that adds, sorts or clears
 * them calls StopPreviews first; the lock keeps Draw from meeting a half-moved preview.
 */
#include "browsers/RecentsBrowserDialog.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "app/MainView.h"
#include "base/DocumentState.h"
#include "base/FileUtils.h"
#include "browsers/BrowserGrid.h"
#include "browsers/DatavueBrowserDialog.h"
#include "framework/config/ConfigFile.h"
#include "framework/gl/BitmapFont.h"
#include "framework/gl/UIResources.h"
#include "framework/ui/UIClickRect.h"
#include "framework/ui/UIImageSelector.h"
#include "framework/ui/UIMessageDialog.h"
#include "model/GemDesign.h"

namespace {

float M(int slot) { return UIMetrics[slot]; }

time_t SystemTime() { return std::time(nullptr); }

// The part of a path after its last '/', cut to the display name's size.
void DisplayNameOf(const char* path, char* out, size_t size) {
  const char* slash = std::strrchr(path, '/');
  CopyCut(out, size, slash ? slash + 1 : path);
}

// A decimal number of at most nine digits ending at a blank or the end;
// advances p past it.
bool ReadNumber(const char*& p, uint32_t& value) {
  if (*p < '0' || *p > '9') return false;
  uint32_t v = 0;
  int digits = 0;
  for (; *p >= '0' && *p <= '9'; ++p) {
    // Nine digits reach 999999999 at most, so the value cannot overflow 32 bits; a tenth digit
    // refuses the number.
    if (++digits > 9) return false;
    v = v * 10 + static_cast<uint32_t>(*p - '0');
  }
  if (*p != '\0' && *p != ' ') return false;
  value = v;
  return true;
}

// "datavue <category> <record> [title]": false for anything else.
bool ParseDatavueValue(const char* value, RecentEntry& row) {
  // For example "datavue 2 17 Round*Cut" gives category 2, record 17 and the name "Round Cut", if
  // 2 is below kDatavueCategoryCount.
  static constexpr char kPrefix[] = "datavue ";
  if (std::strncmp(value, kPrefix, sizeof kPrefix - 1) != 0) return false;
  const char* p = value + sizeof kPrefix - 1;
  uint32_t category = 0, record = 0;
  if (!ReadNumber(p, category)) return false;
  while (*p == ' ') ++p;
  if (!ReadNumber(p, record)) return false;
  while (*p == ' ') ++p;
  if (category >= kDatavueCategoryCount) return false;
  row.kind = RecentEntry::Datavue;
  row.category = category;
  row.record = record;
  // The title ends at the first blank or after 63 characters, leaving room for the terminator; a
  // missing title gives an empty name and the row still counts.
  size_t n = 0;
  for (; p[n] != '\0' && p[n] != ' ' && n + 1 < sizeof row.displayName; ++n)
    row.displayName[n] = p[n] == '*' ? ' ' : p[n];
  row.displayName[n] = '\0';
  return true;
}

bool HasLineBreak(const char* text) { return std::strpbrk(text, "\r\n") != nullptr; }

}  // namespace

// ---------------------------------------------------------------------------
// Timestamps and ages
// ---------------------------------------------------------------------------
RecentsClockSource RecentsClock = SystemTime;

// 2 January 2001, 00:00:10 local time, gives 31536000 + 86400 + 10 = 31622410. Years before 2000
// wrap round in the unsigned arithmetic. A failed conversion gives 0, a date that LoadRecents
// drops.
uint32_t RecentsTimestamp(time_t t) {
  tm local{};
  if (!localtime_r(&t, &local)) return 0;
  return static_cast<uint32_t>(local.tm_sec) + 60u * static_cast<uint32_t>(local.tm_min) +
         3600u * static_cast<uint32_t>(local.tm_hour) + 86400u * static_cast<uint32_t>(local.tm_yday) +
         31536000u * static_cast<uint32_t>(local.tm_year - 100);
}

uint32_t RecentsTimestampNow() { return RecentsTimestamp(RecentsClock ? RecentsClock() : SystemTime()); }

// Units are cut, not rounded: 7199 seconds is "1 hour", 2628299 is "30 days" and 31535999 is "11
// months". Ages from -59 to -1, as after the clock is set back a little, still read "just now".
void RecentsAgeText(int32_t age, char* out, size_t size) {
  auto counted = [&](const char* unit, int32_t count) {
    std::snprintf(out, size, "Last opened %d %s%s ago", count, unit, count == 1 ? "" : "s");
  };
  if (age <= -60) out[0] = '\0';
  else if (age < 60) std::snprintf(out, size, "Last opened just now");
  else if (age < 3600) counted("minute", age / 60);
  else if (age < 86400) counted("hour", age / 3600);
  else if (age < 2628300) counted("day", age / 86400);
  else if (age < 31536000) counted("month", age / 2628300);
  else std::snprintf(out, size, "Last opened over a year ago");
}

void UIRecentsBrowserDialog::LocationText(const RecentEntry& entry, char* out, size_t size) {
  if (entry.kind == RecentEntry::Datavue) {
    std::snprintf(out, size, "Location: Datavue/%s", DatavueCategoryName(entry.category));
    return;
  }
  const char* slash = std::strrchr(entry.path, '/');
  const int folderLength = slash ? static_cast<int>(slash - entry.path) + 1 : 0;
  std::snprintf(out, size, "Location: %.*s", folderLength, entry.path);
}

// ---------------------------------------------------------------------------
// The list and its file
// ---------------------------------------------------------------------------
UIRecentsBrowserDialog::UIRecentsBrowserDialog(UIControl* parentControl, UIDatavueBrowserDialog* datavueBrowser)
    : UIBrowserDialog(parentControl), datavue(datavueBrowser) {
  backRect = new UIClickRect(this, 0, 0, 0, 0);
  openButton = BrowserGrid::MakeButton(this, "Open");
  cancelButton = BrowserGrid::MakeButton(this, "Cancel");
  AddChild(backRect);
  AddChild(openButton);
  AddChild(cancelButton);
  message = new UIMessageDialog(this, UIMessageDialog::TypeOk);
  store = std::make_unique<ConfigFile>(false, ConfigFile::TypeNone);
  // A path that would be cut is emptied instead, and the list then lives in memory only: neither
  // Load nor SaveRecents touches a file.
  if (std::snprintf(path_, sizeof path_, "%srecents", AppDataFolder) >= static_cast<int>(sizeof path_))
    path_[0] = '\0';
  if (path_[0] != '\0') store->Load(path_);
  Layout();
  LoadRecents();
}

UIRecentsBrowserDialog::~UIRecentsBrowserDialog() {
  StopPreviews();
  delete message;
  delete cancelButton;
  delete openButton;
  delete backRect;
}

void UIRecentsBrowserDialog::StopPreviews() { StopWorker(); }

// Rebuilds the entries from the store, not from the file on disk. Rows whose file or record has
// gone are left out but stay in the store until SaveRecents next replaces it. Previews start
// empty.
void UIRecentsBrowserDialog::LoadRecents() {
  StopPreviews();
  std::vector<RecentEntry> rows;
  for (int n = 0; n < kMaxRows; ++n) {
    char fileKey[24], dateKey[24];  // "FILE_" and any int
    std::snprintf(fileKey, sizeof fileKey, "FILE_%d", n);
    std::snprintf(dateKey, sizeof dateKey, "DATE_%d", n);
    const char* value = store->GetString(fileKey, nullptr);
    // Gaps in the numbering are allowed: a missing FILE_n does not end the search.
    if (!value) continue;
    RecentEntry row;
    bool valid = false;
    if (std::strncmp(value, "datavue", 7) == 0) {
      // A DataVue row only when well formed and the record is still there.
      valid = datavue && ParseDatavueValue(value, row) && datavue->HasRecord(row.category, row.record);
    } else {
      row.kind = RecentEntry::File;
      CopyCut(row.path, sizeof row.path, value);
      DisplayNameOf(row.path, row.displayName, sizeof row.displayName);
      valid = FileIsReadable(row.path);
    }
    const int32_t date = store->GetInt(dateKey, 0);
    // A missing date reads as 0 and drops the row, as does a stamp of 2^31 or more, which
    // SaveRecents writes as a negative number.
    if (!valid || date <= 0) continue;
    row.date = static_cast<uint32_t>(date);
    rows.push_back(std::move(row));
  }
  std::lock_guard<std::mutex> lock(listMutex);
  entries = std::move(rows);
  if (selection >= static_cast<int>(entries.size())) selection = -1;
}

// Writes the entries in their present order, so callers sort them first. The same text goes into a
// fresh store and into the file, so a later LoadRecents sees the saved list even when the file
// could not be written.
void UIRecentsBrowserDialog::SaveRecents() {
  std::string text;
  int n = 0;
  for (const RecentEntry& row : entries) {
    const int index = n++;
    char line[kPathCapacity + 64];
    if (row.kind == RecentEntry::File) {
      std::snprintf(line, sizeof line, "S FILE_%d %s\n", index, row.path);
    } else if (row.kind == RecentEntry::Datavue) {
      char word[sizeof row.displayName];
      CopyCut(word, sizeof word, row.displayName);
      // ParseDatavueValue ends the title at a blank, so "Round Cut" is stored as "Round*Cut".
      for (char* p = word; *p; ++p)
        if (*p == ' ') *p = '*';
      std::snprintf(line, sizeof line, "S FILE_%d datavue %u %u %s\n", index, row.category, row.record, word);
    } else {
      continue;
    }
    text += line;
    std::snprintf(line, sizeof line, "I DATE_%d %d\n", index, static_cast<int32_t>(row.date));
    text += line;
  }
  // An empty list leaves the file as it was.
  if (entries.empty()) return;
  auto fresh = std::make_unique<ConfigFile>(false, ConfigFile::TypeNone);
  fresh->Parse(text.c_str(), text.size());
  store = std::move(fresh);
  // The file is written whole at once: a failure leaves the old one.
  if (path_[0] != '\0') ReplaceFileContents(path_, text.data(), text.size());
}

void UIRecentsBrowserDialog::SortNewestFirst() {
  std::stable_sort(entries.begin(), entries.end(), [](const RecentEntry& a, const RecentEntry& b) {
    // The signed difference keeps the order right when the 32-bit stamps wrap: 5 counts as newer
    // than 4294967291, since the difference is 10. This holds for stamps less than 2^31 seconds
    // apart. Equal stamps keep their present order.
    return static_cast<int32_t>(a.date - b.date) > 0;
  });
}

void UIRecentsBrowserDialog::AddRow(RecentEntry row) {
  std::lock_guard<std::mutex> lock(listMutex);
  entries.push_back(std::move(row));
}

// A known path keeps its row and preview and gets the new date; an unknown one is added at the
// end, and KeepNewest then moves it to its place.
void UIRecentsBrowserDialog::AddRecentFile(const char* path) {
  // A path that does not fit, or that would break the file's lines, is not remembered.
  if (!path || path[0] == '\0' || std::strlen(path) >= kPathCapacity || HasLineBreak(path)) return;
  StopPreviews();
  const uint32_t now = RecentsTimestampNow();
  auto same = std::find_if(entries.begin(), entries.end(), [&](const RecentEntry& r) {
    return r.kind == RecentEntry::File && std::strcmp(r.path, path) == 0;
  });
  if (same != entries.end()) {
    same->date = now;
  } else {
    RecentEntry row;
    row.kind = RecentEntry::File;
    CopyCut(row.path, sizeof row.path, path);
    DisplayNameOf(row.path, row.displayName, sizeof row.displayName);
    row.date = now;
    AddRow(std::move(row));
  }
  KeepNewest();
}

// Expects the previews stopped, as sorting moves rows under the index the thread works with.
// Sorting before the cut makes the oldest rows fall off: with 33 rows, the one dated earliest
// goes.
void UIRecentsBrowserDialog::KeepNewest() {
  std::lock_guard<std::mutex> lock(listMutex);
  SortNewestFirst();
  if (entries.size() > static_cast<size_t>(kMaxRows)) entries.resize(kMaxRows);
  selection = -1;
  SaveRecents();
}

// Category and record number identify the row; the title does not count, so a known record keeps
// the name it already has.
void UIRecentsBrowserDialog::AddRecentDatavue(const char* recordTitle, uint32_t category, uint32_t record) {
  if (category >= kDatavueCategoryCount) return;
  StopPreviews();
  const uint32_t now = RecentsTimestampNow();
  auto same = std::find_if(entries.begin(), entries.end(), [&](const RecentEntry& r) {
    return r.kind == RecentEntry::Datavue && r.category == category && r.record == record;
  });
  if (same != entries.end()) {
    same->date = now;
  } else {
    RecentEntry row;
    row.kind = RecentEntry::Datavue;
    row.category = category;
    row.record = record;
    CopyCut(row.displayName, sizeof row.displayName, recordTitle ? recordTitle : "");
    // A line break would split the row's line in the file. It can be replaced here, unlike in a
    // path, because the title does not identify the record.
    for (char* p = row.displayName; *p; ++p)
      if (*p == '\r' || *p == '\n') *p = ' ';
    row.date = now;
    AddRow(std::move(row));
  }
  KeepNewest();
}

// Works in order: load, refresh the views, set the path, then re-date and save. A failed load
// returns before the later steps, so the list and the current path stay as they were.
bool UIRecentsBrowserDialog::OpenSelected(GemDesign& design) {
  if (selection < 0 || selection >= static_cast<int>(entries.size())) return false;
  StopPreviews();
  const RecentEntry row = entries[static_cast<size_t>(selection)];
  bool loaded = false;
  if (row.kind == RecentEntry::Datavue) loaded = datavue && datavue->LoadRecord(design, row.category, row.record);
  else if (row.kind == RecentEntry::File) loaded = design.LoadFile(row.path, true);
  if (!loaded) return false;

  if (MainView* view = MainViewInstance) {
    view->ResetForNewDesign();
    // Through MainView's links: they do nothing until the index wheel and
    // the render view are wired.
    view->indexWheel.RefreshFromDesign();
    view->renderView.MatchDesignMaterial(design.render);
  }
  if (row.kind == RecentEntry::File) CopyCut(CurrentDesignPath, kPathCapacity, row.path);
  else CurrentDesignPath[0] = '\0';  // a later Save asks for a new file
  SetDocumentModified(false, false);

  std::lock_guard<std::mutex> lock(listMutex);
  // The date is set before the sort, while selection is still the index of the loaded row.
  entries[static_cast<size_t>(selection)].date = RecentsTimestampNow();
  SortNewestFirst();
  selection = -1;
  SaveRecents();
  return true;
}

void UIRecentsBrowserDialog::BuildPreview(const GemDesign& design, RecentEntry& entry) {
  BuildDesignPreview(design, entry.preview, nullptr);
}

// Walks the list once, reusing one GemDesign. Rows are read without the lock, as nothing reorders
// them while the thread runs. A row that fails to load keeps the preview it had, and the walk goes
// on.
void UIRecentsBrowserDialog::PreviewThread() {
  {
    GemDesign design;
    for (size_t i = 0; i < entries.size() && !stop; ++i) {
      const RecentEntry& row = entries[i];
      bool loaded = false;
      if (row.kind == RecentEntry::File) loaded = design.LoadFile(row.path, false);
      else if (row.kind == RecentEntry::Datavue && datavue)
        loaded = datavue->LoadRecord(design, row.category, row.record);
      if (!loaded) continue;
      // Built aside, so the lock is held for the move alone and Draw does not wait while a preview
      // is built.
      RecentEntry built;
      BuildPreview(design, built);
      std::lock_guard<std::mutex> lock(listMutex);
      entries[i].preview = std::move(built.preview);
    }
  }
  // Set only after the block above has destroyed the design.
  running = false;
}

// LoadRecents comes first: it waits for an earlier thread, and the new one must start on a
// finished list.
void UIRecentsBrowserDialog::Show() {
  LoadRecents();
  StartWorker([this] { PreviewThread(); });
  UIDialog::Show();
}

void UIRecentsBrowserDialog::Hide() {
  // Only asks the thread to end, which it does after its current design; the wait is left to the
  // next StopPreviews.
  stop = true;
  UIDialog::Hide();
}

// Empties the list in memory only; the store keeps its rows, so the next Show brings back those
// still valid.
void UIRecentsBrowserDialog::ResetState() {
  StopPreviews();
  grid.listDrag = 0;
  grid.moved = 0;
  chosen = 0;
  selection = -1;
  std::lock_guard<std::mutex> lock(listMutex);
  entries.clear();
}

// ---------------------------------------------------------------------------
// Input
// ---------------------------------------------------------------------------
bool UIRecentsBrowserDialog::OnNotify(UIControl* sender, int) {
  if (sender == backRect) {
    StopPreviews();
    chosen = 0;  // the selected row is not opened on the way back
    Hide();
    if (MainViewInstance) MainViewInstance->ShowFileBrowser();
  } else {
    CloseOnButton(sender, openButton, cancelButton);
  }
  return true;
}

float UIRecentsBrowserDialog::ScrollRange() const {
  if (grid.rowHeight <= 0) return 0;
  // With 20 rows and room for 7.5, 12.5 is cut to 12 and the range is 13 rows; with 3 rows, -4.5
  // is cut to -4 and the range is one row.
  const int beyond = static_cast<int>(static_cast<float>(entries.size()) - (grid.listBottom - grid.listTop) / grid.rowHeight);
  return grid.rowHeight * static_cast<float>(beyond >= 0 ? beyond + 1 : 1);
}

int UIRecentsBrowserDialog::EntryAt(float x, float y) const {
  return grid.HitIndex(x, y, static_cast<int>(entries.size()));
}

bool UIRecentsBrowserDialog::OnPointerUp(int, float x, float y) {
  pressed = 0;
  if (!grid.EndPress(x, y)) return true;
  selection = EntryAt(x, y);
  if (selection >= 0) chosen = 1;
  return true;
}

// ---------------------------------------------------------------------------
// Drawing
// ---------------------------------------------------------------------------
void UIRecentsBrowserDialog::Layout() {
  const float m13 = M(MetricUnit);
  const float rowH = 3.5f * m13;
  grid.Layout(rowH, rowH + M(MetricDialogText), 0);
  rowWidth = grid.listRight - grid.listLeft + 1;
  BrowserGrid::PlaceCloseBox(*closeButton);
  grid.PlaceHeaderRect(*backRect, 0);
  BrowserGrid::PlaceOpenCancel(*openButton, selection >= 0, *cancelButton);
}

void UIRecentsBrowserDialog::Draw() {
  Layout();
  const float m0 = M(MetricMargin), m15 = M(MetricDialogText), m17 = M(MetricSmallText);
  const float range = BeginDraw();
  const float rowH = grid.rowHeight;
  const int32_t now = static_cast<int32_t>(RecentsTimestampNow());

  grid.BeginCells();
  float lastBottom = grid.listTop;
  {
    std::lock_guard<std::mutex> lock(listMutex);
    for (size_t i = 0; i < entries.size(); ++i) {
      const RecentEntry& row = entries[i];
      const float y = grid.listTop + static_cast<float>(i) * rowH - grid.displayed;
      if (!grid.RowShown(y, lastBottom)) continue;
      const bool selected = static_cast<int>(i) == selection;
      const float shade = (selected || (i & 1) == 0) ? 1.0f : 0.85f;
      BindControlsAtlas();
      grid.DrawCell(grid.listLeft, y, rowWidth, ThemeColours[selected ? ColourAccent30 : ColourListBackground], shade);
      if (!UIFont) continue;
      const float* colour = ThemeColours[ColourListText];
      const float textX = grid.listLeft + rowH + m0;
      // What is left of the row beside the square preview of side rowH, two margins and the scroll
      // bar, but at most 683.
      UIFont->MaxLineWidth = std::min(683.0f, rowWidth - rowH - 2 * m0 - grid.barWidth);
      UIFont->SetColour(colour);
      UIFont->DrawText(row.displayName, 0, textX, y + m0, m15);
      UIFont->SetColourRGBA(colour[0], colour[1], colour[2], colour[3] * 0.7f);
      char text[kPathCapacity + 32];
      // Subtracted unsigned and then read as signed, so a stamp that has wrapped still gives the
      // right age, and a date ahead of the clock gives a negative one.
      RecentsAgeText(static_cast<int32_t>(static_cast<uint32_t>(now) - row.date), text, sizeof text);
      if (text[0] != '\0') UIFont->DrawText(text, 0, textX, y + m0 + m15, m17);
      LocationText(row, text, sizeof text);
      UIFont->DrawText(text, 0, textX, y + m0 + m15 + m17, m17);
      if (row.preview.segmentCount > 0) {
        FormatPreviewCaption(row.preview, text, sizeof text);
        UIFont->DrawText(text, 0, textX, y + 3 * m0 + 3 * m17, m17);
        DrawDesignPreview(row.preview, grid.listLeft, y, rowH, colour);
      }
    }
  }
  grid.EndCells(lastBottom);

  grid.DrawHeader(*backRect, true);
  if (UIFont) {
    const float size = 0.9f * m15;
    UIFont->SetColour(ThemeColours[ColourLabelText]);
    UIFont->DrawText("Recents", 0, backRect->right + 2 * m0, grid.listTop - M(MetricUnit) - size / 2, size);
  }
  // Every row fitting: the thumb stays at the top although the list can move by a row.
  const bool allFit = static_cast<float>(entries.size()) * rowH <= grid.listBottom - grid.listTop;
  grid.DrawScrollBar(allFit ? 0 : range);
  grid.DrawFrame();
  DrawTitle();
  UIDialog::Draw();
}
