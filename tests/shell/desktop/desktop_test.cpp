// The real program on an X server (Xvfb under ctest): each test starts the
// built executable with HOME in a fresh folder and drives it as a user
// would, through the window system only.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "XSession.h"
#include "model/GemDesign.h"
#include "model/WriterSettings.h"
#include "tests/model/RoundBrilliant.h"

namespace {

// Lets the program run its frames for a while.
void Settle(double seconds) {
  WaitUntil([] { return false; }, seconds);
}

// Guards against a hang only: each wait ends as soon as what it waits for
// shows, and a loaded machine may take long for a cold start under a
// software renderer or for an answer to a key.
constexpr double kStartSeconds = 120;
constexpr double kActionSeconds = 120;
// A guard against a hang only: a render and its refinement under a software
// renderer on a loaded machine end long before.
constexpr double kSettleGuardSeconds = 240;

// The lines of the frame log (BRILLORA_FRAME_LOG) written so far.
std::vector<std::string> LogLines(const std::string& path) {
  std::ifstream in(path);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

size_t CountLines(const std::vector<std::string>& lines, const std::string& text) {
  size_t n = 0;
  for (const std::string& line : lines) n += line == text ? 1 : 0;
  return n;
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The value of an integer setting in the settings file ("I KEY value" lines).
bool ReadIntSetting(const std::string& config, const std::string& key, int* value) {
  std::istringstream lines(config);
  std::string type, name;
  while (lines >> type >> name) {
    std::string rest;
    std::getline(lines, rest);
    if (type == "I" && name == key) {
      *value = std::stoi(rest);
      return true;
    }
  }
  return false;
}

// The core draws its message boxes itself: their buttons are the first
// light runs at least 40 pixels wide in a row that is dark at the window's
// edge (which the menu bar's rows are not), Yes leftmost. True with a point
// inside the first one.
bool FindFirstButton(const std::vector<unsigned char>& rgb, const WindowGeometry& area, int* x, int* y) {
  constexpr int kMinWidth = 40;
  auto light = [&](int px, int py) {
    const size_t at = (static_cast<size_t>(py) * static_cast<size_t>(area.width) + static_cast<size_t>(px)) * 3;
    const unsigned char* p = &rgb[at];
    return p[0] >= 190 && p[1] >= 190 && p[2] >= 190;
  };
  if (rgb.size() < static_cast<size_t>(area.width) * static_cast<size_t>(area.height) * 3) return false;
  for (int py = 0; py < area.height; ++py) {
    if (light(0, py)) continue;
    int run = 0;
    for (int px = 0; px < area.width; ++px) {
      run = light(px, py) ? run + 1 : 0;
      if (run == kMinWidth) {
        *x = px - kMinWidth / 2;
        *y = py + 8;
        return true;
      }
    }
  }
  return false;
}

class DesktopTest : public ::testing::Test {
 protected:
  // One connection for the whole run: the server resets when its last
  // client leaves, and would refuse connections meanwhile.
  static void SetUpTestSuite() { session = new XSession; }
  static void TearDownTestSuite() {
    delete session;
    session = nullptr;
  }

  void SetUp() override {
    if (!x.problem().empty()) GTEST_SKIP() << x.problem();
    char pattern[] = "/tmp/brillora-desktop-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    home = pattern;
    // A stand-in for the launcher: records its arguments, one per line.
    std::filesystem::create_directories(home + "/bin");
    const std::string opener = home + "/bin/xdg-open";
    std::ofstream(opener) << "#!/bin/sh\nprintf '%s\\n' \"$@\" >> '" << OpenerLog() << "'\n";
    chmod(opener.c_str(), 0755);
  }

  void TearDown() override {
    app.Kill();
    std::error_code ignored;
    if (!home.empty()) std::filesystem::remove_all(home, ignored);
  }

  std::string DataFolder() const { return home + "/Documents/Brillora/"; }
  std::string OpenerLog() const { return home + "/opened.txt"; }

  // Starts the program and waits for its window; 0 when none appeared.
  // scale: Qt's scale factor, 2 for a screen of double density; more:
  // further "NAME=value" entries of its environment.
  Window Launch(const std::vector<std::string>& arguments = {}, const std::string& scale = "1",
                const std::vector<std::string>& more = {}) {
    const char* path = getenv("PATH");
    std::vector<std::string> environment = {
        "HOME=" + home,           "PATH=" + home + "/bin:" + (path ? path : "/usr/bin:/bin"),
        "XDG_RUNTIME_DIR=" + home, "XDG_CONFIG_HOME=", "XDG_DOCUMENTS_DIR=", "WAYLAND_DISPLAY=",
        "QT_QPA_PLATFORM=xcb",     "QT_SCALE_FACTOR=" + scale};
    environment.insert(environment.end(), more.begin(), more.end());
    const bool started = app.Start(BRILLORA_EXECUTABLE, arguments, environment);
    EXPECT_TRUE(started);
    if (!started) return 0;
    Window window = 0;
    WaitUntil([&] { return (window = x.FindWindow(app.pid(), "Brillora")) != 0 || !app.Running(); }, kStartSeconds);
    if (window != 0) {
      x.Focus(window);
      // A few frames, so that the first picture is on screen.
      Settle(1.0);
    }
    return window;
  }

  // Closes the window as a window manager would and expects a clean exit.
  void CloseAndExpectExit(Window window) {
    x.RequestClose(window);
    int status = -1;
    ASSERT_TRUE(app.WaitForExit(kActionSeconds, &status)) << "the program did not quit";
    EXPECT_EQ(status, 0);
  }

  bool TitleBecomes(Window window, const std::string& title) {
    return WaitUntil([&] { return x.Title(window) == title; }, kActionSeconds);
  }

  void SaveScreenshot(const std::string& name) {
    std::filesystem::create_directories(BRILLORA_TEST_OUTPUT_DIR);
    EXPECT_TRUE(x.SaveScreenshot(std::string(BRILLORA_TEST_OUTPUT_DIR) + "/" + name));
  }

  // A round brilliant as a GemCad file, or as our own.
  std::string WriteRound(const std::string& extension) {
    GemDesign design;
    testutil::CutRoundBrilliant(design);
    const std::string path = home + "/round." + extension;
    const WriterSettings settings;
    const int written =
        extension == "gem" ? design.WriteGem(path.c_str(), settings) : design.WriteBrl(path.c_str(), settings);
    EXPECT_EQ(written, 0);
    return path;
  }

  // Opens a menu of the menu bar by clicking "File" (always the first title)
  // and moving right from there.
  void OpenMenu(Window window, int menuIndex) {
    const WindowGeometry frame = x.Geometry(window);
    x.Click(frame.x + 15, frame.y + 10);
    for (int i = 0; i < menuIndex; ++i) x.Tap("Right");
  }

  static XSession* session;
  XSession& x = *session;
  AppProcess app;
  std::string home;
};

XSession* DesktopTest::session = nullptr;

TEST_F(DesktopTest, FirstStartShowsTheDefaultWindowAndSavesItsFrameOnClose) {
  const Window window = Launch();
  ASSERT_NE(window, 0u) << "no window appeared";
  const WindowGeometry frame = x.Geometry(window);
  EXPECT_EQ(frame.x, 0);
  EXPECT_EQ(frame.y, 0);
  EXPECT_EQ(frame.width, 800);
  EXPECT_EQ(frame.height, 600);
  EXPECT_EQ(x.Title(window), "Brillora 1.1.0");
  SaveScreenshot("shell-first-start.png");
  for (const char* folder : {"", "Languages", "Designs", "LightingModels", "Animations"})
    EXPECT_TRUE(std::filesystem::is_directory(DataFolder() + folder)) << folder;

  CloseAndExpectExit(window);
  const std::string config = ReadFile(DataFolder() + "config");
  int value = -1;
  for (const auto& [key, expected] : {std::pair{"WINDOW_POS_X", 0}, std::pair{"WINDOW_POS_Y", 0},
                                      std::pair{"WINDOW_WIDTH", 800}, std::pair{"WINDOW_HEIGHT", 600}}) {
    ASSERT_TRUE(ReadIntSetting(config, key, &value)) << key << " in\n" << config;
    EXPECT_EQ(value, expected) << key;
  }
}

TEST_F(DesktopTest, TheNextStartRestoresAMovedAndResizedFrame) {
  Window window = Launch();
  ASSERT_NE(window, 0u);
  const WindowGeometry moved{120, 90, 900, 680};
  x.MoveResize(window, moved);
  ASSERT_TRUE(WaitUntil(
      [&] {
        const WindowGeometry now = x.Geometry(window);
        return now.x == moved.x && now.y == moved.y && now.width == moved.width && now.height == moved.height;
      },
      kActionSeconds));
  Settle(0.5);  // Qt takes the new geometry in
  CloseAndExpectExit(window);

  window = Launch();
  ASSERT_NE(window, 0u);
  const WindowGeometry restored = x.Geometry(window);
  EXPECT_EQ(restored.x, moved.x);
  EXPECT_EQ(restored.y, moved.y);
  EXPECT_EQ(restored.width, moved.width);
  EXPECT_EQ(restored.height, moved.height);
  CloseAndExpectExit(window);
}

TEST_F(DesktopTest, AGemPathOnTheCommandLineOpensThatDesignAndCtrlNReplacesIt) {
  const Window window = Launch({WriteRound("gem")});
  ASSERT_NE(window, 0u);
  EXPECT_TRUE(TitleBecomes(window, "round - Brillora 1.1.0")) << x.Title(window);
  SaveScreenshot("shell-round-gem.png");
  // File > New through its key equivalent.
  x.Chord({"Control_L", "n"});
  EXPECT_TRUE(TitleBecomes(window, "Brillora 1.1.0")) << x.Title(window);
  CloseAndExpectExit(window);
}

TEST_F(DesktopTest, CtrlShiftSReachesTheCoreWhichAsksForASaveName) {
  // Save As has no menu shortcut: the keys go through the key map to the
  // core's own shortcut handling, which opens the save panel. (Save of a
  // .brl design writes in place without a panel, so the panel shows that
  // Shift arrived with Command and 'S'.)
  const Window window = Launch({WriteRound("brl")});
  ASSERT_NE(window, 0u);
  ASSERT_TRUE(TitleBecomes(window, "round - Brillora 1.1.0"));
  const std::string path = home + "/round.brl";
  const auto written = std::filesystem::last_write_time(path);
  x.Chord({"Control_L", "s"});
  EXPECT_TRUE(WaitUntil([&] { return std::filesystem::last_write_time(path) != written; }, kActionSeconds))
      << "Save did not write the design in place";
  EXPECT_EQ(x.FindWindow(app.pid(), "Save design as"), 0u) << "Save of a .brl design asked for a name";
  x.Chord({"Control_L", "Shift_L", "s"});
  Window panel = 0;
  ASSERT_TRUE(WaitUntil([&] { return (panel = x.FindWindow(app.pid(), "Save design as")) != 0; }, kActionSeconds));
  SaveScreenshot("shell-save-panel.png");
  x.Focus(panel);
  x.Tap("Escape");
  EXPECT_TRUE(WaitUntil([&] { return x.FindWindow(app.pid(), "Save design as") == 0; }, kActionSeconds));
  // Frames and input resume: Ctrl+N still reaches the core.
  x.Focus(window);
  x.Chord({"Control_L", "n"});
  EXPECT_TRUE(TitleBecomes(window, "Brillora 1.1.0")) << x.Title(window);
  CloseAndExpectExit(window);
}

TEST_F(DesktopTest, HelpUsersManualHandsTheManualToTheOpener) {
  const Window window = Launch();
  ASSERT_NE(window, 0u);
  OpenMenu(window, 4);  // Help
  x.Tap("Return");      // its first item: User's Manual
  const std::string manual = DataFolder() + "User Manual 1.1.pdf";
  EXPECT_TRUE(WaitUntil([&] { return ReadFile(OpenerLog()) == manual + "\n"; }, kActionSeconds))
      << "the opener got: " << ReadFile(OpenerLog());
  EXPECT_GT(std::filesystem::file_size(manual), 1000u);
  CloseAndExpectExit(window);
}

TEST_F(DesktopTest, ClosingWithUnsavedChangesKeepsTheWindowAndAsksAndYesQuits) {
  // On a double-density screen too: the click on Yes must land where the
  // button is drawn.
  for (const std::string scale : {"1", "2"}) {
    SCOPED_TRACE("scale factor " + scale);
    const Window window = Launch({WriteRound("gem")}, scale);
    ASSERT_NE(window, 0u);
    ASSERT_TRUE(TitleBecomes(window, "round - Brillora 1.1.0"));
    // Edit > Flip Crown-Pavilion (the sixth item) changes the design.
    OpenMenu(window, 1);
    for (int i = 0; i < 5; ++i) x.Tap("Down");
    x.Tap("Return");
    Settle(0.5);
    const WindowGeometry frame = x.Geometry(window);
    const std::vector<unsigned char> before = x.Pixels(frame);

    x.RequestClose(window);
    // The core's question is drawn over the view with its buttons, and the window stays.
    int yesX = 0, yesY = 0;
    EXPECT_TRUE(WaitUntil(
        [&] {
          const std::vector<unsigned char> now = x.Pixels(frame);
          return now != before && FindFirstButton(now, frame, &yesX, &yesY);
        },
        kActionSeconds))
        << "no question with buttons appeared";
    EXPECT_TRUE(app.Running()) << "the program quit with unsaved changes";
    EXPECT_TRUE(x.IsShown(window));
    SaveScreenshot("shell-unsaved-changes-x" + scale + ".png");

    // Yes quits without asking again, and the frame is saved on the way.
    ASSERT_TRUE(FindFirstButton(x.Pixels(frame), frame, &yesX, &yesY)) << "no button found";
    x.Click(frame.x + yesX, frame.y + yesY);
    int status = -1;
    ASSERT_TRUE(app.WaitForExit(kActionSeconds, &status)) << "Yes did not quit";
    EXPECT_EQ(status, 0);
    int width = 0;
    EXPECT_TRUE(ReadIntSetting(ReadFile(DataFolder() + "config"), "WINDOW_WIDTH", &width));
    if (scale == "1") {
      EXPECT_EQ(width, 800);
    }
  }
}

TEST_F(DesktopTest, AnIdleWindowStopsItsFrameTimerAndAFinishedRenderWakesIt) {
  const std::string log = home + "/frames.log";
  const Window window = Launch({WriteRound("gem")}, "1", {"BRILLORA_FRAME_LOG=" + log});
  ASSERT_NE(window, 0u);
  ASSERT_TRUE(TitleBecomes(window, "round - Brillora 1.1.0"));
  // The design is rendered and refined, then nothing moves: the timer stops.
  ASSERT_TRUE(WaitUntil([&] { return CountLines(LogLines(log), "timer stopped") >= 1; }, kSettleGuardSeconds))
      << "the timer never stopped";
  SaveScreenshot("shell-idle.png");
  // The jobs' ends woke the view: a frame asked for by the render engine.
  std::vector<std::string> lines = LogLines(log);
  EXPECT_GE(CountLines(lines, "wake request"), 1u);

  // A double click on the render view's image renders the stone again: the
  // click wakes the view, the finished render wakes it once more, and then
  // the timer stops again.
  const WindowGeometry frame = x.Geometry(window);
  const size_t before = lines.size();
  x.Click(frame.x + 456, frame.y + 515);
  x.Click(frame.x + 456, frame.y + 515);
  ASSERT_TRUE(WaitUntil([&] { return CountLines(LogLines(log), "timer stopped") >= 2; }, kSettleGuardSeconds))
      << "the timer did not stop again";
  lines = LogLines(log);
  bool input = false, render = false;
  for (size_t i = before; i < lines.size() && lines[i] != "timer stopped"; ++i) {
    if (lines[i] == "wake input") input = true;
    if (input && lines[i] == "wake request") render = true;
  }
  EXPECT_TRUE(input) << "the clicks did not wake the view";
  EXPECT_TRUE(render) << "no finished render woke the view after the clicks";
  CloseAndExpectExit(window);

  // Once stopped, the timer stays stopped until something wakes it: any
  // frame drawn meanwhile (an expose) repeats the picture.
  lines = LogLines(log);
  for (size_t i = 0; i < lines.size(); ++i) {
    if (lines[i] != "timer stopped") continue;
    size_t next = i + 1;
    while (next < lines.size() && lines[next] == "frame still") ++next;
    if (next < lines.size()) {
      EXPECT_EQ(lines[next].rfind("wake ", 0), 0u) << "line " << next << " after a stop: " << lines[next];
    }
  }
}

}  // namespace
