#pragma once
// Random designs for the tests, cut with the cutting engine.

#include <iterator>
#include <random>
#include <vector>

#include "model/Angles.h"
#include "model/GemDesign.h"
#include "tests/model/RoundBrilliant.h"

namespace testutil {

// Random designs cut tier by tier from the rough block: tiers at random
// angles on the crown, the girdle and the pavilion (now and then a table or
// a culet), of a random symmetry from a random start index, sometimes with
// mirrored pairs. Two planes in three pass through a corner of the stone,
// as a cut started at a meetpoint does; the others cut to a random depth.
class RandomDesign {
 public:
  explicit RandomDesign(unsigned seed) : rng_(seed) {}

  void Make(GemDesign& d) {
    d.MakeRoughBlock(Pick(0, 1) == 0 ? 1.0 : 4.0);
    const int tiers = Pick(3, 10);
    for (int k = 0; k < tiers; ++k) Cut(d);
  }

 private:
  double Uniform(double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(rng_); }
  int Pick(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }

  void Cut(GemDesign& d) {
    static const int kSymmetries[] = {3, 4, 5, 6, 8, 8, 8, 9, 10, 12, 16, 16, 24};
    const int symmetry = kSymmetries[Pick(0, static_cast<int>(std::size(kSymmetries)) - 1)];
    const int zone = Pick(0, 9);
    double angle = zone < 4 ? Uniform(15, 70) : zone < 8 ? Uniform(110, 165) : 90;
    const bool flat = Pick(0, 19) == 0;
    if (flat) angle = zone < 4 ? 0 : 180;
    const double step = 360.0 / symmetry;
    const double start = Pick(0, 1) == 0 ? Pick(0, 95) * 3.75 : Uniform(0, step);
    std::vector<double> indexes = testutil::IndexRun(symmetry, start, step);
    if (Pick(0, 3) == 0) {
      for (double i : testutil::IndexRun(symmetry, start + Uniform(1, step - 1), step)) indexes.push_back(i);
    }
    for (double& i : indexes) i = std::fmod(i, 360.0);
    if (flat) indexes.resize(1);

    std::vector<Vec3d> corners;
    for (const Tier& t : d.tiers)
      for (const Facet& f : t.facets) corners.insert(corners.end(), f.polygon.begin(), f.polygon.end());
    Vec3d n;
    AnglesToNormal(n, angle, indexes[0]);
    double lo = 1e300, hi = -1e300;
    for (const Vec3d& p : corners) {
      lo = std::min(lo, Dot(n, p));
      hi = std::max(hi, Dot(n, p));
    }
    double depth = hi - Uniform(0.01, 0.3) * (hi - lo);
    if (Pick(0, 2) > 0) {
      const double meet = Dot(n, corners[static_cast<size_t>(Pick(0, static_cast<int>(corners.size()) - 1))]);
      if (meet > lo + 0.3 * (hi - lo)) depth = meet;
    }
    testutil::SetTierPlanes(d, angle, indexes, depth);
    d.Recut(false, true);
    d.CommitCut(Pick(0, 3) == 0, true);
    d.ClearCutPlanes();
  }

  std::mt19937 rng_;
};

}  // namespace testutil
