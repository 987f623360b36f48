/*
 * Runs every writer and exporter against awkward targets: existing files, links, unusable paths
 * and a full disk. The tests go through one table of writers, each called with a design and a path
 * and giving 0 for success. Besides the result they compare the old contents and count the
 * folder's entries, which exposes a leftover temporary file. The fixture supplies a freshly cut
 * design and a new folder for each test.
 */
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <functional>
#include <string>
#include <vector>

#include "model/GemDesign.h"
#include "model/WriterSettings.h"
#include "tests/model/FilesTestUtil.h"
#include "tests/model/RoundBrilliant.h"

namespace {


// Every writer, by name, on one design.
struct Writer {
  // Serves as the file extension in the tests and as the label in failure messages.
  const char* name;
  std::function<int(GemDesign&, const char*)> write;
};

// Built once on the first call and never changed, so the order is fixed and results gathered by
// index in one loop can be matched with names in a later one.
const std::vector<Writer>& Writers() {
  static const std::vector<Writer> writers = {
      {"brl", [](GemDesign& d, const char* p) { return d.WriteBrl(p, WriterSettingsFromDesign(d)); }},
      {"gem", [](GemDesign& d, const char* p) { return d.WriteGem(p, WriterSettingsFromDesign(d)); }},
      {"asc", [](GemDesign& d, const char* p) { return d.WriteAsc(p, WriterSettingsFromDesign(d)); }},
      {"stl", [](GemDesign& d, const char* p) { return d.ExportStl(p); }},
      {"obj", [](GemDesign& d, const char* p) { return d.ExportObj(p); }},
      {"dxf", [](GemDesign& d, const char* p) { return d.ExportDxf(p); }},
  };
  return writers;
}

// The mask drops the file type and keeps the permission bits with setuid, setgid and sticky:
// 0100640 becomes 0640. A failed stat gives 0, which no test expects, so a missing file shows as a
// mismatch.
mode_t ModeOf(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0;
}

class FileOutputTest : public ::testing::Test {
 protected:
  void SetUp() override { testutil::CutRoundBrilliant(design); }
  TempFolder folder;
  GemDesign design;
};

TEST_F(FileOutputTest, ReplacesKeepingPermissionsAndLinks) {
  // Each writer leaves five entries: design, target, link, made and dangling. The six writers
  // together make the thirty that the count at the end expects.
  for (const Writer& w : Writers()) {
    SCOPED_TRACE(w.name);
    const std::string path = folder / (std::string("design.") + w.name);
    WriteWholeFile(path, "old contents");
    // Set with chmod because the umask would alter a mode given at creation. A plain new file
    // usually gets 0644, so a replacement that lost the old mode would be noticed.
    ASSERT_EQ(chmod(path.c_str(), 0640), 0);
    EXPECT_EQ(w.write(design, path.c_str()), 0);
    EXPECT_NE(ReadWholeFile(path), "old contents");
    EXPECT_EQ(ModeOf(path), 0640u);

    // Through a symbolic link: the link stays and its target is replaced.
    const std::string target = folder / (std::string("target.") + w.name);
    const std::string link = folder / (std::string("link.") + w.name);
    WriteWholeFile(target, "old contents");
    ASSERT_EQ(symlink(target.c_str(), link.c_str()), 0);
    EXPECT_EQ(w.write(design, link.c_str()), 0);
    struct stat st;
    // lstat looks at the link itself; stat would follow it and report a regular file.
    ASSERT_EQ(lstat(link.c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    const std::string written = ReadWholeFile(target);
    EXPECT_TRUE(written != "old contents" && written.size() > 100);

    // A dangling link (relative) gets its target created.
    const std::string dangling = folder / (std::string("dangling.") + w.name);
    // A relative target is resolved from the folder holding the link, not from the working
    // directory, so the new file must appear beside the link.
    ASSERT_EQ(symlink((std::string("made.") + w.name).c_str(), dangling.c_str()), 0);
    EXPECT_EQ(w.write(design, dangling.c_str()), 0);
    EXPECT_GT(ReadWholeFile(folder / (std::string("made.") + w.name)).size(), 100u);
  }
  // Nothing but the files written: no temporary file is left behind.
  EXPECT_EQ(folder.Entries().size(), 5 * Writers().size());
}

TEST_F(FileOutputTest, UnwritablePlacesGiveOne) {
  for (const Writer& w : Writers()) {
    EXPECT_EQ(w.write(design, (folder / "no/such/folder.x").c_str()), 1) << w.name;
    EXPECT_EQ(w.write(design, (folder / "").c_str()), 1) << w.name;  // the folder itself
    EXPECT_EQ(w.write(design, ""), 1) << w.name;
  }
  EXPECT_TRUE(folder.Entries().empty());
}

// A full disk, made by a file size limit: every write fails, the user's file
// stays as it was and no temporary file is left.
TEST_F(FileOutputTest, FailedWritesLeaveTheOldFile) {
  // Results are only collected while the limit is in force and checked afterwards. The limit
  // covers every file the process writes, so a test report could be cut short by it too.
  std::vector<int> results;
  std::vector<std::string> paths;
  for (const Writer& w : Writers()) {
    paths.push_back(folder / (std::string("kept.") + w.name));
    WriteWholeFile(paths.back(), "the user's file");
  }
  // The base name differs from that of the target files, "kept", so a failed save that renamed the
  // design would show.
  design.SetFileBaseName("before.brl");

  struct rlimit saved;
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
  // By default SIGXFSZ ends the process. When it is ignored, a write past the limit fails with an
  // error the writer can report.
  void (*oldHandler)(int) = std::signal(SIGXFSZ, SIG_IGN);
  struct rlimit small = saved;
  // Only the soft limit is lowered. The hard limit stays, which lets an unprivileged process raise
  // the soft one again afterwards.
  small.rlim_cur = 64;  // smaller than any of the files
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  for (size_t i = 0; i < Writers().size(); ++i) results.push_back(Writers()[i].write(design, paths[i].c_str()));
  setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, oldHandler);

  for (size_t i = 0; i < Writers().size(); ++i) {
    EXPECT_EQ(results[i], 1) << Writers()[i].name;
    EXPECT_EQ(ReadWholeFile(paths[i]), "the user's file") << Writers()[i].name;
  }
  EXPECT_EQ(folder.Entries().size(), Writers().size());
  EXPECT_STREQ(design.fileBaseName, "before");  // a failed native save names nothing
}

TEST_F(FileOutputTest, NothingToWriteLeavesAnExistingFile) {
  GemDesign empty;
  const std::string kept = folder / "kept.asc";
  WriteWholeFile(kept, "the user's file");
  // A design with nothing to write gives 16, apart from the 1 for a place that cannot be written.
  // An existing file keeps its contents, while a missing one is created empty.
  EXPECT_EQ(empty.WriteAsc(kept.c_str(), WriterSettings{}), 16);
  EXPECT_EQ(ReadWholeFile(kept), "the user's file");
  const std::string fresh = folder / "fresh.asc";
  EXPECT_EQ(empty.WriteAsc(fresh.c_str(), WriterSettings{}), 16);
  EXPECT_TRUE(testutil::FileExists(fresh));
  EXPECT_EQ(ReadWholeFile(fresh), "");
  EXPECT_EQ(folder.Entries().size(), 2u);
}

}  // namespace
