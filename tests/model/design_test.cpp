/*
 * Checks how a design and its tiers are created, copied, assigned, restored and locked, and how
 * the edited tier is found through the design context. Copying treats the fields in different
 * ways, so FillEverything gives a source distinct values and the tests then look at what arrives,
 * what starts fresh and what the target keeps. The context tests install a fake application
 * through a global setting, which has to be reset before the fake goes out of scope.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "model/DesignContext.h"
#include "model/GemDesign.h"
#include "tests/model/ModelTestUtil.h"

namespace {

// A design with something in every field that copying handles in its own way.
void FillEverything(GemDesign& d) {
  // The cube is the geometry the tests count on: three tiers, six faces and so twelve triangles,
  // with a width of 2.
  testutil::MakeCube(d, 1);
  d.BuildTriangles();
  d.Measure();
  d.cutPlanes.push_back({{0, 0, -1}, 0.5, 1});
  d.cutFacets.push_back(testutil::MakeFacet({0, 0, 1}, {{0, 0, 0.5}}));
  d.render.symmetry = 5;
  d.rotationCount = 8;
  d.geometryValid = 1;
  d.gearTeeth = 80;
  std::strcpy(d.info.title, "Round");
  std::strcpy(d.fileBaseName, "round");
  // Seven tiers, unlike the cube's three or the none of a new working copy, so a working copy
  // taken over by mistake would show.
  d.EnsureWorkingCopy().tiers.resize(7);
}

TEST(GemDesign, FreshDesign) {
  const GemDesign d;
  EXPECT_TRUE(d.tiers.empty());
  EXPECT_TRUE(d.cutPlanes.empty());
  EXPECT_TRUE(d.triangles.empty());
  EXPECT_EQ(d.gearTeeth, 96);
  EXPECT_EQ(d.info.title[0], '\0');
  EXPECT_EQ(d.info.footer4[0], '\0');
  EXPECT_EQ(d.fileBaseName[0], '\0');
  EXPECT_FALSE(d.glPositions.IsPresent());
  EXPECT_EQ(d.outlineScratch.size(), 6144u);
  EXPECT_EQ(d.outlineScratch[6143], Vec3f{});
  EXPECT_EQ(d.primaryPreview.capacity, 64);
  // Each triangle has three corners, with 3 coordinates each for a position or normal (9 floats)
  // and 2 for a texture coordinate (6 floats).
  EXPECT_EQ(d.primaryPreview.positions.size(), 64u * 9);
  EXPECT_EQ(d.primaryPreview.texCoords.size(), 64u * 6);
  EXPECT_EQ(d.primaryPreview.count, 0);
  EXPECT_EQ(d.cutPreview.capacity, 2048);
  EXPECT_EQ(d.cutPreview.normals.size(), 2048u * 9);
  EXPECT_EQ(d.workingCopy, nullptr);
  EXPECT_EQ(d.geometryValid, 0);
  EXPECT_EQ(d.isWorkingCopy, 0);
  EXPECT_EQ(GemDesign(true).isWorkingCopy, 1);
}

TEST(GemDesign, CopyIsFreshButForTheCopiedFields) {
  GemDesign source;
  FillEverything(source);
  ASSERT_TRUE(source.glPositions.IsPresent());

  const GemDesign copy(source);
  EXPECT_EQ(copy.tiers.size(), 3u);
  EXPECT_EQ(copy.tiers[1].facets.size(), 4u);
  EXPECT_EQ(copy.tiers[1].facets[2].polygon, source.tiers[1].facets[2].polygon);
  EXPECT_EQ(copy.triangles.size(), 12u);
  EXPECT_EQ(copy.boundingRadiusSq, source.boundingRadiusSq);
  EXPECT_EQ(copy.measurements.width, 2);
  EXPECT_EQ(copy.gearTeeth, 80);
  EXPECT_STREQ(copy.info.title, "Round");
  EXPECT_STREQ(copy.fileBaseName, "round");
  // Not copied: planes, cut facets, working copy, render block, symmetry,
  // validity and the GL arrays.
  EXPECT_TRUE(copy.cutPlanes.empty());
  EXPECT_TRUE(copy.cutFacets.empty());
  EXPECT_EQ(copy.workingCopy, nullptr);
  EXPECT_EQ(copy.geometryValid, 0);
  EXPECT_FALSE(copy.glPositions.IsPresent());
  EXPECT_FALSE(copy.glTexCoords.IsPresent());
}

TEST(GemDesign, AssignmentKeepsTheTargetsOwnState) {
  GemDesign source;
  FillEverything(source);
  GemDesign target;
  // The target's values all differ from the source's and from the defaults, so both overwriting
  // and resetting them would be noticed.
  target.cutPlanes.push_back({{1, 0, 0}, 0.25, 0});
  target.render.symmetry = 3;
  target.rotationCount = 2;
  target.geometryValid = 1;
  target.EnsureWorkingCopy();
  target.BuildTriangles();
  ASSERT_TRUE(target.glNormals.IsPresent());

  target = source;
  EXPECT_EQ(target.tiers.size(), 3u);
  EXPECT_EQ(target.triangles.size(), 12u);
  EXPECT_EQ(target.cutPlanes.size(), 1u);
  EXPECT_EQ(target.cutPlanes[0].offset, 0.25);
  EXPECT_TRUE(target.cutFacets.empty());
  EXPECT_EQ(target.render.symmetry, 3);
  EXPECT_EQ(target.rotationCount, 2);
  EXPECT_EQ(target.geometryValid, 1);
  ASSERT_NE(target.workingCopy, nullptr);
  // Still the target's own empty working copy, not the source's with seven tiers.
  EXPECT_TRUE(target.workingCopy->tiers.empty());
  // The arrays were built from the target's former, empty geometry and would not fit the triangles
  // it has now.
  EXPECT_FALSE(target.glNormals.IsPresent());
}

TEST(GemDesign, SelfAssignmentKeepsGeometryAndDropsGLArrays) {
  GemDesign d;
  testutil::MakeCube(d, 1);
  d.BuildTriangles();
  ASSERT_TRUE(d.glPositions.IsPresent());
  // Assigning through a reference avoids the compiler warning about plain self-assignment.
  GemDesign& alias = d;
  d = alias;
  EXPECT_EQ(d.tiers.size(), 3u);
  EXPECT_EQ(d.triangles.size(), 12u);
  EXPECT_FALSE(d.glPositions.IsPresent());
}

TEST(GemDesign, RestoreFromRebuildsStaleSnapshot) {
  GemDesign snapshot;
  testutil::MakeCube(snapshot, 1);
  snapshot.gearTeeth = 72;
  std::strcpy(snapshot.fileBaseName, "cube");
  // Stale: no triangles, nothing measured.
  snapshot.boundingRadiusSq = 0;

  GemDesign d;
  d.cutPlanes.push_back({{0, 0, -1}, 0.5, 1});
  d.RestoreFrom(snapshot);
  EXPECT_EQ(d.tiers.size(), 3u);
  EXPECT_EQ(d.gearTeeth, 72);
  EXPECT_STREQ(d.fileBaseName, "cube");
  EXPECT_EQ(d.triangles.size(), 12u);
  // The squared distance of a cube corner from the centre: 1 + 1 + 1.
  EXPECT_FLOAT_EQ(d.boundingRadiusSq, 3);
  EXPECT_DOUBLE_EQ(d.measurements.width, 2);
  // The four upright faces count as the girdle.
  EXPECT_EQ(d.measurements.girdleFacets, 4);
  EXPECT_EQ(d.cutPlanes.size(), 1u);  // not part of a snapshot
  // Restoring also fills the working copy, creating it here, with triangles of its own.
  ASSERT_NE(d.workingCopy, nullptr);
  EXPECT_EQ(d.workingCopy->isWorkingCopy, 1);
  EXPECT_EQ(d.workingCopy->triangles.size(), 12u);
  EXPECT_TRUE(d.mutex.try_lock());  // released
  d.mutex.unlock();

  // Restoring a design from itself rebuilds it in place.
  d.triangles.clear();
  // Source and target are one object, so the tiers must survive being assigned to themselves. The
  // triangles cleared above can only come back by being rebuilt.
  d.RestoreFrom(d);
  EXPECT_EQ(d.tiers.size(), 3u);
  EXPECT_EQ(d.triangles.size(), 12u);
}

TEST(GemDesign, NestedWorkingCopiesAreOwned) {
  // Destroying the design frees the whole chain (checked by the leak checker
  // in sanitizer builds).
  auto d = std::make_unique<GemDesign>();
  GemDesign& first = d->EnsureWorkingCopy();
  GemDesign& second = first.EnsureWorkingCopy();
  EXPECT_EQ(&d->EnsureWorkingCopy(), &first);  // created once, then reused
  EXPECT_EQ(second.isWorkingCopy, 1);
  testutil::MakeCube(second, 1);
  d.reset();
}

TEST(GemDesign, LockAndUnlock) {
  GemDesign d;
  // With these two method names a design meets the standard's BasicLockable requirements, so
  // std::lock_guard can hold it directly.
  d.lock();
  EXPECT_FALSE(d.mutex.try_lock());
  d.unlock();
  EXPECT_TRUE(d.mutex.try_lock());
  d.mutex.unlock();
}

#ifndef NDEBUG
TEST(GemDesignDeathTest, SecondLockBySameThreadFailsLoudly) {
  // This style runs the test program afresh for the child process instead of only forking, which
  // matters once other threads exist. The double lock is expected to fail loudly only in builds
  // with assertions, hence the NDEBUG guard.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_DEATH(
      {
        GemDesign d;
        d.lock();
        d.lock();
      },
      "taken twice");
}
#endif

TEST(Tier, CopyKeepsFullTextsAndCutsLongerOnes) {
  // The longest texts that are kept whole, 31 and 255 characters before the terminating zero.
  const std::string name31(31, 'n');
  const std::string text255(255, 'i');
  Tier t;
  t.SetName(name31.c_str());
  t.SetInstructions(text255.c_str());
  t.facets.push_back(testutil::MakeFacet({0, 0, 1}, {{0, 0, 1}, {1, 0, 1}}, 7.5));
  t.angle = 41;
  t.guide = 1;
  Tier copy;
  copy = t;
  EXPECT_EQ(std::string(copy.name), name31);
  EXPECT_EQ(std::string(copy.instructions), text255);
  EXPECT_EQ(copy.facets[0].polygon.size(), 2u);
  EXPECT_EQ(copy.angle, 41);
  EXPECT_EQ(copy.guide, 1);
  copy.facets[0].polygon.clear();
  EXPECT_EQ(t.facets[0].polygon.size(), 2u);  // deep copy

  // Too long a name is cut to its first 31 characters and still terminated.
  t.SetName(std::string(40, 'x').c_str());
  EXPECT_EQ(std::string(t.name), std::string(31, 'x'));
}

// ---- The seam to the application ------------------------------------------

class FakeContext : public DesignContext {
 public:
  // RequestRender and WarnNewerFileVersion are left to the base class; a test sets the fields
  // below to play the application's state.
  int EditedTierIndex() const override { return index; }
  const GemDesign* BackupDesign() const override { return backup; }
  bool IsCurrentDesignOnMainThread(const GemDesign& d) const override { return &d == current; }

  int index = -1;
  const GemDesign* backup = nullptr;
  const GemDesign* current = nullptr;
};

TEST(DesignContext, EditedTierAppliesToTheCurrentDesignOnly) {
  GemDesign current, other, backup;
  testutil::MakeCube(backup, 1);

  FakeContext context;
  context.backup = &backup;
  context.current = &current;
  // The context is a local object behind a global setting. The checks up to the reset are EXPECT,
  // which carries on after a failure; an ASSERT would return early and leave the setting pointing
  // at a dead object.
  SetDesignContext(&context);

  struct Case {
    const char* what;
    const GemDesign* design;
    int index;
    int expected;
  };
  // The cube has tiers 0 to 2, so index 3 is the first one past the end.
  const Case cases[] = {
      {"current design, valid tier", &current, 1, 1},
      {"another design", &other, 1, -1},
      {"no tier under edit", &current, -1, -1},
      {"index past the backup's tiers", &current, 3, -1},
  };
  for (const Case& c : cases) {
    context.index = c.index;
    const EditedTier e = FindEditedTier(*c.design);
    EXPECT_EQ(e.index, c.expected) << c.what;
    // The tier found is the backup's; the current design here has no tiers at all, so the index is
    // checked against the backup.
    EXPECT_EQ(e.tier, c.expected < 0 ? nullptr : &backup.tiers[1]) << c.what;
    EXPECT_EQ(e.backup, c.expected < 0 ? nullptr : &backup) << c.what;
  }

  SetDesignContext(nullptr);  // back to the do-nothing context
  // With a valid index set, only the removal of the fake context can explain the -1 below.
  context.index = 1;
  EXPECT_EQ(FindEditedTier(current).index, -1);
  // The default context must accept these calls when no application is installed.
  GetDesignContext().RequestRender();
  GetDesignContext().WarnNewerFileVersion();
}

}  // namespace
