// The one way every file the program takes in is opened and read: only a
// regular file, never waiting on a FIFO or a device, never more than the
// limit of its kind.

#include "model/RegularFile.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/base/NonRegularFiles.h"
#include "tests/base/TempFolder.h"

namespace {

std::vector<uint8_t> Bytes(const std::string& text) { return std::vector<uint8_t>(text.begin(), text.end()); }

TEST(RegularFile, ReadsRegularFilesWholeUpToTheLimit) {
  TempFolder folder;
  WriteWholeFile(folder / "ten", "0123456789");
  WriteWholeFile(folder / "empty", "");
  ASSERT_EQ(0, symlink((folder / "ten").c_str(), (folder / "link").c_str()));
  const struct {
    const char* name;
    size_t limit;
    bool reads;
  } cases[] = {
      {"ten", 10, true},       // exactly at the limit
      {"ten", 9, false},       // one byte over
      {"ten", 1 << 20, true},  // far below
      {"link", 10, true},      // a link to a regular file reads as the file
      {"empty", 0, true},
      {"missing", 10, false},
  };
  for (const auto& c : cases) {
    std::vector<uint8_t> data = Bytes("left over");
    EXPECT_EQ(ReadRegularFile((folder / c.name).c_str(), c.limit, data), c.reads) << c.name << " " << c.limit;
    if (c.reads && std::string(c.name) != "empty") {
      EXPECT_EQ(data, Bytes("0123456789")) << c.name;
    } else {
      EXPECT_TRUE(data.empty()) << c.name << " " << c.limit;
    }
  }
  std::vector<uint8_t> data;
  EXPECT_FALSE(ReadRegularFile(nullptr, 10, data));
  EXPECT_FALSE(ReadRegularFile("", 10, data));
}

TEST(RegularFile, RefusesSpecialFilesWithoutWaiting) {
  TempFolder folder;
  for (const SpecialFile& f : MakeSpecialFiles(folder.path(), "x-", ".gem")) {
    std::vector<uint8_t> data = Bytes("left over");
    EXPECT_FALSE(ReadRegularFile(f.path.c_str(), input_limits::kDesign, data)) << f.kind;
    EXPECT_TRUE(data.empty()) << f.kind;
    uint64_t size = 99;
    EXPECT_EQ(-1, OpenRegularFile(f.path.c_str(), &size)) << f.kind;
    EXPECT_EQ(99u, size) << f.kind;
  }
}

TEST(RegularFile, OpensByNameInAFolderAndGivesTheSize) {
  TempFolder folder;
  WriteWholeFile(folder / "a.png", std::string(1234, 'x'));
  ASSERT_EQ(0, mkfifo((folder / "b.png").c_str(), 0600));
  const int dir = open(folder.path().c_str(), O_RDONLY | O_DIRECTORY);
  ASSERT_GE(dir, 0);
  uint64_t size = 0;
  const int fd = OpenRegularFileAt(dir, "a.png", &size);
  EXPECT_GE(fd, 0);
  EXPECT_EQ(1234u, size);
  if (fd >= 0) {
    char c = 0;
    EXPECT_EQ(1, read(fd, &c, 1));  // reads as any descriptor does
    EXPECT_EQ('x', c);
    close(fd);
  }
  EXPECT_EQ(-1, OpenRegularFileAt(dir, "b.png", &size));
  close(dir);
}

// A file whose status gives no size (as the kernel's own files do) is read to
// its end all the same, and refused once it runs past the limit.
TEST(RegularFile, ReadsToTheEndNotToTheSizeFirstGiven) {
  struct stat st;
  if (stat("/proc/self/status", &st) != 0 || st.st_size != 0) GTEST_SKIP() << "no /proc/self/status of size 0";
  std::vector<uint8_t> data;
  ASSERT_TRUE(ReadRegularFile("/proc/self/status", 1 << 20, data));
  EXPECT_GT(data.size(), 16u);
  EXPECT_FALSE(ReadRegularFile("/proc/self/status", 16, data));
  EXPECT_TRUE(data.empty());
}

}  // namespace
