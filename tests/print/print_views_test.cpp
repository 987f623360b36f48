// The four views: facets, frosting, tier names, the index ring and the
// dimension lines, on a round brilliant cut with the cutting engine.

#include <cmath>

#include "model/Angles.h"
#include "tests/model/RoundBrilliant.h"
#include "tests/print/SheetTestSupport.h"

namespace {

using sheettest::Pdf;
using sheettest::SheetTest;

constexpr float kOx = 300, kOy = 400;

TEST_F(SheetTest, IndexRingByGear) {
  struct Case {
    int teeth;
    std::vector<std::string> labels;  // in ring order
  };
  const Case cases[] = {
      {96, {"<96>", "6", "12", "18", "24", "30", "36", "42", "48", "54", "60", "66", "72", "78", "84", "90"}},
      {80, {"<80>", "5", "10", "15", "20", "25", "30", "35", "40", "45", "50", "55", "60", "65", "70", "75"}},
      {77, {"<77>", "7", "14", "21", "28", "35", "42", "49", "56", "63", "70"}},
      {97, {"<97>"}},
  };
  testutil::CutRoundBrilliant(design);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.teeth);
    design.gearTeeth = c.teeth;
    ASSERT_NE(Begin(), nullptr);
    context.DrawTopView(1, kOx, kOy);
    std::vector<float> widths;
    for (const std::string& l : c.labels) widths.push_back(context.TextWidth(context.font, l.c_str(), 7));
    const Pdf pdf = End();
    std::vector<const sheettest::Text*> ring;
    for (const sheettest::Text& t : pdf.texts)
      if (t.size == 7) ring.push_back(&t);
    ASSERT_EQ(ring.size(), c.labels.size());
    const int d = static_cast<int>(c.labels.size());
    for (int k = 0; k < d; ++k) {
      EXPECT_EQ(ring[k]->text, c.labels[k]);
      // Whole degrees: 360 / 16 = 22.5 is drawn at 22.
      const double a = ((360 * k) / d) * M_PI / 180.0;
      EXPECT_NEAR(ring[k]->x + widths[k] / 2, kOx + 80.325 * std::sin(a), 1e-3);
      EXPECT_NEAR(ring[k]->y, kOy - 80.325 * std::cos(a) - 3, 1e-3);
    }
  }
}

TEST_F(SheetTest, TopViewNamesEveryTierOnce) {
  testutil::CutRoundBrilliant(design);
  ASSERT_NE(Begin(), nullptr);
  context.DrawTopView(1, kOx, kOy);
  const Pdf pdf = End();
  int crownTiers = 0;
  for (const Tier& t : design.tiers) {
    bool up = false;
    if (!t.facets.empty()) up = t.facets[0].normal.z > 0.001;
    if (!up) continue;
    ++crownTiers;
    const auto names = pdf.All(t.name);
    ASSERT_EQ(names.size(), 1u) << t.name;
    EXPECT_EQ(names[0]->size, 6);
  }
  EXPECT_EQ(crownTiers, 4);  // bezels, upper girdles, table, stars
  // Outlines only: an unfrosted design has no fills.
  EXPECT_TRUE(pdf.fills.empty());
  for (const sheettest::Stroke& s : pdf.strokes) EXPECT_EQ(s.width, 0.5);
}

TEST_F(SheetTest, FrostedFacetsAreGreyUnderTheirOutlines) {
  testutil::CutRoundBrilliant(design);
  int frosted = 0;
  for (Tier& t : design.tiers)
    if (t.angle > 30 && t.angle < 38)  // the bezels
      for (Facet& f : t.facets) f.frosting = 0.5f, ++frosted;
  ASSERT_EQ(frosted, 8);
  ASSERT_NE(Begin(), nullptr);
  context.DrawTopView(0, kOx, kOy);
  const Pdf pdf = End();
  ASSERT_EQ(pdf.fills.size(), 8u);
  size_t lastFill = 0;
  for (const sheettest::Fill& f : pdf.fills) {
    EXPECT_EQ(f.r, 0.85);
    EXPECT_EQ(f.g, 0.85);
    EXPECT_EQ(f.b, 0.85);
    EXPECT_GE(f.points.size(), 4u);  // the polygon, back to its first point
    lastFill = std::max(lastFill, f.order);
  }
  ASSERT_FALSE(pdf.strokes.empty());
  for (const sheettest::Stroke& s : pdf.strokes) EXPECT_GT(s.order, lastFill);
}

TEST_F(SheetTest, BottomViewIsSeenFromBelow) {
  // One pavilion facet cut towards -x (index angle 90): from below it lies
  // on the right.
  design.MakeRoughBlock(1.0);
  testutil::CutTier(design, 135, {90}, 0.8);
  design.RenameTiers();
  const Tier* cut = nullptr;
  for (const Tier& t : design.tiers)
    if (std::fabs(t.angle - 135) < 1e-6) cut = &t;
  ASSERT_NE(cut, nullptr);
  ASSERT_LT(cut->facets[0].normal.x, -0.5);
  ASSERT_NE(Begin(), nullptr);
  context.DrawBottomView(1, kOx, kOy);
  const Pdf pdf = End();
  const sheettest::Text* name = pdf.Find(cut->name);
  ASSERT_NE(name, nullptr);
  EXPECT_GT(name->x, kOx + 0.3 * context.scale);
  for (const sheettest::Stroke& s : pdf.strokes) {
    // Every outline lies within the mirrored outline of the block.
    EXPECT_LE(std::fabs(s.x1 - kOx), 1.0 * context.scale + 1e-3);
  }
}

TEST_F(SheetTest, EndAndSideViewsMeasureTheStone) {
  testutil::CutRoundBrilliant(design);
  ASSERT_NE(Begin(0.07), nullptr);
  context.DrawEndView(1, kOx, kOy);
  context.DrawSideView(1, kOx, 200);
  const Pdf pdf = End();
  const DesignMeasurements& m = design.measurements;
  const double s = context.scale;
  // A round stone: W in the end view, L in the side view; its table is
  // square: U in the end view, T in the side view.
  const sheettest::Text* w = pdf.Find("W");
  const sheettest::Text* l = pdf.Find("L");
  const sheettest::Text* u = pdf.Find("U");
  const sheettest::Text* t = pdf.Find("T");
  ASSERT_TRUE(w && l && u && t);
  EXPECT_NEAR(w->y, kOy + (m.minY + m.maxY) / 2 * s - 3, 1e-2);
  EXPECT_NEAR(l->y, 200 + m.pavilionMinZ * s - 8 - 3, 1e-2);
  EXPECT_NEAR(t->y, 200 + m.crownMaxZ * s + 8 - 3, 1e-2);
  const sheettest::Text* c = pdf.Find("C");
  const sheettest::Text* p = pdf.Find("P");
  ASSERT_TRUE(c && p);
  // Crown height is under 20 points: "C" above its upper end; the pavilion
  // is deeper: "P" in the middle of its line.
  ASSERT_LT((m.crownMaxZ - m.crownMinZ) * s, 20);
  ASSERT_GT((m.pavilionMaxZ - m.pavilionMinZ) * s, 20);
  EXPECT_NEAR(c->y, 200 + m.crownMaxZ * s + 5, 1e-2);
  EXPECT_NEAR(p->y, 200 + (m.pavilionMinZ + m.pavilionMaxZ) / 2 * s - 3, 1e-2);
}

TEST_F(SheetTest, NoTableNoTableDimension) {
  testutil::CutRoundBrilliant(design);
  // A pointed crown: remove the table and rebuild.
  for (size_t i = 0; i < design.tiers.size(); ++i)
    if (design.tiers[i].angle == 0) design.tiers.erase(design.tiers.begin() + static_cast<long>(i));
  design.Recalculate(false);
  ASSERT_NE(Begin(), nullptr);
  ASSERT_EQ(design.measurements.tableRatio, 0.0);
  context.DrawEndView(1, kOx, kOy);
  context.DrawSideView(1, kOx, 200);
  const Pdf pdf = End();
  EXPECT_EQ(pdf.Find("T"), nullptr);
  EXPECT_EQ(pdf.Find("U"), nullptr);
  EXPECT_NE(pdf.Find("W"), nullptr);
}

}  // namespace
