// What each toolkit control answers after a frame: whether its next frame may
// differ. For a table of controls put into motion (a press pop, a caret, a
// flash, a latch, long presses, an eased list, a progress bar), drawn frame by
// frame under a real GL context: while one says "cannot change", drawing it
// again leaves every pixel as it was; and each comes to rest, by itself or
// once what keeps it moving ends (focus lost, a release, a hidden latch, the
// job's end).

#include <gtest/gtest.h>

#include <GL/gl.h>

#include <cctype>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "GlTestContext.h"
#include "framework/Clock.h"
#include "framework/gl/DrawPrimitives.h"
#include "framework/gl/UIResources.h"
#include "framework/ui/KeyboardManager.h"
#include "framework/ui/PointerManager.h"
#include "framework/ui/ProgressMonitorable.h"
#include "framework/ui/UIClickRect.h"
#include "framework/ui/UIClock.h"
#include "framework/ui/UIEditCtrl.h"
#include "framework/ui/UIImageSelector.h"
#include "framework/ui/UILatch.h"
#include "framework/ui/UIListCtrl.h"
#include "framework/ui/UINumericEdit.h"
#include "framework/ui/UIProgressDialog.h"
#include "framework/ui/UISelector.h"
#include "tests/framework/ui_input_managers.h"

namespace {

constexpr int64_t kFrameMicros = kFrameIntervalMilliseconds * 1000;
// Far more frame time than any control here needs to come to rest.
constexpr int kMaxFrames = 60 * 1000 / kFrameIntervalMilliseconds;

int64_t gNowMicros = 0;
float PressNow() { return static_cast<float>(gNowMicros) / 1.0e6f; }

struct Job : ProgressMonitorable {
  float GetProgress() override { return state.Progress(); }
  void Cancel() override { state.RequestCancel(); }
  ProgressMonitorState state;
};

// A control in motion: what draws it, what its answer is read from, and what
// ends the motion that lasts until something else happens (null: it settles
// by itself).
struct Moving {
  std::vector<std::unique_ptr<UIControl>> owned;
  UIControl* control = nullptr;
  std::function<void()> end;
  std::unique_ptr<Job> job;
};

// A list of 60 rows, longer than its box.
UIListCtrl* MakeList(Moving& m) {
  auto* list = new UIListCtrl(nullptr, 1, true, 200, 100, 600, 500);
  for (int i = 0; i < 60; ++i) list->AddRow(("row " + std::to_string(i)).c_str());
  m.owned.emplace_back(list);
  m.control = list;
  return list;
}

struct Row {
  const char* name;
  std::function<void(Moving&)> start;
};
void PrintTo(const Row& row, std::ostream* out) { *out << row.name; }

const Row kRows[] = {
    {"button press pop",
     [](Moving& m) {
       auto* b = new UIImageSelector(nullptr, 400, 300, 160, 60, -1, -1);
       b->SetCaption("Press");
       b->captionSize = 20;
       b->pressScale = 1.3f;
       m.owned.emplace_back(b);
       m.control = b;
       b->OnPointerDown(0, 400, 300);
       b->OnPointerUp(0, 400, 300);
     }},
    {"edit field caret, then its full flash",
     [](Moving& m) {
       auto* e = new UIEditCtrl(nullptr);
       e->SetBounds(200, 280, 600, 320);
       e->alignment = UIEditCtrl::Left;
       e->SetText(std::string(UIEditCtrl::kTypingLimit, 'x').c_str());
       m.owned.emplace_back(e);
       m.control = e;
       gKeyboardManager->SetFocus(e);
       e->OnKey(KeyCodes::Right);  // the caret alone, nothing selected
       m.end = [e] {
         gKeyboardManager->ReleaseFocus(e);
         e->OnKey('y');  // refused: the field is full and flashes
       };
     }},
    {"numeric edit caret while editing",
     [](Moving& m) {
       auto* n = new UINumericEdit(nullptr);
       n->SetBounds(300, 280, 500, 320);
       n->SetValue(1.5f);
       m.owned.emplace_back(n);
       m.control = n;
       gKeyboardManager->SetFocus(n);
       n->OnKey(KeyCodes::Left);  // drops the selection: the caret blinks
       m.end = [n] { gKeyboardManager->ReleaseFocus(n); };
     }},
    {"latch arrows",
     [](Moving& m) {
       auto* l = new UILatch(nullptr);
       l->SetGeometry(400, 300, 400, 60);
       m.owned.emplace_back(l);
       m.control = l;
       m.end = [l] { l->visible = 0; };
     }},
    {"click rect long press",
     [](Moving& m) {
       auto* r = new UIClickRect(nullptr, 300, 250, 500, 350);
       r->longPressEnabled = 1;
       m.owned.emplace_back(r);
       m.control = r;
       r->OnPointerDown(0, 400, 300);
     }},
    {"selector long press, once",
     [](Moving& m) {
       auto* s = new UISelector(nullptr, 400, 300, 100, 40);
       s->stateCount = 2;
       s->longPressEnabled = 1;
       s->longPressOnce = 1;
       m.owned.emplace_back(s);
       m.control = s;
       s->OnPointerDown(0, 400, 300);  // still held once it has fired
     }},
    {"selector long press, repeating while held",
     [](Moving& m) {
       auto* s = new UISelector(nullptr, 400, 300, 100, 40);
       s->stateCount = 2;
       s->longPressEnabled = 1;
       m.owned.emplace_back(s);
       m.control = s;
       s->OnPointerDown(0, 400, 300);
       m.end = [s] { s->OnPointerUp(0, 400, 300); };
     }},
    {"list easing to the end of its rows",
     [](Moving& m) {
       MakeList(m)->scrollOffset = 1.0e6f;  // clamped to the last rows, eased there
     }},
    {"list easing back to the top",
     [](Moving& m) {
       MakeList(m)->smoothedOffset = 400.0f;  // shown scrolled; the target is 0
     }},
    {"progress bar of a running job",
     [](Moving& m) {
       m.job = std::make_unique<Job>();
       auto* d = new UIProgressDialog(nullptr, m.job.get());
       d->title = "Working...";
       m.owned.emplace_back(d);
       m.control = d;
       m.job->state.Begin();
       m.job->state.SetProgress(0.4f);
       d->Show();
       Job* job = m.job.get();
       m.end = [job] { job->state.End(); };
     }},
};

class Settling : public ::testing::TestWithParam<Row> {
 protected:
  void SetUp() override {
    ASSERT_TRUE(context.Ok());
    ASSERT_TRUE(LoadTestResources());
    uitest::InstallInputManagers();
    gNowMicros = 500 * 1000000LL;
    UIPressClock = PressNow;
    ResetFrameClock();
  }
  void TearDown() override {
    moving.owned.clear();
    uitest::RemoveInputManagers();
    UIPressClock = nullptr;
    ReleaseTestResources();
  }

  // One frame of the control alone; the pixels it left.
  std::vector<GlTestContext::Pixel> Frame() {
    gNowMicros += kFrameMicros;
    UpdateFrameDeltaAt(0, gNowMicros);
    context.Clear(0.2f, 0.2f, 0.2f, 1.0f);
    BindControlsAtlas();
    moving.control->Draw();
    return context.ReadPixels();
  }

  GlTestContext context{800, 600};
  Moving moving;
};

TEST_P(Settling, ARestingControlDrawsTheSameFrameAgainAndEachComesToRest) {
  GetParam().start(moving);
  ASSERT_NE(moving.control, nullptr);
  EXPECT_TRUE(moving.control->MayChange()) << "in motion, the control says nothing will change";

  bool ended = false;
  int frames = 0;
  for (;;) {
    ASSERT_LT(frames++, kMaxFrames) << "the control never came to rest";
    const std::vector<GlTestContext::Pixel> drawn = Frame();
    if (moving.control->MayChange()) {
      // What keeps it moving ends once it has shown a second of frames.
      if (moving.end && !ended && frames * kFrameIntervalMilliseconds >= 1000) {
        moving.end();
        ended = true;
      }
      continue;
    }
    // At rest: the next frame repeats this one, pixel for pixel.
    const std::vector<GlTestContext::Pixel> again = Frame();
    ASSERT_EQ(drawn.size(), again.size());
    size_t differing = 0;
    for (size_t i = 0; i < drawn.size(); ++i)
      if (drawn[i].r != again[i].r || drawn[i].g != again[i].g || drawn[i].b != again[i].b) ++differing;
    EXPECT_EQ(differing, 0u) << "the control said it could not change, yet " << differing << " pixels changed";
    EXPECT_FALSE(moving.control->MayChange());
    break;
  }
  // What lasts until something else happens did not stop by itself.
  if (moving.end) {
    EXPECT_TRUE(ended) << "came to rest before what keeps it moving ended";
  }
}

INSTANTIATE_TEST_SUITE_P(Controls, Settling, ::testing::ValuesIn(kRows),
                         [](const ::testing::TestParamInfo<Row>& param) {
                           std::string name;
                           for (const char* c = param.param.name; *c; ++c)
                             name += (std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_');
                           return name;
                         });

}  // namespace
