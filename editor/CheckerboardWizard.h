#pragma once
// CheckerboardWizard: lays a grid of X by Y small crown facets over the top
// of the stone, each tilted 25 degrees more than its neighbour along the two
// grid directions, all at the depth the mast panel's checkerboard slider
// sets (mast mode 4). Every change of a divisions row or of the mast slider
// rebuilds the design's cutting planes and re-cuts its working copy as a
// preview; the mast panel's CUT commits them as a tier.
//
// Made hidden by the panel wiring; Open shows it, puts the mast into mode 4
// and registers it as the mast's slider listener, Close undoes all three.
// Nothing in the menus opens it yet. Main thread only.

#include "editor/MastSliderListener.h"
#include "framework/ui/UIControl.h"

class UIPropertySlider;

class CheckerboardWizard : public UIControlCollection, public MastSliderListener {
 public:
  // The tilt step from cell to cell, degrees.
  static constexpr double kCellDegrees = 25.0;

  explicit CheckerboardWizard(UIControl* parent);
  ~CheckerboardWizard() override;

  void Open();
  // Hides the wizard and unregisters it from the mast panel.
  void Close();
  void Layout() {}
  void ReloadResources() {}
  // The cutting planes of the grid at `depth`, then a previewing re-cut.
  void Rebuild();

  void OnMastSliderChanged(float value) override;
  bool OnNotify(UIControl* sender, int event) override;
  UIControl* HitTest(int pointerId, float x, float y) override;
  void Draw() override;
  // Its rows are children; nothing of its own moves.
  bool OwnStateMayChange() override { return false; }

  UIPropertySlider* xDivisions = nullptr;
  UIPropertySlider* yDivisions = nullptr;
  float depth = 0.0f;
};
