// The render panel inside the started core, built by the program's wiring:
// what the design files take from it and give back to it.
#include <gtest/gtest.h>

#include <cstring>

#include "app/AppEntry.h"
#include "app/PanelWiring.h"
#include "app/Panels.h"
#include "framework/ui/UIPropertyList.h"
#include "framework/ui/UIPropertySlider.h"
#include "model/GemDesign.h"
#include "print/PrintContext.h"
#include "render/RayTracer.h"
#include "render/RenderView.h"
#include "tests/app/CoreTestSupport.h"
#include "wiring/AppWiring.h"

namespace {

// A core started with the program's panels.
struct WiredCore {
  WiredCore() { InstallAppWiring(); }
  ~WiredCore() { SetPanelWiring(nullptr); }
};

TEST(RenderWired, ADesignSavedWithDiamondStoresItAndOpensWithIt) {
  WiredCore wired;
  coretest::CoreApp app;
  RenderView* view = RenderViewInstance;
  ASSERT_NE(nullptr, view);
  ASSERT_NE(nullptr, RayTracerInstance);
  ASSERT_STREQ("Quartz", view->materials[view->materialList->selected].name);
  EXPECT_EQ(0, HasUnsavedChanges());  // choosing the new design's material is no edit

  int diamond = -1;
  for (size_t i = 0; i < view->materials.size(); ++i)
    if (std::strcmp(view->materials[i].name, "Diamond") == 0) diamond = int(i);
  ASSERT_GE(diamond, 0);
  view->materialList->selected = diamond;
  view->OnNotify(view->materialList, 0);  // as a pick from the drop-down
  EXPECT_TRUE(HasUnsavedChanges());
  EXPECT_FLOAT_EQ(2.42f, SheetRefractiveIndex());  // the printed sheet's angles follow the panel

  const std::string path = app.DataFolder() + "Designs/Stone.brl";
  app.Bridge().savePanelOk = true;
  app.Bridge().savePanelPath = path;
  HandleMenuCommand(0, 2);
  GemDesign saved;
  ASSERT_TRUE(saved.LoadFile(path.c_str(), false));
  EXPECT_STREQ("Diamond", saved.render.material);
  EXPECT_FLOAT_EQ(2.42f, saved.render.refractive_index);
  EXPECT_FLOAT_EQ(0.044f, saved.render.dispersion);
  EXPECT_STREQ("Random", saved.render.lighting_model);

  // A new design goes back to Quartz; opening the file selects Diamond again.
  HandleMenuCommand(0, 0);
  EXPECT_EQ(0, HasUnsavedChanges());
  EXPECT_STREQ("Quartz", view->materials[view->materialList->selected].name);
  OpenDesignFile(path.c_str());
  EXPECT_EQ(0, HasUnsavedChanges());  // matching the material is no edit
  EXPECT_STREQ("Diamond", view->materials[view->materialList->selected].name);
  EXPECT_FLOAT_EQ(2.42f, view->indexSlider->GetValue());
  EXPECT_EQ(27u, view->materials.size());
}

TEST(RenderWired, TheLayoutsMaximizeAndDockThePanel) {
  WiredCore wired;
  coretest::CoreApp app;
  RenderView* view = RenderViewInstance;
  ASSERT_NE(nullptr, view);
  EXPECT_FALSE(view->IsMaximized());
  view->OnNotify(view->maximizeButton, 0);
  EXPECT_TRUE(view->IsMaximized());
  view->OnNotify(view->maximizeButton, 0);
  EXPECT_FALSE(view->IsMaximized());
}

TEST(RenderWired, WithoutThePanelTheSheetFallsBackTo154) {
  {
    WiredCore wired;
    coretest::CoreApp app;
    EXPECT_FLOAT_EQ(1.54f, SheetRefractiveIndex());  // Quartz
  }
  EXPECT_EQ(nullptr, RenderViewInstance);
  EXPECT_FLOAT_EQ(1.54f, SheetRefractiveIndex());
}

}  // namespace
