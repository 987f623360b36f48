// The instructions view without a GL context: selecting, double clicks,
// dragging, the wheel, the update notice's room, and every tier action of
// the strip, with the selection checked against a tier list that changed
// under it.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/ReturnCodes.h"
#include "base/AppState.h"
#include "framework/ui/UIClickRect.h"
#include "framework/ui/UIEditCtrl.h"
#include "framework/ui/UIVerticalScrollbar.h"
#include "tests/editor/InstructionsTestSupport.h"
#include "tests/model/RoundBrilliant.h"

namespace {

using editortest::gPressClock;

class InstructionsViewTest : public editortest::InstructionsFixture {
 protected:
  // The 73-facet brilliant with no cut pending, its rows built and placed.
  void Brilliant() {
    testutil::CutRoundBrilliant(*design, 8);
    design->ClearCutPlanes();
    design->Recut(false, true);
    ASSERT_TRUE(design->workingCopy && design->workingCopy->cutFacets.empty());
    Rebuild();
  }
  void Rebuild() {
    panel->RebuildRows();
    PlaceRows();
  }
  // The row of the tier at that angle.
  int RowOfAngle(double angle) const {
    for (size_t i = 0; i < panel->rows.size(); ++i) {
      if (std::fabs(design->tiers[panel->rows[i].tierIndex].angle - angle) < 1e-6) return static_cast<int>(i);
    }
    return -1;
  }
  std::vector<double> Angles() const {
    std::vector<double> angles;
    for (const Tier& t : design->tiers) angles.push_back(std::round(t.angle * 1000.0) / 1000.0);
    return angles;
  }
  // The selected tier's angle to a thousandth, -1 for none.
  double SelectedAngle() {
    const int t = panel->SelectedTier();
    return t < 0 ? -1.0 : std::round(design->tiers[t].angle * 1000.0) / 1000.0;
  }
  void Notify(UIControl* sender) { panel->OnNotify(sender, 0); }
  UIClickRect* Button(int i) const { return panel->buttons[i]; }
  // A drag of a row by its centre to y, in steps.
  void Drag(int row, float toY) {
    const InstructionRow r = panel->rows.at(row);
    gPressClock += 1.0f;
    panel->OnPointerDown(0, r.centreX, r.centreY);
    panel->OnPointerMove(0, r.centreX, (r.centreY + toY) / 2.0f);
    panel->OnPointerMove(0, r.centreX, toY);
  }
};

// ---- Selecting ---------------------------------------------------------------

TEST_F(InstructionsViewTest, PressesToggleTheSelectionAndFillTheCommentBox) {
  Brilliant();
  design->tiers[panel->rows[2].tierIndex].SetInstructions("Meet the girdle");
  design->tiers[panel->rows[2].tierIndex].facets[0].state = kFacetSelected;
  Rebuild();
  PressRow(2);
  EXPECT_EQ(panel->selectedRow, 2);
  EXPECT_EQ(panel->commentBox->visible, 1);
  EXPECT_STREQ(panel->commentBox->GetText(), "Meet the girdle");
  EXPECT_EQ(design->tiers[panel->rows[2].tierIndex].facets[0].state, kFacetNormal);
  PressRow(2);  // a second later: the same row again drops it
  EXPECT_EQ(panel->selectedRow, -1);
  EXPECT_EQ(panel->commentBox->visible, 0);
  PressRow(2);
  EXPECT_EQ(panel->selectedRow, 2);
  // Outside every row nothing changes.
  panel->OnPointerDown(0, panel->left + 20.0f, 5.0f);
  EXPECT_EQ(panel->selectedRow, 2);
}

TEST_F(InstructionsViewTest, ADoubleClickOpensTheTierForEditing) {
  Mast();
  design->MakeRoughBlock(1.0);
  testutil::CutTier(*design, 139.0, testutil::IndexRun(8, 0, 45), testutil::SupportDepth(*design, 139.0, 0) - 0.1);
  design->Recut(false, true);
  Rebuild();
  const int row = RowOfAngle(139.0);
  ASSERT_GE(row, 0);
  const double depth = design->tiers[panel->rows[row].tierIndex].depth;
  const size_t tiers = design->tiers.size();
  calculator.side = CutCalculator::Crown;
  DocumentModified = false;

  PressRow(row, 1.0f);
  PressRow(row, 0.2f);  // within 0.33 s: Edit Tier
  EXPECT_EQ(design->tiers.size(), tiers - 1);
  EXPECT_EQ(calculator.side, CutCalculator::Pavilion);
  EXPECT_NEAR(mastPanel->angle, 41.0, 1e-4);
  EXPECT_NEAR(mastPanel->depth, depth, 1e-4);
  EXPECT_TRUE(DocumentModified);
  EXPECT_EQ(panel->selectedRow, -1);
  EXPECT_EQ(panel->commentBox->visible, 0);
  // The re-cut previews: its row comes back flagged new.
  ASSERT_GT(CutFacetCount(), 0u);
  panel->RebuildRows();
  int fresh = -1;
  for (size_t i = 0; i < panel->rows.size(); ++i) {
    if (panel->rows[i].isNew) fresh = static_cast<int>(i);
  }
  ASSERT_GE(fresh, 0);
  EXPECT_EQ(panel->rows[fresh].angleText, "41.00\xB0");
}

TEST_F(InstructionsViewTest, QuickPressesApartOrSlowPressesAreSinglePresses) {
  Brilliant();
  const InstructionRow r = panel->rows[1];
  const size_t tiers = design->tiers.size();
  gPressClock += 1.0f;
  panel->OnPointerDown(0, r.centreX, r.centreY);
  gPressClock += 0.1f;
  panel->OnPointerDown(0, r.centreX + 6.0f, r.centreY);  // 6 units away
  EXPECT_EQ(panel->selectedRow, -1);                     // selected, then dropped
  PressRow(1, 0.4f);                                     // 0.4 s later
  EXPECT_EQ(panel->selectedRow, 1);
  EXPECT_EQ(design->tiers.size(), tiers);
}

TEST_F(InstructionsViewTest, NothingIsSelectableWhileACutIsPreviewed) {
  Brilliant();
  Mast();
  Rebuild();
  calculator.side = CutCalculator::Crown;
  mastPanel->SetAngle(false, 30.0f);
  mastPanel->SetDepth(false, 0.5f);
  ASSERT_GT(CutFacetCount(), 0u);
  Rebuild();
  PressRow(0);
  EXPECT_EQ(panel->selectedRow, -1);
  panel->SelectRow(0);
  panel->SelectTierNumber(1);
  panel->SelectTier(0);
  EXPECT_EQ(panel->selectedRow, -1);
  // The pending cut's row, flagged new, is refused as well once the cut is
  // gone from the working copy (a facet pick can name it).
  int fresh = -1;
  for (size_t i = 0; i < panel->rows.size(); ++i) {
    if (panel->rows[i].isNew) fresh = static_cast<int>(i);
  }
  ASSERT_GE(fresh, 0);
  design->workingCopy->cutFacets.clear();
  panel->SelectRow(fresh);
  EXPECT_EQ(panel->selectedRow, -1);
}

TEST_F(InstructionsViewTest, DisabledItSelectsNothingAndDropsTheSelection) {
  Brilliant();
  PressRow(1);
  ASSERT_EQ(panel->selectedRow, 1);
  panel->SetEnabled(false);
  EXPECT_EQ(panel->selectedRow, -1);
  PressRow(1);
  panel->SelectTier(panel->rows[1].tierIndex);
  EXPECT_EQ(panel->selectedRow, -1);
  panel->SetEnabled(true);
  panel->SelectTierNumber(design->tiers[panel->rows[3].tierIndex].number);
  EXPECT_EQ(panel->selectedRow, 3);
  panel->SelectTier(-1);
  EXPECT_EQ(panel->selectedRow, -1);
}

// ---- A tier list that changed under the selection ---------------------------

TEST_F(InstructionsViewTest, ASelectionWhoseTierIsGoneIsDropped) {
  Brilliant();
  const int last = static_cast<int>(panel->rows.size()) - 1;
  PressRow(last);
  ASSERT_EQ(panel->selectedRow, last);
  // As an undo step of the cut that made it leaves the list.
  design->tiers.pop_back();
  EXPECT_EQ(panel->SelectedTier(), -1);
  EXPECT_EQ(panel->selectedRow, -1);
  EXPECT_EQ(panel->commentBox->visible, 0);

  PressRow(last - 1);
  ASSERT_GE(panel->selectedRow, 0);
  design->tiers.pop_back();
  const size_t tiers = design->tiers.size();
  // Nothing acts on it.
  for (int i = 0; i < InstructionsView::kStripButtonCount; ++i) Notify(Button(i));
  panel->DeleteSelectedTier();
  panel->MoveTierUp();
  panel->EditSelectedTier();
  EXPECT_EQ(design->tiers.size(), tiers);
  panel->RebuildRows();
  EXPECT_EQ(panel->selectedRow, -1);
}

TEST_F(InstructionsViewTest, TheSelectionFollowsItsTierWhenACutShiftsTheRows) {
  Brilliant();
  const int bezels = RowOfAngle(34.0);
  PressRow(bezels);
  ASSERT_EQ(SelectedAngle(), 34.0);
  // A new pavilion tier goes in before the crown tiers.
  testutil::CutTier(*design, 150.0, testutil::IndexRun(8, 22.5, 45), testutil::SupportDepth(*design, 150.0, 22.5) - 0.01);
  design->Recut(false, true);
  panel->RebuildRows();
  EXPECT_EQ(SelectedAngle(), 34.0);
  EXPECT_EQ(panel->selectedRow, RowOfAngle(34.0));
}

// ---- Dragging -----------------------------------------------------------------

TEST_F(InstructionsViewTest, ACrownDragOnlyTargetsCrownRows) {
  Brilliant();
  const int crownRow = RowOfAngle(20.0);
  Drag(crownRow, 100.0f);  // up over the pavilion rows
  ASSERT_EQ(panel->dragging, 1);
  ASSERT_GE(panel->dropTarget, 0);
  EXPECT_EQ(panel->rows[panel->dropTarget].side, InstructionRow::Crown);
  panel->OnPointerUp(0, 0, 0);
  EXPECT_EQ(panel->dragging, 0);
  EXPECT_EQ(panel->dragSource, -1);
}

TEST_F(InstructionsViewTest, TheOnlyRowOfASideHasNowhereToGo) {
  Rebuild();  // the rough block: P1, G1, T
  const int table = RowOfAngle(0.0);
  const std::vector<double> before = Angles();
  Drag(table, 90.0f);
  ASSERT_EQ(panel->dragging, 1);
  EXPECT_EQ(panel->dropTarget, -1);
  panel->OnPointerUp(0, 0, 0);
  EXPECT_EQ(Angles(), before);
}

TEST_F(InstructionsViewTest, ADragUnderFiveUnitsIsNoDrag) {
  Brilliant();
  const std::vector<double> before = Angles();
  const InstructionRow r = panel->rows[1];
  DocumentModified = false;
  panel->OnPointerDown(0, r.centreX, r.centreY);
  panel->OnPointerMove(0, r.centreX + 4.0f, r.centreY + 4.5f);
  EXPECT_EQ(panel->dragging, 0);
  panel->OnPointerUp(0, r.centreX + 4.0f, r.centreY + 4.5f);
  EXPECT_FALSE(DocumentModified);
  EXPECT_EQ(Angles(), before);
}

TEST_F(InstructionsViewTest, ADropAfterTheLastPavilionRowMakesItsTierTheLastPavilionTier) {
  Brilliant();
  std::vector<double> expected = Angles();  // 90, 139, 138, then the crown
  ASSERT_EQ(std::vector<double>(expected.begin(), expected.begin() + 3), (std::vector<double>{90, 139, 138}));
  const int lastPavilion = RowOfAngle(138.0);
  Drag(RowOfAngle(90.0), panel->rows[lastPavilion].bottom + 2.0f);
  EXPECT_EQ(panel->dropTarget, lastPavilion);
  EXPECT_EQ(panel->dropAfter, 1);
  EXPECT_TRUE(DocumentModified);
  panel->OnPointerUp(0, 0, 0);
  std::rotate(expected.begin(), expected.begin() + 1, expected.begin() + 3);
  EXPECT_EQ(Angles(), expected);
  EXPECT_EQ(SelectedAngle(), 90.0);
  EXPECT_STREQ(design->tiers[2].name, "G1");
}

TEST_F(InstructionsViewTest, ADragWhoseRowsWentEndsWithoutADrop) {
  Brilliant();
  Drag(RowOfAngle(90.0), panel->rows[RowOfAngle(138.0)].bottom + 2.0f);
  ASSERT_GE(panel->dropTarget, 0);
  design->tiers.pop_back();  // an undo step under the drag
  const std::vector<double> before = Angles();
  panel->OnPointerUp(0, 0, 0);
  EXPECT_EQ(Angles(), before);
  // A drag armed on a row that the rebuild took away never starts.
  PressRow(static_cast<int>(panel->rows.size()) - 1);
  panel->OnPointerDown(0, panel->rows.back().centreX, panel->rows.back().centreY);
  panel->RebuildRows();
  panel->rows.pop_back();
  panel->OnPointerMove(0, 0.0f, 0.0f);
  EXPECT_EQ(panel->dragging, 0);
}

// ---- Wheel and layout ------------------------------------------------------------

TEST_F(InstructionsViewTest, TheWheelMovesFivePercentAStepInsideTheList) {
  panel->scrollbar->SetValue(0.5f);
  panel->OnScroll(1, panel->centreX, panel->centreY);
  EXPECT_FLOAT_EQ(panel->scrollbar->GetValue(), 0.55f);
  panel->OnScroll(-3, panel->left, panel->top);
  EXPECT_FLOAT_EQ(panel->scrollbar->GetValue(), 0.4f);
  panel->OnScroll(5, panel->right + 1.0f, panel->centreY);
  EXPECT_FLOAT_EQ(panel->scrollbar->GetValue(), 0.4f);
}

TEST_F(InstructionsViewTest, AnUpdateShortensThePanelByTheNotice) {
  const float u13 = UIMetrics[MetricUnit];
  const float full = UIMetrics[MetricPanelsBottom];
  EXPECT_FLOAT_EQ(panel->bottom, full);
  EXPECT_EQ(panel->updateNotice->enabled, 0);
  UpdateAvailable = true;
  panel->Layout();
  EXPECT_FLOAT_EQ(panel->bottom, full - u13);
  EXPECT_FLOAT_EQ(panel->updateNotice->top, full - u13);
  EXPECT_FLOAT_EQ(panel->updateNotice->bottom, full);
  PendingReturnCodes = 0;
  Notify(panel->updateNotice);
  EXPECT_EQ(PendingReturnCodes & ReturnCodes::OpenUpdatePage, ReturnCodes::OpenUpdatePage);
  // Maximizing slides the panel down over the notice's place.
  panel->SetMaximized(true);
  EXPECT_FLOAT_EQ(panel->slideTo[3], full);
  EXPECT_FLOAT_EQ(panel->slideTo[2], UIMetrics[MetricRightColumnLeft] - UIMetrics[MetricMargin]);
  UpdateAvailable = false;
  PendingReturnCodes = 0;
}

// ---- Tier actions -------------------------------------------------------------------

TEST_F(InstructionsViewTest, MoveUpStaysWithinTheSide) {
  Brilliant();
  const std::vector<double> before = Angles();
  // The first crown tier has pavilion tiers before it: it stays.
  PressRow(RowOfAngle(34.0));
  DocumentModified = false;
  Notify(Button(InstructionsView::MoveUpButton));
  EXPECT_EQ(Angles(), before);
  EXPECT_TRUE(DocumentModified);
  // Down swaps it with the next crown tier, and the selection follows.
  Notify(Button(InstructionsView::MoveDownButton));
  std::vector<double> expected = before;
  std::swap(expected[3], expected[4]);
  EXPECT_EQ(Angles(), expected);
  EXPECT_EQ(SelectedAngle(), 34.0);
  EXPECT_STREQ(design->tiers[3].name, "C1");
  EXPECT_NEAR(design->workingCopy->tiers[4].angle, 34.0, 1e-6);
}

TEST_F(InstructionsViewTest, HidingKeepsTheSelectionAndAVanishedTierDropsIt) {
  Brilliant();
  PressRow(RowOfAngle(40.0));
  const size_t triangles = design->triangles.size();
  Notify(Button(InstructionsView::ShowHideButton));
  ASSERT_EQ(SelectedAngle(), 40.0);
  const int hidden = panel->SelectedTier();
  EXPECT_EQ(design->tiers[hidden].visible, 0);
  EXPECT_NE(design->tiers[hidden].number, InstructionsView::kShowHideMarker);
  EXPECT_NE(design->triangles.size(), triangles);
  // Shown again at a depth where it cuts nothing (its depth is measured from
  // its polygons): the rebuild leaves it out.
  for (Facet& f : design->tiers[hidden].facets) {
    for (Vec3d& p : f.polygon) p = p + f.normal * 4.0;
  }
  Notify(Button(InstructionsView::ShowHideButton));
  EXPECT_EQ(RowOfAngle(40.0), -1);
  EXPECT_EQ(panel->selectedRow, -1);
  for (const Tier& t : design->tiers) EXPECT_NE(t.number, InstructionsView::kShowHideMarker);
}

TEST_F(InstructionsViewTest, RoughTiersAreNeverHiddenOrDeleted) {
  // The File > New cube's sides, at depth 1, are ordinary tiers.
  Rebuild();
  PressRow(RowOfAngle(90.0));
  ASSERT_FALSE(design->IsRoughTier(panel->SelectedTier()));
  DocumentModified = false;
  Notify(Button(InstructionsView::DeleteTierButton));
  EXPECT_TRUE(DocumentModified);
  EXPECT_EQ(panel->selectedRow, -1);

  // A side of a large rough block stays.
  Brilliant();
  const int girdle = RowOfAngle(90.0);
  design->tiers[panel->rows[girdle].tierIndex].depth = 1.2;
  ASSERT_TRUE(design->IsRoughTier(panel->rows[girdle].tierIndex));
  PressRow(girdle);
  const std::vector<double> before = Angles();
  DocumentModified = false;
  Notify(Button(InstructionsView::DeleteTierButton));
  panel->DeleteSelectedTier();
  EXPECT_EQ(Angles(), before);
  EXPECT_FALSE(DocumentModified);
  Notify(Button(InstructionsView::ShowHideButton));
  EXPECT_EQ(design->tiers[panel->rows[girdle].tierIndex].visible, 1);
  EXPECT_TRUE(DocumentModified);  // Show/Hide still marks it
}

TEST_F(InstructionsViewTest, PreformFrostedAndMore) {
  Brilliant();
  const int row = RowOfAngle(20.0);
  PressRow(row);
  const int t = panel->SelectedTier();
  DocumentModified = false;
  Notify(Button(InstructionsView::PreformButton));
  EXPECT_EQ(design->tiers[t].guide, 1);
  EXPECT_EQ(design->workingCopy->tiers[t].guide, 1);
  EXPECT_STREQ(design->tiers[t].name, "C3");  // guide names are the pavilion's
  EXPECT_TRUE(DocumentModified);              // the file keeps the flag

  Notify(Button(InstructionsView::FrostedButton));
  for (const Facet& f : design->tiers[t].facets) EXPECT_EQ(f.frosting, 0.5f);

  // More does nothing.
  DocumentModified = false;
  const std::vector<double> before = Angles();
  Notify(Button(InstructionsView::MoreButton));
  EXPECT_FALSE(DocumentModified);
  EXPECT_EQ(Angles(), before);
}

TEST_F(InstructionsViewTest, EditTierOnlyInTheCutMode) {
  Brilliant();
  Mast();
  PressRow(RowOfAngle(139.0));
  mastPanel->mode = MastView::ModeTangentRatio;
  const size_t tiers = design->tiers.size();
  Notify(Button(InstructionsView::EditTierButton));
  EXPECT_EQ(design->tiers.size(), tiers);
  mastPanel->mode = MastView::ModeCut;
  Notify(Button(InstructionsView::EditTierButton));
  EXPECT_EQ(design->tiers.size(), tiers - 1);
}

TEST_F(InstructionsViewTest, TheCommentIsStoredWhenEditingEnds) {
  Brilliant();
  PressRow(2);
  const int t = panel->SelectedTier();
  UIEditCtrl& box = *panel->commentBox;
  DocumentModified = false;
  box.SetText("Polish with cerium");
  box.focused = 1;  // still typing: nothing yet
  Notify(&box);
  EXPECT_STREQ(design->tiers[t].instructions, "");
  box.focused = 0;
  Notify(&box);
  EXPECT_STREQ(design->tiers[t].instructions, "Polish with cerium");
  EXPECT_TRUE(DocumentModified);
  panel->RebuildRows();
  EXPECT_EQ(panel->rows[2].instructions, "Polish with cerium");

  DocumentModified = false;
  Notify(&box);  // the same text again
  EXPECT_FALSE(DocumentModified);

  const std::string longText(300, 'x');
  box.SetText(longText.c_str());
  Notify(&box);
  EXPECT_EQ(std::string(design->tiers[t].instructions), std::string(255, 'x'));
}

TEST_F(InstructionsViewTest, AHiddenWordShowsTheGameAndIsNotStored) {
  Brilliant();
  PressRow(2);
  const int t = panel->SelectedTier();
  UIEditCtrl& box = *panel->commentBox;
  int shown = 0;
  panel->showHiddenGame = [&shown] { ++shown; };
  for (const char* word : {"fallinggem", "FallingGem", "BRILLIANTGEMSFALLINGFROMTHECROWN"}) {
    SCOPED_TRACE(word);
    DocumentModified = false;
    box.SetText(word);
    Notify(&box);
    EXPECT_STREQ(design->tiers[t].instructions, "");
    EXPECT_FALSE(DocumentModified);
  }
  EXPECT_EQ(shown, 3);

  // Anything else, a hidden word within a longer text included, is stored.
  box.SetText("fallinggems");
  Notify(&box);
  EXPECT_STREQ(design->tiers[t].instructions, "fallinggems");
  EXPECT_EQ(shown, 3);
}

}  // namespace
