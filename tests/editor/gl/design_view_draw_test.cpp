// The design view under a real GL context: the pick ray against the GL
// camera, and whole frames of the wired core for a reviewer's eyes
// (test-output/design_view_*.png): a pending cut with its markers, the
// maximized view with its toolbar and the Add Meet prompt, and the edge
// meetpoint dialog open over it.

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>

#include "GlTestContext.h"
#include "app/PanelWiring.h"
#include "editor/CutCalculator.h"
#include "editor/DesignView.h"
#include "editor/EdgeMeetpointDialog.h"
#include "editor/MastView.h"
#include "framework/Clock.h"
#include "framework/ui/PointerManager.h"
#include "framework/ui/UIImageSelector.h"
#include "framework/ui/UIPrecisionSlider.h"
#include "tests/app/CoreTestSupport.h"
#include "tests/app/gl/WiredFrame.h"
#include "wiring/AppWiring.h"

namespace {

// A design-view pixel differs from the view background.
bool NearColour(GlTestContext::Pixel p, const float* c, int tolerance = 2) {
  auto ch = [tolerance](uint8_t v, float f) {
    return std::abs(static_cast<int>(v) - static_cast<int>(f * 255.0f + 0.5f)) <= tolerance;
  };
  return ch(p.r, c[0]) && ch(p.g, c[1]) && ch(p.b, c[2]);
}

class DesignViewFrame : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(gl.Ok());
    app = wiredframe::StartCore();
    ASSERT_NE(DesignViewInstance, nullptr);
  }
  void TearDown() override { wiredframe::StopCore(app); }
  DesignView& View() const { return *DesignViewInstance; }
  static void Frame() { wiredframe::CheckedFrame(); }

  // Where a design point lands on the virtual screen through the GL
  // matrices of the camera, clip space mapped onto the unrounded 3-D area.
  void ProjectWithGL(const Vec3f& p, float& x, float& y) const {
    const DesignView& v = View();
    const float top3 = v.Top3(), bottom3 = v.Bottom3();
    const float w = (v.view.right - v.view.left) * static_cast<float>(WindowPixelWidth) / VirtualScreenWidth;
    const float h = (bottom3 - top3) * static_cast<float>(WindowPixelHeight) / VirtualScreenHeight;
    const double hh = v.zoom, hw = hh * w / h;
    float projection[16], modelView[16];
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glOrtho(-hw, hw, -hh, hh, -20.0, 20.0);
    glGetFloatv(GL_PROJECTION_MATRIX, projection);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    glTranslatef(0.0f, 0.0f, -7.5f);
    glRotatef(v.tilt, 1.0f, 0.0f, 0.0f);
    glRotatef(v.spin, 0.0f, 0.0f, 1.0f);
    glGetFloatv(GL_MODELVIEW_MATRIX, modelView);
    glPopMatrix();
    // Column-major: eye = M p, clip = P eye.
    double eye[4], clip[4];
    const double in[4] = {p.x, p.y, p.z, 1.0};
    for (int r = 0; r < 4; ++r) {
      eye[r] = 0;
      for (int c = 0; c < 4; ++c) eye[r] += modelView[c * 4 + r] * in[c];
    }
    for (int r = 0; r < 4; ++r) {
      clip[r] = 0;
      for (int c = 0; c < 4; ++c) clip[r] += projection[c * 4 + r] * eye[c];
    }
    const double nx = clip[0] / clip[3], ny = clip[1] / clip[3];
    x = static_cast<float>(v.view.left + (nx + 1.0) * 0.5 * (v.view.right - v.view.left));
    y = static_cast<float>(bottom3 - (ny + 1.0) * 0.5 * (bottom3 - top3));
  }

  GlTestContext gl{1024, 768};  // outlives the core's release of its textures
  std::unique_ptr<coretest::CoreApp> app;
};

TEST_F(DesignViewFrame, ThePickRayIsTheInverseOfTheCamera) {
  DesignView& v = View();
  struct Pose {
    float tilt, spin, zoom;
    bool maximized;
  } poses[] = {{-90, 0, 1.4f, false}, {-60, 30, 1.4f, false}, {180, 180, 0.7f, false},
               {12.5f, 301, 1.5f, true}, {275, 95, 0.1f, true}};
  const Vec3f points[] = {{0, 0, 0}, {1, -1, 1}, {-0.3f, 0.8f, -0.6f}, {0.05f, 0.02f, 0.9f}};
  for (const Pose& pose : poses) {
    v.SetMaximized(pose.maximized);
    v.Layout();
    v.tilt = pose.tilt, v.spin = pose.spin, v.zoom = pose.zoom;
    for (const Vec3f& p : points) {
      float x, y;
      ProjectWithGL(p, x, y);
      Vec3f origin, direction;
      ASSERT_TRUE(v.PickRay(x, y, origin, direction));
      EXPECT_NEAR(Length(direction), 1.0f, 1e-6f);
      const float off = Length(Cross(p - origin, direction));
      EXPECT_LT(off, 1e-4f) << pose.tilt << " " << pose.spin << " " << pose.zoom << " at " << p.x << " " << p.y
                            << " " << p.z;
    }
  }
}

TEST_F(DesignViewFrame, APendingCutWithItsMarkers) {
  DesignView& v = View();
  MastView& mast = *MastViewInstance;
  mast.angleSlider->SetValue(41.0f);
  mast.depthSlider->SetValue(0.8f);
  ASSERT_GT(CurrentDesign->workingCopy->cutFacets.size(), 0u);
  // Nearly straight at the pavilion, where the index markers show.
  v.tilt = 172.0f, v.spin = 20.0f;
  Frame();
  Frame();
  EXPECT_GT(v.previewTimer, 1.5f);
  EXPECT_FALSE(gl.SavePng("design_view_pending_cut.png").empty());
  // The stone covers the middle of the 3-D area; the corner is background.
  const float cx = v.view.centreX, cy = 0.5f * (v.Top3() + v.Bottom3());
  EXPECT_FALSE(NearColour(gl.PixelAtVirtual(cx, cy), ThemeColours[ColourPanelBackground]));
  EXPECT_TRUE(NearColour(gl.PixelAtVirtual(v.view.left + 3, v.Top3() + 3), ThemeColours[ColourPanelBackground]));
}

TEST_F(DesignViewFrame, TheCrownFromAboveWithItsIndexNumbers) {
  DesignView& v = View();
  MastView& mast = *MastViewInstance;
  mast.OnNotify(mast.crownButton, UIEvents::Pressed);
  ASSERT_EQ(CurrentCutCalculator->side, CutCalculator::Crown);
  mast.angleSlider->SetValue(35.0f);
  mast.depthSlider->SetValue(0.85f);
  v.tilt = 8.0f, v.spin = 20.0f;
  Frame();
  EXPECT_FALSE(gl.SavePng("design_view_crown.png").empty());
}

TEST_F(DesignViewFrame, MaximizedWithTheToolbarAndTheAddMeetPrompt) {
  DesignView& v = View();
  app->View().SetLayout(MainView::LayoutDesign);
  FrameDelta = 0.1f;
  v.UpdateFrame();
  // A facet selected: Delete and Frost light up.
  v.tilt = -60.0f, v.spin = 30.0f;
  v.PickFacet(v.view.centreX, 0.5f * (v.Top3() + v.Bottom3()));
  ASSERT_NE(CurrentDesign->FindSelectedFacet(), nullptr);
  v.OnNotify(v.addMeetButton, UIEvents::Pressed);
  Frame();
  Frame();
  EXPECT_TRUE(v.solidButton->visible && v.deleteFacetButton->enabled);
  EXPECT_FALSE(v.addMeetButton->visible);
  EXPECT_FALSE(gl.SavePng("design_view_maximized_add_meet.png").empty());
  EXPECT_FALSE(NearColour(gl.PixelAtVirtual(v.solidButton->centreX, v.solidButton->centreY - 0.3f * v.solidButton->halfHeight),
                          ThemeColours[ColourPanelBackground]));
}

TEST_F(DesignViewFrame, TheEdgeMeetpointDialogOpen) {
  DesignView& v = View();
  v.tilt = -60.0f, v.spin = 30.0f;
  v.OnNotify(v.addMeetButton, UIEvents::Pressed);
  float x, y;
  ProjectWithGL({0.2f, -1, 1}, x, y);  // on the top front edge
  v.PickMeetPoint(x, y);
  UISelectEdgeMeetpointDialog& dialog = *v.edgeDialog;
  ASSERT_TRUE(dialog.IsShown());
  EXPECT_EQ(coretest::CoreApp::Root(), &dialog);
  Frame();
  Frame();
  EXPECT_FALSE(gl.SavePng("design_view_edge_dialog.png").empty());
  EXPECT_TRUE(NearColour(gl.PixelAtVirtual(dialog.titleBar.right - 60, 0.5f * (dialog.titleBar.top + dialog.titleBar.bottom) + 8),
                         ThemeColours[ColourDialogTitleBar], 3));
  dialog.OnNotify(dialog.addButton, UIEvents::Pressed);
  EXPECT_EQ(CurrentCutCalculator->meetPointCount, 1);
  EXPECT_FALSE(v.edgePointShown);
}

}  // namespace
