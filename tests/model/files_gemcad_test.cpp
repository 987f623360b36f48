// Designs written by GemCad itself: a .gem and an .asc of the same stone,
// the .asc counting its gear the other way round from a gear location
// ("g -96 48.0"), the .gem storing its gear negative and its corners in its
// own order.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "model/Angles.h"
#include "model/GemDesign.h"
#include "model/WriterSettings.h"
#include "tests/model/FilesTestUtil.h"
#include "tests/model/GemBytes.h"
#include "tests/model/MeshCheck.h"
#include "tests/model/RoundBrilliant.h"

namespace {

// The stone: an octagon of girdle facets, pavilion mains, crown mains and a
// table, all eight-fold at positions 3, 15, ..., 87 as this program counts
// them. GemCad's file below writes position q as 48 - q under "g -96 48.0".
const char kAsc[] =
    "GemCad 5.0\n"
    "g -96 48.0\n"
    "y 8 n\n"
    "I 1.54\n"
    "H Pair stone\n"
    "a -90.000000 1.00000000 45 n GIRDLE 33 21 9 93 81 69 57\n"
    "a -41.000000 0.69400000 45 n PAV 33 21 9 93 81 69 57 G cut the mains\n"
    "a 35.000000 0.61500000 45 n CROWN 33 21 9 93 81 69 57\n"
    "a 0.000000 0.35000000 48 n TABLE G polish last\n";

struct StoneTier {
  double angle;  // design angle
  double depth;
  const char* name;
  const char* instructions;
};
const StoneTier kTiers[] = {
    {90, 1.0, "GIRDLE", ""}, {139, 0.694, "PAV", "cut the mains"}, {35, 0.615, "CROWN", ""}, {0, 0.35, "TABLE", "polish last"}};

// The same stone as GemCad stores it in a .gem: cut here from the same
// block, then written the way GemCad writes (y reversed, corners running
// counter-clockwise in the file's own axes, the gear as -96).
std::string GemOfTheStone() {
  GemDesign d;
  d.MakeRoughBlock(4.0);
  for (const StoneTier& t : kTiers) {
    std::vector<double> indexes;
    for (int k = 0; k < 8; ++k) {
      const double q = 3 + 12 * k;
      indexes.push_back((t.angle >= kCrownSideLimit ? 96 - q : q) * 3.75);
    }
    if (t.angle == 0) indexes.resize(1);
    testutil::CutTier(d, t.angle, indexes, t.depth);
  }
  testutil::GemBytes gem;
  uint32_t number = 0;
  for (const Tier& tier : d.tiers) {
    ++number;
    const StoneTier* source = nullptr;
    for (const StoneTier& t : kTiers)
      if (std::fabs(t.angle - tier.angle) < 1e-6) source = &t;
    bool first = true;
    for (const Facet& f : tier.facets) {
      std::vector<Vec3d> corners;
      for (auto p = f.polygon.rbegin(); p != f.polygon.rend(); ++p) corners.push_back({p->x, -p->y, p->z});
      const std::string text = (first ? std::string(source->name) : "") + "\t" + source->instructions;
      gem.Facet({f.normal.x, -f.normal.y, f.normal.z}, number, text, corners);
      first = false;
    }
  }
  gem.End();
  gem.U32(8).U32(0).U32(0xFFFFFFA0u).F64(1.54).U32(32767).U32(0).U32(0);
  for (const char* text : {"Pair stone", "", "", "", "", "", "", ""}) gem.Text(text);
  return gem.b;
}

std::string Trimmed(const char* text) {
  std::string s = text;
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

std::vector<double> Indexes(const Tier& t) {
  std::vector<double> v;
  for (const Facet& f : t.facets) v.push_back(f.index_angle >= 360 - 1e-7 ? 0 : f.index_angle);
  std::sort(v.begin(), v.end());
  return v;
}

// Every polygon runs counter-clockwise about its facet's outward normal.
void ExpectCounterClockwise(const GemDesign& d) {
  for (const Tier& t : d.tiers)
    for (const Facet& f : t.facets) {
      Vec3d area{};
      for (size_t i = 0; i < f.polygon.size(); ++i)
        area = area + Cross(f.polygon[i], f.polygon[(i + 1) % f.polygon.size()]);
      EXPECT_GT(Dot(area, f.normal), 0) << t.name << " " << f.index_angle;
      EXPECT_GT(Dot(f.normal, f.polygon[0]), 0) << t.name << " " << f.index_angle;
    }
}

TEST(GemCadFiles, TheAscAndTheGemOfOneStoneLoadAlike) {
  TempFolder folder;
  const std::string ascPath = (folder / "pair.asc");
  const std::string gemPath = (folder / "pair.gem");
  WriteWholeFile(ascPath, kAsc);
  WriteWholeFile(gemPath, GemOfTheStone());

  GemDesign asc, gem;
  asc.gearTeeth = gem.gearTeeth = 80;  // the design open before
  ASSERT_TRUE(asc.LoadFile(ascPath.c_str(), true));
  ASSERT_TRUE(gem.LoadFile(gemPath.c_str(), true));
  EXPECT_EQ(asc.gearTeeth, 96);
  EXPECT_EQ(gem.gearTeeth, 96);

  ASSERT_EQ(asc.tiers.size(), 4u);
  ASSERT_EQ(gem.tiers.size(), 4u);
  for (size_t i = 0; i < 4; ++i) {
    const Tier& a = asc.tiers[i];
    const Tier& g = gem.tiers[i];
    SCOPED_TRACE(g.name);
    EXPECT_NEAR(a.angle, g.angle, 1e-9);
    EXPECT_STREQ(a.name, g.name);
    EXPECT_EQ(Trimmed(a.instructions), Trimmed(g.instructions));
    ASSERT_EQ(a.facets.size(), g.facets.size());
    if (a.angle > 1e-6) {
      const std::vector<double> ia = Indexes(a), ig = Indexes(g);
      for (size_t k = 0; k < ia.size(); ++k) EXPECT_NEAR(ia[k], ig[k], 1e-9) << k;
    }
  }
  // The names are the file's, not generated ones.
  std::vector<std::string> names;
  for (const Tier& t : asc.tiers) names.push_back(t.name);
  EXPECT_EQ(names, (std::vector<std::string>{"GIRDLE", "PAV", "CROWN", "TABLE"}));
  EXPECT_EQ(std::string(asc.tiers[1].instructions), "cut the mains ");

  // The same corners, to the precision of the numbers in the files.
  auto corners = [](const GemDesign& d) {
    std::vector<Vec3d> v;
    for (const Tier& t : d.tiers)
      for (const Facet& f : t.facets) v.insert(v.end(), f.polygon.begin(), f.polygon.end());
    return v;
  };
  const std::vector<Vec3d> ca = corners(asc), cg = corners(gem);
  ASSERT_EQ(ca.size(), cg.size());
  for (const Vec3d& p : ca) {
    double nearest = 1e300;
    for (const Vec3d& q : cg) nearest = std::min(nearest, DistanceSq(p, q));
    EXPECT_LT(nearest, 1e-12) << p.x << " " << p.y << " " << p.z;
  }

  // Both are closed and wound outward, whatever order the file kept.
  for (const GemDesign* d : {&asc, &gem}) {
    ExpectCounterClockwise(*d);
    const testutil::IndexedMesh mesh = testutil::IndexTriangles(d->triangles);
    EXPECT_EQ(testutil::WatertightFault(mesh), "");
    EXPECT_GT(testutil::SignedVolume(mesh), 0);
  }
}

bool ReadText(GemDesign& d, const std::string& text) {
  return d.ReadAscFromMemory(reinterpret_cast<const uint8_t*>(text.data()), static_cast<int>(text.size()), true);
}

TEST(GemCadFiles, AscTierNamesAndInstructionsStay) {
  GemDesign d;
  ASSERT_TRUE(ReadText(d,
                       "g 96 0.0\n"
                       "a -90 1.0 96 n GIRDLE 24 48 72\n"
                       "a -45 0.8 96 n PAV 24 48 72 G cut pav\n"
                       "a 45 0.8 96 24 48 72\n"  // no name: a generated one
                       // Merges into the tier above (depth within 0.001): its
                       // instructions go there, whatever the depth it was cut at.
                       "a 45 0.8006 12 36 60 84 G crown mains\n"
                       "a 0 0.5 96 n TABLE\n"));
  std::vector<std::string> names, instructions;
  for (const Tier& t : d.tiers) {
    names.push_back(t.name);
    instructions.push_back(t.instructions);
  }
  EXPECT_EQ(names, (std::vector<std::string>{"GIRDLE", "PAV", "C1", "TABLE"}));
  EXPECT_EQ(instructions, (std::vector<std::string>{"", "cut pav ", "crown mains ", ""}));
  EXPECT_EQ(d.tiers[2].facets.size(), 8u);
}

TEST(GemCadFiles, AscGearLineTurnsAndReversesPositions) {
  const struct {
    const char* gear;
    const char* position;
    double crownIndex;  // index angle of a crown facet written at that position
  } cases[] = {
      {"g 96 0.0", "12", 45},      {"g -96 0.0", "12", 315},   {"g 96 48.0", "12", 225},
      {"g -96 48.0", "12", 135},   {"g -96 48.0", "48", 0},    {"g -96 48.0", "50.5", 360 - 9.375},
      {"g 96 2.5", "2.5", 0},      {"g -64 0", "16", 270},
  };
  for (const auto& c : cases) {
    GemDesign d;
    ASSERT_TRUE(ReadText(d, std::string(c.gear) + "\na 40 3.5 " + c.position + "\n")) << c.gear;
    const Tier* crown = nullptr;
    for (const Tier& t : d.tiers)
      if (std::fabs(t.angle - 40) < 1e-6) crown = &t;
    ASSERT_NE(crown, nullptr) << c.gear << " " << c.position;
    ASSERT_EQ(crown->facets.size(), 1u);
    double index = crown->facets[0].index_angle;
    if (index > 360 - 1e-7) index -= 360;
    EXPECT_NEAR(index, std::fmod(c.crownIndex, 360.0), 1e-9) << c.gear << " " << c.position;
  }
}

TEST(GemCadFiles, AscKeepsFractionalPositions) {
  TempFolder folder;
  GemDesign d;
  testutil::CutRoundBrilliant(d);
  // Turn the crown by 1.57 teeth: every crown position becomes fractional.
  for (Tier& t : d.tiers) {
    if (t.angle >= kCrownSideLimit || t.angle < 1) continue;
    for (Facet& f : t.facets) f.index_angle = std::fmod(f.index_angle + 1.57 * 3.75, 360.0);
  }
  const std::string path = (folder / "fractional.asc");
  ASSERT_EQ(d.WriteAsc(path.c_str(), WriterSettings{}), 0);
  EXPECT_NE(ReadWholeFile(path).find(" 1.57"), std::string::npos);
  GemDesign e;
  ASSERT_TRUE(e.LoadFile(path.c_str(), true));
  ASSERT_EQ(e.tiers.size(), d.tiers.size());
  for (size_t i = 0; i < d.tiers.size(); ++i) {
    SCOPED_TRACE(d.tiers[i].name);
    if (d.tiers[i].angle < 1e-6) continue;
    const std::vector<double> a = Indexes(d.tiers[i]), b = Indexes(e.tiers[i]);
    ASSERT_EQ(a.size(), b.size());
    for (size_t k = 0; k < a.size(); ++k) EXPECT_NEAR(a[k], b[k], 1e-6) << k;
  }
}

}  // namespace
