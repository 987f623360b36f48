// The property slider row (display rounding, clamping of dragged and typed
// values, notifications, its height) and the property check box row (on its
// own and in a radio group).

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "framework/ui/UINumericEdit.h"
#include "framework/ui/UIPropertyCheckbox.h"
#include "framework/ui/UIPropertySlider.h"
#include "tests/framework/ui_text_test_support.h"

using uitest::Panel;

namespace {

// Drives the property rows both through gPointerManager, as a user's press would arrive, and by
// direct calls to their setters and handlers. The fixture makes a panel the root control; a row
// that is to be found by the pointer must be added to it with AddChild and given its geometry with
// PlaceRow. Handlers called directly need neither. Reports from a row end up in the panel's
// notifications, and EventsFrom counts them by sender, so tests compare counts before and after a
// step.
class PropertyRows : public uitest::TextUITest {
 protected:
  void SetUp() override {
    TextUITest::SetUp();
    panel = new Panel(nullptr, "render settings", &log);
    panel->SetBounds(0, 0, 800, 600);
    gPointerManager->SetRootControl(panel);
  }
  void TearDown() override {
    delete panel;
    TextUITest::TearDown();
  }
  int EventsFrom(const UIControl* sender) const {
    int n = 0;
    for (const auto& note : panel->notifications) n += note.sender == sender ? 1 : 0;
    return n;
  }
  Panel* panel = nullptr;
};

}  // namespace

TEST_F(PropertyRows, ShownValueIsRoundedForDisplay) {
  const struct {
    int integerMode;
    float resolution, min, max, set, value, shown;
  } cases[] = {
      {1, 0, -5, 5, 2.5f, 2.5f, 3},        {1, 0, -5, 5, -2.5f, -2.5f, -2},
      {0, 100, -5, 5, 1.539f, 1.539f, 1.53f}, {0, 100, -5, 5, -1.539f, -1.539f, -1.53f},
      {0, 0, -5, 5, 1.539f, 1.539f, 1.539f},  {0, 100, 1.4f, 2.85f, 3, 2.85f, 2.85f},
      {0, 10, 0, 1e30f, 1e30f, 1e30f, 1e30f},  // no int in between to overflow
      {0, 0, 0, 1, NAN, 0, 0},
  };
  for (const auto& c : cases) {
    UIPropertySlider s(nullptr, "Refractive Index");
    s.integerMode = c.integerMode;
    s.resolution = c.resolution;
    s.min = c.min;
    s.max = c.max;
    // SetValue clamps but does not round: 3 is stored as the maximum 2.85, and NaN lands on the
    // minimum 0. Rounding is left to GetValue. Whole-number mode sends halves upwards, so -2.5
    // shows as -2, while a resolution cuts towards zero: 1.539 * 100 = 153.9 becomes 153, shown as
    // 1.53. Resolution 0 shows the value as stored.
    s.SetValue(c.set);
    EXPECT_FLOAT_EQ(s.value, c.value) << c.set;
    EXPECT_FLOAT_EQ(s.GetValue(), c.shown) << c.set << " resolution " << c.resolution;
  }
}

TEST_F(PropertyRows, DraggingAndTypingStayInTheRange) {
  UIPropertySlider s(panel, "Dispersion");
  panel->AddChild(&s);
  s.min = 0;
  s.max = 0.28f;
  s.resolution = 1000;
  EXPECT_EQ(s.GetRowHeight(), 0);  // not drawn yet
  s.PlaceRow(0, 100, 400);
  EXPECT_FLOAT_EQ(s.GetRowHeight(), 2 * UIMetrics[MetricUnit]);
  const float y = s.trackCentreY;

  gPointerManager->PointerDown(0, s.trackLeft + 0.5f * (s.trackRight - s.trackLeft), y);
  EXPECT_FLOAT_EQ(s.GetValue(), 0.14f);
  gPointerManager->PointerDrag(0, s.trackLeft - 40, y);
  EXPECT_FLOAT_EQ(s.GetValue(), 0);
  // Once the track is held, the height of the pointer no longer matters: 300 units below the row,
  // the drag still sets the value from x, clamped to the maximum.
  gPointerManager->PointerDrag(0, s.trackRight + 40, y + 300);
  EXPECT_FLOAT_EQ(s.GetValue(), 0.28f);
  gPointerManager->PointerUp(0, s.trackRight + 40, y);
  EXPECT_EQ(s.dragging, 0);

  // A press on the title line captures the pointer but changes nothing.
  const int told = EventsFrom(&s);
  gPointerManager->PointerDown(0, s.trackLeft + 10, s.top + 2);
  // Had the title press begun a drag, this move to the left end of the track would set the value
  // to 0; the value staying at 0.28 shows that it did not.
  gPointerManager->PointerDrag(0, s.trackLeft, y);
  gPointerManager->PointerUp(0, s.trackLeft, y);
  EXPECT_FLOAT_EQ(s.GetValue(), 0.28f);
  EXPECT_EQ(EventsFrom(&s), told);

  // A value typed into the field is clamped; the field then shows the clamped value.
  UINumericEdit* edit = s.edit;
  edit->RefreshText();
  gPointerManager->PointerDown(0, edit->centreX, edit->centreY);
  gPointerManager->PointerUp(0, edit->centreX, edit->centreY);
  ASSERT_EQ(gKeyboardManager->GetFocus(), edit);
  TypeText("0.9");
  EXPECT_FLOAT_EQ(s.GetValue(), 0.28f);
  gKeyboardManager->ReleaseFocus(edit);
  s.PlaceRow(0, 100, 400);
  edit->RefreshText();
  EXPECT_STREQ(edit->GetText(), "0.28");
  // At the maximum the knob stops one unit inside the right end of the track.
  EXPECT_FLOAT_EQ(s.KnobX(), s.trackRight - 1);
  // Nothing the field reports travels past the row.
  for (const auto& note : panel->notifications) EXPECT_NE(note.sender, edit);
}

TEST_F(PropertyRows, EverySetValueNotifiesWhileTheFlagIsSet) {
  UIPropertySlider s(panel, "Scale");
  s.min = 0.5f;
  s.max = 1.5f;
  // The value is not compared with the old one, so setting 1 twice reports twice. The 9 is clamped
  // to 1.5 and reports as well, which makes three.
  s.SetValue(1);
  s.SetValue(1);
  s.SetValue(9);
  EXPECT_EQ(EventsFrom(&s), 3);
  // Clearing the flag silences the report but not the change: 0.7 is still stored.
  s.notify = 0;
  s.SetValue(0.7f);
  EXPECT_EQ(EventsFrom(&s), 3);
  EXPECT_FLOAT_EQ(s.GetValue(), 0.7f);
  float lo = 0, hi = 0;
  s.GetRange(&lo, &hi);
  EXPECT_EQ(lo, 0.5f);
  EXPECT_EQ(hi, 1.5f);
}

TEST_F(PropertyRows, RadioGroupKeepsExactlyOneChecked) {
  // Declared before the boxes, so it is destroyed after them; the boxes join it in their
  // constructors.
  UIPropertyCheckbox::Group group;
  UIPropertyCheckbox a(panel, &group, "Brightness"), b(panel, &group, "Contrast"),
      c(panel, &group, "Scintillation");
  ASSERT_EQ(group.size(), 3u);
  // Written directly to give a starting state, without the clearing and reporting that a press
  // brings.
  a.checked = 1;
  b.OnPointerDown(0, 0, 0);
  EXPECT_EQ(a.checked, 0);
  EXPECT_EQ(b.checked, 1);
  EXPECT_EQ(c.checked, 0);
  EXPECT_EQ(EventsFrom(&b), 1);
  b.OnPointerDown(0, 0, 0);  // the checked member: nothing, not even a report
  EXPECT_EQ(b.checked, 1);
  EXPECT_EQ(EventsFrom(&b), 1);
  c.OnPointerDown(0, 0, 0);
  EXPECT_EQ(b.checked, 0);
  EXPECT_EQ(c.checked, 1);
  // One report from b and one from c: a box that is unchecked because another was pressed sends
  // nothing.
  EXPECT_EQ(panel->notifications.size(), 2u);

  // Alone, a box toggles and reports every press.
  UIPropertyCheckbox alone(panel, nullptr, "Show grid");
  for (int expected : {1, 0, 1}) {
    alone.OnPointerDown(0, 0, 0);
    EXPECT_EQ(alone.checked, expected);
  }
  EXPECT_EQ(EventsFrom(&alone), 3);
}

TEST_F(PropertyRows, CheckboxRowGeometryAndLabel) {
  UIPropertyCheckbox box(panel, nullptr, "Show grid");
  panel->AddChild(&box);
  EXPECT_FLOAT_EQ(box.GetRowHeight(), 1.6f * UIMetrics[MetricUnit]);
  box.PlaceRow(10, 200, 300);
  gPointerManager->PointerDown(0, 300, 200 + box.GetRowHeight());  // the bottom edge counts
  EXPECT_EQ(box.checked, 1);
  gPointerManager->PointerUp(0, 300, 200);
  // The row starts at x = 10 and is 300 wide, so 311 lies just past its right edge at 310.
  EXPECT_EQ(box.HitTest(0, 311, 210), nullptr);
  box.visible = 0;
  // This point lies inside the row, so the miss is due to the hidden state alone.
  EXPECT_EQ(box.HitTest(0, 100, 210), nullptr);

  const std::string longText(50, 'k');
  box.SetLabel(longText.c_str());
  // The 50 letters are cut to 34, by SetLabel here and by the constructor below. The slider's
  // title has its own, longer limit of 37.
  EXPECT_EQ(std::strlen(box.text), 34u);
  EXPECT_EQ(box.label, box.text);
  UIPropertyCheckbox cut(nullptr, nullptr, longText.c_str());
  EXPECT_EQ(std::strlen(cut.text), 34u);
  UIPropertySlider title(nullptr, longText.c_str());
  EXPECT_EQ(std::strlen(title.title), 37u);
}
