#pragma once
// A started core built with the program's wiring, for the index wheel, the
// gear dialog, the index grid and the arbitrary-outline calculator, which
// all reach MainView (its left slot, its tier edit, its undo ring).

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "app/PanelWiring.h"
#include "editor/ArbitraryOutlineCutCalculator.h"
#include "editor/BasicCutCalculator.h"
#include "editor/IndexGridView.h"
#include "editor/IndexWheelDialog.h"
#include "editor/IndexWheelView.h"
#include "editor/MastView.h"
#include "framework/ui/UIEditCtrl.h"
#include "framework/ui/UIMenu.h"
#include "framework/ui/UINumericEdit.h"
#include "model/Angles.h"
#include "tests/app/CoreTestSupport.h"
#include "wiring/AppWiring.h"

namespace wheeltest {

// A value typed into one of the wheel's edits and committed: the edit takes
// it and tells the wheel.
inline void TypeInto(UINumericEdit* edit, float value) {
  edit->SetValue(value);
  IndexWheelViewInstance->OnNotify(edit, UIEvents::Pressed);
}

// A crown tier of that symmetry from that tooth at 40 degrees, set on the
// wheel and cut into the design; false when the cut missed the stone.
inline bool CutCrownTier(int symmetry, int tooth) {
  TypeInto(IndexWheelViewInstance->symmetryEdit, static_cast<float>(symmetry));
  TypeInto(IndexWheelViewInstance->startEdit, static_cast<float>(tooth));
  BasicCalculator->side = CutCalculator::Crown;
  BasicCalculator->SetAngle(40.0);
  BasicCalculator->SetDepth(0.95);
  if (CurrentDesign->workingCopy->cutFacets.empty()) return false;
  CurrentDesign->CommitCut(true, true);
  CurrentDesign->MeasureLocked();
  return true;
}

class WiredWheel : public ::testing::Test {
 protected:
  WiredWheel() { InstallAppWiring(); }
  ~WiredWheel() override {
    app.reset();
    SetPanelWiring(nullptr);
  }
  void SetUp() override { app = std::make_unique<coretest::CoreApp>(Config()); }
  virtual std::string Config() const { return ""; }

  IndexWheelView& Wheel() const { return *IndexWheelViewInstance; }
  IndexGridView& Grid() const { return *IndexWheelViewInstance->indexGrid; }
  UIIndexWheelDialog& Dialog() const { return *IndexWheelViewInstance->gearDialog; }

  void Type(UINumericEdit* edit, float value) const { TypeInto(edit, value); }

  // A tier of facets at these teeth of the design's gear, in this order.
  static Tier TierAt(const std::vector<int>& teeth, int gear = 96) {
    Tier tier;
    tier.angle = 41.0;
    for (int t : teeth) {
      Facet f;
      f.index_angle = t * 360.0 / gear;
      tier.facets.push_back(f);
    }
    return tier;
  }

  // The tooth of each cutting plane's facet, in plane order.
  static std::vector<int> PlaneTeeth() {
    std::vector<int> teeth;
    const int gear = CurrentDesign->gearTeeth;
    for (const CutPlane& p : CurrentDesign->cutPlanes) {
      double a = 0, index = 0;
      NormalToAngles(-p.normal, a, index);
      teeth.push_back(static_cast<int>(std::lround(index * gear / 360.0)) % gear);
    }
    return teeth;
  }

  std::unique_ptr<coretest::CoreApp> app;
};

}  // namespace wheeltest
