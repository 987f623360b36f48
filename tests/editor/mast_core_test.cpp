// The mast wired into a started core: a design made from nothing through the
// mast's controls, undo step by step, and MainView's calls into the mast
// (Escape, the Edit menu's starts, layouts, the angle precision).

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "app/PanelWiring.h"
#include "app/PreferencesDialog.h"
#include "editor/BasicCutCalculator.h"
#include "editor/MastView.h"
#include "framework/ui/UIImageSelector.h"
#include "framework/ui/UIPrecisionSlider.h"
#include "tests/app/CoreTestSupport.h"
#include "wiring/AppWiring.h"

namespace {

using coretest::CoreApp;

// A core whose MainView is built with the program's wiring.
class WiredCore : public ::testing::Test {
 protected:
  WiredCore() { InstallAppWiring(); }
  ~WiredCore() override {
    app.reset();
    SetPanelWiring(nullptr);
  }
  void SetUp() override { app = std::make_unique<CoreApp>(); }

  MastView& Mast() const { return *MastViewInstance; }
  // A press and release on a button where it is drawn.
  static void ClickOn(const UIImageSelector* button) { CoreApp::Click(button->centreX, button->centreY); }

  // The tier angles, and the teeth of every facet, in tier order.
  static std::vector<double> TierAngles() {
    std::vector<double> angles;
    for (const Tier& t : CurrentDesign->tiers) angles.push_back(std::round(t.angle * 1000.0) / 1000.0);
    return angles;
  }
  static std::vector<int> Teeth(const Tier& t) {
    std::vector<int> teeth;
    for (const Facet& f : t.facets) teeth.push_back(static_cast<int>(std::lround(f.index_angle * 96.0 / 360.0)) % 96);
    return teeth;
  }

  std::unique_ptr<CoreApp> app;
};

TEST_F(WiredCore, TheMastAndTheCalculatorStartWithTheCore) {
  ASSERT_NE(MastViewInstance, nullptr);
  ASSERT_EQ(CurrentCutCalculator, BasicCalculator);
  EXPECT_TRUE(app->View().HasChild(MastViewInstance));
  EXPECT_EQ(BasicCalculator->side, CutCalculator::Pavilion);
  EXPECT_EQ(BasicCalculator->cutAngle, 45.0);
  EXPECT_EQ(BasicCalculator->depth, 2.0);
  EXPECT_GT(Mast().right, Mast().left);  // laid out
  // The mast shows in every layout.
  for (uint32_t layout : {3u, 2u, 1u, 0u}) {
    app->View().SetLayout(layout);
    EXPECT_EQ(Mast().visible, 1);
  }
  // The preferences' precision reaches the mast's angle texts.
  UIPreferencesDialog& preferences = *app->View().preferences;
  preferences.OnNotify(preferences.precisionButtons[2], 0);  // "3"
  EXPECT_STREQ(Mast().angleFormat, "%.03f");
}

TEST_F(WiredCore, ADesignFromNothingCutByCutAndUndoneStepByStep) {
  MastView& mast = Mast();
  ASSERT_TRUE(CurrentDesign->IsRoughBlock());
  // Each cut goes deep enough to cut away a side of the rough block: the
  // pavilion mains meet above the culet (P1), the girdle lies inside the
  // block's sides (G1), the crown mains meet below its top (T), and the
  // table cuts their point away. Depths are in the units of the stone as
  // each commit leaves it (centred and scaled to 1).
  struct Step {
    UIImageSelector* side;
    float angle, depth;
    std::vector<double> tiers;  // after the cut
  };
  const Step steps[] = {
      {mast.pavilionButton, 41.0f, 0.70f, {90, 139, 0}},
      {mast.pavilionButton, 90.0f, 0.90f, {139, 90, 0}},
      {mast.crownButton, 35.0f, 0.70f, {139, 90, 35}},
      {mast.crownButton, 0.0f, 0.55f, {139, 90, 35, 0}},
  };
  std::vector<std::vector<double>> history = {TierAngles()};
  for (const Step& s : steps) {
    SCOPED_TRACE(s.angle);
    ClickOn(s.side);
    mast.angleSlider->SetValue(s.angle);
    mast.depthSlider->SetValue(s.depth);
    ASSERT_FALSE(CurrentDesign->workingCopy->cutFacets.empty());
    ClickOn(mast.cutButton);
    EXPECT_EQ(TierAngles(), s.tiers);
    EXPECT_EQ(mast.angleSlider->GetValue(), s.angle);  // kept for the next tier
    EXPECT_EQ(mast.depthSlider->GetValue(), 2.0f);
    history.push_back(TierAngles());
  }
  EXPECT_TRUE(IsDocumentModified());
  EXPECT_FALSE(CurrentDesign->IsRoughBlock());
  const std::vector<int> mains = {0, 12, 24, 36, 48, 60, 72, 84};
  for (int i = 0; i < 3; ++i) EXPECT_EQ(Teeth(CurrentDesign->tiers[i]), mains) << i;
  EXPECT_EQ(Teeth(CurrentDesign->tiers[3]), std::vector<int>{0});
  for (int i = 0; i < static_cast<int>(CurrentDesign->tiers.size()); ++i) EXPECT_FALSE(CurrentDesign->IsRoughTier(i));

  // Undo steps back cut by cut, each time returning the mast to its reset.
  for (size_t k = history.size() - 1; k-- > 0;) {
    mast.depthSlider->SetValue(1.0f);
    app->View().Undo();
    EXPECT_EQ(TierAngles(), history[k]) << k;
    EXPECT_EQ(mast.depthSlider->GetValue(), 2.0f);
    EXPECT_EQ(mast.angleSlider->GetValue(), 45.0f);
  }
  EXPECT_TRUE(CurrentDesign->IsRoughBlock());
  EXPECT_FALSE(app->View().CanUndo());
}

TEST_F(WiredCore, CutWithoutACutFacetTakesNoUndoStep) {
  MastView& mast = Mast();
  mast.depthSlider->SetValue(1.99f);  // outside the block at 45 degrees
  ASSERT_TRUE(CurrentDesign->workingCopy->cutFacets.empty());
  ClickOn(mast.cutButton);
  EXPECT_FALSE(app->View().CanUndo());
  EXPECT_FALSE(IsDocumentModified());
}

TEST_F(WiredCore, ResetDuringATierEditRestoresTheDesignFromBeforeIt) {
  MastView& mast = Mast();
  ClickOn(mast.crownButton);
  mast.depthSlider->SetValue(1.2f);
  ClickOn(mast.cutButton);
  const std::vector<double> before = TierAngles();
  // A tier edit as the tier list opens one: a snapshot, then the edit.
  app->View().PushUndo();
  app->View().SetEditedTier(static_cast<int>(before.size()) - 1);
  mast.angleSlider->SetValue(30.0f);
  mast.depthSlider->SetValue(1.0f);
  ClickOn(mast.resetButton);  // reads CANCEL
  EXPECT_EQ(app->View().editedTier, -1);
  EXPECT_EQ(TierAngles(), before);
  EXPECT_EQ(mast.depthSlider->GetValue(), 2.0f);
  EXPECT_EQ(mast.angleSlider->GetValue(), 45.0f);
}

TEST_F(WiredCore, EscapeAndTheEditMenuDriveTheModes) {
  MastView& mast = Mast();
  // Rotate by Index: mode 2 with the flash; Escape cancels back to cutting.
  MainView::HandleMenuCommand(1, 2);
  EXPECT_EQ(mast.mode, MastView::ModeRotateIndex);
  EXPECT_EQ(mast.flashTime, 1.0f);
  CoreApp::Chord({KeyCodes::Escape});
  EXPECT_EQ(mast.mode, MastView::ModeCut);

  // Scale X-Y (1, 9) and APPLY: one undo step, back at 45 degrees.
  mast.angleSlider->SetValue(30.0f);
  MainView::HandleMenuCommand(1, 9);
  ASSERT_EQ(mast.mode, MastView::ModeScaleXY);
  CoreApp::Chord({KeyCodes::Escape});  // modes 4 to 6 ignore Escape
  EXPECT_EQ(mast.mode, MastView::ModeScaleXY);
  mast.ratioSlider->SetValue(0.5f);
  ClickOn(mast.cutButton);
  EXPECT_EQ(mast.mode, MastView::ModeCut);
  EXPECT_TRUE(app->View().CanUndo());
  EXPECT_NEAR(CurrentDesign->measurements.lengthRatio, 1.5, 1e-6);
  EXPECT_EQ(mast.angleSlider->GetValue(), 45.0f);

  // Escape in mode 0 resets the sliders (the angle kept).
  mast.angleSlider->SetValue(30.0f);
  mast.depthSlider->SetValue(1.2f);
  CoreApp::Chord({KeyCodes::Escape});
  EXPECT_EQ(mast.depthSlider->GetValue(), 2.0f);
  EXPECT_EQ(mast.angleSlider->GetValue(), 30.0f);

  // Elongation (1, 10) has no menu item; CANCEL leaves it.
  MainView::HandleMenuCommand(1, 10);
  EXPECT_EQ(mast.mode, MastView::ModeElongate);
  ClickOn(mast.resetButton);
  EXPECT_EQ(mast.mode, MastView::ModeCut);
}

TEST_F(WiredCore, TangentRatioNeedsALevelGirdle) {
  MastView& mast = Mast();
  // Command-T starts the tangent ratio mode on the block's level girdle;
  // Escape cancels it.
  CoreApp::Chord({KeyCodes::Command, 'T'});
  EXPECT_EQ(mast.mode, MastView::ModeTangentRatio);
  CoreApp::Chord({KeyCodes::Escape});
  EXPECT_EQ(mast.mode, MastView::ModeCut);

  // A stone whose crown meets its pavilion in a zigzag: the crown mains sit
  // half a step round from the pavilion mains, both deep enough to cut the
  // girdle away.
  UIMessageDialog& box = *app->View().infoBox;
  ClickOn(mast.pavilionButton);
  mast.angleSlider->SetValue(45.0f);
  mast.depthSlider->SetValue(0.5f);
  ClickOn(mast.cutButton);
  BasicCalculator->positionAngle = 22.5;
  ClickOn(mast.crownButton);
  mast.depthSlider->SetValue(0.5f);
  ClickOn(mast.cutButton);
  ASSERT_FALSE(CurrentDesign->HasContinuousGirdle());
  MainView::HandleMenuCommand(1, 5);
  EXPECT_EQ(mast.mode, MastView::ModeCut);
  ASSERT_TRUE(box.IsShown());
  EXPECT_STREQ(box.title, "Cannot perform Tangent Ratio");
  EXPECT_STREQ(box.line1, "Tangent ratio requires continuous girdle");
}

}  // namespace
