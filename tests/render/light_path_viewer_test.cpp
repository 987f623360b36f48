// The light path viewer: rays traced through the stone (entry, internal
// reflections, exit, the bound on trapped rays) and the dialog's input inside
// the started core.
#include <gtest/gtest.h>

#include <cmath>

#include "app/AppEntry.h"
#include "app/PanelWiring.h"
#include "app/Panels.h"
#include "framework/ui/KeyCodes.h"
#include "framework/ui/UIClock.h"
#include "framework/ui/UIImageSelector.h"
#include "framework/ui/UIPropertySlider.h"
#include "model/GemDesign.h"
#include "render/LightPathViewer.h"
#include "render/RenderView.h"
#include "tests/app/CoreTestSupport.h"
#include "tests/model/ModelTestUtil.h"
#include "tests/model/RoundBrilliant.h"
#include "wiring/AppWiring.h"

namespace {

float gNow = 100.0f;
float TestClock() { return gNow; }

bool Filled(const LightPathPoint& p) {
  for (int i = 1; i < LightPathPoint::kCount; ++i)
    if (!(p.points[i] == Vec3f{0.0f, 0.0f, 0.0f})) return true;
  return false;
}

TEST(LightPathTracer, AGrazingEntryReflectsOffTheOutside) {
  // One facet at z = 0 facing up, met at 0.0001 below the horizontal.
  std::vector<Triangle> floor(1);
  floor[0].corners[0] = {-10.0f, -10.0f, 0.0f};
  floor[0].corners[1] = {10.0f, -10.0f, 0.0f};
  floor[0].corners[2] = {0.0f, 10.0f, 0.0f};
  floor[0].normal = {0.0f, 0.0f, 1.0f};
  LightPathTracer tracer{&floor, 40.49f};
  LightPath ray;
  ray.points.emplace_back();
  const Vec3f d = {1.0f, 0.0f, -0.0001f};
  const Vec3f origin = {-5.0f, 0.0f, 0.0005f};
  ray.points[0].points[0] = origin;
  tracer.TraceRay(ray, origin, d * (1.0f / Length(d)), nullptr, 0, false, true, 1.54f, 1.0f);
  ASSERT_EQ(3u, ray.points.size());
  EXPECT_GT(ray.points[2].points[0].z, 0.0f);  // the stub leaves upward, outside
  EXPECT_TRUE(Filled(ray.points[1]));
  EXPECT_FALSE(Filled(ray.points[2]));
}

TEST(LightPathTracer, ATrappedRayStopsAtTheBound) {
  GemDesign cube;
  testutil::MakeCube(cube, 1.0);
  cube.BuildTriangles();
  ASSERT_FALSE(cube.triangles.empty());
  LightPathTracer tracer{&cube.triangles, 5.7f};
  LightPath ray;
  ray.points.emplace_back();
  Vec3f d = {1.0f, 0.7f, 0.5f};
  d = d * (1.0f / Length(d));
  // At index 10 every face reflects totally: the ray never leaves the cube.
  tracer.TraceRay(ray, {0.1f, 0.0f, 0.0f}, d, nullptr, 0, true, false, 10.0f, 1.0f);
  EXPECT_EQ(size_t(LightPathTracer::kMaxSegments), ray.points.size() - 1);
  for (const LightPathPoint& p : ray.points) EXPECT_TRUE(std::isfinite(p.points[0].x));
}

TEST(LightPathTracer, RotationAboutAnAxisKeepsTheLength) {
  Vec3f v = {1.0f, 0.0f, 0.0f};
  RotateAboutAxis(v, {0.0f, 0.0f, 1.0f}, 3.14159265f / 2.0f);
  EXPECT_NEAR(0.0f, v.x, 1e-6);
  EXPECT_NEAR(1.0f, v.y, 1e-6);
}

struct ViewerFixture : ::testing::Test {
  ViewerFixture() {
    InstallAppWiring();
    UIPressClock = TestClock;
  }
  ~ViewerFixture() override {
    UIPressClock = nullptr;
    SetPanelWiring(nullptr);
  }
  UILightrayViewer* ShowRound() {
    testutil::CutRoundBrilliant(*CurrentDesign);
    CurrentDesign->BuildTriangles();
    CurrentDesign->Measure();
    CurrentDesign->CancelResizeGirdle();  // the working copy shows the design
    RenderViewInstance->indexSlider->SetValue(1.54f);
    HandleMenuCommand(3, 3);
    auto* viewer = dynamic_cast<UILightrayViewer*>(MainViewInstance->lightPathViewer.dialog);
    if (viewer) viewer->LayoutWindow();
    return viewer;
  }
  static float CentreX(const UILightrayViewer* v) { return 0.5f * (v->viewArea.left + v->viewArea.right); }
  static float CentreY(const UILightrayViewer* v) { return 0.5f * (v->viewArea.top + v->viewArea.bottom); }
  void Press(UILightrayViewer* v, float x, float y) {
    gNow += 1.0f;  // never a double click unless the test says so
    v->OnPointerDown(0, x, y);
    v->OnPointerUp(0, x, y);
  }
};

TEST_F(ViewerFixture, ACtrlClickOnTheStoneAddsARayOneBesideItNothing) {
  coretest::CoreApp core;
  UILightrayViewer* v = ShowRound();
  ASSERT_NE(nullptr, v);
  EXPECT_TRUE(v->IsShown());
  EXPECT_NEAR(40.49f, v->criticalAngle, 0.005f);
  ASSERT_FALSE(v->triangles.empty());

  HandleKeyDown(KeyCodes::Command);
  Press(v, CentreX(v) + 3.0f, CentreY(v) + 5.0f);
  ASSERT_EQ(1u, v->rays.size());
  const LightPath& ray = v->rays[0];
  ASSERT_GE(ray.points.size(), 3u);
  const Vec3f start = ray.points[0].points[0], entry = ray.points[1].points[0];
  EXPECT_NEAR(1.25f, Length(entry - start), 1e-4);
  const size_t n = ray.points.size();
  EXPECT_NEAR(0.5f, Length(ray.points[n - 1].points[0] - ray.points[n - 2].points[0]), 1e-4);
  // Arrowheads at the hits only.
  EXPECT_FALSE(Filled(ray.points.front()));
  EXPECT_FALSE(Filled(ray.points.back()));
  for (size_t i = 1; i + 1 < n; ++i) EXPECT_TRUE(Filled(ray.points[i]));

  Press(v, v->viewArea.left + 2.0f, v->viewArea.top + 2.0f);  // beside the stone
  EXPECT_EQ(1u, v->rays.size());

  // Without a recut working copy the design itself is shown and traced.
  HandleKeyUp(KeyCodes::Command);
  v->Hide();
  CurrentDesign->workingCopy.reset();
  HandleMenuCommand(3, 3);
  ASSERT_FALSE(v->triangles.empty());
  HandleKeyDown(KeyCodes::Command);
  Press(v, CentreX(v) + 3.0f, CentreY(v) + 5.0f);
  ASSERT_EQ(1u, v->rays.size());

  // 'D' alone does nothing; Ctrl-D clears and passes the key on.
  HandleKeyUp(KeyCodes::Command);
  EXPECT_FALSE(v->OnKey('D'));
  EXPECT_EQ(1u, v->rays.size());
  HandleKeyDown(KeyCodes::Command);
  EXPECT_FALSE(v->OnKey('d'));
  EXPECT_TRUE(v->rays.empty());
  HandleKeyUp(KeyCodes::Command);
}

TEST_F(ViewerFixture, ArmingFiresOneRayAndPressesRotateOtherwise) {
  coretest::CoreApp core;
  UILightrayViewer* v = ShowRound();
  ASSERT_NE(nullptr, v);
  v->OnNotify(v->fireButton, 0);
  EXPECT_EQ(1, v->fireArmed);
  Press(v, CentreX(v), CentreY(v) + 10.0f);
  EXPECT_EQ(1u, v->rays.size());
  EXPECT_EQ(0, v->fireArmed);
  // Unarmed, a drag in the view rotates it.
  gNow += 1.0f;
  v->OnPointerDown(0, CentreX(v), CentreY(v));
  v->OnPointerMove(0, CentreX(v) + 20.0f, CentreY(v) + 10.0f);
  v->OnPointerUp(0, CentreX(v) + 20.0f, CentreY(v) + 10.0f);
  EXPECT_EQ(1u, v->rays.size());
  EXPECT_NEAR(20.0f * 0.5f * v->zoom, v->targetZ, 1e-4);
  EXPECT_NEAR(10.0f * 0.5f * v->zoom, v->targetX, 1e-4);
  // Two Ctrl-clicks within 0.33 s: the second turns the view to the top.
  v->OnNotify(v->sideButton, 0);
  EXPECT_FLOAT_EQ(-90.0f, v->targetX);
  EXPECT_FLOAT_EQ(90.0f, v->targetZ);
  HandleKeyDown(KeyCodes::Command);
  gNow += 1.0f;
  v->OnPointerDown(0, CentreX(v), CentreY(v));
  v->OnPointerUp(0, CentreX(v), CentreY(v));
  gNow += 0.2f;
  v->OnPointerDown(0, CentreX(v) + 1.0f, CentreY(v));
  v->OnPointerUp(0, CentreX(v) + 1.0f, CentreY(v));
  HandleKeyUp(KeyCodes::Command);
  EXPECT_EQ(0.0f, v->targetX);
  EXPECT_EQ(0.0f, v->targetZ);
  // The wheel zooms within 0.1 to 1.5.
  v->OnScroll(100, CentreX(v), CentreY(v));
  EXPECT_FLOAT_EQ(1.5f, v->zoom);
  v->OnScroll(-100, CentreX(v), CentreY(v));
  EXPECT_FLOAT_EQ(0.1f, v->zoom);
  // '2' turns to the front view; the close button hides the dialog.
  EXPECT_TRUE(v->OnKey('2'));
  EXPECT_FLOAT_EQ(-90.0f, v->targetX);
  v->OnNotify(v->closeButton, 0);
  EXPECT_FALSE(v->IsShown());
}

}  // namespace
