// The print context's primitives read back from the page content, the edge
// list, the sheet set-up's scale, and saving under the first free name.

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <set>
#include <thread>

#include "tests/print/SheetTestSupport.h"

namespace {

namespace fs = std::filesystem;
using sheettest::Pdf;
using sheettest::SheetTest;

// The names in a folder.
std::set<std::string> Names(const std::string& folder) {
  std::set<std::string> names;
  for (const auto& e : fs::directory_iterator(folder)) names.insert(e.path().filename().string());
  return names;
}

// A design whose only facet faces down: no vertex on the crown side.
void PavilionOnly(GemDesign& d) {
  Tier t;
  t.angle = 180;
  Facet f;
  f.normal = {0, 0, -1};
  f.polygon = {{-1, -1, -0.5}, {1, -1, -0.5}, {0, 1, -0.5}};
  t.facets.push_back(f);
  d.tiers.push_back(t);
}

TEST_F(SheetTest, TextIsPlacedByItsAlignment) {
  ASSERT_NE(Begin(), nullptr);
  const float w = context.TextWidth(context.font, "Crown", 10);
  ASSERT_GT(w, 10.0f);
  EXPECT_FLOAT_EQ(context.DrawText(context.font, "Crown", 0, 100, 700, 10), w);
  EXPECT_FLOAT_EQ(context.DrawText(context.font, "Crown", 1, 100, 680, 10), w);
  EXPECT_FLOAT_EQ(context.DrawText(context.font, "Crown", 2, 100, 660, 10), w);
  EXPECT_EQ(context.DrawText(context.font, "", 1, 100, 640, 10), 0.0f);
  const Pdf pdf = End();
  const auto drawn = pdf.All("Crown");
  ASSERT_EQ(drawn.size(), 3u);
  EXPECT_NEAR(drawn[0]->x, 100, 1e-3);
  EXPECT_NEAR(drawn[1]->x, 100 - w / 2, 1e-3);
  EXPECT_NEAR(drawn[2]->x, 100 - w, 1e-3);
  EXPECT_NEAR(drawn[2]->y, 660, 1e-3);
  EXPECT_EQ(drawn[0]->size, 10);
}

TEST_F(SheetTest, VerticalDimensionsByLength) {
  struct Case {
    float length;
    uint8_t above;
    size_t strokes;    // ticks, arrow heads, shaft pieces
    double labelY;     // baseline, from y1 = 100
  };
  const Case cases[] = {
      {0.5f, 1, 0, 0},          // under a point: nothing
      {10, 1, 7, 110 + 5},      // short, label above the upper end
      {10, 0, 7, 100 - 10},     // short, label below the lower end
      {40, 1, 8, 120 - 3},      // long: gap at the middle, label inside
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.length);
    ASSERT_NE(Begin(), nullptr);
    context.DrawDimensionV("C", c.above, 50, 100, 100 + c.length);
    const Pdf pdf = End();
    EXPECT_EQ(pdf.strokes.size(), c.strokes);
    const sheettest::Text* label = pdf.Find("C");
    if (c.strokes == 0) {
      EXPECT_EQ(label, nullptr);
      continue;
    }
    ASSERT_NE(label, nullptr);
    EXPECT_NEAR(label->y, c.labelY, 1e-3);
    EXPECT_EQ(label->size, 8);
    for (const sheettest::Stroke& s : pdf.strokes) EXPECT_EQ(s.width, 0.5);
    if (c.length == 40) {
      // The shaft leaves 10 points free around the middle.
      bool lower = false, upper = false;
      for (const sheettest::Stroke& s : pdf.strokes) {
        lower = lower || (s.x1 == 50 && s.x2 == 50 && s.y1 == 100 && s.y2 == 115);
        upper = upper || (s.x1 == 50 && s.x2 == 50 && s.y1 == 125 && s.y2 == 140);
      }
      EXPECT_TRUE(lower && upper);
    }
  }
}

TEST_F(SheetTest, HorizontalDimensionAlwaysHasItsGap) {
  ASSERT_NE(Begin(), nullptr);
  context.DrawDimensionH("L", 100, 102, 50);  // shorter than its gap
  const Pdf pdf = End();
  EXPECT_EQ(pdf.strokes.size(), 8u);
  const sheettest::Text* label = pdf.Find("L");
  ASSERT_NE(label, nullptr);
  EXPECT_NEAR(label->y, 47, 1e-3);
}

TEST(EdgeList, RepeatsWithinATenThousandthAreDropped) {
  std::vector<PrintEdge> list{{0.00005, 0, 1, 1}};
  AddUniqueEdge({0, 0, 1, 1}, list);
  EXPECT_EQ(list.size(), 1u);
  AddUniqueEdge({1, 1, 0, 0}, list);  // the other direction is another edge
  EXPECT_EQ(list.size(), 2u);
  AddUniqueEdge({0.0002, 0, 1, 1}, list);  // 1.5e-4 away
  EXPECT_EQ(list.size(), 3u);
}

TEST(RightAngle, SnapsOnlyStrictlyWithinAWindow) {
  EXPECT_EQ(SnapRightAngle(89.96), 90.0);
  EXPECT_EQ(SnapRightAngle(90.049), 90.0);
  EXPECT_EQ(SnapRightAngle(89.95), 89.95);
  EXPECT_EQ(SnapRightAngle(41.5), 41.5);
}

TEST_F(SheetTest, NoUpFacingFacetTakesRadiusOne) {
  PavilionOnly(design);
  ASSERT_NE(Begin(0.12), nullptr);
  EXPECT_FLOAT_EQ(context.scale, 595.0f * 0.12f);
  End();
}

TEST_F(SheetTest, SavesUnderTheFirstNameThatCanBeWritten) {
  // A folder where gem_print0.pdf would go.
  ASSERT_TRUE(std::filesystem::create_directory(temp / "gem_print0.pdf"));
  context.PrintModern();
  EXPECT_EQ(std::string(PrintedPdfPath), temp / "gem_print1.pdf");
  EXPECT_TRUE(std::filesystem::is_regular_file(temp / "gem_print1.pdf"));
  EXPECT_EQ(PendingReturnCodes, ReturnCodes::OpenPrintedPdf);
}

TEST_F(SheetTest, AnErrorWhileDrawingMovesTheSheetToTheNextName) {
  ASSERT_NE(Begin(), nullptr);
  HPDF_Page_SetLineWidth(context.page, -1.0f);  // refused: the error stays until reset
  ASSERT_NE(HPDF_GetError(document), static_cast<HPDF_STATUS>(HPDF_OK));
  EXPECT_TRUE(context.SavePdf(document));
  HPDF_Free(document);
  document = nullptr;
  EXPECT_EQ(std::string(PrintedPdfPath), temp / "gem_print1.pdf");
  EXPECT_FALSE(std::filesystem::exists(temp / "gem_print0.pdf"));
  Pdf pdf;
  EXPECT_TRUE(pdf.Load(PrintedPdfPath));
}

TEST_F(SheetTest, TenFailuresLeaveTheFolderAndNoReturnCode) {
  for (int n = 0; n < 10; ++n)
    ASSERT_TRUE(std::filesystem::create_directory(temp / ("gem_print" + std::to_string(n) + ".pdf")));
  context.PrintClassic();
  EXPECT_EQ(std::string(PrintedPdfPath), temp.path() + "/");
  EXPECT_EQ(PendingReturnCodes, 0u);
}

// gem_print0.pdf as a link or a FIFO: the sheet goes to gem_print1.pdf and
// the entry, and what a link points at, stay as they were.
TEST_F(SheetTest, LinksAndSpecialFilesAreNeverWrittenThrough) {
  const std::string target = temp / "kept design.gem";
  const std::string first = temp / "gem_print0.pdf";
  struct Case {
    const char* what;
    const char* linkTo;  // null: a FIFO
  };
  const Case cases[] = {
      {"link to a file", "kept design.gem"},
      {"link to /dev/full", "/dev/full"},
      {"dangling link", "missing.pdf"},
      {"FIFO", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (const auto& e : fs::directory_iterator(temp.path())) fs::remove(e.path());
    WriteWholeFile(target, "the user's design");
    size_t read = 0;
    std::thread reader;
    if (c.linkTo) {
      ASSERT_EQ(symlink(c.linkTo, first.c_str()), 0);
    } else {
      ASSERT_EQ(mkfifo(first.c_str(), 0666), 0);
      // Anything written into the FIFO is drained and counted, so a fault
      // shows as bytes read rather than as a print that never returns.
      reader = std::thread([&] {
        const int fd = open(first.c_str(), O_RDONLY);
        char buffer[4096];
        ssize_t n;
        while (fd >= 0 && (n = ::read(fd, buffer, sizeof buffer)) > 0) read += static_cast<size_t>(n);
        if (fd >= 0) close(fd);
      });
    }
    PendingReturnCodes = 0;
    context.PrintModern();
    if (!c.linkTo) {
      // Our own end lets the reader's open return; closing it ends its read.
      const int wake = open(first.c_str(), O_RDWR);
      if (wake >= 0) close(wake);
      reader.join();
      EXPECT_EQ(read, 0u);
    }
    EXPECT_EQ(ReadWholeFile(target), "the user's design");
    EXPECT_EQ(PendingReturnCodes, ReturnCodes::OpenPrintedPdf);
    // Only the sheet expected is read back (reading the FIFO would wait).
    EXPECT_EQ(std::string(PrintedPdfPath), temp / "gem_print1.pdf");
    if (std::string(PrintedPdfPath) != temp / "gem_print1.pdf") continue;
    Pdf pdf;
    EXPECT_TRUE(pdf.Load(PrintedPdfPath));
    const fs::file_status status = fs::symlink_status(first);
    EXPECT_EQ(status.type(), c.linkTo ? fs::file_type::symlink : fs::file_type::fifo);
    if (c.linkTo) {
      EXPECT_EQ(fs::read_symlink(first), c.linkTo);
    }
    // No temporary file stays beside them.
    EXPECT_EQ(Names(temp.path()), (std::set<std::string>{"gem_print0.pdf", "gem_print1.pdf", "kept design.gem"}));
  }
}

// What went wrong with a print onto a full volume, or nothing: the earlier
// sheet kept, no file added (filler: the file that filled it), no return
// code, the folder alone in the printed path.
std::string FullVolumeFault(const std::string& folder, bool filler) {
  std::string fault;
  if (ReadWholeFile(folder + "/gem_print0.pdf") != "the earlier sheet") fault += "the earlier sheet changed; ";
  std::set<std::string> expected{"gem_print0.pdf"};
  if (filler) expected.insert("filler");
  if (Names(folder) != expected) fault += "files were added; ";
  if (PendingReturnCodes != 0) fault += "a return code was raised; ";
  if (std::string(PrintedPdfPath) != folder + "/") fault += "the printed path names a file; ";
  return fault;
}

// A full volume made by a file size limit: every write of the sheet fails.
TEST_F(SheetTest, AFileSizeLimitLeavesTheSheetBeforeIt) {
  WriteWholeFile(temp / "gem_print0.pdf", "the earlier sheet");
  struct rlimit saved;
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
  void (*oldHandler)(int) = std::signal(SIGXFSZ, SIG_IGN);
  struct rlimit small = saved;
  small.rlim_cur = 1024;  // far below a sheet
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  context.PrintModern();
  setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, oldHandler);
  EXPECT_EQ(FullVolumeFault(temp.path(), false), "");
}

// A small tmpfs filled up, mounted in a mount namespace of a child process
// of its own (skipped where mounting is not allowed).
TEST_F(SheetTest, AFullTmpfsLeavesTheSheetBeforeIt) {
  const std::string mountPoint = temp.path();
  int pipes[2];
  ASSERT_EQ(pipe(pipes), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    close(pipes[0]);
    auto report = [&](const std::string& text, int code) {
      if (!text.empty() && write(pipes[1], text.data(), text.size()) < 0) code = 3;
      _exit(code);
    };
    if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        mount("tmpfs", mountPoint.c_str(), "tmpfs", 0, "size=64k") != 0)
      report(std::string("cannot mount a tmpfs here: ") + std::strerror(errno), 77);
    WriteWholeFile(mountPoint + "/gem_print0.pdf", "the earlier sheet");
    // Fill it to the last block.
    {
      const int fd = open((mountPoint + "/filler").c_str(), O_WRONLY | O_CREAT, 0666);
      const std::string block(4096, 'f');
      while (fd >= 0 && ::write(fd, block.data(), block.size()) > 0) {
      }
      const std::string byte(1, 'f');
      while (fd >= 0 && ::write(fd, byte.data(), 1) > 0) {
      }
      if (fd >= 0) close(fd);
    }
    context.PrintModern();
    report(FullVolumeFault(mountPoint, true), 0);
  }
  close(pipes[1]);
  std::string text;
  char buffer[256];
  ssize_t n;
  while ((n = ::read(pipes[0], buffer, sizeof buffer)) > 0) text.append(buffer, static_cast<size_t>(n));
  close(pipes[0]);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  if (WEXITSTATUS(status) == 77) GTEST_SKIP() << text;
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(text, "");
}

TEST_F(SheetTest, ANameThatWouldBeCutIsNotSaved) {
  // 248 characters of folder: "gem_print0.pdf" would end past 259.
  std::string folder = temp.path() + "/";
  while (folder.size() < 248) folder += "d";
  folder += "/";
  ASSERT_TRUE(std::filesystem::create_directory(folder));
  CopyTextField(AppDataFolder, folder.c_str());
  context.PrintModern();
  EXPECT_EQ(std::string(PrintedPdfPath), folder);
  EXPECT_EQ(PendingReturnCodes, 0u);
  EXPECT_TRUE(std::filesystem::is_empty(folder));
}

}  // namespace
