// The render panel inside the started core, built by the program's wiring:
// what the design files take from it and give back to it.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <vector>

#include "app/AppEntry.h"
#include "app/MainView.h"
#include "app/PanelWiring.h"
#include "app/Panels.h"
#include "editor/BasicCutCalculator.h"
#include "editor/MastView.h"
#include "framework/ui/KeyCodes.h"
#include "framework/ui/UIPrecisionSlider.h"
#include "framework/ui/UIPropertyList.h"
#include "framework/ui/UIPropertySlider.h"
#include "model/GemDesign.h"
#include "print/PrintContext.h"
#include "render/RayTracer.h"
#include "render/RenderView.h"
#include "tests/app/CoreTestSupport.h"
#include "tests/render/OpenBrilliant.h"
#include "wiring/AppWiring.h"

namespace {

// A core started with the program's panels.
struct WiredCore {
  WiredCore() { InstallAppWiring(); }
  ~WiredCore() { SetPanelWiring(nullptr); }
};

TEST(RenderWired, ANewDesignShowsEveryPanelDocked) {
  WiredCore wired;
  coretest::CoreApp app;
  MainView& main = *MainViewInstance;
  for (uint32_t layout : {MainView::LayoutRender, MainView::LayoutDesign, MainView::LayoutInstructions}) {
    SCOPED_TRACE(layout);
    main.SetLayout(layout);
    HandleMenuCommand(0, 0);  // File > New
    EXPECT_FALSE(main.renderView.IsMaximized());
    EXPECT_FALSE(main.designView.IsMaximized());
    EXPECT_FALSE(main.instructions.IsMaximized());
    for (const UIControl* panel : {main.designView.control, main.renderView.control, main.instructions.control})
      EXPECT_EQ(1, panel->visible);
  }
}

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

// The triangles a render of the current design would get now, against those
// of the design itself: equal when no preview is left in the working copy.
bool RenderShowsTheDesignAsItIs() {
  RenderJob shown;
  FillDesignTriangles(shown, *CurrentDesign, 0.0f, 0.0f);
  std::vector<Triangle> own;
  CurrentDesign->GetRotatedTriangles(own, 0.0f, 0.0f);
  if (shown.triangles.size() != own.size()) return false;
  for (size_t i = 0; i < own.size(); ++i)
    for (int k = 0; k < 3; ++k) {
      const Vec3f d = shown.triangles[i].corners[k] - own[i].corners[k];
      if (std::fabs(d.x) + std::fabs(d.y) + std::fabs(d.z) > 1e-6f) return false;
    }
  return true;
}

TEST(RenderWired, EscapeInEveryMastModeRendersTheDesignAsItIs) {
  WiredCore wired;
  coretest::CoreApp app;
  ASSERT_TRUE(rendertest::OpenRoundBrilliant(app));
  RenderView* view = RenderViewInstance;
  MastView* mast = MastViewInstance;
  ASSERT_NE(nullptr, view);
  ASSERT_NE(nullptr, mast);
  MainView& main = *MainViewInstance;
  // Each mode with a preview on show, as a drag of its slider leaves it.
  const struct {
    const char* what;
    std::function<void()> preview;
  } modes[] = {
      {"a cut being prepared",
       [mast] {
         BasicCalculator->symmetry = 8;  // the file written here brought none
         mast->depthSlider->SetValue(0.3f);
       }},
      {"Scale Z",
       [mast] {
         coretest::CoreApp::Chord({KeyCodes::Command, 'T'});
         mast->pavilionRatioSlider->SetValue(0.4f);
       }},
      {"Rotate by Index",
       [&main, mast] {
         main.StartRotateIndex();
         mast->rotateSlider->SetValue(3.0f);
       }},
      {"Resize Girdle",
       [&main, mast] {
         main.StartResizeGirdle();
         mast->girdleSlider->SetValue(0.5f);
       }},
  };
  for (const auto& m : modes) {
    SCOPED_TRACE(m.what);
    m.preview();
    ASSERT_FALSE(RenderShowsTheDesignAsItIs()) << "no preview to give up";
    view->rerender.store(0);  // a frame took the request and renders the preview
    coretest::CoreApp::Chord({KeyCodes::Escape});
    EXPECT_EQ(MastView::ModeCut, mast->mode);
    EXPECT_TRUE(RenderShowsTheDesignAsItIs());
    EXPECT_EQ(1, view->rerender.load()) << "the render keeps the preview";
  }
}

}  // namespace
