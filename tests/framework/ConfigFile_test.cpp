/*
 * Checks a store of typed settings kept as text, where an entry is a type letter, a name and a
 * value. Typically a test writes a file into its own temporary folder, loads it into a fresh
 * ConfigFile and compares the getters or the bytes written back. Load gives the store its path
 * even if the file is missing; after that, setters and Remove save without a call to Save, while a
 * store without a path keeps its values in memory. Further groups cover length limits, refused
 * input, failed saves, comma-decimal locales and Parse, whose rules for text in memory differ from
 * those of Load.
 */
#include "framework/config/ConfigFile.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <locale.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "base/AppState.h"
#include "model/RegularFile.h"
#include "tests/base/NonRegularFiles.h"
#include "tests/base/TempFolder.h"

// POSIX leaves this declaration to the program. BuildLocale passes it to posix_spawnp so that
// localedef runs with the test's own environment.
extern char** environ;

namespace {

namespace fs = std::filesystem;

// Gives each test its own folder and a path in it where no file exists until the test writes or
// saves one.
class ConfigFileTest : public ::testing::Test {
 protected:
  void Write(const std::string& text) { WriteWholeFile(path_, text); }
  std::string Read() const { return ReadWholeFile(path_); }

  // Must be declared before path_: members are initialised in this order, and path_ is built from
  // the folder.
  TempFolder folder_;
  const std::string path_ = folder_ / "config";
};

// One colour byte is a step of 1/255, about 0.0039, so a tolerance of 1e-5 still catches a value
// that is off by one.
void ExpectColor(ConfigColor c, float r, float g, float b, float a) {
  EXPECT_NEAR(c.r, r, 1e-5f);
  EXPECT_NEAR(c.g, g, 1e-5f);
  EXPECT_NEAR(c.b, b, 1e-5f);
  EXPECT_NEAR(c.a, a, 1e-5f);
}

// ---------------------------------------------------------------------------
// Reading the text format
// ---------------------------------------------------------------------------

TEST_F(ConfigFileTest, ReadsEveryTypeAndItsTextForm) {
  Write(
      "b SMOOTH true\n"
      "B FLAG_A TRUE\n"
      "B FLAG_B True\n"
      "B FLAG_C False\n"
      "B FLAG_YES yes\n"
      "I X 5\n"
      "F X 2.5\n"
      "i COUNT -12\n"
      "S TITLE   Brilliant cut, 57 facets \t\n"
      "S EMPTY   \n"
      "C SEL 255 128 0 255\n"
      "u BTN 64 32 128 64\n"
      "R COPY_OF_SEL SEL\n"
      "R LATER_REF DEFINED_LATER\n"
      "I DEFINED_LATER 1\n"
      "F BAD_FLOAT abc\n"
      "I BIG 99999999999\n"
      "I SMALL -99999999999\n");
  ConfigFile config(false, ConfigFile::TypeNone);
  ASSERT_TRUE(config.Load(path_.c_str()));

  // The default passed to each of these getters is the opposite of the expected value, so an entry
  // that was not read shows up as a failure.
  EXPECT_TRUE(config.GetBool("SMOOTH", false));
  EXPECT_TRUE(config.GetBool("FLAG_A", false));
  EXPECT_TRUE(config.GetBool("FLAG_B", false));
  EXPECT_FALSE(config.GetBool("FLAG_C", true));
  EXPECT_FALSE(config.Has("FLAG_YES"));  // "yes" is no boolean: dropped

  // Two entries named X of different types; each getter sees its own.
  EXPECT_EQ(config.GetInt("X", 0), 5);
  EXPECT_FLOAT_EQ(config.GetFloat("X", 0.0f), 2.5f);
  EXPECT_EQ(config.GetInt("COUNT", 0), -12);

  // Leading blanks skipped, trailing ones kept; an empty rest drops the entry.
  EXPECT_STREQ(config.GetString("TITLE", ""), "Brilliant cut, 57 facets \t");
  EXPECT_FALSE(config.Has("EMPTY"));

  ExpectColor(config.GetColor("SEL", {}), 1.0f, 128.0f / 255.0f, 0.0f, 1.0f);
  // 128 / 255 is 0.50196 while 128 / 256 would be 0.5, so this pins the divisor.
  EXPECT_NEAR(config.GetColor("SEL", {}).g, 0.50196f, 1e-5f);
  // Texture windows are scaled differently from colours, by 512 across and 256 down: 64 / 512, 32
  // / 256, 128 / 512 and 64 / 256.
  ExpectColor(config.GetColor("BTN", {}), 0.125f, 0.125f, 0.25f, 0.25f);

  // R copies the type and value of an earlier entry; a later one is unknown.
  const ConfigEntry* copy = config.Find(ConfigFile::TypeRef, "COPY_OF_SEL");
  // Searching with TypeRef finds the entry although its type is by now that of the colour it
  // copied; no reference is kept in the store.
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->type, static_cast<uint32_t>(ConfigFile::TypeColor));
  ExpectColor(config.GetColor("COPY_OF_SEL", {}), 1.0f, 128.0f / 255.0f, 0.0f, 1.0f);
  EXPECT_FALSE(config.Has("LATER_REF"));

  // Load drops an entry whose number cannot be read. Parse keeps such an entry with the value 0,
  // as the test on text in memory shows.
  EXPECT_FALSE(config.Has("BAD_FLOAT"));
  // Out-of-range integers are clamped.
  EXPECT_EQ(config.GetInt("BIG", 0), INT_MAX);
  EXPECT_EQ(config.GetInt("SMALL", 0), INT_MIN);
}

TEST_F(ConfigFileTest, CommentWordsVanishUnlessOneIsATypeLetter) {
  // Without a default type, untyped words are dropped one by one; the lone I
  // in the comment starts an integer entry named "think" that needs a number,
  // and "5" supplies it.
  Write(
      "# written by hand, values below\n"
      "I think 5 is right\n"
      "F SCALE 1.5\n");
  ConfigFile config(false, ConfigFile::TypeNone);
  ASSERT_TRUE(config.Load(path_.c_str()));
  EXPECT_EQ(config.GetInt("think", 0), 5);
  EXPECT_FLOAT_EQ(config.GetFloat("SCALE", 0.0f), 1.5f);
  // The words "is" and "right" after the number vanished too, and reading was back in step at the
  // F of the next line.
  EXPECT_EQ(config.Entries().size(), 2u);
}

TEST_F(ConfigFileTest, DefaultTypeTextReadsUntypedLines) {
  // A language file: key, then its text, no type letter.
  Write("HELLO Good day\nBYE See you\n");
  // With text as the default type, the first word of a line becomes the key and the rest its
  // value. With TypeNone these words would be dropped one by one, as in the test above.
  ConfigFile language(false, ConfigFile::TypeString);
  ASSERT_TRUE(language.Load(path_.c_str()));
  EXPECT_STREQ(language.GetString("hello", ""), "Good day");
  EXPECT_STREQ(language.GetString("BYE", ""), "See you");
}

TEST_F(ConfigFileTest, LookupIgnoresCaseAndKeepsTypesApart) {
  Write("I RENDER_HIGH_RES 400\nU PANEL 64 32 128 64\nS NAME text\n");
  ConfigFile config(false, ConfigFile::TypeNone);
  ASSERT_TRUE(config.Load(path_.c_str()));
  EXPECT_EQ(config.GetInt("render_high_res", 0), 400);
  // The name exists, but as an integer, so the other getters fall back to their defaults. Has
  // looks at the name alone.
  EXPECT_EQ(config.GetFloat("RENDER_HIGH_RES", -1.0f), -1.0f);
  EXPECT_STREQ(config.GetString("render_high_res", "none"), "none");
  EXPECT_TRUE(config.Has("Render_High_Res"));
  // Colours also find texture windows; nothing else crosses types.
  EXPECT_FLOAT_EQ(config.GetColor("panel", {}).r, 0.125f);
  EXPECT_EQ(config.Find(ConfigFile::TypeTexWindow, "NAME"), nullptr);

  // A setter of another type adds a second entry of the same name.
  config.SetFloat("render_high_res", 1.5f);
  EXPECT_EQ(config.Entries().size(), 4u);
  EXPECT_EQ(config.GetInt("RENDER_HIGH_RES", 0), 400);
  EXPECT_FLOAT_EQ(config.GetFloat("RENDER_HIGH_RES", 0.0f), 1.5f);
}

TEST_F(ConfigFileTest, SettingsStoreReadsConfigInTheDataFolder) {
  Write("I LINE_WIDTH_X 3\n");
  // Passing true makes the constructor load the settings by itself, so the folder has to be set
  // first. It ends in a slash because the file name is appended to it as it stands.
  strcpy(AppDataFolder, (folder_.path() + "/").c_str());
  ConfigFile settings(true, ConfigFile::TypeNone);
  // Cleared at once so that later tests do not inherit a folder that is about to vanish. The store
  // has its own path by now, as the next check shows.
  AppDataFolder[0] = '\0';
  EXPECT_STREQ(settings.Path(), path_.c_str());
  EXPECT_EQ(settings.GetInt("LINE_WIDTH_X", 0), 3);
}

TEST_F(ConfigFileTest, MissingFileGivesEmptyStoreAndFirstSetterCreatesIt) {
  ConfigFile config(false, ConfigFile::TypeNone);
  EXPECT_FALSE(config.Load(path_.c_str()));
  // Load reports failure but keeps the path; that is what lets the first setter create the file.
  EXPECT_STREQ(config.Path(), path_.c_str());
  EXPECT_EQ(config.GetInt("WINDOW_WIDTH", 800), 800);
  config.SetInt("WINDOW_WIDTH", 1024);
  EXPECT_EQ(Read(), "I WINDOW_WIDTH 1024\n");
}

// A FIFO, a link to /dev/zero or a folder where the file should be, and a
// file larger than any settings file, read like a missing file, at once.
TEST_F(ConfigFileTest, SpecialOrOversizedFileGivesAnEmptyStore) {
  // Opening a FIFO that has no writer blocks, and /dev/zero has no end, so a plain open and read
  // would hang here instead of failing.
  std::vector<SpecialFile> files = MakeSpecialFiles(folder_.path(), "config-", "");
  const std::string huge = folder_ / "config-huge";
  // One byte over the limit, so the bound itself is tested. A sparse file has this size without
  // filling the disk.
  ASSERT_TRUE(MakeSparseFile(huge, static_cast<long long>(input_limits::kSettings) + 1));
  files.push_back({"file over the size limit", huge});
  for (const SpecialFile& f : files) {
    // Typed and untyped reading are both tried, since the refusal must not depend on the default
    // type.
    for (int32_t defaultType : {ConfigFile::TypeNone, ConfigFile::TypeString}) {
      ConfigFile config(false, defaultType);
      EXPECT_FALSE(config.Load(f.path.c_str())) << f.kind;
      EXPECT_STREQ(config.Path(), f.path.c_str()) << f.kind;
      EXPECT_TRUE(config.Entries().empty()) << f.kind;
    }
  }
}

// ---------------------------------------------------------------------------
// Writing: the normal form, and byte-for-byte round trips
// ---------------------------------------------------------------------------

TEST_F(ConfigFileTest, HandWrittenFileComesBackInTheNormalForm) {
  Write(
      "# settings\r\n"
      "b smooth true\r\n"
      "f line_width 0.7\r\n"
      "c sel 255 128 0 255\r\n"
      "U BTN 64 32 128 64\r\n"
      "r sel_copy sel\r\n"
      "s home /home/user/My Designs\r\n"
      "I n -3\r\n");
  ConfigFile config(false, ConfigFile::TypeNone);
  ASSERT_TRUE(config.Load(path_.c_str()));
  ASSERT_TRUE(config.Save());
  // Saving writes capital type letters but leaves names as they were typed. Booleans become TRUE
  // or FALSE, floats get six decimals, the reference comes out as the colour it copied, and the
  // comment and the carriage returns are gone.
  EXPECT_EQ(Read(),
            "B smooth TRUE\n"
            "F line_width 0.700000\n"
            "C sel 255 128 0 255\n"
            "U BTN 64 32 128 64\n"
            "C sel_copy 255 128 0 255\n"
            "S home /home/user/My Designs\n"
            "I n -3\n");
}

TEST_F(ConfigFileTest, SavedFileLoadsAndSavesBackByteForByte) {
  {
    // The inner scope ends this store before the file is read again, so the second one can know
    // the values only from the file.
    ConfigFile config(false, ConfigFile::TypeNone);
    config.Load(path_.c_str());
    config.SetBool("ENABLE_LINE_SMOOTHING", false);
    config.SetInt("WINDOW_POS_X", -20);
    config.SetFloat("LINE_WIDTH", 0.7f);
    config.SetFloat("NEG_ZERO", -0.0f);
    config.SetFloat("NO_LIMIT", -INFINITY);
    config.SetFloat("UNSET", NAN);
    config.SetString("LANGUAGE", "english");
    config.SetColor("BACKGROUND", ConfigColor{0.2f, 0.4f, 0.6f, 1.0f});
  }
  const std::string first = Read();
  ConfigFile again(false, ConfigFile::TypeNone);
  ASSERT_TRUE(again.Load(path_.c_str()));
  ASSERT_TRUE(again.Save());
  EXPECT_EQ(Read(), first);
  EXPECT_NE(first.find("F NEG_ZERO -0.000000\n"), std::string::npos);
  // Infinities and NaN read back as "%f" writes them.
  EXPECT_NE(first.find("F NO_LIMIT -inf\n"), std::string::npos);
  EXPECT_EQ(again.GetFloat("NO_LIMIT", 0.0f), -INFINITY);
  // NaN compares unequal even to itself, so it needs isnan instead of an equality check.
  EXPECT_TRUE(std::isnan(again.GetFloat("UNSET", 0.0f)));
  // Colours are written as bytes, 0.2 * 255 = 51, 0.4 * 255 = 102 and 0.6 * 255 = 153. A component
  // that is no multiple of 1/255 would not come back exactly.
  EXPECT_NE(first.find("C BACKGROUND 51 102 153 255\n"), std::string::npos);
}

TEST_F(ConfigFileTest, SettersUpdateInPlaceAndRemoveKeepsOrder) {
  ConfigFile config(false, ConfigFile::TypeNone);
  config.Load(path_.c_str());
  config.SetInt("A", 1);
  config.SetString("B", "two");
  config.SetInt("C", 3);
  config.SetInt("a", 10);  // same key, any case: updated, not appended
  // The updated entry keeps its place and its first spelling, A, although the setter was called
  // with a.
  EXPECT_EQ(Read(), "I A 10\nS B two\nI C 3\n");
  config.Remove("b");
  EXPECT_EQ(Read(), "I A 10\nI C 3\n");
  config.Remove("NOT_THERE");  // saves all the same
  EXPECT_EQ(Read(), "I A 10\nI C 3\n");
}

TEST_F(ConfigFileTest, SetterTakesAValueFromTheSameStore) {
  ConfigFile config(false, ConfigFile::TypeNone);
  config.Load(path_.c_str());
  config.SetString("K0", "shared text");
  config.SetColor("C0", ConfigColor{0.2f, 0.4f, 0.6f, 0.8f});
  // Each new entry may move the store; the value read from it must survive that.
  for (int i = 1; i < 12; ++i) {
    const std::string key = "K" + std::to_string(i), previous = "K" + std::to_string(i - 1);
    config.SetString(key.c_str(), config.GetString(previous.c_str(), ""));
    // Looked up anew in each round and after SetString, because adding an entry may move the store
    // and leave an older pointer dangling.
    const ConfigEntry* colour = config.Find(ConfigFile::TypeColor, ("C" + std::to_string(i - 1)).c_str());
    ASSERT_NE(colour, nullptr);
    config.SetColor(("C" + std::to_string(i)).c_str(), colour->value.c);
  }
  // K11 was copied from K10, that one from K9, and so on back to K0, so a single spoilt copy
  // anywhere in the chain shows here. The same holds for the colours.
  EXPECT_STREQ(config.GetString("K11", ""), "shared text");
  EXPECT_FLOAT_EQ(config.GetColor("C11", {}).a, 0.8f);
}

// ---------------------------------------------------------------------------
// Limits and mended faults
// ---------------------------------------------------------------------------

TEST_F(ConfigFileTest, TextsAndNamesKeepTheirFirst259Characters) {
  const std::string longText(300, 't');
  const std::string longName(300, 'N');
  Write("S LONG " + longText + "\nI " + longName + " 7\n");
  ConfigFile config(false, ConfigFile::TypeNone);
  ASSERT_TRUE(config.Load(path_.c_str()));
  EXPECT_EQ(std::string(config.GetString("LONG", "")), longText.substr(0, 259));
  // The 41 characters beyond the limit must be skipped along with the name. If they were left
  // over, they would be read as the value in place of 7.
  EXPECT_EQ(config.GetInt(longName.substr(0, 259).c_str(), 0), 7);

  config.SetString("SET_LONG", longText.c_str());
  EXPECT_EQ(std::string(config.GetString("SET_LONG", "")), longText.substr(0, 259));
  config.SetInt(longName.c_str(), 8);  // the cut name is the one already read
  EXPECT_EQ(config.GetInt(longName.substr(0, 259).c_str(), 0), 8);
  // LONG, the cut name and SET_LONG make three. A fourth entry would mean that SetInt compared the
  // full name with the stored, cut one.
  EXPECT_EQ(config.Entries().size(), 3u);
}

TEST_F(ConfigFileTest, LineBreakInTextOrBadNameChangesNothing) {
  ConfigFile config(false, ConfigFile::TypeNone);
  config.Load(path_.c_str());
  config.SetString("HOME_FOLDER", "/home/user/designs");
  const std::string before = Read();
  const char* const injections[] = {
      "/tmp/x\nI INJECTED 1",
      "/tmp/x\rI INJECTED 1",
      "/tmp/x\r\n",
      "\n",
  };
  // Entries end at a line break, so one inside a text would start a new entry at the next load.
  // Such a value is refused as a whole and not cut at the break: the old text stays in memory and
  // in the file.
  for (const char* value : injections) {
    config.SetString("HOME_FOLDER", value);
    EXPECT_STREQ(config.GetString("HOME_FOLDER", ""), "/home/user/designs") << value;
    EXPECT_EQ(Read(), before) << value;
  }
  // A name must read back as the same one word.
  const char* const badNames[] = {"", "TWO WORDS", "LINE\nBREAK", "TAB\tX"};
  for (const char* name : badNames) {
    config.SetInt(name, 1);
    EXPECT_EQ(Read(), before) << name;
  }
  // A fresh store reads the file as the next start of the program would, which shows that nothing
  // slipped in as an entry of its own.
  ConfigFile reread(false, ConfigFile::TypeNone);
  reread.Load(path_.c_str());
  EXPECT_FALSE(reread.Has("INJECTED"));
}

TEST_F(ConfigFileTest, StoreNeverLoadedWritesNothing) {
  ConfigFile config(false, ConfigFile::TypeNone);
  config.SetInt("X", 1);
  EXPECT_EQ(config.GetInt("X", 0), 1);  // kept in memory
  // Without a Load there is no path to write to, so Save reports failure while the value stays
  // usable.
  EXPECT_FALSE(config.Save());
  EXPECT_STREQ(config.Path(), "");
}

TEST_F(ConfigFileTest, FailedSaveLeavesTheOldFileWhole) {
  Write("I KEEP 1\n");
  ConfigFile config(false, ConfigFile::TypeNone);
  ASSERT_TRUE(config.Load(path_.c_str()));
  // The temporary file cannot be created: the save fails before touching the file.
  ASSERT_EQ(mkdir((path_ + ".tmp").c_str(), 0700), 0);
  // The save made by the setter fails, but the new value stays in memory. That is why the later
  // Save, once the folder is out of the way, can write 2 without setting it again.
  config.SetInt("KEEP", 2);
  EXPECT_FALSE(config.Save());
  EXPECT_EQ(Read(), "I KEEP 1\n");
  rmdir((path_ + ".tmp").c_str());
  EXPECT_TRUE(config.Save());
  EXPECT_EQ(Read(), "I KEEP 2\n");
}

TEST_F(ConfigFileTest, OverlongPathIsRefusedNotCut) {
  const std::string longPath = folder_ / std::string(300, 'p');
  ConfigFile config(false, ConfigFile::TypeNone);
  EXPECT_FALSE(config.Load(longPath.c_str()));
  // A path cut to fit would name a different file, and a later save would write there. The store
  // therefore keeps no path at all, and Save fails.
  EXPECT_STREQ(config.Path(), "");
  EXPECT_FALSE(config.Save());
}

// Puts a comma-decimal LC_NUMERIC in place for the process, and back.
class CommaDecimalLocale {
 public:
  // Tries installed locales first and builds one in the scratch folder only if none of them prints
  // a comma. If that fails as well, active() stays false and the caller has to skip its test.
  explicit CommaDecimalLocale(const std::string& scratch) {
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "fr_FR.utf8", "nl_NL.UTF-8"}) {
      if (Activate(name)) return;
    }
    // None installed: build a small one with only a comma decimal point.
    if (BuildLocale(scratch) && Activate("xx_COMMA")) return;
  }
  // Undoes only what this object did, so that later tests in the same process print numbers as
  // before.
  ~CommaDecimalLocale() {
    if (active_) setlocale(LC_NUMERIC, previous_.c_str());
    if (setPath_) unsetenv("LOCPATH");
  }
  bool active() const { return active_; }

 private:
  bool Activate(const char* name) {
    // A null name only asks for the current setting. The answer is copied into previous_ because
    // the next setlocale call may overwrite the returned string.
    const char* old = setlocale(LC_NUMERIC, nullptr);
    previous_ = old ? old : "C";
    if (setlocale(LC_NUMERIC, name) == nullptr) return false;
    char text[16];
    // The name alone proves nothing, so the locale is judged by what it prints for 2.5. If that is
    // not "2,5", the previous locale is put back before the next name is tried.
    snprintf(text, sizeof text, "%.1f", 2.5);
    active_ = std::string(text) == "2,5";
    if (!active_) setlocale(LC_NUMERIC, previous_.c_str());
    return active_;
  }

  bool BuildLocale(const std::string& scratch) {
    const std::string source = scratch + "/comma.def";
    // U002C is the comma and U002E the full stop. Just these two categories are defined, which is
    // enough for a switch of LC_NUMERIC.
    std::ofstream(source) << "LC_CTYPE\ncopy \"POSIX\"\nEND LC_CTYPE\n"
                             "LC_NUMERIC\ndecimal_point \"<U002C>\"\nthousands_sep \"<U002E>\"\n"
                             "grouping 3;3\nEND LC_NUMERIC\n";
    const std::string output = scratch + "/locales/xx_COMMA";
    fs::create_directories(scratch + "/locales");
    // With -c localedef writes its output in spite of warnings, which a definition that lacks most
    // categories is bound to raise.
    const char* argv[] = {"localedef", "-c", "-i", source.c_str(), "-f", "ANSI_X3.4-1968",
                          output.c_str(), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Standard output and error go to /dev/null, so these warnings do not mix with the test's own
    // messages.
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t child = 0;
    // posix_spawnp returns an error number instead of setting errno; anything but 0 means that
    // there is no child to wait for. The cast is needed because its argv parameter takes non-const
    // strings.
    const int started = posix_spawnp(&child, "localedef", &actions, nullptr, const_cast<char**>(argv), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (started != 0) return false;
    int status = 0;
    waitpid(child, &status, 0);
    // Warnings can give a non-zero exit status even though the locale was written, so the output's
    // existence decides and not the status.
    if (!fs::exists(output)) return false;
    // glibc looks for locales in LOCPATH, so it has to be set before the constructor activates
    // xx_COMMA.
    setenv("LOCPATH", (scratch + "/locales").c_str(), 1);
    setPath_ = true;
    return true;
  }

  std::string previous_;
  bool active_ = false;
  // True only after BuildLocale has set LOCPATH; otherwise the destructor leaves the variable
  // alone.
  bool setPath_ = false;
};

TEST_F(ConfigFileTest, NumbersUseTheCLocaleWhateverTheProcessLocale) {
  // Has to live until the end of the test, as its destructor switches the locale back.
  CommaDecimalLocale comma(folder_.path());
  if (!comma.active()) GTEST_SKIP() << "no comma-decimal locale available";

  Write("F SCALE 2.5\nC SEL 255 128 0 255\n");
  ConfigFile config(false, ConfigFile::TypeNone);
  ASSERT_TRUE(config.Load(path_.c_str()));
  // A conversion that followed the locale would stop at the point and give 2.
  EXPECT_FLOAT_EQ(config.GetFloat("SCALE", 0.0f), 2.5f);
  config.SetFloat("LINE_WIDTH", 0.75f);
  // Writing is the other half: "%f" under this locale would print 2,500000, which could not be
  // read back as the same number.
  EXPECT_EQ(Read(), "F SCALE 2.500000\nC SEL 255 128 0 255\nF LINE_WIDTH 0.750000\n");

  ConfigFile font(false, ConfigFile::TypeNone);
  const char settings[] = "F SCALE_X 1.25\nF OFFSET_Y -0.5\n";
  // The size leaves out the terminating zero, since Parse takes a length and the text alone
  // counts.
  font.Parse(settings, sizeof settings - 1);
  EXPECT_FLOAT_EQ(font.GetFloat("SCALE_X", 0.0f), 1.25f);
  EXPECT_FLOAT_EQ(font.GetFloat("OFFSET_Y", 0.0f), -0.5f);
}

// ---------------------------------------------------------------------------
// Text in memory (the font settings)
// ---------------------------------------------------------------------------

TEST(ConfigFileParse, ReadsWordsAndTextFromMemory) {
  const char text[] =
      "F SCALE_X 1.5\n"
      "F SCALE_Y junk\n"
      "I COUNT 12\n"
      "B FLAG tRuE\n"
      "C TINT 255 0 0 255\n"
      "S NAME  two words\r\n"
      "R REF COUNT\n"
      "F OFFSET_X -2";
  ConfigFile config(false, ConfigFile::TypeNone);
  // The text ends right after -2 without a line break, and the last entry still has to be read.
  EXPECT_TRUE(config.Parse(text, sizeof text - 1));
  EXPECT_FLOAT_EQ(config.GetFloat("SCALE_X", 0.0f), 1.5f);
  EXPECT_FLOAT_EQ(config.GetFloat("SCALE_Y", 9.0f), 0.0f);  // a word that is no number gives 0
  EXPECT_EQ(config.GetInt("COUNT", 0), 12);
  EXPECT_TRUE(config.GetBool("FLAG", false));
  EXPECT_FLOAT_EQ(config.GetColor("TINT", {}).r, 1.0f);
  // Just one blank after the name is taken as the separator, so the second one belongs to the
  // text. Load would skip both and drop the carriage return.
  EXPECT_STREQ(config.GetString("NAME", ""), " two words\r");  // blanks and CR kept
  EXPECT_FALSE(config.Has("REF"));                               // no references in memory
  EXPECT_FLOAT_EQ(config.GetFloat("OFFSET_X", 0.0f), -2.0f);
}

TEST(ConfigFileParse, TextEndingInsideAnEntryIsReported) {
  const struct {
    const char* text;
    bool ok;
  } cases[] = {
      {"F SCALE_X 1.5\n\n", true},
      {"", true},
      {"F SCALE_X", false},
      {"C TINT 255 0 0", false},
      {"F", false},
      // A tail that starts fewer than four characters before the end ends the text.
      {"I X 5 B", true},
      {"x I", true},
      {"I X 5 B Y", false},
  };
  for (const auto& c : cases) {
    // Each case gets a store of its own, so entries read from one text cannot hide a fault in the
    // next.
    ConfigFile config(false, ConfigFile::TypeNone);
    EXPECT_EQ(config.Parse(c.text, strlen(c.text)), c.ok) << c.text;
  }
  ConfigFile kept(false, ConfigFile::TypeNone);
  EXPECT_TRUE(kept.Parse("I X 5 B", 7));
  // The leftover B ends the text without an error, and the entry before it is kept.
  EXPECT_EQ(kept.GetInt("X", 0), 5);
}

TEST(ConfigFileLetters, TypeLettersBothWays) {
  // The position in this string is the type's number, from 0 for B to 6 for R, so reordering the
  // type constants breaks the test.
  const char* const letters = "BISFCUR";
  for (int type = 0; type <= 6; ++type) {
    EXPECT_EQ(ConfigFile::TypeFromLetter(letters[type]), type);
    EXPECT_EQ(ConfigFile::TypeFromLetter(static_cast<char>(letters[type] + ('a' - 'A'))), type);
    EXPECT_EQ(ConfigFile::TypeLetter(type), std::string(1, letters[type]));
  }
  EXPECT_EQ(ConfigFile::TypeFromLetter('X'), -1);
  EXPECT_EQ(ConfigFile::TypeFromLetter('#'), -1);
  // A number outside the known types gives "#", which TypeFromLetter turns into -1, so it cannot
  // be mistaken for a real type when read back.
  EXPECT_STREQ(ConfigFile::TypeLetter(7), "#");
}

}  // namespace
