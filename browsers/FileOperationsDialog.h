#pragma once
// The small movable dialog a long press opens over a file browser: "Create
// Folder", "Rename", "Cut", "Copy", "Paste" and "Delete" on the browser's
// current folder and the entry under the press. Names are typed on the one
// global keyboard (gSoftKB); a deletion is confirmed on a slide latch. The
// dialog leaves a result code that its browser reports once it has listed
// the folder again. The cut / copy clipboard lives here until a paste
// succeeds or the browser clears it.
//
// File handling never replaces or follows what it did not mean to: typed
// names are single path components of at most 16 characters, a rename never
// overwrites, a paste creates its destination exclusively and removes it
// again on any failure, and a delete unlinks a link instead of emptying the
// folder it points to. Only '/' separates names. Main thread only.

#include <cstddef>
#include <cstdint>

#include "base/AppState.h"
#include "framework/gl/DrawPrimitives.h"
#include "framework/ui/UIDialog.h"

class UIClickRect;
class UIImageSelector;
class UIMessageDialog;

class UIFileOperationsDialog : public UIDialog {
 public:
  enum Row : int { RowCreateFolder, RowRename, RowCut, RowCopy, RowPaste, RowDelete, kRowCount };
  // What the owner reports after the dialog hides.
  enum Result : int32_t {
    ResultNone = 0,
    ResultDeleteFolder = 1,  // a folder could not be deleted (not empty, or holds a sub-folder)
    ResultDeleteFile = 2,    // a file could not be deleted
    ResultWrite = 3,         // the pasted copy could not be written
    ResultRead = 4,          // the pasted source could not be read
    ResultExists = 5,        // the paste destination already exists
    ResultCreateFolder = 6,  // a folder could not be created (or its name was refused)
    ResultRename = 7,        // an entry could not be renamed (or its new name was refused)
  };
  enum Purpose : uint8_t { PurposeNewFolder = 0, PurposeRename = 1 };

  static constexpr int kNameLimit = 16;  // characters of a typed name
  static constexpr float kAcknowledgeSeconds = 0.5f;
  static constexpr int kSizeTextSize = 32;
  static constexpr int kQuestionSize = kPathCapacity + 32;

  explicit UIFileOperationsDialog(UIControl* parent);
  ~UIFileOperationsDialog() override;

  // The browser's folder (ends in '/'), the entry acted on (null for none)
  // and whether it is a folder; both strings are kept, not copied. Enables
  // the rows and prepares the size text.
  void SetTarget(const char* folder, const char* entry, bool isFolder);

  void Show() override;  // result := 0, no row acknowledged
  bool OnNotify(UIControl* sender, int event) override;
  UIControl* HitTest(int id, float x, float y) override;
  bool OnPointerDown(int id, float x, float y) override;
  bool OnPointerMove(int id, float x, float y) override;
  bool OnPointerUp(int id, float x, float y) override;
  void Draw() override;
  // The acknowledgement of a row fading before the dialog hides; the latch
  // of a confirmation is a child.
  bool OwnStateMayChange() override { return pressedRow >= 0; }
  // Places the dialog, its title bar, rows and close box for this frame
  // (Draw runs it first); needs no GL.
  void Layout();

  // With 0: hide.
  void HideIfZero(int flag);
  // One frame (FrameDelta) of the acknowledgement after Cut, Copy or Paste:
  // true while the row still shows; at its end the dialog hides.
  bool StepAcknowledge();

  // The actions behind the rows, as the keyboard and the confirmation end
  // them. Each sets result on failure and returns success.
  bool CreateFolder(const char* name);
  bool RenameEntry(const char* typed);
  bool DeleteEntry();
  // Copies the clipboard's file into the folder; after a Cut the source is
  // removed once the copy is safely written. The clipboard is emptied on
  // success and kept on failure.
  bool PasteFile();

  UIImageSelector* spareCloseButton = nullptr;  // owned; never placed
  UIClickRect* rows[kRowCount] = {};            // owned
  UIMessageDialog* confirmation = nullptr;      // owned, slide latch
  const char* folder = nullptr;                 // not owned
  const char* entry = nullptr;                  // not owned
  char clipboard[kPathCapacity] = {};           // empty: nothing to paste
  uint8_t moveOnPaste = 0;
  uint8_t deleteFolderContents = 0;  // the browser lists folders as items
  int32_t pressedRow = -1;           // row being acknowledged
  float acknowledgeTimer = kAcknowledgeSeconds;
  uint8_t keyboardPurpose = PurposeNewFolder;
  uint8_t entryIsFolder = 0;
  UIRect dialogRect = {0, 0, 0, 0};
  UIRect titleBar = {0, 0, 0, 0};
  uint8_t dragging = 0;
  float lastPointerX = 0, lastPointerY = 0;
  int32_t result = ResultNone;
  char sizeText[kSizeTextSize] = {};
  char question[kQuestionSize] = {};
  char prefill[kPathCapacity] = {};  // the entry's name without its extension
};

// Deletes the files of one folder, then the folder: sub-folders are never
// descended into (a sub-folder stops it with result 1; hidden ones are
// skipped and leave the folder in place, also 1). A path that is not a real
// folder (a file or a link) is unlinked instead; failure 2. Trailing slashes
// are ignored, so "link/" removes the link and never empties the folder it
// points to. Links inside are removed, never their targets.
void DeleteFolderRecursive(UIFileOperationsDialog* dialog, const char* folderPath);

namespace fileops {

// A name typed for a new folder or a rename: not empty, not "." or "..", no
// '/' and no control character (below 0x20, or 0x7F), at most 16 characters.
bool IsAcceptableName(const char* name);
// The entry's extension ('.' included) from its last '.' that is neither its
// first nor its last character, or "" when it has none.
const char* ExtensionOf(const char* name);
// "%d bytes", "%d Kb" or "%.1f Mb" of a size, 64-bit.
void FormatSize(uint64_t size, char* out, size_t outSize);
// Renames without ever replacing: renameat2 with RENAME_NOREPLACE; where the
// file system refuses that flag, a file is moved by link + unlink and a
// folder only when nothing has the new name. 0, or the errno of the failure.
// forceFallback takes the second way at once (for tests).
int RenameNoReplace(const char* from, const char* to, bool forceFallback = false);
inline bool gForceRenameFallback = false;

// What a browser shows for a result code: a title and up to two lines.
// False for a code with nothing to show (0 and unknown codes).
struct OperationMessage {
  const char* title;
  const char* line1;
  const char* line2;
};
bool MessageFor(int32_t code, OperationMessage* message);

// The size a paste expects to copy, from the source's fstat size. Tests
// replace it to stand for a source that shrinks while it is read.
using PasteSizeHook = int64_t (*)(int64_t statSize);
inline PasteSizeHook gPasteSizeHook = nullptr;

}  // namespace fileops
