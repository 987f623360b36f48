// File management around the browsers: the design browser's long press and
// its reports of file operations, the range filter, and the plain file
// browser dialog over temporary folders.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <string>

#include "browsers/FileBrowserDialog.h"
#include "browsers/FileOperationsDialog.h"
#include "browsers/FolderListing.h"
#include "browsers/GemBrowserDialog.h"
#include "browsers/GemBrowserFilter.h"
#include "framework/gl/UIResources.h"
#include "framework/ui/UIClickRect.h"
#include "framework/ui/UIImageSelector.h"
#include "framework/ui/UIMessageDialog.h"
#include "tests/browsers/BrowsersTestSupport.h"

namespace fs = std::filesystem;
using browsertest::DataFolder;
using browsertest::ScopedPressClock;

namespace {

// Every test gets its own data folder and the same 800 x 600 screen, so cell and row positions
// computed from a dialog's grid do not depend on the machine or on an earlier test.
class FileManagementTest : public ::testing::Test {
 protected:
  void SetUp() override {
    VirtualScreenHeight = 600;
    UIMetrics.Update(800, 600, 600, 1.0f);
  }
  // Gives a point inside a cell in screen coordinates: 10 units from its left edge and halfway
  // down its row, less the scrolled distance. With 3 columns, cell 5 would be column 5 % 3 = 2 of
  // row 5 / 3 = 1. The grid must be laid out first, so the tests call Layout before this.
  static void CellCentre(const UIGemBrowserDialog& b, int cell, float* x, float* y) {
    const BrowserGrid& g = b.grid;
    *x = g.listLeft + static_cast<float>(cell % g.columns) * g.cellWidth + 10;
    *y = g.listTop + static_cast<float>(cell / g.columns) * g.rowHeight + g.rowHeight / 2 - g.displayed;
  }
  // A member of the fixture, so it outlives the dialogs that are local to a test body; they are
  // destroyed while AppDataFolder and SettingsConfig still point at the test's folder.
  DataFolder data;
};

// ---------------------------------------------------------------------------
// The design browser
// ---------------------------------------------------------------------------
TEST_F(FileManagementTest, DesignBrowserLongPressOpensFileOperations) {
  // The browser is not told about this folder. It opens Designs under AppDataFolder by itself, so
  // the name has to match.
  const std::string dir = data / "Designs";
  fs::create_directories(dir + "/sub");
  WriteWholeFile(dir + "/a.gem", "x");
  UIGemBrowserDialog b(nullptr, ".gem");
  b.Show();
  // Show starts a loader thread for the previews; the test goes on only when that thread is
  // through with the entries.
  browsertest::WaitUntilDone(b.running);
  b.Layout();
  ScopedPressClock clock(100.0f);
  float x, y;

  // Held 0.7 s: nothing yet; past 0.75 s the dialog opens for the entry, once.
  CellCentre(b, 1, &x, &y);
  // Folders come before files, so cell 0 is sub and cell 1 is a.gem.
  ASSERT_TRUE(b.OnPointerDown(0, x, y));
  clock.Advance(0.7f);
  // Holding still produces no pointer event, so the long press is found by asking the clock. The
  // test makes that call itself, after moving the clock.
  b.CheckLongPress();
  EXPECT_FALSE(b.fileOperations->IsShown());
  clock.Advance(0.1f);
  b.CheckLongPress();
  ASSERT_TRUE(b.fileOperations->IsShown());
  EXPECT_STREQ(b.fileOperations->entry, "a.gem");
  EXPECT_EQ(b.fileOperations->entryIsFolder, 0);
  EXPECT_STREQ(b.fileOperations->folder, b.currentFolder);
  // The long press uses up the press, so the release that follows must not act as a click as well.
  EXPECT_EQ(b.pressed, 0);
  b.OnPointerUp(0, x, y);
  b.fileOperations->Hide();

  // On a folder it is the folder; on empty grid space, the folder alone.
  clock.Advance(5);
  CellCentre(b, 0, &x, &y);
  b.OnPointerDown(0, x, y);
  clock.Advance(0.8f);
  b.CheckLongPress();
  ASSERT_TRUE(b.fileOperations->IsShown());
  EXPECT_STREQ(b.fileOperations->entry, "sub");
  EXPECT_EQ(b.fileOperations->entryIsFolder, 1);
  EXPECT_STREQ(b.fileOperations->sizeText, "(Folder)");
  b.OnPointerUp(0, x, y);  // after a long press the folder is not entered
  EXPECT_EQ(std::string(b.currentFolder), dir + "/");
  b.fileOperations->Hide();

  // Five seconds on the clock keep this press well apart from the one before it.
  clock.Advance(5);
  // Two entries fill cells 0 and 1, so cell 5 is empty grid space.
  CellCentre(b, 5, &x, &y);
  b.OnPointerDown(0, x, y);
  clock.Advance(0.8f);
  b.CheckLongPress();
  ASSERT_TRUE(b.fileOperations->IsShown());
  // A null entry means that the operations apply to the open folder and not to something in it.
  EXPECT_EQ(b.fileOperations->entry, nullptr);
  b.fileOperations->Hide();
  b.message->Hide();

  // Showing the browser again forgets a cut or copy.
  CopyCut(b.fileOperations->clipboard, kPathCapacity, (dir + "/a.gem").c_str());
  b.Hide();
  b.Show();
  browsertest::WaitUntilDone(b.running);
  EXPECT_EQ(b.fileOperations->clipboard[0], '\0');
}

// Sets each result code by hand instead of making a real operation fail, then hides the dialog,
// since hiding is what makes the browser list the folder again and show the message.
TEST_F(FileManagementTest, DesignBrowserReportsEveryResultAfterRescanning) {
  const std::string dir = data / "Designs";
  fs::create_directories(dir);
  UIGemBrowserDialog b(nullptr, ".gem");
  b.Show();
  browsertest::WaitUntilDone(b.running);
  // A sentence too long for the title goes whole into the two body lines.
  const struct {
    // The value left in fileOperations->result. A null line in a row means that the message must
    // have no such line, not an empty one.
    int code;
    const char* title;
    const char* line;
    const char* line2;
  } table[] = {{1, "Error deleting folder", "Folders must be empty to delete", nullptr},
               {2, "Error deleting file", "Is another app using it?", nullptr},
               {3, "Error writing to destination", "Is storage full?", nullptr},
               {4, "Error reading from source file", nullptr, nullptr},
               {5, "Error", "A file with that name already", "exists in destination folder"},
               {6, "Error creating folder", "Check the name: it may already exist", nullptr},
               {7, "Error renaming", "Check the name: it may already exist", nullptr}};
  for (const auto& row : table) {
    // Each round adds one file to a folder that starts empty, so the number of entries equals the
    // code: after the row for 3 there are new1, new2 and new3. This holds only while the codes run
    // from 1 without a gap.
    WriteWholeFile(dir + "/new" + std::to_string(row.code) + ".gem", "x");
    b.fileOperations->SetTarget(b.currentFolder, nullptr, false);
    b.fileOperations->Show();
    // Set between Show and Hide, where a real operation would leave it.
    b.fileOperations->result = row.code;
    b.fileOperations->Hide();
    // Checked without waiting: the names are listed before Hide returns, and only the previews are
    // left to the thread.
    EXPECT_EQ(b.entries.size(), static_cast<size_t>(row.code));  // listed again first
    ASSERT_TRUE(b.message->IsShown()) << row.code;
    EXPECT_STREQ(b.message->title, row.title);
    if (row.line) EXPECT_STREQ(b.message->line1, row.line);
    else EXPECT_EQ(b.message->line1, nullptr);
    if (row.line2) EXPECT_STREQ(b.message->line2, row.line2);
    else EXPECT_EQ(b.message->line2, nullptr);
    b.message->Hide();
    // The new listing started another loader, which has to end before the next round changes the
    // folder and lists it again.
    browsertest::WaitUntilDone(b.running);
  }
  // The last round ended with code 7. Opening and closing the dialog without an operation must not
  // report that old result again.
  b.fileOperations->Show();
  b.fileOperations->Hide();  // 0: nothing to report
  EXPECT_FALSE(b.message->IsShown());

  // One call sets two fields, so that the browser and its file operations agree on how a folder is
  // treated.
  b.SetFoldersAsItems(1);
  EXPECT_EQ(b.fileOperations->deleteFolderContents, 1);
  EXPECT_EQ(b.foldersAsItems, 1);
}

// ---------------------------------------------------------------------------
// The range filter
// ---------------------------------------------------------------------------
TEST_F(FileManagementTest, FilterRangesAreInclusive) {
  // The ranges are switched on one after another and stay on, so an entry has to pass all the
  // enabled ones. Each step spoils or mends a single value, which ties the result to that range.
  GemBrowserFilter filter;
  GemBrowserEntry e;
  e.preview.facetCount = 58;
  e.preview.lengthRatio = 1.0f;
  e.preview.gearTeeth = 96;
  e.preview.refractiveIndex = 1.54f;
  filter.facetsEnabled = 1;
  // Equal bounds leave one accepted value: 58 fails and 57 passes, so both ends belong to the
  // range.
  filter.facetsMin = filter.facetsMax = 57;
  EXPECT_TRUE(filter.Matches(e));  // master switch off
  filter.active = 1;
  EXPECT_FALSE(filter.Matches(e));
  e.preview.facetCount = 57;
  EXPECT_TRUE(filter.Matches(e));

  filter.lengthRatioEnabled = 1;
  filter.lengthRatioMin = filter.lengthRatioMax = 1.0f;
  EXPECT_TRUE(filter.Matches(e));
  e.preview.lengthRatio = 1.001f;
  EXPECT_FALSE(filter.Matches(e));
  // A NaN compares false with both bounds. It passes when the filter rejects values below the
  // minimum or above the maximum; a test for lying between the two would drop it.
  e.preview.lengthRatio = std::nanf("");
  EXPECT_TRUE(filter.Matches(e));  // not a number: passes

  filter.indexEnabled = 1;
  filter.indexMin = 64;
  filter.indexMax = 80;
  EXPECT_FALSE(filter.Matches(e));
  // The index range is compared with gearTeeth. 96 failed against 64 to 80 and now sits on the
  // upper bound, so the next failure comes from the refractive index alone, 1.54 being under 1.6.
  filter.indexMax = 96;
  filter.refractiveIndexEnabled = 1;
  filter.refractiveIndexMin = 1.6f;
  filter.refractiveIndexMax = 2.0f;
  EXPECT_FALSE(filter.Matches(e));
  e.preview.refractiveIndex = std::nanf("");
  EXPECT_TRUE(filter.Matches(e));

  filter.Clear();
  EXPECT_EQ(filter.active, 0);
  EXPECT_EQ(filter.facetsEnabled, 0);
  EXPECT_EQ(filter.applyButton->enabled, 0);
}

TEST_F(FileManagementTest, HiddenEntriesAreNeitherCountedNorHit) {
  const std::string dir = data / "Designs";
  fs::create_directories(dir + "/folder");
  GemDesign d;
  browsertest::MakeOctagon(d);
  // The letters A, B and C fix the order: the folder is entry 0, the octagon 1 and the two rounds
  // 2 and 3.
  browsertest::WriteDesign(d, dir + "/A octagon.gem");
  browsertest::MakeRound(d, 8, "Round");
  browsertest::WriteDesign(d, dir + "/B round.gem");
  browsertest::WriteDesign(d, dir + "/C round.gem");

  UIGemBrowserDialog b(nullptr, ".gem");
  b.Show();
  browsertest::WaitUntilDone(b.running);
  ASSERT_EQ(b.entries.size(), 4u);
  // The facet count comes from the loader thread, so it can be read only after the wait. The check
  // below makes sure that the octagon differs, or the filter could not tell them apart.
  const int roundFacets = b.entries[2].preview.facetCount;
  ASSERT_NE(b.entries[1].preview.facetCount, roundFacets);

  b.rangeFilter->active = 1;
  b.rangeFilter->facetsEnabled = 1;
  b.rangeFilter->facetsMin = b.rangeFilter->facetsMax = roundFacets;
  // The filter's fields were set directly, so the folder is scanned again to apply them, and shown
  // is read after the loader has finished.
  b.ScanFolder();
  browsertest::WaitUntilDone(b.running);
  EXPECT_EQ(b.entries[0].shown, 1);  // folders are never tested
  EXPECT_EQ(b.entries[1].shown, 0);
  // Four entries less the hidden octagon leave cells 0, 1 and 2, which stand for entries 0, 2 and
  // 3.
  EXPECT_EQ(b.CellCount(), 3);
  EXPECT_EQ(b.EntryAtCell(1), 2);  // the octagon takes no cell
  EXPECT_EQ(b.EntryAtCell(3), -1);

  b.Layout();
  ScopedPressClock clock;
  float x, y;
  CellCentre(b, 1, &x, &y);
  b.OnPointerDown(0, x, y);
  b.OnPointerUp(0, x, y);
  // The selection is an index into entries and not a cell number: a press on cell 1 selects entry
  // 2.
  EXPECT_EQ(b.selection, 2);
  EXPECT_STREQ(b.GetSelectedPath(), (dir + "/B round.gem").c_str());
}

// ---------------------------------------------------------------------------
// The file browser dialog
// ---------------------------------------------------------------------------
class FileBrowserTest : public FileManagementTest {
 protected:
  // Gives a point 100 units into the list and halfway down a row; row 1 has its middle 1.5 row
  // heights below the top of the list, less the scrolled distance.
  static void RowCentre(const UIFileBrowserDialog& b, int row, float* x, float* y) {
    *x = b.grid.listLeft + 100;
    *y = b.grid.listTop + UIFileBrowserDialog::kRowHeight * (static_cast<float>(row) + 0.5f) - b.grid.displayed;
  }
};

TEST_F(FileBrowserTest, ListsAtMost1024Entries) {
  const std::string dir = data / "many";
  fs::create_directories(dir);
  // 1100 matching files are 76 more than the listing holds.
  for (int i = 0; i < 1100; ++i) WriteWholeFile(dir + "/f" + std::to_string(i) + ".txt", "");
  WriteWholeFile(dir + "/skipped.dat", "");
  UIFileBrowserDialog b(nullptr, dir.c_str(), ".txt", true);
  EXPECT_EQ(std::string(b.homeFolder), dir + "/");
  b.Show();
  EXPECT_EQ(b.entries.size(), 1024u);
  // The parent is reported by this flag and takes no entry here, so entry 0 is already a file.
  EXPECT_TRUE(b.hasParent);
  EXPECT_STREQ(b.entries[0].name, "f0.txt");
  EXPECT_STREQ(b.entries[1].name, "f1.txt");  // natural order: f1 before f10
  EXPECT_GT(b.ScrollRange(), 0);
}

TEST_F(FileBrowserTest, MissingFolderAndPathRules) {
  UIFileBrowserDialog missing(nullptr, (data / "missing").c_str(), ".gem", true);
  missing.Show();
  // A folder that cannot be listed still offers a way out: the one entry is "..", marked as a
  // folder so that a press enters it.
  ASSERT_EQ(missing.entries.size(), 1u);
  EXPECT_STREQ(missing.entries[0].name, "..");
  EXPECT_EQ(missing.entries[0].folder, 1);

  // A start folder too long for its '/' falls back to the data folder.
  const std::string tooLong = "/" + std::string(258, 'x');
  // The name has 259 characters; with the '/' and the terminating zero it would need 261 bytes.
  UIFileBrowserDialog fallback(nullptr, tooLong.c_str(), ".gem", false);
  EXPECT_STREQ(fallback.homeFolder, AppDataFolder);

  char parent[kPathCapacity];
  // Repeated slashes count as one, and the root is its own parent, so going up repeatedly stops
  // there.
  const struct {
    const char* folder;
    const char* parent;
  } parents[] = {{"/a/b/", "/a/"}, {"/a/", "/"}, {"/", "/"}, {"/a//b//", "/a/"}};
  for (const auto& p : parents) {
    ASSERT_TRUE(ParentFolderOf(p.folder, parent)) << p.folder;
    EXPECT_STREQ(parent, p.parent) << p.folder;
  }
  // Without a slash there is nothing to cut at, and the call fails.
  EXPECT_FALSE(ParentFolderOf("plain", parent));

  // Entering ".." of a missing folder goes up; a name too deep is refused.
  const std::string dir = data / "x";
  fs::create_directories(dir + "/" + std::string(200, 'd'));
  UIFileBrowserDialog b(nullptr, (dir + "/gone").c_str(), ".gem", false);
  b.Show();
  ScopedPressClock clock;
  float x, y;
  RowCentre(b, 0, &x, &y);
  b.OnPointerDown(0, x, y);
  b.OnPointerUp(0, x, y);
  EXPECT_EQ(std::string(b.currentFolder), dir + "/");
  // The long-named folder is the only entry; the ".." entry is gone now that the open folder
  // exists.
  ASSERT_EQ(b.entries.size(), 1u);
  EXPECT_TRUE(b.SetFolder((dir + "/" + std::string(200, 'd')).c_str()));
  // SetFolder refuses a missing folder, although the constructor accepted one above.
  EXPECT_FALSE(b.SetFolder((dir + "/none").c_str()));
  b.ScanFolder();
  EXPECT_EQ(b.ScrollRange(), 0);
  b.Layout();
  // With a scroll range of 0 the thumb rests at the top of its bar; a position worked out as a
  // share of the range would divide by zero.
  EXPECT_EQ(b.grid.ThumbCentre(b.ScrollRange()), b.grid.listTop + UIFileBrowserDialog::kBarWidth / 2);
}

TEST_F(FileBrowserTest, PressesLoadAndClose) {
  const std::string dir = data / "files";
  fs::create_directories(dir + "/sub");
  WriteWholeFile(dir + "/one.gem", "1");
  WriteWholeFile(dir + "/two.gem", "2");
  UIFileBrowserDialog b(nullptr, dir.c_str(), ".gem", true);
  b.Show();
  b.Layout();
  // Row 0 is the folder sub, row 1 one.gem and row 2 two.gem; the presses below rely on this
  // order.
  ASSERT_EQ(b.entries.size(), 3u);
  ScopedPressClock clock;
  float x, y;

  // A double press below the last row loads nothing.
  RowCentre(b, 5, &x, &y);
  b.OnPointerDown(0, x, y);
  b.OnPointerUp(0, x, y);
  // A tenth of a second between the presses makes them a double press, which on a file would load
  // it.
  clock.Advance(0.1f);
  b.OnPointerDown(0, x, y);
  b.OnPointerUp(0, x, y);
  EXPECT_EQ(b.selection, -1);
  EXPECT_EQ(b.chosen, 0);
  EXPECT_TRUE(b.IsShown());

  // Load with a file selected sets chosen; the close button clears it.
  clock.Advance(5);
  RowCentre(b, 1, &x, &y);
  b.OnPointerDown(0, x, y);
  b.OnPointerUp(0, x, y);
  EXPECT_EQ(b.selection, 1);
  // Cleared so that the 1 expected below can come only from the load button.
  b.chosen = 0;
  b.OnNotify(b.loadButton, UIEvents::Pressed);
  EXPECT_EQ(b.chosen, 1);
  EXPECT_FALSE(b.IsShown());
  EXPECT_STREQ(b.GetSelectedPath(), (dir + "/one.gem").c_str());
  b.Show();
  b.selection = 1;
  // Set by hand so that the close button has a choice to clear.
  b.chosen = 1;
  b.OnNotify(b.closeButton, UIEvents::Pressed);
  EXPECT_EQ(b.chosen, 0);
  EXPECT_FALSE(b.IsShown());

  // Next / previous file selection.
  b.Show();
  // Show has dropped the selection, so the search starts at the top and passes over the folder
  // sub. Had entry 1 stayed selected, this would give two.gem.
  EXPECT_STREQ(b.SelectNextFile(), (dir + "/one.gem").c_str());
  EXPECT_STREQ(b.SelectNextFile(), (dir + "/two.gem").c_str());
  EXPECT_EQ(b.SelectNextFile(), nullptr);
  // The failed step past the end kept two.gem selected, so one step back gives one.gem.
  EXPECT_STREQ(b.SelectPreviousFile(), (dir + "/one.gem").c_str());
  EXPECT_EQ(b.SelectPreviousFile(), nullptr);  // a folder comes before
  EXPECT_EQ(b.chosen, 0);

  // A folder is entered on release; "[parent]" and "[home]" lead back.
  b.Layout();
  b.selection = -1;
  clock.Advance(5);
  RowCentre(b, 0, &x, &y);
  b.OnPointerDown(0, x, y);
  b.OnPointerUp(0, x, y);
  EXPECT_EQ(std::string(b.currentFolder), dir + "/sub/");
  b.OnNotify(b.parentRect, UIEvents::Pressed);
  EXPECT_EQ(std::string(b.currentFolder), dir + "/");
  b.SetFolder((dir + "/sub").c_str());
  b.OnNotify(b.homeRect, UIEvents::Pressed);
  EXPECT_EQ(std::string(b.currentFolder), dir + "/");

  // A close that asks to load leaves the dialog open, since no file was picked after the folder
  // changed; a close without loading needs none.
  b.CloseWith(1);
  EXPECT_TRUE(b.IsShown());
  b.CloseWith(0);
  EXPECT_FALSE(b.IsShown());
}

TEST_F(FileBrowserTest, LongPressAndFileOperationReports) {
  const std::string dir = data / "files";
  fs::create_directories(dir);
  WriteWholeFile(dir + "/one.gem", "1");
  UIFileBrowserDialog b(nullptr, dir.c_str(), ".gem", false);
  b.Show();
  b.Layout();
  ScopedPressClock clock;
  float x, y;
  RowCentre(b, 0, &x, &y);
  b.OnPointerDown(0, x, y);
  clock.Advance(0.8f);
  b.CheckLongPress();
  ASSERT_TRUE(b.fileOperations->IsShown());
  EXPECT_STREQ(b.fileOperations->entry, "one.gem");
  // The file holds the single character written above; the wording has no singular form.
  EXPECT_STREQ(b.fileOperations->sizeText, "1 bytes");
  b.OnPointerUp(0, x, y);

  // A paste onto an existing name is reported as an error in three parts.
  WriteWholeFile(dir + "/two.gem", "2");
  // No paste takes place: the code alone leads to the message, and two.gem is there to show that
  // hiding lists the folder again, from one entry to two.
  b.fileOperations->result = UIFileOperationsDialog::ResultExists;
  b.fileOperations->Hide();
  EXPECT_EQ(b.entries.size(), 2u);
  ASSERT_TRUE(b.message->IsShown());
  EXPECT_STREQ(b.message->title, "Error");
  EXPECT_STREQ(b.message->line1, "A file with that name already");
  EXPECT_STREQ(b.message->line2, "exists in destination folder");
  b.message->Hide();

  b.fileOperations->Show();
  b.fileOperations->result = UIFileOperationsDialog::ResultDeleteFile;
  b.fileOperations->Hide();
  EXPECT_STREQ(b.message->title, "Error deleting file");
  b.message->Hide();

  b.SetFoldersAsItems(1);
  EXPECT_EQ(b.fileOperations->deleteFolderContents, 1);
}

}  // namespace
