// Keyboard manager (focus, key routing, key states) and pointer manager
// (presses, capture, drags, releases, hover, limits, cancelling).

#include <gtest/gtest.h>

#include <climits>

#include "base/DocumentState.h"
#include "framework/ui/KeyCodes.h"
#include "tests/framework/ui_test_support.h"

using uitest::Panel;
using uitest::Recorder;
using uitest::UITest;

using Strings = std::vector<std::string>;

// ---------------------------------------------------------------------------
// Keyboard
// ---------------------------------------------------------------------------

class Keyboard : public UITest {
 protected:
  // SetRootControl already gives the root the keyboard focus, so each test here starts with a
  // focused root rather than with no focus.
  void SetUp() override {
    UITest::SetUp();
    gPointerManager->SetRootControl(&root);
    root.AddChild(&panel);
    panel.AddChild(&edit);
    edit.acceptsFocus = true;
    root.handlesKeys = true;  // the root takes the shortcuts nobody else took
    // Drops whatever the setup itself logged, so the strings a test compares come from its own
    // calls.
    log.clear();
  }
  // Declaration order matters: each control is constructed with its parent's address, and the
  // reverse order of destruction removes children before their parents.
  Panel root{nullptr, "root", &log};
  Panel panel{&root, "panel", &log};
  Recorder edit{&panel, "edit", &log, 0, 0, 10, 10};
};

TEST_F(Keyboard, KeyDownClimbsTheFocusChainToTheRootAndKeyUpIsOnlyRecorded) {
  gKeyboardManager->SetFocus(&edit);
  log.clear();
  gKeyboardManager->SetKeyState('a', true);
  // The log shows the numeric code, and 'a' is 97. The edit field and the panel both decline the
  // key, so it travels one parent further each time.
  EXPECT_EQ(log, (Strings{"edit:key97", "panel:key97", "root:key97"}));
  EXPECT_EQ(gKeyboardManager->IsKeyDown('a'), 1);

  log.clear();
  gKeyboardManager->SetKeyState('a', false);
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(gKeyboardManager->IsKeyDown('a'), 0);

  edit.handlesKeys = true;  // the first control that handles it ends the offer
  gKeyboardManager->SendKey(KeyCodes::Escape);
  // The key stops at the edit field, so neither the panel nor the root logs it, although the root
  // would have handled it.
  EXPECT_EQ(log, (Strings{"edit:key1024"}));
  EXPECT_EQ(gKeyboardManager->IsKeyDown(KeyCodes::Escape), 0);  // SendKey records nothing
}

TEST_F(Keyboard, KeyWithoutFocusIsRecordedAndOfferedToNobody) {
  // The field is cleared directly because ReleaseFocus would hand the focus to the root, and the
  // key would then have a receiver.
  gKeyboardManager->focus = nullptr;
  gKeyboardManager->SetKeyState(KeyCodes::Shift, true);
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(gKeyboardManager->IsKeyDown(KeyCodes::Shift), 1);
}

TEST_F(Keyboard, CodesOutsideTheKeyRangeAreIgnored) {
  gKeyboardManager->SetFocus(&edit);
  log.clear();
  // Count is the first code past the end and -1 the last one before the start; the extreme values
  // check that both ends are tested without narrowing the code first.
  for (int code : {-1, KeyCodes::Count, 70000, INT_MIN, INT_MAX}) {
    SCOPED_TRACE(code);
    gKeyboardManager->SetKeyState(code, true);
    gKeyboardManager->SendKey(code);
    EXPECT_EQ(gKeyboardManager->IsKeyDown(code), 0);
  }
  EXPECT_TRUE(log.empty());
  gKeyboardManager->SetKeyState(KeyCodes::Count - 1, true);  // the last valid code
  EXPECT_EQ(gKeyboardManager->IsKeyDown(KeyCodes::Count - 1), 1);
}

TEST_F(Keyboard, FocusGoesToTheNearestAcceptingAncestorOrTheRoot) {
  // The button is never added to the panel's children. The search for a focus holder climbs the
  // parent given to the constructor, so that is enough.
  Recorder button(&panel, "button", &log);
  gKeyboardManager->SetFocus(&button);  // nothing accepts: the root
  EXPECT_EQ(gKeyboardManager->GetFocus(), &root);
  EXPECT_EQ(log, (Strings{}));  // the root already had focus from SetRootControl

  gKeyboardManager->SetFocus(&edit);
  // The old holder is told of its loss before the new one is told of its gain.
  EXPECT_EQ(log, (Strings{"root:focus-", "edit:focus+"}));
  log.clear();
  gKeyboardManager->SetFocus(&edit);  // already focused: nothing
  EXPECT_TRUE(log.empty());

  Recorder orphan(nullptr, "orphan", &log);  // no accepting ancestor, not the root
  // A failed search still takes the focus from its holder: the edit field hears of the loss, the
  // orphan hears nothing, and nobody is left focused.
  gKeyboardManager->SetFocus(&orphan);
  EXPECT_EQ(gKeyboardManager->GetFocus(), nullptr);
  EXPECT_EQ(log, (Strings{"edit:focus-"}));

  gKeyboardManager->SetFocus(&edit);
  log.clear();
  gKeyboardManager->ReleaseFocus(&button);  // not the holder: nothing
  EXPECT_EQ(gKeyboardManager->GetFocus(), &edit);
  gKeyboardManager->ReleaseFocus(&edit);
  // Releasing passes the focus on to the root instead of leaving it empty.
  EXPECT_EQ(log, (Strings{"edit:focus-", "root:focus+"}));
  EXPECT_EQ(gKeyboardManager->GetFocus(), &root);
}

TEST_F(Keyboard, ResetDropsFocusAndEveryKey) {
  gKeyboardManager->SetFocus(&edit);
  gKeyboardManager->SetKeyState(KeyCodes::Command, true);
  log.clear();
  gKeyboardManager->Reset();
  // Unlike ReleaseFocus, Reset does not fall back to the root, hence no "root:focus+" entry.
  EXPECT_EQ(log, (Strings{"edit:focus-"}));
  EXPECT_EQ(gKeyboardManager->GetFocus(), nullptr);
  EXPECT_EQ(gKeyboardManager->IsKeyDown(KeyCodes::Command), 0);
}

TEST_F(Keyboard, PressOnAControlFocusesItsFocusableAncestor) {
  Recorder button(&panel, "button", &log, 20, 20, 30, 30);
  panel.AddChild(&button);
  gKeyboardManager->SetFocus(&edit);
  // The point lies in the button (20 to 30). Neither it nor the panel accepts focus, so the press
  // takes the focus away from the edit field and gives it to the root.
  gPointerManager->PointerDown(0, 25, 25);
  EXPECT_EQ(gKeyboardManager->GetFocus(), &root);
  gPointerManager->PointerUp(0, 25, 25);
  gPointerManager->PointerDown(0, 5, 5);
  EXPECT_EQ(gKeyboardManager->GetFocus(), &edit);
}

// ---------------------------------------------------------------------------
// Pointers
// ---------------------------------------------------------------------------

class Pointers : public UITest {
 protected:
  void SetUp() override {
    UITest::SetUp();
    root.SetBounds(0, 0, 800, 600);
    root.AddChild(&a);
    root.AddChild(&b);
    gPointerManager->SetRootControl(&root);
    log.clear();
  }
  // The root has no log, so events it receives itself do not show in the expected strings. It
  // covers the gap between a (x 0 to 100) and b (x 200 to 300).
  Panel root{nullptr, "root", nullptr};
  Recorder a{&root, "a", &log, 0, 0, 100, 100};
  Recorder b{&root, "b", &log, 200, 0, 300, 100};
};

TEST_F(Pointers, ThirtyTwoPointersPressDragAndReleaseWithCapture) {
  for (int id = 0; id < 32; ++id) {
    // Offsets are set before the press because they are added to its point: odd ids press b at 250
    // + 1 = 251 and 50 + 2 = 52, even ids press a at 51 and 52.
    gPointerManager->SetPointerOffsetA(id, 1, 0);
    gPointerManager->SetPointerOffsetB(id, 0, 2);
    gPointerManager->PointerDown(id, id % 2 ? 250.0f : 50.0f, 50);
  }
  EXPECT_EQ(gPointerManager->CountPointersDown(), 32);
  EXPECT_EQ(b.pointerId, 31);
  EXPECT_FLOAT_EQ(b.pressX, 251);  // press point with both offsets
  EXPECT_FLOAT_EQ(b.pressY, 52);

  log.clear();
  for (int id = 0; id < 32; ++id) gPointerManager->PointerDrag(id, 500, 500);  // far outside both
  // The release point still carries the offsets (600 + 1, 600 + 2), so they may be reset only
  // after the control has been told.
  for (int id = 0; id < 32; ++id) gPointerManager->PointerUp(id, 600, 600);
  EXPECT_EQ(gPointerManager->CountPointersDown(), 0);
  // One move and one release for each of 32 pointers: entries 0 to 31 are the moves, 32 to 63 the
  // releases.
  ASSERT_EQ(log.size(), 64u);
  EXPECT_EQ(log[0], "a:move0(501,502)");
  EXPECT_EQ(log[31], "b:move31(501,502)");
  EXPECT_EQ(log[32], "a:up0(601,602)");
  EXPECT_EQ(log[63], "b:up31(601,602)");
  for (int id = 0; id < 32; ++id) {
    EXPECT_EQ(gPointerManager->captured[id], nullptr);
    EXPECT_FLOAT_EQ(gPointerManager->offsetA[id].x, 0);  // offsets reset by the release
    EXPECT_FLOAT_EQ(gPointerManager->offsetB[id].y, 0);
  }
}

TEST_F(Pointers, RefusedCaptureLetsTheDragPressTheNextControl) {
  // The control still gets the press but does not hold the pointer. With the pointer down and
  // uncaptured, the drag looks for a control again and presses b, which keeps it and receives the
  // release.
  a.keepCaptureOnDown = false;
  gPointerManager->PointerDown(0, 50, 50);
  gPointerManager->PointerDrag(0, 250, 50);
  gPointerManager->PointerUp(0, 260, 50);
  EXPECT_EQ(log, (Strings{"a:down0(50,50)", "b:down0(250,50)", "b:up0(260,50)"}));
}

TEST_F(Pointers, MoveThatDropsTheCaptureReleasesAtOnce) {
  a.keepCaptureOnMove = false;
  gPointerManager->PointerDown(0, 50, 50);
  gPointerManager->PointerDrag(0, 60, 50);
  gPointerManager->PointerUp(0, 70, 50);  // reaches nobody
  // The release is sent at the point of the refused move, 60, not at 70 where the pointer really
  // goes up.
  EXPECT_EQ(log, (Strings{"a:down0(50,50)", "a:move0(60,50)", "a:up0(60,50)"}));
}

TEST_F(Pointers, PressOnNothingStaysDownAndADragPressesWhatItReaches) {
  gPointerManager->PointerDown(0, 150, 50);  // the root's own area: the root is hit
  EXPECT_EQ(gPointerManager->captured[0], &root);
  gPointerManager->PointerUp(0, 150, 50);
  gPointerManager->PointerDown(0, 900, 900);  // outside everything
  EXPECT_EQ(gPointerManager->down[0], 1);
  EXPECT_EQ(gPointerManager->captured[0], nullptr);
  gPointerManager->PointerDrag(0, 50, 50);
  // The drag that finds a control arrives as a press, with no move entry after it.
  EXPECT_EQ(log, (Strings{"a:down0(50,50)"}));
}

TEST_F(Pointers, HoverSendsLeaveEnterThenHover) {
  gPointerManager->PointerHover(50, 50);
  gPointerManager->PointerHover(60, 50);
  gPointerManager->PointerHover(250, 50);
  gPointerManager->PointerHover(900, 900);  // nothing hit: nothing sent
  // Enter is sent once per control and is followed by a hover for the same point; the second point
  // in a adds just a hover. Changing to b sends a's leave before b's enter.
  EXPECT_EQ(log, (Strings{"a:enter", "a:hover", "a:hover", "a:leave", "b:enter", "b:hover"}));
  // Hovering over nothing keeps the last control, so b has not been sent a leave.
  EXPECT_EQ(gPointerManager->hover, &b);
}

TEST_F(Pointers, PressesAreDroppedWhileAFileIsWritten) {
  FileWriteInProgress = true;
  gPointerManager->PointerDown(0, 50, 50);
  gPointerManager->PointerUp(0, 50, 50);
  // A dropped press is not queued for later, and its release reaches nobody either.
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(gPointerManager->down[0], 0);
  FileWriteInProgress = false;
  gPointerManager->PointerDown(0, 50, 50);
  EXPECT_EQ(log, (Strings{"a:down0(50,50)"}));
}

TEST_F(Pointers, LimitRefusesFurtherPointersAndIsClampedToItsRange) {
  gPointerManager->SetMaxPointers(2);
  gPointerManager->PointerDown(0, 50, 50);
  gPointerManager->PointerDown(1, 50, 50);
  gPointerManager->PointerDown(2, 250, 50);  // a third simultaneous pointer
  EXPECT_EQ(gPointerManager->CountPointersDown(), 2);
  EXPECT_EQ(gPointerManager->down[2], 0);

  const struct {
    // Here -1 selects the full 32, while other values below 1 become 1 and values above 32 become
    // 32.
    int given, limit;
  } cases[] = {{-1, 32}, {0, 1}, {-5, 1}, {1, 1}, {16, 16}, {32, 32}, {33, 32}, {INT_MAX, 32}};
  for (const auto& c : cases) {
    gPointerManager->SetMaxPointers(c.given);
    EXPECT_EQ(gPointerManager->pointerLimit, c.limit) << c.given;
  }
}

TEST_F(Pointers, IdsOutsideTheRangeAreIgnored) {
  // Ids index per-pointer arrays of 32 entries, so each entry point has to reject -1 and 32
  // itself, including SetCapture when handed a valid control.
  for (int id : {-1, 32, 1000, INT_MIN}) {
    SCOPED_TRACE(id);
    gPointerManager->SetPointerOffsetA(id, 5, 5);
    gPointerManager->SetPointerOffsetB(id, 5, 5);
    gPointerManager->PointerDown(id, 50, 50);
    gPointerManager->PointerDrag(id, 60, 50);
    gPointerManager->PointerUp(id, 60, 50);
    gPointerManager->SetCapture(id, &a, true);
  }
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(gPointerManager->CountPointersDown(), 0);
}

TEST_F(Pointers, NewRootReleasesThePressedControlAndTheLaterReleaseIsIgnored) {
  gPointerManager->PointerDown(0, 50, 50);
  // The drag moves the recorded position to (70, 60). SetRootControl is given no point, so that is
  // where it releases a.
  gPointerManager->PointerDrag(0, 70, 60);
  gPointerManager->PointerHover(250, 50);
  log.clear();
  Panel other(nullptr, "other", nullptr);
  gPointerManager->SetRootControl(&other);
  gPointerManager->PointerUp(0, 80, 80);
  // The captured control is released before the hovered one is left, and the release at (80, 80)
  // adds nothing.
  EXPECT_EQ(log, (Strings{"a:up0(70,60)", "b:leave"}));
  EXPECT_EQ(gPointerManager->root, &other);
  EXPECT_EQ(gKeyboardManager->GetFocus(), &other);
}

TEST_F(Pointers, CancelReleasesNowAndAgainOnTheRealRelease) {
  gPointerManager->PointerDown(3, 50, 50);
  // Cancelling sends a release at the last position but keeps the capture, so a still receives the
  // drag and the real release. A control must therefore cope with two releases for one press.
  gPointerManager->CancelAllPointers();
  gPointerManager->PointerDrag(3, 55, 50);
  gPointerManager->PointerUp(3, 56, 50);
  EXPECT_EQ(log, (Strings{"a:down3(50,50)", "a:up3(50,50)", "a:move3(55,50)", "a:up3(56,50)"}));
}

TEST_F(Pointers, CaptureCanBeMovedAndScrollGoesToTheRoot) {
  gPointerManager->PointerDown(0, 50, 50);
  // The former holder is released at the pointer's last point, while b takes over without a press;
  // its first event is the move.
  gPointerManager->SetCapture(0, &b, true);
  gPointerManager->PointerDrag(0, 51, 50);
  // Scrolling ignores the capture: b holds the pointer, yet a gets the scroll too, and first.
  gPointerManager->PointerScroll(2, 0, 0);
  EXPECT_EQ(log, (Strings{"a:down0(50,50)", "a:up0(50,50)", "b:move0(51,50)", "a:scroll2",
                          "b:scroll2"}));
}

TEST_F(Pointers, DestroyedControlIsForgotten) {
  {
    Recorder temp(&root, "temp", &log, 400, 0, 500, 100);
    root.AddChild(&temp);
    gPointerManager->PointerDown(0, 450, 50);
    gPointerManager->PointerHover(450, 50);
    // Taken out of the tree while it still exists, so the root keeps no child pointer to it once
    // the block ends. The captured and hovered pointers must be cleared as well, or the release
    // below would call a destroyed control.
    root.RemoveChild(&temp);
  }
  EXPECT_EQ(gPointerManager->captured[0], nullptr);
  EXPECT_EQ(gPointerManager->hover, nullptr);
  gPointerManager->PointerUp(0, 450, 50);  // nothing left to call
}
