// The mast panel without a GL context: precision, sliders, modes, and what
// its controls do to the current calculator and the design.

#include <cstring>

#include "editor/MastSliderListener.h"
#include "framework/ui/UIImageSelector.h"
#include "framework/ui/UINumericEdit.h"
#include "framework/ui/UIPrecisionSlider.h"
#include "framework/ui/UIPropertyCheckbox.h"
#include "tests/editor/EditorTestSupport.h"
#include "tests/model/RoundBrilliant.h"

using editortest::EditorFixture;

namespace {

using MastTest = EditorFixture;

// The panel opens in cut mode, and panel and calculator have to agree on 45 degrees and depth 2.
// Later tests take both as the state before their first action, so another start value breaks more
// than this test.
TEST_F(MastTest, StartsCuttingAtFortyFiveAndTwo) {
  MastView& mast = Mast();
  EXPECT_EQ(mast.mode, MastView::ModeCut);
  EXPECT_EQ(calculator.cutAngle, 45.0);
  EXPECT_EQ(calculator.depth, 2.0);
  EXPECT_EQ(mast.angle, 45.0);
  EXPECT_TRUE(mast.cutButton->visible && mast.resetButton->visible && mast.angleSlider->visible);
  // The || under EXPECT_FALSE makes one visible control enough to fail, just as the && above fails
  // on one hidden control.
  EXPECT_FALSE(mast.girdleSlider->visible || mast.ratioSlider->visible || mast.splitCheckbox->visible);
}

TEST_F(MastTest, AnglePrecisionIsClampedToThreeDecimals) {
  MastView& mast = Mast();
  // The last two rows hit both ends of the clamp: 7 comes down to three decimals and -1 goes up to
  // none. 45.25 is exact in binary, so the longer texts show no rounding noise, and without
  // decimals it prints as 45.
  const struct {
    int precision;
    const char* format;
    const char* label;
    const char* text;
  } rows[] = {{0, "%.00f", "%.00f|v", "45"}, {2, "%.02f", "%.02f|v", "45.25"},
              {7, "%.03f", "%.03f|v", "45.250"}, {-1, "%.00f", "%.00f|v", "45"}};
  for (const auto& r : rows) {
    mast.SetAnglePrecision(r.precision);
    EXPECT_STREQ(mast.angleFormat, r.format);
    EXPECT_STREQ(mast.angleLabelFormat, r.label);
    char text[32];
    mast.angleEdit->FormatValue(45.25f, text, sizeof text);
    EXPECT_STREQ(text, r.text);
  }
}

TEST_F(MastTest, AngleSliderRunsFromNinetyAtTheBottomToZeroInHalfDegrees) {
  MastView& mast = Mast();
  UIPrecisionSlider& s = *mast.angleSlider;
  mast.Layout();
  // The bounds are set after Layout, which would otherwise put the slider back in its own place.
  // With a known box the pointer positions below can be worked out by hand.
  s.SetBounds(700, 250, 20, 200);
  s.OnPointerDown(0, 700, 250);
  s.OnPointerMove(0, 700, s.TrackTop());
  EXPECT_EQ(s.GetValue(), 0.0f);
  // Dragging alone reaches the calculator; no button has to confirm the angle.
  EXPECT_EQ(calculator.cutAngle, 0.0);
  s.OnPointerMove(0, 700, s.TrackBottom());
  EXPECT_EQ(s.GetValue(), 90.0f);
  // 200 units of track stand for 90 degrees, so 200 * 3.4 / 90, about 7.56 units up from the
  // bottom, is 3.4 degrees less than 90. The result lies off the half-degree grid on purpose, to
  // show the snapping.
  s.OnPointerMove(0, 700, s.TrackBottom() - 200.0f * 3.4f / 90.0f);  // 86.6 snaps to 86.5
  EXPECT_FLOAT_EQ(s.GetValue(), 86.5f);
  s.OnPointerUp(0, 700, 0);
}

TEST_F(MastTest, SilentSettersShowAValueWithoutRecutting) {
  MastView& mast = Mast();
  // The first argument asks for silence: with true the slider and the panel's own fields follow,
  // but the calculator keeps 45 and 2.
  mast.SetAngle(true, 30.0f);
  mast.SetDepth(true, 1.1f);
  EXPECT_FLOAT_EQ(mast.angleSlider->GetValue(), 30.0f);
  EXPECT_EQ(mast.angle, 30.0);
  // 1.1f has no exact binary form, so the stored value is narrowed to float again before it is
  // compared.
  EXPECT_FLOAT_EQ(static_cast<float>(mast.depth), 1.1f);
  EXPECT_EQ(calculator.cutAngle, 45.0);
  EXPECT_EQ(calculator.depth, 2.0);
  // The sliders already stand at these values. A setter that returned early on an unchanged value
  // would leave the calculator at 45 and 2, so the non-silent call has to pass the value on
  // regardless.
  mast.SetAngle(false, 30.0f);
  mast.SetDepth(false, 1.1f);
  EXPECT_EQ(calculator.cutAngle, 30.0);
  EXPECT_FLOAT_EQ(static_cast<float>(calculator.depth), 1.1f);
}

TEST_F(MastTest, SideButtonsAndFineButtons) {
  MastView& mast = Mast();
  Press(mast.crownButton);
  EXPECT_EQ(calculator.side, CutCalculator::Crown);
  Press(mast.pavilionButton);
  EXPECT_EQ(calculator.side, CutCalculator::Pavilion);

  // The button toggles: one press makes the slider fine and the edit step 0.1, the next brings
  // back coarse and 0.5. Slider mode and edit step have to change together.
  Press(mast.angleFineButton);
  EXPECT_EQ(mast.angleSlider->mode, UIPrecisionSlider::kFine);
  EXPECT_FLOAT_EQ(mast.angleEdit->step, 0.1f);
  Press(mast.angleFineButton);
  EXPECT_EQ(mast.angleSlider->mode, UIPrecisionSlider::kCoarse);
  EXPECT_FLOAT_EQ(mast.angleEdit->step, 0.5f);
  // These three sliders are left in fine mode by the loop, which gives the reset below something
  // to undo. The angle slider is already coarse again after its second press.
  const std::pair<UIImageSelector*, UIPrecisionSlider*> fines[] = {{mast.depthFineButton, mast.depthSlider},
                                                                   {mast.pavilionFineButton, mast.pavilionRatioSlider},
                                                                   {mast.crownFineButton, mast.crownRatioSlider}};
  for (const auto& [button, slider] : fines) {
    Press(button);
    EXPECT_EQ(slider->mode, UIPrecisionSlider::kFine);
  }
  // A reset returns every slider to coarse.
  mast.ResetMode(true);
  for (const auto& [button, slider] : fines) EXPECT_EQ(slider->mode, UIPrecisionSlider::kCoarse);
}

TEST_F(MastTest, AnEditCommitsToItsSliderInItsMode) {
  MastView& mast = Mast();
  // Setting the edit's value moves nothing by itself; the press that stands for the commit carries
  // it to the slider and on to the calculator.
  mast.angleEdit->SetValue(33.5f);
  Press(mast.angleEdit);  // the commit
  EXPECT_FLOAT_EQ(mast.angleSlider->GetValue(), 33.5f);
  EXPECT_EQ(calculator.cutAngle, 33.5);
  mast.girdleEdit->SetValue(5.0f);
  Press(mast.girdleEdit);  // mode 0: no row for it
  // The girdle slider reads 2.5 and not the typed 5: a commit from an edit that has no row in the
  // current mode is ignored.
  EXPECT_FLOAT_EQ(mast.girdleSlider->GetValue(), 2.5f);
}

// ---------------------------------------------------------------------------
// CUT and RESET
// ---------------------------------------------------------------------------

TEST_F(MastTest, CutCommitsATierAndKeepsTheAngle) {
  MastView& mast = Mast();
  calculator.side = CutCalculator::Crown;
  mast.SetAngle(false, 35.0f);
  mast.SetDepth(false, 1.2f);
  // The cut button does nothing without a cut facet, so this guard keeps the checks below from
  // failing for a reason that has nothing to do with the commit.
  ASSERT_GT(CutFacetCount(), 0u);
  const size_t tiers = design->tiers.size();
  Press(mast.cutButton);
  EXPECT_EQ(design->tiers.size(), tiers + 1);
  EXPECT_TRUE(DocumentModified);
  // After a cut the angle stays for the next tier, while the depth returns to 2 in the slider and
  // in the calculator alike.
  EXPECT_EQ(mast.angleSlider->GetValue(), 35.0f);
  EXPECT_EQ(mast.depthSlider->GetValue(), 2.0f);
  EXPECT_EQ(calculator.depth, 2.0);
}

TEST_F(MastTest, CutWithoutACutFacetDoesNothing) {
  MastView& mast = Mast();
  mast.SetDepth(false, 1.9f);  // beyond the block's corners at 45 degrees (1.71)
  // The cutting plane lies outside the stone, 1.9 against 1.71 for the farthest corner, so there
  // is no facet to commit.
  ASSERT_EQ(CutFacetCount(), 0u);
  const size_t tiers = design->tiers.size();
  Press(mast.cutButton);
  EXPECT_EQ(design->tiers.size(), tiers);
  EXPECT_FALSE(DocumentModified);
  // The depth also stays where it was. A cut that succeeds would have put it back to 2, so this
  // tells a refused press from a cut that merely added no tier.
  EXPECT_FLOAT_EQ(mast.depthSlider->GetValue(), 1.9f);
}

TEST_F(MastTest, ResetAtTheResetDepthDoesNothing) {
  MastView& mast = Mast();
  // Only the angle moves here. The depth still stands at its reset value of 2, and that makes the
  // reset button leave the angle at 20.
  mast.SetAngle(false, 20.0f);
  Press(mast.resetButton);
  EXPECT_FLOAT_EQ(mast.angleSlider->GetValue(), 20.0f);

  mast.ResetMode(false);
  // Depth 1 differs from the reset depth, so this time the press acts and both sliders read their
  // start values, 2 and 45.
  mast.SetDepth(false, 1.0f);
  Press(mast.resetButton);
  EXPECT_EQ(mast.depthSlider->GetValue(), 2.0f);
  EXPECT_EQ(mast.angleSlider->GetValue(), 45.0f);
}

// ---------------------------------------------------------------------------
// jump and +meet
// ---------------------------------------------------------------------------

TEST_F(MastTest, JumpAndMeetWithoutAMeetChangeNothing) {
  MastView& mast = Mast();
  calculator.symmetry = 0;  // no plane: no meet
  // The symmetry was written straight into the field, so the nearest meet has to be computed anew
  // before it can be compared with kNoMeet.
  calculator.Recompute();
  ASSERT_EQ(calculator.nearestMeetDistance, CutCalculator::kNoMeet);
  Press(mast.jumpButton);
  EXPECT_EQ(mast.depthSlider->GetValue(), 2.0f);
  EXPECT_EQ(mast.jumpedToMeet, 0);
  // +meet depends on jumpedToMeet, which the failed jump left at 0, so no point is added.
  Press(mast.meetButton);  // before any jump
  EXPECT_EQ(calculator.meetPointCount, 0);

  // After a jump that found a meet, +meet adds it, once; a reset forgets it.
  calculator.symmetry = 8;
  // The non-silent SetDepth stands where Recompute stood above: it comes between the new symmetry
  // and the jump that needs a meet.
  mast.SetDepth(false, 1.0f);
  Press(mast.jumpButton);
  EXPECT_EQ(mast.jumpedToMeet, 1);
  Press(mast.meetButton);
  EXPECT_EQ(calculator.meetPointCount, 1);
  // The flag is used up by the press. Another +meet needs another jump first, so one meet cannot
  // be added twice.
  EXPECT_EQ(mast.jumpedToMeet, 0);
  mast.ResetMode(true);
  Press(mast.meetButton);
  // The reset emptied the list, and with the flag at 0 this press adds nothing to it.
  EXPECT_EQ(calculator.meetPointCount, 0);
}

// ---------------------------------------------------------------------------
// Ratios
// ---------------------------------------------------------------------------

TEST(MastSliderRatio, BothSidesOfZero) {
  // The rows follow 1 + v from zero upwards and 1 / (1 - v) below it, and both give 1 at zero.
  // Equal travel to either side gives reciprocal ratios: 2 gives 3 and -2 gives 1/3.
  const struct {
    double v, ratio;
  } rows[] = {{0, 1}, {1, 2}, {-1, 0.5}, {-2, 1.0 / 3.0}, {2, 3}};
  for (const auto& r : rows) EXPECT_DOUBLE_EQ(MastSliderRatio(r.v), r.ratio) << r.v;
}

TEST_F(MastTest, TypedLengthRatioMovesTheRatioSlider) {
  MastView& mast = Mast();
  design->SetStartingRatios(1.0, 1.5, 0.6);
  mast.SetMode(MastView::ModeScaleXY, true);
  // The slider takes the typed size less one and keeps its sign: -1.5 becomes -(1.5 - 1) = -0.5,
  // and 2 becomes 1. The rows run in order on one panel, so the 1.0 expected for the typed 0 is
  // what the row before it left behind.
  const struct {
    float typed, slider;
  } rows[] = {{-1.5f, -0.5f}, {2.0f, 1.0f}, {0.0f, 1.0f}};  // 0 changes nothing
  for (const auto& r : rows) {
    mast.ratioEdit->SetValue(r.typed);
    Press(mast.ratioEdit);
    EXPECT_FLOAT_EQ(mast.ratioSlider->GetValue(), r.slider) << r.typed;
  }
}

TEST_F(MastTest, ScaleXYStartsAtTheDesignsOwnRatio) {
  MastView& mast = Mast();
  design->SetStartingRatios(1.0, 1.5, 0.6);  // longer in y
  ASSERT_NEAR(design->measurements.lengthRatio, 1.5, 1e-6);
  mast.SetMode(MastView::ModeScaleXY, true);
  // lengthRatio reads 1.5 here and 4 for the stone below that is longer in x, so it says nothing
  // about direction. The slider's sign does: -0.5 stands for 1 / 1.5, longer in y.
  EXPECT_FLOAT_EQ(mast.ratioSlider->GetValue(), -0.5f);
  EXPECT_NEAR(design->workingCopy->measurements.lengthRatio, 1.5, 1e-6);  // a scale of 1
  EXPECT_EQ(mast.flashTime, 1.0f);
  EXPECT_FALSE(mast.angleSlider->visible);
  EXPECT_TRUE(mast.ratioSlider->visible && mast.nearestIndexCheckbox->visible);

  // Beyond the slider's end: it waits there and the stone is not shrunk.
  mast.ResetMode(true);
  design->SetStartingRatios(4.0, 1.0, 0.6);
  mast.SetMode(MastView::ModeScaleXY, false);
  // A ratio of 4 would need the slider at 3, but it ends at 2, which stands for a ratio of 3.
  // Applying that position on entry would squeeze the stone from 4 to 3, so the preview has to
  // keep 4 until the user moves the slider.
  EXPECT_EQ(mast.ratioSlider->GetValue(), 2.0f);
  EXPECT_NEAR(design->workingCopy->measurements.lengthRatio, 4.0, 1e-6);

  // APPLY commits and returns to cutting at 45.
  mast.SetAngle(false, 30.0f);
  mast.ratioSlider->SetValue(1.0f);  // L/W 2
  // Outside cut mode the cut button serves as APPLY. The next checks read the design itself and
  // not its working copy, to see that the change was committed.
  Press(mast.cutButton);
  EXPECT_EQ(mast.mode, MastView::ModeCut);
  EXPECT_NEAR(design->measurements.lengthRatio, 2.0, 1e-6);
  EXPECT_EQ(mast.angleSlider->GetValue(), 45.0f);
}

TEST_F(MastTest, TangentRatioSlidersPreviewAndCancel) {
  MastView& mast = Mast();
  testutil::CutRoundBrilliant(*design, 8);
  // BeginTangentRatio has to succeed on the design before the panel enters the mode, so a failure
  // stops the test here.
  ASSERT_TRUE(design->BeginTangentRatio());
  mast.SetMode(MastView::ModeTangentRatio, true);
  EXPECT_GE(mast.pavilionRefTier, 0);
  EXPECT_GE(mast.crownRefTier, 0);
  // The pavilion side refers to a tier that stands upright and the crown side to a sloped one;
  // 89.99 instead of 90 leaves room for rounding.
  EXPECT_GE(design->tiers[mast.pavilionRefTier].angle, 89.99);
  EXPECT_LT(design->tiers[mast.crownRefTier].angle, 89.99);

  mast.pavilionRatioSlider->SetValue(-2.0f);
  // The slider at -2 gives 1 / (1 + 2) = 1/3. The crown factor stays 1, so each side is scaled on
  // its own.
  EXPECT_DOUBLE_EQ(design->pavilionFactor, 1.0 / 3.0);
  EXPECT_DOUBLE_EQ(design->crownFactor, 1.0);
  Press(mast.resetButton);  // CANCEL
  EXPECT_EQ(mast.mode, MastView::ModeCut);
  EXPECT_EQ(mast.pavilionRatioSlider->GetValue(), 0.0f);
}

TEST_F(MastTest, GirdleBeyondTheSliderIsPreviewedUnchanged) {
  MastView& mast = Mast();
  // The rough block's girdle is as tall as the stone is wide: 100 %.
  mast.SetMode(MastView::ModeResizeGirdle, true);
  // The slider ends at 20 percent while the stone has 100. As with the length ratio, the end
  // position is only shown: preview and previewedGirdle keep the design's true value until the
  // slider is moved.
  EXPECT_EQ(mast.girdleSlider->GetValue(), 20.0f);
  EXPECT_NEAR(design->workingCopy->measurements.girdleRatio, design->measurements.girdleRatio, 1e-9);
  EXPECT_NEAR(mast.previewedGirdle, design->measurements.girdleRatio, 1e-12);
}

// ---------------------------------------------------------------------------
// Rotate by index
// ---------------------------------------------------------------------------

class RotateTest : public EditorFixture {
 protected:
  // A girdle and bezels of symmetry 8, and one small crown facet at index 0
  // that leaves the girdle whole.
  void SetUp() override {
    EditorFixture::SetUp();
    MastView& mast = Mast();
    // The order matters: the two crown depths are measured on the design as the cut before left
    // it. Taking 0.3 off the support depth makes the bezels bite well in, while 0.02 shaves off
    // just one small facet.
    Cut(CutCalculator::Pavilion, 8, 90, 0.95);
    Cut(CutCalculator::Crown, 8, 45, testutil::SupportDepth(*design, 45, 0) - 0.3);
    Cut(CutCalculator::Crown, 1, 20, testutil::SupportDepth(*design, 20, 0) - 0.02);
    ASSERT_EQ(mast.mode, MastView::ModeCut);
  }
  void Cut(int32_t side, int32_t symmetry, float angle, double depth) {
    // Side and symmetry are written directly, so they come before the non-silent setters that
    // recut with them. The assertion catches a plane that misses the stone, for which the button
    // would do nothing.
    calculator.side = side;
    calculator.symmetry = symmetry;
    mastPanel->SetAngle(false, angle);
    mastPanel->SetDepth(false, static_cast<float>(depth));
    ASSERT_GT(CutFacetCount(), 0u);
    Press(mastPanel->cutButton);
  }
  // Finds the small crown facet by its tier angle of 20 degrees, which no other cut of SetUp uses.
  // The design is a parameter so that the preview and the committed stone can be asked in the same
  // way; -1 means not found and matches no expected angle.
  double CrownFacetIndex(const GemDesign& d) const {
    for (const Tier& t : d.tiers)
      if (std::fabs(t.angle - 20.0) < 0.01 && !t.facets.empty()) return t.facets[0].index_angle;
    return -1;
  }
};

TEST_F(RotateTest, LockedSideSlidersStepBySymmetrySectors) {
  MastView& mast = Mast();
  ASSERT_EQ(CrownFacetIndex(*design), 0.0);
  // Setting the field directly ticks the box without telling the panel, so the check below can
  // show that entering the mode clears it.
  mast.splitCheckbox->checked = 1;
  mast.SetMode(MastView::ModeRotateIndex, true);
  EXPECT_EQ(design->girdleRotationCount, 8);
  EXPECT_EQ(mast.splitCheckbox->checked, 0);  // entering unticks the split
  EXPECT_TRUE(mast.rotateSlider->visible && mast.rotateEdit->visible);
  EXPECT_FALSE(mast.pavilionRotateSlider->visible || mast.lockSymCheckbox->visible);

  mast.splitCheckbox->OnPointerDown(0, 0, 0);  // ticks and notifies
  EXPECT_TRUE(mast.lockSymCheckbox->visible && mast.lockSymCheckbox->checked);
  EXPECT_TRUE(mast.pavilionRotateSlider->visible && mast.crownRotateSlider->visible);
  EXPECT_FALSE(mast.rotateSlider->visible || mast.crownRotateEdit->visible);
  // Eight sectors allow half a turn either way, hence -4 to 4.
  EXPECT_EQ(mast.crownRotateSlider->rangeStart, -4.0f);
  EXPECT_EQ(mast.crownRotateSlider->rangeEnd, 4.0f);
  EXPECT_TRUE(mast.crownRotateSlider->showTicks);

  mast.crownRotateSlider->SetValue(1.0f);  // one sector: 12 teeth, 45 degrees
  EXPECT_NEAR(CrownFacetIndex(*design->workingCopy), 45.0, 1e-6);

  // Unlocked, a step is one tooth over the whole gear.
  mast.lockSymCheckbox->OnPointerDown(0, 0, 0);
  // One tooth is 45 / 12 = 3.75 degrees, so the gear has 96 teeth and half a turn is 48 steps.
  EXPECT_EQ(mast.crownRotateSlider->rangeStart, -48.0f);
  EXPECT_FALSE(mast.crownRotateSlider->showTicks);
  EXPECT_TRUE(mast.crownRotateEdit->visible);
  mast.crownRotateSlider->SetValue(1.0f);
  // The facet is at 3.75 and not at 48.75: an offset counts from the design and is not added to
  // the previous preview.
  EXPECT_NEAR(CrownFacetIndex(*design->workingCopy), 3.75, 1e-6);

  // APPLY keeps it.
  Press(mast.cutButton);
  EXPECT_NEAR(CrownFacetIndex(*design), 3.75, 1e-6);
  EXPECT_EQ(mast.mode, MastView::ModeCut);
}

TEST_F(RotateTest, LockOnAnAsymmetricGirdleFreezesTheSideSliders) {
  MastView& mast = Mast();
  mast.SetMode(MastView::ModeRotateIndex, true);
  // Set after entering the mode, where the count reads 8 in the test above, and before the split
  // is ticked, because ticking it sets the slider ranges from this count.
  CurrentDesign->girdleRotationCount = 1;  // as found on a stone without rotational symmetry
  mast.splitCheckbox->OnPointerDown(0, 0, 0);
  // With a single sector there is no symmetric step to make, so the range shrinks to 0..0 and the
  // slider holds at 0 even when 3 is set. The number edit stays visible, unlike in the locked case
  // with eight sectors.
  EXPECT_EQ(mast.crownRotateSlider->rangeStart, 0.0f);
  EXPECT_EQ(mast.crownRotateSlider->rangeEnd, 0.0f);
  EXPECT_TRUE(mast.crownRotateEdit->visible);
  mast.crownRotateSlider->SetValue(3.0f);
  EXPECT_EQ(mast.crownRotateSlider->GetValue(), 0.0f);
}

// ---------------------------------------------------------------------------
// Checkerboard listener
// ---------------------------------------------------------------------------

TEST_F(MastTest, CheckerboardSliderTellsItsListener) {
  struct Listener : MastSliderListener {
    void OnMastSliderChanged(float v) override { values.push_back(v); }
    std::vector<float> values;
  } listener;
  MastView& mast = Mast();
  // The listener is a local of this test, and it is in place before the mode changes and the
  // slider moves.
  mast.sliderListener = &listener;
  mast.SetMode(MastView::ModeCheckerboard, true);
  EXPECT_FALSE(mast.resetButton->visible);
  mast.checkerboardSlider->SetValue(0.7f);
  // back() on an empty vector is undefined, so the test has to stop here if nothing arrived. Only
  // the last value is compared, which leaves the number of notifications open.
  ASSERT_FALSE(listener.values.empty());
  EXPECT_FLOAT_EQ(listener.values.back(), 0.7f);
}

TEST_F(MastTest, HitTestSwallowsPressesOnTheBackground) {
  MastView& mast = Mast();
  mast.Layout();
  // Two units inside the bottom right corner lies on the bare panel, clear of its controls. There
  // the panel returns itself, so the press does not fall through to whatever is behind it.
  const float x = mast.right - 2.0f, y = mast.bottom - 2.0f;
  EXPECT_EQ(mast.HitTest(0, x, y), &mast);
  EXPECT_EQ(mast.HitTest(0, mast.cutButton->centreX, mast.cutButton->centreY), mast.cutButton);
  EXPECT_EQ(mast.HitTest(0, mast.left - 5.0f, y), nullptr);
  mast.visible = 0;
  // The same point that hit the panel before now misses: a hidden panel takes no presses.
  EXPECT_EQ(mast.HitTest(0, x, y), nullptr);
}

}  // namespace
