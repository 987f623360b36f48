// The program's composition: InstallAppWiring makes InitApp build MainView
// through the composition unit, and each panel found there is created,
// published and laid out by the core. A trivial panel and dialog show the
// pattern every panel of the composition unit follows.

#include <gtest/gtest.h>

#include "app/PanelWiring.h"
#include "tests/app/CoreTestSupport.h"
#include "wiring/AppWiring.h"
#include "wiring/LinkOwning.h"

namespace {

using coretest::CoreApp;

// Every link MainView holds, with its name.
std::vector<std::pair<const char*, const PanelLink*>> Links(const MainView& v) {
  return {{"print context", &v.printContext},       {"falling gems", &v.fallingGems},
          {"match three", &v.matchThree},           {"cut calculators", &v.cutCalculators},
          {"index wheel", &v.indexWheel},           {"instructions", &v.instructions},
          {"design view", &v.designView},           {"render view", &v.renderView},
          {"mast view", &v.mastView},               {"checkerboard", &v.checkerboardWizard},
          {"tilt performance", &v.tiltPerformance}, {"yield calculator", &v.yieldCalculator},
          {"cutting assistant", &v.cuttingAssistant}, {"manual optimizer", &v.manualOptimizer},
          {"light path viewer", &v.lightPathViewer}, {"notes editor", &v.notesEditor},
          {"gem browser", &v.gemBrowser},           {"datavue browser", &v.datavueBrowser},
          {"recents browser", &v.recentsBrowser}};
}

struct Installed {
  Installed() { InstallAppWiring(); }
  ~Installed() { SetPanelWiring(nullptr); }
};

TEST(AppWiring, InitAppBuildsMainViewThroughTheCompositionUnit) {
  EXPECT_NE(&GetPanelWiring(), &AppWiring());
  Installed installed;
  EXPECT_EQ(&GetPanelWiring(), &AppWiring());

  CoreApp app;
  const MainView& view = app.View();
  // A panel that the composition unit creates is a child of MainView (or a
  // dialog with MainView as its parent) and its link is complete.
  int children = 0;
  for (const auto& [name, link] : Links(view)) {
    SCOPED_TRACE(name);
    if (!link->Present()) {
      EXPECT_EQ(link->control, nullptr);
      continue;
    }
    if (link->control) {
      EXPECT_EQ(link->control->parent, &view);
      children += view.HasChild(link->control) ? 1 : 0;
    }
  }
  EXPECT_EQ(view.ChildCount(), children);
  EXPECT_EQ(MainViewInstance, &view);
}

// A panel and a dialog as the composition unit wires them, each with the
// global pointer that publishes it.
struct TrivialPanel : UIControlCollection {
  explicit TrivialPanel(UIControl* owner) : UIControlCollection(owner) { ++alive; }
  ~TrivialPanel() override { --alive; }
  static inline int alive = 0;
  int layouts = 0;
};
struct TrivialDialog : UIDialog {
  explicit TrivialDialog(UIControl* owner) : UIDialog(owner) { ++alive; }
  ~TrivialDialog() override { --alive; }
  static inline int alive = 0;
};
TrivialPanel* TrivialPanelInstance = nullptr;
TrivialDialog* TrivialDialogInstance = nullptr;

TEST(AppWiring, APanelIsWiredByItsCreateHookAlone) {
  PanelWiring wiring;
  wiring.createMastView = [](MainView& view) {
    auto* panel = TrivialPanelInstance = new TrivialPanel(&view);
    auto link = LinkOwning<MastViewLink>(panel, &TrivialPanelInstance);
    link.Layout = [panel] { ++panel->layouts; };
    return link;
  };
  wiring.createYieldCalculator = [](MainView& view) {
    return LinkOwning<DialogLink>(TrivialDialogInstance = new TrivialDialog(&view), &TrivialDialogInstance);
  };
  SetPanelWiring(&wiring);
  {
    CoreApp app;
    MainView& view = app.View();
    ASSERT_NE(TrivialPanelInstance, nullptr);
    EXPECT_EQ(view.mastView.control, TrivialPanelInstance);
    EXPECT_EQ(TrivialPanelInstance->parent, &view);
    EXPECT_TRUE(view.HasChild(TrivialPanelInstance));
    EXPECT_EQ(TrivialPanelInstance->layouts, 2);  // at the end of construction, and on the first resize
    ResizeView(1024, 768);
    EXPECT_EQ(TrivialPanelInstance->layouts, 3);

    // A dialog is not a child; MainView shows it from its command.
    ASSERT_NE(TrivialDialogInstance, nullptr);
    EXPECT_EQ(view.yieldCalculator.dialog, TrivialDialogInstance);
    EXPECT_FALSE(view.HasChild(TrivialDialogInstance));
    HandleMenuCommand(3, 2);  // Tools > Size / Yield Calculator
    EXPECT_TRUE(TrivialDialogInstance->IsShown());
    EXPECT_EQ(CoreApp::Root(), TrivialDialogInstance);
    TrivialDialogInstance->Hide();
  }
  // Shut-down deleted both and cleared their pointers.
  EXPECT_EQ(TrivialPanelInstance, nullptr);
  EXPECT_EQ(TrivialDialogInstance, nullptr);
  EXPECT_EQ(TrivialPanel::alive, 0);
  EXPECT_EQ(TrivialDialog::alive, 0);
  SetPanelWiring(nullptr);
}

}  // namespace
