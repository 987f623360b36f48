#pragma once
// A cut calculator turns the faceting machine's settings (side, cutting
// angle, depth, index positions) into the cutting planes of the current
// design, re-cuts the design's working copy as a preview, finds the nearest
// meet and draws the plane markers in the design view.
//
// CutCalculator holds what every calculator shares: the side, the depth, the
// nearest meet and up to three meet points picked on the stone, from which a
// calculator derives the depth (one point) or the angle and the depth (two
// points). The panels talk to whichever calculator is current
// (CurrentCutCalculator, app/Panels.h) only through these operations.
//
// Facet orientation: a facet cut on side s at cutting angle A (0 flat, 90
// vertical) and index angle phi has the outward unit normal
//   crown:    m = ( sin A sin phi, -sin A cos phi,  cos A)  (tier angle A)
//   pavilion: m = (-sin A sin phi, -sin A cos phi, -cos A)  (tier angle 180 - A)
// the normals AnglesToNormal gives for those tier and index angles. Its
// cutting plane has normal -m and offset depth: the design keeps m . p <= depth,
// so a smaller depth cuts deeper. Main thread only.

#include <cstdint>

#include "model/Vec3.h"

class GemDesign;
struct CutPlane;

class CutCalculator {
 public:
  enum Side : int32_t { Pavilion = 0, Crown = 1 };
  // nearestMeetDistance when no meet was found.
  static constexpr double kNoMeet = 1000000.0;
  static constexpr int kMaxMeetPoints = 3;
  // Two meet points closer than this (squared) are the same point.
  static constexpr double kSameMeetPointSq = 1e-6;

  CutCalculator() = default;
  virtual ~CutCalculator() = default;
  CutCalculator(const CutCalculator&) = delete;
  CutCalculator& operator=(const CutCalculator&) = delete;

  // Virtual operations, in slot order. The base has no angle of its own.
  virtual double GetAngle() { return -1.0; }
  virtual void SetAngle(double /*degrees*/) {}
  virtual double GetDepth() { return depth; }
  // Stores the depth, then recomputes.
  virtual void SetDepth(double d);
  // Rebuilds every cutting plane of the current design, re-cuts its working
  // copy with preview and render notification and finds the nearest meet;
  // nothing while the mast panel is in an edit mode.
  virtual void Recompute() {}
  // Leaves its result in nearestMeetDistance and nearestMeetVertex.
  virtual void FindNearestMeet() {}
  // The plane markers, in the design view's model space, with alpha
  // min(fade, 1) / 3; leaves the model-view matrix as it found it.
  virtual void DrawPreview(float /*fade*/) {}

  // Ignored with three points held or within kSameMeetPointSq (inclusive) of
  // a held point; otherwise appended, then Recompute.
  void AddMeetPoint(const Vec3d& p);
  // No points held, then Recompute (even when none was held).
  void ClearMeetPoints();
  // The held point matching p is replaced by the last one, then Recompute; a
  // point that is not held changes nothing.
  void RemoveMeetPoint(const Vec3d& p);

  int32_t side = Pavilion;
  double depth = 0.0;
  double nearestMeetDistance = kNoMeet;
  Vec3d nearestMeetVertex;  // unchanged when no meet is found
  Vec3d meetPoints[kMaxMeetPoints];
  int32_t meetPointCount = 0;
};

// The outward unit normal m of a facet on that side at cutting angle A and
// index angle phi (degrees).
Vec3d CutFacetNormal(int32_t side, double angle, double indexAngle);

// ---- Shared by the calculators ------------------------------------------------

// How far the plane must move inwards to touch the nearest vertex of the
// working copy's visible tiers that lies more than minDistance inside it and
// is not within squared distance onCutSq of a cut facet's point (on the cut
// already); kNoMeet for none. That vertex goes to `vertex`; the earlier of
// two equal vertices wins.
double NearestMeetOnPlane(const GemDesign& work, const CutPlane& plane, Vec3d& vertex, double minDistance,
                          double onCutSq);
// The nearest meet of the current design's primary plane, under its lock:
// the result into the calculator's nearestMeetDistance and nearestMeetVertex.
void FindNearestMeetOfCurrentDesign(CutCalculator& calculator, double minDistance, double onCutSq);
// The plane through meet points p0 and p1 that holds the horizontal
// direction of a facet on that side at index angle phi0 (degrees): its
// cutting angle (0 .. 90) and its depth (2.0 when that is not above 0).
// False, changing nothing, when the edge runs less than 0.0001 across the
// facet (the plane would be vertical or undefined).
bool PlaneThroughMeets(int32_t side, double phi0, const Vec3d& p0, const Vec3d& p1, double& angle, double& depth);
// One translucent 1 x 2 plane marker 0.01 outside the facet plane at that
// index angle, cutting angle and depth, in the colour given; leaves the
// model-view matrix as it found it. The controls atlas must be bound.
void DrawPlaneMarker(int32_t side, float indexAngle, float angle, float depth, const float rgba[4]);
