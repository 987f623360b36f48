// The undo ring of 32 snapshots, and the whole-design edits that go through it.

#include <gtest/gtest.h>

#include <string>

#include "model/TextField.h"
#include "tests/app/CoreTestSupport.h"
#include "tests/model/RoundBrilliant.h"

namespace {

using coretest::CoreApp;

// One edit the way the panels make them: a snapshot first, then the change.
// The design's title says which state it is.
void Edit(CoreApp& app, int k) {
  // The snapshot has to come before the change: it holds state k - 1, which is what Undo must
  // bring back.
  app.View().PushUndo();
  CopyTextField(app.Design().info.title, ("state " + std::to_string(k)).c_str());
}

std::string State(const CoreApp& app) { return app.Design().info.title; }

TEST(CoreUndo, WithNothingPushedUndoAndRedoDoNothing) {
  CoreApp app;
  CopyTextField(app.Design().info.title, "state 0");
  HandleMenuCommand(1, 0);
  HandleMenuCommand(1, 1);
  EXPECT_EQ(State(app), "state 0");
  EXPECT_EQ(HasUnsavedChanges(), 0);
  EXPECT_FALSE(app.View().CanUndo());
  EXPECT_FALSE(app.View().CanRedo());
}

TEST(CoreUndo, StepsBackAndForwardThroughAFewEdits) {
  CoreApp app;
  CopyTextField(app.Design().info.title, "state 0");
  for (int k = 1; k <= 3; ++k) Edit(app, k);
  for (int k = 2; k >= 0; --k) {
    // Cleared on every round, so that the 1 checked below can only come from this Undo.
    SetUnsavedChanges(0);
    app.View().Undo();
    EXPECT_EQ(State(app), "state " + std::to_string(k));
    EXPECT_EQ(HasUnsavedChanges(), 1);  // the design changed: quitting must ask
  }
  // Cleared again to show that an Undo with nothing older leaves the flag alone as well as the
  // design.
  SetUnsavedChanges(0);
  app.View().Undo();  // nothing older
  EXPECT_EQ(State(app), "state 0");
  EXPECT_EQ(HasUnsavedChanges(), 0);
  for (int k = 1; k <= 3; ++k) {
    EXPECT_TRUE(app.View().CanRedo());
    app.View().Redo();
    EXPECT_EQ(State(app), "state " + std::to_string(k));
  }
  SetUnsavedChanges(0);
  EXPECT_FALSE(app.View().CanRedo());
  app.View().Redo();
  EXPECT_EQ(State(app), "state 3");
  EXPECT_EQ(HasUnsavedChanges(), 0);
}

TEST(CoreUndo, FortyEditsReachBackThirtyStatesAndForwardAgain) {
  CoreApp app;
  CopyTextField(app.Design().info.title, "state 0");
  for (int k = 1; k <= 40; ++k) Edit(app, k);
  // Thirty steps back from state 40 give state 10. The last push held state 39, so state 40 exists
  // only in the live design, and undoing has to keep it for the redos below to end there.
  for (int i = 0; i < 30; ++i) app.View().Undo();
  EXPECT_EQ(State(app), "state 10");
  EXPECT_FALSE(app.View().CanUndo());
  app.View().Undo();
  EXPECT_EQ(State(app), "state 10");
  for (int i = 0; i < 30; ++i) app.View().Redo();
  EXPECT_EQ(State(app), "state 40");
  EXPECT_FALSE(app.View().CanRedo());
  app.View().Redo();
  EXPECT_EQ(State(app), "state 40");
}

TEST(CoreUndo, ANewEditAfterUndoDiscardsTheRedoStates) {
  CoreApp app;
  CopyTextField(app.Design().info.title, "state 0");
  for (int k = 1; k <= 3; ++k) Edit(app, k);
  app.View().Undo();
  app.View().Undo();
  EXPECT_EQ(State(app), "state 1");
  // Made from state 1, this edit replaces states 2 and 3. The history is then 0, 1, 9, which the
  // two undos below walk back.
  Edit(app, 9);
  EXPECT_FALSE(app.View().CanRedo());
  app.View().Redo();
  EXPECT_EQ(State(app), "state 9");
  app.View().Undo();
  EXPECT_EQ(State(app), "state 1");
  app.View().Undo();
  EXPECT_EQ(State(app), "state 0");
}

TEST(CoreUndo, ANewDesignEmptiesTheRing) {
  CoreApp app;
  for (int k = 1; k <= 3; ++k) Edit(app, k);
  // Command (0, 0) starts a new design. Snapshots of the former one must not survive it, or Undo
  // would bring back its title in place of the empty one.
  HandleMenuCommand(0, 0);
  EXPECT_FALSE(app.View().CanUndo());
  app.View().Undo();
  EXPECT_EQ(State(app), "");
}

TEST(CoreUndo, FlipIsUndoableAndBothWholeDesignEditsMarkTheDesignModified) {
  CoreApp app;
  testutil::CutRoundBrilliant(app.Design());
  // The cut writes straight into the design without the view knowing, so the view is reset to
  // start from it with no undo steps.
  app.View().ResetForNewDesign();
  auto angles = [&] {
    std::vector<double> a;
    for (const Tier& t : app.Design().tiers) a.push_back(t.angle);
    return a;
  };
  const std::vector<double> before = angles();

  // Command (1, 4) is the flip and (1, 0) is Undo, which must restore every tier angle exactly, as
  // the vectors are compared without tolerance.
  HandleMenuCommand(1, 4);
  EXPECT_NE(angles(), before);
  EXPECT_EQ(HasUnsavedChanges(), 1);
  EXPECT_TRUE(app.View().CanUndo());
  HandleMenuCommand(1, 0);
  EXPECT_EQ(angles(), before);

  // Reverse Index Order keeps no snapshot of its own.
  HandleMenuCommand(0, 0);
  testutil::CutRoundBrilliant(app.Design());
  app.View().ResetForNewDesign();
  // Cleared after the set-up, so that the flag checked below comes from the reverse command alone.
  SetUnsavedChanges(0);
  std::vector<double> indexes;
  for (const Facet& f : app.Design().tiers[1].facets) indexes.push_back(f.index_angle);
  HandleMenuCommand(1, 8);
  std::vector<double> reversed;
  for (const Facet& f : app.Design().tiers[1].facets) reversed.push_back(f.index_angle);
  EXPECT_NE(reversed, indexes);
  EXPECT_EQ(HasUnsavedChanges(), 1);
  EXPECT_FALSE(app.View().CanUndo());
}

TEST(CoreUndo, EditedTierIsBackedUpForTheCuttingEngine) {
  CoreApp app;
  testutil::CutRoundBrilliant(app.Design());
  // Selecting a tier also makes a backup of the whole design, hence the comparison of tier counts.
  // FindEditedTier answers with it only for the design being edited.
  app.View().SetEditedTier(2);
  const EditedTier edited = FindEditedTier(app.Design());
  EXPECT_EQ(edited.index, 2);
  ASSERT_NE(edited.backup, nullptr);
  EXPECT_EQ(edited.backup->tiers.size(), app.Design().tiers.size());
  // Another design, or another thread, sees no tier under edit.
  GemDesign other;
  EXPECT_EQ(FindEditedTier(other).index, -1);
  // Passing -1 ends the edit, and -1 is also the index reported when no tier is under edit.
  app.View().SetEditedTier(-1);
  EXPECT_EQ(FindEditedTier(app.Design()).index, -1);
}

}  // namespace
