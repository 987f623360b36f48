// The dialog stack, the message box (OK, Yes/No, latch) with its result and
// its size from the text, and the slide latch.

#include <gtest/gtest.h>

#include <cstring>

#include "base/AppState.h"
#include "framework/gl/BitmapFont.h"
#include "framework/gl/UIResources.h"
#include "framework/ui/UIDialog.h"
#include "framework/ui/UIImageSelector.h"
#include "framework/ui/UILatch.h"
#include "framework/ui/UIMessageDialog.h"
#include "tests/framework/ui_test_support.h"

using uitest::Panel;
using uitest::Recorder;
using uitest::UITest;

using Strings = std::vector<std::string>;

namespace {

// A dialog that closes on its close button, as most dialogs do.
struct ClosingDialog : UIDialog {
  explicit ClosingDialog(UIControl* parentControl) : UIDialog(parentControl) {}
  bool OnNotify(UIControl* sender, int event) override {
    // Hide gives the root back and tells the parent that the dialog closed, so nothing more is
    // passed on for this sender. Other senders keep the default handling.
    if (sender == closeButton) {
      Hide();
      return true;
    }
    return UIDialog::OnNotify(sender, event);
  }
};

// MainView stand-in: the bottom root, with a panel and a control on it.
class DialogStack : public UITest {
 protected:
  void SetUp() override {
    UITest::SetUp();
    mainView.SetBounds(0, 0, 800, 600);
    mainView.AddChild(&button);
    gPointerManager->SetRootControl(&mainView);
    // Tests compare the whole log, so whatever the set-up may have recorded is dropped.
    log.clear();
  }
  // The dialogs are built with mainView as their parent, so the closings of several arrive in one
  // list and have to be told apart by sender.
  int ClosedEvents(UIControl* dialog) const {
    int n = 0;
    for (const auto& note : mainView.notifications)
      n += (note.sender == dialog && note.event == UIEvents::DialogClosed) ? 1 : 0;
    return n;
  }
  // The point lies 25 units in from the top right corner of the 800 by 600 area, where a dialog
  // over mainView has its close button. The press goes through the pointer manager, so it reaches
  // whichever dialog is the root at that moment.
  void PressCloseButton() {
    gPointerManager->PointerDown(0, 775, 25);
    gPointerManager->PointerUp(0, 775, 25);
  }
  // This is declared before button, which takes its address. It gets no log, so the log shows the
  // button's events alone.
  Panel mainView{nullptr, "main", nullptr};
  Recorder button{&mainView, "button", &log, 100, 100, 200, 200};
};

}  // namespace

TEST_F(DialogStack, TwoDialogsOverAPanelRestoreTheirRootsInOrder) {
  ClosingDialog a(&mainView), b(&mainView);
  a.Show();
  EXPECT_EQ(gPointerManager->root, &a);
  EXPECT_EQ(gKeyboardManager->GetFocus(), &a);
  b.Show();
  // Each Show stores the root it replaces. The chain is now b, a, mainView, and each close from
  // the top undoes one link.
  EXPECT_EQ(b.previousRoot, &a);
  EXPECT_EQ(gPointerManager->root, &b);

  // This point lies inside button, which would log the press if mainView still got input. The same
  // press at the end of the test does reach it.
  gPointerManager->PointerDown(0, 150, 150);  // the panel beneath takes no input
  gPointerManager->PointerUp(0, 150, 150);
  EXPECT_TRUE(log.empty());

  PressCloseButton();  // the top dialog's close button
  EXPECT_FALSE(b.IsShown());
  EXPECT_EQ(gPointerManager->root, &a);
  EXPECT_EQ(gKeyboardManager->GetFocus(), &a);
  EXPECT_EQ(ClosedEvents(&b), 1);
  EXPECT_EQ(ClosedEvents(&a), 0);

  PressCloseButton();
  EXPECT_EQ(gPointerManager->root, &mainView);
  EXPECT_EQ(gKeyboardManager->GetFocus(), &mainView);
  EXPECT_EQ(ClosedEvents(&a), 1);

  a.Hide();  // hidden already: nothing, no second notification
  EXPECT_EQ(ClosedEvents(&a), 1);
  gPointerManager->PointerDown(0, 150, 150);
  EXPECT_EQ(log, (Strings{"button:down0(150,150)"}));
}

TEST_F(DialogStack, ShowingADialogReleasesTheControlPressedBeneath) {
  gPointerManager->PointerDown(0, 150, 150);
  gPointerManager->PointerDrag(0, 160, 170);
  ClosingDialog d(&mainView);
  // Show lets go of the pressed button, which gets its release at the last dragged position, (160,
  // 170). The later release at (300, 300) therefore finds no pointer down and adds nothing to the
  // log.
  d.Show();
  gPointerManager->PointerUp(0, 300, 300);  // that pointer is no longer down
  EXPECT_EQ(log, (Strings{"button:down0(150,150)", "button:move0(160,170)", "button:up0(160,170)"}));
}

TEST_F(DialogStack, SecondShowOfAShownDialogIsIgnored) {
  ClosingDialog d(&mainView);
  d.Show();
  // If this call took effect, d would store itself as the root beneath, and Hide would then hand
  // the root back to the hidden d.
  d.Show();
  EXPECT_EQ(d.previousRoot, &mainView);
  d.Hide();
  EXPECT_EQ(gPointerManager->root, &mainView);
  EXPECT_EQ(ClosedEvents(&d), 1);
}

TEST_F(DialogStack, HidingOutOfOrderNeverRestoresAHiddenDialog) {
  ClosingDialog a(&mainView), b(&mainView);
  a.Show();
  b.Show();
  a.Hide();  // not the top: the root goes back to what lay beneath a
  EXPECT_EQ(gPointerManager->root, &mainView);
  EXPECT_TRUE(b.IsShown());
  b.Hide();  // would otherwise lock the UI in the hidden a
  EXPECT_EQ(gPointerManager->root, &mainView);
  EXPECT_EQ(ClosedEvents(&b), 1);

  // Three deep, the middle one leaves first: the top one's close goes to the bottom one.
  ClosingDialog c(&mainView);
  a.Show();
  b.Show();
  c.Show();
  // From the bottom the order is a, b, c. Hiding b makes a the root although c is still shown.
  // When c then leaves, it has to go back to a and not to b, which it was shown over but which is
  // hidden by now.
  b.Hide();
  EXPECT_EQ(gPointerManager->root, &a);
  c.Hide();
  EXPECT_EQ(gPointerManager->root, &a);
  PressCloseButton();
  EXPECT_EQ(gPointerManager->root, &mainView);
}

TEST_F(DialogStack, ReshowingAroundAnOutOfOrderHideDrawsWithoutEndlessRecursion) {
  // b over a over c; a leaves, then c; a is shown over b; then b is shown again.
  struct Counting : ClosingDialog {
    using ClosingDialog::ClosingDialog;
    // Draw passes straight on to the view beneath, so two dialogs that each held the other as that
    // view would recurse without end.
    void Draw() override {
      ++draws;
      DrawUnderlyingView();
    }
    int draws = 0;
  };
  Counting a(&mainView), b(&mainView), c(&mainView);
  b.Show();
  a.Show();
  c.Show();
  // Up to here a stands on b. Hiding b has to move a down to mainView, because b is shown over a
  // further on, and a link from a back to b would then close a circle.
  b.Hide();
  c.Hide();
  EXPECT_EQ(gPointerManager->root, &a);
  b.Show();
  EXPECT_EQ(b.previousRoot, &a);
  a.Hide();
  EXPECT_EQ(gPointerManager->root, &mainView);  // b stands on mainView now
  gPointerManager->root->Draw();
  // Hiding a has moved b's link on to mainView, so this one call draws b once and does not pass
  // through the hidden a.
  b.Draw();
  EXPECT_EQ(b.draws, 1);
  EXPECT_EQ(a.draws, 0);
  b.Hide();
  EXPECT_EQ(gPointerManager->root, &mainView);
}

TEST_F(DialogStack, DestroyingAShownDialogHandsTheRootBack) {
  {
    // The block ends the dialog's life while it is shown. Unless its destructor gives the root
    // back, the pointer manager is left with a pointer to a dead object.
    ClosingDialog d(&mainView);
    d.Show();
  }
  EXPECT_EQ(gPointerManager->root, &mainView);
}

TEST_F(DialogStack, CloseButtonColourFollowsThePanelBackground) {
  const float light[4] = {0.9f, 0.9f, 0.9f, 1.0f}, dark[4] = {0.1f, 0.1f, 0.1f, 1.0f};
  // The first channels differ, 0.2 against 0.5, so out[0] alone tells which of the two colours was
  // chosen.
  const float c2[4] = {0.2f, 0.3f, 0.4f, 1.0f}, c3[4] = {0.5f, 0.6f, 0.7f, 0.5f};
  std::memcpy(ThemeColours[ColourContrastOnDark], c2, sizeof c2);
  std::memcpy(ThemeColours[ColourContrastOnLight], c3, sizeof c3);
  float out[4];
  std::memcpy(ThemeColours[ColourPanelBackground], light, sizeof light);
  DialogCloseButtonColour(out);
  EXPECT_FLOAT_EQ(out[0], 0.5f);
  // Alpha is scaled and not replaced: 0.5 becomes 0.33 here, and 1.0 becomes 0.66 for the dark
  // background.
  EXPECT_FLOAT_EQ(out[3], 0.5f * 0.66f);
  std::memcpy(ThemeColours[ColourPanelBackground], dark, sizeof dark);
  DialogCloseButtonColour(out);
  EXPECT_FLOAT_EQ(out[0], 0.2f);
  EXPECT_FLOAT_EQ(out[3], 0.66f);
}

// ---------------------------------------------------------------------------
// Message box
// ---------------------------------------------------------------------------

namespace {

// Every glyph 10 texels wide; at SizeFactor 1/size a character is 10 units wide.
class MessageBox : public DialogStack {
 protected:
  void SetUp() override {
    DialogStack::SetUp();
    font = new BitmapFont();
    for (int c = 32; c < 127; ++c) font->AddGlyph(c, 0, 0, 10, 10, 0, 0, 10, 0, 15);
    // At the dialog text size the scale is size times 1/size, which is 1, so ten texels become ten
    // units and a word of five letters is 50 units wide. The expected widths below rest on this.
    font->SizeFactor = 1.0f / UIMetrics[MetricDialogText];
    savedFont = UIFont;
    UIFont = font;
    savedHeight = VirtualScreenHeight;
    VirtualScreenHeight = 600.0f;
  }
  void TearDown() override {
    // The global is put back before the font is deleted, so it does not point to freed memory in
    // between.
    UIFont = savedFont;
    delete font;
    VirtualScreenHeight = savedHeight;
    DialogStack::TearDown();
  }
  float Width(const UIMessageDialog& d) const { return d.right - d.left; }
  float Height(const UIMessageDialog& d) const { return d.bottom - d.top; }

  BitmapFont* font = nullptr;
  BitmapFont* savedFont = nullptr;
  float savedHeight = 0;
};

}  // namespace

TEST_F(MessageBox, ButtonsCloseWithTheirResult) {
  struct Case {
    const char* what;
    int type;
    int press;  // 0 first button, 1 second button, 2 close button
    int result;
  };
  // Closing by the close button gives 0, the same as OK and No, so within this table only Yes
  // yields 1. A result of -1 means that nothing has been answered yet.
  const Case cases[] = {{"OK", 0, 0, 0},  {"No", 1, 0, 0},          {"Yes", 1, 1, 1},
                        {"Yes/No closed", 1, 2, 0}, {"OK closed", 0, 2, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Closings are counted by the dialog's address, and the dialog of this pass may occupy the
    // same address as the last one, so old notifications would be counted again.
    mainView.notifications.clear();
    UIMessageDialog d(&mainView, c.type);
    d.title = "Question";
    d.line1 = "Continue?";
    EXPECT_EQ(d.result, -1);
    d.Show();
    // Layout has to come before the press, because it places the buttons whose centres are read
    // below.
    d.Layout();
    UIImageSelector* target = c.press == 0 ? d.firstButton : c.press == 1 ? d.secondButton : d.closeButton;
    ASSERT_NE(target, nullptr);
    gPointerManager->PointerDown(0, target->centreX, target->centreY);
    gPointerManager->PointerUp(0, target->centreX, target->centreY);
    EXPECT_FALSE(d.IsShown());
    EXPECT_EQ(d.result, c.result);
    EXPECT_EQ(ClosedEvents(&d), 1);
    EXPECT_EQ(gPointerManager->root, &mainView);
  }
}

TEST_F(MessageBox, YesIsLeftOfNoAndCaptionsAreSet) {
  UIMessageDialog d(&mainView, UIMessageDialog::TypeYesNo);
  d.title = "Save";
  d.Layout();
  EXPECT_STREQ(d.secondButton->caption, "Yes");
  EXPECT_STREQ(d.firstButton->caption, "No");
  // The first button is No, yet it stands on the right: first and second follow the results 0 and
  // 1, not the position on screen.
  EXPECT_LT(d.secondButton->centreX, d.firstButton->centreX);
  EXPECT_FLOAT_EQ(d.firstButton->halfWidth, UIMetrics[MetricSmallButton]);
  EXPECT_FLOAT_EQ(d.firstButton->captionSize, UIMetrics[MetricDialogText]);
}

TEST_F(MessageBox, LatchAnswersOnlyWhenDraggedToItsEnd) {
  UIMessageDialog d(&mainView, UIMessageDialog::TypeLatch);
  d.title = "Delete";
  d.Show();
  d.Layout();
  UILatch* latch = d.latch;
  // These are the two ends of the knob centre's travel, one inset inside each edge of the track.
  // The helper below turns a progress from 0 to 1 into an x between them.
  const float s0 = latch->centreX - latch->halfWidth + latch->knobInset;
  const float s1 = latch->centreX + latch->halfWidth - latch->knobInset;
  auto at = [&](float p) { return s0 + (s1 - s0) * p; };

  gPointerManager->PointerDown(0, at(0.0f), latch->centreY);
  gPointerManager->PointerDrag(0, at(0.99f), latch->centreY);
  EXPECT_NEAR(latch->progress, 0.99f, 1e-4);
  gPointerManager->PointerUp(0, at(0.99f), latch->centreY);
  EXPECT_FLOAT_EQ(latch->progress, 0.0f);  // sprang back
  EXPECT_TRUE(d.IsShown());
  EXPECT_EQ(d.result, -1);

  gPointerManager->PointerDown(0, at(0.0f), latch->centreY);
  gPointerManager->PointerDrag(0, at(0.5f), latch->centreY);
  // The latch answers during the drag, without waiting for the release, and slightly before the
  // very end: 0.99995 is enough where 0.99 was not.
  gPointerManager->PointerDrag(0, at(0.99995f), latch->centreY);
  EXPECT_FALSE(d.IsShown());
  EXPECT_EQ(d.result, 1);
  EXPECT_FLOAT_EQ(latch->progress, 0.0f);  // hiding released the pointer
  // The box is already closed and the pointer let go, so this release must not produce a second
  // closing.
  gPointerManager->PointerUp(0, at(1.0f), latch->centreY);
  EXPECT_EQ(ClosedEvents(&d), 1);

  latch->progress = 0.7f;
  d.Show();  // the knob starts back at the beginning
  EXPECT_FLOAT_EQ(latch->progress, 0.0f);
}

TEST_F(MessageBox, LatchTravelTable) {
  Panel owner(nullptr, "owner", nullptr);
  UILatch latch(&owner);
  latch.SetGeometry(100, 50, 200, 20);  // inset 13: travel from 13 to 187
  EXPECT_FLOAT_EQ(latch.knobInset, 13);
  const struct {
    float x, progress;
    bool notifies;
  } cases[] = {{0, 0, false},       {13, 0, false},   {100, 0.5f, false},
               {186.98f, 0.99989f, false}, {186.99f, 0.99994f, true}, {187, 1, true},
               {250, 1, true}};
  // Progress is (x - 13) / 174, held between 0 and 1, so x 100 gives 87 / 174 = 0.5. For 186.98 it
  // is about 0.99989 and for 186.99 about 0.99994, and the point where the latch starts to notify
  // lies between them. The tolerance of 2e-5 is smaller than that gap, so the two rows cannot pass
  // for each other.
  for (const auto& c : cases) {
    owner.notifications.clear();
    latch.OnPointerMove(0, c.x, 50);
    EXPECT_NEAR(latch.progress, c.progress, 2e-5) << c.x;
    EXPECT_EQ(!owner.notifications.empty(), c.notifies) << c.x;
  }
  // The area that takes a press is wider than the track: it reaches 1.33 half widths from the
  // centre, so 233 is just outside and 232 is inside.
  EXPECT_EQ(latch.HitTest(0, 100 + 100 * 1.33f, 50), nullptr);  // edges outside
  EXPECT_EQ(latch.HitTest(0, 100 + 100 * 1.32f, 50), &latch);
  UILatch flat(&owner);
  // A height of 20 gave an inset of 13 above, and two of those exceed a width of 10. Progress has
  // to stay 0 here and not come from a division by a travel that is zero or negative.
  flat.SetGeometry(0, 0, 10, 20);  // knob longer than the track: no travel
  flat.OnPointerMove(0, 100, 0);
  EXPECT_FLOAT_EQ(flat.progress, 0);
}

TEST_F(MessageBox, SizeFollowsTheTexts) {
  const float m0 = UIMetrics[MetricMargin], m11 = UIMetrics[MetricButton], m15 = UIMetrics[MetricDialogText];
  // This is the height without text lines. Each line that is not null adds one text height and one
  // margin, even if it is empty.
  const float base = 2 * m0 + 3 * m15 + m11;
  struct Case {
    const char* what;
    int type;
    const char* title;
    const char* line1;
    const char* line2;
    float width, height;
  };
  const std::string wide(100, 'w');  // 1000 units of text
  // The width is 8 margins plus the widest text, with a minimum of 160 for OK and 270 for Yes/No.
  // "Could not load file" has 19 characters, so its 190 beats 160. A title also needs room for the
  // close button: 21 characters make 210 plus the button size. The title of 1000 units is cut to
  // the screen's 800.
  const Case cases[] = {
      {"title alone", 0, "Error", nullptr, nullptr, 8 * m0 + 160, base},
      {"Yes/No minimum", 1, "Q", nullptr, nullptr, 8 * m0 + 270, base},
      {"widest line wins", 0, "Error", "Could not load file", nullptr, 8 * m0 + 190, base + m15 + m0},
      {"empty line 1 still takes height", 0, "T", "", "two", 8 * m0 + 160, base + 2 * (m15 + m0)},
      {"a long title keeps clear of the close button", 0, "Error writing to dest", "short", nullptr,
       8 * m0 + 210 + m11, base + m15 + m0},
      {"too wide for the screen", 0, wide.c_str(), nullptr, nullptr, 800, base},
      {"missing title", 0, nullptr, nullptr, nullptr, 8 * m0 + 160, base},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    UIMessageDialog d(&mainView, c.type);
    d.title = c.title;
    d.line1 = c.line1;
    d.line2 = c.line2;
    d.Layout();
    EXPECT_NEAR(Width(d), c.width, 1e-3);
    EXPECT_FLOAT_EQ(Height(d), c.height);
    EXPECT_FLOAT_EQ(d.titleBar.bottom - d.titleBar.top, m15 + 3 * m0);
    EXPECT_FLOAT_EQ(d.centreX, 400);
    // The box as wide as the screen is left out, since its title of 1000 units cannot end before
    // the close button.
    if (c.title && Width(d) < 800) {
      EXPECT_LE(d.left + m0 + font->GetTextWidth(c.title, m15), d.closeButton->left);
    }
  }
}

TEST_F(MessageBox, DraggedBeyondTheEdgeComesBackAfterTheRelease) {
  UIMessageDialog d(&mainView, UIMessageDialog::TypeOk);
  d.title = "Information";
  d.Show();
  d.Layout();
  const float grabY = (d.titleBar.top + d.titleBar.bottom) / 2;
  gPointerManager->PointerDown(0, 400, grabY);
  EXPECT_EQ(d.dragging, 1);
  // The pointer moves 1000 units to the right, which takes the centre from 400 to 1400, well off
  // the 800 wide screen. Layout leaves it there for as long as the drag lasts.
  gPointerManager->PointerDrag(0, 1400, grabY);
  d.Layout();
  EXPECT_FLOAT_EQ(d.centreX, 1400);  // allowed while dragging
  gPointerManager->PointerUp(0, 1400, grabY);
  // It is the first Layout after the release that brings the box back, so its position has to be
  // read after this call.
  d.Layout();
  EXPECT_FLOAT_EQ(d.right, 800);
  EXPECT_EQ(d.HitTest(0, d.centreX, d.bottom - 1), nullptr);  // outside title bar and buttons
  EXPECT_EQ(d.HitTest(0, d.centreX, grabY), &d);
}
