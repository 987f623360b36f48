// Start-up, the data folder, resizing, input delivery, the window frame and
// shut-down, driven through the core's entry functions with no window.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/AppFolders.h"
#include "framework/config/ConfigFile.h"
#include "framework/gl/BitmapFont.h"
#include "framework/ui/KeyboardManager.h"
#include "framework/ui/UISoftKB.h"
#include "model/TextField.h"
#include "tests/app/CoreTestSupport.h"

namespace {

namespace fs = std::filesystem;
using coretest::CoreApp;

// A control on MainView that records the pointer events reaching it.
struct Probe : UIControl {
  // The parent is MainViewInstance, so a CoreApp must already be running when a Probe is made. The
  // 800 by 800 bounds cover the whole virtual screen in the tests here: it is 800 units wide, and
  // a square window makes it 800 high.
  Probe() : UIControl(MainViewInstance) {
    SetBounds(0.0f, 0.0f, 800.0f, 800.0f);
    MainViewInstance->AddChild(this);
  }
  // The probe lives on the test's stack, so it takes itself off MainView before it goes. Declared
  // after the CoreApp, it is destroyed first; the null check covers a MainView that has already
  // been shut down.
  ~Probe() override {
    if (MainViewInstance) MainViewInstance->RemoveChild(this);
  }
  UIControl* HitTest(int, float x, float y) override {
    return (x >= left && x <= right && y >= top && y <= bottom) ? this : nullptr;
  }
  bool OnPointerDown(int id, float x, float y) override {
    downId = id;
    downX = x;
    downY = y;
    return true;
  }
  void OnScroll(int steps, float x, float y) override {
    scrollSteps = steps;
    scrollX = x;
    scrollY = y;
  }
  void Draw() override {}

  // The tests press with ids 0 and 1 and scroll by -3 steps, so these start values show that no
  // event has arrived yet.
  int downId = -1, scrollSteps = 0;
  float downX = -1.0f, downY = -1.0f, scrollX = -1.0f, scrollY = -1.0f;
};

TEST(CoreStartup, FirstStartCreatesTheDataFoldersAndTakesEveryDefault) {
  CoreApp app;
  const std::string data = app.Documents() + "/Brillora/";
  EXPECT_EQ(app.DataFolder(), data);
  for (const char* sub : kAppDataSubFolders) EXPECT_TRUE(fs::is_directory(data + sub)) << sub;

  EXPECT_FALSE(LineSmoothing);
  EXPECT_FLOAT_EQ(LineWidth, 0.7f);
  EXPECT_FLOAT_EQ(UIScale, 1.0f);
  EXPECT_FALSE(UseSystemOpenDialog);
  EXPECT_FALSE(ForceTouchscreen);
  EXPECT_EQ(TouchScreenMode, 0);
  EXPECT_EQ(GetSavedWindowX(), 0);
  EXPECT_EQ(GetSavedWindowY(), 0);
  EXPECT_EQ(GetSavedWindowWidth(), 800);
  EXPECT_EQ(GetSavedWindowHeight(), 600);
  EXPECT_EQ(app.Design().gearTeeth, 96);
  EXPECT_STREQ(CurrentDesignPath, "");
  EXPECT_EQ(HasUnsavedChanges(), 0);
  for (int i = 0; i < 4; ++i)
    EXPECT_FLOAT_EQ(ThemeColours[ColourWindowBackground][i], DarkThemeColours[ColourWindowBackground][i]);

  // The singletons, with MainView as the pointer root; resources wait for a GL context.
  ASSERT_NE(MainViewInstance, nullptr);
  EXPECT_EQ(CoreApp::Root(), MainViewInstance);
  EXPECT_EQ(gKeyboardManager->GetFocus(), MainViewInstance);
  EXPECT_NE(gSoftKB, nullptr);
  ASSERT_NE(gUIResources, nullptr);
  EXPECT_EQ(gUIResources->dirty, 1);
  EXPECT_EQ(UIFont, nullptr);
}

TEST(CoreStartup, SettingsOfTheSettingsFileAreTakenAtStart) {
  CoreApp app(
      "B ENABLE_LINE_SMOOTHING TRUE\nF LINE_WIDTH 2.5\nI INDEXGEAR 80\nF UI_SCALE 1.25\n"
      "I WINDOW_POS_X -40\nI WINDOW_POS_Y 30\nI WINDOW_WIDTH 5000\nI WINDOW_HEIGHT 700\n"
      "B USE_SYSTEM_OPEN_DIALOG TRUE\nB FORCE_TOUCHSCREEN TRUE\n");
  EXPECT_TRUE(LineSmoothing);
  EXPECT_FLOAT_EQ(LineWidth, 2.5f);
  EXPECT_EQ(app.Design().gearTeeth, 80);
  EXPECT_FLOAT_EQ(UIScale, 1.25f);
  EXPECT_TRUE(UseSystemOpenDialog);
  EXPECT_TRUE(ForceTouchscreen);
  // No entry sets the touch mode itself; 1 follows from FORCE_TOUCHSCREEN, as the default without
  // it is 0.
  EXPECT_EQ(TouchScreenMode, 1);
  EXPECT_TRUE(UseVirtualKeyboards);  // follows FORCE_TOUCHSCREEN when not set itself
  // The frame as stored: fitting it to the screen is the shell's work.
  EXPECT_EQ(GetSavedWindowX(), -40);
  EXPECT_EQ(GetSavedWindowY(), 30);
  EXPECT_EQ(GetSavedWindowWidth(), 5000);
  EXPECT_EQ(GetSavedWindowHeight(), 700);
}

TEST(CoreStartup, UnusableStoredValuesFallBackToSafeOnes) {
  // Two rules apply to the scale. A positive number out of range goes to the nearer limit (0.1 to
  // 0.5, 9 to 1.5), while a negative, unreadable or wrongly typed value gives the default 1.0, not
  // the lower limit.
  const struct {
    const char* config;
    float scale;
    int gear;
  } cases[] = {
      {"F UI_SCALE 0.1\n", 0.5f, 96},
      {"F UI_SCALE 9\n", 1.5f, 96},
      {"F UI_SCALE abc\n", 1.0f, 96},  // not a number
      {"F UI_SCALE -2\n", 1.0f, 96},
      {"S UI_SCALE 1.2\n", 1.0f, 96},  // not a float entry
      {"I INDEXGEAR 0\n", 1.0f, 96},   // a gear needs teeth
      {"I INDEXGEAR -5\n", 1.0f, 96},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.config);
    // Settings are taken at start, so each case needs a core of its own.
    CoreApp app(c.config);
    EXPECT_FLOAT_EQ(UIScale, c.scale);
    EXPECT_EQ(app.Design().gearTeeth, c.gear);
  }
}

TEST(CoreStartup, DataFolderPathIsBuiltOnceWithOneSeparatorAndBounded) {
  TempFolder temp;
  const std::string docs = temp / "docs";
  // The argument may end in a separator or not; the folder has exactly one either way and itself
  // ends in one. The 230-character name is still below the usual limit of 255 for a single name,
  // so it is the length of the whole path that gets it refused.
  const struct {
    std::string argument;
    bool ok;
    std::string folder;
  } cases[] = {
      {docs, true, docs + "/Brillora/"},
      {docs + "/", true, docs + "/Brillora/"},
      {"", false, ""},
      // Too long for the longest name put into the data folder: refused, not cut.
      {temp.path() + "/" + std::string(230, 'd'), false, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.argument);
    // Spoils the path left by the case before. A refused call must therefore empty AppDataFolder
    // itself; merely leaving it alone would fail the comparison with "".
    AppDataFolder[0] = 'x';
    EXPECT_EQ(CreateAppFolders(c.argument.c_str()), c.ok);
    EXPECT_EQ(std::string(AppDataFolder), c.folder);
    if (c.ok) {
      EXPECT_TRUE(fs::is_directory(c.folder + "Designs/"));
    }
  }
  EXPECT_FALSE(CreateAppFolders(nullptr));
  // The refused path left nothing behind.
  EXPECT_FALSE(fs::exists(temp.path() + "/" + std::string(230, 'd')));
  // The path is process-wide, so it is emptied before the temporary folder it could point into
  // goes out of use.
  AppDataFolder[0] = '\0';
}

TEST(CoreStartup, WithoutADataFolderNoSettingsFileIsWrittenAnywhere) {
  TempFolder temp;
  coretest::ResetProcessState();
  const fs::path previous = fs::current_path();
  // With an empty data folder, a path such as data folder plus "config" would turn relative and
  // land in the current directory. Working from an empty temporary folder makes such a stray file
  // visible to the is_empty check at the end.
  fs::current_path(temp.path());
  InitApp();
  SaveWindowX(12);  // a setter rewrites the settings file
  EXPECT_EQ(GetSavedWindowX(), 12);
  ReleaseGraphics();
  ShutdownApp();
  // The current directory belongs to the whole process, so it is put back for the tests that
  // follow. The checks above are EXPECT, not ASSERT, so that a failure still reaches this line.
  fs::current_path(previous);
  EXPECT_TRUE(fs::is_empty(temp.path()));
}

TEST(CoreStartup, DocumentsFolderComesFromTheUserDirsFile) {
  const std::string home = "/home/ann";
  // The last valid assignment wins, leading blanks and a carriage return are tolerated, a trailing
  // slash is dropped and \" becomes a plain quote. $HOME counts only as a whole name, so $HOMEWORK
  // is refused, and the key must match exactly, so XDG_DOCUMENTS_DIRS is another setting.
  const struct {
    std::string text;
    bool found;
    std::string folder;
  } cases[] = {
      {"XDG_DOCUMENTS_DIR=\"$HOME/Docs\"\n", true, "/home/ann/Docs"},
      {"# comment\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\n  XDG_DOCUMENTS_DIR=\"/data/papers/\"\r\n", true,
       "/data/papers"},
      {"XDG_DOCUMENTS_DIR=\"$HOME/My \\\"Docs\\\"\"", true, "/home/ann/My \"Docs\""},
      {"XDG_DOCUMENTS_DIR=\"$HOME/a\"\nXDG_DOCUMENTS_DIR=\"$HOME/b\"\n", true, "/home/ann/b"},
      {"XDG_DOCUMENTS_DIR=\"$HOME/\"\n", false, ""},  // the home folder: no documents folder
      {"XDG_DOCUMENTS_DIR=\"Documents\"\n", false, ""},  // relative
      {"XDG_DOCUMENTS_DIR=\"$HOMEWORK/x\"\n", false, ""},
      {"XDG_DOCUMENTS_DIR=\"$HOME/open\n", false, ""},  // no closing quote
      {"XDG_DOCUMENTS_DIRS=\"$HOME/x\"\n", false, ""},
      {"#XDG_DOCUMENTS_DIR=\"$HOME/x\"\n", false, ""},
      {"", false, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    // A marker value: when nothing is found, the output string must keep what the caller had in
    // it.
    std::string folder = "unchanged";
    EXPECT_EQ(DocumentsFolderFromUserDirs(c.text, home, &folder), c.found);
    EXPECT_EQ(folder, c.found ? c.folder : "unchanged");
  }
}

TEST(CoreStartup, UserDocumentsFolderReadsTheFileOrFallsBackToHomeDocuments) {
  TempFolder temp;
  const char* oldHome = std::getenv("HOME");
  // The value is copied because setenv and unsetenv may invalidate the text getenv returned. The
  // old pointer serves afterwards only to tell whether the variable was set.
  const std::string savedHome = oldHome ? oldHome : "";
  const char* oldConfig = std::getenv("XDG_CONFIG_HOME");
  const std::string savedConfig = oldConfig ? oldConfig : "";

  setenv("HOME", temp.path().c_str(), 1);
  unsetenv("XDG_CONFIG_HOME");
  EXPECT_EQ(UserDocumentsFolder(), temp.path() + "/Documents");
  fs::create_directories(temp / ".config");
  WriteWholeFile(temp / ".config/user-dirs.dirs", "XDG_DOCUMENTS_DIR=\"$HOME/Papiere\"\n");
  EXPECT_EQ(UserDocumentsFolder(), temp.path() + "/Papiere");
  fs::create_directories(temp / "cfg");
  // The file under .config still exists and names another folder, so the result shows that
  // XDG_CONFIG_HOME takes precedence over it.
  WriteWholeFile(temp / "cfg/user-dirs.dirs", "XDG_DOCUMENTS_DIR=\"/srv/docs\"\n");
  setenv("XDG_CONFIG_HOME", (temp / "cfg").c_str(), 1);
  EXPECT_EQ(UserDocumentsFolder(), "/srv/docs");
  unsetenv("HOME");
  // The file in cfg still names an absolute folder, yet without HOME the answer is empty.
  EXPECT_EQ(UserDocumentsFolder(), "");

  // If HOME was unset at the start, nothing is needed here, as it has just been unset above.
  if (oldHome) setenv("HOME", savedHome.c_str(), 1);
  if (oldConfig) setenv("XDG_CONFIG_HOME", savedConfig.c_str(), 1);
  else unsetenv("XDG_CONFIG_HOME");
}

TEST(CoreStartup, LanguageNameBecomesAPlainFileNameOnly) {
  // Letters, digits, '_' and '-' pass. A dot, slash or blank refuses the whole name rather than
  // being stripped from it, so "fr.txt" gives "english" and not "fr".
  const struct {
    const char* setting;
    const char* base;
  } cases[] = {
      {"english", "english"}, {"deutsch_CH-1", "deutsch_CH-1"}, {"../../etc/passwd", "english"},
      {"fr.txt", "english"},  {"a b", "english"},               {"", "english"},
  };
  for (const auto& c : cases) EXPECT_EQ(LanguageFileBase(c.setting), c.base) << c.setting;
  EXPECT_EQ(LanguageFileBase(nullptr), "english");

  // InitApp reads the named file from Languages/, and "english" for a name it refuses.
  for (const char* setting : {"klingon", "../klingon"}) {
    SCOPED_TRACE(setting);
    TempFolder temp;
    coretest::ResetProcessState();
    // The folders must exist before the files are written, and the files before InitApp, which
    // reads them.
    ASSERT_TRUE(CreateAppFolders((temp / "docs").c_str()));
    const std::string data = AppDataFolder;
    WriteWholeFile(data + "config", std::string("S LANGUAGE ") + setting + "\n");
    WriteWholeFile(data + "Languages/klingon.txt", "HELLO qapla\n");
    WriteWholeFile(data + "Languages/english.txt", "HELLO hello\n");
    // Bait: "../klingon" taken from Languages/ would lead to this file, and HELLO would read
    // "escaped".
    WriteWholeFile(data + "klingon.txt", "HELLO escaped\n");
    InitApp();
    const bool plain = std::string(setting) == "klingon";
    EXPECT_STREQ(LanguageConfig->GetString("HELLO", ""), plain ? "qapla" : "hello");
    ReleaseGraphics();
    ShutdownApp();
  }
  coretest::ResetProcessState();
}

TEST(CoreStartup, ResizeSetsTheVirtualScreenAndPointersAreScaledIntoIt) {
  CoreApp app;
  Probe probe;

  // The virtual screen is always 800 units wide and its height keeps the window's proportions: 800
  // * 900 / 1600 = 450. Pointer positions shrink by the same 800 / 1600, so pixel (800, 450)
  // arrives as (400, 225).
  ResizeView(1600, 900);
  EXPECT_EQ(WindowPixelWidth, 1600);
  EXPECT_EQ(WindowPixelHeight, 900);
  EXPECT_FLOAT_EQ(VirtualScreenWidth, 800.0f);
  EXPECT_FLOAT_EQ(VirtualScreenHeight, 450.0f);
  HandleMouseDown(0, 800, 450);
  EXPECT_EQ(probe.downId, 0);
  EXPECT_FLOAT_EQ(probe.downX, 400.0f);
  EXPECT_FLOAT_EQ(probe.downY, 225.0f);
  HandleMouseUp(0, 800, 450);
  HandleScrollWheel(-3, 400, 90);
  EXPECT_EQ(probe.scrollSteps, -3);
  EXPECT_FLOAT_EQ(probe.scrollX, 200.0f);
  EXPECT_FLOAT_EQ(probe.scrollY, 45.0f);

  ResizeView(1000, 1000);
  EXPECT_FLOAT_EQ(VirtualScreenHeight, 800.0f);
  EXPECT_FLOAT_EQ(MainViewInstance->bottom, 800.0f);  // laid out for the new size

  // A zero (or absurd) size is ignored: every conversion divides by it.
  for (auto [w, h] : {std::pair{0u, 600u}, {800u, 0u}, {0u, 0u}, {1u << 30, 600u}}) {
    ResizeView(w, h);
    EXPECT_EQ(WindowPixelWidth, 1000);
    EXPECT_EQ(WindowPixelHeight, 1000);
    EXPECT_FLOAT_EQ(VirtualScreenHeight, 800.0f);
  }
  // The scale is still that of the 1000 by 1000 window, 0.8 units per pixel, so (500, 250) arrives
  // as (400, 200) after the refused sizes.
  HandleMouseDown(1, 500, 250);
  EXPECT_EQ(probe.downId, 1);
  EXPECT_FLOAT_EQ(probe.downX, 400.0f);
  EXPECT_FLOAT_EQ(probe.downY, 200.0f);
  HandleMouseUp(1, 500, 250);
}

TEST(CoreStartup, DevicePixelRatioSizesControlsByLogicalPixels) {
  CoreApp app;
  ResizeView(1024, 768);
  const float unit = UIMetrics[MetricUnit];
  // Twice the pixels at ratio 2 is the same 1024 by 768 logical window, so the unit must not
  // change.
  SetDevicePixelRatio(2.0f);
  ResizeView(2048, 1536);
  EXPECT_FLOAT_EQ(UIMetrics[MetricUnit], unit);
  EXPECT_FLOAT_EQ(VirtualScreenHeight, 600.0f);
  for (float bad : {0.0f, -1.0f, NAN, INFINITY}) {
    SetDevicePixelRatio(bad);
    EXPECT_FLOAT_EQ(GetDevicePixelRatio(), 2.0f);
  }
  SetDevicePixelRatio(1.0f);
  // At ratio 1 the window is 2048 logical pixels wide, still mapped to 800 units, so a control of
  // the same logical size takes half as many units.
  ResizeView(2048, 1536);
  EXPECT_FLOAT_EQ(UIMetrics[MetricUnit], unit * 0.5f);
}

TEST(CoreStartup, KeyEntriesRecordStatesAndIgnoreTheNoKeyCode) {
  CoreApp app;
  HandleKeyDown(KeyCodes::None);
  HandleKeyUp(KeyCodes::None);
  for (uint8_t state : gKeyboardManager->keyStates) ASSERT_EQ(state, 0);
  HandleKeyDown('A');
  EXPECT_TRUE(QueryKeyDown('A'));
  HandleKeyUp('A');
  EXPECT_FALSE(QueryKeyDown('A'));
  HandleKeyDown(KeyCodes::Shift);
  // Shift gets no key-up here; ResetInput alone has to release it.
  ResetInput();
  EXPECT_FALSE(QueryKeyDown(KeyCodes::Shift));
}

TEST(CoreStartup, DocumentQueriesAndQuitRequests) {
  CoreApp app;
  SetUnsavedChanges(1);
  EXPECT_EQ(HasUnsavedChanges(), 1);
  FileWriteInProgress = true;  // unforced changes wait for the write
  SetUnsavedChanges(0);
  EXPECT_EQ(HasUnsavedChanges(), 1);
  FileWriteInProgress = false;
  SetUnsavedChanges(0);
  EXPECT_EQ(HasUnsavedChanges(), 0);

  // With no unsaved changes both calls answer 1, but only the call with 0 queues the Quit code.
  // Draining in between keeps the two apart.
  EXPECT_EQ(RequestQuit(1), 1);
  EXPECT_TRUE(CoreApp::Drain().empty());
  EXPECT_EQ(RequestQuit(0), 1);
  EXPECT_EQ(CoreApp::Drain(), std::vector<uint32_t>{ReturnCodes::Quit});

  EXPECT_STREQ(GetWindowTitle(), "Brillora 1.1.0");
  CopyTextField(app.Design().fileBaseName, "Oval");
  EXPECT_STREQ(GetWindowTitle(), "Oval - Brillora 1.1.0");
  // The longest name the field holds beside its terminator; the title must carry it uncut along
  // with the suffix.
  const std::string longName(kFileBaseNameSize - 1, 'n');
  CopyTextField(app.Design().fileBaseName, longName.c_str());
  EXPECT_EQ(std::string(GetWindowTitle()), longName + " - Brillora 1.1.0");
}

TEST(CoreStartup, WindowFrameIsWrittenToTheSettingsFile) {
  CoreApp app;
  SaveWindowX(15);
  SaveWindowY(25);
  SaveWindowWidth(1280);
  SaveWindowHeight(720);
  // A second ConfigFile reads the file from disk while the app still runs, which shows that the
  // setters write at once and not at shut-down.
  ConfigFile stored(false, ConfigFile::TypeNone);
  ASSERT_TRUE(stored.Load((app.DataFolder() + "config").c_str()));
  EXPECT_EQ(stored.GetInt("WINDOW_POS_X", 0), 15);
  EXPECT_EQ(stored.GetInt("WINDOW_POS_Y", 0), 25);
  EXPECT_EQ(stored.GetInt("WINDOW_WIDTH", 0), 1280);
  EXPECT_EQ(stored.GetInt("WINDOW_HEIGHT", 0), 720);
}

TEST(CoreStartup, ShutDownReleasesEverySingletonInOrder) {
  CoreApp app;
  // Graphics go first: this call frees the resources and input managers but leaves MainView, which
  // ShutdownApp then releases with the design and both configurations.
  ReleaseGraphics();
  EXPECT_EQ(gUIResources, nullptr);
  EXPECT_EQ(gPointerManager, nullptr);
  EXPECT_EQ(gKeyboardManager, nullptr);
  EXPECT_EQ(UIFont, nullptr);
  EXPECT_NE(MainViewInstance, nullptr);
  // Entries reaching a released singleton do nothing.
  ResizeView(640, 480);
  HandleMouseDown(0, 1, 1);
  HandleKeyDown('A');
  EXPECT_FALSE(QueryKeyDown('A'));

  ShutdownApp();
  EXPECT_EQ(MainViewInstance, nullptr);
  EXPECT_EQ(CurrentDesign, nullptr);
  EXPECT_EQ(SettingsConfig, nullptr);
  EXPECT_EQ(LanguageConfig, nullptr);
  EXPECT_EQ(gSoftKB, nullptr);
  HandleMenuCommand(0, 0);  // no MainView: nothing
  EXPECT_STREQ(GetWindowTitle(), "Brillora 1.1.0");
}

}  // namespace
