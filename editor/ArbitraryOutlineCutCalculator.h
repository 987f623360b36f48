#pragma once
// The cut calculator of the index wheel's arbitrary mode: one facet at each
// gear index of an explicit list, all at one cutting angle and one depth, for
// outlines without rotational symmetry and for single facets. The index grid
// and the wheel's typed list write the indexes (used in the order given:
// no sorting, wrapping or removal of repeats here); the mast panel sets side,
// angle and depth, or one or two meet points derive them.
//
// This calculator keeps its own depth (the base depth is not used). Main
// thread only; the design operations take the design's own lock.

#include <cstdint>
#include <vector>

#include "editor/CutCalculator.h"

class ArbitraryOutlineCutCalculator : public CutCalculator {
 public:
  ArbitraryOutlineCutCalculator();

  double GetAngle() override { return angle; }
  void SetAngle(double a) override;
  double GetDepth() override { return ownDepth; }
  void SetDepth(double d) override;
  void Recompute() override;
  void FindNearestMeet() override;
  // One white marker, for the first listed index only.
  void DrawPreview(float fade) override;

  // The index angle of list entry k on the current design's gear.
  double IndexAngle(size_t k) const;
  // Depth through the first meet point for the first listed facet.
  void DepthFromOnePoint();
  // Angle and depth from the first two meet points.
  void DepthFromTwoPoints();

  double angle = 45.0;
  double ownDepth = 2.0;
  std::vector<int32_t> indexes;
};
