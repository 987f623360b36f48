#pragma once
// The browser of a DataVue design collection: the 46 shape categories, or
// the records of one category, as a grid of cells like the design
// browser's; each record's design is loaded on a background thread for its
// outline and figures. It owns the collection's catalogue and serves the
// recents list, which looks records up and loads them by category and index
// (also from the recents' own preview thread: HasRecord and LoadRecord only
// read a catalogue that is already loaded there, and load it on the main
// thread alone).

#include <atomic>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

#include "browsers/BrowserDialog.h"
#include "browsers/BrowserWorker.h"
#include "browsers/DatavueCatalogue.h"
#include "browsers/DesignPreview.h"

class GemDesign;
class UIClickRect;
class UIImageSelector;

struct DatavueListItem {
  uint8_t categoryRow = 0;  // 1: a category cell, 0: a record cell
  char name[32] = {};       // "%02d - %s" or the record's id
  char title[kPreviewTitleSize] = {};
  uint32_t category = 0;
  uint32_t record = 0;      // index in the category's list
  DesignPreview preview;
};

// Natural order of the items' names (case folded); the items themselves
// keep the catalogue's order.
bool CompareDatavueItems(const DatavueListItem& a, const DatavueListItem& b);

class UIDatavueBrowserDialog : public UIBrowserDialog, public BrowserWorker {
 public:
  explicit UIDatavueBrowserDialog(UIControl* parent);
  ~UIDatavueBrowserDialog() override;

  bool OnNotify(UIControl* sender, int event) override;
  bool OnPointerUp(int pointerId, float x, float y) override;
  void Draw() override;
  // The list's easing; the loader keeps frames coming while it runs.
  bool OwnStateMayChange() override { return ListMayChange(); }
  void Show() override;
  void Hide() override;

  // The catalogue from the folder unless loaded (true when it already was).
  bool LoadCatalogue();
  bool ReadArchive(const char* name);

  // Record access. On the main thread HasRecord first loads the catalogue
  // from DATAVUE_FOLDER when nothing is loaded; elsewhere it only reads.
  bool HasRecord(uint32_t category, uint32_t index);
  const DatavueRecord* GetRecord(uint32_t category, uint32_t index);
  // The record's text into design (welded and sorted), its title and its id
  // as the file base name. A failure leaves design as it was.
  bool LoadRecord(GemDesign& design, uint32_t category, uint32_t index);
  void GetSelection(uint32_t& category, int32_t& index) const;
  // The selected record of the open category into design.
  bool LoadSelectedDesign(GemDesign& design);

  void RefreshList();
  void OpenCategory(uint32_t category);
  static void BuildPreview(const GemDesign& design, DatavueListItem& item);
  void ResetState();
  void StopPreviews();
  void Layout();

  uint32_t currentCategory = 0;  // 0: the category list
  DatavueCatalogue catalogue;
  std::vector<DatavueListItem> items;
  UIClickRect* parentRect = nullptr;  // owned
  UIImageSelector* openButton = nullptr;
  UIImageSelector* cancelButton = nullptr;

 protected:
  int EntryAt(float x, float y) const override;

 private:
  void PreviewThread();
  bool SelectedIsRecord() const;
  float ScrollRange() const override;
  bool OnMainThread() const { return std::this_thread::get_id() == mainThread_; }

  std::thread::id mainThread_;
};
