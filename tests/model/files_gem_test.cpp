/*
 * Checks that GemDesign writes .gem files with the expected bytes and reads whole, shortened and
 * damaged ones with the right outcome. The bytes come from WriteGem on a built design or from
 * GemBytes, which appends field after field; they pass through a file in a TempFolder and come
 * back through ReadGem or LoadFile. Such a file holds facet records, an end marker, a trailer of
 * numbers and eight texts, then possibly a preform block. The file's y axis is reversed, so
 * records built by hand negate y in normals and corners alike.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <limits>
#include <string>
#include <vector>

#include "model/Angles.h"
#include "model/GemDesign.h"
#include "model/TextField.h"
#include "model/WriterSettings.h"
#include "tests/model/FilesTestUtil.h"
#include "tests/model/GemBytes.h"
#include "tests/model/ModelTestUtil.h"
#include "tests/model/RoundBrilliant.h"

namespace {


using testutil::GemBytes;

// A crown facet of tier angle 40 at index angle i, with a triangle on its
// plane at distance 0.5 (file coordinates: y reversed).
GemBytes& CrownFacet(GemBytes& g, double index, uint32_t tier, const std::string& text) {
  Vec3d n;
  AnglesToNormal(n, 40, index);
  const Vec3d c = n * 0.5;
  // The normal is tilted 40 degrees from z, so this product is not zero and can be normalised; at
  // angle 0 it would vanish. Both u and v are perpendicular to n, so the three corners stay on the
  // plane at distance 0.5.
  Vec3d u = Cross(n, {0, 0, 1});
  NormalizeVec3d(u);
  const Vec3d v = Cross(n, u);
  const Vec3d p0 = c + u * 0.1, p1 = c + v * 0.1, p2 = c - u * 0.1;
  return g.Facet({n.x, -n.y, n.z}, tier, text,
                 {{p0.x, -p0.y, p0.z}, {p1.x, -p1.y, p1.z}, {p2.x, -p2.y, p2.z}});
}

// Loads the bytes through one fixed file name, so a second call in the same folder overwrites the
// first file. The design is read into as the caller left it, which lets a test set values
// beforehand and see whether they survive.
bool ReadBytes(GemDesign& d, const TempFolder& folder, const std::string& bytes, bool forEditing = false) {
  const std::string path = folder / "read.gem";
  WriteWholeFile(path, bytes);
  return d.ReadGem(path.c_str(), forEditing);
}

TEST(GemFile, WritesTheRecordLayout) {
  TempFolder folder;
  GemDesign d;
  // A tier whose first facet has no corners (as guide tiers keep them): the
  // scale comes from the next facet, which also carries the name.
  Tier t = testutil::MakeTier(0, {testutil::MakeFacet({0, 0, 1}, {}, 0),
                                  testutil::MakeFacet({0, 0, 1}, {{0.1, 0.2, 0.5}, {0.3, 0.2, 0.5}, {0.2, 0.4, 0.5}}, 0)},
                              "T");
  t.SetInstructions("polish");
  d.tiers.push_back(Tier{});  // a tier without facets is left out but counts
  d.tiers.push_back(t);
  d.gearTeeth = 80;
  CopyTextField(d.info.title, "Title");
  CopyTextField(d.info.footer4, "Footer 4");
  WriterSettings s;
  s.wheel = {6, 2};
  s.calculator = {0, 9, 0};  // not the GemCad files' values
  // 1.5 is exact as a float, so it widens to the same double that is expected below. A value such
  // as 1.54f would widen to a slightly different double than 1.54 and fail the byte comparison.
  s.renderView.refractiveIndex = 1.5f;
  const std::string path = folder / "layout.gem";
  ASSERT_EQ(d.WriteGem(path.c_str(), s), 0);

  Vec3d m;
  // The expected normal is computed from the tier's angle and index, not copied from the facet:
  // the files are compared as raw bytes, where even a last-bit or signed-zero difference counts.
  AnglesToNormal(m, 0, 0);
  // The first corner lies at height 0.5 on a horizontal plane, so the normal is stretched by 0.9 /
  // 0.5 = 1.8, while the corners themselves shrink by 0.9.
  const double scale = std::fabs(0.9 / Dot(m, Vec3d{0.1, 0.2, 0.5}));
  GemBytes want;
  // The number is 2 because the empty tier before it used up 1. Only one record is expected, since
  // the facet without corners is not written.
  want.Facet({m.x * scale, -(m.y * scale), m.z * scale}, 2, "T\tpolish",
             {{0.9 * 0.1, -0.9 * 0.2, 0.9 * 0.5}, {0.9 * 0.3, -0.9 * 0.2, 0.9 * 0.5}, {0.9 * 0.2, -0.9 * 0.4, 0.9 * 0.5}});
  want.End();
  // Symmetry 6 comes first; the mirror offset of 2 survives only as the flag 1. Then follow the
  // gear and the refractive index, and the last three words do not change with the calculator
  // settings.
  want.U32(6).U32(1).U32(80).F64(1.5).U32(32767).U32(0).U32(0);
  // Empty texts still take their place, so a reader can tell the eight apart by position alone.
  for (const char* text : {"Title", "", "", "", "", "", "", "Footer 4"}) want.Text(text);
  EXPECT_EQ(ReadWholeFile(path), want.b);
}

TEST(GemFile, ScaleOfOneForAPlaneThroughTheCentre) {
  TempFolder folder;
  GemDesign d;
  // The first corner is the centre itself, so its dot product with the normal is 0 and the usual
  // 0.9 / distance has no finite value. The normal must then be written at its own length.
  d.tiers.push_back(testutil::MakeTier(90, {testutil::MakeFacet({0, -1, 0}, {{0, 0, 0}, {1, 0, 0}, {1, 0, 1}}, 0)}));
  const std::string path = folder / "centre.gem";
  ASSERT_EQ(d.WriteGem(path.c_str(), WriterSettings{}), 0);
  const std::string bytes = ReadWholeFile(path);
  double n[3];
  // The file has no header: its first 24 bytes are the x, y and z of the first facet's normal.
  std::memcpy(n, bytes.data(), sizeof n);
  Vec3d m;
  AnglesToNormal(m, 90, 0);
  EXPECT_EQ(n[0], m.x);
  EXPECT_EQ(n[1], -m.y);
  EXPECT_EQ(n[2], m.z);
}

TEST(GemFile, FlagsCutTexts) {
  TempFolder folder;
  GemDesign d;
  testutil::CutRoundBrilliant(d);
  const std::string instructions(250, 'i');
  // The girdle has many facets, the table one.
  Tier& girdle = d.tiers[0];
  Tier* table = nullptr;
  for (Tier& t : d.tiers)
    if (t.angle == 0) table = &t;
  ASSERT_NE(table, nullptr);
  ASSERT_GT(girdle.facets.size(), 1u);
  ASSERT_EQ(table->facets.size(), 1u);
  // The pointers into d.tiers stay valid because no tier is added or removed after they are taken.
  for (Tier* t : {&girdle, table}) {
    t->SetName(std::string(20, 'n').c_str());
    t->SetInstructions(instructions.c_str());
  }
  const std::string path = folder / "long.gem";
  // The result is a set of bits, and the file is still written. Name and TAB take 21 bytes, so 21
  // + 250 = 271 exceeds the 255 bytes a text can hold, which gives 2; a cut header adds 4 and a
  // cut footer adds 8.
  EXPECT_EQ(d.WriteGem(path.c_str(), WriterSettings{}), 2);
  CopyTextField(d.info.header2, std::string(256, 'h').c_str());
  EXPECT_EQ(d.WriteGem(path.c_str(), WriterSettings{}), 2 | 4);
  CopyTextField(d.info.footer3, std::string(256, 'f').c_str());
  EXPECT_EQ(d.WriteGem(path.c_str(), WriterSettings{}), 2 | 4 | 8);

  // Later facets carry a TAB and the whole instructions, so the girdle's come
  // back whole and the one-facet table keeps the cut ones (255 - 21 bytes).
  GemDesign e;
  ASSERT_TRUE(e.LoadFile(path.c_str(), false));
  ASSERT_EQ(e.tiers.size(), d.tiers.size());
  // A later girdle facet has no name to carry, so its text is 1 + 250 = 251 bytes and fits.
  EXPECT_EQ(std::string(e.tiers[0].instructions), instructions);
  // The angle is recovered from the stored normal, so it is matched with a tolerance instead of
  // against exactly 0.
  for (const Tier& t : e.tiers)
    if (t.angle < 1e-6) {
      EXPECT_EQ(std::string(t.instructions), instructions.substr(0, 234));
    }
  EXPECT_EQ(std::string(e.info.header2), std::string(255, 'h'));
}

TEST(GemFile, RoundTripCarriesProportionsAndTexts) {
  TempFolder folder;
  GemDesign d;
  testutil::CutRoundBrilliant(d);
  d.gearTeeth = 96;
  for (size_t i = 0; i < d.tiers.size(); ++i)
    d.tiers[i].SetInstructions(("step " + std::to_string(i) + " of the cut").c_str());
  char* texts[8] = {d.info.title, d.info.header1, d.info.header2, d.info.header3,
                    d.info.footer1, d.info.footer2, d.info.footer3, d.info.footer4};
  // Each field gets its own number so that two swapped texts would show. The size of title serves
  // for all eight, so the other fields must be at least as long.
  for (int i = 0; i < 8; ++i) std::snprintf(texts[i], sizeof d.info.title, "text %d", i);
  WriterSettings s;
  s.wheel = {8, 3};  // mirrored: the file says so, the reader does not keep it
  s.renderView.refractiveIndex = 1.76f;
  const std::string path = folder / "round.gem";
  ASSERT_EQ(d.WriteGem(path.c_str(), s), 0);

  for (bool forEditing : {false, true}) {
    SCOPED_TRACE(forEditing);
    GemDesign e;
    ASSERT_TRUE(e.LoadFile(path.c_str(), forEditing));
    EXPECT_EQ(e.gearTeeth, 96);
    EXPECT_EQ(e.render.symmetry, 8);
    EXPECT_EQ(e.render.mirror, 0);
    // Exact equality holds because a float widened to double and narrowed again is unchanged.
    EXPECT_EQ(e.render.refractive_index, 1.76f);
    EXPECT_STREQ(e.fileBaseName, "round");
    const char* back[8] = {e.info.title, e.info.header1, e.info.header2, e.info.header3,
                           e.info.footer1, e.info.footer2, e.info.footer3, e.info.footer4};
    for (int i = 0; i < 8; ++i) EXPECT_STREQ(back[i], texts[i]);
    ASSERT_EQ(e.tiers.size(), d.tiers.size());
    for (size_t i = 0; i < d.tiers.size(); ++i) {
      const Tier& a = d.tiers[i];
      const Tier& b = e.tiers[i];
      SCOPED_TRACE(a.name);
      EXPECT_EQ(b.number, i + 1);
      EXPECT_STREQ(b.name, a.name);
      EXPECT_STREQ(b.instructions, a.instructions);
      EXPECT_NEAR(b.angle, a.angle, 1e-9);
      ASSERT_EQ(b.facets.size(), a.facets.size());
      for (size_t k = 0; k < a.facets.size(); ++k) EXPECT_NEAR(b.facets[k].index_angle, a.facets[k].index_angle, 1e-9);
    }
    // Only proportions travel: the design comes back at unit size.
    d.Measure();
    EXPECT_NEAR(e.measurements.heightRatio, d.measurements.heightRatio, 1e-6);
    EXPECT_NEAR(e.measurements.tableRatio, d.measurements.tableRatio, 1e-6);
  }
}

TEST(GemFile, ReadsTiersAndTexts) {
  TempFolder folder;
  GemBytes g;
  CrownFacet(g, 0, 1, "C1\tfirst instructions");
  CrownFacet(g, 45, 1, "\tshort");  // replaces, with no stale tail
  CrownFacet(g, 90, 1, "");         // empty: leaves them
  CrownFacet(g, 135, 2, "no tab");  // all name
  CrownFacet(g, 180, 2, "\t");
  // A tier starts when the number differs from the previous facet's, not when it is new to the
  // file: returning to 1 after 2 opens a third tier instead of adding to the first.
  CrownFacet(g, 225, 1, "C3\tthird");
  g.End().Trailer(5, 72, 1.6);
  GemDesign d;
  ASSERT_TRUE(ReadBytes(d, folder, g.b));
  ASSERT_EQ(d.tiers.size(), 3u);
  const struct {
    uint32_t number;
    const char* name;
    const char* instructions;
    size_t facets;
  } want[] = {{1, "C1", "short", 3}, {2, "no tab", "", 2}, {1, "C3", "third", 1}};
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(d.tiers[i].number, want[i].number);
    EXPECT_STREQ(d.tiers[i].name, want[i].name);
    EXPECT_STREQ(d.tiers[i].instructions, want[i].instructions);
    EXPECT_EQ(d.tiers[i].facets.size(), want[i].facets);
    EXPECT_NEAR(d.tiers[i].angle, 40, 1e-9);
  }
  // This also shows that y is turned back on reading; left reversed, the facet would come out at
  // another index.
  EXPECT_NEAR(d.tiers[0].facets[1].index_angle, 45, 1e-9);
  EXPECT_EQ(d.render.symmetry, 5);
  EXPECT_EQ(d.gearTeeth, 72);
  EXPECT_EQ(d.render.refractive_index, 1.6f);
  EXPECT_STREQ(d.info.title, "Title");
  EXPECT_STREQ(d.info.footer4, "Footer 4");
  EXPECT_TRUE(d.geometryValid);
}

TEST(GemFile, TrailerFieldsThatCannotBeReadKeepTheirDefaults) {
  TempFolder folder;
  GemBytes facets;
  CrownFacet(facets, 0, 1, "C1\t");
  facets.End();
  struct Case {
    const char* name;
    std::string bytes;
    int32_t symmetry;
    int32_t gear;
    float ri;
    const char* title;
  };
  // The numbers before the title take 3 * 4 + 8 + 3 * 4 = 32 bytes. Cutting 3 bytes later leaves
  // the title's length byte and two of its five letters, and such a partial text is dropped whole.
  GemBytes full = facets;
  full.Trailer(6, 64, 1.7);
  // An unusable gear or symmetry does not stop the reading: with gear 0 the index 1.7 after it is
  // still taken, and with a bad symmetry the gear 40 is. 0xFFFFFFA0 is -96 as a signed word,
  // giving 96, while the magnitude of 0x80000000 is 2147483648, one more than an int holds.
  const Case cases[] = {
      {"end marker only", GemBytes{}.End().b, 8, 50, 1.54f, ""},
      {"ends after the facets", facets.b, 8, 50, 1.54f, ""},
      {"ends inside the gear", facets.b + GemBytes{}.U32(6).U32(0).U8(64).b, 6, 50, 1.54f, ""},
      {"ends inside the title", full.b.substr(0, facets.b.size() + 32 + 3), 6, 64, 1.7f, ""},
      {"whole", full.b, 6, 64, 1.7f, "Title"},
      // A gear of 0 or beyond the int range reads like a missing field.
      {"gear 0", facets.b + GemBytes{}.U32(6).U32(0).U32(0).F64(1.7).b, 6, 50, 1.7f, ""},
      // GemCad writes the gear negative: its size is the magnitude.
      {"gear -96", facets.b + GemBytes{}.U32(6).U32(0).U32(0xFFFFFFA0u).F64(1.7).b, 6, 96, 1.7f, ""},
      {"gear beyond int", facets.b + GemBytes{}.U32(6).U32(0).U32(0x80000000u).b, 6, 50, 1.54f, ""},
      {"gear of more teeth than any real gear", facets.b + GemBytes{}.U32(6).U32(0).U32(2000000000u).b, 6, 50, 1.54f, ""},
      {"symmetry beyond int", facets.b + GemBytes{}.U32(0xFFFFFFFFu).U32(0).U32(40).b, 8, 40, 1.54f, ""},
  };
  for (const Case& c : cases) {
    GemDesign d;
    // The 50 expected in the cases is this value left untouched, chosen to differ from the gears
    // in the files.
    d.gearTeeth = 50;
    EXPECT_TRUE(ReadBytes(d, folder, c.bytes)) << c.name;
    EXPECT_EQ(d.render.symmetry, c.symmetry) << c.name;
    EXPECT_EQ(d.gearTeeth, c.gear) << c.name;
    EXPECT_EQ(d.render.refractive_index, c.ri) << c.name;
    EXPECT_STREQ(d.info.title, c.title) << c.name;
  }
}

TEST(GemFile, TheMirrorFlagIsKeptBesideAZeroOffset) {
  TempFolder folder;
  GemBytes facets;
  CrownFacet(facets, 0, 1, "C1\t");
  facets.End();
  for (uint32_t flag : {0u, 1u}) {
    GemDesign d;
    ASSERT_TRUE(ReadBytes(d, folder, facets.b + GemBytes{}.U32(8).U32(flag).U32(96).F64(1.54).b)) << flag;
    EXPECT_EQ(d.render.mirrored, flag) << flag;
    EXPECT_EQ(d.render.mirror, 0) << flag;
  }

  // Written as 1 for a mirror offset or a flag the design was opened with.
  GemDesign d;
  testutil::CutRoundBrilliant(d);
  // The wheel values are symmetry, mirror offset and the opened-mirrored mark. Either of the last
  // two alone must set the flag, since the offset itself has no place in the file.
  const struct {
    IndexWheelValues wheel;
    uint32_t flag;
  } writes[] = {{{8, 0, 0}, 0}, {{8, 3, 0}, 1}, {{8, 0, 1}, 1}};
  for (const auto& w : writes) {
    WriterSettings s;
    s.wheel = w.wheel;
    const std::string path = folder / "mirror.gem";
    ASSERT_EQ(d.WriteGem(path.c_str(), s), 0);
    GemDesign back;
    ASSERT_TRUE(back.ReadGem(path.c_str(), false));
    EXPECT_EQ(back.render.mirrored, w.flag) << w.wheel.mirrorOffset << " " << int(w.wheel.openedMirrored);
  }
}

TEST(GemFile, RefusesBrokenFiles) {
  TempFolder folder;
  GemBytes one;
  CrownFacet(one, 0, 1, "C1\t");
  const std::string facet = one.b;
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    const char* name;
    std::string bytes;
  };
  // Unlike a trailer that stops early, a facet list that stops early is refused. Marker 1
  // announces a corner and 0 closes the list, so 2 is an error. A finite 1e300 is refused as well
  // as infinity, and a NaN refractive index fails although a missing one is accepted.
  const Case cases[] = {
      {"empty", ""},
      {"first word 12", GemBytes{}.F64(12.0).b},
      {"first word NaN", GemBytes{}.F64(nan).b},
      {"truncated facet", facet.substr(0, facet.size() - 3)},
      {"no end marker", facet},
      {"vertex marker 2", GemBytes{}.F64(0).F64(0).F64(1).U32(1).Text("T").U32(2).b},
      {"NaN normal", GemBytes{}.F64(0).F64(nan).F64(1).b},
      {"infinite vertex", GemBytes{}.F64(0).F64(0).F64(1).U32(1).Text("").U32(1).F64(inf).F64(0).F64(0).b},
      {"huge vertex", GemBytes{}.F64(0).F64(0).F64(1).U32(1).Text("").U32(1).F64(1e300).F64(0).F64(0).U32(0).End().b},
      {"NaN refractive index", facet + GemBytes{}.End().U32(8).U32(0).U32(96).F64(nan).b},
      {"text longer than the file", GemBytes{}.F64(0).F64(0).F64(1).U32(1).U8(200).b + "abc"},
  };
  for (const Case& c : cases) {
    GemDesign d;
    EXPECT_FALSE(ReadBytes(d, folder, c.bytes)) << c.name;
    EXPECT_FALSE(d.geometryValid) << c.name;
  }
  GemDesign d;
  EXPECT_FALSE(d.ReadGem((folder / "missing.gem").c_str(), false));
}

TEST(GemFile, PreformTiersBecomeGuideTiersForEditing) {
  TempFolder folder;
  GemDesign d;
  testutil::CutRoundBrilliant(d);
  const std::string path = folder / "preform.gem";
  ASSERT_EQ(d.WriteGem(path.c_str(), WriterSettings{}), 0);

  // Preform: a tier at angle 30 (kept, named from its first facet; a later
  // facet's leading TAB keeps the name) and one at angle 0 (dropped).
  GemBytes pre;
  // These eight bytes introduce the preform block, whose facet records then follow the same layout
  // as the main ones.
  pre.U8('x').U8('p').U8('r').U8('e').U8(0).U8(0).U8(0).U8(0);
  for (double index : {0.0, 90.0, 180.0, 270.0}) {
    Vec3d n;
    AnglesToNormal(n, 30, index);
    const Vec3d c = n * 1.5;
    pre.Facet({n.x, -n.y, n.z}, 1, index == 0 ? "Pre\tpreform" : "\tpreform", {{c.x, -c.y, c.z}});
  }
  pre.Facet({0, 0, 1}, 2, "Top\t", {{0, 0, 1.5}});
  pre.End();
  // The block goes after the complete file, behind the last trailer text.
  WriteWholeFile(path, ReadWholeFile(path) + pre.b);

  GemDesign editing;
  ASSERT_TRUE(editing.LoadFile(path.c_str(), true));
  ASSERT_EQ(editing.tiers.size(), d.tiers.size() + 1);
  const Tier& guide = editing.tiers[0];
  EXPECT_EQ(guide.guide, 1);
  EXPECT_NEAR(guide.angle, 30, 1e-9);
  for (size_t i = 1; i < editing.tiers.size(); ++i) EXPECT_EQ(editing.tiers[i].guide, 0);
  // The guide tier is put in front, so the design's own tiers move up by one and are renumbered to
  // match their positions.
  for (size_t i = 0; i < editing.tiers.size(); ++i) EXPECT_EQ(editing.tiers[i].number, i + 1);

  GemDesign preview;
  // Without the editing flag the same file yields just the stone's tiers.
  ASSERT_TRUE(preview.LoadFile(path.c_str(), false));
  EXPECT_EQ(preview.tiers.size(), d.tiers.size());

  // An end of file inside the preform is a damaged file.
  WriteWholeFile(path, ReadWholeFile(path).substr(0, ReadWholeFile(path).size() - 10));
  GemDesign broken;
  // The stone and its trailer are still whole here; the lost ten bytes belong to the preform, and
  // that is enough to fail a read for editing.
  EXPECT_FALSE(broken.ReadGem(path.c_str(), true));
}

}  // namespace
