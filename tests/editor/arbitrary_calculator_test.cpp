// The arbitrary-outline calculator on the rough block: one plane per listed
// index in list order, a flat facet at angle 0, the meet-point derivations
// and the nearest meet.

#include "editor/ArbitraryOutlineCutCalculator.h"
#include "tests/editor/EditorTestSupport.h"

namespace {

class ArbitraryCalculator : public editortest::EditorFixture {
 protected:
  void SetUp() override {
    EditorFixture::SetUp();
    CurrentCutCalculator = ArbitraryOutlineCalculator = &arbitrary;
  }
  void TearDown() override {
    ArbitraryOutlineCalculator = nullptr;
    EditorFixture::TearDown();
  }
  ArbitraryOutlineCutCalculator arbitrary;
};

TEST_F(ArbitraryCalculator, OnePlanePerListedIndexInListOrder) {
  EXPECT_EQ(arbitrary.angle, 45.0);
  EXPECT_EQ(arbitrary.GetDepth(), 2.0);
  arbitrary.side = CutCalculator::Crown;
  arbitrary.ownDepth = 0.9;
  arbitrary.indexes = {0, 48};
  arbitrary.Recompute();
  ASSERT_EQ(design->cutPlanes.size(), 2u);
  EXPECT_EQ(PlaneTeeth(), (std::vector<int>{0, 48}));  // index angles 0 and 180
  EXPECT_EQ(design->cutPlanes[0].primary, 1);
  EXPECT_EQ(design->cutPlanes[1].primary, 0);
  editortest::ExpectNear(-design->cutPlanes[0].normal, CutFacetNormal(CutCalculator::Crown, 45.0, 0.0), 1e-12);
  EXPECT_EQ(CutFacetCount(), 2u);

  // A repeated index: two equal planes.
  arbitrary.indexes = {5, 5};
  arbitrary.Recompute();
  ASSERT_EQ(design->cutPlanes.size(), 2u);
  editortest::ExpectNear(design->cutPlanes[0].normal, design->cutPlanes[1].normal, 0.0);
}

TEST_F(ArbitraryCalculator, AngleZeroIsOneFlatPlaneAndAnEmptyListNone) {
  arbitrary.angle = 0.0;
  for (const std::vector<int32_t>& list : {std::vector<int32_t>{}, std::vector<int32_t>{3, 9}}) {
    arbitrary.indexes = list;
    arbitrary.side = CutCalculator::Crown;
    arbitrary.Recompute();
    ASSERT_EQ(design->cutPlanes.size(), 1u);
    editortest::ExpectNear(design->cutPlanes[0].normal, {0, 0, -1}, 0.0);  // the table
    arbitrary.side = CutCalculator::Pavilion;
    arbitrary.Recompute();
    editortest::ExpectNear(design->cutPlanes[0].normal, {0, 0, 1}, 0.0);  // a flat culet
  }
  arbitrary.indexes.clear();
  arbitrary.SetAngle(45.0);
  EXPECT_TRUE(design->cutPlanes.empty());
  EXPECT_EQ(arbitrary.nearestMeetDistance, CutCalculator::kNoMeet);
  EXPECT_EQ(CutFacetCount(), 0u);
}

TEST_F(ArbitraryCalculator, MeetPointsDeriveTheDepthAndTheAngle) {
  Mast();  // the derivations tell the mast without notification
  CurrentCutCalculator = &arbitrary;
  arbitrary.indexes = {24};
  arbitrary.side = CutCalculator::Crown;
  const Vec3d p0{0.9, 0.0, 0.5};
  arbitrary.AddMeetPoint(p0);
  const Vec3d m = CutFacetNormal(CutCalculator::Crown, 45.0, 90.0);
  EXPECT_NEAR(arbitrary.ownDepth, Dot(m, p0), 1e-12);
  EXPECT_NEAR(mastPanel->depthSlider->GetValue(), static_cast<float>(arbitrary.ownDepth), 1e-5f);

  // A second point straight along the facet's horizontal edge fixes no angle:
  // a flat angle becomes 10 and the depth follows the first point.
  arbitrary.angle = 0.0;
  arbitrary.AddMeetPoint({0.9, 0.5, 0.5});
  EXPECT_EQ(arbitrary.angle, 10.0);
  EXPECT_NEAR(arbitrary.ownDepth, Dot(CutFacetNormal(CutCalculator::Crown, 10.0, 90.0), p0), 1e-12);

  // Two points up the facet: the plane through them.
  arbitrary.ClearMeetPoints();
  arbitrary.AddMeetPoint({1.0, 0.0, 0.0});
  arbitrary.AddMeetPoint({0.0, 0.0, 1.0});
  EXPECT_NEAR(arbitrary.angle, 45.0, 1e-9);
  EXPECT_NEAR(arbitrary.ownDepth, std::sqrt(0.5), 1e-9);
}

TEST_F(ArbitraryCalculator, TheNearestMeetLiesUnderTheFirstPlane) {
  arbitrary.side = CutCalculator::Crown;
  arbitrary.indexes = {0};
  arbitrary.ownDepth = 1.6;
  arbitrary.Recompute();
  // The first facet at index 0 faces -y at 45 degrees: the cube corners
  // (+-1, -1, 1) lie 1.6 - sqrt(2) inside.
  EXPECT_NEAR(arbitrary.nearestMeetDistance, 1.6 - std::sqrt(2.0), 1e-9);
  EXPECT_NEAR(arbitrary.nearestMeetVertex.y, -1.0, 1e-12);
}

}  // namespace
