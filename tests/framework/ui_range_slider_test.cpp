// The two-knob range slider (bounds kept apart, the nearer knob taken, one
// knob per pointer, typed bounds, both layouts) and the tool bar.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "framework/ui/UIMinMaxSlider.h"
#include "framework/ui/UINumericEdit.h"
#include "framework/ui/UIToolbar.h"
#include "tests/framework/ui_text_test_support.h"

using uitest::Panel;

namespace {

// A horizontal range slider whose bar runs 300 units from x = 100 to 400
// (U = 32: the bar starts 2U + 0.2U after the control's left edge).
class RangeSlider : public uitest::TextUITest {
 protected:
  static constexpr float kBarLeft = 100.0f, kBarRight = 400.0f;

  void SetUp() override {
    TextUITest::SetUp();
    panel = new Panel(nullptr, "optimizer", &log);
    panel->SetBounds(0, 0, 800, 600);
    range = new UIMinMaxSlider(panel, "Pavilion range");
    panel->AddChild(range);
    gPointerManager->SetRootControl(panel);
    Layout();
  }
  void TearDown() override {
    delete range;
    delete panel;
    TextUITest::TearDown();
  }
  void Layout() {
    const float U = UIMetrics[MetricUnit];
    range->PlaceAt(kBarLeft - 2.2f * U, 20, 300 + 4.4f * U);
  }
  float BarY() const { return range->barCentreY; }
  // x on the bar for a value of the default range 50..200.
  static float XOf(float v) { return kBarLeft + (v - 50) / 150 * 300; }
  int RangeEvents() const {
    int n = 0;
    for (const auto& note : panel->notifications) n += note.sender == range ? 1 : 0;
    return n;
  }

  Panel* panel = nullptr;
  UIMinMaxSlider* range = nullptr;
};

}  // namespace

TEST_F(RangeSlider, DefaultsAndTheirPercentFields) {
  EXPECT_FLOAT_EQ(range->barLeft, kBarLeft);
  EXPECT_FLOAT_EQ(range->barRight, kBarRight);
  EXPECT_EQ(range->low, 80);
  EXPECT_EQ(range->high, 120);
  EXPECT_EQ(range->rangeMin, 50);
  EXPECT_EQ(range->rangeMax, 200);
  range->lowEdit->RefreshText();
  range->highEdit->RefreshText();
  EXPECT_STREQ(range->lowEdit->GetText(), "80%");
  EXPECT_STREQ(range->highEdit->GetText(), "120%");
  EXPECT_FLOAT_EQ(range->lowPos, XOf(80));
  EXPECT_FLOAT_EQ(range->highPos, XOf(120));
  // The fields sit either side of the bar.
  EXPECT_LT(range->lowEdit->right, range->barLeft);
  EXPECT_GT(range->highEdit->left, range->barRight);
}

TEST_F(RangeSlider, EachBoundIsClampedAgainstTheOther) {
  const struct {
    bool setLow;
    float v, low, high;
  } cases[] = {{true, 130, 119, 120},  {false, 70, 80, 81},  {true, 10, 50, 120},
               {false, 500, 80, 200},  {true, 100, 100, 120}, {true, NAN, 50, 120}};
  for (const auto& c : cases) {
    range->low = 80;
    range->high = 120;
    const int before = RangeEvents();
    if (c.setLow) range->SetLowValue(c.v);
    else range->SetHighValue(c.v);
    EXPECT_FLOAT_EQ(range->low, c.low) << (c.setLow ? "low " : "high ") << c.v;
    EXPECT_FLOAT_EQ(range->high, c.high) << (c.setLow ? "low " : "high ") << c.v;
    EXPECT_EQ(RangeEvents(), before + 1);
  }
  range->notifyParent = false;
  range->SetLowValue(90);
  EXPECT_EQ(RangeEvents(), 6);
}

TEST_F(RangeSlider, APressTakesTheNearerKnobAndATieTheUpperOne) {
  // Midway between the knobs (100): the upper knob moves to the pointer.
  gPointerManager->PointerDown(0, XOf(100), BarY());
  EXPECT_TRUE(range->highHeld[0]);
  EXPECT_FALSE(range->lowHeld[0]);
  EXPECT_FLOAT_EQ(range->high, 100);
  EXPECT_FLOAT_EQ(range->low, 80);
  gPointerManager->PointerUp(0, XOf(100), BarY());
  Layout();

  gPointerManager->PointerDown(0, XOf(85), BarY());
  EXPECT_FLOAT_EQ(range->low, 85);
  gPointerManager->PointerDrag(0, kBarLeft + 100, BarY() + 200);  // only x counts
  EXPECT_FLOAT_EQ(range->low, 99);  // 100 is held off by the upper bound
  gPointerManager->PointerDrag(0, kBarLeft - 50, BarY());
  EXPECT_FLOAT_EQ(range->low, 50);
}

TEST_F(RangeSlider, TwoPointersHoldOneKnobEach) {
  gPointerManager->PointerDown(1, XOf(80), BarY());
  gPointerManager->PointerDown(2, XOf(120), BarY());
  gPointerManager->PointerDrag(1, XOf(60), BarY());
  gPointerManager->PointerDrag(2, XOf(180), BarY());
  EXPECT_FLOAT_EQ(range->low, 60);
  EXPECT_FLOAT_EQ(range->high, 180);

  const int before = RangeEvents();
  gPointerManager->PointerUp(1, XOf(60), BarY());
  EXPECT_EQ(RangeEvents(), before + 1);
  EXPECT_FALSE(range->lowHeld[1]);
  gPointerManager->PointerDrag(2, XOf(150), BarY());
  EXPECT_FLOAT_EQ(range->high, 150);  // still held
  EXPECT_FLOAT_EQ(range->low, 60);
  gPointerManager->PointerUp(2, XOf(150), BarY());

  // A press on the control but off the bar holds nothing; its release still notifies.
  const int atRest = RangeEvents();
  gPointerManager->PointerDown(3, XOf(100), 21);
  gPointerManager->PointerDrag(3, XOf(190), BarY());
  gPointerManager->PointerUp(3, XOf(190), BarY());
  EXPECT_FLOAT_EQ(range->low, 60);
  EXPECT_FLOAT_EQ(range->high, 150);
  EXPECT_EQ(RangeEvents(), atRest + 1);

  // Pointer ids beyond the held tables are refused, not written past them.
  range->OnPointerDown(32, XOf(100), BarY());
  range->OnPointerDown(-1, XOf(100), BarY());
  range->OnPointerMove(40, XOf(190), BarY());
  EXPECT_FLOAT_EQ(range->high, 150);
}

TEST_F(RangeSlider, TypedBoundsAreClampedToo) {
  // A press on the low field goes to the field; the keys type a new bound.
  range->lowEdit->RefreshText();
  gPointerManager->PointerDown(0, range->lowEdit->centreX, range->lowEdit->centreY);
  gPointerManager->PointerUp(0, range->lowEdit->centreX, range->lowEdit->centreY);
  ASSERT_EQ(gKeyboardManager->GetFocus(), range->lowEdit);
  TypeText("150");
  EXPECT_FLOAT_EQ(range->low, 119);
  EXPECT_FLOAT_EQ(range->high, 120);
  gKeyboardManager->ReleaseFocus(range->lowEdit);
  Layout();
  range->lowEdit->RefreshText();
  EXPECT_STREQ(range->lowEdit->GetText(), "119%");  // the field shows where it landed
}

TEST_F(RangeSlider, VerticalLayoutRunsUpwards) {
  range->vertical = true;
  const float U = UIMetrics[MetricUnit];
  range->PlaceAt(600, 50, 400);
  EXPECT_FLOAT_EQ(range->right - range->left, 2 * U);
  EXPECT_FLOAT_EQ(range->bottom, 450);
  EXPECT_GT(range->lowPos, range->highPos);  // low values at the bottom
  const float x = range->barCentreX;
  gPointerManager->PointerDown(0, x, range->highPos);
  gPointerManager->PointerDrag(0, x, range->highPos - 40);
  EXPECT_GT(range->high, 120);
  const float top = range->barTop, bottom = range->barBottom;
  gPointerManager->PointerDrag(0, x, top + 0.75f * (bottom - top));
  EXPECT_FLOAT_EQ(range->high, 87.5f);  // a quarter of the way up
  gPointerManager->PointerUp(0, x, top);
  // The fields: low below the bar, high above it.
  EXPECT_GT(range->lowEdit->top, range->barBottom);
  EXPECT_LT(range->highEdit->bottom, range->barTop);
}

TEST_F(RangeSlider, LabelIsCutToItsField) {
  const std::string longLabel(60, 'x');
  UIMinMaxSlider s(nullptr, longLabel.c_str());
  EXPECT_EQ(std::strlen(s.labelText), 33u);
  EXPECT_EQ(s.label, s.labelText);
  UIMinMaxSlider none(nullptr, nullptr);
  EXPECT_STREQ(none.labelText, "");
  // Nothing can hit a control that has not been drawn, or a hidden one.
  EXPECT_EQ(none.HitTest(0, 10, 10), nullptr);
  range->visible = 0;
  EXPECT_EQ(range->HitTest(0, XOf(100), BarY()), nullptr);
}

TEST(Toolbar, SwallowsPressesAndNotificationsAndDrawsNothing) {
  std::vector<std::string> log;
  Panel main(nullptr, "main", &log);
  UIToolbar bar(&main);
  bar.SetBounds(10, 20, 100, 30);
  EXPECT_EQ(bar.right, 110);
  EXPECT_EQ(bar.bottom, 50);
  EXPECT_EQ(bar.centreX, 60);
  uitest::Recorder child(&bar, "child", &log, 0, 0, 800, 600);
  bar.AddChild(&child);
  bar.visible = 0;  // hidden or not, it answers inside its rectangle
  EXPECT_EQ(bar.HitTest(0, 10, 50), &bar);
  EXPECT_EQ(bar.HitTest(0, 111, 30), nullptr);  // the child is never asked
  EXPECT_TRUE(bar.OnPointerDown(0, 50, 30));
  EXPECT_TRUE(bar.OnNotify(&child, UIEvents::Pressed));
  EXPECT_TRUE(main.notifications.empty());
  bar.Draw();
  EXPECT_TRUE(log.empty());  // not even the children are drawn
}
