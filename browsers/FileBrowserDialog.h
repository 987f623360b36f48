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
#include "browsers/BrowserDialog.h"

class UIClickRect;
class UIFileOperationsDialog;
class UIImageSelector;
class UIMessageDialog;

struct FileBrowserEntry {
  uint8_t folder = 0;
  char name[kPathCapacity] = {};
};

class UIFileBrowserDialog : public UIFolderBrowserDialog<FileBrowserEntry> {
 public:
  static constexpr int kMaxEntries = 1024;
  static constexpr float kRowHeight = 40;
  static constexpr float kBarWidth = 40;

  // start: the home and first listed folder ('/' added when it fits, else
  // the application data folder); filter: '|'-separated name fragments.
  UIFileBrowserDialog(UIControl* parent, const char* start, const char* filter, bool withHeader);
  ~UIFileBrowserDialog() override;

  void Show() override;  // lists the folder, forgets the file operations' clipboard
  bool OnNotify(UIControl* sender, int event) override;
  bool OnPointerUp(int id, float x, float y) override;
  void Draw() override;
  bool OwnStateMayChange() override { return ListMayChange() || LongPressPending(); }
  // The list rectangle and the buttons for this frame (Draw runs it first); needs no GL.
  void Layout();

  void ScanFolder();
  // The next / previous entry when it is a file, chosen set; null (chosen
  // cleared) at either end or on a folder.
  const char* SelectNextFile();
  const char* SelectPreviousFile();
  // Lists this folder from the next scan on, when it exists and fits.
  bool SetFolder(const char* path);
  float ScrollRange() const override;

  // entries: at most kMaxEntries; parentRect and homeRect only with the header.
  float laidOutHeight = 0;
  uint8_t header = 0;
  UIImageSelector* loadButton = nullptr;  // owned
  UIImageSelector* spareSelector = nullptr;  // owned; hidden

 protected:
  int EntryAt(float x, float y) const override;

 private:
  void GoTo(const char* folder);
  void GoToParent();
  void Enter(const FileBrowserEntry& entry);
};
