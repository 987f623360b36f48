/*
 * Offers create, rename, cut, copy, paste and delete for one folder and, optionally, one entry in
 * it. SetTarget names the target and decides which rows are enabled; OnNotify then runs the
 * action, in some cases only after the keyboard or the confirmation dialog has answered. Cut and
 * Copy merely record a path in clipboard, and PasteFile does the file work later, perhaps in
 * another folder. Failures are left in result as a code, which MessageFor turns into text. New
 * names never replace existing ones, and a cut removes its source only once the copy is complete.
 */
#include "browsers/FileOperationsDialog.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "framework/Clock.h"
#include "framework/gl/BitmapFont.h"
#include "framework/gl/UIResources.h"
#include "framework/ui/UIClickRect.h"
#include "framework/ui/UIImageSelector.h"
#include "framework/ui/UIMessageDialog.h"
#include "framework/ui/UISoftKB.h"
#include "framework/ui/UITextEditing.h"
#include "model/RegularFile.h"

namespace {

// Draw pairs label k with rows[k], so the order here must follow the row constants.
constexpr const char* kRowLabels[UIFileOperationsDialog::kRowCount] = {"Create Folder", "Rename", "Cut",
                                                                        "Copy",          "Paste",  "Delete"};
constexpr size_t kCopyBlock = 4096;

float M(int slot) { return UIMetrics[slot]; }

// folder + name into a path field; false when it would not fit.
bool JoinPath(char* out, const char* folder, const char* name) {
  // No separator is added, so folder must already end in a slash: "/a/" and "x" give "/a/x".
  const int n = std::snprintf(out, kPathCapacity, "%s%s", folder, name);
  return n >= 0 && n < static_cast<int>(kPathCapacity);
}

// The name after the last '/'.
const char* LastName(const char* path) {
  // A path that ends in a slash gives an empty name, which PasteFile refuses.
  const char* slash = std::strrchr(path, '/');
  return slash ? slash + 1 : path;
}

}  // namespace

// ---------------------------------------------------------------------------
// Names, sizes and the never-replacing rename
// ---------------------------------------------------------------------------
namespace fileops {

bool IsAcceptableName(const char* name) {
  if (!name || name[0] == '\0') return false;
  // Both names exist in every folder and stand for the folder itself and its parent, so neither
  // can name a new entry.
  if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0) return false;
  // A slash would make the name reach into another folder.
  if (std::strchr(name, '/')) return false;
  // Control characters (a line break, a tab) would make names that lists
  // and other programs show broken.
  for (const char* c = name; *c != '\0'; ++c) {
    // Where char is signed, bytes of UTF-8 letters are negative and would count as control
    // characters without this cast.
    const unsigned char byte = static_cast<unsigned char>(*c);
    if (byte < 0x20 || byte == 0x7F) return false;
  }
  // The limit counts bytes, so a letter that takes two bytes in UTF-8 uses up two of them.
  return std::strlen(name) <= static_cast<size_t>(UIFileOperationsDialog::kNameLimit);
}

// Returns a pointer into name, at its end when there is no extension, so callers can append the
// result or subtract name from it. "stone.gem" gives ".gem"; ".gem" and "stone." give an empty
// text.
const char* ExtensionOf(const char* name) {
  const char* dot = std::strrchr(name, '.');
  if (!dot || dot == name || dot[1] == '\0') return name + std::strlen(name);
  return dot;
}

// Each unit starts one byte late: 1024 is still "1024 bytes" and 1025 becomes "1 Kb". Kilobytes
// are rounded down, so 2047 is also "1 Kb", while 1048577 gives "1.0 Mb".
void FormatSize(uint64_t size, char* out, size_t outSize) {
  if (size < 1025) std::snprintf(out, outSize, "%llu bytes", static_cast<unsigned long long>(size));
  else if (size < 1048577) std::snprintf(out, outSize, "%llu Kb", static_cast<unsigned long long>(size / 1024));
  else std::snprintf(out, outSize, "%.1f Mb", static_cast<double>(size) / 1048576.0);
}

// Returns 0 or an errno value. The kernel's own exclusive rename is tried first, as it checks and
// renames in one step; the fallback can be forced by the argument or the global flag.
int RenameNoReplace(const char* from, const char* to, bool forceFallback) {
  if (!forceFallback && !gForceRenameFallback) {
    if (renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE) == 0) return 0;
    // These two codes can mean that the kernel or the file system lacks this kind of rename. Other
    // errors, such as EEXIST, are final answers and must not reach the fallback.
    if (errno != EINVAL && errno != ENOSYS) return errno;
  }
  struct stat st;
  // lstat looks at the name itself, so a symbolic link to a folder takes the file branch below.
  if (lstat(from, &st) != 0) return errno;
  if (S_ISDIR(st.st_mode)) {
    // No exclusive rename for folders here: refuse when the name is taken.
    struct stat existing;
    if (lstat(to, &existing) == 0) return EEXIST;
    return rename(from, to) == 0 ? 0 : errno;
  }
  // A second link fails when the new name exists, so nothing is replaced.
  if (link(from, to) != 0) return errno;
  if (unlink(from) != 0) {
    // Saved first, because the unlink that undoes the new name can overwrite errno.
    const int error = errno;
    unlink(to);  // back to one name
    return error;
  }
  return 0;
}

// Returns false and leaves m untouched for codes without a message, so the caller must test the
// result before showing anything.
bool MessageFor(int32_t code, OperationMessage* m) {
  static constexpr const char* kCheckName = "Check the name: it may already exist";
  switch (code) {
    case UIFileOperationsDialog::ResultDeleteFolder:
      *m = {"Error deleting folder", "Folders must be empty to delete", nullptr};
      return true;
    case UIFileOperationsDialog::ResultDeleteFile:
      *m = {"Error deleting file", "Is another app using it?", nullptr};
      return true;
    case UIFileOperationsDialog::ResultWrite:
      *m = {"Error writing to destination", "Is storage full?", nullptr};
      return true;
    case UIFileOperationsDialog::ResultRead:
      *m = {"Error reading from source file", nullptr, nullptr};
      return true;
    case UIFileOperationsDialog::ResultExists:
      // The sentence is too long for a title: it goes whole into the body.
      *m = {"Error", "A file with that name already", "exists in destination folder"};
      return true;
    case UIFileOperationsDialog::ResultCreateFolder:
      *m = {"Error creating folder", kCheckName, nullptr};
      return true;
    case UIFileOperationsDialog::ResultRename:
      *m = {"Error renaming", kCheckName, nullptr};
      return true;
    default:
      return false;
  }
}

}  // namespace fileops

// ---------------------------------------------------------------------------
// Construction and showing
// ---------------------------------------------------------------------------
UIFileOperationsDialog::UIFileOperationsDialog(UIControl* parentControl) : UIDialog(parentControl) {
  spareCloseButton = new UIImageSelector(this, 0, 0, 0, 0, -1, -1);
  spareCloseButton->SetFrames(1, 0.875f, 0.0f, 1.0f, 0.25f);
  confirmation = new UIMessageDialog(this, UIMessageDialog::TypeLatch);
  confirmation->title = "Confirmation required";
  // line1 keeps pointing at the question buffer, so OnNotify only has to rewrite that buffer
  // before each confirmation.
  confirmation->line1 = question;
  confirmation->line2 = "This operation cannot be undone";
  for (UIClickRect*& row : rows) {
    row = new UIClickRect(this, 0, 0, 0, 0);
    AddChild(row);
  }
  centreX = 400.0f;
  centreY = VirtualScreenHeight / 2;
  // Layout places the rows, so it can run only after they have been created.
  Layout();
}

UIFileOperationsDialog::~UIFileOperationsDialog() {
  // The keyboard is shared: its parent is cleared only while it is this dialog, so that another
  // user of the keyboard keeps its link.
  if (gSoftKB && gSoftKB->parent == this) gSoftKB->parent = nullptr;  // the keyboard outlives the browsers
  for (UIClickRect* row : rows) delete row;
  delete confirmation;
  delete spareCloseButton;
}

// Stores the two pointers, not the texts, so the caller's strings must stay alive and unchanged
// while the dialog uses them. An empty entry name counts as no entry.
void UIFileOperationsDialog::SetTarget(const char* folderPath, const char* entryName, bool isFolder) {
  sizeText[0] = '\0';
  folder = folderPath;
  entry = (entryName && entryName[0] != '\0') ? entryName : nullptr;
  entryIsFolder = isFolder ? 1 : 0;
  const bool hasEntry = entry != nullptr;
  rows[RowCreateFolder]->enabled = 1;
  rows[RowRename]->enabled = rows[RowDelete]->enabled = hasEntry;
  // PasteFile copies single regular files, so folders can be renamed or deleted but not cut or
  // copied.
  rows[RowCut]->enabled = rows[RowCopy]->enabled = hasEntry && !entryIsFolder;
  // Paste needs no entry, only a remembered path, and so works in an empty folder too.
  rows[RowPaste]->enabled = clipboard[0] != '\0';
  if (!hasEntry) return;
  if (entryIsFolder) {
    CopyCut(sizeText, sizeof sizeText, "(Folder)");
    return;
  }
  char path[kPathCapacity];
  struct stat st;
  if (!folder || !JoinPath(path, folder, entry) || stat(path, &st) != 0) {
    CopyCut(sizeText, sizeof sizeText, "(Error)");
    return;
  }
  fileops::FormatSize(static_cast<uint64_t>(st.st_size), sizeText, sizeof sizeText);
}

void UIFileOperationsDialog::Show() {
  // Cleared on each opening, so a code found after closing belongs to this use. DeleteEntry also
  // relies on it to tell failure from success.
  result = ResultNone;
  pressedRow = -1;
  UIDialog::Show();
}

void UIFileOperationsDialog::HideIfZero(int flag) {
  if (flag == 0) Hide();
}

// ---------------------------------------------------------------------------
// Notifications
// ---------------------------------------------------------------------------
bool UIFileOperationsDialog::OnNotify(UIControl* sender, int event) {
  if (sender == spareCloseButton || sender == closeButton) {
    Hide();
  } else if (sender == rows[RowCreateFolder] || sender == rows[RowRename]) {
    // Without a keyboard there is no way to type a name, so the row does nothing.
    if (!gSoftKB) return true;
    const bool rename = sender == rows[RowRename];
    if (rename && !entry) return true;
    gSoftKB->ClearText();
    gSoftKB->SetPrompt(rename ? "Rename to" : "New folder name:");
    gSoftKB->SetMaxLength(kNameLimit);
    if (rename) {
      CopyCut(prefill, sizeof prefill, LastName(entry));
      // The difference is the index of the extension: for "stone.gem" it is 5, which leaves
      // "stone" to edit. RenameEntry puts ".gem" back.
      prefill[fileops::ExtensionOf(prefill) - prefill] = '\0';
      gSoftKB->SetText(prefill);
    }
    // Makes this dialog the receiver of the keyboard's closing event, handled further down.
    gSoftKB->parent = this;
    // The typed text arrives in a later call, which needs to know what it was asked for.
    keyboardPurpose = rename ? PurposeRename : PurposeNewFolder;
    gSoftKB->Show();
  } else if (sender == rows[RowCut] || sender == rows[RowCopy]) {
    const bool cut = sender == rows[RowCut];
    char path[kPathCapacity];
    if (!entry || !folder || !JoinPath(path, folder, entry)) return true;
    CopyCut(clipboard, sizeof clipboard, path);
    // Cut leaves the file where it is for now; this flag makes PasteFile remove it after copying.
    moveOnPaste = cut ? 1 : 0;
    pressedRow = cut ? RowCut : RowCopy;
    // Starts the highlight that StepAcknowledge counts down before it hides the dialog, so there
    // is no Hide call here.
    acknowledgeTimer = kAcknowledgeSeconds;
  } else if (sender == rows[RowPaste]) {
    pressedRow = RowPaste;
    acknowledgeTimer = kAcknowledgeSeconds;
    // The paste is finished before this call returns, so the highlight plays afterwards and result
    // is already set when the dialog closes.
    PasteFile();
  } else if (sender == rows[RowDelete]) {
    if (!entry) return true;
    std::snprintf(question, sizeof question, "Really delete: %s?", entry);
    confirmation->Show();
  } else if (sender == confirmation) {
    if (event != UIEvents::DialogClosed) return true;
    // Any other result means the user declined; the dialog closes either way.
    if (confirmation->result == 1) DeleteEntry();
    Hide();
  } else if (gSoftKB && sender == gSoftKB) {
    if (event != UIEvents::DialogClosed || !gSoftKB->HasTypedText()) return true;  // cancelled: stay open
    const char* text = gSoftKB->GetText();
    if (keyboardPurpose == PurposeNewFolder) CreateFolder(text);
    else RenameEntry(text);
    Hide();
  }
  return true;
}

// ---------------------------------------------------------------------------
// The actions
// ---------------------------------------------------------------------------
bool UIFileOperationsDialog::CreateFolder(const char* name) {
  char path[kPathCapacity];
  // The tests run left to right, so mkdir sees only an acceptable name that fits. It fails when
  // the name is taken, which reports the same code as a refused name.
  if (!folder || !fileops::IsAcceptableName(name) || !JoinPath(path, folder, name) || mkdir(path, 0777) != 0) {
    result = ResultCreateFolder;
    return false;
  }
  return true;
}

bool UIFileOperationsDialog::RenameEntry(const char* typed) {
  if (!folder || !entry || !typed) {
    result = ResultRename;
    return false;
  }
  // A file keeps the extension of its whole name, however much of the name
  // the keyboard held.
  const char* extension = entryIsFolder ? "" : fileops::ExtensionOf(entry);
  char newName[kPathCapacity];
  const int n = std::snprintf(newName, sizeof newName, "%s%s", typed, extension);
  // Renaming a file to its own name would be refused as already existing, so it is treated as done
  // before any file call.
  if (n >= 0 && n < static_cast<int>(sizeof newName) && std::strcmp(newName, entry) == 0) return true;  // unchanged
  char from[kPathCapacity], to[kPathCapacity];
  // Only the typed part is checked, so the extension does not count towards kNameLimit. For
  // "stone.gem" and the typed text "ruby" the new name is "ruby.gem".
  if (n < 0 || n >= static_cast<int>(sizeof newName) || !fileops::IsAcceptableName(typed) ||
      !JoinPath(from, folder, entry) || !JoinPath(to, folder, newName) ||
      fileops::RenameNoReplace(from, to) != 0) {
    result = ResultRename;
    return false;
  }
  return true;
}

bool UIFileOperationsDialog::DeleteEntry() {
  char path[kPathCapacity];
  if (!folder || !entry || !JoinPath(path, folder, entry)) {
    result = entryIsFolder ? ResultDeleteFolder : ResultDeleteFile;
    return false;
  }
  // The branches below report failure only through result, so success means it has not changed.
  // This needs the reset in Show.
  const int32_t before = result;
  // Taken for files as well: DeleteFolderRecursive removes anything that is not a folder by its
  // name.
  if (deleteFolderContents) {
    DeleteFolderRecursive(this, path);
  } else if (entryIsFolder) {
    // rmdir refuses a folder that still has entries, so nothing inside is lost on this path.
    if (rmdir(path) != 0) result = ResultDeleteFolder;
  } else if (unlink(path) != 0) {
    result = ResultDeleteFile;
  }
  return result == before;
}

// Goes one level deep: it removes the entries of the folder that are not folders, then the folder
// itself. A subfolder whose name does not start with a dot stops the run with ResultDeleteFolder,
// and files met before it are gone by then. dialog may be null, in which case failures are not
// reported.
void DeleteFolderRecursive(UIFileOperationsDialog* dialog, const char* folderPath) {
  auto fail = [dialog](int32_t code) {
    if (dialog) dialog->result = code;
  };
  if (folderPath == nullptr || folderPath[0] == '\0') {
    fail(UIFileOperationsDialog::ResultDeleteFolder);
    return;
  }
  // The name itself, without trailing slashes: the kernel follows a link
  // named "link/" before O_NOFOLLOW could refuse it, and would empty the
  // folder it points to.
  char path[kPathCapacity];
  // A path cut to fit could name a different folder, so one that is too long is refused.
  if (std::snprintf(path, sizeof path, "%s", folderPath) >= static_cast<int>(sizeof path)) {
    fail(UIFileOperationsDialog::ResultDeleteFolder);
    return;
  }
  // Stops at one character, so "/" stays "/" while "/a/b//" becomes "/a/b".
  for (size_t n = std::strlen(path); n > 1 && path[n - 1] == '/'; --n) path[n - 1] = '\0';
  // Only a real folder is emptied; anything else (a link included) is
  // removed as a name. Opened without following a link all the same, in
  // case the name changes in between.
  struct stat named;
  const bool realFolder = lstat(path, &named) == 0 && S_ISDIR(named.st_mode);
  const int fd = realFolder ? open(path, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC) : -1;
  if (fd < 0) {
    // Looks again, because open may have failed on a real folder, which must not be treated as a
    // plain name.
    if (lstat(path, &named) == 0 && !S_ISDIR(named.st_mode)) {
      if (unlink(path) != 0) fail(UIFileOperationsDialog::ResultDeleteFile);
    } else {
      fail(UIFileOperationsDialog::ResultDeleteFolder);
    }
    return;
  }
  DIR* dir = fdopendir(fd);
  if (!dir) {
    // fdopendir takes over the descriptor only when it succeeds; here it still has to be closed by
    // hand.
    close(fd);
    fail(UIFileOperationsDialog::ResultDeleteFolder);
    return;
  }
  while (const dirent* e = readdir(dir)) {
    struct stat st;
    // Works from the open descriptor rather than the path, so the entries belong to the folder
    // opened above even if its name now leads elsewhere.
    if (fstatat(fd, e->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
    if (!S_ISDIR(st.st_mode)) {
      unlinkat(fd, e->d_name, 0);  // a failure shows when the folder stays
      continue;
    }
    // "." and ".." turn up in ordinary listings and must be passed over. A hidden folder is left
    // in place, and the rmdir below then fails.
    if (e->d_name[0] == '.') continue;  // ".", ".." and hidden folders
    closedir(dir);
    fail(UIFileOperationsDialog::ResultDeleteFolder);
    return;
  }
  // This also closes fd, which belongs to dir since fdopendir.
  closedir(dir);
  if (rmdir(path) != 0) fail(UIFileOperationsDialog::ResultDeleteFolder);
}

// Copies the clipboard file into the current folder under its own name. The checks come first, so
// the destination is created only once the source is open. A failure up to the end of the copy
// keeps the clipboard, so the paste can be tried again.
bool UIFileOperationsDialog::PasteFile() {
  if (clipboard[0] == '\0' || !folder) return false;
  const char* sourceName = LastName(clipboard);
  char destination[kPathCapacity];
  if (sourceName[0] == '\0' || !JoinPath(destination, folder, sourceName)) {
    result = ResultWrite;  // no destination path can be named
    return false;
  }
  // Any existing name, a dangling link included, is never written through.
  struct stat existing;
  // Pasting into the folder the file came from ends here too, since the source itself holds the
  // name.
  if (lstat(destination, &existing) == 0) {
    result = ResultExists;
    return false;
  }

  // Only a regular file is copied, opened without blocking on a FIFO or a device.
  uint64_t sourceSize = 0;
  const int in = OpenRegularFile(clipboard, &sourceSize);
  if (in < 0) {
    result = ResultRead;
    return false;
  }
  const int64_t statSize = static_cast<int64_t>(sourceSize);
  // When set, the hook replaces the size the copy is checked against.
  const int64_t expected = fileops::gPasteSizeHook ? fileops::gPasteSizeHook(statSize) : statSize;

  // O_EXCL covers the time since the check above: if the name has appeared meanwhile, open fails
  // instead of writing into that file.
  const int outFd = open(destination, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (outFd < 0) {
    close(in);
    result = errno == EEXIST ? ResultExists : ResultWrite;
    return false;
  }
  // From here on out owns outFd, and fclose closes it.
  FILE* out = fdopen(outFd, "wb");
  if (!out) {
    close(outFd);
    close(in);
    // Removes the empty file just created, which would otherwise block the next try with
    // ResultExists.
    unlink(destination);
    result = ResultWrite;
    return false;
  }

  // Copies to the end of the file; the count must match the size read first.
  // At most one byte more than that is read: a source that grows meanwhile
  // fails the same way, however much it grows.
  char block[kCopyBlock];
  int64_t copied = 0;
  int32_t failure = ResultNone;
  while (copied <= expected) {
    // With 10 bytes expected, the first read asks for 11 and gets 10, the next asks for 1 and gets
    // 0, and the loop ends. If the file has grown, that extra byte arrives and copied becomes 11.
    const int64_t remaining = expected + 1 - copied;
    const size_t want = remaining < static_cast<int64_t>(sizeof block) ? static_cast<size_t>(remaining) : sizeof block;
    const ssize_t got = read(in, block, want);
    if (got < 0) {
      // A signal interrupted the read before any data came; asking again loses nothing.
      if (errno == EINTR) continue;
      failure = ResultRead;
      break;
    }
    if (got == 0) break;
    if (std::fwrite(block, 1, static_cast<size_t>(got), out) != static_cast<size_t>(got)) {
      failure = ResultWrite;
      break;
    }
    copied += got;
  }
  close(in);
  // Catches both a source that shrank and one that grew.
  if (failure == ResultNone && copied != expected) failure = ResultRead;
  // fwrite may only have filled a buffer, so an error such as full storage can first show up here.
  if (failure == ResultNone && (std::fflush(out) != 0 || std::ferror(out))) failure = ResultWrite;
  // A cut is about to delete the only other copy, so the data must reach storage first. A plain
  // copy skips this wait.
  if (failure == ResultNone && moveOnPaste && fsync(fileno(out)) != 0) failure = ResultWrite;
  // fclose runs on every path to release the file, but its error must not hide an earlier cause.
  if (std::fclose(out) != 0 && failure == ResultNone) failure = ResultWrite;
  if (failure != ResultNone) {
    // A partial file must not stay under the real name.
    unlink(destination);
    result = failure;
    return false;
  }
  if (moveOnPaste && unlink(clipboard) != 0) {
    // The copy stands; the source could not be removed.
    clipboard[0] = '\0';
    result = ResultDeleteFile;
    return false;
  }
  // The clipboard serves one paste; the next SetTarget then disables the Paste row.
  clipboard[0] = '\0';
  return true;
}

// ---------------------------------------------------------------------------
// Moving and layout
// ---------------------------------------------------------------------------
UIControl* UIFileOperationsDialog::HitTest(int id, float x, float y) {
  for (UIControl* child : children)
    if (UIControl* hit = child->HitTest(id, x, y)) return hit;
  const bool inTitle = x >= titleBar.left && x <= titleBar.right && y >= titleBar.top && y <= titleBar.bottom;
  return inTitle ? this : nullptr;
}

bool UIFileOperationsDialog::OnPointerDown(int, float x, float y) {
  if (x >= titleBar.left && x <= titleBar.right && y >= titleBar.top && y <= titleBar.bottom) {
    dragging = 1;
    lastPointerX = x;
    lastPointerY = y;
  }
  return true;
}

bool UIFileOperationsDialog::OnPointerMove(int, float x, float y) {
  if (!dragging) return true;
  // Moves by the step since the last event, so the panel keeps its offset from the finger instead
  // of jumping to it.
  centreX += x - lastPointerX;
  centreY += y - lastPointerY;
  lastPointerX = x;
  lastPointerY = y;
  return true;
}

bool UIFileOperationsDialog::OnPointerUp(int, float, float) {
  dragging = 0;
  return true;
}

void UIFileOperationsDialog::Layout() {
  const float m0 = M(MetricMargin), m11 = M(MetricButton), m13 = M(MetricUnit), m15 = M(MetricDialogText);
  // With a unit of 50 the panel is 600 wide and 800 high. The six rows take 2 units each, so 600
  // of that height.
  const float width = std::min(800.0f, 12 * m13), height = 16 * m13;
  // While dragged, the panel may leave the screen; the first layout after release brings it back.
  if (!dragging) {
    // The inner max keeps the upper limit from falling below the lower one, which std::clamp does
    // not allow. A panel higher than the screen is then pinned with its top at 0. For a width of
    // 600 the centre stays between 300 and 500.
    centreX = std::clamp(centreX, width / 2, std::max(width / 2, 800.0f - width / 2));
    centreY = std::clamp(centreY, height / 2, std::max(height / 2, VirtualScreenHeight - height / 2));
  }
  dialogRect = {centreX - width / 2, centreY - height / 2, centreX + width / 2, centreY + height / 2};
  titleBar = {dialogRect.left, dialogRect.top, dialogRect.right, dialogRect.top + 4 * m15};
  for (int k = 0; k < kRowCount; ++k) {
    const float rowTop = titleBar.bottom + 2 * m13 * static_cast<float>(k);
    rows[k]->SetRect(dialogRect.left, rowTop, dialogRect.right, rowTop + 2 * m13);
  }
  closeButton->SetPosition(dialogRect.right - m11 / 2 - m0, dialogRect.top + m11 / 2 + m0, m11, m11);
}

// Runs once per Draw and returns true while the highlight of a pressed row is still showing. When
// the time runs out it clears the row and hides the dialog.
bool UIFileOperationsDialog::StepAcknowledge() {
  if (pressedRow < 0) return false;
  acknowledgeTimer -= FrameDelta;
  if (acknowledgeTimer >= 0) return true;
  pressedRow = -1;
  Hide();
  return false;
}

// ---------------------------------------------------------------------------
// Drawing
// ---------------------------------------------------------------------------
void UIFileOperationsDialog::Draw() {
  Layout();
  DrawUnderlyingView();
  const float m0 = M(MetricMargin), m13 = M(MetricUnit), m15 = M(MetricDialogText), m16 = M(MetricLabelText);
  const UIRect& d = dialogRect;
  BindControlsAtlas();
  DrawPlainFill(0, 0, VirtualScreenWidth, VirtualScreenHeight, ThemeColours[ColourScreenDim]);
  DrawPlainFill(d, ThemeColours[ColourDialogPanel]);
  DrawPlainFill(titleBar, ThemeColours[ColourDialogTitleBar]);
  DrawRectOutlineV(d, ThemeColours[ColourOutline]);
  DrawPlainFill(d.left, titleBar.bottom - 4, d.right, titleBar.bottom - 2, 0, 0, 0, 1);
  for (const UIClickRect* row : rows)
    DrawPlainFill(d.left, row->top - m0 / 4, d.right, row->top + m0 / 4, 0, 0, 0, 1);

  // Read before the step, which sets pressedRow to -1 when the time is up.
  const int acknowledged = pressedRow;
  if (StepAcknowledge() && acknowledged >= 0) {
    const UIClickRect& row = *rows[acknowledged];
    const float* c = ThemeColours[ColourAccent30];
    // The alpha falls with the time left: 0.5 seconds give 1 and 0.25 seconds give 0.5, so the
    // highlight fades out.
    DrawPlainFill(row.left + 5, row.top + 5, row.right - 5, row.bottom - 5, c[0], c[1], c[2], 2 * acknowledgeTimer);
  }

  if (UIFont) {
    UIFont->multiLine = 0;
    UIFont->SetColour(ThemeColours[ColourLabelText]);
    if (entry) {
      UIFont->DrawText("File operations for", 0, d.left + 2 * m0, d.top + 2 * m0, m15);
      UIFont->MaxLineWidth = (d.right - d.left) - 10;
      UIFont->DrawText(entry, 0, d.left + 2 * m0, d.top + 3 * m0 + m13, m16);
      // Lifts the limit set for the entry name, so the texts drawn afterwards are not held to the
      // panel's width.
      UIFont->MaxLineWidth = 1000000.0f;
      UIFont->DrawText(sizeText, 0, d.left + 2 * m0, d.top + 3 * m0 + 2 * m13, m16);
    } else {
      UIFont->DrawText("File operations", 0, d.left + 12, d.top + 2 * m0, m15);
    }
    const float* c = ThemeColours[ColourListText];
    for (int k = 0; k < kRowCount; ++k) {
      UIFont->SetColourRGBA(c[0], c[1], c[2], rows[k]->enabled ? 1.0f : 0.5f);
      const float y = titleBar.bottom + m13 - m15 / 2 + 1 + 2 * m13 * static_cast<float>(k);
      UIFont->DrawText(kRowLabels[k], 1, centreX, y, m15);
    }
    UIFont->SetColourRGBA(0, 0, 0, 1);
    UIFont->multiLine = 1;
  }
  spareCloseButton->SetColour(ThemeColours[ColourLabelText]);
  // The close box keeps the button tint rather than the dialog's theme tint.
  closeButton->SetColour(ThemeColours[ColourButton]);
  // The child controls are drawn last so that they lie on top of the panel.
  UIControlCollection::Draw();
}
