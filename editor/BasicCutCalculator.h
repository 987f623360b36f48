#pragma once
// The cut calculator of the symmetrical index mode: one facet at an index
// position, repeated `symmetry` times around the stone at equal steps; with
// a mirror offset that set is turned back by the offset and a second set
// turned forward by it, symmetric about the position. All facets share one
// cutting angle and one depth, and every index angle is rounded to a tooth
// of the current design's gear.
//
// The index wheel sets positionAngle, symmetry and mirrorTeeth; the mast
// panel sets side, angle and depth; the native design writer reads the index
// settings. Main thread only.

#include <cstdint>

#include "editor/CutCalculator.h"

class BasicCutCalculator : public CutCalculator {
 public:
  BasicCutCalculator();

  double GetAngle() override { return cutAngle; }
  void SetAngle(double a) override;
  double GetDepth() override { return depth; }
  void SetDepth(double d) override;
  void Recompute() override;
  void FindNearestMeet() override;
  void DrawPreview(float fade) override;

  // The index angle of the nearest tooth of the current design's gear:
  // trunc(a x G / 360 + 0.5) x 360 / G, truncated towards zero in double
  // precision (a half tooth goes up for angles of 0 or more), not wrapped.
  // Without a gear (below 1 tooth) the angle is returned as it is.
  double SnapToGear(double a) const;
  // The start of the first pass: positionAngle turned back by the mirror
  // offset, in 0 .. 360 (not snapped).
  double FirstPosition() const;
  // The mirror offset in degrees on the current gear (0 without a gear).
  double MirrorAngle() const;

  // Derives the depth from the first meet point.
  void DepthFromOnePoint();
  // Derives the angle and the depth from the first two meet points.
  void DepthFromTwoPoints();

  double positionAngle = 0.0;  // index angle of the first facet, degrees
  int32_t symmetry = 8;        // facets per pass
  int32_t mirrorTeeth = 0;     // mirror offset in teeth; 0: no mirrored pass
  double cutAngle = 41.0;      // 0 flat .. 90 vertical

 private:
  // The current design's gear, 0 when there is no design or no teeth.
  int32_t GearTeeth() const;
  void DrawMarker(float indexAngle, float alphaFactor);
};
