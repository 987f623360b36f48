// The preferences dialog: settings read at construction and on Show, the
// controls taking effect at once, the keys written on close, Restore
// defaults, the home folder, and dragging by the title bar.

#include "app/PreferencesDialog.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "framework/config/ConfigFile.h"
#include "framework/ui/UIHueSlider.h"
#include "framework/ui/UIImageSelector.h"
#include "framework/ui/UIPropertyCheckbox.h"
#include "framework/ui/UIPropertyList.h"
#include "tests/app/CoreTestSupport.h"

namespace {

using coretest::CoreApp;

UIPreferencesDialog& Open(CoreApp& app) {
  HandleMenuCommand(1, 7);
  EXPECT_EQ(CoreApp::Root(), app.View().preferences);
  return *app.View().preferences;
}

void ClickControl(const UIControl* c) { CoreApp::Click(c->centreX, c->centreY); }

// The settings file as written, read back by a fresh store.
std::unique_ptr<ConfigFile> StoredSettings(const CoreApp& app) {
  auto stored = std::make_unique<ConfigFile>(false, ConfigFile::TypeNone);
  stored->Load((app.DataFolder() + "config").c_str());
  return stored;
}

bool SameColour(const float a[4], const float b[4]) {
  for (int i = 0; i < 4; ++i)
    if (std::fabs(a[i] - b[i]) > 1e-6f) return false;
  return true;
}

TEST(Preferences, StoredValuesAreClampedWhereTheyAreShown) {
  const struct {
    const char* config;
    int precision;
    float hue;
    int layout;
  } cases[] = {
      {"", 2, 60.0f, 0},
      {"I INSTRUCTION_ANGLE_PRECISION 0\n", 1, 60.0f, 0},
      {"I INSTRUCTION_ANGLE_PRECISION 7\nF THEME_HL_HUE 400\n", 3, 360.0f, 0},
      {"F THEME_HL_HUE -5\nS PRINT_LAYOUT classic\n", 2, 0.0f, 1},
      {"S PRINT_LAYOUT Landscape\n", 2, 60.0f, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.config);
    CoreApp app(c.config);
    UIPreferencesDialog& prefs = Open(app);
    EXPECT_EQ(prefs.Precision(), c.precision);
    EXPECT_FLOAT_EQ(prefs.hueSlider->hue, c.hue);
    EXPECT_EQ(prefs.printLayoutList->selected, c.layout);
  }
  EXPECT_FLOAT_EQ(ClampUIScale(NAN), 1.0f);
  EXPECT_FLOAT_EQ(ClampThemeHue(NAN), 60.0f);
}

TEST(Preferences, ThemeAtStartAndThemeHueAndPrecisionAtOnce) {
  CoreApp app("S THEME light\nF THEME_HL_HUE 200\n");
  EXPECT_TRUE(SameColour(ThemeColours[ColourWindowBackground], LightThemeColours[ColourWindowBackground]));
  UIPreferencesDialog& prefs = Open(app);
  EXPECT_EQ(prefs.themeList->selected, 0);
  const float before[4] = {ThemeColours[ColourAccent75][0], ThemeColours[ColourAccent75][1],
                           ThemeColours[ColourAccent75][2], ThemeColours[ColourAccent75][3]};

  // The theme list: open it, pick "Dark" (the second row).
  ClickControl(prefs.themeList);
  ASSERT_NE(CoreApp::Root(), &prefs);  // the choice list is open
  const float u = UIMetrics[MetricUnit];
  CoreApp::Click(prefs.themeList->centreX, prefs.themeList->popup->boxTop + 1.5f * u);
  EXPECT_EQ(CoreApp::Root(), &prefs);
  EXPECT_EQ(prefs.themeList->selected, 1);
  EXPECT_TRUE(SameColour(ThemeColours[ColourWindowBackground], DarkThemeColours[ColourWindowBackground]));

  // The hue slider: a press on its bar moves the accent.
  CoreApp::Click(prefs.hueSlider->barLeft + 2.0f, prefs.hueSlider->barCentreY);
  EXPECT_LT(prefs.hueSlider->hue, 20.0f);
  EXPECT_FALSE(SameColour(ThemeColours[ColourAccent75], before));

  for (int k = 3; k >= 1; --k) {
    ClickControl(prefs.precisionButtons[k - 1]);
    EXPECT_EQ(prefs.Precision(), k);
  }
  ClickControl(prefs.systemOpenCheckbox);
  EXPECT_TRUE(UseSystemOpenDialog);
  // Nothing is written before the dialog closes.
  EXPECT_STREQ(StoredSettings(app)->GetString("THEME", ""), "light");
  EXPECT_FALSE(StoredSettings(app)->Has("INSTRUCTION_ANGLE_PRECISION"));
}

TEST(Preferences, ClosingWritesEveryKeyOfTheDialog) {
  CoreApp app("F UI_SCALE 1.2\nB FORCE_TOUCHSCREEN TRUE\n");
  UIPreferencesDialog& prefs = Open(app);
  prefs.printLayoutList->selected = 1;
  ClickControl(prefs.precisionButtons[2]);
  ClickControl(prefs.systemOpenCheckbox);
  HandleMenuCommand(1, 7);  // again while open: what is being edited stays
  EXPECT_EQ(prefs.Precision(), 3);
  EXPECT_EQ(prefs.printLayoutList->selected, 1);
  ClickControl(prefs.closeButton);
  EXPECT_EQ(CoreApp::Root(), MainViewInstance);

  const auto stored = StoredSettings(app);
  EXPECT_STREQ(stored->GetString("PRINT_LAYOUT", ""), "Classic");
  EXPECT_STREQ(stored->GetString("THEME", ""), "Dark");
  EXPECT_FLOAT_EQ(stored->GetFloat("THEME_HL_HUE", -1.0f), 60.0f);
  EXPECT_EQ(stored->GetInt("INSTRUCTION_ANGLE_PRECISION", -1), 3);
  EXPECT_TRUE(stored->GetBool("USE_VIRTUAL_KEYBOARDS", false));  // from FORCE_TOUCHSCREEN
  EXPECT_TRUE(stored->GetBool("USE_SYSTEM_OPEN_DIALOG", false));
  EXPECT_FLOAT_EQ(stored->GetFloat("UI_SCALE", -1.0f), 1.2f);
  EXPECT_FALSE(stored->Has("HOME_FOLDER"));
  // FORCE_TOUCHSCREEN is read, never written: it stays as the user put it.
  EXPECT_TRUE(stored->GetBool("FORCE_TOUCHSCREEN", false));

  // Reopened, the dialog shows what was written.
  prefs.Show();
  EXPECT_EQ(prefs.printLayoutList->selected, 1);
  EXPECT_EQ(prefs.Precision(), 3);
}

TEST(Preferences, HomeFolderIsWrittenWhenChosenAndRemovedByRestoreDefaults) {
  CoreApp app("S HOME_FOLDER /old/designs\nS THEME Light\nF THEME_HL_HUE 120\nI INSTRUCTION_ANGLE_PRECISION 3\n");
  UIPreferencesDialog& prefs = Open(app);
  EXPECT_STREQ(prefs.HomeFolderText(), "/old/designs");

  // A cancelled chooser changes nothing.
  ClickControl(prefs.folderButton);
  EXPECT_STREQ(prefs.HomeFolderText(), "/old/designs");
  app.Bridge().chooseFolderOk = true;
  app.Bridge().chooseFolderPath = "/new/designs";
  ClickControl(prefs.folderButton);
  ASSERT_EQ(app.Bridge().CallsOf("ChooseFolder").size(), 2u);
  EXPECT_EQ(app.Bridge().CallsOf("ChooseFolder")[1].arguments.at(0), "Select designs home directory......");
  EXPECT_STREQ(prefs.HomeFolderText(), "/new/designs");
  EXPECT_STREQ(StoredSettings(app)->GetString("HOME_FOLDER", ""), "/new/designs");

  prefs.printLayoutList->selected = 1;
  ClickControl(prefs.restoreButton);
  EXPECT_FALSE(StoredSettings(app)->Has("HOME_FOLDER"));  // at once, not on close
  EXPECT_STREQ(prefs.HomeFolderText(), "<BRL default>");
  EXPECT_EQ(prefs.printLayoutList->selected, 0);
  EXPECT_EQ(prefs.themeList->selected, 1);
  EXPECT_FLOAT_EQ(prefs.hueSlider->hue, 60.0f);
  EXPECT_EQ(prefs.Precision(), 2);
  EXPECT_TRUE(SameColour(ThemeColours[ColourWindowBackground], DarkThemeColours[ColourWindowBackground]));
  // The other values reach the file when the dialog closes.
  EXPECT_STREQ(StoredSettings(app)->GetString("THEME", ""), "Light");
  ClickControl(prefs.closeButton);
  EXPECT_STREQ(StoredSettings(app)->GetString("THEME", ""), "Dark");
}

TEST(Preferences, DraggedOffScreenItComesBackWhenTheDragEnds) {
  CoreApp app;
  UIPreferencesDialog& prefs = Open(app);
  const float y = 0.5f * (prefs.titleBar[1] + prefs.titleBar[3]);
  const float x = prefs.titleBar[0] + 10.0f;
  HandleMouseDown(0, static_cast<int>(x), static_cast<int>(y));
  HandleMouseDrag(0, static_cast<int>(x) - 400, static_cast<int>(y));
  prefs.Layout(!prefs.dragging);
  EXPECT_LT(prefs.frame[0], 0.0f);
  HandleMouseUp(0, static_cast<int>(x) - 400, static_cast<int>(y));
  prefs.Layout(!prefs.dragging);
  EXPECT_FLOAT_EQ(prefs.frame[0], 0.0f);
  // A press outside the dialog and its title bar reaches nothing.
  EXPECT_EQ(prefs.HitTest(0, 799.0f, 599.0f), nullptr);
}

TEST(Preferences, TextTooWideIsCutFromTheLeft) {
  char out[64];
  FitTextFromLeft("/home/ann/designs", 1000.0f, 10.0f, out, sizeof out);
  EXPECT_STREQ(out, "/home/ann/designs");  // without a font nothing is measured
  FitTextFromLeft(nullptr, 10.0f, 10.0f, out, sizeof out);
  EXPECT_STREQ(out, "");
}

}  // namespace
