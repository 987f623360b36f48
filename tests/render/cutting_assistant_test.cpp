// The cutting assistant inside the started core: the partial stone of every
// step button, rows of a pending cut left out, and tier moves of the step
// list (within their side, undone in one step).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iterator>
#include <memory>
#include <string>

#include "app/AppEntry.h"
#include "app/MainView.h"
#include "app/PanelWiring.h"
#include "app/Panels.h"
#include "model/GemDesign.h"
#include "render/CuttingAssistant.h"
#include "tests/app/CoreTestSupport.h"
#include "tests/model/RoundBrilliant.h"
#include "wiring/AppWiring.h"

namespace {

using B = UICuttingAssistant;

// The rows the instructions view lists for the current design: pavilion
// tiers (girdle included) first, then crown tiers.
std::vector<InstructionRow> RowsOf(const GemDesign& d) {
  std::vector<InstructionRow> rows;
  for (uint32_t side = 0; side < 2; ++side)
    for (uint32_t t = 0; t < d.tiers.size(); ++t) {
      const bool pavilion = d.tiers[t].angle >= 90.0;
      if (pavilion != (side == 0)) continue;
      InstructionRow row;
      row.side = side;
      row.tierIndex = t;
      row.name = "T" + std::to_string(t);
      for (size_t k = 0; k < d.tiers[t].facets.size(); ++k) row.indexValues.push_back(static_cast<float>(k));
      rows.push_back(row);
    }
  return rows;
}

struct AssistantFixture : ::testing::Test {
  AssistantFixture() {
    InstallAppWiring();
    core = std::make_unique<coretest::CoreApp>();
  }
  ~AssistantFixture() override {
    core.reset();
    SetPanelWiring(nullptr);
  }

  UICuttingAssistant* Open() {
    testutil::CutRoundBrilliant(*CurrentDesign);
    CurrentDesign->BuildTriangles();
    CurrentDesign->Measure();
    auto* a = dynamic_cast<UICuttingAssistant*>(MainViewInstance->cuttingAssistant.dialog);
    if (!a) return nullptr;
    MainViewInstance->ShowCuttingAssistant();
    a->SetRows(RowsOf(*CurrentDesign));
    a->SetPosition(-1, -1);
    a->LayoutWindow(true);
    a->PlaceRows();
    return a;
  }
  // Facets of the partial stone, and its cut facets and primary cut facet.
  static int Facets(UICuttingAssistant* a) { return testutil::CountFacets(a->design->EnsureWorkingCopy()); }
  static size_t Cut(UICuttingAssistant* a) { return a->design->EnsureWorkingCopy().cutFacets.size(); }
  std::unique_ptr<coretest::CoreApp> core;
};

TEST_F(AssistantFixture, ButtonsWalkTheTiersAndFacets) {
  UICuttingAssistant* a = Open();
  ASSERT_NE(nullptr, a);
  const int n = a->StepCount();
  ASSERT_EQ(static_cast<int>(CurrentDesign->tiers.size()), n);
  const int rough = Facets(a);
  EXPECT_EQ(0u, Cut(a));

  a->PressButton(B::NextFacetButton);  // the first facet of the first tier, highlighted
  EXPECT_EQ(0, a->step);
  EXPECT_EQ(0, a->facet);
  EXPECT_EQ(1u, Cut(a));
  a->PressButton(B::NextTierButton);  // the whole first tier
  EXPECT_EQ(0, a->step);
  EXPECT_EQ(-1, a->facet);
  EXPECT_EQ(static_cast<size_t>(a->FacetCount(0)), Cut(a));

  a->PressButton(B::PrevFacetButton);  // all facets kept, the last highlighted
  EXPECT_EQ(0, a->step);
  EXPECT_EQ(a->FacetCount(0) - 1, a->facet);
  EXPECT_EQ(static_cast<size_t>(a->FacetCount(0)), Cut(a));

  a->SetPosition(0, 0);
  a->PressButton(B::PrevFacetButton);  // back to the rough block
  EXPECT_EQ(-1, a->step);
  EXPECT_EQ(rough, Facets(a));
  a->PressButton(B::PrevTierButton);  // nothing further back
  EXPECT_EQ(-1, a->step);

  a->SetPosition(n - 1, a->FacetCount(n - 1) - 1);
  a->PressButton(B::NextFacetButton);  // "End": the whole design
  EXPECT_EQ(n, a->step);
  EXPECT_EQ(testutil::CountFacets(*CurrentDesign), Facets(a));
  EXPECT_EQ(0u, Cut(a));
  a->PressButton(B::NextTierButton);  // nothing further on
  EXPECT_EQ(n, a->step);
  a->PressButton(B::PrevFacetButton);  // the last tier, its last facet
  EXPECT_EQ(n - 1, a->step);
  EXPECT_EQ(a->FacetCount(n - 1) - 1, a->facet);

  a->PressButton(B::BeginButton);
  EXPECT_EQ(-1, a->step);
  a->PressButton(B::NextTierButton);
  EXPECT_EQ(0, a->step);
  EXPECT_EQ(-1, a->facet);

  // With no rows both ends show the rough block.
  a->SetRows({});
  for (B::Button b : {B::EndButton, B::BeginButton, B::EndButton, B::PrevFacetButton}) {
    a->PressButton(b);
    EXPECT_EQ(rough, Facets(a));
  }
  EXPECT_EQ(-1, a->step);
}

TEST_F(AssistantFixture, RowsNamingNoTierAreLeftOut) {
  UICuttingAssistant* a = Open();
  ASSERT_NE(nullptr, a);
  std::vector<InstructionRow> rows = RowsOf(*CurrentDesign);
  InstructionRow pending = rows.back();
  pending.tierIndex = static_cast<uint32_t>(CurrentDesign->tiers.size());
  pending.isNew = 1;
  rows.push_back(pending);
  a->SetRows(rows);
  EXPECT_EQ(static_cast<int>(CurrentDesign->tiers.size()), a->StepCount());
  a->PressButton(B::EndButton);
  EXPECT_EQ(testutil::CountFacets(*CurrentDesign), Facets(a));
}

TEST_F(AssistantFixture, TierMovesStayWithinTheirSideAndUndoInOneStep) {
  UICuttingAssistant* a = Open();
  ASSERT_NE(nullptr, a);
  const std::vector<Tier> before = CurrentDesign->tiers;
  // Rows 0 to 2 are the pavilion (girdle, mains, lower girdles), 3 to 6 the crown.
  ASSERT_EQ(0u, a->rows[2].side);
  ASSERT_EQ(1u, a->rows[3].side);
  const InstructionRow first = a->rows[0];

  // A press moving under 5 units only selects.
  a->OnPointerDown(0, first.centreX, first.centreY);
  a->OnPointerMove(0, first.centreX + 4.0f, first.centreY - 4.0f);
  a->OnPointerUp(0, first.centreX + 4.0f, first.centreY - 4.0f);
  EXPECT_EQ(0, a->step);
  EXPECT_FALSE(MainViewInstance->CanUndo());

  // Dragged far below, over the crown rows: the target is the last pavilion row.
  const float far = a->rows.back().bottom + 50.0f;
  a->OnPointerDown(0, first.centreX, first.centreY);
  a->OnPointerMove(0, first.centreX, first.centreY + 10.0f);
  a->OnPointerMove(0, first.centreX, far);
  EXPECT_EQ(2, a->dropTarget);
  EXPECT_EQ(1, a->insertAfter);
  a->OnPointerUp(0, first.centreX, far);
  ASSERT_EQ(before.size(), CurrentDesign->tiers.size());
  EXPECT_TRUE(CurrentDesign->tiers[2].IsEqual(before[0]));
  EXPECT_TRUE(CurrentDesign->tiers[0].IsEqual(before[1]));
  EXPECT_EQ(-1, a->step);

  MainViewInstance->Undo();
  ASSERT_EQ(before.size(), CurrentDesign->tiers.size());
  for (size_t t = 0; t < before.size(); ++t) EXPECT_TRUE(CurrentDesign->tiers[t].IsEqual(before[t])) << t;
}

TEST_F(AssistantFixture, ATierMoveKeepsTheNamesAFileGave) {
  UICuttingAssistant* a = Open();
  ASSERT_NE(nullptr, a);
  // Girdle, mains, lower girdles, then the crown: named as a file names them.
  const char* names[] = {"G", "1", "2", "A", "B", "T", "C"};
  ASSERT_EQ(std::size(names), CurrentDesign->tiers.size());
  for (size_t t = 0; t < CurrentDesign->tiers.size(); ++t)
    std::snprintf(CurrentDesign->tiers[t].name, sizeof CurrentDesign->tiers[t].name, "%s", names[t]);
  const std::vector<Tier> before = CurrentDesign->tiers;

  // The girdle's row dropped after the lower girdles' row.
  const InstructionRow first = a->rows[0];
  const float below = a->rows[2].bottom - 2.0f;
  a->OnPointerDown(0, first.centreX, first.centreY);
  a->OnPointerMove(0, first.centreX, first.centreY + 10.0f);
  a->OnPointerMove(0, first.centreX, below);
  ASSERT_EQ(2, a->dropTarget);
  a->OnPointerUp(0, first.centreX, below);
  ASSERT_EQ(before.size(), CurrentDesign->tiers.size());
  EXPECT_NEAR(CurrentDesign->tiers[2].angle, before[0].angle, 1e-9);
  for (const Tier& t : CurrentDesign->tiers) {
    bool found = false;
    for (const Tier& b : before)
      if (std::fabs(b.angle - t.angle) < 1e-9) {
        EXPECT_STREQ(t.name, b.name) << t.angle;
        found = true;
      }
    EXPECT_TRUE(found) << t.angle;
  }
}

TEST_F(AssistantFixture, AMoveInAMixedListPutsPavilionTiersFirst) {
  UICuttingAssistant* a = Open();
  ASSERT_NE(nullptr, a);
  // The round brilliant's list mixes the sides: girdle, mains, lower girdles
  // (pavilion), bezels, upper girdles, table, stars (crown); put the crown
  // tiers first.
  std::rotate(CurrentDesign->tiers.begin(), CurrentDesign->tiers.begin() + 3, CurrentDesign->tiers.end());
  a->SetRows(RowsOf(*CurrentDesign));
  a->SetPosition(-1, -1);
  a->PlaceRows();
  const InstructionRow last = a->rows[4];  // the second crown row, dragged to the top
  a->OnPointerDown(0, last.centreX, last.centreY);
  a->OnPointerMove(0, last.centreX, last.centreY - 10.0f);
  a->OnPointerMove(0, last.centreX, a->stepList.top - 100.0f);
  EXPECT_EQ(3, a->dropTarget);  // the first crown row, never a pavilion one
  EXPECT_EQ(0, a->insertAfter);
  a->OnPointerUp(0, last.centreX, a->stepList.top - 100.0f);
  bool crownSeen = false;
  for (const Tier& t : CurrentDesign->tiers) {
    if (t.angle < 90.0) crownSeen = true;
    else EXPECT_FALSE(crownSeen) << "a pavilion tier after a crown tier";
  }
}

}  // namespace
