// The program's composition: InstallAppWiring makes InitApp build MainView
// through the composition unit, and each panel found there is created,
// published and laid out by the core.

#include <gtest/gtest.h>

#include "app/PanelWiring.h"
#include "tests/app/CoreTestSupport.h"
#include "wiring/AppWiring.h"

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

}  // namespace
