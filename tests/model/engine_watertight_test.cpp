#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "model/Angles.h"
#include "model/GemDesign.h"
#include "tests/model/MeshCheck.h"
#include "tests/model/RoundBrilliant.h"

namespace {

// A random design cut tier by tier from the rough block: tiers at random
// angles on the crown, the girdle and the pavilion, with a random number of
// facets from a random start index. Most planes pass through a corner of the
// stone, as a cut started at a meetpoint does; the others cut to a random
// depth.
struct RandomDesign {
  explicit RandomDesign(unsigned seed) : rng(seed) {}

  double Uniform(double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(rng); }
  int Pick(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); }

  std::vector<Vec3d> Corners(const GemDesign& d) {
    std::vector<Vec3d> corners;
    for (const Tier& t : d.tiers)
      for (const Facet& f : t.facets)
        for (const Vec3d& p : f.polygon) corners.push_back(p);
    return corners;
  }

  void Cut(GemDesign& d) {
    static const int kSymmetries[] = {3, 4, 5, 6, 8, 8, 8, 9, 10, 12, 16, 16, 24};
    const int symmetry = kSymmetries[Pick(0, static_cast<int>(std::size(kSymmetries)) - 1)];
    const int zone = Pick(0, 9);
    double angle = zone < 4 ? Uniform(15, 70) : zone < 8 ? Uniform(110, 165) : 90;
    if (Pick(0, 19) == 0) angle = zone < 4 ? 0 : 180;
    const double step = 360.0 / symmetry;
    const double start = Pick(0, 1) == 0 ? Pick(0, 95) * 3.75 : Uniform(0, step);
    std::vector<double> indexes = testutil::IndexRun(symmetry, start, step);
    if (Pick(0, 3) == 0) {  // mirrored pairs
      const double offset = Uniform(1, step - 1);
      for (double i : testutil::IndexRun(symmetry, start + offset, step)) indexes.push_back(i);
    }
    for (double& i : indexes) i = std::fmod(i, 360.0);
    if (angle == 0 || angle == 180) indexes.resize(1);

    Vec3d n;
    AnglesToNormal(n, angle, indexes[0]);
    const std::vector<Vec3d> corners = Corners(d);
    double lo = 1e300, hi = -1e300;
    for (const Vec3d& p : corners) {
      lo = std::min(lo, Dot(n, p));
      hi = std::max(hi, Dot(n, p));
    }
    double depth;
    if (Pick(0, 2) > 0) {
      // Through a corner: the meetpoint the cut starts at.
      depth = Dot(n, corners[static_cast<size_t>(Pick(0, static_cast<int>(corners.size()) - 1))]);
      if (depth < lo + 0.3 * (hi - lo)) depth = hi - Uniform(0.02, 0.2) * (hi - lo);
    } else {
      depth = hi - Uniform(0.01, 0.3) * (hi - lo);
    }
    testutil::SetTierPlanes(d, angle, indexes, depth);
    if (trace) {
      for (const CutPlane& p : d.cutPlanes) printf("plane n(%.12f %.12f %.12f) off %.12f\n", p.normal.x, p.normal.y, p.normal.z, p.offset);
      std::vector<CutPlane> all = d.cutPlanes;
      for (size_t np = 1; np <= all.size(); ++np) {
        d.cutPlanes.assign(all.begin(), all.begin() + np);
        d.Recut(false, false);
        printf("--- after %zu planes\n", np);
        for (const Tier& t : d.workingCopy->tiers) for (const Facet& fc : t.facets) {
          bool near = false;
          for (const Vec3d& p : fc.polygon) near = near || (std::fabs(p.x - 0.0756) < 0.01 && std::fabs(p.y + 0.7948) < 0.01);
          if (!near) continue;
          printf("  %s facet idx %.6f:", t.name, fc.index_angle);
          for (const Vec3d& p : fc.polygon) printf(" (%.7f %.7f %.7f)", p.x, p.y, p.z);
          printf("\n");
        }
        for (const Facet& fc : d.workingCopy->cutFacets) {
          bool near = false;
          for (const Vec3d& p : fc.polygon) near = near || (std::fabs(p.x - 0.0756) < 0.01 && std::fabs(p.y + 0.7948) < 0.01);
          if (!near) continue;
          printf("  cut facet:");
          for (const Vec3d& p : fc.polygon) printf(" (%.7f %.7f %.7f)", p.x, p.y, p.z);
          printf("\n");
        }
      }
      d.cutPlanes = all;
      d.Recut(false, true);
      for (const Facet& fc : d.workingCopy->cutFacets) {
        printf("  cutfacet:");
        for (const Vec3d& p : fc.polygon) printf(" (%.7f %.7f %.7f)", p.x, p.y, p.z);
        printf("\n");
      }
      for (const Tier& t : d.workingCopy->tiers) {
        printf("wtier %s angle %.9f\n", t.name, t.angle);
        for (const Facet& fc : t.facets) {
          printf("  facet idx %.6f:", fc.index_angle);
          for (const Vec3d& p : fc.polygon) printf(" (%.7f %.7f %.7f)", p.x, p.y, p.z);
          printf("\n");
        }
      }
    }
    d.Recut(false, true);
    d.CommitCut(Pick(0, 3) == 0, true);
    d.ClearCutPlanes();
  }

  std::mt19937 rng;
  bool trace = false;
};

TEST(EngineWatertight, RandomDesignsAreClosedAndOutward) {
  int faults = 0;
  for (unsigned seed = 1; seed <= (getenv("WT_N") ? (unsigned)atoi(getenv("WT_N")) : 300u); ++seed) {
    RandomDesign random(seed);
    GemDesign d;
    d.MakeRoughBlock(random.Pick(0, 1) == 0 ? 1.0 : 4.0);
    const int tiers = random.Pick(3, 10);
    for (int k = 0; k < tiers; ++k) {
      if (getenv("WT_DUMP") && (unsigned)atoi(getenv("WT_DUMP")) == seed && getenv("WT_CUT") && atoi(getenv("WT_CUT")) == k) {
        printf("BEFORE\n");
        for (const Tier& t : d.tiers) {
          printf("tier %s angle %.9f depth %.9f vis %d\n", t.name, t.angle, t.depth, t.visible);
          for (const Facet& fc : t.facets) {
            printf("  facet idx %.6f n(%.9f %.9f %.9f):", fc.index_angle, fc.normal.x, fc.normal.y, fc.normal.z);
            for (const Vec3d& p : fc.polygon) printf(" (%.7f %.7f %.7f)", p.x, p.y, p.z);
            printf("\n");
          }
        }
        random.trace = true;
      }
      random.Cut(d);
      if (getenv("WT_TRACE")) {
        d.BuildTriangles();
        const std::string f = testutil::WatertightFault(testutil::IndexTriangles(d.triangles));
        if (!f.empty()) {
          printf("seed %u first fault after cut %d of %d\n%s", seed, k, tiers, f.c_str());
          if (getenv("WT_DUMP") && (unsigned)atoi(getenv("WT_DUMP")) == seed) {
            for (const Tier& t : d.tiers) {
              printf("tier %s angle %.9f depth %.9f vis %d\n", t.name, t.angle, t.depth, t.visible);
              for (const Facet& fc : t.facets) {
                printf("  facet idx %.6f n(%.9f %.9f %.9f):", fc.index_angle, fc.normal.x, fc.normal.y, fc.normal.z);
                for (const Vec3d& p : fc.polygon) printf(" (%.7f %.7f %.7f)", p.x, p.y, p.z);
                printf("\n");
              }
            }
          }
          break;
        }
      }
    }
    d.BuildTriangles();
    const testutil::IndexedMesh mesh = testutil::IndexTriangles(d.triangles);
    const std::string fault = testutil::WatertightFault(mesh);
    if (!fault.empty()) ++faults;
    EXPECT_EQ(fault, "") << "seed " << seed;
    EXPECT_GT(testutil::SignedVolume(mesh), 0) << "seed " << seed;
  }
  EXPECT_EQ(faults, 0);
}

}  // namespace
