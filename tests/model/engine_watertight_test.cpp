#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "model/Angles.h"
#include "model/GemDesign.h"
#include "tests/model/FilesTestUtil.h"
#include "tests/model/MeshCheck.h"
#include "tests/model/RoundBrilliant.h"

namespace {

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

TEST(EngineWatertight, RandomDesignsAreClosedAndOutward) {
  const std::string admesh = testutil::FindProgram("admesh");
  ASSERT_FALSE(admesh.empty()) << "admesh is missing: run scripts/setup.sh";
  TempFolder folder;
  const std::string stl = folder / "cut.stl";
  const std::string obj = folder / "cut.obj";
  for (unsigned seed = 1; seed <= 300; ++seed) {
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    GemDesign d;
    RandomDesign(seed).Make(d);
    d.BuildTriangles();
    ASSERT_FALSE(d.triangles.empty());

    // Each edge of the mesh shared by two triangles running it opposite ways.
    const testutil::IndexedMesh mesh = testutil::IndexTriangles(d.triangles);
    EXPECT_EQ(testutil::WatertightFault(mesh), "");
    EXPECT_GT(testutil::SignedVolume(mesh), 0);

    // The OBJ export: the same closed, outward mesh.
    ASSERT_EQ(d.ExportObj(obj.c_str()), 0);
    const testutil::IndexedMesh read = testutil::ReadObj(obj);
    EXPECT_EQ(read.faces.size(), d.triangles.size());
    EXPECT_EQ(testutil::WatertightFault(read), "");
    EXPECT_GT(testutil::SignedVolume(read), 0);

    // The STL export, as admesh reads it: nothing to turn round or fill.
    ASSERT_EQ(d.ExportStl(stl.c_str()), 0);
    int status = 0;
    const std::string report = testutil::RunProgram(admesh + " '" + stl + "'", status);
    ASSERT_EQ(status, 0) << report;
    EXPECT_EQ(testutil::AdmeshField(report, "Facets reversed"), 0) << report;
    EXPECT_EQ(testutil::AdmeshField(report, "Backwards edges"), 0) << report;
    EXPECT_EQ(testutil::AdmeshField(report, "Facets added"), 0) << report;
    EXPECT_EQ(testutil::AdmeshField(report, "Number of parts"), 1) << report;
  }
}

}  // namespace
