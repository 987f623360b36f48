/*
 * Checks the STL, OBJ and DXF exports of a round brilliant. The fixture cuts the stone, builds its
 * triangles and keeps a copy of them; each format test exports to a temporary folder, takes the
 * text apart again and compares it with that copy, triangle by triangle and in the same order.
 * Further tests cover the result codes when there is nothing to export or the file cannot be
 * created, and let admesh and assimp load the files as independent readers.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <regex>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "model/GemDesign.h"
#include "model/TextField.h"
#include "tests/model/FilesTestUtil.h"
#include "tests/model/MeshCheck.h"
#include "tests/model/RoundBrilliant.h"

namespace {


// A line break at the end of the text adds no empty last entry, so the exact line counts expected
// by the tests hold. Empty lines in between are kept.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

class ExportTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testutil::CutRoundBrilliant(design);
    // The name and the title differ, so the OBJ test can tell which of them became the group name:
    // it expects "round".
    design.SetFileBaseName("/designs/round.brl");
    CopyTextField(design.info.title, "A title, not the group name");
    design.BuildTriangles();
    // A copy and not a reference: it is what the exported text is compared with, and it shows
    // whether an export changed the design's own triangles.
    triangles = design.triangles;
  }

  // A blank in a scanf format matches any amount of white space, none included, so this reads the
  // numbers without checking the indentation.
  static Vec3f Parsed(const char* format, const std::string& line) {
    Vec3f v;
    EXPECT_EQ(std::sscanf(line.c_str(), format, &v.x, &v.y, &v.z), 3) << line;
    return v;
  }
  // Compares each coordinate by itself. With six decimals after the leading digit, a coordinate
  // below 2 in size is rounded by at most 5e-7, within the 1e-6 the callers allow.
  static bool Near(const Vec3f& a, const Vec3f& b, float tolerance) {
    return std::fabs(a.x - b.x) <= tolerance && std::fabs(a.y - b.y) <= tolerance && std::fabs(a.z - b.z) <= tolerance;
  }

  TempFolder folder;
  GemDesign design;
  std::vector<Triangle> triangles;
};

// The corners of a written triangle run counter-clockwise about its written
// normal (the right-hand rule).
bool RightHanded(const Vec3f& n, const Vec3f& a, const Vec3f& b, const Vec3f& c) {
  // For a = (0,0,0), b = (1,0,0) and c = (0,1,0) the cross product is (0,0,1): positive against a
  // normal along +z. With b and c exchanged it is negative. A triangle without area gives 0 and
  // fails as well.
  return Dot(Cross(b - a, c - a), n) > 0;
}

TEST_F(ExportTest, StlFacetsPointOutwardsAndRunCounterClockwise) {
  // One facet turned inside out, normal and outline together (as a file
  // might give it): the export turns it round.
  Facet& inward = design.tiers[0].facets[0];
  inward.normal = -inward.normal;
  // The first corner keeps its place and the rest are reversed: 0 1 2 3 becomes 0 3 2 1. That is
  // the same outline run the other way, matching the negated normal.
  std::reverse(inward.polygon.begin() + 1, inward.polygon.end());
  // The triangles from SetUp still show the facet as it was, so they are built again and the copy
  // is renewed with them.
  design.BuildTriangles();
  triangles = design.triangles;
  const Vec3f reversed = ToVec3f(inward.normal);
  // Makes sure the list begins with the turned facet, so the loop below does meet a normal that
  // has to be flipped.
  ASSERT_TRUE(triangles[0].normal == reversed);
  const std::string path = folder / "round.stl";
  ASSERT_EQ(design.ExportStl(path.c_str()), 0);
  const std::vector<std::string> lines = Lines(ReadWholeFile(path));
  // One line opens the solid and one closes it. Each triangle takes seven: facet, outer loop,
  // three vertices, endloop and endfacet.
  ASSERT_EQ(lines.size(), 2 + 7 * triangles.size());
  EXPECT_EQ(lines.front(), "solid gem");
  EXPECT_EQ(lines.back(), "endsolid gem");
  EXPECT_EQ(lines[2], "  outer loop");
  for (size_t i = 0; i < triangles.size(); ++i) {
    const Triangle& t = triangles[i];
    const size_t at = 1 + 7 * i;
    const Vec3f n = Parsed(" facet normal %e %e %e", lines[at]);
    // Away from the centre at the first corner.
    EXPECT_LE(LengthSq(t.corners[0]), LengthSq(t.corners[0] + n)) << i;
    const bool turned = t.normal == reversed;
    EXPECT_TRUE(Near(n, turned ? -t.normal : t.normal, 1e-6f)) << i;
    // The triangle's own corners, the second and third swapped where the
    // normal was turned round.
    const Vec3f a = Parsed("   vertex %e %e %e", lines[at + 2]);
    const Vec3f b = Parsed("   vertex %e %e %e", lines[at + 3]);
    const Vec3f c = Parsed("   vertex %e %e %e", lines[at + 4]);
    EXPECT_TRUE(Near(a, t.corners[0], 1e-6f)) << i;
    EXPECT_TRUE(Near(b, t.corners[turned ? 2 : 1], 1e-6f)) << i;
    EXPECT_TRUE(Near(c, t.corners[turned ? 1 : 2], 1e-6f)) << i;
    // Tested on the numbers as written, so the normal and the corner order have to agree in the
    // file itself.
    EXPECT_TRUE(RightHanded(n, a, b, c)) << i;
    EXPECT_EQ(lines[at + 5], "  endloop");
    EXPECT_EQ(lines[at + 6], " endfacet");
  }
  // The flipped normals were computed aside: the design's own are unchanged.
  ASSERT_EQ(design.triangles.size(), triangles.size());
  for (size_t i = 0; i < triangles.size(); ++i) EXPECT_TRUE(design.triangles[i].normal == triangles[i].normal);
  // Numbers in %.6e form.
  const std::string n = "-?[0-9]\\.[0-9]{6}e[+-][0-9]{2}";
  // The whole line has to match, which also fixes the indentation that Parsed lets through.
  EXPECT_TRUE(std::regex_match(lines[1], std::regex(" facet normal " + n + " " + n + " " + n))) << lines[1];
  EXPECT_TRUE(std::regex_match(lines[3], std::regex("   vertex " + n + " " + n + " " + n))) << lines[3];
}

// Corners shared by several triangles are written once and the faces refer to them by number. The
// expected list is rebuilt here from the triangles, so both the numbering and the order are
// checked.
TEST_F(ExportTest, ObjSharesCornersAndNamesTheGroup) {
  const std::string path = folder / "round.obj";
  ASSERT_EQ(design.ExportObj(path.c_str()), 0);
  const std::vector<std::string> lines = Lines(ReadWholeFile(path));
  ASSERT_GE(lines.size(), 4u);
  EXPECT_EQ(lines[0], "# Exported from Brillora");
  EXPECT_EQ(lines[1], "# ");
  EXPECT_EQ(lines[2], "g round");
  EXPECT_EQ(lines[3], "");
  std::vector<Vec3f> vertices;
  std::vector<std::tuple<int, int, int>> faces;
  for (const std::string& line : lines) {
    if (line.rfind("v ", 0) == 0) vertices.push_back(Parsed("v %f %f %f", line));
    int a, b, c;
    // Only faces made of bare corner numbers give three matches. One written as 1/1/1 would stop
    // after the first number, be left out and make the face count fail.
    if (std::sscanf(line.c_str(), "f %d %d %d", &a, &b, &c) == 3) faces.emplace_back(a, b, c);
  }
  // Every distinct corner once, in the order of first appearance.
  std::vector<Vec3f> distinct;
  for (const Triangle& t : triangles)
    for (const Vec3f& c : t.corners) {
      bool seen = false;
      for (const Vec3f& d : distinct) seen = seen || d == c;
      if (!seen) distinct.push_back(c);
    }
  ASSERT_EQ(vertices.size(), distinct.size());
  // Corners count as the same only when exactly equal, so this also shows that neighbouring facets
  // share their corners without rounding differences.
  EXPECT_EQ(vertices.size(), 73u);  // the round brilliant's 73 corners
  for (size_t i = 0; i < distinct.size(); ++i) EXPECT_TRUE(Near(vertices[i], distinct[i], 1e-6f)) << i;
  ASSERT_EQ(faces.size(), triangles.size());
  for (size_t i = 0; i < faces.size(); ++i) {
    const auto [a, b, c] = faces[i];
    // OBJ numbers its vertices from 1. The range is asserted before the numbers, less 1, are used
    // as subscripts.
    ASSERT_TRUE(a >= 1 && b >= 1 && c >= 1 && a <= 73 && b <= 73 && c <= 73);
    EXPECT_TRUE(distinct[a - 1] == triangles[i].corners[0] && distinct[b - 1] == triangles[i].corners[1] &&
                distinct[c - 1] == triangles[i].corners[2])
        << i;
  }
}

TEST_F(ExportTest, DxfFacesRepeatTheThirdCorner) {
  const std::string path = folder / "round.dxf";
  ASSERT_EQ(design.ExportDxf(path.c_str()), 0);
  const std::string text = ReadWholeFile(path);
  // The part before the entities is the same text for every design, drawing limits of -1 and 1
  // included, so it is compared literally.
  const std::string head =
      "999\nBrillora DXF\n0\nSECTION\n2\nHEADER\n9\n$ACADVER\n1\nAC1006\n9\n$INSBASE\n10\n0.0\n20\n0.0\n30\n0.0\n"
      "9\n$EXTMIN\n10\n-1.0\n20\n-1.0\n30\n-1.0\n9\n$EXTMAX\n10\n1.0\n20\n1.0\n30\n1.0\n0\nENDSEC\n"
      "0\nSECTION\n2\nTABLES\n0\nTABLE\n2\nLTYPE\n70\n1\n0\nLTYPE\n2\nCONTINUOUS\n70\n64\n3\nSolid line\n72\n65\n73\n0\n"
      "40\n0.00000\n0\nENDTAB\n"
      "0\nTABLE\n2\nLAYER\n70\n6\n0\nLAYER\n2\n1\n70\n64\n62\n7\n6\nCONTINUOUS\n0\nENDTAB\n0\nTABLE\n2\nSTYLE\n70\n0\n"
      "0\nENDTAB\n0\nENDSEC\n0\nSECTION\n2\nBLOCKS\n0\nENDSEC\n0\nSECTION\n2\nENTITIES\n";
  ASSERT_EQ(text.compare(0, head.size(), head), 0);
  const std::string tail = "0\nENDSEC\n0\nEOF\n";
  ASSERT_EQ(text.compare(text.size() - tail.size(), tail.size(), tail), 0);
  const std::vector<std::string> lines = Lines(text.substr(head.size(), text.size() - head.size() - tail.size()));
  // Each face is 15 pairs of a group code line and a value line: the entity name, the layer, the
  // colour and four corners of three coordinates.
  ASSERT_EQ(lines.size(), 30 * triangles.size());
  for (size_t i = 0; i < triangles.size(); ++i) {
    // Within a face the even entries are codes and the odd ones values. The corners' first values
    // stand at 7, 13, 19 and 25, each right after its code.
    const std::string* f = &lines[30 * i];
    ASSERT_EQ(f[1], "3DFACE");
    EXPECT_EQ(f[3], "1");  // layer
    EXPECT_EQ(f[5], "1");  // colour
    const Vec3f corner[4] = {{std::stof(f[7]), std::stof(f[9]), std::stof(f[11])},
                             {std::stof(f[13]), std::stof(f[15]), std::stof(f[17])},
                             {std::stof(f[19]), std::stof(f[21]), std::stof(f[23])},
                             {std::stof(f[25]), std::stof(f[27]), std::stof(f[29])}};
    EXPECT_EQ(f[6] + f[12] + f[18] + f[24], "10111213");
    // Counter-clockwise seen from outside: the triangle's own order.
    EXPECT_TRUE(Near(corner[0], triangles[i].corners[0], 1e-6f)) << i;
    EXPECT_TRUE(Near(corner[1], triangles[i].corners[1], 1e-6f)) << i;
    EXPECT_TRUE(Near(corner[2], triangles[i].corners[2], 1e-6f)) << i;
    EXPECT_TRUE(RightHanded(triangles[i].normal, corner[0], corner[1], corner[2])) << i;
    // A 3DFACE has four corners, so a triangle gives its third one twice. Comparing the joined
    // text asks for the same digits, not just nearby numbers.
    EXPECT_EQ(f[19] + f[21] + f[23], f[25] + f[27] + f[29]) << i;  // codes 13/23/33 repeat 12/22/32
  }
}

// An export without triangles returns 16 in all three formats, whether or not the target file
// already exists.
TEST_F(ExportTest, NoTrianglesGivesSixteen) {
  GemDesign empty;
  for (const char* ext : {"stl", "obj", "dxf"}) {
    const std::string fresh = folder / (std::string("fresh.") + ext);
    const std::string kept = folder / (std::string("kept.") + ext);
    WriteWholeFile(kept, "an earlier export");
    for (const std::string& path : {fresh, kept}) {
      // Starts at a value that is not expected, so an extension that matches none of the three
      // lines below would fail.
      int result = -1;
      if (ext[0] == 's') result = empty.ExportStl(path.c_str());
      if (ext[0] == 'o') result = empty.ExportObj(path.c_str());
      if (ext[0] == 'd') result = empty.ExportDxf(path.c_str());
      EXPECT_EQ(result, 16) << path;
    }
    EXPECT_TRUE(testutil::FileExists(fresh)) << ext;  // an empty file where there was none
    EXPECT_EQ(ReadWholeFile(fresh), "") << ext;
    EXPECT_EQ(ReadWholeFile(kept), "an earlier export") << ext;  // an existing one is untouched
  }
  // The fixture's design does have triangles, so the 1 comes from the folder that does not exist.
  EXPECT_EQ(design.ExportStl((folder / "missing/x.stl").c_str()), 1);
  EXPECT_EQ(design.ExportObj((folder / "missing/x.obj").c_str()), 1);
  EXPECT_EQ(design.ExportDxf((folder / "missing/x.dxf").c_str()), 1);
}

// The exported meshes load in other programs (Debian's admesh and
// assimp-utils, installed by the set-up script). A missing program fails.
using testutil::FindProgram;
using testutil::RunProgram;

// Uses admesh as a second opinion on the whole surface: one part without holes, with every
// triangle kept and nothing added, turned round or corrected.
TEST_F(ExportTest, AdmeshReadsTheStlAsOneClosedPart) {
  const std::string admesh = FindProgram("admesh");
  ASSERT_FALSE(admesh.empty()) << "admesh is missing: run scripts/setup.sh";
  const std::string path = folder / "round.stl";
  ASSERT_EQ(design.ExportStl(path.c_str()), 0);
  int status = 0;
  // The quotes keep the path one argument even if the folder's name contains blanks.
  const std::string report = RunProgram(admesh + " '" + path + "'", status);
  ASSERT_EQ(status, 0) << report;
  EXPECT_NE(report.find("ASCII STL file"), std::string::npos) << report;
  EXPECT_NE(report.find("No holes need to be filled."), std::string::npos) << report;
  auto field = [&report](const char* name) { return testutil::AdmeshField(report, name); };
  EXPECT_EQ(field("Number of facets"), static_cast<int>(triangles.size())) << report;
  EXPECT_EQ(field("Number of parts"), 1) << report;
  EXPECT_EQ(field("Total disconnected facets"), 0) << report;
  EXPECT_EQ(field("Facets added"), 0) << report;
  EXPECT_EQ(field("Degenerate facets"), 0) << report;
  // Wound outward as written: admesh turns nothing round.
  EXPECT_EQ(field("Facets reversed"), 0) << report;
  EXPECT_EQ(field("Backwards edges"), 0) << report;
  EXPECT_EQ(field("Normals fixed"), 0) << report;
}

// An independent reader has to find one mesh with the same number of faces and the same 73 shared
// corners.
TEST_F(ExportTest, AssimpLoadsTheObj) {
  const std::string assimp = FindProgram("assimp");
  ASSERT_FALSE(assimp.empty()) << "assimp is missing: run scripts/setup.sh";
  const std::string path = folder / "round.obj";
  ASSERT_EQ(design.ExportObj(path.c_str()), 0);
  int status = 0;
  const std::string report = RunProgram(assimp + " info '" + path + "'", status);
  ASSERT_EQ(status, 0) << report;
  // The blanks after each label belong to the layout of assimp's report and are part of the
  // search.
  EXPECT_NE(report.find("Meshes:             1"), std::string::npos) << report;
  EXPECT_NE(report.find("Faces:              " + std::to_string(triangles.size())), std::string::npos) << report;
  EXPECT_NE(report.find("Vertices:           73"), std::string::npos) << report;
}

}  // namespace
