// The file operations dialog on temporary folders: the row states and size
// text, typed names through the keyboard, the never-replacing rename, paste
// with every failure leaving no destination, and deletion.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <iterator>
#include <string>

#include "base/AppState.h"
#include "browsers/FileOperationsDialog.h"
#include "framework/Clock.h"
#include "framework/gl/UIResources.h"
#include "framework/ui/UIClickRect.h"
#include "framework/ui/UIEditCtrl.h"
#include "framework/ui/UIImageSelector.h"
#include "framework/ui/UIMessageDialog.h"
#include "framework/ui/UISoftKB.h"
#include "tests/base/TempFolder.h"

namespace fs = std::filesystem;
using Ops = UIFileOperationsDialog;

namespace {

// Drives one file operations dialog per test against real files and folders, then checks both its
// fields and what is left on disk. The fixture supplies the screen metrics, an on-screen keyboard
// and a temporary folder, and the dialog is then pointed at an entry there. Row presses go in
// through OnNotify, typed names pass through the shared keyboard, and the outcome is read from
// ops.result. Some tests call the operation methods directly, so that a refusal is shown to come
// from the operation and not from the keyboard. The clipboard outlives a change of target, which
// is how a file is carried between folders.
std::string Pattern(size_t n) {
  std::string s(n, '\0');
  for (size_t i = 0; i < n; ++i) s[i] = static_cast<char>((i * 7 + 3) & 0xFF);
  return s;
}

// A new fixture, and so a new dialog and clipboard, is built for each test; the screen metrics,
// the keyboard pointer and the fileops hooks are globals, and those have to be set and put back by
// hand.
class FileOperationsTest : public ::testing::Test {
 protected:
  // Runs after ops is constructed but before any test presses a row. The keyboard in gSoftKB is
  // replaced by a fresh one, so text and state left by other tests cannot reach these.
  void SetUp() override {
    VirtualScreenHeight = 600;
    UIMetrics.Update(800, 600, 600, 1.0f);
    savedKeyboard_ = gSoftKB;
    gSoftKB = new UISoftKB(nullptr);
    // The trailing slash is part of the value: Path() joins by plain concatenation, and SetTarget
    // is given the folder in this form.
    folder_ = temp_.path() + "/";
  }
  // Runs even when an ASSERT ends the test early, so the on-screen keyboard mode or a paste hook
  // set halfway through does not leak into the next test.
  void TearDown() override {
    delete gSoftKB;
    gSoftKB = savedKeyboard_;
    UseVirtualKeyboards = false;
    fileops::gPasteSizeHook = nullptr;
  }
  std::string Path(const std::string& name) const { return folder_ + name; }
  // An empty name stands for no selected entry and reaches the dialog as null. The name is stored
  // in entry_ first, so the pointer handed over stays valid after this returns, until the next
  // call.
  void Target(const std::string& name, bool isFolder = false) {
    entry_ = name;
    ops.SetTarget(folder_.c_str(), entry_.empty() ? nullptr : entry_.c_str(), isFolder);
  }
  // Opens the keyboard from a row and finishes it with the text (desktop
  // edit line) or, on screen, with what the keys typed.
  void Type(int row, const char* text) {
    // A failed ASSERT in this helper returns from the helper only; the calling test carries on and
    // fails at its own checks.
    ops.OnNotify(ops.rows[row], UIEvents::Pressed);
    ASSERT_TRUE(gSoftKB->IsShown());
    if (!UseVirtualKeyboards) gSoftKB->editLine->SetText(text);
    gSoftKB->OnNotify(gSoftKB->doneKey, UIEvents::Pressed);
  }
  // Gives one digit per row in the order of ops.rows. "100010" therefore means that the first and
  // fifth rows are enabled: new folder and Paste, the two that need no selected entry.
  std::string EnabledRows() const {
    std::string s;
    for (const UIClickRect* r : ops.rows) s += r->enabled ? '1' : '0';
    return s;
  }

  TempFolder temp_;
  std::string folder_;
  std::string entry_;
  // Declared after folder_ and entry_, so it is destroyed before the strings whose text it was
  // given.
  Ops ops{nullptr};
  UISoftKB* savedKeyboard_ = nullptr;
};

TEST_F(FileOperationsTest, RowsAndSizeTextFollowTheTarget) {
  fs::create_directories(Path("r2.5"));
  Target("r2.5", true);
  EXPECT_STREQ(ops.sizeText, "(Folder)");
  EXPECT_EQ(EnabledRows(), "110001");  // no Cut, Copy or Paste on a folder

  Target("");
  EXPECT_EQ(EnabledRows(), "100000");
  EXPECT_EQ(ops.entry, nullptr);
  // No file "x" exists, so the Paste row depends on the clipboard holding text and not on the
  // source being there. The target is set again afterwards so that the rows are read from a fresh
  // SetTarget.
  std::snprintf(ops.clipboard, sizeof ops.clipboard, "%s", Path("x").c_str());
  Target("");
  EXPECT_EQ(EnabledRows(), "100010");

  // Both limits are exclusive: 1024 is still shown in bytes and 1025 becomes 1 Kb; 1048576 is
  // still 1024 Kb and one byte more becomes 1.0 Mb. The last size, 5 x 1024 Mb, does not fit in 32
  // bits and also shows that no larger unit follows.
  const struct {
    uint64_t size;
    const char* text;
  } sizes[] = {{0, "0 bytes"}, {1024, "1024 bytes"}, {1025, "1 Kb"}, {1048576, "1024 Kb"}, {1048577, "1.0 Mb"},
               {5ull << 30, "5120.0 Mb"}};
  for (const auto& s : sizes) {
    const std::string file = Path("f" + std::to_string(s.size));
    WriteWholeFile(file, "");
    fs::resize_file(file, s.size);  // sparse: no 5 GiB written
    Target("f" + std::to_string(s.size));
    EXPECT_STREQ(ops.sizeText, s.text) << s.size;
    EXPECT_EQ(EnabledRows(), "111111");
  }
  // The link itself exists but its target does not, so the size cannot be read, and the text must
  // say so instead of showing a stale or zero size.
  ASSERT_EQ(symlink(Path("missing").c_str(), Path("dangling").c_str()), 0);
  Target("dangling");
  EXPECT_STREQ(ops.sizeText, "(Error)");
}

TEST_F(FileOperationsTest, NamesAndExtensions) {
  // Sixteen characters is the longest name accepted. Only the exact names "." and ".." are
  // special, so "..a" passes.
  for (const char* good : {"a", "Oval 8", "sixteen chars ok", "..a", "a.b"}) EXPECT_TRUE(fileops::IsAcceptableName(good)) << good;
  for (const char* bad : {"", ".", "..", "a/b", "../x", "/", "seventeen chars!!"})
    EXPECT_FALSE(fileops::IsAcceptableName(bad)) << bad;
  // The extension starts at the last dot, except that a leading dot or a final one gives none. It
  // is purely textual, so "r2.5" yields ".5" although it may name a folder.
  const struct {
    const char* name;
    const char* extension;
  } cases[] = {{"Oval 7.gem", ".gem"}, {"r2.5", ".5"}, {".gem", ""}, {"name.", ""}, {"a.b.asc", ".asc"}, {"plain", ""}};
  for (const auto& c : cases) EXPECT_STREQ(fileops::ExtensionOf(c.name), c.extension) << c.name;
}

TEST_F(FileOperationsTest, NamesWithControlCharactersAreRefused) {
  WriteWholeFile(Path("Oval 7.gem"), "seven");
  // 0x1f is the last control code before the space and 0x7f is the lone one above the printable
  // ASCII range; between them they mark the edges of what is refused.
  for (const char* bad : {"new\nline", "tab\there", "\r", "bell\x07", "unit\x1f", "rub\x7f"}) {
    SCOPED_TRACE(testing::PrintToString(std::string(bad)));
    EXPECT_FALSE(fileops::IsAcceptableName(bad));
    Target("");
    ops.Show();
    // Called directly, without the keyboard, so the check has to sit in the operation itself.
    EXPECT_FALSE(ops.CreateFolder(bad));
    EXPECT_EQ(ops.result, Ops::ResultCreateFolder);
    Target("Oval 7.gem");
    ops.Show();
    EXPECT_FALSE(ops.RenameEntry(bad));
    EXPECT_EQ(ops.result, Ops::ResultRename);
    // Nothing was made or renamed: the folder holds the file alone.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder_), fs::directory_iterator()), 1);
    EXPECT_EQ(ReadWholeFile(Path("Oval 7.gem")), "seven");
  }
  // Reported as the other refused names are.
  fileops::OperationMessage create{}, rename{};
  ASSERT_TRUE(fileops::MessageFor(Ops::ResultCreateFolder, &create));
  ASSERT_TRUE(fileops::MessageFor(Ops::ResultRename, &rename));
  EXPECT_STREQ(create.title, "Error creating folder");
  EXPECT_STREQ(rename.title, "Error renaming");
  // Other bytes stay: a UTF-8 name, spaces, punctuation.
  for (const char* good : {"caf\xc3\xa9", "a b", "~x (2)"}) EXPECT_TRUE(fileops::IsAcceptableName(good)) << good;
}

TEST_F(FileOperationsTest, RenameThroughTheKeyboard) {
  WriteWholeFile(Path("Oval 7.gem"), "seven");
  Target("Oval 7.gem");
  ops.Show();
  // Done step by step instead of through Type, because Type would overwrite the pre-filled text
  // before it could be checked.
  ops.OnNotify(ops.rows[Ops::RowRename], UIEvents::Pressed);
  EXPECT_STREQ(gSoftKB->GetText(), "Oval 7");  // pre-filled without the extension
  EXPECT_STREQ(gSoftKB->prompt, "Rename to");
  gSoftKB->editLine->SetText("Oval 8");
  gSoftKB->OnNotify(gSoftKB->doneKey, UIEvents::Pressed);
  EXPECT_FALSE(ops.IsShown());
  EXPECT_EQ(ops.result, Ops::ResultNone);
  // Only "Oval 8" was typed; the old extension ".gem" is joined on again.
  EXPECT_EQ(ReadWholeFile(Path("Oval 8.gem")), "seven");
  EXPECT_FALSE(fs::exists(Path("Oval 7.gem")));

  // The folder 'r2.5' pre-fills 'r2' and, accepted unchanged, becomes 'r2'.
  fs::create_directories(Path("r2.5"));
  Target("r2.5", true);
  ops.Show();
  ops.OnNotify(ops.rows[Ops::RowRename], UIEvents::Pressed);
  // For a folder the stripped ".5" is not put back, unlike the ".gem" of a file, so accepting the
  // text as it stands is a real rename.
  EXPECT_STREQ(gSoftKB->GetText(), "r2");
  gSoftKB->OnNotify(gSoftKB->doneKey, UIEvents::Pressed);
  EXPECT_TRUE(fs::is_directory(Path("r2")));

  // A long name keeps its extension whatever the keyboard held.
  const std::string longName(36, 'L');
  // The old name has 36 letters, more than the 16 a new name may have: the limit applies to what
  // is typed, not to the entry being renamed.
  WriteWholeFile(Path(longName + ".gem"), "long");
  Target(longName + ".gem");
  ops.Show();
  Type(Ops::RowRename, "Short");
  EXPECT_EQ(ReadWholeFile(Path("Short.gem")), "long");

  // A file renamed unchanged does nothing and reports nothing.
  Target("Short.gem");
  ops.Show();
  // "Short" plus ".gem" is the file's own name. It already exists, yet this must not be reported
  // as a clash.
  Type(Ops::RowRename, "Short");
  EXPECT_EQ(ops.result, Ops::ResultNone);
  EXPECT_EQ(ReadWholeFile(Path("Short.gem")), "long");

  // A cancelled keyboard leaves the dialog open.
  ops.Show();
  ops.OnNotify(ops.rows[Ops::RowRename], UIEvents::Pressed);
  gSoftKB->OnNotify(gSoftKB->cancelKey, UIEvents::Pressed);
  EXPECT_TRUE(ops.IsShown());
  ops.Hide();
}

TEST_F(FileOperationsTest, RenameNeverReplacesAndRefusesPathNames) {
  WriteWholeFile(Path("a.gem"), "first");
  WriteWholeFile(Path("b.gem"), "second");
  fs::create_directories(Path("empty"));
  // Both ways of renaming must keep the same rules, so the whole sequence runs once with each.
  for (bool fallback : {false, true}) {
    // The flag steers the renames made by the dialog; the direct calls below take the choice as an
    // argument.
    fileops::gForceRenameFallback = fallback;
    Target("a.gem");
    ops.Show();
    Type(Ops::RowRename, "b");
    EXPECT_EQ(ops.result, Ops::ResultRename) << fallback;
    EXPECT_EQ(ReadWholeFile(Path("a.gem")), "first");
    EXPECT_EQ(ReadWholeFile(Path("b.gem")), "second");
    Target("a.gem");
    ops.Show();
    Type(Ops::RowRename, "empty");  // file 'empty.gem' would be new: only folders clash below
    EXPECT_EQ(ops.result, Ops::ResultNone);
    // Puts the file back under its first name, since the next pass starts from "a.gem" again.
    ASSERT_EQ(fileops::RenameNoReplace(Path("empty.gem").c_str(), Path("a.gem").c_str(), fallback), 0);

    fs::create_directories(Path("other"));
    // A plain POSIX rename would silently replace an empty folder with another folder, so this
    // pair is the one that shows the no-replace rule holding for folders.
    EXPECT_EQ(fileops::RenameNoReplace(Path("other").c_str(), Path("empty").c_str(), fallback), EEXIST);
    EXPECT_EQ(fileops::RenameNoReplace(Path("a.gem").c_str(), Path("empty").c_str(), fallback), EEXIST);
    EXPECT_TRUE(fs::is_directory(Path("other")));
    EXPECT_EQ(fileops::RenameNoReplace(Path("other").c_str(), Path("moved").c_str(), fallback), 0);
    EXPECT_TRUE(fs::is_directory(Path("moved")));
    fs::remove(Path("moved"));
  }
  // The flag is global and would otherwise stay set for later tests.
  fileops::gForceRenameFallback = false;

  for (const char* bad : {"..", ".", "a/b", "../x", ""}) {
    Target("a.gem");
    ops.Show();
    ops.RenameEntry(bad);
    EXPECT_EQ(ops.result, Ops::ResultRename) << bad;
  }
  EXPECT_EQ(ReadWholeFile(Path("a.gem")), "first");
  EXPECT_FALSE(fs::exists(temp_.path() + ".gem"));
  EXPECT_FALSE(fs::exists(Path("a")));
}

TEST_F(FileOperationsTest, CreateFolderNamesAreSingleShortComponents) {
  Target("");
  ops.Show();
  Type(Ops::RowCreateFolder, "Old designs");
  EXPECT_EQ(ops.result, Ops::ResultNone);
  EXPECT_TRUE(fs::is_directory(Path("Old designs")));
  EXPECT_STREQ(gSoftKB->prompt, "New folder name:");

  // The desktop edit line takes long names: the dialog refuses them.
  for (const char* bad : {"seventeen chars!!", "..", "../escape", "Old designs"}) {
    ops.Show();
    // The first three names are malformed; the last is well formed and fails because the first
    // step already made that folder.
    Type(Ops::RowCreateFolder, bad);
    EXPECT_EQ(ops.result, Ops::ResultCreateFolder) << bad;
  }
  EXPECT_FALSE(fs::exists(Path("seventeen chars!!")));
  EXPECT_FALSE(fs::exists(temp_.path() + "/../escape"));

  // On screen no 17th character can be typed.
  UseVirtualKeyboards = true;
  ops.Show();
  ops.OnNotify(ops.rows[Ops::RowCreateFolder], UIEvents::Pressed);
  // Twenty presses cycle through ten keys; the last four are dropped, which leaves 16 characters,
  // just what the dialog accepts.
  for (int i = 0; i < 20; ++i) gSoftKB->OnNotify(gSoftKB->upperRow[i % 10], UIEvents::Pressed);
  EXPECT_EQ(std::strlen(gSoftKB->GetText()), 16u);
  gSoftKB->OnNotify(gSoftKB->doneKey, UIEvents::Pressed);
  EXPECT_EQ(ops.result, Ops::ResultNone);
  EXPECT_TRUE(fs::is_directory(Path(gSoftKB->GetText())));
}

TEST_F(FileOperationsTest, DraggedByItsTitleAndKeptOnScreen) {
  ops.Layout();
  const float x = ops.centreX, y = ops.titleBar.top + 5;
  EXPECT_EQ(ops.HitTest(0, x, ops.titleBar.bottom + 5), ops.rows[Ops::RowCreateFolder]);
  EXPECT_EQ(ops.HitTest(0, 5, 5), nullptr);  // outside the dialog nothing is hit
  // A press on the title returns the dialog itself and not a row, which lets the drag that follows
  // reach its own pointer handlers.
  ASSERT_EQ(ops.HitTest(0, x, y), &ops);
  ops.OnPointerDown(0, x, y);
  ops.OnPointerMove(0, x - 30, y + 10);
  ops.OnPointerUp(0, x - 30, y + 10);
  ops.Layout();
  EXPECT_FLOAT_EQ(ops.centreX, x - 30);
  ops.centreX = -500;  // dragged off the left edge: back inside at the next frame
  ops.Layout();
  EXPECT_FLOAT_EQ(ops.dialogRect.left, 0);
}

TEST_F(FileOperationsTest, CopyAcknowledgesThenHides) {
  WriteWholeFile(Path("a.gem"), "a");
  Target("a.gem");
  ops.Show();
  ops.OnNotify(ops.rows[Ops::RowCopy], UIEvents::Pressed);
  EXPECT_EQ(std::string(ops.clipboard), Path("a.gem"));
  EXPECT_EQ(ops.moveOnPaste, 0);
  EXPECT_EQ(ops.pressedRow, Ops::RowCopy);
  // 0.125 is exact in binary, so four steps make exactly 0.5 s and the dialog is still shown; the
  // fifth, at 0.625 s, hides it.
  FrameDelta = 0.125f;
  float previous = ops.acknowledgeTimer;
  int frames = 0;
  while (ops.StepAcknowledge()) {
    EXPECT_LT(ops.acknowledgeTimer, previous);  // the highlight (alpha 2 x timer) fades
    previous = ops.acknowledgeTimer;
    ++frames;
  }
  EXPECT_EQ(frames, 4);  // hidden on the first frame past 0.5 s
  EXPECT_FALSE(ops.IsShown());
  EXPECT_EQ(ops.pressedRow, -1);

  ops.Show();
  ops.HideIfZero(1);
  EXPECT_TRUE(ops.IsShown());
  ops.HideIfZero(0);
  EXPECT_FALSE(ops.IsShown());
}

TEST_F(FileOperationsTest, PasteCopiesAndMoves) {
  const std::string bytes = Pattern(10000);  // two 4096-byte blocks and 1808 bytes
  WriteWholeFile(Path("src.gem"), bytes);
  Target("src.gem");
  ops.OnNotify(ops.rows[Ops::RowCopy], UIEvents::Pressed);
  ops.Show();
  // The destination would be the source itself. Opening it for writing would empty the file before
  // it was read, hence the check of its bytes below.
  EXPECT_FALSE(ops.PasteFile());  // into its own folder
  EXPECT_EQ(ops.result, Ops::ResultExists);
  EXPECT_EQ(ReadWholeFile(Path("src.gem")), bytes);
  // A failed paste keeps the clipboard, so the user can try again in another folder.
  EXPECT_NE(ops.clipboard[0], '\0');

  fs::create_directories(Path("dest"));
  const std::string dest = Path("dest/");
  Target("src.gem");
  ops.OnNotify(ops.rows[Ops::RowCut], UIEvents::Pressed);
  ops.Show();
  ops.SetTarget(dest.c_str(), nullptr, false);
  EXPECT_EQ(EnabledRows(), "100010");
  // A known mask is set for the paste alone, so the permission check at the end does not depend on
  // the environment; 0022 there covers the write bits for group and others.
  const mode_t savedMask = umask(022);
  ops.OnNotify(ops.rows[Ops::RowPaste], UIEvents::Pressed);
  umask(savedMask);
  EXPECT_EQ(ops.result, Ops::ResultNone);
  EXPECT_EQ(ReadWholeFile(dest + "src.gem"), bytes);
  EXPECT_FALSE(fs::exists(Path("src.gem")));
  // A completed move empties the clipboard, because the path it held no longer exists.
  EXPECT_EQ(ops.clipboard[0], '\0');
  struct stat st;
  ASSERT_EQ(stat((dest + "src.gem").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0022, 0u);  // created under the umask, never wider
}

TEST_F(FileOperationsTest, PasteNeverWritesThroughAnExistingName) {
  WriteWholeFile(Path("src.gem"), "source");
  fs::create_directories(Path("dest"));
  const std::string dest = Path("dest/");
  // An existence test that follows links would call this name free, and an ordinary creating open
  // would then make target.gem through the link. The link's own name has to count as taken.
  ASSERT_EQ(symlink(Path("target.gem").c_str(), (dest + "src.gem").c_str()), 0);  // dangling
  Target("src.gem");
  ops.OnNotify(ops.rows[Ops::RowCopy], UIEvents::Pressed);
  ops.Show();
  ops.SetTarget(dest.c_str(), nullptr, false);
  EXPECT_FALSE(ops.PasteFile());
  EXPECT_EQ(ops.result, Ops::ResultExists);
  EXPECT_FALSE(fs::exists(Path("target.gem")));

  // A write-only file of that name is neither truncated nor written.
  fs::remove(dest + "src.gem");
  WriteWholeFile(dest + "src.gem", "keep me");
  // Mode 0200 normally makes opening for reading fail while writing would succeed, so probing for
  // the file by reading it would miss it.
  chmod((dest + "src.gem").c_str(), 0200);
  ops.Show();
  EXPECT_FALSE(ops.PasteFile());
  EXPECT_EQ(ops.result, Ops::ResultExists);
  chmod((dest + "src.gem").c_str(), 0600);
  EXPECT_EQ(ReadWholeFile(dest + "src.gem"), "keep me");
}

TEST_F(FileOperationsTest, FailedPasteLeavesNoDestination) {
  fs::create_directories(Path("dest"));
  const std::string dest = Path("dest/");

  // A source replaced by a folder is not a file to read.
  WriteWholeFile(Path("src.gem"), "source");
  Target("src.gem");
  // The path is taken while src.gem is still a file. It stays on the clipboard after each failure,
  // so the later parts paste again without another Cut.
  ops.OnNotify(ops.rows[Ops::RowCut], UIEvents::Pressed);
  fs::remove(Path("src.gem"));
  fs::create_directories(Path("src.gem"));
  ops.Show();
  ops.SetTarget(dest.c_str(), nullptr, false);
  EXPECT_FALSE(ops.PasteFile());
  EXPECT_EQ(ops.result, Ops::ResultRead);
  EXPECT_FALSE(fs::exists(dest + "src.gem"));
  fs::remove(Path("src.gem"));

  // A copy ending short of the size first read is a failed read; a Cut keeps its source.
  const std::string bytes = Pattern(10000);
  WriteWholeFile(Path("src.gem"), bytes);
  // The paste is told 14096 bytes for a file of 10000, as if the file had shrunk after its size
  // was read.
  fileops::gPasteSizeHook = [](int64_t size) { return size + 4096; };
  ops.Show();
  EXPECT_FALSE(ops.PasteFile());
  EXPECT_EQ(ops.result, Ops::ResultRead);
  EXPECT_FALSE(fs::exists(dest + "src.gem"));
  EXPECT_EQ(ReadWholeFile(Path("src.gem")), bytes);
  EXPECT_NE(ops.clipboard[0], '\0');
  fileops::gPasteSizeHook = nullptr;

  // A full volume: the write fails past 5000 bytes.
  fflush(nullptr);
  // The size limit goes on a child process, because a lowered hard limit cannot be raised again
  // without privilege and would hamper the rest of the run.
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // By default this signal ends the process; when it is ignored, the write returns an error that
    // the paste can handle.
    signal(SIGXFSZ, SIG_IGN);
    // 5000 falls inside the second 4096-byte block, so the failure comes when part of the
    // destination is already written and has to be removed.
    struct rlimit limit = {5000, 5000};
    setrlimit(RLIMIT_FSIZE, &limit);
    const bool pasted = ops.PasteFile();
    // Failed expectations in the child would not reach the parent's results, so every condition is
    // folded into one exit code.
    const bool ok = !pasted && ops.result == Ops::ResultWrite && !fs::exists(dest + "src.gem") &&
                    fs::file_size(Path("src.gem")) == 10000 && ops.clipboard[0] != '\0';
    // Leaves at once; otherwise the child would go on running the remaining tests as a second
    // process.
    _exit(ok ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  // A child killed by a signal has no exit code, so a normal exit is checked first.
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_FALSE(fs::exists(dest + "src.gem"));
  EXPECT_EQ(ReadWholeFile(Path("src.gem")), bytes);
}

TEST_F(FileOperationsTest, DeleteAfterConfirmation) {
  fs::create_directories(Path("full"));
  WriteWholeFile(Path("full/inside.gem"), "x");
  auto deleteConfirmed = [&](const std::string& name, bool isFolder) {
    Target(name, isFolder);
    ops.Show();
    ops.OnNotify(ops.rows[Ops::RowDelete], UIEvents::Pressed);
    EXPECT_STREQ(ops.question, ("Really delete: " + name + "?").c_str());
    ASSERT_TRUE(ops.confirmation->IsShown());
    // The answer must be set before Hide, since hiding the confirmation is what makes the dialog
    // act on it and close.
    ops.confirmation->result = 1;  // the latch slid to its end
    ops.confirmation->Hide();
    EXPECT_FALSE(ops.IsShown());
  };
  // By default a folder that holds anything is refused and its contents stay; only the empty one
  // further down goes.
  deleteConfirmed("full", true);
  EXPECT_EQ(ops.result, Ops::ResultDeleteFolder);
  EXPECT_TRUE(fs::exists(Path("full/inside.gem")));

  fs::create_directories(Path("empty"));
  deleteConfirmed("empty", true);
  EXPECT_EQ(ops.result, Ops::ResultNone);
  EXPECT_FALSE(fs::exists(Path("empty")));
  WriteWholeFile(Path("a.gem"), "a");
  deleteConfirmed("a.gem", false);
  EXPECT_EQ(ops.result, Ops::ResultNone);
  EXPECT_FALSE(fs::exists(Path("a.gem")));

  // Not confirmed: nothing goes.
  WriteWholeFile(Path("b.gem"), "b");
  Target("b.gem");
  ops.Show();
  ops.OnNotify(ops.rows[Ops::RowDelete], UIEvents::Pressed);
  ops.confirmation->result = 0;
  ops.confirmation->Hide();
  EXPECT_TRUE(fs::exists(Path("b.gem")));
  EXPECT_FALSE(ops.IsShown());

  // A long name gives a bounded question.
  const std::string longName(250, 'n');
  // With the 15 characters before it and the question mark, the full text would be 266 characters.
  // No such file is made, as only the question matters here.
  Target(longName);
  ops.OnNotify(ops.rows[Ops::RowDelete], UIEvents::Pressed);
  EXPECT_LT(std::strlen(ops.question), sizeof ops.question);
  ops.confirmation->Hide();
}

TEST_F(FileOperationsTest, DeleteFolderRecursiveRemovesOneLevelOfFiles) {
  fs::create_directories(Path("outside"));
  WriteWholeFile(Path("outside/kept.gem"), "kept");
  fs::create_directories(Path("f"));
  WriteWholeFile(Path("f/1.gem"), "1");
  // Names starting with a dot must be removed too, or the folder would not be empty and could not
  // be deleted.
  WriteWholeFile(Path("f/.hidden"), "h");
  // Links inside the folder are removed as links. Following this one would delete kept.gem
  // outside.
  ASSERT_EQ(symlink(Path("outside").c_str(), Path("f/link").c_str()), 0);
  ASSERT_EQ(symlink(Path("outside/kept.gem").c_str(), Path("f/filelink").c_str()), 0);
  DeleteFolderRecursive(&ops, Path("f").c_str());
  EXPECT_EQ(ops.result, Ops::ResultNone);
  EXPECT_FALSE(fs::exists(Path("f")));
  EXPECT_EQ(ReadWholeFile(Path("outside/kept.gem")), "kept");

  // Only files directly inside are removed; "sub" is not descended into, and since it is not empty
  // it keeps "g" in place as well.
  fs::create_directories(Path("g/sub"));
  WriteWholeFile(Path("g/sub/deep.gem"), "d");
  DeleteFolderRecursive(&ops, Path("g").c_str());
  EXPECT_EQ(ops.result, Ops::ResultDeleteFolder);
  EXPECT_TRUE(fs::exists(Path("g/sub/deep.gem")));

  // Given a link to a folder, only the link goes.
  ops.result = 0;
  ASSERT_EQ(symlink(Path("outside").c_str(), Path("folderlink").c_str()), 0);
  // The result still held the failure from "g" and no Show comes between, which is why it was
  // cleared by hand.
  DeleteFolderRecursive(&ops, Path("folderlink").c_str());
  EXPECT_EQ(ops.result, Ops::ResultNone);
  // is_symlink looks at the link itself, whereas exists would follow it and report on the folder
  // behind.
  EXPECT_FALSE(fs::is_symlink(Path("folderlink")));
  EXPECT_EQ(ReadWholeFile(Path("outside/kept.gem")), "kept");

  // With folder contents set, a plain file is unlinked, a folder emptied.
  ops.deleteFolderContents = 1;
  WriteWholeFile(Path("plain.gem"), "p");
  Target("plain.gem");
  EXPECT_TRUE(ops.DeleteEntry());
  EXPECT_FALSE(fs::exists(Path("plain.gem")));
  // Target passes isFolder as false here, yet the folder and its file are removed, so the kind of
  // entry is not taken from that flag.
  Target("outside");
  EXPECT_TRUE(ops.DeleteEntry());
  EXPECT_FALSE(fs::exists(Path("outside")));
}

}  // namespace
