// The browsers given FIFOs, links to /dev/zero and other names that are no
// regular file where designs, the recents list, a DataVue collection or a
// pasted file should be: each gives its own failure at once (no preview, no
// row, no record, a failed paste) and every preview thread ends. A test here
// passes only because the readers return; none waits on a deadline.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "browsers/DatavueBrowserDialog.h"
#include "browsers/DatavueCatalogue.h"
#include "browsers/FileOperationsDialog.h"
#include "browsers/GemBrowserDialog.h"
#include "browsers/RecentsBrowserDialog.h"
#include "framework/gl/UIResources.h"
#include "framework/ui/UIClickRect.h"
#include "framework/ui/UISoftKB.h"
#include "model/RegularFile.h"
#include "tests/base/NonRegularFiles.h"
#include "tests/browsers/BrowsersTestSupport.h"

namespace {

namespace fs = std::filesystem;
using browsertest::DataFolder;
using Ops = UIFileOperationsDialog;

// Until the loader thread has ended, however long that takes (short of the hang guard).
void WaitForLoader(const std::atomic<bool>& running) {
  testwait::Until("the loader thread's end", [&] { return !running; });
}

class SpecialFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    VirtualScreenHeight = 600;
    UIMetrics.Update(800, 600, 600, 1.0f);
  }
  DataFolder data;
};

TEST_F(SpecialFilesTest, DesignBrowserShowsNoPreviewForThemAndItsLoaderEnds) {
  const std::string dir = data / "Designs";
  fs::create_directories(dir);
  GemDesign octagon;
  browsertest::MakeOctagon(octagon);
  browsertest::WriteDesign(octagon, dir + "/good.gem");
  std::vector<std::string> special;
  for (const char* extension : {".gem", ".asc", ".brl"})
    for (const SpecialFile& f : MakeSpecialFiles(dir, "x-", extension))
      if (f.kind != "folder") special.push_back(f.path.substr(dir.size() + 1));
  ASSERT_TRUE(MakeSparseFile(dir + "/huge.asc", static_cast<long long>(input_limits::kDesign) + 1));
  special.push_back("huge.asc");

  UIGemBrowserDialog b(nullptr, ".gem|.asc|.brl");
  b.Show();
  WaitForLoader(b.running);
  size_t seen = 0;
  for (const GemBrowserEntry& e : b.entries) {
    if (std::string(e.name) == "good.gem") {
      EXPECT_EQ(e.preview.segmentCount, 8);
      ++seen;
    }
    for (const std::string& name : special) {
      if (name != e.name) continue;
      EXPECT_EQ(e.preview.segmentCount, 0) << name;
      ++seen;
    }
  }
  EXPECT_EQ(seen, special.size() + 1);
  // Hiding and showing again stops the loader and starts another.
  b.Hide();
  b.Show();
  b.Hide();
  b.StopLoader();
  EXPECT_FALSE(b.running);
}

TEST_F(SpecialFilesTest, RecentsListDropsThemAndOpeningOneFails) {
  GemDesign octagon;
  browsertest::MakeOctagon(octagon);
  const std::string good = data / "good.brl";
  browsertest::WriteDesign(octagon, good);
  const std::vector<SpecialFile> files = MakeSpecialFiles(data.Path(), "gone-", ".brl");
  {
    UIRecentsBrowserDialog recents(nullptr, nullptr);
    recents.AddRecentFile(good.c_str());
    for (const SpecialFile& f : files) recents.AddRecentFile(f.path.c_str());
  }
  UIRecentsBrowserDialog recents(nullptr, nullptr);  // reads the file again
  ASSERT_EQ(recents.entries.size(), 1u);
  EXPECT_EQ(std::string(recents.entries[0].path), good);
  recents.Show();
  WaitForLoader(recents.running);
  EXPECT_EQ(recents.entries[0].preview.segmentCount, 8);
  recents.Hide();

  // A remembered design that has become a FIFO since the list was read.
  fs::remove(good);
  ASSERT_EQ(0, mkfifo(good.c_str(), 0600));
  recents.Show();
  WaitForLoader(recents.running);
  EXPECT_EQ(recents.entries.size(), 0u);  // no longer a design to list
  recents.entries.push_back(RecentEntry{});
  recents.entries[0].kind = RecentEntry::File;
  std::snprintf(recents.entries[0].path, sizeof recents.entries[0].path, "%s", good.c_str());
  recents.selection = 0;
  GemDesign design;
  browsertest::MakeRound(design, 6, "Open before");
  EXPECT_FALSE(recents.OpenSelected(design));
  EXPECT_STREQ(design.info.title, "Open before");
  recents.Hide();
}

TEST_F(SpecialFilesTest, RecentsFileItselfIsNeverWaitedOn) {
  for (const SpecialFile& f : MakeSpecialFiles(data.Path(), "", "")) {
    if (f.kind != "FIFO") continue;
    ASSERT_EQ(0, rename(f.path.c_str(), (data / "recents").c_str()));
  }
  UIRecentsBrowserDialog recents(nullptr, nullptr);
  EXPECT_TRUE(recents.entries.empty());
}

// A collection whose catalogue or archives are FIFOs or device links reads
// as one without records; a record whose archive has become one fails.
TEST_F(SpecialFilesTest, DatavueCollectionOfSpecialFilesHasNoRecords) {
  const browsertest::DatavueFixture good = browsertest::MakeDatavueFixture(data / "dv");
  for (const char* replaced : {"DLIST.DBF", "gasc0101.sto"}) {
    for (const char* kind : {"FIFO", "link to /dev/zero"}) {
      const std::string folder = data / (std::string("dv-") + replaced + "-" + kind[0]);
      fs::create_directories(folder);
      fs::copy(good.folder + "/DLIST.DBF", folder + "/DLIST.DBF");
      fs::copy(good.folder + "/gasc0101.sto", folder + "/gasc0101.sto");
      const std::string path = folder + "/" + replaced;
      fs::remove(path);
      if (kind[0] == 'F') ASSERT_EQ(0, mkfifo(path.c_str(), 0600));
      else ASSERT_EQ(0, symlink("/dev/zero", path.c_str()));
      DatavueCatalogue c;
      ASSERT_TRUE(c.SetFolder(folder.c_str()));
      EXPECT_FALSE(c.Load()) << replaced << ", " << kind;
      EXPECT_FALSE(c.IsLoaded()) << replaced << ", " << kind;
    }
  }

  DatavueCatalogue c;
  ASSERT_TRUE(c.SetFolder(good.folder.c_str()));
  c.Load();
  ASSERT_TRUE(c.IsLoaded());
  const DatavueRecord* r = c.Get(1, 0);
  ASSERT_NE(r, nullptr);
  fs::remove(good.folder + "/gasc0101.sto");
  ASSERT_EQ(0, mkfifo((good.folder + "/gasc0101.sto").c_str(), 0600));
  std::vector<uint8_t> text = {1, 2, 3};
  EXPECT_FALSE(c.ReadText(*r, text));
  EXPECT_TRUE(text.empty());
}

// Copying a FIFO, a link to /dev/zero or a folder fails as a source that
// cannot be read, leaving no destination and the source as it was.
TEST_F(SpecialFilesTest, PasteRefusesThemAsSourcesWithoutWaiting) {
  UISoftKB* savedKeyboard = gSoftKB;
  gSoftKB = new UISoftKB(nullptr);
  {
    Ops ops(nullptr);
    const std::string folder = data.Path() + "/";
    fs::create_directories(folder + "dest");
    const std::string dest = folder + "dest/";
    for (const SpecialFile& f : MakeSpecialFiles(data.Path(), "pipe-", ".gem")) {
      const std::string name = f.path.substr(folder.size());
      ops.SetTarget(folder.c_str(), name.c_str(), false);
      ops.OnNotify(ops.rows[Ops::RowCut], UIEvents::Pressed);
      ops.Show();
      ops.SetTarget(dest.c_str(), nullptr, false);
      ops.result = 0;
      EXPECT_FALSE(ops.PasteFile()) << f.kind;
      EXPECT_EQ(ops.result, Ops::ResultRead) << f.kind;
      struct stat st;
      EXPECT_NE(0, lstat((dest + name).c_str(), &st)) << f.kind;
      EXPECT_EQ(0, lstat(f.path.c_str(), &st)) << f.kind << ": the source must stay";
      ops.Hide();
    }
  }
  delete gSoftKB;
  gSoftKB = savedKeyboard;
}

// A link to a folder, named with trailing slashes, is removed as a link:
// the folder it points to keeps its files. A real folder named so goes.
TEST_F(SpecialFilesTest, DeletingALinkWithTrailingSlashesKeepsItsFolder) {
  const std::string folder = data.Path() + "/";
  fs::create_directories(folder + "outside");
  WriteWholeFile(folder + "outside/kept.gem", "kept");
  for (const char* named : {"link/", "link//", "link///"}) {
    Ops ops(nullptr);
    ASSERT_EQ(0, symlink((folder + "outside").c_str(), (folder + "link").c_str()));
    DeleteFolderRecursive(&ops, (folder + named).c_str());
    EXPECT_EQ(ops.result, Ops::ResultNone) << named;
    EXPECT_FALSE(fs::is_symlink(folder + "link")) << named;
    EXPECT_EQ(ReadWholeFile(folder + "outside/kept.gem"), "kept") << named;
  }
  fs::create_directories(folder + "real");
  WriteWholeFile(folder + "real/1.gem", "1");
  Ops ops(nullptr);
  DeleteFolderRecursive(&ops, (folder + "real/").c_str());
  EXPECT_EQ(ops.result, Ops::ResultNone);
  EXPECT_FALSE(fs::exists(folder + "real"));
  EXPECT_EQ(ReadWholeFile(folder + "outside/kept.gem"), "kept");
}

}  // namespace
