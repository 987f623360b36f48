#pragma once
// A plain file chooser: one folder as a single column of its folders and
// matching files (folders first, natural order), with icons, a "Load"
// button, optional "[parent]" / "[home]" areas and the file operations
// dialog on a long press. Laid out in fixed virtual units. Nothing in the
// program opens one yet; it is a ready component for choosing a file.
//
// Only '/' separates names; paths are 260-byte fields and whatever would not
// fit is refused rather than cut. Main thread only.

#include <cstdint>
#include <vector>

#include "base/AppState.h"
#include "browsers/BrowserGrid.h"
#include "framework/ui/UIDialog.h"

class UIClickRect;
class UIFileOperationsDialog;
class UIImageSelector;
class UIMessageDialog;

struct FileBrowserEntry {
  uint8_t folder = 0;
  char name[kPathCapacity] = {};
};

class UIFileBrowserDialog : public UIDialog {
 public:
  static constexpr int kMaxEntries = 1024;
  static constexpr int kTitleSize = 64;
  static constexpr float kRowHeight = 40;
  static constexpr float kBarWidth = 40;
  static constexpr float kLongPressSeconds = 0.75f;

  // start: the home and first listed folder ('/' added when it fits, else
  // the application data folder); filter: '|'-separated name fragments.
  UIFileBrowserDialog(UIControl* parent, const char* start, const char* filter, bool withHeader);
  ~UIFileBrowserDialog() override;

  void Show() override;  // lists the folder, forgets the file operations' clipboard
  bool OnNotify(UIControl* sender, int event) override;
  UIControl* HitTest(int id, float x, float y) override;
  bool OnPointerDown(int id, float x, float y) override;
  bool OnPointerMove(int id, float x, float y) override;
  bool OnPointerUp(int id, float x, float y) override;
  void OnScroll(int steps, float x, float y) override;
  void Draw() override;
  // The list rectangle and the buttons for this frame (Draw runs it first); needs no GL.
  void Layout();

  void ScanFolder();
  // Current folder + the selected name; null with no selection or when it would not fit.
  const char* GetSelectedPath();
  // The next / previous entry when it is a file, chosen set; null (chosen
  // cleared) at either end or on a folder.
  const char* SelectNextFile();
  const char* SelectPreviousFile();
  void ResetScroll();
  // Lists this folder from the next scan on, when it exists and fits.
  bool SetFolder(const char* path);
  // Lists folders as plain items; the file operations dialog then deletes
  // folders with their files.
  void SetFoldersAsItems(uint8_t on);
  // With 0: chosen := 0 and hide.
  void CloseWith(int result);
  // The long press test Draw ends with.
  void CheckLongPress();
  float ScrollRange() const;

  BrowserGrid grid;
  uint8_t chosen = 0;
  float laidOutHeight = 0;
  int32_t selection = -1;
  char homeFolder[kPathCapacity] = {};
  char currentFolder[kPathCapacity] = {};
  char selectedPath[kPathCapacity] = {};
  char title[kTitleSize] = {};
  const char* filterString = nullptr;  // not owned
  int32_t leadingFolders = 0;
  uint8_t hasParent = 0;
  uint8_t header = 0;
  uint8_t showExtensions = 0;
  uint8_t foldersAsItems = 0;
  uint8_t longPressFired = 0;
  std::vector<FileBrowserEntry> entries;  // at most kMaxEntries
  UIClickRect* parentRect = nullptr;      // owned; only with the header
  UIClickRect* homeRect = nullptr;        // owned; only with the header
  UIImageSelector* loadButton = nullptr;  // owned
  UIImageSelector* spareSelector = nullptr;  // owned; hidden
  UIFileOperationsDialog* fileOperations = nullptr;  // owned
  UIMessageDialog* message = nullptr;                // owned, OK type
  char operationEntry[kPathCapacity] = {};

 private:
  bool SelectedIsFile() const;
  void GoTo(const char* folder);
  void GoToParent();
  void Enter(const FileBrowserEntry& entry);
  void ReportFileOperation(int32_t code);
};
