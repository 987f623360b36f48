#include "base/DocumentState.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <string>
#include <vector>

#include "base/AppState.h"
#include "base/FileStream.h"
#include "tests/base/TempFolder.h"

namespace {

class DocumentStateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    DocumentModified = false;
    FileWriteInProgress = false;
  }
  void TearDown() override {
    DocumentModified = false;
    FileWriteInProgress = false;
    AppDataFolder[0] = '\0';
  }
};

TEST_F(DocumentStateTest, ModifiedFlagUnderAWriteInProgress) {
  const struct {
    bool writing, before, request, force, after;
  } cases[] = {
      {false, false, true, false, true},
      {false, true, false, false, false},
      {true, false, true, false, false},  // unforced change ignored while writing
      {true, true, false, false, true},
      {true, false, true, true, true},    // forced change counts
      {true, true, false, true, false},
  };
  for (const auto& c : cases) {
    FileWriteInProgress = c.writing;
    DocumentModified = c.before;
    SetDocumentModified(c.request, c.force);
    EXPECT_EQ(IsDocumentModified(), c.after)
        << "writing " << c.writing << " before " << c.before << " request " << c.request << " force " << c.force;
  }
}

TEST_F(DocumentStateTest, StreamHoldsTheWriteFlagOnlyWhileAFileIsOpenForWriting) {
  TempFolder folder;
  FileStream stream;
  // A failed open leaves presses and edits alone.
  EXPECT_FALSE(stream.Open((folder / "missing/sub/file").c_str(), FileStream::ModeWrite));
  EXPECT_FALSE(FileWriteInProgress);

  ASSERT_TRUE(stream.Open((folder / "out.bin").c_str(), FileStream::ModeWrite));
  EXPECT_TRUE(FileWriteInProgress);
  SetDocumentModified(true, false);
  EXPECT_FALSE(IsDocumentModified());
  char data[] = "facets";
  EXPECT_EQ(stream.Transfer(data, 6), 6u);
  EXPECT_EQ(stream.Transfer(data, 0), 0u);
  EXPECT_FALSE(stream.IsDiskLow());

  // Opening again closes the file still open first.
  ASSERT_TRUE(stream.Open((folder / "out.bin").c_str(), FileStream::ModeRead));
  EXPECT_FALSE(FileWriteInProgress);
  char back[16] = {};
  EXPECT_EQ(stream.Transfer(back, sizeof back), 6u);  // the bytes actually read
  EXPECT_STREQ(back, "facets");
  EXPECT_EQ(stream.Skip(-3), 1);

  // Any other mode keeps the file already open.
  EXPECT_TRUE(stream.Open("ignored", 7));
  EXPECT_STREQ(stream.path, (folder / "out.bin").c_str());

  stream.Close();
  EXPECT_EQ(stream.file, nullptr);
  EXPECT_EQ(stream.Skip(1), 0);
  EXPECT_EQ(stream.Transfer(back, 4), 0u);

  FileWriteInProgress = true;
  FileStream().Close();  // clears the flag even with no file open
  EXPECT_FALSE(FileWriteInProgress);
}

TEST_F(DocumentStateTest, DestroyingAWritingStreamClearsTheFlag) {
  TempFolder folder;
  {
    FileStream stream;
    ASSERT_TRUE(stream.Open((folder / "design.brl").c_str(), FileStream::ModeWrite));
    EXPECT_TRUE(FileWriteInProgress);
  }
  EXPECT_FALSE(FileWriteInProgress);
}

TEST_F(DocumentStateTest, OverlongStreamPathIsRefused) {
  TempFolder folder;
  const std::string longPath = folder.path() + "/" + std::string(260, 'x');
  FileStream stream;
  EXPECT_FALSE(stream.Open(longPath.c_str(), FileStream::ModeWrite));
  EXPECT_FALSE(FileWriteInProgress);
  EXPECT_STREQ(stream.path, "");
}

TEST_F(DocumentStateTest, ShortWriteIsLowDiskOnlyWhenTheVolumeIsNearlyFull) {
  struct stat device;
  if (stat("/dev/full", &device) != 0 || !S_ISCHR(device.st_mode)) GTEST_SKIP() << "/dev/full is not available";
  TempFolder folder;
  FileStream stream;
  // Writes to /dev/full fail with "no space"; a block larger than the stdio
  // buffer reaches the device at once.
  ASSERT_TRUE(stream.Open("/dev/full", FileStream::ModeWrite));
  std::vector<char> block(1 << 20, 'x');
  EXPECT_EQ(stream.Transfer(block.data(), static_cast<uint32_t>(block.size())), block.size());
  EXPECT_TRUE(stream.error);

  // The data folder's volume has more than 10 MiB free (the test machine's /tmp).
  strcpy(AppDataFolder, (folder.path() + "/").c_str());
  EXPECT_FALSE(stream.IsDiskLow());
  // A volume that cannot be queried counts as low.
  strcpy(AppDataFolder, (folder / "no-such-folder/").c_str());
  EXPECT_TRUE(stream.IsDiskLow());
  stream.Close();
}

}  // namespace
