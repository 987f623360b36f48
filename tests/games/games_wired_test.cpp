// The games in the core built by the program's wiring: the hidden key
// sequence, the 64 frames queued on the ray tracer and what Hide leaves there.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <thread>
#include <vector>

#include "app/AppEntry.h"
#include "app/MainView.h"
#include "app/PanelWiring.h"
#include "app/Panels.h"
#include "editor/InstructionsView.h"
#include "framework/ui/KeyCodes.h"
#include "games/FallingGemEasterEgg.h"
#include "games/MatchThreeGemsEasterEgg.h"
#include "model/GemDesign.h"
#include "render/RayTracer.h"
#include "render/RenderView.h"
#include "tests/app/CoreTestSupport.h"
#include "tests/base/Wait.h"
#include "wiring/AppWiring.h"

namespace {

// Checks two hidden games inside a core assembled from the real panel wiring, with no drawing. A
// WiredCore is declared before the CoreApp, so the panels are built from the installed wiring and
// torn down before it is cleared. Tests then reach the games through MainViewInstance, drive them
// with keys or direct calls, and read the ray tracer's queue slots to see what Show and Hide did.
// The last test installs a smaller wiring of its own and must clear it itself.
struct WiredCore {
  WiredCore() { InstallAppWiring(); }
  ~WiredCore() { SetPanelWiring(nullptr); }
};

constexpr KeyCode kSequence[10] = {KeyCodes::Up,   KeyCodes::Up,    KeyCodes::Down, KeyCodes::Down, KeyCodes::Left,
                                   KeyCodes::Right, KeyCodes::Left, KeyCodes::Right, 'B',            'A'};

// Null when the dialog is missing or of another class, so callers assert on the result before
// using it.
FallingGemEasterEgg* FallingGems() { return dynamic_cast<FallingGemEasterEgg*>(MainViewInstance->fallingGems.dialog); }

// Calls the main view's key handler directly; the HandleKeyDown route is tested separately.
void TypeKeys(const KeyCode* keys, int count) {
  for (int i = 0; i < count; ++i) MainViewInstance->OnKey(keys[i]);
}

TEST(GamesWired, TheHiddenKeysOpenTheFallingGemsGame) {
  WiredCore wired;
  coretest::CoreApp app;
  FallingGemEasterEgg* game = FallingGems();
  ASSERT_NE(nullptr, game);
  ASSERT_NE(nullptr, dynamic_cast<MatchThreeGemsEasterEgg*>(MainViewInstance->matchThree.dialog));

  // Nine keys must not be enough; the tenth, kSequence + 9, is the 'A' that opens the game.
  TypeKeys(kSequence, 9);
  EXPECT_FALSE(game->IsShown());
  TypeKeys(kSequence + 9, 1);
  ASSERT_TRUE(game->IsShown());
  EXPECT_EQ(game, coretest::CoreApp::Root());
  game->OnKey(KeyCodes::Escape);
  EXPECT_FALSE(game->IsShown());

  // A wrong key midway starts the count again.
  TypeKeys(kSequence, 5);
  MainViewInstance->OnKey('x');
  // With the five keys before 'x', all ten have now been typed in order, but not in one unbroken
  // run, so the game must stay hidden.
  TypeKeys(kSequence + 5, 5);
  EXPECT_FALSE(game->IsShown());
  TypeKeys(kSequence, 10);
  EXPECT_TRUE(game->IsShown());
  game->Hide();
  TypeKeys(kSequence, 10);  // a second time
  EXPECT_TRUE(game->IsShown());
  game->Hide();

  // Through the keyboard, as typed with no control focused.
  for (KeyCode k : kSequence) {
    HandleKeyDown(k);
    HandleKeyUp(k);
  }
  EXPECT_TRUE(game->IsShown());
  HandleKeyDown(KeyCodes::Escape);  // the shown game takes every key
  HandleKeyUp(KeyCodes::Escape);
  EXPECT_FALSE(game->IsShown());
  EXPECT_EQ(MainViewInstance, coretest::CoreApp::Root());
}

TEST(GamesWired, AHiddenWordInATierCommentOpensTheGame) {
  WiredCore wired;
  coretest::CoreApp app;
  FallingGemEasterEgg* game = FallingGems();
  ASSERT_NE(nullptr, game);
  ASSERT_NE(nullptr, InstructionsViewInstance);
  ASSERT_TRUE(InstructionsViewInstance->showHiddenGame);
  // Runs the callback the wiring gave the instructions view, without typing a comment; the word
  // test itself is checked apart, below.
  InstructionsViewInstance->showHiddenGame();
  EXPECT_TRUE(game->IsShown());
  game->Hide();
  EXPECT_TRUE(InstructionsView::IsHiddenWord("FALLINGGEM"));
  EXPECT_FALSE(InstructionsView::IsHiddenWord("falling gem"));
}

TEST(GamesWired, ShowQueuesTheFramesAndHideCancelsThemOnly) {
  WiredCore wired;
  coretest::CoreApp app;
  RayTracer* tracer = RayTracerInstance;
  ASSERT_NE(nullptr, tracer);
  RenderJob other;
  RenderViewInstance->FillRenderParams(other);
  // Marks the job as another tool's, so the slot checks below can tell it from the games' frames
  // by kind.
  other.kind = kRenderKindOptimizer;
  other.id = 5;
  other.size = 8;
  ASSERT_NE(0u, tracer->QueueJob(other));

  for (GemGameDialog* game : {static_cast<GemGameDialog*>(MainViewInstance->fallingGems.dialog),
                              static_cast<GemGameDialog*>(MainViewInstance->matchThree.dialog)}) {
    SCOPED_TRACE(game == MainViewInstance->fallingGems.dialog ? "falling gems" : "match three");
    game->Show();
    EXPECT_EQ(kGameLoading, game->state);
    EXPECT_EQ(0, game->lastLoadedFrame);
    EXPECT_EQ(1, game->texturesPending);
    std::vector<Triangle> expected;
    const float degree = 3.14159265358979f / 180.0f;
    // Show must put frame i in slot i for 0 to 63 and leave the later slots free. On the first
    // pass the job to be cancelled is the one queued above; on the second it is the one that
    // outlived the first game's Hide.
    for (int i = 0; i < kQueuedSlotCount; ++i) {
      const RenderJob& job = tracer->QueuedSlot(i);
      if (i >= 64) {
        EXPECT_EQ(kJobFree, job.state.load()) << i;  // the other tool's job was cancelled
        continue;
      }
      ASSERT_NE(kJobFree, job.state.load()) << i;  // queued, running or done, never taken
      EXPECT_EQ(kRenderKindGameFrame, job.kind);
      EXPECT_EQ(i, job.id);
      EXPECT_EQ(128, job.size);
      EXPECT_FLOAT_EQ(2.15f, job.refractiveIndex);
      EXPECT_EQ(0.0f, job.dispersion);
      EXPECT_FLOAT_EQ(0.975f, job.clarity);
      EXPECT_TRUE(job.stoneColour.r == 1 && job.stoneColour.g == 1 && job.stoneColour.b == 1);
      EXPECT_TRUE(job.backgroundColour.r == 1 && job.backgroundColour.g == 0 && job.backgroundColour.b == 1);
      // A sum of 0 stands for black, given that no channel is negative.
      EXPECT_EQ(0.0f, job.headShadowColour.r + job.headShadowColour.g + job.headShadowColour.b);
      EXPECT_EQ(0.0f, job.windowColour.r + job.windowColour.g + job.windowColour.b);
      EXPECT_EQ(0.0f, job.headShadowCos);
      EXPECT_EQ(CurrentDesign->boundingRadiusSq, job.bound);
      EXPECT_EQ(65.0f, job.eye.z);  // the render view's camera
      // 64 steps of 5.625 degrees make one full turn: frame 16 is at 90 degrees and frame 63 at
      // 354.375, so frame 0 follows without a repeat. The tilt stays at 12 degrees.
      CurrentDesign->GetRotatedTriangles(expected, i * 5.625f * degree, 12.0f * degree);
      ASSERT_EQ(expected.size(), job.triangles.size());
      ASSERT_FALSE(expected.empty());
      // Compared exactly, not within a tolerance, so the angles above must round just as the
      // game's do; regrouping that product could fail the test.
      EXPECT_EQ(expected[0].corners[1].x, job.triangles[0].corners[1].x);
      EXPECT_EQ(expected.back().normal.y, job.triangles.back().normal.y);
    }

    // Hide while loading: no frame of the games stays, other tools' jobs do.
    ASSERT_NE(0u, tracer->QueueJob(other));
    // Cleared first, so that the 1 read after Hide shows a new request and not an old one.
    RenderViewInstance->rerender.store(0);
    game->Hide();
    int others = 0;
    for (int i = 0; i < kQueuedSlotCount; ++i) {
      const RenderJob& job = tracer->QueuedSlot(i);
      if (job.state.load() == kJobFree) continue;
      EXPECT_NE(kRenderKindGameFrame, job.kind) << i;
      others += job.kind == kRenderKindOptimizer;
    }
    EXPECT_EQ(1, others);
    EXPECT_EQ(1, RenderViewInstance->rerender.load());  // the render view's image is asked for again
    EXPECT_EQ(0, game->texturesPending);
  }
}

TEST(GamesWired, LoadingTakesAtMostEightFramesAFrameUntilFrame63) {
  WiredCore wired;
  coretest::CoreApp app;
  FallingGemEasterEgg* game = FallingGems();
  std::vector<int> uploaded;
  // Stands in for the texture upload and records the frame numbers in the order they are handed
  // over.
  game->uploadFrame = [&](int frame) { uploaded.push_back(frame); };
  game->Show();
  size_t before = 0;
  // One step of the game at a time until the ray tracer has given all 64.
  testwait::Until("the game's 64 frames", [game] { return game->state != kGameLoading; }, [&] {
    game->Update();
    // The growth since the last step is what this one Update took; at 8 a step, 64 frames need at
    // least 8 steps.
    EXPECT_LE(uploaded.size() - before, 8u);
    before = uploaded.size();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  });
  // The wait ends on any state other than loading, so the state reached is checked here.
  ASSERT_EQ(kGameIntro, game->state);
  ASSERT_FALSE(uploaded.empty());
  EXPECT_EQ(63, uploaded.back());
  EXPECT_EQ(63, game->lastLoadedFrame);
  game->Hide();
  // Unlike the Hide test above, this one hides after loading has finished; the slots must hold no
  // game frames then either.
  for (int i = 0; i < kQueuedSlotCount; ++i) {
    const RenderJob& job = RayTracerInstance->QueuedSlot(i);
    if (job.state.load() != kJobFree) {
      EXPECT_NE(kRenderKindGameFrame, job.kind) << i;
    }
  }
}

TEST(GamesWired, WithoutTheRenderViewTheGamesQueueNothing) {
  PanelWiring only;
  // Only the two game factories are filled in, so the core comes up with no ray tracer, as
  // asserted below.
  only.createFallingGems = AppWiring().createFallingGems;
  only.createMatchThree = AppWiring().createMatchThree;
  SetPanelWiring(&only);
  {
    coretest::CoreApp app;
    ASSERT_EQ(nullptr, RayTracerInstance);
    for (DialogLink* link : {&MainViewInstance->fallingGems, &MainViewInstance->matchThree}) {
      ASSERT_NE(nullptr, link->dialog);
      link->dialog->Show();
      EXPECT_TRUE(link->dialog->IsShown());
      // With no ray tracer to supply frames, Update must leave the game loading, and Escape must
      // still close it.
      static_cast<GemGameDialog*>(link->dialog)->Update();
      EXPECT_EQ(kGameLoading, static_cast<GemGameDialog*>(link->dialog)->state);  // until Escape
      link->dialog->OnKey(KeyCodes::Escape);
      EXPECT_FALSE(link->dialog->IsShown());
    }
  }
  // The wiring was set by pointer to the local "only", so it is cleared before that goes out of
  // scope, and after the inner block has destroyed the app built from it.
  SetPanelWiring(nullptr);
}

}  // namespace
