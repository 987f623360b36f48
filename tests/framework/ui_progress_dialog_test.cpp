// The progress dialog polling a job that runs on its own thread, its bar
// value, Cancel reaching the job once, and its modality.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <thread>

#include "framework/ui/ProgressMonitorable.h"
#include "framework/ui/UIImageSelector.h"
#include "framework/ui/UIProgressDialog.h"
#include "tests/base/Wait.h"
#include "tests/framework/ui_text_test_support.h"

using uitest::Panel;
using uitest::Recorder;
using uitest::TextUITest;

namespace {

// A job whose worker counts steps until it is cancelled, keeping its
// progress and cancel flag in a ProgressMonitorState as every job does.
class CountingJob : public ProgressMonitorable {
 public:
  ~CountingJob() { Join(); }
  float GetProgress() override { return state.Progress(); }
  void Cancel() override {
    ++cancelCalls;
    state.RequestCancel();
  }
  void Start() {
    state.Begin();
    worker = std::thread([this] {
      for (int step = 1; !state.CancelRequested(); ++step) {
        state.SetProgress(std::fmin(step / 1000.0f, 0.99f));
        std::this_thread::yield();
      }
      state.End();
    });
  }
  void Join() {
    if (worker.joinable()) worker.join();
  }

  ProgressMonitorState state;
  std::atomic<int> cancelCalls{0};
  std::thread worker;
};

// A job that reports a fixed value.
struct FixedJob : ProgressMonitorable {
  float GetProgress() override { return value; }
  void Cancel() override { ++cancels; }
  float value = 0.0f;
  int cancels = 0;
};

class ProgressDialog : public TextUITest {
 protected:
  void SetUp() override {
    TextUITest::SetUp();
    owner.SetBounds(0, 0, 800, 600);
    owner.AddChild(&beneath);
    gPointerManager->SetRootControl(&owner);
  }
  Panel owner{nullptr, "owner", &log};
  Recorder beneath{&owner, "beneath", &log, 0, 0, 800, 600};
};

}  // namespace

TEST_F(ProgressDialog, PollsARunningJobAndCancelStopsItOnce) {
  CountingJob job;
  EXPECT_FLOAT_EQ(job.GetProgress(), -1.0f);  // no job yet
  UIProgressDialog dialog(&owner, &job);
  dialog.title = "Exporting...";
  job.Start();
  dialog.Show();
  dialog.Layout();

  // The worker's progress reaches the dialog through the shared value.
  testwait::Until("the job's first progress in the dialog", [&] { return dialog.PolledProgress() > 0.0f; },
                  [] { std::this_thread::yield(); });
  const float p = dialog.PolledProgress();
  EXPECT_GT(p, 0.0f);
  EXPECT_LE(p, 0.99f);

  // Cancel: the job is asked to stop once and the dialog hides in the same press.
  UIImageSelector* cancel = dialog.cancelButton;
  Click(cancel->centreX, cancel->centreY);
  EXPECT_EQ(job.cancelCalls.load(), 1);
  EXPECT_FALSE(dialog.IsShown());
  EXPECT_EQ(gPointerManager->root, &owner);
  EXPECT_EQ(Count(owner, &dialog, UIEvents::DialogClosed), 1);
  job.Join();
  EXPECT_FLOAT_EQ(job.GetProgress(), -1.0f);  // ended
  EXPECT_FLOAT_EQ(dialog.PolledProgress(), 0.0f);
  Click(cancel->centreX, cancel->centreY);  // hidden: goes to the window again
  EXPECT_EQ(job.cancelCalls.load(), 1);
}

TEST_F(ProgressDialog, BarValueIsTheProgressLimitedToZeroToOne) {
  FixedJob job;
  UIProgressDialog dialog(&owner, &job);
  struct Case {
    float reported, shown;
  };
  for (const Case& c : {Case{-1.0f, 0.0f}, Case{0.0f, 0.0f}, Case{0.25f, 0.25f}, Case{1.0f, 1.0f},
                        Case{1.5f, 1.0f}, Case{NAN, 0.0f}}) {
    SCOPED_TRACE(c.reported);
    job.value = c.reported;
    EXPECT_FLOAT_EQ(dialog.PolledProgress(), c.shown);
  }
  UIProgressDialog nobody(&owner, nullptr);
  EXPECT_FLOAT_EQ(nobody.PolledProgress(), 0.0f);
  nobody.Show();
  nobody.Layout();
  Click(nobody.cancelButton->centreX, nobody.cancelButton->centreY);
  EXPECT_FALSE(nobody.IsShown());
}

TEST_F(ProgressDialog, IsModalAndDraggedByItsTitleBarOnly) {
  FixedJob job;
  UIProgressDialog dialog(&owner, &job);
  EXPECT_EQ(dialog.closeButton->visible, 0);
  dialog.Show();
  dialog.Layout();
  log.clear();

  // Presses on the dim area or the panel body go nowhere.
  Click(20, 20);
  Click(dialog.left + 3, dialog.bottom - 3);
  EXPECT_TRUE(dialog.IsShown());
  EXPECT_EQ(job.cancels, 0);
  for (const std::string& entry : log) EXPECT_NE(entry.rfind("beneath:", 0), 0u) << entry;
  EXPECT_EQ(dialog.closeButton->HitTest(0, dialog.closeButton->centreX, dialog.closeButton->centreY),
            nullptr);

  // Dragged off screen by the title bar, it comes back once the drag ends.
  const float x = dialog.centreX, y = dialog.titleBar.top + 2;
  gPointerManager->PointerDown(0, x, y);
  gPointerManager->PointerDrag(0, x, y + 1000);
  dialog.Layout();
  EXPECT_GT(dialog.bottom, VirtualScreenHeight);
  gPointerManager->PointerUp(0, x, y + 1000);
  dialog.Layout();
  EXPECT_FLOAT_EQ(dialog.bottom, VirtualScreenHeight);
  dialog.Hide();
}
