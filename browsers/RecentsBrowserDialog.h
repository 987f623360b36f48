#pragma once
// The last 32 designs opened or saved, design files and DataVue records,
// newest first, kept in the file "recents" of the application data folder
// (ConfigFile lines: S FILE_n path or "datavue <category> <record> <title>"
// with the title's blanks as '*', I DATE_n timestamp), and the "Recents"
// dialog that lists them with their age, location and preview.
//
// Paths are compared exactly (Linux names are case-sensitive) and only '/'
// separates names. Dates are RecentsTimestamp values stored signed, so rows
// dated after 2068 drop out on loading (a known limit of the file format).
//
// Threads: as in the design browser, one preview thread at a time, stopped
// and waited for before the list changes length or order; it may load
// DataVue records through the DataVue browser's LoadRecord.

#include <atomic>
#include <cstdint>
#include <ctime>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "base/AppState.h"
#include "browsers/BrowserDialog.h"
#include "browsers/BrowserWorker.h"
#include "browsers/DesignPreview.h"

class ConfigFile;
class GemDesign;
class UIClickRect;
class UIDatavueBrowserDialog;
class UIImageSelector;
class UIMessageDialog;

// Seconds since 1 January 2000 local time in a calendar of 365-day years,
// modulo 2^32, of the broken-down local time of t.
uint32_t RecentsTimestamp(time_t t);
// The clock the recents read "now" from: time() unless a test sets another.
using RecentsClockSource = time_t (*)();
extern RecentsClockSource RecentsClock;
uint32_t RecentsTimestampNow();

// "Last opened ..." for an age in seconds; empty (no line) at -60 or less.
void RecentsAgeText(int32_t age, char* out, size_t size);

struct RecentEntry {
  enum Kind : int32_t { Empty = -1, File = 0, Datavue = 1 };
  int32_t kind = Empty;
  char path[kPathCapacity] = {};
  char displayName[64] = {};
  uint32_t category = 0;
  uint32_t record = 0;
  uint32_t date = 0;
  DesignPreview preview;
};

class UIRecentsBrowserDialog : public UIBrowserDialog, public BrowserWorker {
 public:
  static constexpr int kMaxRows = 32;
  // datavue: the DataVue browser through which records are looked up and
  // loaded (may be null: DataVue rows are then dropped). Reads the recents
  // file once.
  UIRecentsBrowserDialog(UIControl* parent, UIDatavueBrowserDialog* datavue);
  ~UIRecentsBrowserDialog() override;

  bool OnNotify(UIControl* sender, int event) override;
  bool OnPointerUp(int pointerId, float x, float y) override;
  void Draw() override;
  // Each row tells how long ago it was opened, which the clock moves on.
  bool OwnStateMayChange() override { return true; }
  void Show() override;
  void Hide() override;

  void LoadRecents();
  void SaveRecents();
  void AddRecentFile(const char* path);
  void AddRecentDatavue(const char* title, uint32_t category, uint32_t record);
  // The selected row into design; on success the panels follow it, the
  // design's path is set (cleared for a DataVue record), the document is
  // not modified, and the row is re-dated. False changes nothing.
  bool OpenSelected(GemDesign& design);
  static void BuildPreview(const GemDesign& design, RecentEntry& entry);
  void ResetState();
  void StopPreviews();
  void Layout();
  // Scroll range: the rows beyond those that fit, and one more row.
  float ScrollRange() const override;
  // "Location: ..." of a row.
  static void LocationText(const RecentEntry& entry, char* out, size_t size);

  float rowWidth = 0;
  std::vector<RecentEntry> entries;
  UIClickRect* backRect = nullptr;  // owned: "[parent]", back to the design browser
  UIImageSelector* openButton = nullptr;
  UIImageSelector* cancelButton = nullptr;
  UIMessageDialog* message = nullptr;  // owned, never shown
  std::unique_ptr<ConfigFile> store;
  UIDatavueBrowserDialog* datavue = nullptr;  // not owned

 protected:
  int EntryAt(float x, float y) const override;

 private:
  void PreviewThread();
  void SortNewestFirst();
  // After an add: newest first, at most kMaxRows, no selection, saved.
  void KeepNewest();
  void AddRow(RecentEntry row);
  char path_[kPathCapacity] = {};  // of the recents file; empty when it would not fit
};
