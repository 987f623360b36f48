/*
 * Checks the native XML file in both directions: what WriteBrl puts on disk from a design and its
 * WriterSettings, and what ReadBrl or LoadFile makes of such text. The tests work through real
 * files in a TempFolder: a design is written, its text is compared or altered, and a fresh
 * GemDesign reads it back. Unusual and broken inputs are either XML spelled out in the test or a
 * valid cube file with a piece replaced, so that the piece is the only difference. The last two
 * tests count the newer-version warning and check how a base name is taken from a path.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "model/Angles.h"
#include "model/GemDesign.h"
#include "model/TextField.h"
#include "model/WriterSettings.h"
#include "tests/model/FilesTestUtil.h"
#include "tests/model/ModelTestUtil.h"
#include "tests/model/RoundBrilliant.h"
#include "tests/model/TestDesignContext.h"

namespace {


// Changes only the first occurrence, so a pattern that stands in several places alters one of
// them. A pattern that is not found is reported as a test failure and the text comes back
// unchanged; without that check, a change in the writer's format would leave the callers quietly
// reading an undamaged file.
std::string Replace(std::string text, const std::string& from, const std::string& to) {
  const size_t at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

// The native file of a cube of half size 0.5, as the writer makes it.
std::string CubeFile(const TempFolder& folder) {
  GemDesign cube;
  testutil::MakeCube(cube, 0.5);
  // No title is set, so this name ends up in the file as title="cube-source", which CutsLongTexts
  // searches for.
  cube.SetFileBaseName("cube-source");
  const std::string path = folder / "cube-source.brl";
  // EXPECT and not ASSERT: a fatal assertion returns without a value, which does not compile in a
  // function that returns a string.
  EXPECT_EQ(cube.WriteBrl(path.c_str(), WriterSettings{}), 0);
  return ReadWholeFile(path);
}

// ReadBrl takes a path, so the text goes through a file. Each call overwrites the same read.brl;
// the name differs from CubeFile's, so the two helpers can share one folder.
bool ReadText(GemDesign& d, const TempFolder& folder, const std::string& text, bool forEditing = false) {
  const std::string path = folder / "read.brl";
  WriteWholeFile(path, text);
  return d.ReadBrl(path.c_str(), forEditing);
}

// The file is compared as one string, which fixes the order of attributes, the indentation, the
// escapes and the number forms together. An intended change of the format has to change the
// expected text here as well.
TEST(BrlFile, WritesTheElementsAndValueForms) {
  TempFolder folder;
  GemDesign d;
  // The single corner gives the tier its depth: its distance along the normal is 0 * 0.1 - 0.6 *
  // 0.2 + 0.8 * 0.3 = 0.12, the value expected in the file and, after writing, in the tier.
  Tier t = testutil::MakeTier(41.5, {testutil::MakeFacet({0, -0.6, 0.8}, {{0.1, 0.2, 0.3}}, 0)}, "C1");
  // Holds the four characters that must be escaped inside a quoted attribute: <, >, & and the
  // double quote.
  t.SetInstructions("Cut <here> & \"there\"");
  t.facets[0].frosting = 0.5f;
  d.tiers.push_back(t);
  // With no title given, the writer uses this name for it, without folder and extension: "peek".
  d.SetFileBaseName("/x/peek.brl");
  CopyTextField(d.info.author, "A. Cutter");
  // The two limits differ, so this range is written, unlike the size range.
  d.info.ri_min = 1.5f;
  d.info.ri_max = 1.7f;
  d.info.size_min = d.info.size_max = 4;  // equal: left out
  WriterSettings s;
  s.calculator.positionAngle = 7.5;  // 96 * 7.5 / 360 + 0.5 = 2.5: base 2
  s.calculator.symmetry = 6;
  s.calculator.mirror = 2;
  s.wheel.symmetry = 9;  // the wheel's values are not the native file's
  CopyTextField(s.renderView.material, "Quartz");

  const std::string path = folder / "peek.brl";
  ASSERT_EQ(d.WriteBrl(path.c_str(), s), 0);
  // Doubles appear with up to 17 significant digits, enough to read back the same value, which is
  // why -0.6 shows as -0.59999999999999998. The render values have a short form, such as 1.54.
  EXPECT_EQ(ReadWholeFile(path),
            "<Brillora version=\"1000\">\n"
            "    <index gear=\"96\" base=\"2\" symmetry=\"6\" mirror=\"2\"/>\n"
            "    <tier angle=\"41.5\" depth=\"0.12\" name=\"C1\" instructions=\"Cut &lt;here&gt; &amp; "
            "&quot;there&quot;\" visible=\"true\" guide=\"false\">\n"
            "        <facet nx=\"0\" ny=\"-0.59999999999999998\" nz=\"0.80000000000000004\" index_angle=\"0\" "
            "frosting=\"0.5\">\n"
            "            <vertex x=\"0.10000000000000001\" y=\"0.20000000000000001\" z=\"0.29999999999999999\"/>\n"
            "        </facet>\n"
            "    </tier>\n"
            "    <render material=\"Quartz\" refractive_index=\"1.54\" dispersion=\"0\" clarity=\"100\" density=\"1\" "
            "lighting_model=\"Random\">\n"
            "        <color r=\"1\" g=\"1\" b=\"1\"/>\n"
            "    </render>\n"
            "    <info title=\"peek\" author=\"A. Cutter\" ri_min=\"1.5\" ri_max=\"1.7\"/>\n"
            "</Brillora>\n");
  // The writer brought the tier's depth up to date in the design itself.
  EXPECT_DOUBLE_EQ(d.tiers[0].depth, 0.12);
}

// Gives nearly every stored field a value of its own, so that a field which is lost, or swapped
// with a neighbour, shows up after reading. The few values that are not meant to survive are
// checked for what replaces them.
TEST(BrlFile, RoundTripCarriesEverything) {
  TempFolder folder;
  GemDesign d;
  testutil::CutRoundBrilliant(d);
  d.tiers[1].SetInstructions("Pavilion mains & \"meet\" <here>");
  d.tiers[4].SetName("Bezel");
  d.tiers[2].visible = 0;
  d.tiers[3].facets[0].frosting = 0.5f;
  CopyTextField(d.info.title, "Round");
  CopyTextField(d.info.header1, "Header one");
  CopyTextField(d.info.author, "dropped because header1 is set");
  CopyTextField(d.info.date, "May 2024");
  CopyTextField(d.info.header2, "Two");
  CopyTextField(d.info.header3, "Three");
  CopyTextField(d.info.footer1, "F1");
  CopyTextField(d.info.footer4, "F4");
  CopyTextField(d.info.shape, "round");
  d.info.ri_min = d.info.ri_max = 1.5f;  // equal range: comes back as 0 and 0
  d.info.size_min = 3;
  d.info.size_max = 8;

  WriterSettings s;
  s.calculator = {15.0, 8, 1};  // base 96 * 15 / 360 = 4
  // Differs from the calculator's 8 and 1, so taking the symmetry or the mirror from the wrong
  // group would fail the checks after reading.
  s.wheel = {5, 3};
  CopyTextField(s.renderView.material, "Garnet");
  s.renderView.refractiveIndex = 1.76f;
  s.renderView.dispersion = 0.022f;
  s.renderView.clarity = 90;
  s.renderView.density = 2.5f;
  // Three different channels, so an exchanged pair is noticed. 0.1 and 0.2 have no exact binary
  // form: the exact comparisons after reading hold only if enough digits were written.
  s.renderView.color[0] = 0.75f;
  s.renderView.color[1] = 0.1f;
  s.renderView.color[2] = 0.2f;
  CopyTextField(s.lightingModel, "Cosine");

  const std::string path = folder / "round.brl";
  ASSERT_EQ(d.WriteBrl(path.c_str(), s), 0);
  EXPECT_STREQ(d.fileBaseName, "round");

  GemDesign e;
  ASSERT_TRUE(e.LoadFile(path.c_str(), false));
  EXPECT_EQ(e.gearTeeth, 96);
  EXPECT_EQ(e.render.base, 4);
  EXPECT_EQ(e.render.symmetry, 8);
  EXPECT_EQ(e.render.mirror, 1);
  EXPECT_STREQ(e.render.material, "Garnet");
  EXPECT_EQ(e.render.refractive_index, 1.76f);
  EXPECT_EQ(e.render.dispersion, 0.022f);
  EXPECT_EQ(e.render.clarity, 90);
  EXPECT_EQ(e.render.density, 2.5f);
  EXPECT_EQ(e.render.color[0], 0.75f);
  EXPECT_EQ(e.render.color[1], 0.1f);
  EXPECT_EQ(e.render.color[2], 0.2f);
  EXPECT_STREQ(e.render.lighting_model, "Cosine");

  EXPECT_STREQ(e.info.title, "Round");
  EXPECT_STREQ(e.info.header1, "Header one");
  // The author and the date were both set before writing; with header1 filled in, neither comes
  // back.
  EXPECT_STREQ(e.info.author, "");
  EXPECT_STREQ(e.info.date, "");
  EXPECT_STREQ(e.info.header2, "Two");
  EXPECT_STREQ(e.info.header3, "Three");
  EXPECT_STREQ(e.info.footer1, "F1");
  EXPECT_STREQ(e.info.footer2, "");
  EXPECT_STREQ(e.info.footer4, "F4");
  EXPECT_STREQ(e.info.shape, "round");
  EXPECT_EQ(e.info.ri_min, 0);
  EXPECT_EQ(e.info.ri_max, 0);
  EXPECT_EQ(e.info.size_min, 3);
  EXPECT_EQ(e.info.size_max, 8);
  EXPECT_STREQ(e.fileBaseName, "round");
  EXPECT_TRUE(e.geometryValid);

  // The reader centres and normalises: compare with the original so treated.
  d.CentreVertically();
  // Applied to the original in the same order, centring first, so that both designs went through
  // the same steps before they are compared.
  d.NormalizeSize();
  ASSERT_EQ(e.tiers.size(), d.tiers.size());
  for (size_t i = 0; i < d.tiers.size(); ++i) {
    const Tier& a = d.tiers[i];
    const Tier& b = e.tiers[i];
    SCOPED_TRACE(a.name);
    // Tiers are numbered from 1, in file order.
    EXPECT_EQ(b.number, i + 1);
    EXPECT_EQ(b.angle, a.angle);
    EXPECT_STREQ(b.name, a.name);
    EXPECT_STREQ(b.instructions, a.instructions);
    EXPECT_EQ(b.visible, a.visible);
    EXPECT_EQ(b.guide, a.guide);
    // Normals must come back exactly, as moving and scaling the stone leaves them alone. Depths
    // and corners do change with it, so they are allowed a rounding error.
    EXPECT_NEAR(b.depth, a.depth, 1e-12);
    ASSERT_EQ(b.facets.size(), a.facets.size());
    for (size_t k = 0; k < a.facets.size(); ++k) {
      const Facet& f = a.facets[k];
      const Facet& g = b.facets[k];
      EXPECT_EQ(g.normal.x, f.normal.x);
      EXPECT_EQ(g.normal.y, f.normal.y);
      EXPECT_EQ(g.normal.z, f.normal.z);
      EXPECT_NEAR(g.index_angle, f.index_angle, 1e-9);
      EXPECT_EQ(g.frosting, f.frosting);
      ASSERT_EQ(g.polygon.size(), f.polygon.size());
      // The root turns the squared distance into a length. Comparing the square itself with 1e-12
      // would let corners pass that are 1e-6 apart.
      for (size_t j = 0; j < f.polygon.size(); ++j) EXPECT_NEAR(std::sqrt(DistanceSq(g.polygon[j], f.polygon[j])), 0, 1e-12);
    }
  }
}

// The title comes from the name the design had before the write, "old name", and not from the path
// written to. The base name of the design read back comes from the path: "stone".
TEST(BrlFile, EmptyTitleIsWrittenAsTheFileName) {
  TempFolder folder;
  GemDesign d;
  testutil::MakeCube(d, 0.5);
  d.SetFileBaseName("old name.brl");
  const std::string path = folder / "stone.brl";
  ASSERT_EQ(d.WriteBrl(path.c_str(), WriterSettingsFromDesign(d)), 0);
  EXPECT_NE(ReadWholeFile(path).find("title=\"old name\""), std::string::npos);
  GemDesign e;
  ASSERT_TRUE(e.ReadBrl(path.c_str(), false));
  EXPECT_STREQ(e.info.title, "old name");
  EXPECT_STREQ(e.fileBaseName, "stone");
}

// A guide tier has to come back once, with its flag and its 16 facets, whether or not the file is
// opened for editing. The equal tier count rules out a lost tier as well as a second copy of it.
TEST(BrlFile, GuideTiersSurviveTheRebuild) {
  TempFolder folder;
  GemDesign d;
  testutil::CutRoundBrilliant(d);
  ASSERT_EQ(d.tiers[0].angle, 90);  // the girdle
  d.tiers[0].guide = 1;
  const std::string path = folder / "guide.brl";
  ASSERT_EQ(d.WriteBrl(path.c_str(), WriterSettingsFromDesign(d)), 0);
  for (bool forEditing : {false, true}) {
    GemDesign e;
    ASSERT_TRUE(e.ReadBrl(path.c_str(), forEditing));
    ASSERT_EQ(e.tiers.size(), d.tiers.size()) << forEditing;
    int guides = 0;
    for (const Tier& t : e.tiers) {
      if (t.guide) {
        ++guides;
        EXPECT_EQ(t.angle, 90);
        EXPECT_EQ(t.facets.size(), 16u);
      }
    }
    EXPECT_EQ(guides, 1) << forEditing;
  }
}

TEST(BrlFile, ReadsNormalsFrostingAndVertices) {
  TempFolder folder;
  // The gear of 80 differs from the 96 of a new design, so the check below shows that it was read.
  // The second facet lists four vertices: one holds the marker -1000000 and one has no x, which
  // leaves two.
  const std::string text =
      "<Brillora version=\"1000\"><index gear=\"80\"/>"
      "<tier angle=\"41\" depth=\"0.5\" frosting=\"0.5\">"
      "<facet index_angle=\"45\" frosting=\"1.7\"><vertex x=\"0.1\" y=\"0.2\" z=\"0.3\"/></facet>"
      "<facet nx=\"0\" ny=\"-3\" nz=\"4\" frosting=\"0.2\">"
      "<vertex x=\"0\" y=\"0\" z=\"1\"/><vertex x=\"-1000000\" y=\"0\" z=\"1\"/><vertex y=\"1\" z=\"2\"/>"
      "<vertex x=\"1\" y=\"0\" z=\"1\"/></facet>"
      "</tier>"
      "<tier angle=\"30\"><facet nx=\"1\"/></tier>"  // no corners and no depth: the facet is skipped
      "</Brillora>";
  GemDesign d;
  ASSERT_TRUE(ReadText(d, folder, text));
  EXPECT_EQ(d.gearTeeth, 80);
  EXPECT_EQ(d.render.symmetry, 8);  // defaults where the file is silent
  EXPECT_STREQ(d.render.lighting_model, "Random");
  // The second tier stays in the design although its only facet was skipped.
  ASSERT_EQ(d.tiers.size(), 2u);
  EXPECT_TRUE(d.tiers[1].facets.empty());
  const Tier& t = d.tiers[0];
  ASSERT_EQ(t.facets.size(), 2u);
  // A zero normal is made from the tier angle and the index angle.
  Vec3d expected;
  AnglesToNormal(expected, 41, 45);
  EXPECT_NEAR(t.facets[0].normal.x, expected.x, 1e-15);
  EXPECT_NEAR(t.facets[0].normal.y, expected.y, 1e-15);
  EXPECT_NEAR(t.facets[0].normal.z, expected.z, 1e-15);
  EXPECT_NEAR(t.facets[0].index_angle, 45, 1e-9);
  EXPECT_EQ(t.facets[0].frosting, 1.0f);  // 1.7 clamped
  // A normal of length 5 is scaled to unit length; the tier frosting is the
  // least every facet gets; vertices without all three coordinates (or with
  // the missing-value marker) are skipped.
  EXPECT_NEAR(t.facets[1].normal.y, -0.6, 1e-15);
  EXPECT_NEAR(t.facets[1].normal.z, 0.8, 1e-15);
  // The larger of the facet's 0.2 and the tier's 0.5.
  EXPECT_EQ(t.facets[1].frosting, 0.5f);
  EXPECT_EQ(t.facets[1].polygon.size(), 2u);
}

// Facets that have a normal and whose tier has a depth need no vertices: the outlines come from
// cutting. Six planes at distance 0.5 bound a cube, so each facet must end up with four corners,
// the guide tier's included.
TEST(BrlFile, FacetsWithoutVerticesAreCutIntoTheBlock) {
  TempFolder folder;
  const std::string text =
      "<Brillora><index gear=\"96\"/>"
      "<tier angle=\"0\" depth=\"0.5\"><facet nz=\"1\"/></tier>"
      "<tier angle=\"180\" depth=\"0.5\"><facet nz=\"-1\"/></tier>"
      "<tier angle=\"90\" depth=\"0.5\" guide=\"true\"><facet ny=\"-1\"/><facet nx=\"-1\"/><facet ny=\"1\"/>"
      "<facet nx=\"1\"/></tier></Brillora>";
  GemDesign d;
  ASSERT_TRUE(ReadText(d, folder, text));
  ASSERT_EQ(d.tiers.size(), 3u);
  for (const Tier& t : d.tiers) {
    SCOPED_TRACE(t.angle);
    EXPECT_EQ(t.guide, t.angle == 90 ? 1 : 0);
    EXPECT_EQ(t.facets.size(), t.angle == 90 ? 4u : 1u);
    for (const Facet& f : t.facets) EXPECT_EQ(f.polygon.size(), 4u);
  }
  // A ratio does not depend on the stone's size, so it can be compared with 1 even though the
  // reader normalises.
  EXPECT_NEAR(d.measurements.heightRatio, 1.0, 1e-9);  // the cube of the six planes
}

// A refused file must return false and leave geometryValid unset, at whatever point the reading
// stopped.
TEST(BrlFile, RefusesBrokenFiles) {
  TempFolder folder;
  const std::string cube = CubeFile(folder);
  struct Case {
    const char* name;
    std::string text;
  };
  // Some cases stay well-formed XML on purpose, such as the renamed index element and the foreign
  // root, so the refusal has to come from the content. A gear of 2000000000 still fits a 32-bit
  // integer and tests the upper limit, not overflow. 1e200 and 1e300 are finite doubles, but their
  // squares are not; 1e39 is finite as a double but beyond the float range.
  const Case cases[] = {
      {"empty", ""},
      {"not XML", "GemCad 5.0\ng 96\n"},
      {"truncated", cube.substr(0, cube.size() / 2)},
      {"no root", "<Other><index gear=\"96\"/></Other>"},
      {"no index", Replace(cube, "<index", "<indexx")},
      {"gear 0", Replace(cube, "gear=\"96\"", "gear=\"0\"")},
      {"negative gear", Replace(cube, "gear=\"96\"", "gear=\"-96\"")},
      {"gear of more teeth than any real gear", Replace(cube, "gear=\"96\"", "gear=\"2000000000\"")},
      {"gear missing", Replace(cube, "gear=\"96\"", "")},
      {"gear not a number", Replace(cube, "gear=\"96\"", "gear=\"many\"")},
      {"tier without angle", Replace(cube, "angle=\"90\"", "")},
      {"zero normal without index angle",
       "<Brillora><index gear=\"96\"/><tier angle=\"40\"><facet><vertex x=\"0\" y=\"0\" z=\"0\"/></facet></tier>"
       "</Brillora>"},
      // Infinity and NaN would reach float-to-int conversions later.
      {"nan angle", Replace(cube, "angle=\"90\"", "angle=\"nan\"")},
      {"inf normal", Replace(cube, "nz=\"1\"", "nz=\"inf\"")},
      {"huge normal", Replace(cube, "nz=\"1\"", "nz=\"1e300\"")},
      {"nan vertex", Replace(cube, "x=\"0.5\"", "x=\"nan\"")},
      {"huge vertex", Replace(cube, "x=\"0.5\"", "x=\"1e200\"")},
      {"inf refractive index", Replace(cube, "refractive_index=\"1.54\"", "refractive_index=\"inf\"")},
      {"float overflow", Replace(cube, "density=\"1\"", "density=\"1e39\"")},
      {"nan colour", Replace(cube, "r=\"1\"", "r=\"nan\"")},
      {"nan tier frosting", Replace(cube, "guide=\"false\"", "frosting=\"nan\"")},
      {"nan RI range", Replace(cube, "<info", "<info ri_min=\"nan\" ri_max=\"2\"")},
      // Fails after the guide tier made a rough block (which sets geometryValid).
      {"guide, then nan", Replace(Replace(cube, "guide=\"false\"", "guide=\"true\""), "<tier angle=\"0\"",
                                  "<tier angle=\"nan\"")},
  };
  for (const Case& c : cases) {
    // A new design for each case, so a flag left by an earlier read cannot hide a result.
    GemDesign d;
    EXPECT_FALSE(ReadText(d, folder, c.text)) << c.name;
    EXPECT_FALSE(d.geometryValid) << c.name;
  }
  GemDesign d;
  // The counterpart to the table: the unaltered cube loads, so the altered cases fail because of
  // their alteration.
  EXPECT_TRUE(ReadText(d, folder, cube));
  EXPECT_FALSE(d.ReadBrl((folder / "missing.brl").c_str(), false));
}

// Overlong texts are shortened and do not fail the load. Of 40 characters a tier name keeps 31; of
// 300, the title and footer2 keep 255 and the shape keeps 63.
TEST(BrlFile, CutsLongTexts) {
  TempFolder folder;
  const std::string cube = CubeFile(folder);
  const std::string longName(40, 'n');
  const std::string longTitle(300, 't');
  std::string text = Replace(cube, "name=\"P1\"", "name=\"" + longName + "\"");
  text = Replace(text, "<info", "<info shape=\"" + longTitle + "\" footer2=\"" + longTitle + "\"");
  text = Replace(text, "title=\"cube-source\"", "title=\"" + longTitle + "\"");
  GemDesign d;
  ASSERT_TRUE(ReadText(d, folder, text));
  EXPECT_EQ(std::string(d.tiers[0].name), longName.substr(0, 31));
  EXPECT_EQ(std::string(d.info.title), longTitle.substr(0, 255));
  EXPECT_EQ(std::string(d.info.footer2), longTitle.substr(0, 255));
  EXPECT_EQ(std::string(d.info.shape), longTitle.substr(0, 63));
}

// Counts the calls. Nothing hands this object to the design, so the test relies on its
// construction alone to put it in place; it has to exist before the first read and outlive the
// last.
struct WarningContext : testutil::TestDesignContext {
  void WarnNewerFileVersion() override { ++warnings; }
  int warnings = 0;
};

// A newer version is no reason to refuse the file: each read succeeds. The counter adds up over
// the three reads, so it goes 0, 1 and stays at 1 for the current version.
TEST(BrlFile, NewerVersionWarnsOnlyForEditing) {
  TempFolder folder;
  const std::string newer = Replace(CubeFile(folder), "version=\"1000\"", "version=\"1001\"");
  WarningContext context;
  GemDesign d;
  EXPECT_TRUE(ReadText(d, folder, newer, false));
  EXPECT_EQ(context.warnings, 0);
  EXPECT_TRUE(ReadText(d, folder, newer, true));
  EXPECT_EQ(context.warnings, 1);
  EXPECT_TRUE(ReadText(d, folder, CubeFile(folder), true));
  EXPECT_EQ(context.warnings, 1);
}

// Both kinds of slash separate folders, and only the last dot starts an extension:
// "archive.tar.gem" gives "archive.tar". A dot at the very start or the very end of the name does
// not count, and a path ending in a slash gives an empty name.
TEST(SetFileBaseName, TakesTheLastComponentWithoutExtension) {
  const struct {
    const char* path;
    const char* name;
  } cases[] = {
      {"/designs/round.brl", "round"},
      {"C:\\designs\\y.brl", "y"},
      {"/a/.hidden", ".hidden"},
      {"/a/name.", "name."},
      {"archive.tar.gem", "archive.tar"},
      {"plain", "plain"},
      {"/a/b/", ""},
      {"x", "x"},
  };
  GemDesign d;
  for (const auto& c : cases) {
    d.SetFileBaseName(c.path);
    EXPECT_STREQ(d.fileBaseName, c.name) << c.path;
  }
  // A name of 300 characters is cut to 255.
  const std::string longName(300, 'q');
  d.SetFileBaseName(("/f/" + longName + ".brl").c_str());
  EXPECT_EQ(std::string(d.fileBaseName), longName.substr(0, 255));
}

}  // namespace
