#pragma once
// The editor without the application: a current design (the File > New
// rough block), the basic cut calculator as the current one and, when asked
// for, the mast panel published as MastViewInstance. No MainView: undo steps
// and tier edits are not recorded here (the core tests cover them).

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "app/Panels.h"
#include "base/DocumentState.h"
#include "editor/BasicCutCalculator.h"
#include "editor/MastView.h"
#include "framework/ui/UIImageSelector.h"
#include "framework/ui/UINumericEdit.h"
#include "framework/ui/UIPrecisionSlider.h"
#include "framework/ui/UIPropertyCheckbox.h"
#include "model/Angles.h"
#include "model/GemDesign.h"
#include "tests/model/TestDesignContext.h"

namespace editortest {

class EditorFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    DocumentModified = false;
    design = std::make_unique<GemDesign>();
    CurrentDesign = design.get();
    context.current = design.get();
    design->MakeRoughBlock(1.0);
    CurrentCutCalculator = BasicCalculator = &calculator;
  }
  void TearDown() override {
    if (MastViewInstance == mastPanel.get()) MastViewInstance = nullptr;
    mastPanel.reset();
    CurrentCutCalculator = BasicCalculator = nullptr;
    CurrentDesign = nullptr;
    DocumentModified = false;
  }

  // Builds the mast panel (which resets the calculator to angle 45, depth 2).
  MastView& Mast() {
    if (!mastPanel) {
      mastPanel = std::make_unique<MastView>(nullptr);
      MastViewInstance = mastPanel.get();
    }
    return *mastPanel;
  }

  // A child's notification, as the toolkit sends it.
  void Press(UIControl* control) { mastPanel->OnNotify(control, 0); }

  // The tooth each cutting plane's facet sits on, in plane order.
  std::vector<int> PlaneTeeth() const {
    std::vector<int> teeth;
    for (const CutPlane& p : design->cutPlanes) {
      double a = 0, index = 0;
      NormalToAngles(-p.normal, a, index);
      teeth.push_back(static_cast<int>(std::lround(index * design->gearTeeth / 360.0)) % design->gearTeeth);
    }
    return teeth;
  }

  size_t CutFacetCount() const { return design->workingCopy ? design->workingCopy->cutFacets.size() : 0; }

  testutil::TestDesignContext context;
  std::unique_ptr<GemDesign> design;
  BasicCutCalculator calculator;
  std::unique_ptr<MastView> mastPanel;
};

// Vectors equal within a tolerance, component by component.
inline void ExpectNear(const Vec3d& a, const Vec3d& b, double tolerance) {
  EXPECT_NEAR(a.x, b.x, tolerance);
  EXPECT_NEAR(a.y, b.y, tolerance);
  EXPECT_NEAR(a.z, b.z, tolerance);
}

}  // namespace editortest
