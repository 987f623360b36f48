// The recents list and its file: timestamps, ages, adding, loading, saving
// and opening, with a DataVue collection built by the test.

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>

#include "base/DocumentState.h"
#include "browsers/DatavueBrowserDialog.h"
#include "browsers/RecentsBrowserDialog.h"
#include "framework/gl/UIResources.h"
#include "framework/ui/UIClickRect.h"
#include "tests/browsers/BrowsersTestSupport.h"

namespace {

using browsertest::DataFolder;

// Drives the recents dialog and its time functions against a temporary data folder, with the time
// taken from gNow. Adding a row dates it by that clock and rewrites the recents file at once, so
// tests check the result both in the entries and in the file's text. Building a dialog reads the
// file and drops rows that cannot be used, which is how a restart is played through. Opening a row
// fills a GemDesign and changes the globals CurrentDesignPath and DocumentModified, which the
// fixture sets before a test and puts back after it.
time_t gNow = 0;
time_t FakeNow() { return gNow; }

// Local time is UTC and the recents clock is the test's.
class RecentsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* tz = std::getenv("TZ");
    // Copied before setenv below, which may invalidate the pointer from getenv. The flag beside it
    // records whether TZ was set at all, so that TearDown can unset it again.
    savedTz_ = tz ? tz : "";
    hadTz_ = tz != nullptr;
    setenv("TZ", "UTC", 1);
    // Makes the C library take up the new TZ; the timestamps checked here depend on local time.
    tzset();
    gNow = 1704067200;  // 2024-01-01 00:00:00 UTC
    RecentsClock = FakeNow;
    VirtualScreenHeight = 600;
    UIMetrics.Update(800, 600, 600, 1.0f);
    CurrentDesignPath[0] = '\0';
    // Starts as true so that a successful open has something to clear and a failed one can be seen
    // to leave it alone.
    DocumentModified = true;
  }
  void TearDown() override {
    RecentsClock = nullptr;
    if (hadTz_) setenv("TZ", savedTz_.c_str(), 1);
    else unsetenv("TZ");
    tzset();
    CurrentDesignPath[0] = '\0';
    DocumentModified = false;
  }

  std::string RecentsFile() { return ReadWholeFile(data / "recents"); }

  DataFolder data;

 private:
  std::string savedTz_;
  bool hadTz_ = false;
};

TEST_F(RecentsTest, TimestampsCountFrom2000InYearsOf365Days) {
  // 24 years of 365 days: 24 * 365 * 86400 = 756864000. The six leap days from 2000 to 2020 are
  // not in the sum.
  EXPECT_EQ(RecentsTimestamp(1704067200), 756864000u);  // 2024-01-01 00:00
  EXPECT_EQ(RecentsTimestampNow(), 756864000u);
  EXPECT_EQ(RecentsTimestamp(1704067200 + 3661), 756864000u + 3661u);
  // Leap days are ignored: 31 December 2024 reads like 1 January 2025.
  EXPECT_EQ(RecentsTimestamp(1735603200), RecentsTimestamp(1735689600));
}

TEST_F(RecentsTest, AgeTexts) {
  const struct {
    // Signed, because a row dated ahead of the clock has a negative age: up to 59 seconds ahead
    // still reads as just now, 60 gives an empty text.
    int32_t age;
    const char* text;
  } cases[] = {
      {-60, ""},
      {-59, "Last opened just now"},
      {59, "Last opened just now"},
      {60, "Last opened 1 minute ago"},
      {119, "Last opened 1 minute ago"},
      {120, "Last opened 2 minutes ago"},
      {3600, "Last opened 1 hour ago"},
      {86400 * 2, "Last opened 2 days ago"},
      {2628299, "Last opened 30 days ago"},
      {2628300, "Last opened 1 month ago"},
      {31535999, "Last opened 11 months ago"},
      {31536000, "Last opened over a year ago"},
  };
  // Most cases sit on either side of a limit. A month is 2628300 seconds: one second less is 30
  // whole days, and 31535999 / 2628300 gives 11 months. From 365 * 86400 = 31536000 on the text no
  // longer counts.
  for (const auto& c : cases) {
    // Filled beforehand so that the empty text for -60 has to be written and cannot be a buffer
    // left untouched.
    char text[64] = "unset";
    RecentsAgeText(c.age, text, sizeof text);
    EXPECT_STREQ(text, c.text) << c.age;
  }
}

TEST_F(RecentsTest, ThirtyThreeOpensKeepTheNewestThirtyTwo) {
  UIRecentsBrowserDialog recents(nullptr, nullptr);
  std::vector<std::string> paths;
  for (int k = 0; k < 33; ++k) {
    paths.push_back(data / ("d" + std::to_string(k) + ".brl"));
    // The file has to exist for its row to survive the second dialog below, which drops paths it
    // cannot find; its content does not matter for that.
    WriteWholeFile(paths.back(), "x");
    ++gNow;
    recents.AddRecentFile(paths.back().c_str());
  }
  ASSERT_EQ(recents.entries.size(), 32u);
  EXPECT_EQ(std::string(recents.entries.front().path), paths[32]);
  EXPECT_EQ(std::string(recents.entries.back().path), paths[1]);
  // Rows are numbered from 0 with the newest first, so 32 rows end at FILE_31. The newline in the
  // searches ties the match to the end of the path.
  const std::string file = RecentsFile();
  EXPECT_NE(file.find("S FILE_0 " + paths[32] + "\n"), std::string::npos);
  EXPECT_NE(file.find("S FILE_31 " + paths[1] + "\n"), std::string::npos);
  EXPECT_EQ(file.find(paths[0] + "\n"), std::string::npos);
  EXPECT_EQ(file.find("FILE_32"), std::string::npos);

  // Re-opening one moves it to the top without a new row.
  ++gNow;
  recents.AddRecentFile(paths[10].c_str());
  EXPECT_EQ(recents.entries.size(), 32u);
  EXPECT_EQ(std::string(recents.entries.front().path), paths[10]);

  // Paths compare exactly: on Linux these are two files.
  ++gNow;
  // This file is never written, and adding it is accepted all the same. The list is full, so
  // paths[1] falls off the end; reading the file back then drops D10.brl as well, which leaves 31.
  recents.AddRecentFile((data / "D10.brl").c_str());
  EXPECT_EQ(std::string(recents.entries.front().path), data / "D10.brl");
  EXPECT_EQ(std::string(recents.entries[1].path), paths[10]);

  // The file is read back the same way at the next start.
  UIRecentsBrowserDialog again(nullptr, nullptr);
  ASSERT_EQ(again.entries.size(), 31u);  // D10.brl does not exist
  EXPECT_EQ(std::string(again.entries.front().path), paths[10]);
  EXPECT_STREQ(again.entries.front().displayName, "d10.brl");
}

TEST_F(RecentsTest, DatavueRowsAreCheckedWhenRead) {
  const browsertest::DatavueFixture f = browsertest::MakeDatavueFixture(data / "dv");
  data.Settings().SetString("DATAVUE_FOLDER", f.folder.c_str());
  const std::string design = data / "ring.brl";
  WriteWholeFile(design, "x");
  // Two of these rows survive, FILE_0 and FILE_5. The others name a record or category the
  // collection lacks (1, 4), a record that is not a number or is left out (2, 3) or a file that
  // does not exist (6). FILE_7 and FILE_32 repeat the design of FILE_5, one with a date of 0, the
  // other with a number past the last row, 31.
  WriteWholeFile(data / "recents",
                    "S FILE_0 datavue 3 0 Marquise*Brilliant\nI DATE_0 756860000\n"
                    "S FILE_1 datavue 3 17 Marquise*Brilliant\nI DATE_1 756850000\n"
                    "S FILE_2 datavue x\nI DATE_2 756850000\n"
                    "S FILE_3 datavue 3\nI DATE_3 756850000\n"
                    "S FILE_4 datavue 99 0 Far\nI DATE_4 756850000\n"
                    "S FILE_5 " + design + "\nI DATE_5 756000000\n"
                    "S FILE_6 " + data / "gone.brl" + "\nI DATE_6 756000000\n"
                    "S FILE_7 " + design + "\nI DATE_7 0\n"
                    "S FILE_32 " + design + "\nI DATE_32 756000000\n");
  UIDatavueBrowserDialog datavue(nullptr);
  UIRecentsBrowserDialog recents(nullptr, &datavue);
  ASSERT_EQ(recents.entries.size(), 2u);
  const RecentEntry& row = recents.entries[0];
  EXPECT_EQ(row.kind, RecentEntry::Datavue);
  EXPECT_EQ(row.category, 3u);
  EXPECT_EQ(row.record, 0u);
  EXPECT_STREQ(row.displayName, "Marquise Brilliant");
  EXPECT_EQ(recents.entries[1].kind, RecentEntry::File);

  char text[300];
  UIRecentsBrowserDialog::LocationText(row, text, sizeof text);
  EXPECT_STREQ(text, "Location: Datavue/Marquise / Navette");
  UIRecentsBrowserDialog::LocationText(recents.entries[1], text, sizeof text);
  EXPECT_EQ(std::string(text), "Location: " + data.Path() + "/");

  // Saved with the title as one word, every row once.
  recents.AddRecentDatavue("Marquise Brilliant", 3, 0);
  // Adding the same category and record again redates the row, from 756860000 to 756864000, and
  // makes no second one. The absence of FILE_2 shows that the rejected rows are gone from the file
  // too.
  const std::string file = RecentsFile();
  EXPECT_NE(file.find("S FILE_0 datavue 3 0 Marquise*Brilliant\nI DATE_0 756864000\n"), std::string::npos);
  EXPECT_NE(file.find("S FILE_1 " + design + "\n"), std::string::npos);
  EXPECT_EQ(file.find("FILE_2"), std::string::npos);

  // The preview thread loads both rows.
  recents.Show();
  browsertest::WaitUntilDone(recents.running);
  // The file row is not checked for a preview, since ring.brl holds just "x".
  EXPECT_GT(recents.entries[0].preview.segmentCount, 0);
  recents.Hide();
}

TEST_F(RecentsTest, OpenSelectedLoadsAndRedates) {
  const browsertest::DatavueFixture f = browsertest::MakeDatavueFixture(data / "dv");
  data.Settings().SetString("DATAVUE_FOLDER", f.folder.c_str());
  UIDatavueBrowserDialog datavue(nullptr);
  UIRecentsBrowserDialog recents(nullptr, &datavue);
  GemDesign octagon;
  browsertest::MakeOctagon(octagon);
  const std::string path = data / "oct.brl";
  browsertest::WriteDesign(octagon, path);
  recents.AddRecentFile(path.c_str());
  gNow += 100;
  recents.AddRecentDatavue("Broken Text", 2, 0);
  gNow += 100;
  recents.AddRecentDatavue("Round Brilliant", 1, 0);
  ASSERT_EQ(recents.entries.size(), 3u);

  GemDesign design;
  browsertest::MakeRound(design, 6, "Open before");
  EXPECT_FALSE(recents.OpenSelected(design));  // nothing selected

  // A record whose text is no design: nothing changes.
  recents.selection = 1;
  const uint32_t before = recents.entries[1].date;
  gNow += 100;
  EXPECT_FALSE(recents.OpenSelected(design));
  EXPECT_STREQ(design.info.title, "Open before");
  EXPECT_EQ(recents.entries[1].date, before);
  EXPECT_TRUE(DocumentModified);

  // A record: its title and id, no path, not modified, now the newest.
  std::snprintf(CurrentDesignPath, kPathCapacity, "/somewhere/else.brl");
  recents.selection = 0;
  gNow += 100;
  ASSERT_TRUE(recents.OpenSelected(design));
  EXPECT_STREQ(design.info.title, "Round Brilliant");
  EXPECT_STREQ(design.fileBaseName, "01A0001");
  EXPECT_STREQ(CurrentDesignPath, "");
  EXPECT_FALSE(DocumentModified);

  // A file: its path, and it moves to the top.
  recents.selection = 2;
  gNow += 100;
  ASSERT_TRUE(recents.OpenSelected(design));
  EXPECT_EQ(std::string(CurrentDesignPath), path);
  EXPECT_EQ(std::string(recents.entries.front().path), path);
  EXPECT_STREQ(design.info.title, "Octagon");
}

TEST_F(RecentsTest, ScrollRangeKeepsOneRowAndParentClearsChosen) {
  UIRecentsBrowserDialog recents(nullptr, nullptr);
  for (int k = 0; k < 3; ++k) {
    const std::string p = data / ("r" + std::to_string(k) + ".brl");
    WriteWholeFile(p, "x");
    ++gNow;
    recents.AddRecentFile(p.c_str());
  }
  recents.Layout();
  EXPECT_FLOAT_EQ(recents.ScrollRange(), recents.grid.rowHeight);  // three rows: still one row to move

  // A click selects and chooses a row; "[parent]" leaves without opening it.
  browsertest::ScopedPressClock clock;
  recents.Show();
  const float x = recents.grid.listLeft + 20;
  // The middle of the second row, index 1. Press and release at the same point make the click.
  const float y = recents.grid.listTop + 1.5f * recents.grid.rowHeight;
  ASSERT_TRUE(recents.OnPointerDown(0, x, y));
  recents.OnPointerUp(0, x, y);
  EXPECT_EQ(recents.selection, 1);
  EXPECT_TRUE(recents.chosen);
  // The notice that a press on "[parent]" would send. The click above left chosen set, and it must
  // be cleared here, or leaving would look like a choice of that row.
  recents.OnNotify(recents.backRect, 0);
  EXPECT_FALSE(recents.IsShown());
  EXPECT_FALSE(recents.chosen);
}

}  // namespace
