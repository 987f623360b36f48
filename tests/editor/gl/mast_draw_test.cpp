// The mast panel and the plane markers under a real GL context, for a
// reviewer's eyes: the panel in the cut mode with and without meet points,
// in the tangent-ratio mode and split in the rotate mode
// (test-output/mast_mode*.png), and the rough block with a cut preview and
// its plane markers (test-output/mast_plane_markers.png).

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cmath>
#include <algorithm>
#include <memory>
#include <vector>

#include "GlTestContext.h"
#include "base/AppState.h"
#include "framework/Clock.h"
#include "framework/gl/DrawPrimitives.h"
#include "framework/gl/UIResources.h"
#include "editor/ArbitraryOutlineCutCalculator.h"
#include "tests/editor/EditorTestSupport.h"
#include "tests/model/RoundBrilliant.h"

namespace {

class MastDraw : public editortest::EditorFixture {
 protected:
  void SetUp() override {
    ASSERT_TRUE(gl.Ok());
    ASSERT_TRUE(LoadTestResources(false, 60.0f));
    UIMetrics.Update(1024, 768, gl.VirtualHeight(), 1.0f);
    EditorFixture::SetUp();
    Mast().Layout();
    FrameDelta = 0.25f;
  }
  void TearDown() override {
    EditorFixture::TearDown();
    ReleaseTestResources();
  }

  // One frame: the window background, then the panel.
  void Frame() {
    const float* bg = ThemeColours[ColourWindowBackground];
    gl.Clear(bg[0], bg[1], bg[2], 1);
    gl.SetupUIState();
    mastPanel->Draw();
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    EXPECT_EQ(ClipRectDepth(), 0);
  }

  // The pixel is the panel fill (not a control drawn over it).
  bool IsPanelFill(float x, float y) const {
    const GlTestContext::Pixel p = gl.PixelAtVirtual(x, y);
    const float* c = ThemeColours[ColourPanelFill];
    auto near = [](uint8_t v, float f) {
      return std::abs(static_cast<int>(v) - static_cast<int>(f * 255.0f + 0.5f)) <= 2;
    };
    return near(p.r, c[0]) && near(p.g, c[1]) && near(p.b, c[2]);
  }

  // The working copy with its cut preview, seen from above at an angle, and
  // the calculator's plane markers, which leave the matrix and depth writes
  // as they found them.
  void DrawStoneAndMarkers(CutCalculator& markers) {
    const float* bg = ThemeColours[ColourPanelBackground];
    gl.Clear(bg[0], bg[1], bg[2], 1);
    glClear(GL_DEPTH_BUFFER_BIT);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(-1.6, 1.6, -1.2, 1.2, -4, 4);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glRotatef(-60, 1, 0, 0);
    glRotatef(-20, 0, 0, 1);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    BindControlsAtlas();
    GemDesign& work = *design->workingCopy;
    glColor4fv(ThemeColours[ColourDesignSurface]);
    work.DrawMesh();
    glColor4f(0.9f, 0.4f, 0.2f, 1);
    work.DrawCutFacets();
    work.DrawPrimaryCutFacets();
    glColor4fv(ThemeColours[ColourDesignLines]);
    glDisable(GL_TEXTURE_2D);
    work.DrawFacetOutlines();
    work.DrawCutFacetOutlines();
    glEnable(GL_TEXTURE_2D);

    float before[16], after[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, before);
    markers.DrawPreview(2.0f);
    glGetFloatv(GL_MODELVIEW_MATRIX, after);
    for (int i = 0; i < 16; ++i) EXPECT_FLOAT_EQ(after[i], before[i]);
    GLboolean depthWrites = GL_FALSE;
    glGetBooleanv(GL_DEPTH_WRITEMASK, &depthWrites);
    EXPECT_EQ(depthWrites, GL_TRUE);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    glDisable(GL_DEPTH_TEST);
  }

  GlTestContext gl{1024, 768};
};

TEST_F(MastDraw, CutModeWithAndWithoutMeetPoints) {
  calculator.side = CutCalculator::Crown;
  mastPanel->SetAngle(false, 37.5f);
  mastPanel->SetDepth(false, 1.25f);
  Frame();
  EXPECT_FALSE(gl.SavePng("mast_mode0.png").empty());
  UIPrecisionSlider& depth = *mastPanel->depthSlider;
  EXPECT_FALSE(IsPanelFill(depth.boxCentreX, depth.boxCentreY));  // the track
  EXPECT_TRUE(IsPanelFill(mastPanel->right - 1.5f * UIMetrics[MetricMargin], mastPanel->centreY));

  // A picked meet point: the depth comes from it, so its controls go and
  // the angle controls move to the middle.
  calculator.AddMeetPoint({0, -0.5, 0.9});
  Frame();
  EXPECT_FALSE(gl.SavePng("mast_mode0_meets.png").empty());
  EXPECT_FALSE(depth.visible || mastPanel->jumpButton->visible || mastPanel->meetButton->visible);
  EXPECT_TRUE(IsPanelFill(depth.boxCentreX, depth.boxCentreY));
  EXPECT_NEAR(mastPanel->angleSlider->boxCentreX, mastPanel->centreX, 0.01f);

  calculator.ClearMeetPoints();
  Frame();
  EXPECT_TRUE(depth.visible && mastPanel->jumpButton->visible && mastPanel->meetButton->visible);
}

TEST_F(MastDraw, TangentRatioModeShowsTheReferenceTiers) {
  testutil::CutRoundBrilliant(*design, 8);
  ASSERT_TRUE(design->BeginTangentRatio());
  mastPanel->SetMode(MastView::ModeTangentRatio, true);
  mastPanel->pavilionRatioSlider->SetValue(0.5f);
  mastPanel->crownRatioSlider->SetValue(-0.5f);
  Frame();
  EXPECT_FALSE(gl.SavePng("mast_mode1.png").empty());
  EXPECT_LT(mastPanel->flashTime, 1.0f);  // the flash fades by the frame time

  // Tiers deleted under the mode: the references point past the lists.
  mastPanel->pavilionRefTier = 100;
  mastPanel->crownRefTier = static_cast<int32_t>(design->tiers.size());
  Frame();
}

TEST_F(MastDraw, RotateModeSplitAndLocked) {
  testutil::CutRoundBrilliant(*design, 8);
  mastPanel->SetMode(MastView::ModeRotateIndex, false);
  mastPanel->splitCheckbox->OnPointerDown(0, 0, 0);
  mastPanel->crownRotateSlider->SetValue(1.0f);
  mastPanel->pavilionRotateSlider->SetValue(-2.0f);
  Frame();
  EXPECT_FALSE(gl.SavePng("mast_mode2_split.png").empty());
  // The rows were drawn where they answer presses.
  EXPECT_EQ(mastPanel->HitTest(0, mastPanel->splitCheckbox->centreX, mastPanel->splitCheckbox->centreY), mastPanel->splitCheckbox);
  EXPECT_EQ(mastPanel->HitTest(0, mastPanel->lockSymCheckbox->centreX, mastPanel->lockSymCheckbox->centreY),
            mastPanel->lockSymCheckbox);
}

TEST_F(MastDraw, PlaneMarkersLieOnTheFacetPlanes) {
  calculator.side = CutCalculator::Crown;
  calculator.mirrorTeeth = 2;
  mastPanel->SetAngle(false, 40.0f);
  mastPanel->SetDepth(false, 1.1f);
  ASSERT_GT(CutFacetCount(), 0u);

  DrawStoneAndMarkers(calculator);
  EXPECT_FALSE(gl.SavePng("mast_plane_markers.png").empty());
}

TEST_F(MastDraw, TheArbitraryCalculatorMarksItsFirstIndexInWhite) {
  ArbitraryOutlineCutCalculator arbitrary;
  CurrentCutCalculator = ArbitraryOutlineCalculator = &arbitrary;
  arbitrary.side = CutCalculator::Crown;
  arbitrary.indexes = {0, 30};
  mastPanel->SetAngle(false, 40.0f);
  mastPanel->SetDepth(false, 1.1f);
  ASSERT_EQ(CutFacetCount(), 2u);
  DrawStoneAndMarkers(arbitrary);
  EXPECT_FALSE(gl.SavePng("arbitrary_plane_marker.png").empty());
  CurrentCutCalculator = BasicCalculator;
  ArbitraryOutlineCalculator = nullptr;
}

TEST_F(MastDraw, AMarkerIsARectangleJustOutsideTheFacetPlane) {
  // Object coordinates come back from feedback through a projection of
  // [-4, 4] on every axis and the identity model-view.
  glViewport(0, 0, 1024, 768);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glOrtho(-4, 4, -4, 4, -4, 4);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  BindControlsAtlas();
  const struct {
    int32_t side;
    double angle, position, depth;
  } rows[] = {{CutCalculator::Crown, 40, 45, 1.1},
              {CutCalculator::Pavilion, 41, 90, 0.9},
              {CutCalculator::Crown, 0, 0, 0.7}};
  for (const auto& r : rows) {
    calculator.side = r.side;
    calculator.cutAngle = r.angle;
    calculator.positionAngle = r.position;
    calculator.depth = r.depth;
    std::vector<GLfloat> buffer(4096);
    glFeedbackBuffer(static_cast<GLsizei>(buffer.size()), GL_3D, buffer.data());
    glRenderMode(GL_FEEDBACK);
    calculator.DrawPreview(1.0f);
    const GLint n = glRenderMode(GL_RENDER);
    ASSERT_GT(n, 0);
    const Vec3d m = CutFacetNormal(r.side, r.angle, r.position);
    std::vector<Vec3d> points;
    for (GLint i = 0; i < n;) {
      if (buffer[static_cast<size_t>(i++)] != GL_POLYGON_TOKEN) continue;
      const auto count = static_cast<GLint>(buffer[static_cast<size_t>(i++)]);
      for (GLint k = 0; k < count; ++k, i += 3) {
        const GLfloat* w = &buffer[static_cast<size_t>(i)];
        points.push_back({(w[0] / 1024.0 * 2 - 1) * 4, (w[1] / 768.0 * 2 - 1) * 4, -(w[2] * 2 - 1) * 4});
      }
    }
    ASSERT_FALSE(points.empty());
    Vec3d centre;
    for (const Vec3d& p : points) {
      EXPECT_NEAR(Dot(m, p), r.depth + 0.01, 1e-4);
      centre = centre + p * (1.0 / static_cast<double>(points.size()));
    }
    // Centred on the foot of the perpendicular from the centre, 1 x 2.
    editortest::ExpectNear(centre, m * (r.depth + 0.01), 1e-4);
    double longest = 0;
    for (const Vec3d& p : points) longest = std::max(longest, Length(p - centre));
    EXPECT_NEAR(longest, std::sqrt(1.25), 1e-4);
  }
}

}  // namespace
