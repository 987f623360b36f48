// The design file browser without drawing: listing, paths, presses, type to
// jump, the wheel, and its buttons.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "tests/base/ScriptedPlatformBridge.h"
#include "browsers/GemBrowserDialog.h"
#include "framework/gl/UIResources.h"
#include "framework/ui/UIClickRect.h"
#include "framework/ui/UIImageSelector.h"
#include "framework/ui/UIMessageDialog.h"
#include "tests/browsers/BrowsersTestSupport.h"

namespace {

using browsertest::DataFolder;
using browsertest::ScopedPressClock;

// An 800 x 600 virtual screen, as the core sets it for an 800 x 600 window.
class GemBrowserTest : public ::testing::Test {
 protected:
  void SetUp() override {
    VirtualScreenHeight = 600;
    UIMetrics.Update(800, 600, 600, 1.0f);
  }

  static std::string Names(const UIGemBrowserDialog& b) {
    std::string names;
    for (const GemBrowserEntry& e : b.entries) names += std::string(e.folder ? "[" : "") + e.name + (e.folder ? "]" : "") + ";";
    return names;
  }
  static void CellCentre(const UIGemBrowserDialog& b, int index, float* x, float* y) {
    const BrowserGrid& g = b.grid;
    *x = g.listLeft + static_cast<float>(index % g.columns) * g.cellWidth + 10;
    *y = g.listTop + static_cast<float>(index / g.columns) * g.rowHeight + g.rowHeight / 2 - g.displayed;
  }
  static void ClickCell(UIGemBrowserDialog& b, int index) {
    float x, y;
    CellCentre(b, index, &x, &y);
    if (b.OnPointerDown(0, x, y)) b.OnPointerUp(0, x, y);
  }
  static void Touch(const std::string& path) { WriteWholeFile(path, "x"); }

  DataFolder data;
};

TEST_F(GemBrowserTest, ListsFoldersFirstThenDesignsInNaturalOrder) {
  const std::string dir = data / "Designs";
  std::filesystem::create_directories(dir + "/Old");
  std::filesystem::create_directories(dir + "/new");
  GemDesign octagon;
  browsertest::MakeOctagon(octagon);
  browsertest::WriteDesign(octagon, dir + "/b.gem");
  browsertest::WriteDesign(octagon, dir + "/A.asc");
  for (const char* name : {"notes.txt", ".hidden.gem", "ring.gem.bak", "back\\slash.gem", ".gem"}) Touch(dir + "/" + name);
  ASSERT_EQ(symlink((dir + "/Old").c_str(), (dir + "/linked.brl").c_str()), 0);  // a link is never a folder
  ASSERT_EQ(symlink((dir + "/Old").c_str(), (dir + "/linkedfolder").c_str()), 0);

  UIGemBrowserDialog b(nullptr, ".gem|.asc|.brl");
  b.Show();  // HOME_FOLDER unset: the data folder's Designs/
  EXPECT_EQ(std::string(b.homeFolder), data.Path() + "/Designs/");
  EXPECT_EQ(std::string(b.currentFolder), b.homeFolder);
  browsertest::WaitUntilDone(b.running);
  EXPECT_EQ(Names(b), "[new];[Old];A.asc;b.gem;back\\slash.gem;linked.brl;ring.gem.bak;");
  EXPECT_EQ(b.leadingFolders, 2);
  EXPECT_TRUE(b.hasParent);
  EXPECT_EQ(b.entries[3].preview.segmentCount, 8);
  EXPECT_STREQ(b.entries[3].title, "Octagon");
  EXPECT_EQ(b.entries[6].preview.segmentCount, 0);  // ring.gem.bak does not load

  char shown[kPathCapacity];
  b.showExtensions = 1;  // as MainView sets it
  b.ShownName(b.entries[3], shown, sizeof shown);
  EXPECT_STREQ(shown, "b.gem");
  b.showExtensions = 0;
  b.ShownName(b.entries[3], shown, sizeof shown);
  EXPECT_STREQ(shown, "b");
  GemBrowserEntry folder;
  std::snprintf(folder.name, sizeof folder.name, "r2.5");
  b.ShownName(folder, shown, sizeof shown);
  EXPECT_STREQ(shown, "r2");
}

TEST_F(GemBrowserTest, HomeFolderFromTheSetting) {
  UIGemBrowserDialog b(nullptr, ".gem");
  data.Settings().SetString("HOME_FOLDER", "/x/y");
  b.Show();
  EXPECT_STREQ(b.homeFolder, "/x/y/");
  b.Hide();
  // 259 characters would need a 260th for the '/': the default is used.
  data.Settings().SetString("HOME_FOLDER", ("/" + std::string(258, 'h')).c_str());
  b.Show();
  EXPECT_EQ(std::string(b.homeFolder), data.Path() + "/Designs/");
  EXPECT_STREQ(b.currentFolder, "/x/y/");  // the folder the user was in is kept
  b.Hide();
}

TEST_F(GemBrowserTest, PressesSelectOpenAndEnter) {
  const std::string dir = data / "Designs";
  std::filesystem::create_directories(dir + "/Sub");
  for (const char* name : {"a.gem", "b.gem"}) Touch(dir + "/" + name);
  UIGemBrowserDialog b(nullptr, ".gem");
  b.Show();
  ScopedPressClock clock(100.0f);

  ClickCell(b, 1);  // a.gem: selected and chosen, the dialog stays
  EXPECT_EQ(b.selection, 1);
  EXPECT_TRUE(b.chosen);
  EXPECT_TRUE(b.IsShown());
  EXPECT_EQ(std::string(b.GetSelectedPath()), dir + "/a.gem");

  clock.Advance(0.4f);  // two clicks 0.4 s apart only select
  ClickCell(b, 1);
  EXPECT_TRUE(b.IsShown());
  clock.Advance(0.3f);  // within 0.33 s: a double click opens
  ClickCell(b, 1);
  EXPECT_FALSE(b.IsShown());
  EXPECT_TRUE(b.chosen);

  // Across the full hour the press clock starts again at 0.
  b.Show();
  clock.Set(3599.9f);
  ClickCell(b, 2);
  clock.Set(0.1f);
  ClickCell(b, 2);
  EXPECT_FALSE(b.IsShown());

  // A click on empty grid space after a file: chosen stays, but no entry
  // is selected and no path is given.
  b.Show();
  clock.Advance(5);
  ClickCell(b, 1);
  clock.Advance(5);
  ClickCell(b, 5);
  EXPECT_EQ(b.selection, -1);
  EXPECT_EQ(b.GetSelectedPath(), nullptr);

  clock.Advance(5);
  ClickCell(b, 0);  // the folder is entered
  EXPECT_EQ(std::string(b.currentFolder), dir + "/Sub/");
  EXPECT_EQ(b.selection, -1);
  EXPECT_FALSE(b.chosen);
  b.OnNotify(b.parentRect, 0);
  EXPECT_EQ(std::string(b.currentFolder), dir + "/");
  b.Hide();
}

TEST_F(GemBrowserTest, ParentAndPathLimits) {
  UIGemBrowserDialog b(nullptr, ".gem");
  std::snprintf(b.currentFolder, sizeof b.currentFolder, "/no-such-folder-here/");
  b.Show();
  EXPECT_TRUE(b.hasParent);  // unreadable: "[parent]" leads out
  b.OnNotify(b.parentRect, 0);
  EXPECT_STREQ(b.currentFolder, "/");
  EXPECT_FALSE(b.hasParent);
  b.OnNotify(b.parentRect, 0);
  EXPECT_STREQ(b.currentFolder, "/");

  // A folder whose path would not fit in 259 characters is not entered, and
  // a file whose path would not fit is never opened.
  std::string deep = data / std::string(200, 'd');
  std::filesystem::create_directories(deep + "/" + std::string(80, 'e'));
  Touch(deep + "/" + std::string(70, 'f') + ".gem");
  ASSERT_TRUE(b.SetFolder(deep.c_str()));
  EXPECT_FALSE(b.SetFolder((deep + "/missing").c_str()));
  b.ScanFolder();
  ASSERT_EQ(b.entries.size(), 2u);
  ScopedPressClock clock;
  ClickCell(b, 0);
  EXPECT_EQ(std::string(b.currentFolder), deep + "/");
  EXPECT_EQ(b.selection, -1);
  clock.Advance(5);
  ClickCell(b, 1);
  EXPECT_EQ(b.selection, 1);
  EXPECT_EQ(b.GetSelectedPath(), nullptr);
  b.Hide();
}

TEST_F(GemBrowserTest, TypeToJumpAndWheel) {
  const std::string dir = data / "Designs";
  std::filesystem::create_directories(dir + "/zfolder");
  for (char c = 'a'; c <= 'z'; ++c)
    for (int k = 0; k < 3; ++k) Touch(dir + "/" + std::string(1, c) + std::to_string(k) + ".gem");
  Touch(dir + "/1first.gem");
  UIGemBrowserDialog b(nullptr, ".gem");
  b.Show();
  b.Layout();
  const int columns = b.grid.columns;
  ASSERT_GE(columns, 1);
  // Entries: the folder, 1first.gem, then a0 .. z2.
  EXPECT_TRUE(b.OnKey('m'));
  const int m0 = 2 + 12 * 3;
  EXPECT_STREQ(b.entries[static_cast<size_t>(m0)].name, "m0.gem");
  EXPECT_FLOAT_EQ(b.grid.scrollTarget, static_cast<float>(m0 / columns) * b.grid.rowHeight);
  EXPECT_TRUE(b.OnKey('5'));  // a digit finds the first file that starts with a letter
  EXPECT_FLOAT_EQ(b.grid.scrollTarget, static_cast<float>(2 / columns) * b.grid.rowHeight);
  EXPECT_FALSE(b.OnKey('-'));
  EXPECT_EQ(b.selection, -1);

  const float range = b.grid.GridRange(static_cast<int>(b.entries.size()));
  ASSERT_GT(range, 0);
  b.grid.ResetScroll();
  b.OnScroll(1, 400, 300);
  EXPECT_FLOAT_EQ(b.grid.scrollTarget, 150);
  b.grid.StepScroll(range);
  EXPECT_FLOAT_EQ(b.grid.displayed, 150 * 0.25f);  // a quarter of the way per frame
  b.OnScroll(1000, 400, 300);
  for (int frame = 0; frame < 200; ++frame) {
    b.grid.StepScroll(range);
    EXPECT_LE(b.grid.displayed, range + 1e-3f);
  }
  EXPECT_NEAR(b.grid.displayed, range, 1e-2);
  b.OnScroll(-3, 400, 300);  // however far it was pushed, the wheel turns back at once
  b.grid.StepScroll(range);
  EXPECT_LT(b.grid.desired, range);
  b.OnScroll(-1000, 400, 300);
  for (int frame = 0; frame < 200; ++frame) b.grid.StepScroll(range);
  EXPECT_NEAR(b.grid.displayed, 0, 1e-2);
  EXPECT_GE(b.grid.displayed, 0);
  EXPECT_FLOAT_EQ(b.grid.ThumbCentre(0), b.grid.listTop + b.grid.barWidth / 2);  // all fitting: at the top
  b.Hide();
}

TEST_F(GemBrowserTest, SelectNextAndPrevious) {
  const std::string dir = data / "Designs";
  std::filesystem::create_directories(dir + "/F");
  for (const char* name : {"a.gem", "b.gem"}) Touch(dir + "/" + name);
  UIGemBrowserDialog b(nullptr, ".gem");
  b.Show();
  EXPECT_EQ(std::string(b.SelectNextDesign()), dir + "/a.gem");
  EXPECT_EQ(std::string(b.SelectNextDesign()), dir + "/b.gem");
  EXPECT_EQ(b.SelectNextDesign(), nullptr);
  EXPECT_FALSE(b.chosen);
  EXPECT_EQ(std::string(b.SelectPreviousDesign()), dir + "/a.gem");
  EXPECT_EQ(b.SelectPreviousDesign(), nullptr);  // a folder
  b.Hide();
}

TEST_F(GemBrowserTest, RecentsAndDatavueButtons) {
  ScopedPlatformBridge platform;
  const std::string dir = data / "Designs";
  std::filesystem::create_directories(dir);
  Touch(dir + "/a.gem");
  UIGemBrowserDialog b(nullptr, ".gem");
  b.Show();
  ScopedPressClock clock;
  ClickCell(b, 0);
  ASSERT_TRUE(b.chosen);
  b.OnNotify(b.recentsButton, 0);  // leaving does not open the file clicked once
  EXPECT_FALSE(b.IsShown());
  EXPECT_FALSE(b.chosen);

  // No DATAVUE_FOLDER: the folder is asked for; cancelling changes nothing.
  b.Show();
  ClickCell(b, 0);
  b.OnNotify(b.datavueButton, 0);
  EXPECT_TRUE(b.IsShown());
  EXPECT_FALSE(b.message->IsShown());
  ASSERT_EQ(platform.bridge.CallsOf("ChooseFolder").size(), 1u);
  EXPECT_EQ(platform.bridge.CallsOf("ChooseFolder")[0].arguments[0], "Locate the DataVue files folder...");

  // A folder without the index: the setting goes, the error shows.
  platform.bridge.chooseFolderOk = true;
  platform.bridge.chooseFolderPath = dir;
  b.OnNotify(b.datavueButton, 0);
  EXPECT_TRUE(b.message->IsShown());
  EXPECT_STREQ(b.message->title, "Error");
  EXPECT_STREQ(b.message->line1, "Failed to locate the Datavue index (\"DLIST.DBF\")");
  EXPECT_FALSE(data.Settings().Has("DATAVUE_FOLDER"));
  b.message->Hide();
  EXPECT_TRUE(b.IsShown());

  // The collection's folder: stored, and the browser leaves without opening the file.
  const browsertest::DatavueFixture f = browsertest::MakeDatavueFixture(data / "dv");
  std::filesystem::rename(f.folder + "/DLIST.DBF", f.folder + "/dlist.dbf");  // found in any case
  platform.bridge.chooseFolderPath = f.folder;
  b.OnNotify(b.datavueButton, 0);
  EXPECT_STREQ(data.Settings().GetString("DATAVUE_FOLDER", ""), f.folder.c_str());
  EXPECT_FALSE(b.IsShown());
  EXPECT_FALSE(b.chosen);
}

}  // namespace
