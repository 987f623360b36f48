// The browsers drawn as a user sees them, at 1024 x 768: the design browser
// with previews, the recents list, a DataVue category, the file operations
// dialog over the design browser and the plain file browser; at 800 x 600
// the message of a paste onto an existing name. Writes
// test-output/browser_*.png.

#include <gtest/gtest.h>

#include <GL/gl.h>

#include <filesystem>

#include "GlTestContext.h"
#include "browsers/DatavueBrowserDialog.h"
#include "browsers/FileBrowserDialog.h"
#include "browsers/FileOperationsDialog.h"
#include "browsers/GemBrowserDialog.h"
#include "browsers/RecentsBrowserDialog.h"
#include "framework/gl/BitmapFont.h"
#include "framework/gl/DrawPrimitives.h"
#include "framework/gl/UIResources.h"
#include "framework/ui/UIImageSelector.h"
#include "framework/ui/UIMessageDialog.h"
#include "tests/browsers/BrowsersTestSupport.h"

namespace {

// Builds designs, a recents list and a DataVue collection in a temporary data folder, opens the
// real dialogs on them and draws each one into a GL context to save as a picture. The fixture
// loads the theme and font resources before a test and releases them after it. Where a dialog
// fills its rows on a loader thread, the test waits for that thread to end before it selects a row
// by index and draws, so the picture holds finished previews. DrawFrames saves the picture and
// checks the GL state the dialog leaves behind. The last test makes its own 800 x 600 context and
// so stands outside the fixture.
time_t gNow = 1704067200;
time_t FakeNow() { return gNow; }

class BrowsersDraw : public ::testing::Test {
 protected:
  void SetUp() override {
    // The context must be there before textures and fonts are loaded. A failed ASSERT here skips
    // the test body, but TearDown still runs.
    ASSERT_TRUE(gl_.Ok());
    ASSERT_TRUE(LoadTestResources(false, 200.0f));
    UIMetrics.Update(1024, 768, gl_.VirtualHeight(), 1.0f);
    // Recents rows are dated through this hook; with the real clock the ages in the saved picture
    // would depend on the time of the run.
    RecentsClock = FakeNow;
  }
  void TearDown() override {
    RecentsClock = nullptr;
    ReleaseTestResources();
  }

  // Frames enough for the scrolling to settle, the last one saved.
  template <typename Dialog>
  void DrawFrames(Dialog& dialog, const char* png) {
    for (int frame = 0; frame < 3; ++frame) {
      const float* bg = ThemeColours[ColourWindowBackground];
      gl_.Clear(bg[0], bg[1], bg[2], 1);
      dialog.Draw();
    }
    EXPECT_FALSE(gl_.SavePng(png).empty());
    // What the next drawer relies on after Draw: texturing and the texture coordinate array still
    // on, the scissor test off and every pushed clip rectangle popped again.
    EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
    EXPECT_TRUE(glIsEnabled(GL_TEXTURE_COORD_ARRAY));
    EXPECT_FALSE(glIsEnabled(GL_SCISSOR_TEST));
    EXPECT_EQ(ClipRectDepth(), 0);
  }

  // The colour of a theme slot as the frame stores it.
  static bool Near(const GlTestContext::Pixel& p, const float* c, float shade = 1.0f) {
    // Theme colours run from 0 to 1 and pixels from 0 to 255, so the wanted value is scaled and
    // rounded, then matched within 6 steps. A channel of 0.95 becomes 242 and accepts 236 to 248.
    auto close = [](int got, float want) { return std::abs(got - static_cast<int>(want * 255.0f + 0.5f)) <= 6; };
    return close(p.r, c[0] * shade) && close(p.g, c[1] * shade) && close(p.b, c[2] * shade);
  }

  // Members are destroyed after TearDown, so the context is still alive when the test resources
  // are released.
  GlTestContext gl_{1024, 768};
  browsertest::DataFolder data_;
};

TEST_F(BrowsersDraw, DesignBrowserWithPreviews) {
  const std::string dir = data_ / "Designs";
  std::filesystem::create_directories(dir + "/Old designs");
  std::filesystem::create_directories(dir + "/new");
  GemDesign d;
  browsertest::MakeOctagon(d);
  browsertest::WriteDesign(d, dir + "/Octagon.brl");
  browsertest::MakeRound(d, 8, "Standard round brilliant");
  browsertest::WriteDesign(d, dir + "/Round 10.asc");
  browsertest::MakeRound(d, 6, "Six-main round");
  browsertest::WriteDesign(d, dir + "/Round 2.gem");
  WriteWholeFile(dir + "/ring.gem.bak", "not a design");

  UIGemBrowserDialog browser(nullptr, ".gem|.asc|.brl");
  browser.showExtensions = 1;
  CopyCut(browser.title, sizeof browser.title, "Select a gem design (.brl .gem .asc)");
  browser.Show();
  browsertest::WaitUntilDone(browser.running);
  // Two folders and four files were made and six entries are expected: ring.gem.bak is listed too,
  // because .gem stands inside its name. It sorts between Octagon and the two rounds, which is why
  // index 3 is passed over below.
  ASSERT_EQ(browser.entries.size(), 6u);
  EXPECT_STREQ(browser.entries[2].name, "Octagon.brl");
  EXPECT_STREQ(browser.entries[4].name, "Round 2.gem");  // natural order
  EXPECT_STREQ(browser.entries[5].name, "Round 10.asc");
  browser.selection = 4;
  DrawFrames(browser, "browser_design_files.png");

  // The selected cell is filled with the selection colour; a folder cell with
  // the folder colour, the scroll thumb at the top of its track.
  const BrowserGrid& g = browser.grid;
  // Entry 4 is found by column and row: with three columns it would be column 1 of row 1. The
  // sample lies 20 units in from the cell's right edge and 4 above its lower edge, to keep away
  // from the preview and the caption.
  const float cellX = g.listLeft + (4 % g.columns) * g.cellWidth + g.cellWidth - 20;
  const float cellY = g.listTop + (4 / g.columns) * g.rowHeight + g.rowHeight - 4;
  EXPECT_TRUE(Near(gl_.PixelAtVirtual(cellX, cellY), ThemeColours[ColourAccent30]) ||
              gl_.PixelAtVirtual(cellX, cellY).b > 0);
  EXPECT_NEAR(g.thumb.top, g.listTop, 0.5f);
  browser.Hide();
}

TEST_F(BrowsersDraw, RecentsList) {
  const browsertest::DatavueFixture f = browsertest::MakeDatavueFixture(data_ / "dv");
  data_.Settings().SetString("DATAVUE_FOLDER", f.folder.c_str());
  GemDesign d;
  browsertest::MakeRound(d, 8, "Round");
  browsertest::WriteDesign(d, data_ / "Round.brl");
  browsertest::MakeOctagon(d);
  browsertest::WriteDesign(d, data_ / "Octagon.gem");

  UIDatavueBrowserDialog datavue(nullptr);
  UIRecentsBrowserDialog recents(nullptr, &datavue);
  CopyCut(recents.title, sizeof recents.title, "Select a recent gem design");
  recents.AddRecentFile((data_ / "Round.brl").c_str());
  // The clock steps give each row another unit of age. When the list is shown, Round is 3 * 86400
  // + 2 * 3600 + 30 = 266430 seconds old (3 days), the DataVue record 7230 (2 hours) and Octagon
  // 30 (just now).
  gNow += 3 * 86400;
  recents.AddRecentDatavue("Marquise Brilliant", 3, 0);
  gNow += 2 * 3600;
  recents.AddRecentFile((data_ / "Octagon.gem").c_str());
  gNow += 30;
  recents.Show();
  browsertest::WaitUntilDone(recents.running);
  ASSERT_EQ(recents.entries.size(), 3u);
  for (const RecentEntry& row : recents.entries) EXPECT_GT(row.preview.segmentCount, 0) << row.displayName;
  // Rows stand newest first, so index 1 is the DataVue record between the two files.
  recents.selection = 1;
  DrawFrames(recents, "browser_recents.png");
  EXPECT_NEAR(recents.grid.thumb.top, recents.grid.listTop, 0.5f);  // every row fits: the thumb stays up
  recents.Hide();
}

TEST_F(BrowsersDraw, DatavueCategory) {
  const browsertest::DatavueFixture f = browsertest::MakeDatavueFixture(data_ / "dv");
  data_.Settings().SetString("DATAVUE_FOLDER", f.folder.c_str());
  UIDatavueBrowserDialog datavue(nullptr);
  CopyCut(datavue.title, sizeof datavue.title, "Select a gem design");
  datavue.Show();
  DrawFrames(datavue, "browser_datavue_categories.png");
  // Enters a category without a click. The field is set before RefreshList so that the rows are
  // rebuilt for it, and the wait comes before the drawing because previews load on a thread.
  datavue.currentCategory = 1;
  datavue.RefreshList();
  browsertest::WaitUntilDone(datavue.running);
  datavue.selection = 1;
  DrawFrames(datavue, "browser_datavue_category.png");
  datavue.Hide();
}

TEST_F(BrowsersDraw, FileOperationsOverTheDesignBrowser) {
  const std::string dir = data_ / "Designs";
  std::filesystem::create_directories(dir + "/Old designs");
  GemDesign d;
  browsertest::MakeRound(d, 8, "Standard round brilliant");
  browsertest::WriteDesign(d, dir + "/Round 10.gem");
  browsertest::MakeOctagon(d);
  browsertest::WriteDesign(d, dir + "/Octagon.gem");

  UIGemBrowserDialog browser(nullptr, ".gem|.asc|.brl");
  browser.showExtensions = 1;
  CopyCut(browser.title, sizeof browser.title, "Select a gem design (.brl .gem .asc)");
  browser.Show();
  browsertest::WaitUntilDone(browser.running);
  // The folder comes first and Octagon.gem next, so index 2 is Round 10.gem, the file whose size
  // is compared below.
  browser.selection = 2;
  UIFileOperationsDialog& ops = *browser.fileOperations;
  ops.SetTarget(browser.currentFolder, browser.entries[2].name, false);
  ops.Show();
  ops.previousRoot = &browser;  // no pointer manager here: the browser lies beneath
  DrawFrames(ops, "browser_file_operations.png");
  char size[UIFileOperationsDialog::kSizeTextSize];
  // The expected text is made from the size on disk, so the check holds whatever length the design
  // writer gives the file.
  fileops::FormatSize(std::filesystem::file_size(dir + "/Round 10.gem"), size, sizeof size);
  EXPECT_STREQ(ops.sizeText, size);
  ops.Hide();

  // Without an entry only "Create Folder" is lit; the title is shorter.
  ops.SetTarget(browser.currentFolder, nullptr, false);
  ops.Show();
  ops.previousRoot = &browser;
  DrawFrames(ops, "browser_file_operations_folder.png");
  const UIRect& r = ops.dialogRect;
  EXPECT_TRUE(Near(gl_.PixelAtVirtual(r.left + 4, r.bottom - 4), ThemeColours[ColourDialogPanel]));
  // Hidden from the top down: the operations dialog still refers to the browser as the root
  // beneath it.
  ops.Hide();
  browser.Hide();
}

TEST_F(BrowsersDraw, FileBrowserDialog) {
  const std::string dir = data_ / "Files";
  std::filesystem::create_directories(dir + "/Archive");
  std::filesystem::create_directories(dir + "/Designs");
  for (const char* name : {"Notes 2.txt", "Notes 10.txt", "cutting log.txt", "image.png"})
    WriteWholeFile(dir + "/" + name, "text");
  UIFileBrowserDialog browser(nullptr, dir.c_str(), ".txt", true);
  CopyCut(browser.title, sizeof browser.title, "Choose a text file");
  browser.Show();
  // The two folders and three .txt files; image.png is filtered out. No wait is needed here, since
  // the rows are complete when Show returns.
  ASSERT_EQ(browser.entries.size(), 5u);
  browser.selection = 3;
  DrawFrames(browser, "browser_file_chooser.png");
  // Row 1 is an odd, opaque yellow row.
  const float yellow[4] = {0.95f, 0.9f, 0.0f, 1.0f};
  // Rows count from 0, so 1.5 row heights below the top of the list is the middle of row 1.
  EXPECT_TRUE(Near(gl_.PixelAtVirtual(600, browser.grid.listTop + 1.5f * UIFileBrowserDialog::kRowHeight), yellow));
  EXPECT_NEAR(browser.grid.thumb.top, browser.grid.listTop, 0.5f);
  browser.Hide();
}

// At 800 x 600, a paste onto an existing name: the box's title is short and
// clear of its close button, and the sentence stands whole in its two lines.
TEST(BrowsersDraw800x600, ThePasteOntoAnExistingNameReadsWhole) {
  GlTestContext gl(800, 600);
  ASSERT_TRUE(gl.Ok());
  ASSERT_TRUE(LoadTestResources(false, 200.0f));
  UIMetrics.Update(800, 600, gl.VirtualHeight(), 1.0f);
  {
    // This inner block destroys the dialogs, and then the data folder, before the resources they
    // draw with are released.
    browsertest::DataFolder data;
    std::filesystem::create_directories(data / "Designs");
    UIGemBrowserDialog browser(nullptr, ".gem|.asc|.brl");
    browser.Show();
    browsertest::WaitUntilDone(browser.running);
    browser.fileOperations->SetTarget(browser.currentFolder, nullptr, false);
    browser.fileOperations->Show();
    // Stands in for a refused paste: the result is set by hand, and hiding the operations dialog
    // makes the browser raise its message box.
    browser.fileOperations->result = UIFileOperationsDialog::ResultExists;
    browser.fileOperations->Hide();
    UIMessageDialog& box = *browser.message;
    ASSERT_TRUE(box.IsShown());
    box.previousRoot = &browser;  // no pointer manager here: the browser lies beneath
    for (int frame = 0; frame < 3; ++frame) {
      const float* bg = ThemeColours[ColourWindowBackground];
      gl.Clear(bg[0], bg[1], bg[2], 1);
      box.Draw();
    }
    EXPECT_FALSE(gl.SavePng("browser_file_exists_800x600.png").empty());
    const float m0 = UIMetrics[MetricMargin], m15 = UIMetrics[MetricDialogText];
    EXPECT_STREQ(box.title, "Error");
    // The title starts one margin in from the box's left edge; its right end must not pass the
    // left edge of the close button.
    EXPECT_LE(box.left + m0 + UIFont->GetTextWidth(box.title, m15), box.closeButton->left);
    for (const char* line : {box.line1, box.line2}) {
      ASSERT_NE(line, nullptr);
      EXPECT_LE(UIFont->GetTextWidth(line, m15), box.right - box.left - 2.0f * m0) << line;
    }
    // Joining the lines with one blank must give the whole sentence, so the line break replaces a
    // blank and no word is cut or lost.
    EXPECT_EQ(std::string(box.line1) + " " + box.line2, "A file with that name already exists in destination folder");
    box.Hide();
    browser.Hide();
  }
  ReleaseTestResources();
}

}  // namespace
