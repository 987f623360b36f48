// The shell's other helpers: wheel steps and pointer scaling, file names of
// the panels, the clipboard cut, the window frame, the menu table and the
// frame pacer.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <unistd.h>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "shell/qt/helpers/ClipboardText.h"
#include "shell/qt/helpers/FileNames.h"
#include "shell/qt/helpers/FramePacer.h"
#include "shell/qt/helpers/MenuBar.h"
#include "shell/qt/helpers/PointerInput.h"
#include "shell/qt/helpers/WindowFrame.h"

namespace {

// ---------------------------------------------------------------------------
// Wheel and pointer
// ---------------------------------------------------------------------------

TEST(Wheel, WholeNotchesArePositiveDownwards) {
  WheelStepper wheel;
  EXPECT_EQ(wheel.Steps(120), -1);   // away from the user: up
  EXPECT_EQ(wheel.Steps(-360), 3);   // towards the user: down
  EXPECT_EQ(wheel.Steps(0), 0);
}

TEST(Wheel, LessThanOneStepGivesNoStepsUntilItAddsUp) {
  WheelStepper wheel;
  EXPECT_EQ(wheel.Steps(-40), 0);
  EXPECT_EQ(wheel.Steps(-40), 0);
  EXPECT_EQ(wheel.Steps(-50), 1);  // 130 in all: one step, 10 left over
  // A reversal drops what was left of the other direction.
  EXPECT_EQ(wheel.Steps(115), 0);
  EXPECT_EQ(wheel.Steps(5), -1);
  // A device reporting absurd deltas cannot overflow the sum.
  EXPECT_EQ(wheel.Steps(INT_MAX), -1000);
  EXPECT_EQ(wheel.Steps(INT_MIN), 1000);
}

TEST(Pointer, LogicalPositionsBecomeTruncatedDevicePixels) {
  EXPECT_EQ(ToDevicePixels(10.9, 1.0), 10);
  EXPECT_EQ(ToDevicePixels(10.5, 2.0), 21);
  EXPECT_EQ(ToDevicePixels(33.4, 1.5), 50);
  EXPECT_EQ(ToDevicePixels(-0.5, 1.0), 0);
  EXPECT_EQ(ToDevicePixels(1e300, 2.0), INT_MAX);
  EXPECT_EQ(ToDevicePixels(std::nan(""), 1.0), 0);
}

// ---------------------------------------------------------------------------
// File names
// ---------------------------------------------------------------------------

TEST(ExportNames, ChoosingAFormatRewritesTheProposedExtension) {
  const std::pair<const char*, const char*> cases[] = {
      {"d.gem", "d.stl"},
      {"d", "d.stl"},
      {"Round Brilliant.GEM", "Round Brilliant.stl"},
      {"design.brl", "design.stl"},
      {"round 1.5", "round 1.5.stl"},  // not a design extension: kept
      {"a.b.dxf", "a.b.stl"},
      {".hidden", ".hidden.stl"},
      {"", ""},
  };
  for (const auto& [name, expected] : cases) EXPECT_EQ(ReplaceDesignExtension(name, "stl"), expected) << name;
}

TEST(ExportNames, FiltersNameTheirFormat) {
  EXPECT_EQ(std::string(kExportFormats[ExportFormatForFilter("STL 3D model (*.stl *.STL)")].extension), "stl");
  EXPECT_EQ(std::string(kExportFormats[ExportFormatForFilter("Autodesk DXF (*.dxf *.DXF)")].extension), "dxf");
  EXPECT_EQ(ExportFormatForFilter("something else"), 0);
  // Each filter lists its pattern in both cases.
  for (const ExportFormat& format : kExportFormats) {
    std::string upper = format.extension;
    for (char& c : upper) c = static_cast<char>(c - 'a' + 'A');
    const std::string filter = format.filter;
    EXPECT_NE(filter.find(std::string("*.") + format.extension), std::string::npos) << filter;
    EXPECT_NE(filter.find("*." + upper), std::string::npos) << filter;
  }
  EXPECT_EQ(SaveFilterForType("brl"), "BRL file (*.brl *.BRL)");
}

TEST(ExportNames, TheFiveFormatsInThePanelsOrder) {
  const std::pair<const char*, const char*> expected[kExportFormatCount] = {
      {"GemCad GEM (*.gem *.GEM)", "gem"},  {"GemCad ASCII (*.asc *.ASC)", "asc"},
      {"OBJ 3D model (*.obj *.OBJ)", "obj"}, {"STL 3D model (*.stl *.STL)", "stl"},
      {"Autodesk DXF (*.dxf *.DXF)", "dxf"},
  };
  for (int i = 0; i < kExportFormatCount; ++i) {
    EXPECT_STREQ(kExportFormats[i].filter, expected[i].first);
    EXPECT_STREQ(kExportFormats[i].extension, expected[i].second);
    EXPECT_EQ(ExportFormatForFilter(expected[i].first), i);
  }
}

TEST(ExportNames, AChosenNameGetsTheFormatsExtensionOnce) {
  const std::pair<const char*, const char*> cases[] = {
      {"/home/u/d", "/home/u/d.stl"},
      {"/home/u/d.stl", "/home/u/d.stl"},
      {"/home/u/d.STL", "/home/u/d.STL"},
      {"/home/u/d.gem", "/home/u/d.gem.stl"},  // the chosen format wins
      {"/home/u.v/d", "/home/u.v/d.stl"},      // a dot in a folder is no extension
      {"/home/u/", "/home/u/"},                // no file name: nothing to add to
  };
  for (const auto& [path, expected] : cases) EXPECT_EQ(EnsureExtension(path, "stl"), expected) << path;
  EXPECT_EQ(EnsureExtension("/home/u/d", ""), "/home/u/d");
}

TEST(ExportNames, ANameAsksForTheFormatOfItsExtension) {
  const std::pair<const char*, int> cases[] = {
      {"x.gem", 0},  {"x.asc", 1},          {"/a/b/x.OBJ", 2},   {"x.stl", 3},     {"x.Dxf", 4},
      {"x.brl", -1}, {"x", -1},             {"x.asc.txt", -1},   {".asc", -1},     {"/a.asc/x", -1},
      {"", -1},      {"round 1.5", -1},
  };
  for (const auto& [name, format] : cases) EXPECT_EQ(ExportFormatForName(name), format) << name;
}

TEST(ExportNames, PathsTheCoreCannotHoldAreRefused) {
  EXPECT_TRUE(PathFitsCore(std::string(259, 'a')));
  EXPECT_FALSE(PathFitsCore(std::string(260, 'a')));
  EXPECT_FALSE(PathFitsCore(std::string("/tmp/a\0b", 8)));
}

// ---------------------------------------------------------------------------
// Clipboard
// ---------------------------------------------------------------------------

TEST(Clipboard, TextIsCutAtACharacterBoundary) {
  EXPECT_EQ(CutUtf8(std::string(2000, 'x'), kMaxPasteBytes).size(), kMaxPasteBytes);
  EXPECT_EQ(CutUtf8("short", kMaxPasteBytes), "short");
  // 1022 ASCII bytes then a 2-byte character: it does not fit whole in 1023.
  const std::string twoByte = std::string(1022, 'x') + "\xC3\xA9";
  EXPECT_EQ(CutUtf8(twoByte, kMaxPasteBytes), std::string(1022, 'x'));
  // A 4-byte character cut after its first, second or third byte goes whole.
  const std::string emoji = "ab\xF0\x9F\x92\x8E";
  for (size_t limit : {3, 4, 5}) EXPECT_EQ(CutUtf8(emoji, limit), "ab") << limit;
  EXPECT_EQ(CutUtf8(emoji, 6), emoji);
}

// ---------------------------------------------------------------------------
// Window frame
// ---------------------------------------------------------------------------

TEST(WindowFrame, SavedFramesAreFittedToTheScreen) {
  const WindowRect screen{0, 0, 1280, 1024};
  struct Case {
    WindowRect saved;
    WindowRect expected;
  };
  const Case cases[] = {
      {{0, 0, 800, 600}, {0, 0, 800, 600}},           // first start: unchanged
      {{100, 80, 900, 700}, {100, 80, 900, 700}},     // inside: unchanged
      {{1000, 900, 800, 600}, {480, 424, 800, 600}},  // hanging off: moved back
      {{-500, -20, 800, 600}, {0, 0, 800, 600}},
      {{0, 0, 5000, 5000}, {0, 0, 1280, 1024}},       // larger than the screen
      {{10, 10, 50, 0}, {10, 10, 400, 300}},          // below the minimum
      {{INT_MAX, INT_MIN, INT_MAX, INT_MIN}, {0, 0, 1280, 300}},
  };
  for (const Case& c : cases) {
    const WindowRect fitted = FitWindowFrame(c.saved, screen);
    EXPECT_EQ(fitted.x, c.expected.x);
    EXPECT_EQ(fitted.y, c.expected.y);
    EXPECT_EQ(fitted.width, c.expected.width);
    EXPECT_EQ(fitted.height, c.expected.height);
  }
}

TEST(WindowFrame, TheDecoratedFrameFitsTheAvailableArea) {
  // A frame closed at 1920 x 1080 (its own size: the area less a 20-unit
  // title bar) restored on a 1280 x 800 screen whose panel takes 24 at the
  // top: the title bar and the borders count, so the window's bottom edge
  // with its buttons stays on the screen.
  const WindowRect available{0, 24, 1280, 776};
  const FrameMargins titleBar{1, 20, 1, 1};
  struct Case {
    const char* what;
    WindowRect saved;
    FrameMargins margins;
    WindowRect expected;
  };
  const Case cases[] = {
      {"saved on a larger screen", {0, 24, 1918, 1035}, titleBar, {0, 24, 1278, 755}},
      {"hanging off the bottom right", {600, 400, 800, 600}, titleBar, {478, 24 + 776 - 621, 800, 600}},
      {"fits as it is", {100, 100, 800, 600}, titleBar, {100, 100, 800, 600}},
      {"no decoration known", {0, 24, 1918, 1035}, {}, {0, 24, 1280, 776}},
      {"below the minimum", {10, 30, 50, 20}, titleBar, {10, 30, 400, 300}},
      {"a nonsense decoration is ignored", {0, 24, 1918, 1035}, {-5, -100, -5, -5}, {0, 24, 1280, 776}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const WindowRect fitted = FitWindowFrame(c.saved, available, c.margins);
    EXPECT_EQ(fitted.x, c.expected.x);
    EXPECT_EQ(fitted.y, c.expected.y);
    EXPECT_EQ(fitted.width, c.expected.width);
    EXPECT_EQ(fitted.height, c.expected.height);
    // The whole decorated frame lies inside the area.
    EXPECT_GE(fitted.x, available.x);
    EXPECT_GE(fitted.y, available.y);
    const FrameMargins m{std::max(c.margins.left, 0), std::max(c.margins.top, 0), std::max(c.margins.right, 0),
                         std::max(c.margins.bottom, 0)};
    EXPECT_LE(fitted.x + m.left + fitted.width + m.right, available.x + available.width);
    EXPECT_LE(fitted.y + m.top + fitted.height + m.bottom, available.y + available.height);
  }
}

TEST(WindowFrame, ASecondScreenAndATinyScreen) {
  // The available area of a screen to the right, below a panel.
  const WindowRect right{1920, 32, 1280, 992};
  const WindowRect onRight = FitWindowFrame({100, 0, 800, 600}, right);
  EXPECT_EQ(onRight.x, 1920);
  EXPECT_EQ(onRight.y, 32);
  // A screen smaller than the minimum: the window takes all of it.
  const WindowRect tiny = FitWindowFrame({0, 0, 800, 600}, {0, 0, 320, 240});
  EXPECT_EQ(tiny.width, 320);
  EXPECT_EQ(tiny.height, 240);
}

// ---------------------------------------------------------------------------
// Menu table
// ---------------------------------------------------------------------------

TEST(MenuTable, TitlesInOrderAndEveryPairOnce) {
  const char* titles[] = {"File", "Edit", "View", "Tools", "Help"};
  std::set<std::pair<unsigned, unsigned>> pairs;
  bool hasQuit = false;
  for (int m = 0; m < kMenuCount; ++m) {
    EXPECT_STREQ(kMenuBar[m].title, titles[m]);
    for (int i = 0; i < kMenuBar[m].entryCount; ++i) {
      const MenuEntry& entry = kMenuBar[m].entries[i];
      if (entry.kind == MenuEntryKind::Quit) hasQuit = entry.shortcut == 'Q';
      if (entry.kind != MenuEntryKind::Command) continue;
      EXPECT_EQ(entry.menu, static_cast<unsigned>(m)) << entry.text;
      EXPECT_TRUE(pairs.insert({entry.menu, entry.item}).second) << entry.text;
    }
  }
  EXPECT_TRUE(hasQuit);
  // The Edit items are not numbered in display order.
  EXPECT_STREQ(kMenuBar[1].entries[3].text, "Reverse Index Order");
  EXPECT_EQ(kMenuBar[1].entries[3].item, 8u);
}

TEST(MenuTable, EveryItemWithItsTextShortcutAndPairInDisplayOrder) {
  struct Expected {
    const char* text;  // "-" for a separator
    char shortcut;
    int menu;  // the pair; -1 for Quit and separators
    int item;
  };
  const std::vector<std::vector<Expected>> expected = {
      {{"New", 'N', 0, 0},
       {"Open", 'O', 0, 1},
       {"Save", 'S', 0, 2},
       {"Save As...", 0, 0, 3},
       {"Export...", 0, 0, 4},
       {"Print...", 'P', 0, 5},
       {"-", 0, -1, -1},
       {"Quit Brillora", 'Q', -1, -1}},
      {{"Undo", 'Z', 1, 0},
       {"Redo", 'Y', 1, 1},
       {"Rotate by Index", 0, 1, 2},
       {"Reverse Index Order", 0, 1, 8},
       {"Resize Girdle", 0, 1, 3},
       {"Flip Crown-Pavilion", 0, 1, 4},
       {"Scale X-Y", 0, 1, 9},
       {"Scale Z (Tangent ratio)", 'T', 1, 5},
       {"Info / Comments...", 0, 1, 6},
       {"Preferences...", 0, 1, 7}},
      {{"All", 0, 2, 0}, {"Instructions", 0, 2, 1}, {"Design", 0, 2, 2}, {"Render", 0, 2, 3}, {"-", 0, -1, -1}},
      {{"Tilt Performance", 0, 3, 0},
       {"Manual Optimizer", 0, 3, 1},
       {"Size / Yield Calculator", 0, 3, 2},
       {"Light Path Viewer", 0, 3, 3},
       {"Cutting Assistant", 0, 3, 4}},
      {{"User's Manual", 0, 4, 0}, {"Tutorials", 0, 4, 1}},
  };
  ASSERT_EQ(static_cast<size_t>(kMenuCount), expected.size());
  for (int m = 0; m < kMenuCount; ++m) {
    ASSERT_EQ(static_cast<size_t>(kMenuBar[m].entryCount), expected[m].size()) << kMenuBar[m].title;
    for (int i = 0; i < kMenuBar[m].entryCount; ++i) {
      const MenuEntry& entry = kMenuBar[m].entries[i];
      const Expected& want = expected[m][static_cast<size_t>(i)];
      SCOPED_TRACE(std::string(kMenuBar[m].title) + " > " + want.text);
      if (std::string(want.text) == "-") {
        EXPECT_EQ(entry.kind, MenuEntryKind::Separator);
        continue;
      }
      EXPECT_STREQ(entry.text, want.text);
      EXPECT_EQ(entry.shortcut, want.shortcut);
      if (want.menu < 0) {
        EXPECT_EQ(entry.kind, MenuEntryKind::Quit);
        continue;
      }
      EXPECT_EQ(entry.kind, MenuEntryKind::Command);
      EXPECT_EQ(entry.menu, static_cast<uint32_t>(want.menu));
      EXPECT_EQ(entry.item, static_cast<uint32_t>(want.item));
    }
  }
}

// ---------------------------------------------------------------------------
// Frame pacer
// ---------------------------------------------------------------------------

TEST(FramePacer, TheTimerStopsAfterAStillFrameAndEveryWakeStartsItAgain) {
  char path[] = "/tmp/brillora-frame-log-XXXXXX";
  const int fd = mkstemp(path);
  ASSERT_GE(fd, 0);
  close(fd);
  {
    FramePacer pacer(path);
    EXPECT_TRUE(pacer.TimerRunning());  // the first frames lay the view out
    const struct {
      char event;  // c changing frame, s still frame, or the wake: i input, w window, r resume, q request
      bool running;
    } steps[] = {
        {'c', true}, {'s', false}, {'s', false},  // an expose drew the same frame again
        {'q', true}, {'c', true},  {'c', true}, {'s', false},
        {'i', true}, {'i', true},  {'s', false}, {'w', true}, {'r', true}, {'s', false},
    };
    for (const auto& step : steps) {
      bool answer = false;
      switch (step.event) {
        case 'c': answer = pacer.AfterFrame(true); break;
        case 's': answer = pacer.AfterFrame(false); break;
        case 'i': pacer.OnWake(FramePacer::Wake::Input); answer = pacer.TimerRunning(); break;
        case 'w': pacer.OnWake(FramePacer::Wake::Window); answer = pacer.TimerRunning(); break;
        case 'r': pacer.OnWake(FramePacer::Wake::Resume); answer = pacer.TimerRunning(); break;
        case 'q': pacer.OnWake(FramePacer::Wake::Request); answer = pacer.TimerRunning(); break;
      }
      EXPECT_EQ(answer, step.running) << "after '" << step.event << "'";
      EXPECT_EQ(pacer.TimerRunning(), step.running);
    }
  }
  std::ifstream in(path);
  std::stringstream log;
  log << in.rdbuf();
  EXPECT_EQ(log.str(),
            "frame changing\nframe still\ntimer stopped\nframe still\n"
            "wake request\ntimer started\nframe changing\nframe changing\nframe still\ntimer stopped\n"
            "wake input\ntimer started\nwake input\nframe still\ntimer stopped\n"
            "wake window\ntimer started\nwake resume\nframe still\ntimer stopped\n");
  std::remove(path);
}

TEST(FramePacer, RunsTheSameWithoutALog) {
  FramePacer pacer("");
  EXPECT_FALSE(pacer.AfterFrame(false));
  pacer.OnWake(FramePacer::Wake::Request);
  EXPECT_TRUE(pacer.TimerRunning());
}

}  // namespace
