// The instructions view wired into a started core: its place among
// MainView's children, the layouts and the maximize button, the Delete key,
// the Edit menu's starts, the preferences' precision, the undo snapshots of
// its actions and drags, the frosting slider setting, and a selection that
// an undo step takes away.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

#include "app/PanelWiring.h"
#include "app/PreferencesDialog.h"
#include "editor/BasicCutCalculator.h"
#include "editor/InstructionsView.h"
#include "editor/MastView.h"
#include "framework/gl/BitmapFont.h"
#include "framework/ui/KeyCodes.h"
#include "framework/ui/UIClock.h"
#include "framework/ui/UIClickRect.h"
#include "framework/ui/UIImageSelector.h"
#include "framework/ui/UIPrecisionSlider.h"
#include "framework/ui/UIPropertySlider.h"
#include "tests/app/CoreTestSupport.h"
#include "tests/model/RoundBrilliant.h"
#include "wiring/AppWiring.h"

namespace {

using coretest::CoreApp;

// The press clock: a second passes between clicks, so no two make a double click.
float pressClock = 100.0f;
float PressClock() { return pressClock; }

class WiredInstructions : public ::testing::Test {
 protected:
  WiredInstructions() {
    InstallAppWiring();
    UIPressClock = PressClock;
  }
  ~WiredInstructions() override {
    // The core deletes its own font when it shuts down, never this one.
    UIFont = savedFont;
    app.reset();
    SetPanelWiring(nullptr);
    UIPressClock = nullptr;
  }
  void SetUp() override { Start(""); }

  void Start(const std::string& config) {
    app = std::make_unique<CoreApp>(config);
    // The core loads its font with the GL resources; the rows need widths.
    savedFont = UIFont;
    font = std::make_unique<BitmapFont>();
    for (int c = 32; c < 256; ++c) font->AddGlyph(c, 0, 0, 10, 10, 0, 0, 10, 0, 15);
    font->SizeFactor = 1.0f / 17.0f;
    UIFont = font.get();
  }

  InstructionsView& Panel() const { return *InstructionsViewInstance; }
  MastView& Mast() const { return *MastViewInstance; }

  // The brilliant as the current design, no cut pending, nothing to undo.
  void Brilliant() {
    testutil::CutRoundBrilliant(*CurrentDesign, 8);
    CurrentDesign->ClearCutPlanes();
    CurrentDesign->Recut(false, true);
    Rows();
  }
  // Rebuilds the rows and places them one under the other in the list, as
  // drawing does.
  void Rows() {
    InstructionsView& panel = Panel();
    panel.RebuildRows();
    float y = panel.top + 60.0f;
    for (InstructionRow& row : panel.rows) {
      row.left = panel.left + 5.0f;
      row.right = panel.right - 5.0f;
      row.top = y;
      row.bottom = y + 14.0f;
      row.centreX = (row.left + row.right) / 2.0f;
      row.centreY = y + 7.0f;
      y += 14.0f;
    }
  }
  int RowOfAngle(double angle) const {
    for (size_t i = 0; i < Panel().rows.size(); ++i) {
      if (std::fabs(CurrentDesign->tiers[Panel().rows[i].tierIndex].angle - angle) < 1e-6) return static_cast<int>(i);
    }
    return -1;
  }
  // A press on a row through the pointer manager, a second after the last.
  void ClickRow(int row) {
    pressClock += 1.0f;
    const InstructionRow& r = Panel().rows.at(row);
    CoreApp::Click(r.centreX, r.centreY);
  }

  std::unique_ptr<CoreApp> app;
  std::unique_ptr<BitmapFont> font;
  BitmapFont* savedFont = nullptr;
};

TEST_F(WiredInstructions, TheLeftPanelInEveryLayout) {
  MainView& view = app->View();
  ASSERT_NE(InstructionsViewInstance, nullptr);
  EXPECT_EQ(view.leftPanel, InstructionsViewInstance);
  EXPECT_TRUE(view.HasChild(InstructionsViewInstance));
  EXPECT_GT(Panel().right, Panel().left);

  struct Case {
    uint32_t layout;
    uint8_t visible;
    uint8_t maximized;
  };
  for (const Case& c : {Case{1, 1, 1}, Case{2, 0, 0}, Case{3, 0, 0}, Case{0, 1, 0}}) {
    view.SetLayout(c.layout);
    EXPECT_EQ(Panel().visible, c.visible) << c.layout;
    EXPECT_EQ(Panel().maximized, c.maximized) << c.layout;
  }
  // The maximize button toggles between all panels and the panel alone.
  Panel().OnNotify(Panel().maximizeButton, 0);
  EXPECT_EQ(Panel().maximized, 1);
  EXPECT_EQ(view.designView.control ? view.designView.control->visible : 0, 0);
  Panel().OnNotify(Panel().maximizeButton, 0);
  EXPECT_EQ(Panel().maximized, 0);

  // The preferences' precision reaches the angle column.
  UIPreferencesDialog& preferences = *view.preferences;
  preferences.OnNotify(preferences.precisionButtons[0], 0);  // "1"
  EXPECT_STREQ(Panel().angleFormat, "%.01f%c");
}

TEST_F(WiredInstructions, DeleteKeyDeletesTheSelectedTierOnlyWhileThePanelShows) {
  Brilliant();
  ClickRow(RowOfAngle(20.0));
  ASSERT_GE(Panel().SelectedTier(), 0);
  const size_t tiers = CurrentDesign->tiers.size();
  Panel().visible = 0;
  CoreApp::Chord({KeyCodes::Delete});
  EXPECT_EQ(CurrentDesign->tiers.size(), tiers);
  Panel().visible = 1;
  CoreApp::Chord({KeyCodes::Delete});
  EXPECT_EQ(CurrentDesign->tiers.size(), tiers - 1);
  EXPECT_TRUE(app->View().CanUndo());
  EXPECT_EQ(Panel().selectedRow, -1);
}

TEST_F(WiredInstructions, EditModesDeselectAndScaleXYDisablesTheList) {
  Brilliant();
  MainView& view = app->View();
  ClickRow(RowOfAngle(34.0));
  ASSERT_GE(Panel().selectedRow, 0);
  view.StartTangentRatio();
  EXPECT_EQ(Mast().mode, MastView::ModeTangentRatio);
  EXPECT_EQ(Panel().selectedRow, -1);

  // Mode 1's reference tiers follow the row selected in the list.
  Rows();
  ClickRow(RowOfAngle(40.0));
  ASSERT_GE(Panel().selectedRow, 0);
  EXPECT_EQ(Panel().enabled, 1);
  CoreApp::Chord({KeyCodes::Escape});
  ASSERT_EQ(Mast().mode, MastView::ModeCut);

  view.StartScaleXY();
  ASSERT_EQ(Mast().mode, MastView::ModeScaleXY);
  EXPECT_EQ(Panel().enabled, 0);
  Rows();
  ClickRow(0);
  EXPECT_EQ(Panel().selectedRow, -1);
  CoreApp::Click(Mast().resetButton->centreX, Mast().resetButton->centreY);  // CANCEL
  EXPECT_EQ(Mast().mode, MastView::ModeCut);
  EXPECT_EQ(Panel().enabled, 1);
}

TEST_F(WiredInstructions, UndoSnapshotsOfTheActionsAndDrags) {
  Brilliant();
  MainView& view = app->View();
  // A drag under 5 units: no snapshot.
  const InstructionRow first = Panel().rows[RowOfAngle(90.0)];
  HandleMouseDown(0, static_cast<int>(first.centreX), static_cast<int>(first.centreY));
  HandleMouseDrag(0, static_cast<int>(first.centreX) + 3, static_cast<int>(first.centreY) + 4);
  HandleMouseUp(0, static_cast<int>(first.centreX) + 3, static_cast<int>(first.centreY) + 4);
  EXPECT_FALSE(view.CanUndo());
  EXPECT_FALSE(IsDocumentModified());

  // Move Up on the first crown tier: nothing moves, the snapshot is taken.
  ClickRow(RowOfAngle(34.0));
  Panel().OnNotify(Panel().buttons[InstructionsView::MoveUpButton], 0);
  EXPECT_TRUE(view.CanUndo());
  EXPECT_TRUE(IsDocumentModified());

  // Show/Hide and Preform take none; Edit Tier opens the tier edit.
  view.Undo();
  ASSERT_FALSE(view.CanUndo());
  Rows();
  // Undoing a move keeps the tiers as they were: the selection stays.
  EXPECT_NEAR(CurrentDesign->tiers[Panel().SelectedTier()].angle, 34.0, 1e-6);
  Panel().OnNotify(Panel().buttons[InstructionsView::ShowHideButton], 0);
  Panel().OnNotify(Panel().buttons[InstructionsView::PreformButton], 0);
  EXPECT_FALSE(view.CanUndo());
  const int t = Panel().SelectedTier();
  ASSERT_GE(t, 0);
  Panel().OnNotify(Panel().buttons[InstructionsView::EditTierButton], 0);
  EXPECT_TRUE(view.CanUndo());
  EXPECT_EQ(view.editedTier, t);
  // Escape ends the edit and brings the tier back.
  CoreApp::Chord({KeyCodes::Escape});
  EXPECT_EQ(view.editedTier, -1);
  EXPECT_NEAR(CurrentDesign->tiers[t].angle, 34.0, 1e-6);
}

TEST_F(WiredInstructions, MovesAndDragsKeepTheNamesAFileGave) {
  // The brilliant named as a designer's file names it; the instructions
  // refer to those names.
  Brilliant();
  const std::vector<std::pair<double, const char*>> given = {{90, "G"}, {139, "1"}, {138, "2"}, {34, "A"},
                                                             {40, "B"},  {0, "T"},   {20, "C"}};
  for (Tier& t : CurrentDesign->tiers)
    for (const auto& [angle, name] : given)
      if (std::fabs(t.angle - angle) < 1e-6) std::snprintf(t.name, sizeof t.name, "%s", name);
  CurrentDesign->tiers[static_cast<size_t>(Panel().rows[RowOfAngle(40.0)].tierIndex)].SetInstructions("Meet B-A-A-C");
  Rows();
  auto expectGivenNames = [&](const char* step) {
    SCOPED_TRACE(step);
    for (const Tier& t : CurrentDesign->tiers)
      for (const auto& [angle, name] : given)
        if (std::fabs(t.angle - angle) < 1e-6) {
          EXPECT_STREQ(t.name, name) << angle;
        }
  };
  auto angles = [] {
    std::vector<double> list;
    for (const Tier& t : CurrentDesign->tiers) list.push_back(std::round(t.angle * 1000.0) / 1000.0);
    return list;
  };
  const std::vector<double> before = angles();

  // Move Down on crown tier B: it changes place, every name stays.
  ClickRow(RowOfAngle(40.0));
  Panel().OnNotify(Panel().buttons[InstructionsView::MoveDownButton], 0);
  EXPECT_NE(angles(), before);
  expectGivenNames("Move Down");
  EXPECT_STREQ(CurrentDesign->tiers[static_cast<size_t>(Panel().SelectedTier())].instructions, "Meet B-A-A-C");

  // Undo brings the order back, names and all.
  app->View().Undo();
  EXPECT_EQ(angles(), before);
  expectGivenNames("Undo");

  // A dragged row: tier 1 dropped after tier 2.
  Rows();
  const InstructionRow from = Panel().rows[RowOfAngle(139.0)];
  const InstructionRow onto = Panel().rows[RowOfAngle(138.0)];
  pressClock += 1.0f;
  HandleMouseDown(0, static_cast<int>(from.centreX), static_cast<int>(from.centreY));
  HandleMouseDrag(0, static_cast<int>(from.centreX), static_cast<int>(from.centreY) + 6);
  HandleMouseDrag(0, static_cast<int>(from.centreX), static_cast<int>(onto.bottom) - 2);
  HandleMouseUp(0, static_cast<int>(from.centreX), static_cast<int>(onto.bottom) - 2);
  ASSERT_NE(angles(), before);
  expectGivenNames("drag");

  // Preform turns a tier into a guide tier and leaves its name.
  Rows();
  ClickRow(RowOfAngle(20.0));
  Panel().OnNotify(Panel().buttons[InstructionsView::PreformButton], 0);
  EXPECT_EQ(CurrentDesign->tiers[static_cast<size_t>(Panel().SelectedTier())].guide, 1);
  expectGivenNames("Preform");
}

TEST_F(WiredInstructions, UndoOfTheCutThatMadeTheSelectedRowDropsTheSelection) {
  MastView& mast = Mast();
  CoreApp::Click(mast.crownButton->centreX, mast.crownButton->centreY);
  mast.angleSlider->SetValue(0.0f);
  mast.depthSlider->SetValue(0.55f);
  CoreApp::Click(mast.cutButton->centreX, mast.cutButton->centreY);
  mast.depthSlider->SetValue(2.0f);  // no cut pending
  Rows();
  const int last = static_cast<int>(Panel().rows.size()) - 1;
  ClickRow(last);
  ASSERT_EQ(Panel().selectedRow, last);
  app->View().Undo();
  // What the next frame reads: nothing out of range, no selection.
  Rows();
  EXPECT_EQ(Panel().SelectedTier(), -1);
  EXPECT_EQ(Panel().selectedRow, -1);
}

TEST_F(WiredInstructions, FileNewResetsThePanel) {
  Brilliant();
  ClickRow(1);
  Panel().scrollRange = 50.0f;
  app->View().SetLayout(1);
  app->View().ResetDesign();
  EXPECT_EQ(Panel().selectedRow, -1);
  EXPECT_EQ(Panel().maximized, 0);
  EXPECT_EQ(Panel().scrollRange, 0.0f);
  EXPECT_TRUE(Panel().rows.empty());
}

TEST(WiredInstructionsSettings, TheFrostingSliderSetsEveryFacetOfTheTier) {
  InstallAppWiring();
  {
    CoreApp app("B ENABLE_FROSTING_SLIDER true\n");
    BitmapFont font;
    for (int c = 32; c < 256; ++c) font.AddGlyph(c, 0, 0, 10, 10, 0, 0, 10, 0, 15);
    // Put back before the core shuts down and deletes its own.
    struct FontSwap {
      BitmapFont* saved;
      ~FontSwap() { UIFont = saved; }
    } swap{UIFont};
    UIFont = &font;
    InstructionsView& panel = *InstructionsViewInstance;
    ASSERT_NE(panel.frostingSlider, nullptr);
    EXPECT_EQ(panel.buttons[InstructionsView::FrostedButton]->enabled, 0);
    testutil::CutRoundBrilliant(*CurrentDesign, 8);
    CurrentDesign->ClearCutPlanes();
    CurrentDesign->Recut(false, true);
    panel.RebuildRows();
    panel.SelectRow(1);
    const int t = panel.SelectedTier();
    ASSERT_GE(t, 0);
    panel.frostingSlider->SetValue(50.0f);  // notifies the panel
    for (const Facet& f : CurrentDesign->tiers[t].facets) EXPECT_EQ(f.frosting, 0.5f);
    for (const Facet& f : CurrentDesign->workingCopy->tiers[t].facets) EXPECT_EQ(f.frosting, 0.5f);
    EXPECT_TRUE(IsDocumentModified());
    EXPECT_FALSE(app.View().CanUndo());
  }
  SetPanelWiring(nullptr);
}

}  // namespace
