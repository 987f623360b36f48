// The index gear dialog in a started core: the gear chosen on show and the
// off-gear items, the preview, the conversion kept or rounded and its undo,
// the custom count, the same gear, a gear from a file, and an open mast edit.

#include "app/MainView.h"
#include "app/Settings.h"
#include "base/DocumentState.h"
#include "framework/ui/UIPropertyList.h"
#include "tests/editor/IndexWheelTestSupport.h"

namespace {

class GearDialog : public wheeltest::WiredWheel {
 protected:
  // One crown facet at that tooth of the 96 gear, cut into the rough block.
  void CutOneFacetAt(int tooth) { ASSERT_TRUE(wheeltest::CutCrownTier(1, tooth)); }
  void Choose(int item) {
    Dialog().gearList->selected = item;
    Dialog().OnNotify(Dialog().gearList, UIEvents::Pressed);
  }
  void PressOk() { Dialog().OnNotify(Dialog().okButton, UIEvents::Pressed); }
  // The index angle of the one facet that is on no tooth of 32.
  static double CutFacetAngle() {
    for (const Tier& t : CurrentDesign->tiers)
      for (const Facet& f : t.facets)
        if (std::fabs(f.index_angle - std::round(f.index_angle / 11.25) * 11.25) > 1e-6) return f.index_angle;
    return -1.0;
  }
  static uint32_t FacetCount() {
    const DesignMeasurements& m = CurrentDesign->measurements;
    return m.girdleFacets + m.pavilionFacets + m.crownFacets;
  }
};

TEST_F(GearDialog, ShowChoosesTheDesignsGearAndColoursTheGearsThatMissAFacet) {
  CutOneFacetAt(1);
  Dialog().Show();
  ASSERT_TRUE(Dialog().IsShown());
  EXPECT_EQ(Dialog().gearList->selected, 7);  // "96"
  const auto& items = Dialog().gearList->items;
  EXPECT_TRUE(items[0].hasColour && items[0].colour == ColourWarning);  // 32
  EXPECT_TRUE(items[1].hasColour && items[1].colour == ColourWarning);  // 64
  EXPECT_FALSE(items[7].hasColour);                                      // 96
  EXPECT_TRUE(items[9].hasColour);                                       // 360: whole degrees miss 3.75
  EXPECT_FALSE(Dialog().customEdit->visible);
  Dialog().OnNotify(Dialog().cancelButton, UIEvents::Pressed);
  EXPECT_FALSE(Dialog().IsShown());
  EXPECT_EQ(CurrentDesign->gearTeeth, 96);
}

TEST_F(GearDialog, KeepingOrRoundingTheFacetsAndUndoingTheConversion) {
  CutOneFacetAt(1);
  Dialog().Show();
  Choose(1);  // 64
  char expected[256];
  std::snprintf(expected, sizeof expected,
                "Conversion to 64 index gear|would remap 1 of %u facets|with an average index error of 0.3",
                FacetCount());
  EXPECT_STREQ(Dialog().previewText, expected);
  EXPECT_TRUE(Dialog().remap);
  PressOk();
  EXPECT_FALSE(Dialog().IsShown());
  EXPECT_EQ(CurrentDesign->gearTeeth, 64);
  EXPECT_NEAR(CutFacetAngle(), 3.75, 1e-6);  // kept where it was
  EXPECT_TRUE(DocumentModified);
  app->View().Undo();
  EXPECT_EQ(CurrentDesign->gearTeeth, 96);

  Dialog().Show();
  Choose(1);
  Dialog().roundCheckbox->checked = 1;
  Dialog().keepCheckbox->checked = 0;
  PressOk();
  EXPECT_EQ(CurrentDesign->gearTeeth, 64);
  EXPECT_NEAR(CutFacetAngle(), 5.625, 1e-6);  // tooth 1 of 64
  app->View().Undo();
  EXPECT_EQ(CurrentDesign->gearTeeth, 96);
  EXPECT_NEAR(CutFacetAngle(), 3.75, 1e-6);
}

TEST_F(GearDialog, ACustomCountIsClampedAndKept) {
  Dialog().Show();
  Choose(UIIndexWheelDialog::kCustomItem);
  EXPECT_TRUE(Dialog().customEdit->visible);
  Dialog().customEdit->SetValue(400.0f);
  Dialog().OnNotify(Dialog().customEdit, UIEvents::Pressed);
  EXPECT_EQ(Dialog().GearForListItem(UIIndexWheelDialog::kCustomItem), 360);
  Dialog().customEdit->SetValue(1e30f);  // clamped before it is converted
  EXPECT_EQ(Dialog().GearForListItem(UIIndexWheelDialog::kCustomItem), 360);
  Dialog().customEdit->SetValue(3.0f);
  EXPECT_EQ(Dialog().GearForListItem(UIIndexWheelDialog::kCustomItem), 24);
  EXPECT_EQ(Dialog().GearForListItem(42), 24);
  Dialog().customEdit->SetValue(400.0f);
  PressOk();
  EXPECT_EQ(CurrentDesign->gearTeeth, 360);
  EXPECT_EQ(ReadSetting(Settings::kCustomGear), 360);
}

TEST_F(GearDialog, ConvertingToAGearThatHoldsEveryFacetHidesTheRoundingRows) {
  // The rough block's facets lie on teeth 0, 24, 48 and 72: multiples of 3.
  Dialog().Show();
  Choose(0);  // 32
  EXPECT_FALSE(Dialog().remap);
}

TEST_F(GearDialog, TheSameGearChangesNothingButStoresTheDefault) {
  Dialog().Show();
  Dialog().defaultCheckbox->checked = 1;
  PressOk();
  EXPECT_EQ(CurrentDesign->gearTeeth, 96);
  EXPECT_FALSE(app->View().CanUndo());
  EXPECT_FALSE(DocumentModified);
  EXPECT_EQ(ReadSetting(Settings::kIndexGear), 96);
  // Every show clears the default box.
  Dialog().Show();
  EXPECT_FALSE(Dialog().defaultCheckbox->checked);
}

TEST_F(GearDialog, AGearFromAFileOutsideTheListStaysWhenNothingIsChosen) {
  CurrentDesign->gearTeeth = 400;
  Dialog().Show();
  EXPECT_EQ(Dialog().gearList->selected, UIIndexWheelDialog::kCustomItem);
  EXPECT_TRUE(Dialog().customEdit->visible);
  EXPECT_EQ(Dialog().customEdit->GetValue(), 400.0f);
  EXPECT_FALSE(Dialog().gearList->items[UIIndexWheelDialog::kCustomItem].hasColour);
  PressOk();
  EXPECT_EQ(CurrentDesign->gearTeeth, 400);
  EXPECT_FALSE(app->View().CanUndo());
}

TEST_F(GearDialog, AConversionEndsAnOpenMastEditFirst) {
  app->View().StartTangentRatio();
  ASSERT_EQ(MastViewInstance->mode, MastView::ModeTangentRatio);
  Dialog().Show();
  Choose(1);
  PressOk();
  EXPECT_EQ(MastViewInstance->mode, MastView::ModeCut);
  EXPECT_EQ(CurrentDesign->gearTeeth, 64);
}

}  // namespace
