#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "model/GemDesign.h"
#include "model/TextField.h"
#include "model/WriterSettings.h"
#include "tests/model/FilesTestUtil.h"
#include "tests/model/ModelTestUtil.h"
#include "tests/model/RoundBrilliant.h"

namespace {


bool ReadText(GemDesign& d, const std::string& text, bool forEditing = false) {
  return d.ReadAscFromMemory(reinterpret_cast<const uint8_t*>(text.data()), static_cast<int>(text.size()), forEditing);
}

const Tier* TierAt(const GemDesign& d, double angle) {
  for (const Tier& t : d.tiers)
    if (std::fabs(t.angle - angle) < 1e-6) return &t;
  return nullptr;
}

std::vector<double> SortedIndexes(const Tier& t) {
  std::vector<double> v;
  for (const Facet& f : t.facets) v.push_back(std::round(f.index_angle * 1e6) / 1e6);
  std::sort(v.begin(), v.end());
  return v;
}

TEST(AscFile, ReadsTheWorkedTierLine) {
  GemDesign d;
  ASSERT_TRUE(ReadText(d, "GemCad 5.0\ng 96 0.0\na -43 0.5 96 n P1 12 24 36 48 60 72 84\n"));
  const Tier* t = TierAt(d, 137);
  ASSERT_NE(t, nullptr);
  EXPECT_STREQ(t->name, "P1");
  EXPECT_EQ(SortedIndexes(*t), (std::vector<double>{0, 45, 90, 135, 180, 225, 270, 315}));
  EXPECT_TRUE(d.geometryValid);
}

TEST(AscFile, GearPositionsCountBackwardsOnThePavilion) {
  const struct {
    const char* line;
    double angle;
    double index;
  } cases[] = {
      {"a -43 0.5 12\n", 137, 315},
      {"a 43 0.5 12\n", 43, 45},
      {"a 43 0.5 12.5\n", 43, 46.875},
      {"a -60 0.9 24\n", 120, 270},
      // The writer prints a culet as -0: it reads back as a pavilion tier, so
      // the block keeps its top, which the crown facet then cuts (after a
      // table cut at 0.5 the crown plane would miss the stone).
      {"a -0.000000 0.5 96\na 40 3.5 96\n", 40, 0},
  };
  for (const auto& c : cases) {
    GemDesign d;
    ASSERT_TRUE(ReadText(d, std::string("g 96\n") + c.line)) << c.line;
    const Tier* t = TierAt(d, c.angle);
    ASSERT_NE(t, nullptr) << c.line;
    ASSERT_EQ(t->facets.size(), 1u) << c.line;
    const double index = t->facets[0].index_angle >= 359.9999999 ? 0 : t->facets[0].index_angle;
    EXPECT_NEAR(index, c.index, 1e-9) << c.line;
  }
}

TEST(AscFile, HeaderLines) {
  const std::string text =
      "GemCad 4.2\n"
      "g 120 0.0\ny 6 n\nI 1.76\n"
      "H First   title\nH two\nH three\nH four\nH fifth is ignored\n"
      "F foot\tone\r\n"
      "X unknown keys are ignored\n"
      "a 30 0.5 10 n C1 G polish  well\n";
  GemDesign d;
  ASSERT_TRUE(ReadText(d, text));
  EXPECT_EQ(d.gearTeeth, 120);
  EXPECT_EQ(d.render.symmetry, 6);
  EXPECT_EQ(d.render.refractive_index, 1.76f);
  EXPECT_STREQ(d.info.title, "First title ");
  EXPECT_STREQ(d.info.header1, "two ");
  EXPECT_STREQ(d.info.header3, "four ");
  EXPECT_STREQ(d.info.footer1, "foot one ");
  EXPECT_STREQ(d.info.footer2, "");
  const Tier* t = TierAt(d, 30);
  ASSERT_NE(t, nullptr);
  EXPECT_STREQ(t->name, "C1");
  EXPECT_STREQ(t->instructions, "polish well ");
}

TEST(AscFile, FailsOnlyForOldVersionsAndBadGears) {
  const struct {
    const char* text;
    bool ok;
    int32_t gear;  // when ok
  } cases[] = {
      {"GemCad 4.1\n", false, 0},
      {"GemCad\n", false, 0},
      {"GemCad 4.2\n", true, 64},
      {"no version line at all\n", true, 64},
      {"", true, 64},
      {"g -96\n", true, 96},
      {"g 96.7 x\n", true, 96},
      // A gear of 0 teeth would divide every position by zero.
      {"g 0\n", false, 0},
      {"g\n", false, 0},
      {"g teeth\n", false, 0},
      {"g 99999999999\n", false, 0},
      {"g -2147483648\n", false, 0},
      // More teeth than any real gear: stepping through them would hang.
      {"g 10000\n", true, 10000},
      {"g 10001\n", false, 0},
  };
  for (const auto& c : cases) {
    GemDesign d;
    d.gearTeeth = 64;
    EXPECT_EQ(ReadText(d, c.text), c.ok) << c.text;
    EXPECT_EQ(d.geometryValid, c.ok ? 1 : 0) << c.text;
    if (c.ok) {
      EXPECT_EQ(d.gearTeeth, c.gear) << c.text;
    }
  }
  GemDesign d;
  EXPECT_FALSE(d.ReadAsc("/nonexistent/folder/x.asc", false));
}

TEST(AscFile, NonFiniteTierNumbersFailTheLoad) {
  // A refractive index that is not a number reads as 0.
  GemDesign d;
  ASSERT_TRUE(ReadText(d, "I nan\na 40 0.5 24\n"));
  EXPECT_EQ(d.render.refractive_index, 0.0f);

  // In a tier line such a number is a damaged file: the load fails and the
  // design that was open stays as it was.
  for (const char* line : {"a 1e309 0.5 96\n", "a inf 0.5 96\n", "a 40 nan 96\n", "a 40 0.5 inf\n",
                           "a 40 0.5 24 -1e400 n C1\n"}) {
    GemDesign open;
    testutil::CutRoundBrilliant(open);
    const size_t tiers = open.tiers.size();
    const std::string text = std::string("GemCad 5.0\ng 96 0.0\na -90 1.0 96 24 48 72\n") + line;
    EXPECT_FALSE(open.LoadAscFromMemory(reinterpret_cast<const uint8_t*>(text.data()), static_cast<int>(text.size()), true))
        << line;
    EXPECT_EQ(open.tiers.size(), tiers) << line;
    EXPECT_TRUE(open.geometryValid) << line;
    GemDesign scratch;
    EXPECT_FALSE(ReadText(scratch, text)) << line;
    EXPECT_FALSE(scratch.geometryValid) << line;
  }
}

TEST(AscFile, LongTierLinesReadWhole) {
  std::string line = "a 40 0.5";
  for (int p = 1; p <= 96; ++p) line += " " + std::to_string(p) + ".0";
  line += " n C1 G";
  std::string words;
  while (words.size() < 1200) words += " word";
  line += words + "\n";
  ASSERT_GT(line.size(), 1500u);
  GemDesign d;
  ASSERT_TRUE(ReadText(d, "g 96\n" + line));
  const Tier* t = TierAt(d, 40);
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->facets.size(), 96u);
  EXPECT_EQ(std::string(t->instructions), (words.substr(1) + " ").substr(0, 255));
}

TEST(AscFile, WritesTierLines) {
  GemDesign d;
  const struct {
    double angle;
    std::vector<double> indexes;
    const char* name;
    const char* instructions;
    const char* line;
  } cases[] = {
      // Crown positions: 12.5 and 12.03 keep their decimals, 0 is the tooth count.
      {40, {46.875, 45.1125, 0}, "C1", "", "a 40.000000 0.50000000 12.5 n C1 12.03 96\n"},
      // As many decimals as a position needs to read back the same, up to four.
      {40, {5.8875, 3.75 * 7.1234, 3.75 * 95.999999, 3.75 * 0.0000004}, "", "", "a 40.000000 0.50000000 1.57 7.1234 96 96\n"},
      {137, {360 - 3.75 * 2.25}, "", "", "a -43.000000 0.50000000 2.25\n"},
      {137, {315, 0}, "P 1", "cut\tthen\r\npolish", "a -43.000000 0.50000000 12 n P_1 96 G cut then  polish\n"},
      {180, {0}, "", "", "a -0.000000 0.50000000 96\n"},
      {90, {}, "", "", "a -90.000000 0.50000000\n"},
  };
  for (const auto& c : cases) {
    Tier t;
    t.angle = c.angle;
    t.depth = 0.5;
    t.SetName(c.name);
    t.SetInstructions(c.instructions);
    for (double i : c.indexes) t.facets.push_back(testutil::MakeFacet({0, 0, 1}, {}, i));
    std::string out;
    d.WriteAscTierLine(out, t);
    EXPECT_EQ(out, c.line);
  }
}

TEST(AscFile, TheSymmetryLineKeepsTheMirrorFlag) {
  // Read: the third word says whether the tiers are mirrored; the offset
  // (which GemCad does not keep) stays 0.
  const struct {
    const char* line;
    int32_t symmetry;
    uint8_t mirrored;
  } reads[] = {{"y 8 y", 8, 1}, {"y 8 n", 8, 0}, {"y 3 Y", 3, 1}, {"y 1", 1, 0}, {"y 2 no", 2, 0}};
  for (const auto& r : reads) {
    GemDesign d;
    ASSERT_TRUE(ReadText(d, std::string("GemCad 5.0\ng 96 0.0\n") + r.line + "\n")) << r.line;
    EXPECT_EQ(d.render.symmetry, r.symmetry) << r.line;
    EXPECT_EQ(d.render.mirrored, r.mirrored) << r.line;
    EXPECT_EQ(d.render.mirror, 0) << r.line;
    EXPECT_EQ(WriterSettingsFromDesign(d).wheel.Mirrored(), r.mirrored != 0) << r.line;
  }

  // Written: mirrored when the wheel has a mirror offset or the file it was
  // opened from was mirrored.
  TempFolder folder;
  GemDesign d;
  testutil::CutRoundBrilliant(d);
  const struct {
    IndexWheelValues wheel;
    const char* line;
  } writes[] = {{{8, 0, 0}, "y 8 n\n"}, {{8, 3, 0}, "y 8 y\n"}, {{1, 0, 1}, "y 1 y\n"}, {{3, 2, 1}, "y 3 y\n"}};
  for (const auto& w : writes) {
    WriterSettings s;
    s.wheel = w.wheel;
    const std::string path = folder / "mirror.asc";
    ASSERT_EQ(d.WriteAsc(path.c_str(), s), 0);
    EXPECT_NE(ReadWholeFile(path).find(std::string("\n") + w.line), std::string::npos) << w.line;
  }
}

TEST(AscFile, RoundTrip) {
  TempFolder folder;
  GemDesign d;
  testutil::CutRoundBrilliant(d);
  for (Tier& t : d.tiers) t.SetInstructions((std::string("cut ") + t.name + " to meet").c_str());
  CopyTextField(d.info.title, "Round\tbrilliant");
  CopyTextField(d.info.footer2, "second footer");
  WriterSettings s;
  s.wheel.symmetry = 8;
  s.calculator.symmetry = 3;  // not the GemCad files' value
  s.renderView.refractiveIndex = 1.7649f;
  const std::string path = folder / "round.asc";
  ASSERT_EQ(d.WriteAsc(path.c_str(), s), 0);
  const std::string text = ReadWholeFile(path);
  EXPECT_EQ(text.rfind("GemCad 5.0\ng 96 0.0\ny 8 n\nI 1.76\nH Round brilliant\n", 0), 0u) << text;

  GemDesign e;
  ASSERT_TRUE(e.LoadFile(path.c_str(), true));
  EXPECT_EQ(e.gearTeeth, 96);
  EXPECT_EQ(e.render.symmetry, 8);
  EXPECT_FLOAT_EQ(e.render.refractive_index, 1.76f);
  EXPECT_STREQ(e.info.title, "Round brilliant ");
  EXPECT_STREQ(e.info.footer1, "second footer ");  // footers come back in order, empty ones left out
  EXPECT_STREQ(e.fileBaseName, "round");
  ASSERT_EQ(e.tiers.size(), d.tiers.size());
  for (size_t i = 0; i < d.tiers.size(); ++i) {
    const Tier& a = d.tiers[i];
    const Tier& b = e.tiers[i];
    SCOPED_TRACE(a.name);
    EXPECT_NEAR(b.angle, a.angle, 1e-4);
    EXPECT_STREQ(b.name, a.name);
    EXPECT_EQ(std::string(b.instructions), std::string(a.instructions) + " ");
    EXPECT_EQ(SortedIndexes(b), SortedIndexes(a));
  }
  d.Measure();
  EXPECT_NEAR(e.measurements.heightRatio, d.measurements.heightRatio, 1e-4);
}

// A stone whose girdle has facets 1.6 degrees apart, small enough (radius
// 0.0095) that the cutting engine's on-plane band parts them as it does at
// full size for the 2,000 girdle facets of a 1,000-fold brilliant on a fine
// gear: a plane cut after both its neighbours passes within the band of
// their corner, and one facet read back was lost.
void CutFineGirdle(GemDesign& d) {
  d.MakeRoughBlock(1.0);
  testutil::CutTier(d, 90, testutil::IndexRun(225, 0.8, 1.6), 0.0095);
  testutil::CutTier(d, 0, {0}, 0.003);
  testutil::CutTier(d, 180, {0}, 0.003);
}

TEST(AscFile, RoundTripKeepsEveryFacetOnEveryGear) {
  TempFolder folder;
  const struct {
    const char* what;
    void (*make)(GemDesign&);
  } designs[] = {
      {"round brilliant", [](GemDesign& d) { testutil::CutRoundBrilliant(d); }},
      {"fine girdle", CutFineGirdle},
  };
  for (const auto& design : designs) {
    GemDesign d;
    design.make(d);
    for (int gear : {96, 120, 360, 1000, 10000}) {
      SCOPED_TRACE(std::string(design.what) + " on " + std::to_string(gear) + " teeth");
      d.gearTeeth = gear;
      const std::string path = folder / "round trip.asc";
      ASSERT_EQ(d.WriteAsc(path.c_str(), WriterSettings{}), 0);
      GemDesign e;
      ASSERT_TRUE(e.LoadFile(path.c_str(), true));
      EXPECT_EQ(testutil::CountFacets(e), testutil::CountFacets(d));
      ASSERT_EQ(e.tiers.size(), d.tiers.size());
      for (const Tier& a : d.tiers) {
        const Tier* b = TierAt(e, a.angle);
        ASSERT_NE(b, nullptr) << a.angle;
        // Positions written with four decimals of a tooth at most.
        const std::vector<double> written = SortedIndexes(a), read = SortedIndexes(*b);
        ASSERT_EQ(read.size(), written.size()) << a.angle;
        for (size_t i = 0; i < read.size(); ++i) EXPECT_NEAR(read[i], written[i], 1e-3) << a.angle;
      }
    }
  }
}

TEST(AscFile, RepeatedPositionsReadAsBefore) {
  // A position listed twice (also as 0 and the tooth count) is one facet, and
  // two a thousandth of a tooth apart are two, as they always were: neither
  // borrows the outline of the facet it repeats.
  const struct {
    const char* line;
    double angle;
    size_t facets;
  } cases[] = {
      {"a -43 0.5 96 12 12 24 36 48 60 72 84\n", 137, 8},
      {"a -43 0.5 96 12 24 36 48 60 72 84 96\n", 137, 8},
      {"a -43 0.5 96 12 12.001 24 36 48 60 72 84\n", 137, 9},
  };
  for (const auto& c : cases) {
    GemDesign d;
    ASSERT_TRUE(ReadText(d, std::string("g 96\n") + c.line)) << c.line;
    const Tier* t = TierAt(d, c.angle);
    ASSERT_NE(t, nullptr) << c.line;
    EXPECT_EQ(t->facets.size(), c.facets) << c.line;
  }
}

TEST(AscFile, CuletWrittenAsMinusZeroReadsBackAsCulet) {
  TempFolder folder;
  GemDesign d;
  testutil::CutRoundBrilliant(d);
  // A pointed culet cuts nothing off a pointed pavilion: put a culet facet
  // below the point.
  testutil::CutTier(d, 180, {0}, testutil::SupportDepth(d, 180, 0) - 0.05);
  ASSERT_NE(TierAt(d, 180), nullptr);
  const std::string path = folder / "culet.asc";
  ASSERT_EQ(d.WriteAsc(path.c_str(), WriterSettings{}), 0);
  ASSERT_NE(ReadWholeFile(path).find("a -0.000000 "), std::string::npos);
  GemDesign e;
  ASSERT_TRUE(e.LoadFile(path.c_str(), false));
  EXPECT_NE(TierAt(e, 180), nullptr);
  const Tier* table = TierAt(e, 0);
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(table->facets.size(), 1u);  // one table, not a second one from the culet
  EXPECT_EQ(e.tiers.size(), d.tiers.size());
}

}  // namespace
