// The browsers inside the running core, with the program's wiring: File >
// Open and Command-O show the design browser, and a design chosen in any of
// the three browsers is opened by MainView.

#include <gtest/gtest.h>

#include <filesystem>

#include "app/PanelWiring.h"
#include "browsers/DatavueBrowserDialog.h"
#include "browsers/GemBrowserDialog.h"
#include "browsers/RecentsBrowserDialog.h"
#include "framework/config/ConfigFile.h"
#include "framework/ui/UIClickRect.h"
#include "tests/app/CoreTestSupport.h"
#include "tests/browsers/BrowsersTestSupport.h"
#include "wiring/AppWiring.h"

namespace {

using coretest::CoreApp;

// The core with the program's wiring, and the browsers it made.
class WiredCore {
 public:
  WiredCore() : app_((InstallAppWiring(), "")) {}
  ~WiredCore() { SetPanelWiring(nullptr); }

  CoreApp& App() { return app_; }
  MainView& View() { return app_.View(); }
  UIGemBrowserDialog& Gem() { return *dynamic_cast<UIGemBrowserDialog*>(View().gemBrowser.control); }
  UIDatavueBrowserDialog& Datavue() { return *dynamic_cast<UIDatavueBrowserDialog*>(View().datavueBrowser.control); }
  UIRecentsBrowserDialog& Recents() { return *dynamic_cast<UIRecentsBrowserDialog*>(View().recentsBrowser.control); }

  // Clicks the centre of cell index of a browser grid (laid out for this screen).
  static void ClickCell(const BrowserGrid& g, int index) {
    CoreApp::Click(g.listLeft + static_cast<float>(index % g.columns) * g.cellWidth + 10,
                   g.listTop + static_cast<float>(index / g.columns) * g.rowHeight + g.rowHeight / 2 - g.displayed);
  }
  // A bottom button, laid out (and enabled) as the next frame would.
  template <typename Browser>
  static void ClickButton(Browser& browser, const UIImageSelector* b) {
    browser.Layout();
    CoreApp::Click(b->centreX, b->centreY);
  }

 private:
  CoreApp app_;
};

TEST(WiredBrowsers, FileOpenShowsTheDesignBrowser) {
  WiredCore core;
  ASSERT_TRUE(core.View().gemBrowser.Present());
  EXPECT_STREQ(core.Gem().title, "Select a gem design (.brl .gem .asc)");
  EXPECT_TRUE(core.Gem().showExtensions);
  EXPECT_STREQ(core.Datavue().title, "Select a gem design");
  EXPECT_STREQ(core.Recents().title, "Select a recent gem design");
  EXPECT_EQ(core.Recents().datavue, &core.Datavue());

  HandleMenuCommand(0, 1);
  EXPECT_EQ(CoreApp::Root(), &core.Gem());
  EXPECT_TRUE(CoreApp::Drain().empty());
  core.Gem().OnNotify(core.Gem().cancelButton, 0);
  EXPECT_EQ(CoreApp::Root(), MainViewInstance);

  CoreApp::Chord({KeyCodes::Command, 'O'});
  EXPECT_EQ(CoreApp::Root(), &core.Gem());
  EXPECT_FALSE(QueryKeyDown('O'));
  // Typed letters reach the browser: type to jump.
  for (int k = 0; k < 30; ++k) WriteWholeFile(std::string(AppDataFolder) + "Designs/m" + std::to_string(k) + ".brl", "x");
  WriteWholeFile(std::string(AppDataFolder) + "Designs/a.brl", "x");
  core.Gem().ScanFolder();
  core.Gem().Layout();
  const BrowserGrid& grid = core.Gem().grid;
  CoreApp::Chord({'M'});  // m0.brl, entry 1
  EXPECT_FLOAT_EQ(grid.scrollTarget, static_cast<float>(1 / grid.columns) * grid.rowHeight);
  core.Gem().grid.scrollTarget = 500;
  CoreApp::Chord({'Z'});  // no name at z or later: nothing moves
  EXPECT_FLOAT_EQ(grid.scrollTarget, 500);
  CoreApp::Chord({KeyCodes::Command, 'A'});  // a shortcut is no name
  EXPECT_FLOAT_EQ(grid.scrollTarget, 500);
  core.Gem().grid.scrollTarget = 500;
  CoreApp::Chord({'A'});
  EXPECT_FLOAT_EQ(core.Gem().grid.scrollTarget, 0);
  core.Gem().OnNotify(core.Gem().cancelButton, 0);

  UseSystemOpenDialog = true;  // the platform's open panel instead
  HandleMenuCommand(0, 1);
  EXPECT_EQ(CoreApp::Root(), MainViewInstance);
  EXPECT_EQ(CoreApp::Drain(), std::vector<uint32_t>{ReturnCodes::ShowOpenPanel});
  UseSystemOpenDialog = false;
}

TEST(WiredBrowsers, ChosenFileIsOpenedAndRemembered) {
  WiredCore core;
  const std::string dir = std::string(AppDataFolder) + "Designs";
  GemDesign octagon;
  browsertest::MakeOctagon(octagon);
  browsertest::WriteDesign(octagon, dir + "/Octagon.brl");

  HandleMenuCommand(0, 1);
  browsertest::WaitUntilDone(core.Gem().running);
  core.Gem().Layout();
  WiredCore::ClickCell(core.Gem().grid, 0);
  ASSERT_TRUE(core.Gem().chosen);
  WiredCore::ClickButton(core.Gem(), core.Gem().openButton);
  EXPECT_EQ(CoreApp::Root(), MainViewInstance);
  EXPECT_EQ(std::string(CurrentDesignPath), dir + "/Octagon.brl");
  EXPECT_STREQ(CurrentDesign->info.title, "Octagon");
  ASSERT_FALSE(core.Recents().entries.empty());
  EXPECT_EQ(std::string(core.Recents().entries.front().path), dir + "/Octagon.brl");

  // Recents: the same design opens again from its row.
  browsertest::MakeRound(*CurrentDesign, 6, "Other");
  core.View().ShowRecentsBrowser();
  core.Recents().Layout();
  WiredCore::ClickCell(core.Recents().grid, 0);
  WiredCore::ClickButton(core.Recents(), core.Recents().openButton);
  EXPECT_STREQ(CurrentDesign->info.title, "Octagon");

  // A row whose file went away since the list was shown fails with the message.
  core.View().ShowRecentsBrowser();
  std::filesystem::remove(dir + "/Octagon.brl");
  core.Recents().Layout();
  WiredCore::ClickCell(core.Recents().grid, 0);
  WiredCore::ClickButton(core.Recents(), core.Recents().openButton);
  ASSERT_TRUE(core.View().infoBox->IsShown());
  EXPECT_STREQ(core.View().infoBox->title, "Error");
  EXPECT_STREQ(core.View().infoBox->line1, "Failed to load selected design");
  EXPECT_STREQ(core.View().infoBox->line2, "");
}

TEST(WiredBrowsers, DatavueRecordOpensWithoutAPath) {
  WiredCore core;
  const browsertest::DatavueFixture f = browsertest::MakeDatavueFixture(core.App().Temp("dv"));
  SettingsConfig->SetString("DATAVUE_FOLDER", f.folder.c_str());
  std::snprintf(CurrentDesignPath, kPathCapacity, "/old/path.brl");

  // The design browser's "Datavue" finds the index and hands over.
  HandleMenuCommand(0, 1);
  WiredCore::ClickButton(core.Gem(), core.Gem().datavueButton);
  ASSERT_EQ(CoreApp::Root(), &core.Datavue());
  UIDatavueBrowserDialog& dv = core.Datavue();
  dv.Layout();
  WiredCore::ClickCell(dv.grid, 0);  // 01 - Round
  EXPECT_EQ(dv.currentCategory, 1u);
  ASSERT_EQ(dv.items.size(), 2u);
  WiredCore::ClickCell(dv.grid, 0);
  WiredCore::ClickButton(dv, dv.openButton);
  EXPECT_EQ(CoreApp::Root(), MainViewInstance);
  EXPECT_STREQ(CurrentDesign->info.title, "Round Brilliant");
  EXPECT_STREQ(CurrentDesign->fileBaseName, "01A0001");
  EXPECT_STREQ(CurrentDesignPath, "");
  EXPECT_FALSE(IsDocumentModified());
  ASSERT_FALSE(core.Recents().entries.empty());
  const RecentEntry& row = core.Recents().entries.front();
  EXPECT_EQ(row.kind, RecentEntry::Datavue);
  EXPECT_EQ(row.category, 1u);
  EXPECT_EQ(row.record, 0u);
  EXPECT_STREQ(row.displayName, "Round Brilliant");

  // File > Open now shows the DataVue browser; a record that is no design fails.
  HandleMenuCommand(0, 1);
  ASSERT_EQ(CoreApp::Root(), &dv);
  dv.OnNotify(dv.parentRect, 0);  // back to the categories
  dv.Layout();
  WiredCore::ClickCell(dv.grid, 1);  // 02 - Oval
  WiredCore::ClickCell(dv.grid, 0);
  WiredCore::ClickButton(dv, dv.openButton);
  ASSERT_TRUE(core.View().infoBox->IsShown());
  EXPECT_STREQ(core.View().infoBox->line1, "Failed to load selected design");
  EXPECT_STREQ(CurrentDesign->info.title, "Round Brilliant");

  // "[parent]" at the category list goes back to the design browser.
  core.View().infoBox->Hide();
  HandleMenuCommand(0, 1);
  dv.OnNotify(dv.parentRect, 0);
  dv.OnNotify(dv.parentRect, 0);
  EXPECT_EQ(CoreApp::Root(), &core.Gem());
}

}  // namespace
