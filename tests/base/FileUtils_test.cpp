/*
 * Exercises the file helpers on real files in a temporary folder: queries, copying, whole-file
 * replacement, absolute paths, the storage folder and case conversion. The failure cases check the
 * return value and also what is left on disk or in the buffer, since a refused operation must
 * leave earlier contents alone. AppDataFolder and StorageFolder are global buffers that carry
 * their value from one step to the next.
 */
#include "base/FileUtils.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include "base/AppState.h"
#include "base/FileStream.h"
#include "base/StringUtils.h"
#include "tests/base/NonRegularFiles.h"
#include "tests/base/TempFolder.h"

namespace {

// Asks for a character device, not just for the name, so it can also show after a failed copy that
// the device node is still there.
bool IsFullDevice() {
  struct stat status;
  return stat("/dev/full", &status) == 0 && S_ISCHR(status.st_mode);
}

// The pattern runs 3, 10, 17 and so on, wrapping at 256. As 7 is odd, 256 bytes in a row hold
// every value, including zero (at index 219) and newline (at index 1), so text handling or a stop
// at NUL would show.
std::string Bytes(size_t count) {
  std::string bytes(count, '\0');
  for (size_t i = 0; i < count; ++i) bytes[i] = static_cast<char>(i * 7 + 3);
  return bytes;
}

TEST(FileUtils, ReadableAndSize) {
  TempFolder folder;
  WriteWholeFile(folder / "a.gem", Bytes(1234));
  EXPECT_TRUE(FileIsReadable((folder / "a.gem").c_str()));
  EXPECT_EQ(GetFileSize((folder / "a.gem").c_str()), 1234);
  EXPECT_FALSE(FileIsReadable((folder / "missing.gem").c_str()));
  // A missing file gives -1, which cannot be mistaken for the size of a real one.
  EXPECT_EQ(GetFileSize((folder / "missing.gem").c_str()), -1);
  if (geteuid() != 0) {  // root reads everything
    chmod((folder / "a.gem").c_str(), 0);
    EXPECT_FALSE(FileIsReadable((folder / "a.gem").c_str()));
  }
}

TEST(FileUtils, FreeSpaceOfTheDataFolderVolume) {
  TempFolder folder;
  strcpy(AppDataFolder, (folder.path() + "/").c_str());
  uint64_t freeMB = 0;
  ASSERT_TRUE(QueryFreeDiskMB(AppDataFolder, &freeMB));
  // The count is capped at UINT32_MAX and does not wrap, so a huge volume cannot look nearly full.
  EXPECT_EQ(GetFreeDiskMB(), freeMB > UINT32_MAX ? UINT32_MAX : freeMB);
  strcpy(AppDataFolder, (folder / "no-such-folder/").c_str());
  // When the volume cannot be queried, the answer is a fixed 1024 MB and not zero.
  EXPECT_EQ(GetFreeDiskMB(), 1024u);
  // The buffer is global and names a folder inside the temporary one, so it is emptied for later
  // tests.
  AppDataFolder[0] = '\0';
}

TEST(FileUtils, CopyFileChecksEveryStep) {
  TempFolder folder;
  const std::string source = folder / "source.bin";
  const std::string content = Bytes(3 * 4096 + 17);  // several blocks and a partial one
  WriteWholeFile(source, content);

  EXPECT_TRUE(CopyFile(source.c_str(), (folder / "copy.bin").c_str()));
  EXPECT_EQ(ReadWholeFile(folder / "copy.bin"), content);

  const struct {
    std::string from, to;
  } failures[] = {
      {folder / "missing.bin", folder / "x.bin"},  // source cannot be opened
      {source, folder / "no-folder/x.bin"},        // target cannot be created
      {folder.path(), folder / "y.bin"},           // a folder is not a file to read
      {source, source},                            // onto itself: would empty the source
  };
  for (const auto& f : failures) EXPECT_FALSE(CopyFile(f.from.c_str(), f.to.c_str())) << f.from << " -> " << f.to;
  // The last failure row copied the source onto itself; opening the target for writing first would
  // have cut it to nothing.
  EXPECT_EQ(ReadWholeFile(source), content);
  EXPECT_FALSE(FileIsReadable((folder / "y.bin").c_str()));  // no partial target left

  // Every write to the full device comes up short; the device itself stays.
  if (!IsFullDevice()) GTEST_SKIP() << "/dev/full is not available";
  // The device opens for writing without trouble and refuses only the data, so the copy can fail
  // here only if it checks its writes or the close.
  EXPECT_FALSE(CopyFile(source.c_str(), "/dev/full"));
  // Cleaning up after a failed copy by deleting the target would remove the device node when run
  // as root.
  EXPECT_TRUE(IsFullDevice());
}

// A FIFO or a device named like a file is neither readable nor copied, and
// asking never waits on it; a link to a file is the file.
TEST(FileUtils, SpecialFilesAreNeitherReadableNorCopied) {
  TempFolder folder;
  WriteWholeFile(folder / "a.gem", "design");
  ASSERT_EQ(0, symlink((folder / "a.gem").c_str(), (folder / "link.gem").c_str()));
  EXPECT_TRUE(FileIsReadable((folder / "link.gem").c_str()));
  for (const SpecialFile& f : MakeSpecialFiles(folder.path(), "x-", ".gem")) {
    EXPECT_FALSE(FileIsReadable(f.path.c_str())) << f.kind;
    EXPECT_FALSE(CopyFile(f.path.c_str(), (folder / "copy.gem").c_str())) << f.kind;
    // A refused copy must not create its target. The same name serves every round, so a file left
    // by one kind would show here.
    EXPECT_FALSE(FileIsReadable((folder / "copy.gem").c_str())) << f.kind;
    FileStream stream;
    EXPECT_FALSE(stream.Open(f.path.c_str(), FileStream::ModeRead)) << f.kind;
  }
}

TEST(FileUtils, ReplaceFileContentsIsAllOrNothing) {
  TempFolder folder;
  const std::string file = folder / "config";
  ASSERT_TRUE(ReplaceFileContents(file.c_str(), "first\n", 6));
  EXPECT_EQ(ReadWholeFile(file), "first\n");
  ASSERT_TRUE(ReplaceFileContents(file.c_str(), "second\n", 7));
  EXPECT_EQ(ReadWholeFile(file), "second\n");

  // A folder already holding the name config.tmp blocks the temporary file. The replacement must
  // then fail before it touches the old contents.
  ASSERT_EQ(mkdir((file + ".tmp").c_str(), 0700), 0);  // the temporary file cannot be made
  EXPECT_FALSE(ReplaceFileContents(file.c_str(), "third\n", 6));
  EXPECT_EQ(ReadWholeFile(file), "second\n");
  EXPECT_FALSE(ReplaceFileContents((folder / "no-folder/file").c_str(), "x", 1));
  EXPECT_FALSE(ReplaceFileContents("", "x", 1));
}

TEST(FileUtils, AbsolutePaths) {
  std::string absolute;
  ASSERT_TRUE(MakeAbsolutePath("/a/b.pdf", &absolute));
  EXPECT_EQ(absolute, "/a/b.pdf");
  ASSERT_TRUE(MakeAbsolutePath("docs/b.pdf", &absolute));
  char cwd[4096];
  ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
  // A working folder of "/" already ends in the separator, so a second one is not expected there.
  EXPECT_EQ(absolute, std::string(cwd) + (std::string(cwd) == "/" ? "" : "/") + "docs/b.pdf");
  EXPECT_FALSE(MakeAbsolutePath("", &absolute));
}

TEST(StorageFolder, SeparatorAddedAndOverlongFolderRefused) {
  const std::string fits(258, 'f');  // 258 + '/' = 259 characters
  const std::string tooLong(259, 'g');
  const struct {
    std::string folder;
    bool taken;
    std::string stored;
  } cases[] = {
      {"/home/user/designs", true, "/home/user/designs/"},
      {"C:\\designs\\", true, "C:\\designs\\"},
      {"/home/user/", true, "/home/user/"},
      {fits, true, fits + "/"},
      {tooLong, false, fits + "/"},            // keeps the previous folder
      {tooLong + "/", false, fits + "/"},
      {tooLong.substr(0, 258) + "/", true, tooLong.substr(0, 258) + "/"},
  };
  // The rows depend on their order: a refused folder leaves StorageFolder as the row before set
  // it, which is why both overlong rows expect fits + "/". The limit counts the separator: 258
  // characters plus "/" make 259 and are taken, 259 plus "/" make 260 and are not. A trailing
  // backslash counts as a separator too.
  for (const auto& c : cases) {
    EXPECT_EQ(SetStorageFolder(c.folder.c_str()), c.taken) << c.folder;
    EXPECT_EQ(std::string(StorageFolder), c.stored) << c.folder;
  }
}

TEST(StringCase, AsciiLettersChangeOtherBytesStay) {
  // An array and not a literal pointer, because the conversion writes in place. The bytes from
  // 0x80 up are negative where char is signed, so they would be invalid arguments to the C
  // library's tolower and toupper.
  char text[] = "Round BRILLIANT 57 \xc4\xd6\xfc\xff!";
  EXPECT_EQ(StrToLower(text), text);
  EXPECT_STREQ(text, "round brilliant 57 \xc4\xd6\xfc\xff!");
  EXPECT_STREQ(StrToUpper(text), "ROUND BRILLIANT 57 \xc4\xd6\xfc\xff!");
  EXPECT_EQ(StrToLower(nullptr), nullptr);
}

}  // namespace
