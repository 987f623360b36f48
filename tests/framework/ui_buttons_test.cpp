// Selectors, image buttons and click rectangles: states, hit areas, press and
// release, long presses on the injected clock, the bound flag and its
// value-driven toggle.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "framework/ui/UIClickRect.h"
#include "framework/ui/UIImageSelector.h"
#include "framework/ui/UISelector.h"
#include "tests/framework/ui_test_support.h"

using uitest::FakeNow;
using uitest::Panel;
using uitest::UITest;

using Buttons = UITest;

namespace {
// The panel keeps adding to its notifications, so the result is a running total since the panel
// was built; later checks in a test include the earlier events.
int CountEvents(const Panel& p, int event) {
  int n = 0;
  for (const auto& note : p.notifications) n += note.event == event ? 1 : 0;
  return n;
}
}  // namespace

TEST_F(Buttons, SelectorIndexIsClampedToItsStates) {
  // At most one of the two limits applies per call. With no states, 5 is too high and becomes
  // count - 1 = -1, while -3 becomes 0 and is not lowered again to -1.
  const struct {
    int count, given, expected;
  } cases[] = {{0, 5, -1}, {0, -3, 0}, {2, -3, 0}, {2, 2, 1}, {2, 1, 1}, {3, 0, 0}};
  for (const auto& c : cases) {
    UISelector s(nullptr, 0, 0, 10, 10);
    s.stateCount = c.count;
    s.SetIndex(c.given);
    EXPECT_EQ(s.stateIndex, c.expected) << c.count << " states, index " << c.given;
  }
  UISelector empty(nullptr, 0, 0, 10, 10);
  // No state count is set here, and advancing must still leave the index at 0.
  empty.Advance();
  EXPECT_EQ(empty.stateIndex, 0);
}

TEST_F(Buttons, SelectorValueInterface) {
  Panel owner(nullptr, "owner", nullptr);
  UISelector s(&owner, 0, 0, 10, 10);
  s.stateCount = 4;
  // Converting NaN or a float outside the int range to int is undefined in C++, so the limits have
  // to be applied before the cast. Only the state left by the last value, -1e30, is checked.
  for (float v : {2.9f, -0.5f, NAN, 1e30f, -1e30f}) s.SetValue(v);  // truncated, clamped, no UB
  EXPECT_EQ(s.stateIndex, 0);
  s.SetValue(2.9f);
  EXPECT_FLOAT_EQ(s.GetValue(), 2.0f);
  float lo = -1, hi = -1;
  s.GetRange(&lo, &hi);
  EXPECT_FLOAT_EQ(lo, 0);
  EXPECT_FLOAT_EQ(hi, 4);  // the count, not count - 1
  // The earlier SetValue calls may have notified the owner, so the count is taken here. Going from
  // state 2 to 1 is a real change, which must stay silent with notifyOnSet at 0.
  const size_t told = owner.notifications.size();
  s.notifyOnSet = 0;
  s.SetIndex(1);
  EXPECT_EQ(owner.notifications.size(), told);
}

TEST_F(Buttons, SelectorHitAreaIsTenPercentLarger) {
  UISelector s(nullptr, 100, 100, 20, 10);
  // The selector is built from its centre and size, so the half width is 10; a scale of 1.1 would
  // put the edge at 111.
  const float edgeX = 100 + 10 * s.hitScaleX;
  EXPECT_EQ(s.HitTest(0, edgeX, 100), &s);
  EXPECT_EQ(s.HitTest(0, 100, 100 - 5 * s.hitScaleY), &s);
  // The very next float beyond the edge misses, which makes the edge itself the last point that
  // hits.
  EXPECT_EQ(s.HitTest(0, std::nextafter(edgeX, 1000.0f), 100), nullptr);
  s.enabled = 0;
  EXPECT_EQ(s.HitTest(0, 100, 100), nullptr);
  s.enabled = 1;
  s.visible = 0;
  EXPECT_EQ(s.HitTest(0, 100, 100), nullptr);
}

TEST_F(Buttons, SelectorAdvancesOnPressOrOnReleaseWherever) {
  Panel owner(nullptr, "owner", nullptr);
  owner.SetBounds(0, 0, 800, 600);
  UISelector s(&owner, 50, 50, 20, 20);
  s.stateCount = 3;
  // Presses reach the selector through the root, so it must be a child of the panel before the
  // pointer calls below.
  owner.AddChild(&s);
  gPointerManager->SetRootControl(&owner);

  gPointerManager->PointerDown(0, 50, 50);
  EXPECT_EQ(s.stateIndex, 1);
  gPointerManager->PointerUp(0, 50, 50);
  EXPECT_EQ(s.stateIndex, 1);

  // From here the press leaves the index alone and the release advances it. The states run 1, 2,
  // then back to 0.
  s.actOnRelease = 1;
  gPointerManager->PointerDown(0, 50, 50);
  EXPECT_EQ(s.stateIndex, 1);
  gPointerManager->PointerDrag(0, 400, 400);
  gPointerManager->PointerUp(0, 400, 400);  // released away from it: still advances
  EXPECT_EQ(s.stateIndex, 2);
  gPointerManager->PointerDown(0, 50, 50);
  gPointerManager->PointerUp(0, 50, 50);
  EXPECT_EQ(s.stateIndex, 0);  // wraps
  // Three press and release pairs give three events, whichever half of the pair advanced the
  // selector.
  EXPECT_EQ(CountEvents(owner, UIEvents::Pressed), 3);
}

TEST_F(Buttons, SelectorLongPressAfterThreeQuartersOfASecond) {
  for (bool once : {false, true}) {
    SCOPED_TRACE(once ? "once" : "repeating");
    Panel owner(nullptr, "owner", nullptr);
    UISelector s(&owner, 0, 0, 10, 10);
    s.stateCount = 2;
    s.longPressEnabled = 1;
    s.longPressOnce = once ? 1 : 0;
    FakeNow = 10.0f;
    s.OnPointerDown(0, 0, 0);
    // The limit is exclusive: 10.75 is exactly 0.75 seconds after the press and sends nothing.
    // Draw does the timing, so in repeating mode each of the three later frames sends an event.
    for (float t : {10.5f, 10.75f, 10.76f, 10.8f, 11.5f}) {
      FakeNow = t;
      s.Draw();
    }
    EXPECT_EQ(CountEvents(owner, UIEvents::LongPress), once ? 1 : 3);
    s.OnPointerUp(0, 0, 0);
    FakeNow = 20.0f;
    s.Draw();
    EXPECT_EQ(CountEvents(owner, UIEvents::LongPress), once ? 1 : 3);  // released: no more
    EXPECT_EQ(s.longPressFired, 0);
  }
}

TEST_F(Buttons, ImageSelectorFramesCaptionAndPress) {
  UIImageSelector b(nullptr, 100, 50, 40, 20, -1, -1);
  EXPECT_EQ(b.stateCount, 1);
  EXPECT_EQ(b.caption[0], '\0');
  // The V range 0.25 to 0.75 is split among three states, so one step is 0.5 / 3 = 0.1667 and
  // state 2 starts at 0.25 + 2 * 0.1667.
  b.SetFrames(3, 0.5f, 0.25f, 0.75f, 0.75f);
  EXPECT_NEAR(b.frameTopV + 2 * b.frameStep, 0.5833f, 1e-4);  // state 2 spans 0.5833 .. 0.75
  EXPECT_NEAR(b.frameTopV + 3 * b.frameStep, 0.75f, 1e-6);

  const std::string longText(100, 'x');
  b.SetCaption(longText.c_str());
  EXPECT_EQ(std::strlen(b.caption), 63u);  // cut to the field
  b.SetCaption(nullptr);
  EXPECT_EQ(b.caption[0], '\0');

  // A size of -1 takes the button's own width, 40, giving a half width of 20; the height of 8 is
  // used as given. The last two numbers shift the icon from the button's centre at 100, 50.
  b.SetIcon(0, 0, 1, 1, -1, 8, 3, -2);
  EXPECT_FLOAT_EQ(b.iconHalfWidth, 20);
  EXPECT_FLOAT_EQ(b.iconHalfHeight, 4);
  EXPECT_FLOAT_EQ(b.iconCentreX, 103);
  EXPECT_FLOAT_EQ(b.iconCentreY, 48);

  b.disabledAlpha = 0.4f;
  b.SetEnabled(0);
  EXPECT_EQ(b.enabled, 0);
  EXPECT_FLOAT_EQ(b.alpha, 0.4f);
  // Any non-zero value enables the button and brings alpha back to 1, replacing the disabled
  // alpha.
  b.SetEnabled(7);
  EXPECT_FLOAT_EQ(b.alpha, 1.0f);

  b.pressScale = 1.2f;
  b.visible = 0;
  EXPECT_TRUE(b.OnPointerDown(0, 100, 50));  // invisible: nothing happens
  EXPECT_EQ(b.pressing, 0);
  b.visible = 1;
  b.OnPointerDown(0, 100, 50);
  EXPECT_FLOAT_EQ(b.scale, 1.2f);
  EXPECT_EQ(b.pressing, 1);
}

TEST_F(Buttons, ClickRectHitsItsRectangleAsGiven) {
  // These are the left, top, right and bottom edges, unlike the selectors' centre and size.
  UIClickRect r(nullptr, 10, 20, 30, 40);
  EXPECT_EQ(r.HitTest(0, 10, 20), &r);  // edges inside
  EXPECT_EQ(r.HitTest(0, 30, 40), &r);
  EXPECT_EQ(r.HitTest(0, 31, 30), nullptr);
  r.visible = 0;  // not consulted
  EXPECT_EQ(r.HitTest(0, 20, 30), &r);
  r.enabled = 0;
  EXPECT_EQ(r.HitTest(0, 20, 30), nullptr);
  UIClickRect reversed(nullptr, 30, 20, 10, 40);  // x1 < x0: never hit
  for (float x : {10.0f, 20.0f, 30.0f}) EXPECT_EQ(reversed.HitTest(0, x, 30), nullptr);
}

// The owner reads the bound flag when told of the press: it must be toggled already.
struct FlagReader : Panel {
  FlagReader() : Panel(nullptr, "owner", nullptr) {}
  bool OnNotify(UIControl* sender, int event) override {
    // The value is read during the notification itself. Toggling afterwards would record 0 then 1
    // instead of 1 then 0.
    if (event == UIEvents::Pressed) seen.push_back(sender->GetValue());
    return Panel::OnNotify(sender, event);
  }
  std::vector<float> seen;
};

TEST_F(Buttons, ClickRectTogglesItsFlagBeforeTellingTheOwner) {
  FlagReader owner;
  uint8_t flag = 0;
  UIClickRect r(&owner, 0, 0, 10, 10);
  EXPECT_EQ(r.GetValueType(), UIValueTypes::None);
  float lo = -1, hi = -1;
  r.GetRange(&lo, &hi);
  EXPECT_FLOAT_EQ(lo, -1);  // unbound: left unchanged
  // The control works on the caller's variable through this pointer, so the flag must outlive its
  // use here.
  r.boundFlag = &flag;
  EXPECT_EQ(r.GetValueType(), UIValueTypes::Boolean);
  r.GetRange(&lo, &hi);
  EXPECT_FLOAT_EQ(hi, 1);
  r.OnPointerDown(0, 5, 5);
  r.OnPointerUp(0, 5, 5);
  // The release in between does not toggle; this second press returns the flag to 0.
  r.OnPointerDown(0, 5, 5);
  EXPECT_EQ(owner.seen, (std::vector<float>{1.0f, 0.0f}));
  EXPECT_EQ(flag, 0);
}

TEST_F(Buttons, ClickRectLongPressOnceAfterOneAndAnEighthSeconds) {
  Panel owner(nullptr, "owner", nullptr);
  UIClickRect r(&owner, 0, 0, 10, 10);
  r.longPressEnabled = 1;
  FakeNow = 50.0f;
  r.OnPointerDown(0, 5, 5);
  // The times lie on both sides of 50 + 1.125. Once the event is sent nothing is pending, so the
  // frames at 52 and 60 add none.
  for (float t : {51.0f, 51.125f, 51.13f, 52.0f, 60.0f}) {
    FakeNow = t;
    r.Draw();
  }
  EXPECT_EQ(CountEvents(owner, UIEvents::LongPress), 1);
  EXPECT_EQ(r.longPressPending, 0);

  // Held across the full hour: the clock wraps, the difference is negative.
  FakeNow = 3599.9f;
  r.OnPointerDown(0, 5, 5);
  FakeNow = 0.2f;
  r.Draw();
  // The pointer has now been held for 1.6 seconds, but 1.5 - 3599.9 is far below the limit, so the
  // total stays at 1.
  FakeNow = 1.5f;
  r.Draw();
  EXPECT_EQ(CountEvents(owner, UIEvents::LongPress), 1);

  r.longPressEnabled = 0;  // not enabled: never
  FakeNow = 10.0f;
  r.OnPointerDown(0, 5, 5);
  FakeNow = 20.0f;
  r.Draw();
  EXPECT_EQ(CountEvents(owner, UIEvents::LongPress), 1);
}

// Value sweeps on a bound flag: each row is a sequence of values and the flag
// after each of them.
TEST_F(Buttons, ClickRectValueToggleHasHysteresis) {
  struct Case {
    const char* what;
    uint8_t start;
    std::vector<float> values;
    // One entry for each value, since the loop indexes both lists together.
    std::vector<int> flags;
  };
  // In the first row 0.95 alone changes nothing; falling back to 0.92 while still above 0.9
  // switches the flag. The last row also reverses, at 0.5 and 0.6, but between 0.1 and 0.9 that
  // has no effect.
  const Case cases[] = {
      {"reversal above 0.9 turns it on", 0, {0.2f, 0.5f, 0.95f, 0.92f}, {0, 0, 0, 1}},
      {"reaching 0.99 turns it on", 0, {0.2f, 0.6f, 0.99f}, {0, 0, 1}},
      {"first call only records the value", 0, {1.0f, 1.0f}, {0, 1}},
      {"sweep down to 0.01 turns it off", 1, {0.8f, 0.3f, 0.01f}, {1, 1, 0}},
      {"reversal below 0.1 turns it off", 1, {0.8f, 0.3f, 0.05f, 0.08f}, {1, 1, 1, 0}},
      {"no switch in the middle", 1, {0.9f, 0.5f, 0.6f, 0.4f}, {1, 1, 1, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Panel owner(nullptr, "owner", nullptr);
    uint8_t flag = c.start;
    // Each row needs a new control, because the first call only records and a reused one would
    // compare against the previous row's last value.
    UIClickRect r(&owner, 0, 0, 1, 1);
    r.boundFlag = &flag;
    for (size_t i = 0; i < c.values.size(); ++i) {
      r.SetValue(c.values[i]);
      EXPECT_EQ(flag, c.flags[i]) << "after " << c.values[i];
    }
  }
  UIClickRect unbound(nullptr, 0, 0, 1, 1);
  unbound.SetValue(1.0f);
  // 0.5 is the value lastValue starts with; a recorded call would have left 1.0.
  EXPECT_FLOAT_EQ(unbound.lastValue, 0.5f);  // nothing without a flag
}
