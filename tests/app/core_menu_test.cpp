// The menu command map, pair by pair, and the keyboard shortcuts of MainView.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/PreferencesDialog.h"
#include "model/TextField.h"
#include "model/WriterSettings.h"
#include "tests/app/CoreTestSupport.h"
#include "tests/model/EditsTestUtil.h"
#include "tests/model/RoundBrilliant.h"

namespace {

using coretest::CoreApp;

// A started core with a round brilliant opened from "Round.brl", one edit
// made through the undo ring (title "edited") and nothing unsaved.
struct OpenedDesign {
  OpenedDesign() {
    GemDesign d;
    testutil::CutRoundBrilliant(d);
    CopyTextField(d.info.title, "original");
    path = app.Temp("Round.brl");
    EXPECT_EQ(d.WriteBrl(path.c_str(), WriterSettingsFromDesign(d)), 0);
    OpenDesignFile(path.c_str());
    app.View().PushUndo();
    CopyTextField(app.Design().info.title, "edited");
    SetUnsavedChanges(0);
    for (const Tier& t : app.Design().tiers) angles.push_back(t.angle);
    for (const Facet& f : app.Design().tiers[1].facets) indexes.push_back(f.index_angle);
  }
  std::vector<double> Angles() const {
    std::vector<double> a;
    for (const Tier& t : app.Design().tiers) a.push_back(t.angle);
    return a;
  }
  std::vector<double> Indexes() const {
    std::vector<double> a;
    for (const Facet& f : app.Design().tiers[1].facets) a.push_back(f.index_angle);
    return a;
  }
  std::string Title() const { return app.Design().info.title; }

  CoreApp app;
  std::string path;
  std::vector<double> angles, indexes;
};

enum class Effect {
  kNothing, kNewDesign, kOpenPanel, kSaveInPlace, kSavePanel, kExportPanel, kUndo, kRedo, kFlip,
  kPreferences, kReverse, kManual, kTutorials
};

TEST(CoreMenu, EveryPairDoesWhatTheMapSays) {
  const struct {
    uint32_t menu, item;
    Effect effect;
  } cases[] = {
      {0, 0, Effect::kNewDesign},   {0, 1, Effect::kOpenPanel},   {0, 2, Effect::kSaveInPlace},
      {0, 3, Effect::kSavePanel},   {0, 4, Effect::kExportPanel},
      {0, 5, Effect::kNothing},     // print: printing not built yet
      {0, 6, Effect::kNothing},     // scale sheet: printing not built yet
      {1, 0, Effect::kUndo},        {1, 1, Effect::kRedo},
      {1, 2, Effect::kNothing},     // rotate by index: mast not built yet
      {1, 3, Effect::kNothing},     // resize girdle with a continuous girdle: mast not built yet
      {1, 4, Effect::kFlip},
      {1, 5, Effect::kNothing},     // tangent ratio: mast not built yet
      {1, 6, Effect::kNothing},     // info / comments: printing not built yet
      {1, 7, Effect::kPreferences}, {1, 8, Effect::kReverse},
      {1, 9, Effect::kNothing},     // scale X-Y: mast not built yet
      {1, 10, Effect::kNothing},    // elongate: mast not built yet
      {1, 11, Effect::kNothing},
      {2, 0, Effect::kNothing},     {2, 1, Effect::kNothing},     {2, 2, Effect::kNothing},
      {2, 3, Effect::kNothing},     // layouts: the panels are not built yet
      {2, 4, Effect::kNothing},
      {3, 0, Effect::kNothing},     {3, 1, Effect::kNothing},     {3, 2, Effect::kNothing},
      {3, 3, Effect::kNothing},     {3, 4, Effect::kNothing},     // tools not built yet
      {3, 5, Effect::kNothing},
      {4, 0, Effect::kManual},      {4, 1, Effect::kTutorials},   {4, 2, Effect::kNothing},
      {5, 0, Effect::kNothing},     {0xFFFFFFFFu, 0, Effect::kNothing},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "pair (" << c.menu << ", " << c.item << ")");
    OpenedDesign o;
    if (c.effect == Effect::kRedo) HandleMenuCommand(1, 0);  // something to redo
    SetUnsavedChanges(0);
    UseSystemOpenDialog = c.effect == Effect::kOpenPanel;  // File > Open: the platform's panel
    HandleMenuCommand(c.menu, c.item);

    const std::vector<uint32_t> codes = CoreApp::Drain();
    const std::vector<uint32_t> none;
    const size_t panels = o.app.Bridge().CallsOf("ShowSavePanel").size();
    auto code = [](uint32_t bit) { return std::vector<uint32_t>{bit}; };
    switch (c.effect) {
      case Effect::kNothing:
        EXPECT_EQ(codes, none);
        EXPECT_EQ(CoreApp::Root(), MainViewInstance);
        EXPECT_EQ(panels, 0u);
        EXPECT_EQ(o.Title(), "edited");
        EXPECT_EQ(o.Angles(), o.angles);
        EXPECT_EQ(o.Indexes(), o.indexes);
        EXPECT_STREQ(CurrentDesignPath, o.path.c_str());
        EXPECT_EQ(HasUnsavedChanges(), 0);
        EXPECT_FALSE(o.app.View().infoBox->IsShown());
        break;
      case Effect::kNewDesign:
        EXPECT_STREQ(CurrentDesignPath, "");
        EXPECT_TRUE(o.app.Design().IsRoughBlock());
        break;
      case Effect::kOpenPanel: EXPECT_EQ(codes, code(ReturnCodes::ShowOpenPanel)); break;
      case Effect::kSaveInPlace: {
        EXPECT_EQ(panels, 0u);
        GemDesign saved;
        ASSERT_TRUE(saved.LoadFile(o.path.c_str(), false));
        EXPECT_STREQ(saved.info.title, "edited");
        break;
      }
      case Effect::kSavePanel: EXPECT_EQ(panels, 1u); break;
      case Effect::kExportPanel: EXPECT_EQ(codes, code(ReturnCodes::ShowExportPanel)); break;
      case Effect::kUndo:
        EXPECT_EQ(o.Title(), "original");
        EXPECT_EQ(HasUnsavedChanges(), 1);
        break;
      case Effect::kRedo:
        EXPECT_EQ(o.Title(), "edited");
        EXPECT_EQ(HasUnsavedChanges(), 1);
        break;
      case Effect::kFlip:
        EXPECT_NE(o.Angles(), o.angles);
        EXPECT_EQ(HasUnsavedChanges(), 1);
        break;
      case Effect::kPreferences: EXPECT_EQ(CoreApp::Root(), o.app.View().preferences); break;
      case Effect::kReverse:
        EXPECT_NE(o.Indexes(), o.indexes);
        EXPECT_EQ(HasUnsavedChanges(), 1);
        break;
      case Effect::kManual: EXPECT_EQ(codes, code(ReturnCodes::OpenUserManual)); break;
      case Effect::kTutorials: EXPECT_EQ(codes, code(ReturnCodes::OpenTutorials)); break;
    }
  }
}

TEST(CoreMenu, ExportTwiceBeforeTheNextFrameShowsThePanelOnce) {
  CoreApp app;
  HandleMenuCommand(0, 4);
  HandleMenuCommand(0, 4);
  EXPECT_EQ(NextReturnCode(), ReturnCodes::ShowExportPanel);
  EXPECT_EQ(NextReturnCode(), 0u);
}

TEST(CoreMenu, ResizeGirdleRefusesADesignWithoutAContinuousGirdle) {
  CoreApp app;
  testutil::CutOctagon(app.Design(), 34.0, 139.0, false);
  const size_t tiers = app.Design().tiers.size();
  HandleMenuCommand(1, 3);
  UIMessageDialog* box = app.View().infoBox;
  ASSERT_TRUE(box->IsShown());
  EXPECT_STREQ(box->title, "Cannot scale girdle");
  EXPECT_STREQ(box->line1, "Scale operation requires continuous girdle");
  EXPECT_STREQ(box->line2, "");
  EXPECT_EQ(app.Design().tiers.size(), tiers);
  EXPECT_FALSE(app.View().CanUndo());
  // A second refusal while the box is open only renews its texts.
  HandleMenuCommand(1, 3);
  EXPECT_EQ(CoreApp::Root(), box);
  CoreApp::Click(box->firstButton->centreX, box->firstButton->centreY);
  EXPECT_EQ(CoreApp::Root(), MainViewInstance);
}

TEST(CoreMenu, CommandShortcuts) {
  using KeyCodes::Command;
  using KeyCodes::Shift;
  {
    // Command-S saves in place; Command-N starts a new design at once.
    OpenedDesign o;
    SetUnsavedChanges(1);
    CoreApp::Chord({Command, 'S'});
    EXPECT_EQ(HasUnsavedChanges(), 0);
    EXPECT_TRUE(o.app.Bridge().CallsOf("ShowSavePanel").empty());
    CoreApp::Chord({Command, 'N'});
    EXPECT_STREQ(CurrentDesignPath, "");
  }
  {
    // Shift-Command-S asks for a name; Shift is released for the panel.
    OpenedDesign o;
    HandleKeyDown(Command);
    HandleKeyDown(Shift);
    HandleKeyDown('S');
    EXPECT_EQ(o.app.Bridge().CallsOf("ShowSavePanel").size(), 1u);
    EXPECT_FALSE(QueryKeyDown(Shift));
    EXPECT_FALSE(QueryKeyDown('S'));
    HandleKeyUp('S');
    HandleKeyUp(Shift);
    HandleKeyUp(Command);
  }
  {
    // Command-Z and Command-Y step through the ring; letters alone do nothing.
    OpenedDesign o;
    CoreApp::Chord({'Z'});
    EXPECT_EQ(o.Title(), "edited");
    CoreApp::Chord({Command, 'Z'});
    EXPECT_EQ(o.Title(), "original");
    CoreApp::Chord({Command, 'Y'});
    EXPECT_EQ(o.Title(), "edited");
    // Command-N with unsaved changes asks first.
    CoreApp::Chord({Command, 'N'});
    EXPECT_TRUE(o.app.View().newBox->IsShown());
  }
  {
    // Shortcuts whose panels are not built yet do nothing.
    OpenedDesign o;
    for (int key : {'O', 'P', 'T'}) CoreApp::Chord({Command, key});
    for (int key : {KeyCodes::Escape, KeyCodes::Delete, KeyCodes::Tab}) CoreApp::Chord({key});
    EXPECT_TRUE(CoreApp::Drain().empty());
    EXPECT_EQ(CoreApp::Root(), MainViewInstance);
    EXPECT_EQ(o.Title(), "edited");
    EXPECT_EQ(o.Angles(), o.angles);
  }
}

}  // namespace
