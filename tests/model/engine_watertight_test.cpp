/*
 * Cuts 300 seeded random designs and checks that each one gives a closed mesh with its faces
 * turned outward. Every design is tested three ways: on the triangles in memory, on the OBJ export
 * read back, and on the STL export as the external admesh program reports it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "model/GemDesign.h"
#include "tests/model/FilesTestUtil.h"
#include "tests/model/MeshCheck.h"
#include "tests/model/RandomDesign.h"
#include "tests/model/RoundBrilliant.h"

namespace {

TEST(EngineWatertight, RandomDesignsAreClosedAndOutward) {
  const std::string admesh = testutil::FindProgram("admesh");
  ASSERT_FALSE(admesh.empty()) << "admesh is missing: run scripts/setup.sh";
  TempFolder folder;
  const std::string stl = folder / "cut.stl";
  const std::string obj = folder / "cut.obj";
  // All seeds write to the same two paths, so each read has to follow its own seed's export.
  for (unsigned seed = 1; seed <= 300; ++seed) {
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    GemDesign d;
    testutil::RandomDesign(seed).Make(d);
    d.BuildTriangles();
    ASSERT_FALSE(d.triangles.empty());

    // Each edge of the mesh shared by two triangles running it opposite ways.
    const testutil::IndexedMesh mesh = testutil::IndexTriangles(d.triangles);
    EXPECT_EQ(testutil::WatertightFault(mesh), "");
    // A closed mesh can still be inside out as a whole; only the sign of its volume shows that.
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
    // Two separate closed shells would pass the three counts above, so the parts are counted too.
    EXPECT_EQ(testutil::AdmeshField(report, "Number of parts"), 1) << report;
  }
}

}  // namespace
