// The DataVue collection reader and the record access of its browser, on a
// collection the test builds byte by byte. Runs under AddressSanitizer too.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <thread>

#include "browsers/DatavueBrowserDialog.h"
#include "browsers/DatavueCatalogue.h"
#include "tests/browsers/BrowsersTestSupport.h"

namespace {

using browsertest::DataFolder;
using browsertest::DatavueFixture;
using browsertest::MakeDatavueFixture;

std::string Ids(const DatavueCatalogue& c, uint32_t category) {
  std::string ids;
  for (uint32_t i = 0; i < c.Count(category); ++i) ids += std::string(c.Get(category, i)->id) + ";";
  return ids;
}

TEST(DatavueCatalogue, ReadsTheFixture) {
  DataFolder data;
  const DatavueFixture f = MakeDatavueFixture(data / "dv");
  DatavueCatalogue c;
  ASSERT_TRUE(c.SetFolder(f.folder.c_str()));
  EXPECT_FALSE(c.Load());  // read now
  ASSERT_TRUE(c.IsLoaded());
  EXPECT_FALSE(c.SetFolder("/elsewhere"));  // the folder stays while loaded
  EXPECT_TRUE(c.Load());  // already loaded

  EXPECT_EQ(Ids(c, 1), "01A0001;01A0002;");  // 01A0003 is in no archive
  EXPECT_EQ(Ids(c, 3), "03.567;");           // matched by id: GA03567 -> 03.567
  EXPECT_EQ(Ids(c, 2), "02B0001;");
  for (uint32_t k = 0; k < kDatavueCategoryCount; ++k) {
    if (k != 1 && k != 2 && k != 3) {
      EXPECT_EQ(c.Count(k), 0u) << k;  // 99X0001 is dropped
    }
  }
  EXPECT_EQ(c.Count(99), 0u);

  const DatavueRecord* r = c.Get(1, 1);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(std::string(r->title), std::string(browsertest::kDlistRows[1].title).substr(0, 31));
  EXPECT_STREQ(r->fileName, "01235");
  EXPECT_STREQ(r->archive, "gasc0101.sto");  // the name as found in the folder
  std::vector<uint8_t> text;
  ASSERT_TRUE(c.ReadText(*r, text));
  EXPECT_EQ(std::string(text.begin(), text.end()), f.octagonAsc);
  EXPECT_STREQ(c.Get(1, 0)->title, "Round Brilliant");  // trailing blanks removed
  EXPECT_STREQ(c.Get(3, 0)->fileName, "NONE");
}

TEST(DatavueCatalogue, CategoryNames) {
  EXPECT_STREQ(DatavueCategoryName(1), "Round");
  EXPECT_STREQ(DatavueCategoryName(3), "Marquise / Navette");
  EXPECT_STREQ(DatavueCategoryName(46), "Coffin");
  EXPECT_STREQ(DatavueCategoryName(0), "Unknown");
  EXPECT_STREQ(DatavueCategoryName(47), "Unknown");
}

TEST(DatavueCatalogue, UpdateArchiveWins) {
  DataFolder data;
  DatavueFixture f = MakeDatavueFixture(data / "dv");
  std::vector<browsertest::Member> update = {{"GA01234W.ASC", f.sixAsc}};
  WriteWholeFile(f.folder + "/GAUPDATE.STO", browsertest::ArchiveBytes(update));
  DatavueCatalogue c;
  c.SetFolder(f.folder.c_str());
  c.Load();
  const DatavueRecord* r = c.Get(1, 0);
  ASSERT_NE(r, nullptr);
  EXPECT_STREQ(r->archive, "GAUPDATE.STO");
  std::vector<uint8_t> text;
  ASSERT_TRUE(c.ReadText(*r, text));
  EXPECT_EQ(std::string(text.begin(), text.end()), f.sixAsc);
}

TEST(DatavueCatalogue, MemberNamesAndIdsThatNameNoCategory) {
  // Category characters that are not digits, and bases of fewer than four
  // characters, name nothing; a lower-case 'w' goes like an upper-case one.
  DataFolder data;
  DatavueFixture f = MakeDatavueFixture(data / "dv");
  std::string dlist(566, '\0');
  for (const char* id : {"5", "0x1", "01A0001"}) {
    std::string record(212, ' ');
    std::memcpy(&record[0], id, std::strlen(id));
    std::memcpy(&record[136], "01234.ASC", 9);
    dlist += record;
  }
  dlist += 'x';
  WriteWholeFile(f.folder + "/DLIST.DBF", dlist);
  WriteWholeFile(f.folder + "/gasc0101.sto",
                    browsertest::ArchiveBytes({{"ga01234w.asc", f.roundAsc}, {"G.ASC", "x"}, {"GA5.ASC", "x"}}));
  DatavueCatalogue c;
  c.SetFolder(f.folder.c_str());
  c.Load();
  EXPECT_EQ(Ids(c, 1), "01A0001;");
  EXPECT_EQ(c.Count(2), 0u);  // id "5" would read 10 x 5 - 48 = 2
}

TEST(DatavueCatalogue, NothingFoundReadsAgainNextTime) {
  DataFolder data;
  DatavueCatalogue c;
  c.SetFolder("");  // an empty folder is never used: no "/DLIST.DBF"
  EXPECT_FALSE(c.Load());
  EXPECT_FALSE(c.IsLoaded());
  const DatavueFixture f = MakeDatavueFixture(data / "dv");
  ASSERT_TRUE(c.SetFolder(f.folder.c_str()));  // still empty: the folder may change
  c.Load();
  EXPECT_TRUE(c.IsLoaded());
  char path[300];
  EXPECT_FALSE(FindDatavueFile("", "DLIST.DBF", path, sizeof path));
  EXPECT_TRUE(FindDatavueFile(f.folder.c_str(), "GASC0101.STO", path, sizeof path));  // any case
  EXPECT_EQ(std::string(path), f.folder + "/gasc0101.sto");
}

// Every prefix of both files, and directory sizes that point past the end,
// read without a sanitizer report and without a record from outside the file.
TEST(DatavueCatalogue, DamagedFilesAreBounded) {
  DataFolder data;
  const DatavueFixture f = MakeDatavueFixture(data / "dv");
  const std::string dlist = ReadWholeFile(f.folder + "/DLIST.DBF");
  const std::string archive = ReadWholeFile(f.folder + "/gasc0101.sto");

  for (size_t n = 0; n <= dlist.size(); ++n) {
    WriteWholeFile(f.folder + "/DLIST.DBF", dlist.substr(0, n));
    DatavueCatalogue c;
    c.SetFolder(f.folder.c_str());
    c.Load();
    // k whole records fit when 566 + 212 (k - 1) + 146 bytes are there.
    const uint32_t fit = n < 566 + 146 ? 0 : static_cast<uint32_t>((n - 566 - 146) / 212 + 1);
    EXPECT_EQ(c.Count(1) + c.Count(2) + c.Count(3), std::min<uint32_t>(fit, 4)) << n;
  }
  WriteWholeFile(f.folder + "/DLIST.DBF", dlist);

  for (size_t n = 0; n < archive.size(); ++n) {
    WriteWholeFile(f.folder + "/gasc0101.sto", archive.substr(0, n));
    DatavueCatalogue c;
    c.SetFolder(f.folder.c_str());
    c.Load();
    // The directory follows the texts: whatever entry was read names a
    // text inside the file.
    for (uint32_t k = 1; k <= 3; ++k)
      for (uint32_t i = 0; i < c.Count(k); ++i) {
        const DatavueRecord* r = c.Get(k, i);
        EXPECT_LE(uint64_t{r->offset} + r->length, n);
      }
  }

  std::string hostile = archive;
  browsertest::PutU32(hostile, 6, 0xFFFFFFFFu);  // D far past the end
  WriteWholeFile(f.folder + "/gasc0101.sto", hostile);
  DatavueCatalogue far;
  far.SetFolder(f.folder.c_str());
  EXPECT_FALSE(far.ReadArchive("GASC0101.STO"));

  hostile = archive;
  const uint32_t directory = static_cast<uint32_t>(static_cast<uint8_t>(hostile[6])) |
                             static_cast<uint32_t>(static_cast<uint8_t>(hostile[7])) << 8 |
                             static_cast<uint32_t>(static_cast<uint8_t>(hostile[8])) << 16 |
                             static_cast<uint32_t>(static_cast<uint8_t>(hostile[9])) << 24;
  browsertest::PutU16(hostile, directory + 12 + 16, 0xFFFF);  // the first name runs past the end
  WriteWholeFile(f.folder + "/gasc0101.sto", hostile);
  DatavueCatalogue longName;
  longName.SetFolder(f.folder.c_str());
  longName.Load();
  EXPECT_FALSE(longName.IsLoaded());  // no entry could be read whole: nothing found
}

TEST(DatavueCatalogue, ShortReadFailsTheRecord) {
  DataFolder data;
  DatavueFixture f = MakeDatavueFixture(data / "dv");
  std::string archive = browsertest::ArchiveBytes({{"GA01234W.ASC", f.roundAsc}});
  // The length claims more bytes than the file holds after the text.
  const size_t entry = archive.size() - (18 + 12);
  browsertest::PutU16(archive, entry + 4, 0xFFFF);
  WriteWholeFile(f.folder + "/gasc0101.sto", archive);
  UIDatavueBrowserDialog browser(nullptr);
  data.Settings().SetString("DATAVUE_FOLDER", f.folder.c_str());
  ASSERT_TRUE(browser.HasRecord(1, 0));
  GemDesign design;
  browsertest::MakeOctagon(design);
  EXPECT_FALSE(browser.LoadRecord(design, 1, 0));
  EXPECT_STREQ(design.info.title, "Octagon");  // a cut text is never loaded
}

TEST(DatavueBrowser, RecordsLoadWithTheirTitleAndId) {
  DataFolder data;
  const DatavueFixture f = MakeDatavueFixture(data / "dv");
  data.Settings().SetString("DATAVUE_FOLDER", f.folder.c_str());
  UIDatavueBrowserDialog browser(nullptr);
  EXPECT_FALSE(browser.HasRecord(1, 2));
  EXPECT_TRUE(browser.HasRecord(1, 1));  // loaded the catalogue on the main thread
  EXPECT_FALSE(browser.HasRecord(47, 0));
  EXPECT_EQ(browser.GetRecord(3, 1), nullptr);

  GemDesign design;
  ASSERT_TRUE(browser.LoadRecord(design, 3, 0));
  EXPECT_STREQ(design.info.title, "Marquise Brilliant");
  EXPECT_STREQ(design.fileBaseName, "03.567");
  EXPECT_EQ(design.measurements.crownFacets + design.measurements.pavilionFacets + design.measurements.girdleFacets,
            6 * 9 + 1);

  // A text that does not parse leaves the design as it was.
  EXPECT_FALSE(browser.LoadRecord(design, 2, 0));
  EXPECT_STREQ(design.info.title, "Marquise Brilliant");
  EXPECT_EQ(design.tiers.size(), 7u);

  // Off the main thread nothing is loaded: a catalogue not yet read has no records.
  UIDatavueBrowserDialog fresh(nullptr);
  bool found = true;
  std::thread([&] { found = fresh.HasRecord(1, 0); }).join();
  EXPECT_FALSE(found);
  EXPECT_FALSE(fresh.catalogue.IsLoaded());
}

TEST(DatavueBrowser, CategoriesAndRecordCells) {
  DataFolder data;
  const DatavueFixture f = MakeDatavueFixture(data / "dv");
  data.Settings().SetString("DATAVUE_FOLDER", f.folder.c_str());
  UIDatavueBrowserDialog browser(nullptr);
  browser.LoadCatalogue();
  browser.catalogue.SetFolder(f.folder.c_str());
  browser.LoadCatalogue();
  browser.RefreshList();
  ASSERT_EQ(browser.items.size(), 46u);
  EXPECT_STREQ(browser.items.front().name, "01 - Round");
  EXPECT_STREQ(browser.items[2].name, "03 - Marquise / Navette");
  EXPECT_STREQ(browser.items.back().name, "46 - Coffin");

  browser.currentCategory = 1;
  browser.RefreshList();
  browsertest::WaitUntilDone(browser.running);
  ASSERT_EQ(browser.items.size(), 2u);
  EXPECT_STREQ(browser.items[0].name, "01A0001");
  EXPECT_STREQ(browser.items[1].name, "01A0002");
  EXPECT_EQ(std::strlen(browser.items[1].title), 31u);
  EXPECT_EQ(browser.items[1].record, 1u);
  EXPECT_EQ(browser.items[1].preview.segmentCount, 8);  // the octagon, loaded by the thread
  EXPECT_GT(browser.items[0].preview.segmentCount, 8);

  browser.currentCategory = 2;
  browser.RefreshList();
  browsertest::WaitUntilDone(browser.running);
  ASSERT_EQ(browser.items.size(), 1u);
  EXPECT_EQ(browser.items[0].preview.segmentCount, 0);  // "GemCad 3.0" is no design
  browser.selection = 0;
  GemDesign design;
  EXPECT_FALSE(browser.LoadSelectedDesign(design));
  browser.currentCategory = 0;
  EXPECT_FALSE(browser.LoadSelectedDesign(design));  // a category cell is no record
}

}  // namespace
