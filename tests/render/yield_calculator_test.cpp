// The size / yield calculator inside the started core: materials from the
// render view's index, sizes and weights from one another, the girdle units,
// and stones without a crown or a volume.
#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>

#include "app/AppEntry.h"
#include "app/PanelWiring.h"
#include "app/Panels.h"
#include "framework/ui/UINumericEdit.h"
#include "framework/ui/UIPropertyList.h"
#include "framework/ui/UIPropertySlider.h"
#include "model/GemDesign.h"
#include "render/RenderView.h"
#include "render/YieldCalculator.h"
#include "tests/app/CoreTestSupport.h"
#include "tests/model/EditsTestUtil.h"
#include "wiring/AppWiring.h"

namespace {

struct YieldFixture : ::testing::Test {
  YieldFixture() { InstallAppWiring(); }
  ~YieldFixture() override { SetPanelWiring(nullptr); }

  UIYieldCalculatorDialog* Dialog() const {
    return dynamic_cast<UIYieldCalculatorDialog*>(MainViewInstance->yieldCalculator.dialog);
  }
  // The current design becomes d, then Tools > Size / Yield Calculator.
  UIYieldCalculatorDialog* ShowWith(void (*cut)(GemDesign&)) {
    cut(*CurrentDesign);
    CurrentDesign->BuildTriangles();
    CurrentDesign->Measure();
    HandleMenuCommand(3, 2);
    return Dialog();
  }
  static void Enter(UIYieldCalculatorDialog* dialog, UINumericEdit* field, float value) {
    field->SetValueAndText(value);
    dialog->OnNotify(field, 0);
  }
  static void ExpectAllFinite(UIYieldCalculatorDialog* d) {
    for (UINumericEdit* e : {d->lengthEdit, d->widthEdit, d->crownEdit, d->pavilionEdit, d->girdleEdit, d->heightEdit,
                             d->sgEdit, d->weightEdit})
      EXPECT_TRUE(std::isfinite(e->GetValue())) << e->GetValue();
  }
};

void Round(GemDesign& d) { testutil::CutRoundBrilliant(d); }
void KnifeEdge(GemDesign& d) { testutil::CutOctagon(d, 35, 180 - 42, false); }

TEST_F(YieldFixture, ShownFromTheToolsMenuWithTheRenderViewsMaterial) {
  coretest::CoreApp core;
  RenderViewInstance->indexSlider->SetValue(1.76f);
  UIYieldCalculatorDialog* d = ShowWith(Round);
  ASSERT_NE(nullptr, d);
  EXPECT_TRUE(d->IsShown());
  EXPECT_EQ(d, coretest::CoreApp::Root());
  EXPECT_STREQ("Corundum", d->materialList->SelectedItem()->name);
  EXPECT_FLOAT_EQ(4.00f, d->sgEdit->GetValue());
  // The first Show enters 10 mm of length; the girdle shows in "%W".
  EXPECT_NEAR(10.0f, d->lengthEdit->GetValue(), 1e-4);
  EXPECT_EQ(UIYieldCalculatorDialog::GirdlePercentOfWidth, d->girdleUnitList->selected);
  EXPECT_NEAR(d->ratios.girdleRatio * 100.0, d->girdleEdit->GetValue(), 1e-4);
  // Nothing goes back into the current design.
  const double girdle = CurrentDesign->measurements.girdleRatio;
  Enter(d, d->girdleEdit, 5.0f);
  EXPECT_NEAR(0.05, d->ratios.girdleRatio, 1e-3);
  EXPECT_DOUBLE_EQ(girdle, CurrentDesign->measurements.girdleRatio);
  d->OnNotify(d->closeButton, 0);
  EXPECT_FALSE(d->IsShown());
}

TEST_F(YieldFixture, MaterialsFollowTheRefractiveIndex) {
  coretest::CoreApp core;
  UIYieldCalculatorDialog* d = ShowWith(Round);
  ASSERT_NE(nullptr, d);
  const struct {
    float index;
    const char* material;
  } cases[] = {{1.54f, "Quartz"}, {1.552f, "Quartz"}, {1.76f, "Corundum"}, {1.80f, "Spessartine"}, {2.42f, "Diamond"}};
  for (const auto& c : cases) {
    EXPECT_TRUE(d->SelectMaterialForIndex(c.index)) << c.index;
    EXPECT_STREQ(c.material, d->materialList->SelectedItem()->name) << c.index;
  }
  EXPECT_FALSE(d->SelectMaterialForIndex(3.5f));  // far from every row: Diamond stays
  EXPECT_STREQ("Diamond", d->materialList->SelectedItem()->name);
  EXPECT_FLOAT_EQ(3.52f, d->sgEdit->GetValue());
  Enter(d, d->sgEdit, 0.01f);  // the specific gravity stays at 0.1 or more
  EXPECT_FLOAT_EQ(0.1f, d->sgEdit->GetValue());
}

TEST_F(YieldFixture, WeightFollowsTheWidthAndTheWidthTheWeight) {
  coretest::CoreApp core;
  // No continuous girdle: the ratios stay those set here.
  UIYieldCalculatorDialog* d = ShowWith(KnifeEdge);
  ASSERT_NE(nullptr, d);
  d->ratios.volumeRatio = 0.25;
  Enter(d, d->sgEdit, 3.52f);
  Enter(d, d->widthEdit, 10.0f);
  EXPECT_NEAR(4.4f, d->weightEdit->GetValue(), 1e-4);
  Enter(d, d->sgEdit, 2.65f);
  EXPECT_NEAR(3.3125f, d->weightEdit->GetValue(), 1e-4);
  // 1 ct of Diamond.
  Enter(d, d->sgEdit, 3.52f);
  Enter(d, d->weightEdit, 1.0f);
  EXPECT_NEAR(6.10f, d->widthEdit->GetValue(), 0.005);
  EXPECT_NEAR(1.0f, d->weightEdit->GetValue(), 0.001);
  Enter(d, d->weightEdit, -3.0f);  // a target below 0.01 ct is 0.01 ct
  EXPECT_NEAR(0.01f, d->weightEdit->GetValue(), 0.001);
}

TEST_F(YieldFixture, ATypedWeightReadsBackWithTheGirdleInPercent) {
  coretest::CoreApp core;
  UIYieldCalculatorDialog* d = ShowWith(Round);
  ASSERT_NE(nullptr, d);
  for (float carats : {0.5f, 2.75f, 12.0f}) {
    Enter(d, d->weightEdit, carats);
    EXPECT_NEAR(carats, d->weightEdit->GetValue(), 0.001) << carats;
  }
}

TEST_F(YieldFixture, GirdleUnitsShowTheSameGirdleAndMillimetresStay) {
  coretest::CoreApp core;
  UIYieldCalculatorDialog* d = ShowWith(Round);
  ASSERT_NE(nullptr, d);
  Enter(d, d->widthEdit, 10.0f);
  const double g = d->ratios.girdleRatio;
  ASSERT_GT(g, 0.0);
  d->girdleUnitList->selected = UIYieldCalculatorDialog::GirdleMillimetres;
  d->OnNotify(d->girdleUnitList, 0);
  EXPECT_NEAR(g * 10.0, d->girdleEdit->GetValue(), 1e-3);
  EXPECT_NEAR(g, d->ratios.girdleRatio, 1e-4);
  const float mm = d->girdleEdit->GetValue();
  const double volume = d->ratios.volumeRatio;
  Enter(d, d->widthEdit, 20.0f);  // the girdle keeps its millimetres
  EXPECT_NEAR(mm, d->girdleEdit->GetValue(), 1e-3);
  EXPECT_NEAR(g / 2.0, d->ratios.girdleRatio, 1e-4);
  EXPECT_NE(volume, d->ratios.volumeRatio);
  d->girdleUnitList->selected = UIYieldCalculatorDialog::GirdlePercentOfWidth;
  d->OnNotify(d->girdleUnitList, 0);
  EXPECT_NEAR(d->ratios.girdleRatio * 100.0, d->girdleEdit->GetValue(), 1e-3);
}

TEST_F(YieldFixture, ZeroRatiosGiveWidthZeroNeverInfinity) {
  coretest::CoreApp core;
  UIYieldCalculatorDialog* d = ShowWith(KnifeEdge);
  ASSERT_NE(nullptr, d);
  Enter(d, d->widthEdit, 8.0f);
  // A stone without a crown, a length or a volume: each field entered alone.
  d->ratios.crownRatio = 0.0;
  Enter(d, d->crownEdit, 3.0f);
  EXPECT_EQ(0.0f, d->widthEdit->GetValue());
  ExpectAllFinite(d);
  d->ratios.lengthRatio = 0.0;
  Enter(d, d->lengthEdit, 5.0f);
  EXPECT_EQ(0.0f, d->widthEdit->GetValue());
  d->ratios.pavilionRatio = 0.0;
  d->ratios.girdleRatio = 0.0;
  Enter(d, d->pavilionEdit, 5.0f);
  Enter(d, d->heightEdit, 5.0f);
  EXPECT_EQ(0.0f, d->widthEdit->GetValue());
  ExpectAllFinite(d);
  d->ratios.volumeRatio = 0.0;
  Enter(d, d->weightEdit, 2.0f);
  ExpectAllFinite(d);
  // With no width a "mm" girdle leaves the girdle ratio as it was.
  d->ratios.girdleRatio = 0.03;
  d->girdleUnitList->selected = UIYieldCalculatorDialog::GirdleMillimetres;
  d->OnNotify(d->girdleUnitList, 0);
  Enter(d, d->girdleEdit, 1.0f);
  EXPECT_DOUBLE_EQ(0.03, d->ratios.girdleRatio);
  ExpectAllFinite(d);
}

}  // namespace
