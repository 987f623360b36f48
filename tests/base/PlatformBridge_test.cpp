#include "base/PlatformBridge.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>

#include <cstring>
#include <string>
#include <vector>

#include "base/AppState.h"
#include "tests/base/ScriptedPlatformBridge.h"
#include "tests/base/TempFolder.h"
#include "base/XdgOpen.h"

namespace {

TEST(PlatformBridge, HeadlessDefaultCancelsPanelsAndKeepsThePasteboardInMemory) {
  // Null selects the headless default, so this test needs no scripted bridge.
  SetPlatformBridge(nullptr);
  char path[kPathCapacity] = "unchanged";
  EXPECT_EQ(ShowSavePanel("Save", path, "gem.brl", "/tmp", "brl"), 0);
  EXPECT_EQ(ChooseFolder("Choose", path, sizeof path), 0);
  // Neither cancelled panel may write to the caller's buffer.
  EXPECT_STREQ(path, "unchanged");
  EXPECT_FALSE(LaunchUrl("https://www.example.org/"));
  ClipboardSetText("copied");
  ASSERT_NE(ClipboardGetText(), nullptr);
  EXPECT_STREQ(ClipboardGetText(), "copied");
}

TEST(PlatformBridge, SavePanelPassesItsArgumentsAndKeepsTheLimit) {
  ScopedPlatformBridge scoped;
  ScriptedPlatformBridge& bridge = scoped.bridge;
  char path[kPathCapacity] = "unchanged";

  EXPECT_EQ(ShowSavePanel("Save design", path, "Round.brl", "/home/user", "brl"), 0);  // cancelled
  ASSERT_EQ(bridge.calls.size(), 1u);
  // The buffer for the result is not among the recorded arguments; title, suggested name, folder
  // and extension are, in that order.
  EXPECT_EQ(bridge.calls[0].arguments, (std::vector<std::string>{"Save design", "Round.brl", "/home/user", "brl"}));

  bridge.savePanelOk = true;
  const struct {
    std::string chosen;
    int result;
    std::string stored;
  } cases[] = {
      {"/home/user/Round.brl", 1, "/home/user/Round.brl"},
      {"/" + std::string(258, 'a'), 1, "/" + std::string(258, 'a')},  // 259 characters fit
      {"/" + std::string(259, 'b'), 0, "/" + std::string(258, 'a')},  // 260 do not: nothing copied
  };
  // The rows share path, so the last one expects the value stored by the row before it. A slash
  // and 258 letters are 259 characters, 260 bytes with the NUL; one letter more is refused whole,
  // not cut short.
  for (const auto& c : cases) {
    bridge.savePanelPath = c.chosen;
    EXPECT_EQ(ShowSavePanel("Save", path, "x", "/", "brl"), c.result) << c.chosen.size();
    EXPECT_EQ(std::string(path), c.stored);
  }
}

TEST(PlatformBridge, ChooseFolderKeepsTheCallersCapacity) {
  ScopedPlatformBridge scoped;
  scoped.bridge.chooseFolderOk = true;
  char folder[8] = "old";
  scoped.bridge.chooseFolderPath = "/a/b/cd";  // 7 characters + NUL: fits
  EXPECT_EQ(ChooseFolder("Choose a folder", folder, sizeof folder), 1);
  EXPECT_STREQ(folder, "/a/b/cd");
  scoped.bridge.chooseFolderPath = "/a/b/cde";  // one too many
  // Eight characters and the NUL need 9 bytes, and the buffer has 8. The result is 0, as for a
  // cancelled panel, and the earlier folder stays.
  EXPECT_EQ(ChooseFolder("Choose a folder", folder, sizeof folder), 0);
  EXPECT_STREQ(folder, "/a/b/cd");
  scoped.bridge.chooseFolderOk = false;
  EXPECT_EQ(ChooseFolder("Choose a folder", folder, sizeof folder), 0);
  // The refused and the cancelled choice reached the bridge as well; the length is checked on the
  // answer.
  EXPECT_EQ(scoped.bridge.CallsOf("ChooseFolder").size(), 3u);
}

TEST(PlatformBridge, PasteboardTextIsCutTo1023Bytes) {
  ScopedPlatformBridge scoped;
  EXPECT_EQ(ClipboardGetText(), nullptr);  // empty pasteboard

  ClipboardSetText("57 facets");
  EXPECT_EQ(scoped.bridge.pasteboardText, "57 facets");
  EXPECT_STREQ(ClipboardGetText(), "57 facets");

  // Set on the bridge directly, past ClipboardSetText, so the cut seen below is made while
  // reading.
  scoped.bridge.pasteboardText = std::string(2000, 'p');
  const char* pasted = ClipboardGetText();
  ASSERT_NE(pasted, nullptr);
  EXPECT_EQ(strlen(pasted), 1023u);
  ClipboardSetText("");
  EXPECT_STREQ(ClipboardGetText(), "");  // an empty text is still a text
}

TEST(PlatformBridge, DocumentsReachTheLauncherWithAbsolutePaths) {
  ScopedPlatformBridge scoped;
  EXPECT_TRUE(LaunchDocument("/tmp/gem_print0.pdf"));
  EXPECT_TRUE(LaunchDocument("gem_print1.pdf"));
  EXPECT_FALSE(LaunchDocument(""));
  const auto opened = scoped.bridge.CallsOf("OpenDocument");
  // Three launches but two calls: the empty path is turned down before it gets to the bridge.
  ASSERT_EQ(opened.size(), 2u);
  EXPECT_EQ(opened[0].arguments[0], "/tmp/gem_print0.pdf");
  char cwd[4096];
  ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
  EXPECT_EQ(opened[1].arguments[0].front(), '/');
  EXPECT_EQ(opened[1].arguments[0], std::string(cwd) + (std::string(cwd) == "/" ? "" : "/") + "gem_print1.pdf");
}

TEST(XdgOpenLauncher, StartsProgramsWithoutAShell) {
  // A harmless program stands in for xdg-open; the child is reaped in the background.
  EXPECT_TRUE(SpawnDetached("true", "/tmp/a file; with $(shell) characters"));
  // A program that cannot be found is reported by the call itself, although the child runs
  // detached.
  EXPECT_FALSE(SpawnDetached("brillora-no-such-program", "/tmp/x"));
  EXPECT_FALSE(SpawnDetached("", "/tmp/x"));
  // Targets that xdg-open would read as options, or nothing at all, are refused.
  EXPECT_FALSE(XdgOpen("--help"));
  EXPECT_FALSE(XdgOpen(""));
  EXPECT_FALSE(XdgOpen(nullptr));
}

TEST(XdgOpenLauncher, AnOpenerThatFailsIsReportedOnlyWhenAskedFor) {
  // A stand-in xdg-open first in PATH: it fails with the status its target
  // names, or ends by a signal, or opens.
  TempFolder bin;
  WriteWholeFile(bin / "xdg-open",
                 "#!/bin/sh\n"
                 "case \"$1\" in\n"
                 "  *status3*) exit 3 ;;\n"
                 "  *status4*) exit 4 ;;\n"
                 "  *signal*) kill -9 $$ ;;\n"
                 "esac\n"
                 "exit 0\n");
  // Without the execute bit the search through PATH would pass over the script.
  ASSERT_EQ(chmod((bin / "xdg-open").c_str(), 0755), 0);
  const char* oldPath = getenv("PATH");
  // Copied before setenv, which may invalidate the pointer from getenv.
  const std::string savedPath = oldPath ? oldPath : "";
  setenv("PATH", (bin.path() + ":" + savedPath).c_str(), 1);

  std::string left;
  // Drains failures left by earlier tests, so that the list below holds only those of this one.
  while (TakeFailedXdgOpen(&left)) {
  }
  EXPECT_TRUE(XdgOpen("/tmp/opened.pdf", true));
  // True means that the opener was started. Its exit status 3 is known only later, through
  // TakeFailedXdgOpen.
  EXPECT_TRUE(XdgOpen("/tmp/status3.pdf", true));
  EXPECT_TRUE(XdgOpen("/tmp/status4.pdf", true));
  EXPECT_TRUE(XdgOpen("/tmp/signal.pdf", true));
  EXPECT_TRUE(XdgOpen("/tmp/status4-not-asked.pdf", false));
  // Has to come before the failures are taken: a child still running has not yet been entered, and
  // its target would be missing from the list.
  WaitForReportingXdgOpens();
  setenv("PATH", savedPath.c_str(), 1);

  std::vector<std::string> failed;
  for (std::string target; TakeFailedXdgOpen(&target);) failed.push_back(target);
  // The openers run side by side and may end in any order.
  std::sort(failed.begin(), failed.end());
  // Only an exit with a failing status is reported. The opener killed by a signal is left out, and
  // so is the status 4 of the call that passed false.
  EXPECT_EQ(failed, (std::vector<std::string>{"/tmp/status3.pdf", "/tmp/status4.pdf"}));
}

}  // namespace
