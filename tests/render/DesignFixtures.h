#pragma once
// The designs the ray tracer's identity tests render: round brilliants of
// several symmetries, the rough block and random cut designs, each cut once
// per test program, and the poses of the tilt sweep.

#include <memory>
#include <string>
#include <vector>

#include "model/GemDesign.h"
#include "render/RenderJob.h"
#include "tests/model/RandomDesign.h"
#include "tests/model/RoundBrilliant.h"

namespace rendertest {

struct DesignFixture {
  std::string name;
  std::unique_ptr<GemDesign> design;
};

inline const std::vector<DesignFixture>& DesignFixtures() {
  static std::vector<DesignFixture> fixtures = [] {
    std::vector<DesignFixture> list;
    auto add = [&](std::string name, auto cut) {
      auto d = std::make_unique<GemDesign>();
      cut(*d);
      d->BuildTriangles();
      list.push_back({std::move(name), std::move(d)});
    };
    for (int m : {8, 5, 16, 28})
      add("brilliant " + std::to_string(m), [m](GemDesign& d) { testutil::CutRoundBrilliant(d, m); });
    add("rough block", [](GemDesign& d) { d.MakeRoughBlock(1.0); });
    for (unsigned seed : {3u, 11u, 29u, 47u, 68u, 90u})
      add("random " + std::to_string(seed), [seed](GemDesign& d) { testutil::RandomDesign(seed).Make(d); });
    return list;
  }();
  return fixtures;
}

// Pose i (0 to 2R) of the tilt sweep of range R, in degrees: tilt X from 0
// down to -R, then tilt Y from 1 up to R.
struct SweepPose {
  float tiltX, tiltY;
};
inline SweepPose SweepPoseAt(int i, int range) {
  return i <= range ? SweepPose{-float(i), 0.0f} : SweepPose{0.0f, float(i - range)};
}

// The design's triangles turned to the pose as the tools turn them (pi as
// the float 3.1415927), with its bound.
inline void FillPose(RenderJob& r, GemDesign& d, SweepPose pose) {
  const float pi = 3.1415927f;
  d.GetRotatedTriangles(r.triangles, pose.tiltX * pi / 180.0f, pose.tiltY * pi / 180.0f);
  r.bound = d.boundingRadiusSq;
  r.tiltX = pose.tiltX;
  r.tiltY = pose.tiltY;
}

}  // namespace rendertest
