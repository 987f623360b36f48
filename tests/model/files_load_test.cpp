/*
 * Checks that loading a design file either replaces the open design or leaves it untouched. A
 * fixture cuts a round design and writes it as .brl, .gem and .asc, and the tests then copy,
 * rename, damage or link those files. For a load that must fail, the test fills a design, takes a
 * snapshot, loads, and compares the two, so the snapshot has to come after the filling and before
 * the load. Successful loads are checked against the tier count the fixture remembers.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "model/GemDesign.h"
#include "model/RegularFile.h"
#include "model/TextField.h"
#include "model/WriterSettings.h"
#include "tests/base/NonRegularFiles.h"
#include "tests/model/FilesTestUtil.h"
#include "tests/model/ModelTestUtil.h"
#include "tests/model/RoundBrilliant.h"

namespace {


// What a load must leave alone when it fails.
struct Snapshot {
  // The two texts are copied in the body because arrays cannot be set from a pointer in the
  // initialiser list. With no tiers, firstTier keeps its zero bytes and reads as an empty text.
  explicit Snapshot(const GemDesign& d)
      : tiers(d.tiers.size()), triangles(d.triangles.size()), gear(d.gearTeeth), info(d.info), render(d.render),
        valid(d.geometryValid) {
    CopyTextField(name, d.fileBaseName);
    if (!d.tiers.empty()) CopyTextField(firstTier, d.tiers[0].name);
  }
  void ExpectSame(const GemDesign& d, const std::string& why) const {
    EXPECT_EQ(d.tiers.size(), tiers) << why;
    EXPECT_EQ(d.triangles.size(), triangles) << why;
    EXPECT_EQ(d.gearTeeth, gear) << why;
    // The raw bytes are compared, so a change behind the end of a text inside the block counts as
    // well, which a string comparison would miss.
    EXPECT_EQ(std::memcmp(&d.info, &info, sizeof info), 0) << why;
    EXPECT_EQ(std::memcmp(&d.render, &render, sizeof render), 0) << why;
    EXPECT_EQ(d.geometryValid, valid) << why;
    EXPECT_STREQ(d.fileBaseName, name) << why;
    // The size check above does not stop the test when it fails, so a load that wrongly emptied
    // the design still reaches this point. Without the guard, tiers[0] would then be read from an
    // empty vector.
    if (!d.tiers.empty()) {
      EXPECT_STREQ(d.tiers[0].name, firstTier) << why;
    }
  }
  size_t tiers, triangles;
  int32_t gear;
  DesignInfo info;
  RenderProperties render;
  uint8_t valid;
  char name[kFileBaseNameSize] = {};
  char firstTier[kTierNameSize] = {};
};

// A design open for editing: a cube on an 80-tooth gear with texts and a
// render block of its own.
void OpenDesign(GemDesign& d) {
  testutil::MakeCube(d, 1);
  d.RenumberTiers();
  // The round files carry 96 teeth, so 80 shows at once if a failed load lets the file's gear
  // through.
  d.gearTeeth = 80;
  d.render.ResetForLoad();
  // Material and index are set after ResetForLoad so that the reset cannot overwrite them. Both
  // differ from what the loads bring: "Quartz" from the .brl file and 1.54 from the .asc reader.
  CopyTextField(d.render.material, "Beryl");
  d.render.refractive_index = 1.58f;
  CopyTextField(d.info.title, "The user's design");
  // Only the base name is kept: the folder and the extension go, leaving "mine".
  d.SetFileBaseName("/designs/mine.brl");
  d.BuildTriangles();
  d.Measure();
  d.geometryValid = 1;
}

class LoadFileTest : public ::testing::Test {
 protected:
  // A failed ASSERT here makes GoogleTest skip the test body, so no test runs on files that were
  // not written.
  void SetUp() override {
    GemDesign round;
    testutil::CutRoundBrilliant(round);
    roundTiers = round.tiers.size();
    WriterSettings s = WriterSettingsFromDesign(round);
    // The material goes into the settings and not into the design. It therefore reaches a loaded
    // design only by way of the written file, which is what SuccessfulLoadReplacesTheDesign relies
    // on.
    CopyTextField(s.renderView.material, "Quartz");
    ASSERT_EQ(round.WriteBrl((folder / "round.brl").c_str(), s), 0);
    ASSERT_EQ(round.WriteGem((folder / "round.gem").c_str(), s), 0);
    ASSERT_EQ(round.WriteAsc((folder / "round.asc").c_str(), s), 0);
  }
  // Gives the same bytes another name, so a case can vary the extension alone. Returns the full
  // path of the copy.
  std::string Copy(const std::string& from, const std::string& to) {
    WriteWholeFile(folder / to, ReadWholeFile(folder / from));
    return folder / to;
  }

  TempFolder folder;
  size_t roundTiers = 0;
};

TEST_F(LoadFileTest, PicksTheReaderByExtensionInAnyCase) {
  const struct {
    const char* source;
    const char* name;
    bool loads;
  } cases[] = {
      {"round.brl", "A.BRL", true},  {"round.gem", "B.Gem", true},  {"round.asc", "C.aSc", true},
      {"round.brl", "D.txt", false}, {"round.brl", "E.brl.bak", false},
      {"round.brl", "F.gem", false},  // the wrong reader for the contents
  };
  for (const auto& c : cases) {
    GemDesign d;
    OpenDesign(d);
    const Snapshot before(d);
    const std::string path = Copy(c.source, c.name);
    EXPECT_EQ(d.LoadFile(path.c_str(), true), c.loads) << c.name;
    if (c.loads) {
      EXPECT_EQ(d.tiers.size(), roundTiers) << c.name;
      // Each name that loads has a one-letter base, so its first character is the whole expected
      // name: "A.BRL" must give "A".
      EXPECT_EQ(d.fileBaseName, std::string(c.name).substr(0, 1)) << c.name;
    } else {
      before.ExpectSame(d, c.name);
    }
  }
  GemDesign d;
  OpenDesign(d);
  const Snapshot before(d);
  // Three letters without a dot, an empty path and a null pointer must all be refused. One
  // snapshot serves all three calls because none of them may change the design.
  EXPECT_FALSE(d.LoadFile("brl", true));
  EXPECT_FALSE(d.LoadFile("", true));
  EXPECT_FALSE(d.LoadFile(nullptr, true));
  before.ExpectSame(d, "short paths");
}

TEST_F(LoadFileTest, FailedLoadLeavesTheDesignWhole) {
  // The damaged files are made from good ones. The text gear="96" is 9 characters long, hence the
  // 9 in the replacement; if the writer ever stopped producing it, find would give npos and
  // replace would throw instead of quietly testing an undamaged file.
  const std::string brl = ReadWholeFile(folder / "round.brl");
  const std::string gem = ReadWholeFile(folder / "round.gem");
  const struct {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"gear0.brl", std::string(brl).replace(brl.find("gear=\"96\""), 9, "gear=\"0\"")},
      {"cut.brl", brl.substr(0, brl.size() / 2)},
      {"cut.gem", gem.substr(0, gem.size() / 3)},
      {"old.asc", "GemCad 4.1\ng 96\na 40 0.5 1 2 3\n"},
      {"gear0.asc", "GemCad 5.0\na 40 0.5 1 2 3\nF x\ng 0\n"},  // fails after cutting a tier
  };
  for (const auto& c : cases) {
    GemDesign d;
    OpenDesign(d);
    const Snapshot before(d);
    WriteWholeFile((folder / c.name), c.bytes);
    EXPECT_FALSE(d.LoadFile((folder / c.name).c_str(), true)) << c.name;
    before.ExpectSame(d, c.name);
  }
  GemDesign d;
  OpenDesign(d);
  const Snapshot before(d);
  EXPECT_FALSE(d.LoadFile((folder / "missing.gem").c_str(), true));
  const std::string old = "GemCad 4.1\n";
  EXPECT_FALSE(d.LoadAscFromMemory(reinterpret_cast<const uint8_t*>(old.data()), static_cast<int>(old.size()), true));
  before.ExpectSame(d, "missing file, old version in memory");
}

// A FIFO or a link to /dev/zero named like a design, and a design too large
// to be one, fail at once as a damaged file does; a link to a real design
// loads it.
TEST_F(LoadFileTest, SpecialAndOversizedFilesFailAtOnce) {
  for (const char* extension : {".gem", ".asc", ".brl"}) {
    std::vector<SpecialFile> files = MakeSpecialFiles(folder.path(), "x-", extension);
    const std::string huge = folder / (std::string("huge") + extension);
    // One byte over the limit is the smallest size that must be refused. A sparse file has that
    // size without its contents being written to disk.
    ASSERT_TRUE(MakeSparseFile(huge, static_cast<long long>(input_limits::kDesign) + 1));
    files.push_back({"file over the size limit", huge});
    for (const SpecialFile& f : files) {
      // A refusal must not depend on the editing flag, so both values are tried, each on a fresh
      // design.
      for (bool forEditing : {true, false}) {
        GemDesign d;
        OpenDesign(d);
        const Snapshot before(d);
        EXPECT_FALSE(d.LoadFile(f.path.c_str(), forEditing)) << f.kind << " " << extension;
        before.ExpectSame(d, f.kind + " " + extension);
      }
    }
    const std::string link = folder / (std::string("link") + extension);
    ASSERT_EQ(0, symlink((folder / (std::string("round") + extension)).c_str(), link.c_str()));
    GemDesign d;
    EXPECT_TRUE(d.LoadFile(link.c_str(), false)) << extension;
    EXPECT_EQ(d.tiers.size(), roundTiers) << extension;
  }
}

TEST_F(LoadFileTest, SuccessfulLoadReplacesTheDesign) {
  GemDesign d;
  OpenDesign(d);
  // The flag, the cut plane and the missing GL arrays are each the opposite of what is expected
  // after the load. The checks below can therefore pass only if the load itself sets them right.
  d.geometryValid = 0;
  d.AddCutPlane(CutPlane{{0, 0, -1}, 0.5, 1});
  d.DiscardGLArrays();
  ASSERT_TRUE(d.LoadFile((folder / "round.brl").c_str(), true));
  EXPECT_EQ(d.tiers.size(), roundTiers);
  EXPECT_TRUE(d.geometryValid);
  EXPECT_TRUE(d.cutPlanes.empty());
  EXPECT_FALSE(d.triangles.empty());
  EXPECT_TRUE(d.glPositions.IsPresent());
  EXPECT_STREQ(d.render.material, "Quartz");  // the file's render block
  EXPECT_EQ(d.gearTeeth, 96);
  EXPECT_STREQ(d.fileBaseName, "round");

  // A GemCad text sets neither the material nor, without a "g" line, the
  // gear: both stay as the design had them.
  GemDesign e;
  // OpenDesign gives this second design 80 teeth, "Beryl", index 1.58 and a title, so what the
  // reader resets can be told from what it leaves alone.
  OpenDesign(e);
  const std::string text = "GemCad 5.0\na 40 0.5 10 30 50 70\n";
  ASSERT_TRUE(e.LoadAscFromMemory(reinterpret_cast<const uint8_t*>(text.data()), static_cast<int>(text.size()), true));
  EXPECT_EQ(e.gearTeeth, 80);
  EXPECT_STREQ(e.render.material, "Beryl");
  EXPECT_EQ(e.render.refractive_index, 1.54f);  // reset by the reader
  EXPECT_STREQ(e.info.title, "");
  EXPECT_STREQ(e.fileBaseName, "mine");  // memory loads name no file
  EXPECT_TRUE(e.geometryValid);
}

}  // namespace
