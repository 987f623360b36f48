// Themes, layout metrics and the resource lookup, without GL.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "framework/gl/ResourceBundle.h"
#include "framework/gl/UIResources.h"
#include "tests/base/NonRegularFiles.h"
#include "tests/base/TempFolder.h"

namespace {

// Checks colour themes, layout metrics and file lookup without opening a window. The theme tests
// share the global ThemeColours table, which ApplyTheme rewrites, so each one applies the theme it
// needs before reading that table. The metric tests work on tables of their own, and the file
// tests read from the test resource folder or a temporary one. ExpectColour255 takes red, green
// and blue in 255ths but alpha as a fraction, as the expected values are written.
void ExpectColour255(const float* c, float r, float g, float b, float a) {
  EXPECT_NEAR(c[0] * 255.0f, r, 0.02f);
  EXPECT_NEAR(c[1] * 255.0f, g, 0.02f);
  EXPECT_NEAR(c[2] * 255.0f, b, 0.02f);
  EXPECT_NEAR(c[3], a, 1e-6f);
}

TEST(Themes, AccentHueFillsSlotsSixToNine) {
  struct Case {
    bool light;
    float hue;
    float r, g, b;  // the accent in 255ths
  } cases[] = {
      {false, 60.0f, 250, 250, 152},   // slot 5 itself: s 0.392, v 0.980
      {false, 240.0f, 152, 152, 250},
      {true, 60.0f, 160, 160, 0},      // s 1, v 0.627
      {true, 180.0f, 0, 160, 160},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << (c.light ? "Light " : "Dark ") << c.hue);
    UIResources::ApplyTheme(c.light, c.hue);
    // Hue 60 puts red and green at the maximum and blue at the minimum. In Dark that is 0.980 *
    // 255, about 250, and 250 * (1 - 0.392), about 152; in Light full saturation takes blue to 0.
    // The three slots after this one differ from it in alpha alone.
    ExpectColour255(ThemeColours[ColourAccent], c.r, c.g, c.b, 1.0f);
    ExpectColour255(ThemeColours[ColourAccent75], c.r, c.g, c.b, 0.75f);
    ExpectColour255(ThemeColours[ColourAccent50], c.r, c.g, c.b, 0.5f);
    ExpectColour255(ThemeColours[ColourAccent30], c.r, c.g, c.b, 0.3f);
  }
}

TEST(Themes, ApplyingStartsFromThePristineTable) {
  UIResources::ApplyTheme(false, 240.0f);
  ThemeColours[ColourWindowBackground][0] = 0.5f;  // a caller scribbling on the current theme
  // Going through Light and back makes sure the scribbled 0.5 is not saved with the Dark theme;
  // slot values must come back as 14 / 255.
  UIResources::ApplyTheme(true, 60.0f);
  UIResources::ApplyTheme(false, 60.0f);
  ExpectColour255(ThemeColours[ColourWindowBackground], 14, 14, 14, 1.0f);
  EXPECT_EQ(DarkThemeColours[ColourAccent][3], 0.0f);  // the built-in tables keep zero accent slots
  EXPECT_EQ(LightThemeColours[ColourAccent30][3], 0.0f);
}

TEST(Themes, GreyLevelsGivenAsFractionsAreFractions) {
  // Light slot 23, the design's shaded surface, is 0.7 (178.5 / 255), not 0.7 / 255:
  // it must stay apart from the black outlines of slot 24, as Dark 153 does.
  UIResources::ApplyTheme(true, 60.0f);
  EXPECT_FLOAT_EQ(ThemeColours[ColourDesignSurface][0], 0.7f);
  ExpectColour255(ThemeColours[ColourDesignLines], 0, 0, 0, 1.0f);
  EXPECT_FLOAT_EQ(ThemeColours[ColourSpare52][0], 0.39f);
  UIResources::ApplyTheme(false, 60.0f);
  ExpectColour255(ThemeColours[ColourDesignSurface], 153, 153, 153, 1.0f);
  EXPECT_FLOAT_EQ(ThemeColours[ColourSpare52][1], 0.39f);
  // Spot checks of both tables.
  ExpectColour255(DarkThemeColours[ColourScreenDim], 0, 0, 0, 0.75f);
  ExpectColour255(LightThemeColours[ColourGraphGrid], 64, 64, 64, 0.33f);
  ExpectColour255(LightThemeColours[ColourCutMarker], 0, 0, 0, 0.8f);
  ExpectColour255(DarkThemeColours[ColourGraphCurve3], 240, 180, 128, 1.0f);
}

TEST(Metrics, FollowTheWindowWidthAndScale) {
  struct Case {
    int w, h;
    float scale;
    // The scale k(b) is b * 1024 / width * scale, for example 1024 / 1600 * 1.25 = 0.8. Some
    // entries build on others: the sixth is the virtual height less the first (450 - 3.2 = 446.8),
    // and the ninth lies 0.63 of the way from the fifth to the sixth.
    float m[kUIMetricCount];
  } cases[] = {
      // 1024 px: k(b) = b. Virtual height 600.
      {1024, 768, 1.0f, {4, 4, 4, 48, 56, 596, 380, 685, 56 + 0.63f * 540, 28, 22.4f, 34, 27.2f, 20, 26, 20, 15, 13, 12}},
      // 2048 px halves every k-based metric. Virtual height 600.
      {2048, 1536, 1.0f, {2, 2, 2, 24, 28, 598, 380, 742.5f, 28 + 0.63f * 570, 14, 11.2f, 17, 13.6f, 10, 13, 10, 7.5f, 6.5f, 6}},
      // 1600 px at scale 1.25: k(b) = 0.8 b. Virtual height 450.
      {1600, 900, 1.25f, {3.2f, 3.2f, 3.2f, 38.4f, 44.8f, 446.8f, 380, 708, 44.8f + 0.63f * 402, 22.4f, 17.92f, 27.2f, 21.76f, 16, 20.8f, 16, 12, 10.4f, 9.6f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << " @" << c.scale);
    UIMetricsTable t;
    // The third argument is the virtual height for a width of 800: 800 * 900 / 1600 = 450.
    t.Update(c.w, c.h, 800.0f * c.h / c.w, c.scale);
    for (int i = 0; i < kUIMetricCount; ++i) EXPECT_NEAR(t[i], c.m[i], 1e-3f) << "metric " << i;
  }
}

TEST(Metrics, DefaultsAndZeroSizedWindows) {
  const UIMetricsTable defaults;
  const float expected[kUIMetricCount] = {5, 36, 36, 64, 105, 475, 380, 675, 419, 32, 26, 38, 30, 32, 30, 26, 20, 17, 14};
  for (int i = 0; i < kUIMetricCount; ++i) EXPECT_EQ(defaults[i], expected[i]);
  UIMetricsTable t;
  // A zero height or a zero width leaves the whole table as it was, so the defaults are still
  // there after both calls.
  t.Update(1024, 0, 600.0f, 1.0f);
  t.Update(0, 768, 600.0f, 1.0f);
  for (int i = 0; i < kUIMetricCount; ++i) EXPECT_EQ(t[i], expected[i]);
}

TEST(ResourceBundle, EnvironmentFolderComesFirstAndPathsAreBounded) {
  // The 1 replaces a value already set, and the variable stays set for the rest of the process.
  setenv("BRILLORA_RESOURCES", BRILLORA_TEST_RESOURCE_DIR, 1);
  char path[kResourcePathSize];
  ASSERT_TRUE(FindBundleResource("controls", "tga", path));
  EXPECT_EQ(std::string(path), std::string(BRILLORA_TEST_RESOURCE_DIR) + "/controls.tga");
  size_t size = 0;
  auto data = ReadBundleResource("uitext", "fnt", &size);
  ASSERT_TRUE(data);
  EXPECT_GT(size, 4u);
  EXPECT_EQ(std::memcmp(data.get(), "BMF\3", 4), 0);
  // The buffer runs 32 zero bytes past the content, and size does not count them.
  for (size_t i = 0; i < 32; ++i) EXPECT_EQ(data[size + i], 0) << "padding byte " << i;

  // Size still holds the length of the font here; a failed read must reset it to 0.
  EXPECT_FALSE(ReadBundleResource("no-such-resource", "tga", &size));
  EXPECT_EQ(size, 0u);
  const std::string longName(300, 'x');
  EXPECT_FALSE(FindBundleResource(longName.c_str(), "tga", path));
}

TEST(ResourceBundle, SkinPathsThatDoNotFitAreRefused) {
  UIResources r;
  // The last byte is left alone to end the string, which gives the longest folder name the field
  // can hold.
  std::memset(r.skinFolder, 'a', sizeof(r.skinFolder) - 1);
  // A nonzero start shows that the 0 checked below was written by the call.
  size_t size = 7;
  EXPECT_FALSE(r.ReadSkinFile("controls", "tga", &size));
  EXPECT_EQ(size, 0u);
}

// A skin folder holding FIFOs or device links in place of its files gives
// nothing for them, at once; a regular file reads with its padding.
TEST(ResourceBundle, SkinFilesAreReadOnlyWhenRegular) {
  TempFolder folder;
  UIResources r;
  // The folder is used as a plain prefix of the file name, so it needs its closing slash.
  std::snprintf(r.skinFolder, sizeof r.skinFolder, "%s/", folder.path().c_str());
  WriteWholeFile(folder / "plain.tga", "TGA");
  size_t size = 0;
  auto data = r.ReadSkinFile("plain", "tga", &size);
  ASSERT_TRUE(data);
  EXPECT_EQ(size, 3u);
  EXPECT_EQ(std::memcmp(data.get(), "TGA\0", 4), 0);
  // Opening a FIFO for reading normally waits for a writer, so a reader that did not refuse it
  // would hang the test here.
  for (const SpecialFile& f : MakeSpecialFiles(folder.path(), "skin-", ".tga")) {
    // Strips the folder, the slash and the extension, as ReadSkinFile adds them again. The 5 is
    // the slash plus the four characters of ".tga".
    const std::string name = f.path.substr(folder.path().size() + 1, f.path.size() - folder.path().size() - 5);
    size = 7;
    EXPECT_FALSE(r.ReadSkinFile(name.c_str(), "tga", &size)) << f.kind;
    EXPECT_EQ(size, 0u) << f.kind;
  }
}

}  // namespace
