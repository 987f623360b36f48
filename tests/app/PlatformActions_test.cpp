#include "app/PlatformActions.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include "app/ReturnCodes.h"
#include "app/UserManual.h"
#include "base/FileUtils.h"
#include "framework/ui/UIMessageDialog.h"
#include "tests/app/CoreTestSupport.h"
#include "tests/base/ScriptedPlatformBridge.h"
#include "tests/base/TempFolder.h"

namespace {

class UserManualTest : public ::testing::Test {
 protected:
  void SetUp() override {
    strcpy(AppDataFolder, (folder_.path() + "/").c_str());
    manual_ = folder_ / "User Manual 1.1.pdf";
  }
  void TearDown() override { AppDataFolder[0] = '\0'; }

  std::string BuiltIn() const {
    return std::string(reinterpret_cast<const char*>(kUserManualPdf), kUserManualPdfSize);
  }
  std::vector<std::string> Opened() const {
    std::vector<std::string> paths;
    for (const auto& call : scoped_.bridge.CallsOf("OpenDocument")) paths.push_back(call.arguments[0]);
    return paths;
  }

  TempFolder folder_;
  ScopedPlatformBridge scoped_;
  std::string manual_;
};

TEST_F(UserManualTest, BuiltInManualIsAPdf) {
  ASSERT_GT(kUserManualPdfSize, 100u);
  EXPECT_EQ(BuiltIn().substr(0, 5), "%PDF-");
  EXPECT_NE(BuiltIn().find("%%EOF"), std::string::npos);
}

TEST_F(UserManualTest, WrittenOnceKeptAndRepairedWhenDamaged) {
  EXPECT_TRUE(OpenUserManual());
  EXPECT_EQ(ReadWholeFile(manual_), BuiltIn());
  EXPECT_EQ(Opened(), std::vector<std::string>{manual_});

  // A file of the right size is kept as it is.
  std::string edited = BuiltIn();
  edited[10] = '#';
  WriteWholeFile(manual_, edited);
  EXPECT_TRUE(OpenUserManual());
  EXPECT_EQ(ReadWholeFile(manual_), edited);

  // A write cut short (or any other size) is replaced by the built-in manual.
  WriteWholeFile(manual_, BuiltIn().substr(0, kUserManualPdfSize / 2));
  EXPECT_TRUE(OpenUserManual());
  EXPECT_EQ(ReadWholeFile(manual_), BuiltIn());
  // Deleted by the user: written again.
  unlink(manual_.c_str());
  EXPECT_TRUE(OpenUserManual());
  EXPECT_EQ(ReadWholeFile(manual_), BuiltIn());
  EXPECT_EQ(Opened().size(), 4u);
  EXPECT_FALSE(FileIsReadable((manual_ + ".tmp").c_str()));
}

TEST_F(UserManualTest, OlderManualIsDeleted) {
  const std::string older = folder_ / "User Manual.pdf";
  WriteWholeFile(older, "old manual");
  EXPECT_TRUE(OpenUserManual());
  EXPECT_FALSE(FileIsReadable(older.c_str()));
  EXPECT_TRUE(FileIsReadable(manual_.c_str()));
}

TEST_F(UserManualTest, OpenedWithAnAbsolutePathEvenWhenTheWriteFails) {
  // A relative data folder still hands the launcher an absolute path.
  char cwd[4096];
  ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
  ASSERT_EQ(chdir(folder_.path().c_str()), 0);
  mkdir("data", 0700);
  strcpy(AppDataFolder, "data/");
  EXPECT_TRUE(OpenUserManual());
  ASSERT_EQ(chdir(cwd), 0);
  EXPECT_EQ(Opened().back(), folder_ / "data/User Manual 1.1.pdf");
  EXPECT_EQ(ReadWholeFile(folder_ / "data/User Manual 1.1.pdf"), BuiltIn());

  // The folder is gone: nothing is written, the viewer is asked all the same.
  strcpy(AppDataFolder, (folder_ / "gone/").c_str());
  OpenUserManual();
  EXPECT_EQ(Opened().back(), folder_ / "gone/User Manual 1.1.pdf");
}

TEST(PlatformActions, UrlsAndPrintedSheetsReachTheLauncher) {
  ScopedPlatformBridge scoped;
  const struct {
    const char* url;
    bool opened;
  } urls[] = {
      {"https://www.brillora.invalid/tutorials", true},
      {"http://host:8080/a/b?x=1&y=2", true},
      {"mailto:someone@example.org", true},
      {"", false},
      {"www.brillora.invalid", false},      // no scheme
      {"https://a b/", false},          // blank inside
      {"https://a/\n", false},          // control character
      {"-https://x/", false},           // would read as an option
      {"1http://x/", false},
      {"https:", false},
  };
  size_t expected = 0;
  for (const auto& u : urls) {
    EXPECT_EQ(OpenUrl(u.url), u.opened) << u.url;
    if (u.opened) ++expected;
    ASSERT_EQ(scoped.bridge.CallsOf("OpenUrl").size(), expected) << u.url;
    if (u.opened) {
      EXPECT_EQ(scoped.bridge.CallsOf("OpenUrl").back().arguments[0], u.url);
    }
  }

  PrintedPdfPath[0] = '\0';
  EXPECT_FALSE(OpenPrintedPdf());
  strcpy(PrintedPdfPath, "/home/user/Documents/Brillora/gem_print0.pdf");
  EXPECT_TRUE(OpenPrintedPdf());
  EXPECT_EQ(scoped.bridge.CallsOf("OpenDocument").back().arguments[0], PrintedPdfPath);
}

TEST(PlatformActions, OpenActionsByReturnCode) {
  ScopedPlatformBridge scoped;
  strcpy(PrintedPdfPath, "/tmp/gem_print3.pdf");
  EXPECT_TRUE(PerformOpenAction(ReturnCodes::OpenTutorials));
  EXPECT_TRUE(PerformOpenAction(ReturnCodes::OpenUpdatePage));
  EXPECT_TRUE(PerformOpenAction(ReturnCodes::OpenPrintedPdf));
  for (uint32_t shellAction : {ReturnCodes::UpdateWindowTitle, ReturnCodes::Quit, ReturnCodes::ShowOpenPanel,
                               ReturnCodes::ShowExportPanel, 0u})
    EXPECT_FALSE(PerformOpenAction(shellAction));
  const auto urls = scoped.bridge.CallsOf("OpenUrl");
  ASSERT_EQ(urls.size(), 2u);
  EXPECT_EQ(urls[0].arguments[0], kTutorialsUrl);
  EXPECT_EQ(urls[1].arguments[0], std::string("https://") + kProductWebHost + "/update");
  EXPECT_EQ(scoped.bridge.CallsOf("OpenDocument").back().arguments[0], "/tmp/gem_print3.pdf");
  EXPECT_EQ(scoped.bridge.calls.size(), 3u);
  PrintedPdfPath[0] = '\0';
}

// With no PDF viewer the core names the file it wrote, so the user can open
// it: at once when the launcher refused, on the next frame's report when the
// viewer failed later.
TEST(PlatformActions, ASheetOrManualNoViewerOpenedIsNamedInAMessage) {
  coretest::CoreApp app;
  UIMessageDialog& box = *app.View().infoBox;
  const std::string sheet = app.DataFolder() + "gem_print4.pdf";
  WriteWholeFile(sheet, "%PDF-1.4 sheet");
  const std::string manual = app.DataFolder() + kUserManualFileName;
  const char* sheetLine = "Could not open the design sheet. It was saved as";
  const char* manualLine = "Could not open the user manual. It was saved as";
  auto expectBox = [&](const char* line1, const std::string& path) {
    ASSERT_TRUE(box.IsShown());
    EXPECT_STREQ(box.title, "Warning");
    EXPECT_STREQ(box.line1, line1);
    EXPECT_EQ(std::string(box.line2), path);
    box.Hide();
  };

  // The launcher refuses (no opener at all).
  app.Bridge().launchSucceeds = false;
  strcpy(PrintedPdfPath, sheet.c_str());
  PerformOpenAction(ReturnCodes::OpenPrintedPdf);
  expectBox(sheetLine, sheet);
  PerformOpenAction(ReturnCodes::OpenUserManual);
  expectBox(manualLine, manual);
  EXPECT_TRUE(FileIsReadable(manual.c_str()));

  // Handed over; the viewer fails afterwards and the bridge says so.
  app.Bridge().launchSucceeds = true;
  PerformOpenAction(ReturnCodes::OpenPrintedPdf);
  PerformOpenAction(ReturnCodes::OpenUserManual);
  ReportFailedOpenings();
  EXPECT_FALSE(box.IsShown());
  app.Bridge().failedDocuments = {sheet};
  ReportFailedOpenings();
  expectBox(sheetLine, sheet);
  app.Bridge().failedDocuments = {manual};
  ReportFailedOpenings();
  expectBox(manualLine, manual);

  // A manual that could not be written is named as such.
  unlink(manual.c_str());
  app.Bridge().failedDocuments = {manual};
  ReportFailedOpenings();
  expectBox("Could not write the user manual", manual);
  PrintedPdfPath[0] = '\0';
}

}  // namespace
