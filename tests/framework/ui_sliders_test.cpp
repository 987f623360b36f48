// The double-click test, the precision slider (snapping, reversed ranges, fine
// mode, double-click reset, the wheel, ticks), the plain slider and the
// vertical scroll bar, and what every value control does with a range whose
// two ends are equal.

#include <gtest/gtest.h>

#include <cmath>

#include "framework/ui/DoubleClickTracker.h"
#include "framework/ui/UIMinMaxSlider.h"
#include "framework/ui/UIPrecisionSlider.h"
#include "framework/ui/UIPropertySlider.h"
#include "framework/ui/UISlider.h"
#include "framework/ui/UIVerticalScrollbar.h"
#include "tests/framework/ui_test_support.h"

using uitest::FakeNow;
using uitest::Panel;
using uitest::UITest;

using Sliders = UITest;

namespace {

// Feeds pointer positions straight into the handlers of the value controls and checks the value,
// the knob and the reports that result. Pointer heights turn into values by simple arithmetic,
// because the tests give the tracks round sizes. Time comes from FakeNow, which has to be moved on
// between presses that must not count as a double click. The precision slider and the scroll bar
// work out their knob in a separate step, UpdateKnob or PlaceKnob, which a test calls before
// reading it. Events counts what a panel was told by one sender, and controls built without a
// parent are used where reports don't matter.
int Events(const Panel& p, UIControl* sender, int event) {
  int n = 0;
  for (const auto& note : p.notifications) n += (note.sender == sender && note.event == event) ? 1 : 0;
  return n;
}

// A precision slider with its track from y = 100 (top) to y = 300 (bottom),
// 20 wide around x = 50.
struct MastSlider {
  // SetBounds takes the centre and the size here, which gives x 40..60 and y 100..300.
  explicit MastSlider(UIControl* parent) : s(parent) { s.SetBounds(50, 200, 20, 200); }
  // The pointer y at a fraction of the track's height from the bottom.
  static float AtFraction(float f) { return 300.0f - f * 200.0f; }
  // The press alone leaves the value as it was, so a move to the same point follows it. The slider
  // stays held afterwards; a caller that wants the drag to end sends the release itself.
  void Drag(float y, int id = 0) {
    s.OnPointerDown(id, 50, y);
    s.OnPointerMove(id, 50, y);
  }
  UIPrecisionSlider s;
};

}  // namespace

// ---------------------------------------------------------------------------
// DoubleClickTracker
// ---------------------------------------------------------------------------

TEST(DoubleClick, SamePointerSoonAndClose) {
  // Both limits are exclusive, and the time between the presses must be above zero. That also
  // rules out the wrap of the clock, where 0.1 - 3599.9 is negative.
  const struct {
    float t0, t1;
    int id;
    float dx, dy;
    bool expected;
    const char* why;
  } cases[] = {
      {10.0f, 10.2f, 1, 0, 0, true, "quick, same place"},
      {10.0f, 10.32f, 1, 4.9f, -4.9f, true, "inside both limits"},
      {10.0f, 10.0f, 1, 0, 0, false, "no time between the presses"},
      {10.0f, 10.34f, 1, 0, 0, false, "past the time limit"},
      {10.0f, 10.2f, 2, 0, 0, false, "another pointer"},
      {10.0f, 10.2f, 1, 5.0f, 0, false, "at the distance limit in x"},
      {10.0f, 10.2f, 1, 0, -5.0f, false, "at the distance limit in y"},
      {3599.9f, 0.1f, 1, 0, 0, false, "across the wrap of the hour"},
  };
  for (const auto& c : cases) {
    DoubleClickTracker t(5.0f);
    // This first press fills the tracker, so that the next call has something to compare with.
    EXPECT_FALSE(IsDoubleClickAt(t, 1, 100, 100, c.t0)) << "a fresh tracker never matches";
    EXPECT_EQ(IsDoubleClickAt(t, c.id, 100 + c.dx, 100 + c.dy, c.t1), c.expected) << c.why;
    // The second press is recorded either way.
    EXPECT_EQ(t.pointerId, c.id);
    EXPECT_FLOAT_EQ(t.x, 100 + c.dx);
    EXPECT_FLOAT_EQ(t.time, c.t1);
  }
  DoubleClickTracker fresh(7.0f);
  EXPECT_EQ(fresh.pointerId, -1);
  EXPECT_EQ(fresh.time, 0.0f);
  EXPECT_EQ(fresh.tolerance, 7.0f);
}

// ---------------------------------------------------------------------------
// UIPrecisionSlider
// ---------------------------------------------------------------------------

TEST_F(Sliders, SnapRoundsToTheStepWithHalvesAwayFromZero) {
  UIPrecisionSlider s(nullptr);
  const struct {
    float step, in, out;
  } cases[] = {{0.5f, 1.25f, 1.5f},  {0.5f, -1.25f, -1.5f}, {0.5f, 1.2f, 1.0f},
               {0.5f, 44.74f, 44.5f}, {0.5f, 44.75f, 45.0f}, {0.5f, -0.2f, 0.0f},
               {0.0f, 44.74f, 44.74f}, {1.0f, 3e9f, 3e9f}};  // far beyond the int range
  // The value is divided by the step, rounded and multiplied back: 44.74 / 0.5 = 89.48 gives 89
  // steps or 44.5, while 44.75 / 0.5 = 89.5 gives 90 steps or 45. For -1.25 the 2.5 steps round
  // away from zero to -1.5. A step of 0 turns snapping off.
  for (const auto& c : cases) {
    s.SetStep(c.step);
    EXPECT_FLOAT_EQ(s.SnapToStep(c.in), c.out) << c.in << " step " << c.step;
  }
}

TEST_F(Sliders, ReversedSliderFollowsThePointerAbsolutely) {
  Panel owner(nullptr, "mast", nullptr);
  MastSlider m(&owner);
  m.s.rangeStart = 90;  // bottom
  m.s.rangeEnd = 0;     // top
  m.s.SetStep(0.5f);
  // The value is start + fraction * (end - start), with the fraction measured from the bottom: a
  // quarter of the way up gives 90 - 0.25 * 90 = 67.5. Pointers beyond the track count as its
  // nearer end.
  const struct {
    float y, value;
  } cases[] = {{MastSlider::AtFraction(1), 0},     {MastSlider::AtFraction(0), 90},
               {MastSlider::AtFraction(0.25f), 67.5f}, {50, 0},  // above the track
               {400, 90}};                                       // below it
  for (const auto& c : cases) {
    m.Drag(c.y);
    EXPECT_FLOAT_EQ(m.s.GetValue(), c.value) << "y " << c.y;
    m.s.OnPointerUp(0, 50, c.y);
    FakeNow += 1.0f;  // no double clicks between the cases
  }
  // A press alone never changes the value; each move and each release notifies.
  owner.notifications.clear();
  m.s.OnPointerDown(0, 50, MastSlider::AtFraction(0.5f));
  // The 90 is left over from the last case, which dragged below the track.
  EXPECT_FLOAT_EQ(m.s.GetValue(), 90);
  EXPECT_TRUE(owner.notifications.empty());
  m.s.OnPointerMove(0, 50, MastSlider::AtFraction(0.5f));
  m.s.OnPointerUp(0, 50, MastSlider::AtFraction(0.5f));
  EXPECT_EQ(Events(owner, &m.s, UIEvents::Pressed), 2);
  EXPECT_FLOAT_EQ(m.s.GetValue(), 45);

  // Clamping has to work with the larger end as the start: 100 comes back to 90 and -3 to 0.
  m.s.SetValue(100);
  EXPECT_FLOAT_EQ(m.s.value, 90);
  m.s.SetValue(-3);
  EXPECT_FLOAT_EQ(m.s.value, 0);
}

TEST_F(Sliders, CoarseDragSnapsTheValue) {
  MastSlider m(nullptr);
  m.s.rangeStart = 0;
  m.s.rangeEnd = 100;
  m.s.SetStep(0.5f);
  // The track is 200 tall: 2 units of pointer per unit of value.
  m.Drag(300 - 2 * 44.74f);
  EXPECT_FLOAT_EQ(m.s.value, 44.5f);
  // Moving on by a hundredth of a value is enough to cross the half step, from 44.5 to 45.
  m.s.OnPointerMove(0, 50, 300 - 2 * 44.75f);
  EXPECT_FLOAT_EQ(m.s.value, 45.0f);
  m.s.UpdateKnob();
  EXPECT_FLOAT_EQ(m.s.knobY, 300 - 2 * 45.0f);
}

TEST_F(Sliders, FineModeAddsAnOffsetThatTheReleaseFoldsIn) {
  MastSlider m(nullptr);
  m.s.rangeStart = 0;
  m.s.rangeEnd = 90;
  // In fine mode the whole track spans this small range, and the pointer sets an offset that
  // GetValue adds to the stored value.
  m.s.fineStart = -0.5f;
  m.s.fineEnd = 0.5f;
  m.s.SetStep(0.5f);
  m.s.SetValue(45);
  m.s.SetMode(UIPrecisionSlider::kFine);

  // The top of the track gives the offset 0.5, so 45.5 is reported while the stored value stays at
  // 45.
  m.Drag(MastSlider::AtFraction(1));
  EXPECT_FLOAT_EQ(m.s.GetValue(), 45.5f);
  EXPECT_FLOAT_EQ(m.s.value, 45.0f);
  m.s.UpdateKnob();
  EXPECT_FLOAT_EQ(m.s.knobY, 100);  // the knob sits at the top
  // The release adds the offset to the value and clears it, so the next fine drag starts from the
  // new value: the drag to the bottom further on gives 45.5 - 0.5 = 45.
  m.s.OnPointerUp(0, 50, 100);
  EXPECT_FLOAT_EQ(m.s.value, 45.5f);
  EXPECT_FLOAT_EQ(m.s.fineOffset, 0);
  EXPECT_EQ(m.s.mode, UIPrecisionSlider::kFine);
  m.s.UpdateKnob();
  EXPECT_FLOAT_EQ(m.s.knobY, 200);  // back to the fine scale's zero, mid-track

  // Without this second the next press would count as a double click and restore the reset value
  // in place of starting a drag.
  FakeNow += 1.0f;
  m.Drag(MastSlider::AtFraction(0));
  m.s.OnPointerUp(0, 50, 300);
  EXPECT_FLOAT_EQ(m.s.GetValue(), 45.0f);
  m.s.SetMode(UIPrecisionSlider::kCoarse);
  EXPECT_FLOAT_EQ(m.s.GetValue(), 45.0f);

  // Leaving fine mode snaps value + offset.
  for (const auto& c : {std::pair{0.3f, 45.5f}, std::pair{0.2f, 45.0f}}) {
    m.s.value = 45;
    m.s.fineOffset = c.first;
    // With a step of 0.5, 45.3 is 90.6 steps and rounds to 91, or 45.5; 45.2 is 90.4 steps and
    // rounds back to 45.
    m.s.SetMode(UIPrecisionSlider::kCoarse);
    EXPECT_FLOAT_EQ(m.s.value, c.second) << "offset " << c.first;
    EXPECT_FLOAT_EQ(m.s.fineOffset, 0);
  }
}

TEST_F(Sliders, DoubleClickRestoresTheResetValue) {
  Panel owner(nullptr, "mast", nullptr);
  MastSlider m(&owner);
  m.s.rangeStart = 0;
  m.s.rangeEnd = 90;
  m.s.resetValue = 42;
  m.Drag(MastSlider::AtFraction(0.1f));
  m.s.OnPointerUp(0, 50, MastSlider::AtFraction(0.1f));
  EXPECT_FLOAT_EQ(m.s.value, 9);

  owner.notifications.clear();
  FakeNow += 0.2f;
  // Three units across and four down from the last press, 0.2 seconds later, is within both
  // limits. The double click acts on the press itself: it sets the value, reports once and starts
  // no drag.
  m.s.OnPointerDown(0, 53, MastSlider::AtFraction(0.1f) + 4);
  EXPECT_FLOAT_EQ(m.s.value, 42);
  EXPECT_EQ(Events(owner, &m.s, UIEvents::Pressed), 1);
  EXPECT_FALSE(m.s.dragging);
  m.s.OnPointerMove(0, 50, MastSlider::AtFraction(1));  // no drag was started
  EXPECT_FLOAT_EQ(m.s.value, 42);

  // Too late, or another pointer: an ordinary press.
  FakeNow += 0.5f;
  m.s.OnPointerDown(0, 50, 150);
  EXPECT_TRUE(m.s.dragging);
  m.s.OnPointerUp(0, 50, 150);
  FakeNow += 0.1f;
  // The press before was 0.1 seconds ago at this very point, so the pointer id is all that keeps
  // this from being a double click.
  m.s.OnPointerDown(3, 50, 150);
  EXPECT_TRUE(m.s.dragging);
}

TEST_F(Sliders, WheelNudgesWithinTheRange) {
  const struct {
    int mode;
    float step, start, end, value;
    // Negative steps move the knob up the track. Two notches of 0.025 take 0.5 to 0.55 on a rising
    // range; on the range from 90 to 0 one positive notch moves towards the bottom, which is 90,
    // so 45 becomes 45.5.
    int steps;
    float expected;
  } cases[] = {
      {UIPrecisionSlider::kCoarse, 0, 0, 1, 0.5f, -2, 0.55f},   // 0.025 per notch
      {UIPrecisionSlider::kFine, 0.5f, 0, 1, 0.5f, -2, 0.52f},  // 0.01 per notch
      {UIPrecisionSlider::kCoarse, 0.5f, 0, 90, 45, 1, 44.5f},  // the step per notch
      {UIPrecisionSlider::kCoarse, 0.5f, 90, 0, 45, 1, 45.5f},  // reversed: same way on screen
      {UIPrecisionSlider::kCoarse, 0, 0, 1, 0.99f, -3, 1.0f},   // clamped
  };
  for (const auto& c : cases) {
    MastSlider m(nullptr);
    m.s.rangeStart = c.start;
    m.s.rangeEnd = c.end;
    m.s.SetStep(c.step);
    m.s.value = c.value;
    m.s.mode = c.mode;
    m.s.OnScroll(c.steps, 50 + 1.2f * 10, 200);  // just beside the track still acts
    EXPECT_NEAR(m.s.value, c.expected, 1e-5f) << "mode " << c.mode << " step " << c.step;
    // In fine mode too the wheel changes the stored value itself and leaves no offset behind.
    EXPECT_FLOAT_EQ(m.s.fineOffset, 0);
    const float before = m.s.value;
    // With a half-width of 10, x = 62 still acted but 63 does not. The next call is on the track's
    // centre line but one unit above its top.
    m.s.OnScroll(c.steps, 50 + 1.3f * 10, 200);
    m.s.OnScroll(c.steps, 50, 99);
    EXPECT_FLOAT_EQ(m.s.value, before) << "outside the wheel area";
  }
}

TEST_F(Sliders, TicksOnePerStepOnlyForARisingRange) {
  const struct {
    float start, end, step;
    bool show;
    // Ticks stand at the start and at each whole step that fits: 4 / 1.5 holds two steps, which
    // gives three ticks, at 0, 1.5 and 3.
    int mode, ticks;
  } cases[] = {{0, 4, 1, true, 0, 5},     {4, 0, 1, true, 0, 0},   {0, 4, 0, true, 0, 0},
               {0, 4, 1, false, 0, 0},    {0, 4, 1, true, 1, 0},   {0, 4, 1.5f, true, 0, 3},
               {0, 1e9f, 1, true, 0, 0}};  // too dense to draw
  for (const auto& c : cases) {
    UIPrecisionSlider s(nullptr);
    s.rangeStart = c.start;
    s.rangeEnd = c.end;
    s.SetStep(c.step);
    s.showTicks = c.show;
    s.mode = c.mode;
    EXPECT_EQ(s.TickCount(), c.ticks) << c.start << ".." << c.end << " step " << c.step;
  }
}

TEST_F(Sliders, PrecisionHitAreaReachesBeyondTheTrackEnds) {
  MastSlider m(nullptr);  // half-width 10: the grab area reaches 5 beyond each end
  // The edges themselves miss: y = 95 and 305, x = 40 and 60. The extra reach is at the ends, with
  // none at the sides.
  const struct {
    float x, y;
    bool hit;
  } cases[] = {{50, 96, true}, {50, 95, false}, {50, 304, true}, {50, 305, false},
               {59.9f, 200, true}, {60, 200, false}, {40, 200, false}};
  for (const auto& c : cases)
    EXPECT_EQ(m.s.HitTest(0, c.x, c.y) != nullptr, c.hit) << c.x << "," << c.y;
  m.s.visible = 0;
  EXPECT_EQ(m.s.HitTest(0, 50, 200), nullptr);
}

// ---------------------------------------------------------------------------
// UISlider
// ---------------------------------------------------------------------------

TEST_F(Sliders, PlainSliderWholeNumbersAndBothDirections) {
  Panel owner(nullptr, "panel", nullptr);
  UISlider h(&owner, true);
  h.SetBounds(200, 50, 100, 20);  // x 150..250
  h.maxValue = 10;
  h.wholeNumbers = 1;
  // This slider takes the value on the press already: (176 - 150) / 100 * 10 = 2.6.
  h.OnPointerDown(0, 176, 50);  // 2.6
  EXPECT_FLOAT_EQ(h.rawValue, 2.6f);
  EXPECT_FLOAT_EQ(h.GetValue(), 3);
  // The knob stands at the rounded value, 150 + 3 / 10 * 100, not under the pointer.
  EXPECT_FLOAT_EQ(h.knobX, 180);
  h.OnPointerMove(0, 400, 50);
  EXPECT_FLOAT_EQ(h.GetValue(), 10);
  h.OnPointerMove(0, 164, 50);  // 1.4
  h.OnPointerUp(0, 164, 50);
  EXPECT_FLOAT_EQ(h.rawValue, 1);  // the release moves the raw value onto the shown one
  // One press, two moves and one release.
  EXPECT_EQ(Events(owner, &h, UIEvents::Pressed), 4);
  h.OnPointerMove(0, 250, 50);  // no longer dragging
  EXPECT_FLOAT_EQ(h.GetValue(), 1);

  UISlider v(nullptr, false);
  v.SetBounds(50, 200, 20, 200);  // y 100..300
  v.minValue = -1;
  v.maxValue = 1;
  v.resetValue = 0.5f;
  // A quarter of the way up from the bottom: -1 + 0.25 * 2 = -0.5.
  v.OnPointerDown(0, 50, 250);
  EXPECT_FLOAT_EQ(v.GetValue(), -0.5f);
  EXPECT_FLOAT_EQ(v.knobY, 250);
  // Called while the press above still holds the knob: it restores 0.5 and ends the drag as well.
  v.Reset();
  EXPECT_FLOAT_EQ(v.GetValue(), 0.5f);
  EXPECT_FALSE(v.dragging);
  float lo = 0, hi = 0;
  v.GetRange(&lo, &hi);
  EXPECT_EQ(lo, -1);
  EXPECT_EQ(hi, 1);
}

// ---------------------------------------------------------------------------
// UIVerticalScrollbar
// ---------------------------------------------------------------------------

TEST_F(Sliders, ScrollBarPositionFollowsTheKnobCentre) {
  Panel owner(nullptr, "list", nullptr);
  UIVerticalScrollbar bar(&owner);
  // Here SetBounds takes the four edges, not a centre and a size as for the sliders.
  bar.SetBounds(700, 100, 710, 300);  // height 200, width 10
  // The knob reaches 10 to either side of its centre, so the centre travels from 110 to 290: (200
  // - 110) / 180 = 0.5. Positions past that travel give 0 or 1.
  const struct {
    float y, position;
  } cases[] = {{110, 0}, {290, 1}, {200, 0.5f}, {100, 0}, {320, 1}};
  for (const auto& c : cases) {
    // A press must land on the bar to start a drag, so it is held to the bottom edge at 300; the
    // move after it may run past, as 320 does.
    bar.OnPointerDown(0, 705, std::min(c.y, 300.0f));
    bar.OnPointerMove(0, 705, c.y);
    EXPECT_FLOAT_EQ(bar.GetValue(), c.position) << "y " << c.y;
    bar.OnPointerUp(0, 705, c.y);
  }
  // Five cases with two reports each; the release sends none.
  EXPECT_EQ(Events(owner, &bar, UIEvents::Pressed), 10);  // each press and each move

  bar.SetValue(0.5f);
  bar.PlaceKnob();
  EXPECT_FLOAT_EQ(bar.knobCentreY, 200);
  EXPECT_FLOAT_EQ(bar.knobTop, 190);
  EXPECT_FLOAT_EQ(bar.knobBottom, 210);

  owner.notifications.clear();
  // Clamped to 1, and unlike a press or a move it reports nothing, as the empty list at the end
  // shows.
  bar.SetValue(7);
  EXPECT_FLOAT_EQ(bar.GetValue(), 1);
  bar.OnPointerDown(0, 690, 200);  // beside the bar: no drag
  bar.OnPointerMove(0, 705, 110);
  EXPECT_FLOAT_EQ(bar.GetValue(), 1);
  EXPECT_TRUE(owner.notifications.empty());
}

// ---------------------------------------------------------------------------
// Equal range ends (the mast view sets a slider from 0 to 0)
// ---------------------------------------------------------------------------

TEST_F(Sliders, EqualRangeEndsGiveFractionZeroNotADivisionByZero) {
  MastSlider m(nullptr);
  m.s.rangeStart = m.s.rangeEnd = 0;
  m.s.fineStart = m.s.fineEnd = 0.25f;
  // The 5 is clamped to 0, the one value in the range. Placing the knob would then divide 0 by 0,
  // so the fraction is taken as 0, the bottom end.
  m.s.SetValue(5);
  m.s.UpdateKnob();
  EXPECT_FLOAT_EQ(m.s.knobY, 300);  // at the bottom end
  m.s.SetMode(UIPrecisionSlider::kFine);
  m.Drag(150);
  m.s.UpdateKnob();
  EXPECT_FLOAT_EQ(m.s.knobY, 300);
  // With both fine ends at 0.25 the offset is 0.25 wherever the pointer is, added to a stored
  // value of 0.
  EXPECT_FLOAT_EQ(m.s.GetValue(), 0.25f);

  UISlider plain(nullptr, true);
  plain.SetBounds(100, 50, 100, 20);
  plain.minValue = plain.maxValue = 3;
  plain.OnPointerDown(0, 120, 50);
  EXPECT_FLOAT_EQ(plain.GetValue(), 3);
  EXPECT_FLOAT_EQ(plain.knobX, 50);
  UISlider flat(nullptr, false);  // no height yet either
  // Without a height the track itself has length 0, a second possible division by zero besides
  // that of the range.
  flat.OnPointerDown(0, 0, 0);
  EXPECT_TRUE(std::isfinite(flat.GetValue()));

  UIMinMaxSlider range(nullptr, "Range");
  range.rangeMin = range.rangeMax = 50;
  range.PlaceAt(0, 0, 300);
  EXPECT_FLOAT_EQ(range.lowPos, range.barLeft);
  // Both knobs fall on the start of the bar, although the default bounds of 80 and 120 lie outside
  // this range.
  EXPECT_FLOAT_EQ(range.highPos, range.barLeft);
  UIMinMaxSlider unplaced(nullptr, "Range");  // its bar is all zero before the first draw
  unplaced.OnPointerDown(0, 0, 0);
  EXPECT_TRUE(std::isfinite(unplaced.low) && std::isfinite(unplaced.high));

  UIPropertySlider row(nullptr, "Dispersion");
  row.min = row.max = 0.5f;
  row.SetValue(2);
  row.PlaceRow(0, 0, 400);
  EXPECT_FLOAT_EQ(row.KnobX(), row.trackLeft + 1);
  UIPropertySlider undrawn(nullptr, "Dispersion");  // track of zero width
  // Set by hand, as a row that has not been placed has no track to press; the move then has to
  // cope with a width of 0.
  undrawn.dragging = 1;
  undrawn.OnPointerMove(0, 10, 0);
  EXPECT_FLOAT_EQ(undrawn.GetValue(), 0);
}
