// The hue bar and the colour picker: picking from the bars in both modes,
// typed components, mode switches that recompute hue, saturation and value,
// alpha, notifications, and round trips between the two colour models.

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "framework/Color.h"
#include "framework/ui/UIColorPicker.h"
#include "framework/ui/UIHueSlider.h"
#include "framework/ui/UINumericEdit.h"
#include "tests/framework/ui_text_test_support.h"

using uitest::Panel;

namespace {

class ColourRows : public uitest::TextUITest {
 protected:
  void SetUp() override {
    TextUITest::SetUp();
    panel = new Panel(nullptr, "render", &log);
    picker = new UIColorPicker(panel, "Stone color");
    picker->PlaceRow(100, 50, 400);
  }
  void TearDown() override {
    delete picker;
    delete panel;
    TextUITest::TearDown();
  }
  // x at a fraction of a bar's length.
  static float At(const UIColorPickerBox& bar, float f) { return bar.left + f * (bar.right - bar.left); }
  void Press(const UIColorPickerBox& box, float f) {
    picker->OnPointerDown(0, At(box, f), box.centreY);
    picker->OnPointerUp(0, At(box, f), box.centreY);
  }
  // A value typed into a field and committed: the field reports to the picker.
  void Type(UINumericEdit* field, float v) {
    field->SetValueAndText(v);
    picker->OnNotify(field, UIEvents::Pressed);
  }
  std::string Shown(UINumericEdit* field) {
    field->RefreshText();
    return field->GetText();
  }
  int PickerEvents() const {
    int n = 0;
    for (const auto& note : panel->notifications) n += note.sender == picker ? 1 : 0;
    return n;
  }
  void ExpectColour(float r, float g, float b, float a) {
    EXPECT_NEAR(picker->colour[0], r, 1e-5f);
    EXPECT_NEAR(picker->colour[1], g, 1e-5f);
    EXPECT_NEAR(picker->colour[2], b, 1e-5f);
    EXPECT_NEAR(picker->colour[3], a, 1e-5f);
  }

  Panel* panel = nullptr;
  UIColorPicker* picker = nullptr;
};

}  // namespace

TEST_F(ColourRows, HueBarCoversZeroTo360) {
  UIHueSlider hue(panel);
  EXPECT_EQ(hue.GetRowHeight(), 0);
  hue.PlaceRow(100, 200, 400);
  EXPECT_FLOAT_EQ(hue.GetRowHeight(), UIMetrics[MetricUnit]);
  const float y = hue.barCentreY;
  const struct {
    float x, hue;
  } cases[] = {{hue.barLeft, 0}, {hue.barRight, 360}, {hue.barLeft - 50, 0}, {hue.barRight + 50, 360},
               {0.5f * (hue.barLeft + hue.barRight), 180}};
  for (const auto& c : cases) {
    hue.OnPointerDown(0, hue.barLeft, y);
    hue.OnPointerMove(0, c.x, y);
    EXPECT_FLOAT_EQ(hue.GetValue(), c.hue) << "x " << c.x;
    hue.OnPointerUp(0, c.x, y);
  }
  EXPECT_EQ(panel->notifications.size(), 10u);  // each press and each move
  // A press on the row but off the bar starts no drag.
  hue.OnPointerDown(0, hue.left + 1, y);
  hue.OnPointerMove(0, hue.barRight, y);
  EXPECT_FLOAT_EQ(hue.GetValue(), 180);
  hue.SetValue(500);
  EXPECT_EQ(hue.GetValue(), 500);  // stored as given
  EXPECT_EQ(panel->notifications.size(), 10u);
  EXPECT_EQ(hue.HitTest(0, 100, 200), &hue);
  EXPECT_EQ(hue.HitTest(0, 99, 200), nullptr);
}

TEST_F(ColourRows, NewPickerIsWhiteWithPureRedUnderTheSaturationBar) {
  EXPECT_EQ(picker->mode, UIColorPicker::kHsv);
  EXPECT_EQ(picker->hue, 0);
  EXPECT_EQ(picker->saturation, 0);
  EXPECT_EQ(picker->value, 1);
  ExpectColour(1, 1, 1, 1);
  EXPECT_FLOAT_EQ(picker->pureHue[0], 1);
  EXPECT_FLOAT_EQ(picker->pureHue[1], 0);
  EXPECT_FLOAT_EQ(picker->pureHue[2], 0);
  EXPECT_FLOAT_EQ(picker->GetRowHeight(), 4 * UIMetrics[MetricUnit]);
  EXPECT_TRUE(panel->notifications.empty());  // not even from the constructor
}

TEST_F(ColourRows, SetColourShowsHueSaturationValue) {
  const float red[4] = {1, 0, 0, 1};
  picker->SetColour(red);
  EXPECT_FLOAT_EQ(picker->hue, 0);
  EXPECT_FLOAT_EQ(picker->saturation, 1);
  EXPECT_FLOAT_EQ(picker->value, 1);
  picker->RefreshFields();
  EXPECT_EQ(Shown(picker->field1), "0");
  EXPECT_EQ(Shown(picker->field2), "1.00");
  EXPECT_EQ(Shown(picker->field3), "1.00");
  EXPECT_TRUE(panel->notifications.empty());
  picker->SetColour(nullptr);  // ignored
  ExpectColour(1, 0, 0, 1);
}

TEST_F(ColourRows, HueStopsShortOf360) {
  Press(picker->bar1, 1.0f);
  EXPECT_FLOAT_EQ(picker->hue, 359.9f);
  picker->OnPointerDown(0, At(picker->bar1, 0.5f), picker->bar1.centreY);
  picker->OnPointerMove(0, At(picker->bar1, 2.0f), picker->bar3.centreY);  // the drag keeps its bar
  EXPECT_FLOAT_EQ(picker->hue, 359.9f);
  picker->OnPointerUp(0, 0, 0);
  Type(picker->field1, 400);
  EXPECT_FLOAT_EQ(picker->hue, 359.9f);
  Type(picker->field1, -20);
  EXPECT_FLOAT_EQ(picker->hue, 0);
}

TEST_F(ColourRows, RgbModeTakesWholeNumbersUpTo255) {
  Press(picker->letterColumn, 0.5f);
  ASSERT_EQ(picker->mode, UIColorPicker::kRgb);
  const struct {
    int field;
    float typed, component;
  } cases[] = {{0, 300, 1.0f}, {0, 51, 0.2f}, {1, 102, 0.4f}, {2, -5, 0.0f}};
  for (const auto& c : cases) {
    UINumericEdit* f = c.field == 0 ? picker->field1 : c.field == 1 ? picker->field2 : picker->field3;
    Type(f, c.typed);
    EXPECT_FLOAT_EQ(picker->colour[c.field], c.component) << "typed " << c.typed;
  }
  picker->RefreshFields();
  EXPECT_EQ(Shown(picker->field1), "51");
  EXPECT_EQ(Shown(picker->field2), "102");
  EXPECT_EQ(Shown(picker->field3), "0");
  EXPECT_FLOAT_EQ(picker->KnobFraction(1), 0.4f);
  // Hue, saturation and value wait for the switch back.
  EXPECT_EQ(picker->saturation, 0);
}

TEST_F(ColourRows, SwitchingBackRecomputesFromTheColour) {
  Press(picker->letterColumn, 0.5f);
  Press(picker->bar2, 0.0f);  // green to 0: the colour is now magenta
  ExpectColour(1, 0, 1, 1);
  EXPECT_EQ(picker->saturation, 0);
  Press(picker->letterColumn, 0.5f);
  EXPECT_EQ(picker->mode, UIColorPicker::kHsv);
  EXPECT_FLOAT_EQ(picker->hue, 300);
  EXPECT_FLOAT_EQ(picker->saturation, 1);
  EXPECT_FLOAT_EQ(picker->value, 1);
  EXPECT_FLOAT_EQ(picker->pureHue[2], 1);
  picker->RefreshFields();
  EXPECT_EQ(Shown(picker->field1), "300");
  EXPECT_EQ(Shown(picker->field2), "1.00");
}

TEST_F(ColourRows, AlphaSurvivesRgbEditsOnly) {
  const float halfBlue[4] = {0.2f, 0.4f, 0.8f, 0.5f};
  picker->SetColour(halfBlue);
  Press(picker->letterColumn, 0.5f);
  Press(picker->bar1, 0.5f);
  Type(picker->field3, 255);
  ExpectColour(0.5f, 0.4f, 1.0f, 0.5f);
  Press(picker->letterColumn, 0.5f);
  Press(picker->bar2, 0.25f);  // saturation
  EXPECT_NEAR(picker->saturation, 0.25f, 1e-5f);
  EXPECT_FLOAT_EQ(picker->colour[3], 1.0f);
}

TEST_F(ColourRows, OnlyValueChangesNotify) {
  Press(picker->letterColumn, 0.5f);
  EXPECT_EQ(PickerEvents(), 0);
  picker->OnPointerDown(0, At(picker->bar3, 0.3f), picker->bar3.centreY);
  EXPECT_EQ(PickerEvents(), 1);  // the press sets the component at once
  EXPECT_NEAR(picker->colour[2], 0.3f, 1e-5f);
  picker->OnPointerMove(0, At(picker->bar3, 0.6f), 0);
  picker->OnPointerUp(0, 0, 0);
  EXPECT_EQ(PickerEvents(), 2);
  picker->OnPointerMove(0, At(picker->bar3, 0.9f), 0);  // released: nothing is dragged
  picker->OnPointerDown(0, picker->right - 1, picker->top + 1);  // on the label line
  EXPECT_EQ(PickerEvents(), 2);
  EXPECT_NEAR(picker->colour[2], 0.6f, 1e-5f);
  picker->notifyParent = false;
  Type(picker->field1, 10);
  EXPECT_EQ(PickerEvents(), 2);
  EXPECT_TRUE(picker->OnNotify(panel, UIEvents::Pressed));  // other senders change nothing
}

TEST_F(ColourRows, PressesOnTheFieldsGoToTheFields) {
  EXPECT_EQ(picker->HitTest(0, picker->field2->centreX, picker->field2->centreY), picker->field2);
  EXPECT_EQ(picker->HitTest(0, picker->bar2.centreX, picker->bar2.centreY), picker);
  EXPECT_EQ(picker->HitTest(0, picker->right + 1, picker->bar2.centreY), nullptr);
  EXPECT_GT(picker->field1->left, picker->bar1.right);
  EXPECT_LT(picker->letterColumn.right, picker->bar1.left);
  picker->visible = 0;
  EXPECT_EQ(picker->HitTest(0, picker->bar2.centreX, picker->bar2.centreY), nullptr);
}

TEST_F(ColourRows, PickingRoundTripsBetweenTheModels) {
  // Colours picked in HSV read back the same after a trip through RGB mode
  // and back, and the bars show the components they were picked at.
  const struct {
    float h, s, v;
  } cases[] = {{0, 0, 1}, {30, 0.5f, 0.75f}, {120, 1, 1}, {210, 0.25f, 0.5f}, {300, 1, 0.25f}};
  for (const auto& c : cases) {
    Press(picker->bar1, c.h / 360.0f);
    Press(picker->bar2, c.s);
    Press(picker->bar3, c.v);
    EXPECT_NEAR(picker->hue, c.h, 1e-3f);
    float expected[4];
    HsvToRgba(expected, c.h, c.s, c.v, 1);
    ExpectColour(expected[0], expected[1], expected[2], 1);
    const float r = picker->colour[0];
    Press(picker->letterColumn, 0.5f);
    EXPECT_NEAR(picker->KnobFraction(0), r, 1e-6f);
    Press(picker->letterColumn, 0.5f);
    ExpectColour(expected[0], expected[1], expected[2], 1);
    EXPECT_NEAR(picker->saturation, c.s, 1e-5f);
    EXPECT_NEAR(picker->value, c.v, 1e-5f);
    if (c.s > 0) {
      EXPECT_NEAR(picker->hue, c.h, 1e-3f) << "hue " << c.h;
    }
  }
}

TEST_F(ColourRows, LabelIsCutToItsField) {
  const std::string longLabel(50, 'c');
  UIColorPicker p(nullptr, longLabel.c_str());
  EXPECT_EQ(std::strlen(p.labelText), 38u);
  UIColorPicker none(nullptr, nullptr);
  EXPECT_STREQ(none.labelText, "");
  // Before the first layout the bars have no length: a drag gives 0, not NaN.
  none.dragBar2 = true;
  none.DragTo(10);
  EXPECT_EQ(none.saturation, 0);
}
