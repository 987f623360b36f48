// Control tree: hit testing, drawing order, wheel fan-out, notification
// bubbling, Tab focus order, the proxy rectangle, and the walk that says
// whether the next frame may differ.

#include <gtest/gtest.h>

#include <memory>

#include "framework/Clock.h"
#include "framework/ui/UIControl.h"
#include "framework/ui/UIDialog.h"
#include "tests/framework/ui_test_support.h"

using uitest::Panel;
using uitest::Recorder;
using uitest::UITest;

using ControlTree = UITest;

TEST_F(ControlTree, FirstChildWinsHitTestWhileLastChildIsDrawnOnTop) {
  Panel root(nullptr, "root", &log);
  root.SetBounds(0, 0, 100, 100);
  // The two rectangles overlap from 40 to 60 on both axes, so (50, 50) lies in both children and
  // (80, 80) in b alone.
  Recorder a(&root, "a", &log, 10, 10, 60, 60);
  Recorder b(&root, "b", &log, 40, 40, 90, 90);
  root.AddChild(&a);
  root.AddChild(&b);

  EXPECT_EQ(root.HitTest(0, 50, 50), &a);  // overlap: the child added first
  EXPECT_EQ(root.HitTest(0, 80, 80), &b);
  EXPECT_EQ(root.HitTest(0, 100, 100), &root);  // edges of the collection are inside
  // Half a unit past the right edge, neither a child nor the root's own area answers, so the
  // result is null.
  EXPECT_EQ(root.HitTest(0, 100.5f, 50), nullptr);

  root.Draw();
  EXPECT_EQ(log, (std::vector<std::string>{"a:draw", "b:draw"}));  // b last, so on top
}

TEST_F(ControlTree, NestedCollectionAnswersItsDeepestHitAndHiddenPanelLetsThePointerThrough) {
  Panel root(nullptr, "root", &log);
  Panel panel(&root, "panel", &log);
  panel.SetBounds(0, 0, 50, 50);
  panel.checksVisibility = true;
  Recorder inner(&panel, "inner", &log, 10, 10, 20, 20);
  panel.AddChild(&inner);
  // The sibling covers the same square from 0 to 50 as the panel but is added after it, so it gets
  // a hit only once the panel and everything in it give none.
  Recorder sibling(&root, "sibling", &log, 0, 0, 50, 50);
  root.AddChild(&panel);
  root.AddChild(&sibling);

  EXPECT_EQ(root.HitTest(0, 15, 15), &inner);
  // This point misses inner, which ends at 20, so the panel answers for its own area.
  EXPECT_EQ(root.HitTest(0, 30, 30), &panel);
  panel.visible = 0;
  EXPECT_EQ(root.HitTest(0, 15, 15), &sibling);
}

TEST_F(ControlTree, WheelReachesEveryChildWhateverThePoint) {
  Panel root(nullptr, "root", &log);
  Recorder a(&root, "a", &log, 0, 0, 10, 10);
  Recorder b(&root, "b", &log, 500, 500, 510, 510);
  root.AddChild(&a);
  root.AddChild(&b);
  // The point (5, 5) lies in a and far from b, so b's log entry shows that the position does not
  // filter the wheel.
  root.OnScroll(-3, 5, 5);
  EXPECT_EQ(log, (std::vector<std::string>{"a:scroll-3", "b:scroll-3"}));
}

TEST_F(ControlTree, UnhandledNotificationClimbsWithItsFirstSender) {
  Panel grandparent(nullptr, "gp", &log);
  UIControlCollection parent(&grandparent);  // does not override OnNotify
  Recorder child(&parent, "child", &log);
  // The inherited OnNotify passes the call up with the sender unchanged, so the grandparent sees
  // the child and not the collection in between.
  EXPECT_TRUE(parent.OnNotify(&child, UIEvents::LongPress));
  ASSERT_EQ(grandparent.notifications.size(), 1u);
  EXPECT_EQ(grandparent.notifications[0].sender, &child);
  EXPECT_EQ(grandparent.notifications[0].event, UIEvents::LongPress);

  grandparent.handlesNotifications = false;  // the answer climbs back down
  // This call starts at the child itself, climbs through parent to grandparent, and the false
  // given there comes back as the child's own result.
  EXPECT_FALSE(child.OnNotify(&child, 0));
}

TEST_F(ControlTree, ChildListKeepsOrderAndChecksIndexes) {
  UIControlCollection c(nullptr);
  Recorder a(&c, "a", &log), b(&c, "b", &log);
  c.AddChild(&a);
  c.AddChild(&b);
  c.AddChild(&a);  // held twice
  // The list is a, b, a at this point. Removal takes out one entry, the first match, so b, a
  // remains and the control is still held.
  c.RemoveChild(&a);
  ASSERT_EQ(c.ChildCount(), 2);
  EXPECT_EQ(c.GetChild(0), &b);
  EXPECT_EQ(c.GetChild(1), &a);
  EXPECT_TRUE(c.HasChild(&a));
  // With two children, these are an index below the range, the first one past the end and one far
  // beyond it.
  for (int bad : {-1, 2, 1000}) EXPECT_EQ(c.GetChild(bad), nullptr) << bad;
  Recorder stranger(nullptr, "x", &log);
  // Removing a control that is not in the list leaves the list as it is.
  c.RemoveChild(&stranger);
  EXPECT_EQ(c.ChildCount(), 2);
}

TEST_F(ControlTree, LabelIsThePointerGiven) {
  Recorder r(nullptr, "r", &log);
  char buffer[8] = "one";
  r.SetLabel(buffer);
  // This compares addresses, not text. The label is not copied, so the buffer has to stay alive
  // for as long as the control may read it.
  EXPECT_EQ(r.label, buffer);
}

// Tab: each row sets which entries accept focus and where focus starts, and
// names the entry that ends up focused (-1: none but the root).
TEST_F(ControlTree, TabCyclesThroughEntriesThatAcceptFocus) {
  struct Case {
    const char* what;
    std::vector<bool> accepts;
    int focusedBefore;   // index in the focus order, -1 none, -2 a control outside it
    int lastFocused;     // index remembered as last focused, -1 none
    int expected;        // focused entry after Tab, -1 the root
  };
  const Case cases[] = {
      {"from the last entry wraps to the first accepting", {true, false, true}, 2, 2, 0},
      {"skips entries that refuse", {true, false, true}, 0, 0, 2},
      {"no other entry accepts: only the root", {true, false, false}, 0, 0, -1},
      {"a lone entry is tested once", {true}, 0, 0, 0},
      {"nothing focused yet: first accepting", {false, true, true}, -1, -1, 1},
      {"focus outside the order starts after the last focused", {true, true, true}, -2, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Panel root(nullptr, "root", nullptr);
    gPointerManager->SetRootControl(&root);
    std::vector<std::unique_ptr<Recorder>> entries;
    for (size_t i = 0; i < c.accepts.size(); ++i) {
      entries.push_back(std::make_unique<Recorder>(&root, "e", nullptr));
      entries.back()->acceptsFocus = c.accepts[i];
      root.AddToFocusOrder(entries.back().get());
    }
    // This is the control for the -2 row. It names root as its parent but is not in the focus
    // order, so the search cannot start from its own position.
    Recorder outsider(&root, "out", nullptr);
    outsider.acceptsFocus = true;
    // The remembered entry is set by hand, because it may differ from the focused control. In the
    // last row focus sits on outsider while entry 0 is remembered, so the search begins at entry
    // 1.
    if (c.lastFocused >= 0) root.lastFocused = entries[c.lastFocused].get();
    if (c.focusedBefore >= 0) gKeyboardManager->SetFocus(entries[c.focusedBefore].get());
    if (c.focusedBefore == -2) gKeyboardManager->SetFocus(&outsider);

    // With accepts {true, false, true} and focus on 0, the search passes entry 1 and stops at 2;
    // from 2 it wraps round to 0. In the third row the entry that had focus accepts but is not
    // taken again, so the root gets focus, whereas the lone entry of the fourth row does get it
    // back.
    root.FocusNext();
    UIControl* want = c.expected >= 0 ? static_cast<UIControl*>(entries[c.expected].get()) : &root;
    EXPECT_EQ(gKeyboardManager->GetFocus(), want);
    // When the root ends up focused, the test makes no claim about the remembered entry.
    if (c.expected >= 0) {
      EXPECT_EQ(root.lastFocused, want);
    }
    // The root and the entries die at the end of this pass while the managers live on, so both raw
    // pointers are cleared first. Otherwise the next pass would start with pointers to dead
    // controls.
    gPointerManager->root = nullptr;
    gKeyboardManager->focus = nullptr;
  }
}

TEST_F(ControlTree, EmptyFocusOrderOnlyReleasesFocus) {
  Panel root(nullptr, "root", &log);
  gPointerManager->SetRootControl(&root);
  Recorder edit(&root, "edit", &log);
  edit.acceptsFocus = true;
  gKeyboardManager->SetFocus(&edit);
  // There is no entry to move to, yet the edit still loses focus, which falls to the root control.
  root.FocusNext();
  EXPECT_EQ(gKeyboardManager->GetFocus(), &root);
}

TEST_F(ControlTree, ProxyRectLendsItsAreaToTheTarget) {
  Recorder target(nullptr, "t", &log, 0, 0, 100, 100);
  UIProxyRect proxy;
  // Proxy and target share only the square from 50 to 100. A hit needs a target, the enabled flag
  // and a point inside both rectangles, which of the probes below only (60, 60) is.
  proxy.SetBounds(50, 50, 200, 200);
  EXPECT_EQ(proxy.HitTest(0, 60, 60), nullptr);  // no target
  proxy.target = &target;
  EXPECT_EQ(proxy.HitTest(0, 60, 60), nullptr);  // not enabled
  proxy.enabled = 1;
  EXPECT_EQ(proxy.HitTest(0, 60, 60), &target);
  EXPECT_EQ(proxy.HitTest(0, 150, 150), nullptr);  // inside the proxy, outside the target
  EXPECT_EQ(proxy.HitTest(0, 20, 20), nullptr);    // inside the target, outside the proxy
}

namespace {

// A control whose own state moves or rests as the test says.
struct Animated : UIControl {
  explicit Animated(UIControl* parentControl, bool isMoving = false) : UIControl(parentControl), moving(isMoving) {}
  UIControl* HitTest(int, float, float) override { return nullptr; }
  void Draw() override {}
  bool OwnStateMayChange() override { return moving; }
  bool moving;
};

// A control that does not answer: the default keeps frames coming.
struct Unanswering : UIControl {
  explicit Unanswering(UIControl* parentControl) : UIControl(parentControl) {}
  UIControl* HitTest(int, float, float) override { return nullptr; }
  void Draw() override {}
};

// A collection that reports no change of its own, so a true answer from MayChange can only come
// from its children.
struct QuietPanel : UIControlCollection {
  QuietPanel() : UIControlCollection(nullptr) {}
  bool OwnStateMayChange() override { return false; }
};

// The same for a dialog, with a switch that decides for each Draw whether the view beneath is
// painted too. That call is what makes the view count in the dialog's answer for the frame.
struct QuietDialog : UIDialog {
  explicit QuietDialog(UIControl* parentControl) : UIDialog(parentControl) {}
  bool OwnStateMayChange() override { return false; }
  void Draw() override {
    if (drawBeneath) DrawUnderlyingView();
    UIDialog::Draw();
  }
  bool drawBeneath = false;
};

}  // namespace

TEST_F(ControlTree, ACollectionMayChangeWhenItselfOrAShownChildMayChange) {
  struct Case {
    const char* what;
    bool moving, hidden, nested, unanswering;
    bool mayChange;
  };
  const Case cases[] = {
      {"every child at rest", false, false, false, false, false},
      {"a child moving", true, false, false, false, true},
      {"a hidden child moving", true, true, false, false, false},
      {"a moving child of a nested panel", true, false, true, false, true},
      {"a moving child of a hidden nested panel", true, true, true, false, false},
      {"a child that does not answer", false, false, false, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QuietPanel root, nested;
    // This child at rest is present in every row, so a moving or hidden child is judged beside a
    // quiet one and not in an otherwise empty collection.
    Animated still(&root);
    root.AddChild(&still);
    std::unique_ptr<UIControl> child;
    if (c.unanswering) child = std::make_unique<Unanswering>(&root);
    else child = std::make_unique<Animated>(&root, c.moving);
    // In the nested rows the panel is hidden and not the child, which shows that one hidden level
    // cuts off what it holds. The child still names root as its parent there, so the answer
    // follows the child lists, not the parent pointers.
    if (c.nested) {
      root.AddChild(&nested);
      nested.AddChild(child.get());
      if (c.hidden) nested.visible = 0;
    } else {
      root.AddChild(child.get());
      if (c.hidden) child->visible = 0;
    }
    EXPECT_EQ(root.MayChange(), c.mayChange);
  }
  // The default answer of a control that says nothing.
  Unanswering alone(nullptr);
  EXPECT_TRUE(alone.MayChange());
}

TEST_F(ControlTree, AShownDialogAddsTheViewBeneathInTheFramesThatDrawIt) {
  QuietPanel view;
  Animated moving(&view, true);
  view.AddChild(&moving);
  gPointerManager->SetRootControl(&view);
  QuietDialog dialog(&view);
  EXPECT_FALSE(dialog.MayChange()) << "not shown";

  // The dialog's answer depends on what was drawn in the current frame, so the clock is moved on
  // before each Draw that has to count as a new frame.
  UpdateFrameDeltaAt(100, 0);
  dialog.Show();
  dialog.Draw();
  EXPECT_FALSE(dialog.MayChange()) << "a dialog that covers the view: its moving child is not drawn";

  UpdateFrameDeltaAt(100, 16000);
  dialog.drawBeneath = true;
  dialog.Draw();
  EXPECT_TRUE(dialog.MayChange()) << "the view beneath, drawn in this frame, moves";
  moving.moving = false;
  // Nothing is drawn again here. The view still counts for this frame, but it is asked afresh and
  // its child now rests.
  EXPECT_FALSE(dialog.MayChange());

  // A frame that drew the dialog alone no longer counts the view beneath.
  moving.moving = true;
  UpdateFrameDeltaAt(100, 32000);
  dialog.drawBeneath = false;
  dialog.Draw();
  EXPECT_FALSE(dialog.MayChange());
  dialog.Hide();
  EXPECT_TRUE(view.MayChange());
}
