// The design's drawing under a real GL context: what each operation draws
// (counted in GL feedback mode), the client state it leaves behind, the
// outline vertex cap, the tier index checks, and a PNG of a block with a cut
// preview, a selected and a frosted facet (test-output/design_drawn.png), and
// of the real rough block with a recut preview (design_recut_drawn.png).

#include <gtest/gtest.h>

#include <GL/gl.h>

#include <cmath>
#include <functional>
#include <vector>

#include "GlTestContext.h"
#include "framework/gl/DrawPrimitives.h"
#include "framework/gl/UIResources.h"
#include "model/GemDesign.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

Facet MakeFacet(Vec3d normal, std::vector<Vec3d> polygon) {
  Facet f;
  f.normal = normal;
  f.polygon = std::move(polygon);
  return f;
}

Tier MakeTier(double angle, std::vector<Facet> facets) {
  Tier t;
  t.angle = angle;
  t.facets = std::move(facets);
  return t;
}

// A block of half sizes 0.8, 0.7, 0.5: culet, four girdle facets, table.
// With cutCorner the +x +y +z corner is cut away by the plane x + y + z = 1.5,
// as the working copy of a cut in progress shows it.
void BuildBlock(GemDesign& d, bool cutCorner = false) {
  const double a = 0.8, b = 0.7, c = 0.5;
  const Vec3d p0{a, 0.2, c}, p1{0.3, b, c}, p2{a, b, 0.0};  // where the plane meets the edges
  std::vector<Vec3d> east{{a, -b, -c}, {a, b, -c}, {a, b, c}, {a, -b, c}};
  std::vector<Vec3d> north{{a, b, -c}, {-a, b, -c}, {-a, b, c}, {a, b, c}};
  std::vector<Vec3d> table{{-a, -b, c}, {a, -b, c}, {a, b, c}, {-a, b, c}};
  if (cutCorner) {
    east = {{a, -b, -c}, {a, b, -c}, p2, p0, {a, -b, c}};
    north = {{a, b, -c}, {-a, b, -c}, {-a, b, c}, p1, p2};
    table = {{-a, -b, c}, {a, -b, c}, p0, p1, {-a, b, c}};
  }
  d.tiers.clear();
  const std::vector<Vec3d> culet{{-a, -b, -c}, {-a, b, -c}, {a, b, -c}, {a, -b, -c}};
  d.tiers.push_back(MakeTier(180, {MakeFacet({0, 0, -1}, culet)}));
  d.tiers.push_back(MakeTier(90, {
      MakeFacet({1, 0, 0}, east),
      MakeFacet({0, 1, 0}, north),
      MakeFacet({-1, 0, 0}, {{-a, b, -c}, {-a, -b, -c}, {-a, -b, c}, {-a, b, c}}),
      MakeFacet({0, -1, 0}, {{-a, -b, -c}, {a, -b, -c}, {a, -b, c}, {-a, -b, c}}),
  }));
  d.tiers.push_back(MakeTier(0, {MakeFacet({0, 0, 1}, table)}));
  d.BuildTriangles();
}

// A cut across the block's +x +y +z corner: its facet and its preview triangle.
void AddCornerCutPreview(GemDesign& d) {
  const Vec3d p0{0.8, 0.2, 0.5}, p1{0.3, 0.7, 0.5}, p2{0.8, 0.7, 0.0};
  const double s = 1.0 / std::sqrt(3.0);
  d.cutFacets.push_back(MakeFacet({s, s, s}, {p0, p1, p2}));
  TrianglePreviewArrays& pv = d.cutPreview;
  const Vec3d corners[3] = {p0, p1, p2};
  for (int k = 0; k < 3; ++k) {
    pv.positions[3 * k] = static_cast<float>(corners[k].x);
    pv.positions[3 * k + 1] = static_cast<float>(corners[k].y);
    pv.positions[3 * k + 2] = static_cast<float>(corners[k].z);
    pv.normals[3 * k] = pv.normals[3 * k + 1] = pv.normals[3 * k + 2] = static_cast<float>(s);
    pv.texCoords[2 * k] = kDesignTexCoordU;
    pv.texCoords[2 * k + 1] = kDesignTexCoordV;
  }
  pv.count = 1;
}

struct Counts {
  int triangles = 0;  // polygons in the feedback (every triangle of GL_TRIANGLES)
  int lines = 0;      // line segments (a loop of n vertices gives n)
};

// Runs the drawing in feedback mode and counts the primitives GL produced.
Counts CountPrimitives(const std::function<void()>& draw) {
  static std::vector<GLfloat> buffer(1 << 18);
  glFeedbackBuffer(static_cast<GLsizei>(buffer.size()), GL_3D, buffer.data());
  glRenderMode(GL_FEEDBACK);
  draw();
  const GLint n = glRenderMode(GL_RENDER);
  Counts c;
  EXPECT_GE(n, 0) << "feedback buffer overflow";
  for (GLint i = 0; i < n;) {
    const auto token = static_cast<GLint>(buffer[static_cast<size_t>(i++)]);
    if (token == GL_POLYGON_TOKEN) {
      const auto vertices = static_cast<GLint>(buffer[static_cast<size_t>(i++)]);
      i += 3 * vertices;
      ++c.triangles;
    } else if (token == GL_LINE_TOKEN || token == GL_LINE_RESET_TOKEN) {
      i += 6;
      ++c.lines;
    } else if (token == GL_PASS_THROUGH_TOKEN) {
      i += 1;
    } else {
      i += 3;  // points, bitmaps, pixel tokens
    }
  }
  return c;
}

class DesignDraw : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(gl.Ok());
    ASSERT_TRUE(LoadTestResources(false, 60.0f));
    // A 3-D view the size of the design, as the design view sets one up.
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(-1.5, 1.5, -1.5, 1.5, -3, 3);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glRotatef(-60, 1, 0, 0);
    glRotatef(-125, 0, 0, 1);  // the +x +y +z corner towards the viewer
  }
  void TearDown() override { ReleaseTestResources(); }

  // Clears to the theme background and lights the scene from the upper right,
  // with depth testing, as the design view draws a stone.
  void BeginLitScene() {
    gl.Clear(ThemeColours[ColourPanelBackground][0], ThemeColours[ColourPanelBackground][1],
             ThemeColours[ColourPanelBackground][2], 1);
    glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_LIGHTING);
    glEnable(GL_LIGHT0);
    glEnable(GL_NORMALIZE);
    glEnable(GL_COLOR_MATERIAL);
    const float lightDir[4] = {0.3f, 0.6f, 1.0f, 0.0f};
    glPushMatrix();
    glLoadIdentity();
    glLightfv(GL_LIGHT0, GL_POSITION, lightDir);
    glPopMatrix();
  }

  GlTestContext gl{512, 512};
  GemDesign design;
};

}  // namespace

TEST_F(DesignDraw, EachOperationDrawsItsPrimitivesAndRestoresTheClientArrays) {
  BuildBlock(design);
  AddCornerCutPreview(design);
  design.tiers[1].facets[2].frosting = 0.5f;
  design.tiers[0].facets[0].frosting = 0.5f;
  design.tiers[0].visible = 0;  // hidden: no mesh or visible outlines, but frosted and crown/pavilion
  design.tiers[2].guide = 1;
  design.BuildTriangles();
  const float normal[4] = {0, 0, 1, 1}, selected[4] = {1, 0, 0, 1};

  struct Case {
    const char* what;
    std::function<void()> draw;
    Counts expected;
  };
  const Case cases[] = {
      {"mesh of the visible tiers", [&] { design.DrawMesh(); }, {10, 0}},
      {"outlines of the visible tiers", [&] { design.DrawFacetOutlines(); }, {0, 20}},
      {"cut preview", [&] { design.DrawCutFacets(); }, {1, 0}},
      {"empty primary preview", [&] { design.DrawPrimaryCutFacets(); }, {0, 0}},
      {"cut facet outlines", [&] { design.DrawCutFacetOutlines(); }, {0, 3}},
      {"girdle tier facets", [&] { design.DrawTierFacets(1, normal, selected); }, {8, 0}},
      {"frosted facets, hidden tier too", [&] { design.DrawFrostedFacets(); }, {4, 0}},
      {"guide tier outlines", [&] { design.DrawGuideTierOutlines(); }, {0, 4}},
      {"crown outlines", [&] { design.DrawCrownOutlines(); }, {0, 4}},
      {"pavilion outlines, hidden tier too", [&] { design.DrawPavilionOutlines(); }, {0, 20}},
      {"outlines facing +x", [&] { design.DrawOutlinesFacingX(); }, {0, 4}},
      {"outlines facing +y", [&] { design.DrawOutlinesFacingY(); }, {0, 4}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Counts got = CountPrimitives(c.draw);
    EXPECT_EQ(got.triangles, c.expected.triangles);
    EXPECT_EQ(got.lines, c.expected.lines);
    EXPECT_TRUE(glIsEnabled(GL_VERTEX_ARRAY));
    EXPECT_TRUE(glIsEnabled(GL_TEXTURE_COORD_ARRAY));
    EXPECT_FALSE(glIsEnabled(GL_NORMAL_ARRAY));
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    // The operations that lock release the mutex again.
    EXPECT_TRUE(design.mutex.try_lock());
    design.mutex.unlock();
  }
  // Frosting leaves 2-D texturing off and the controls atlas bound.
  EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
  EXPECT_EQ(GetBoundTexture(), gUIResources->ControlsTexture());
}

TEST_F(DesignDraw, NothingWithoutTrianglesOrGLArrays) {
  BuildBlock(design);
  design.triangles.clear();  // tiers stay
  EXPECT_EQ(CountPrimitives([&] { design.DrawFacetOutlines(); }).lines, 0);
  EXPECT_EQ(CountPrimitives([&] { design.DrawCrownOutlines(); }).lines, 0);
  EXPECT_EQ(CountPrimitives([&] { design.DrawMesh(); }).triangles, 0);
  design.BuildTriangles();
  design.DiscardGLArrays();
  EXPECT_EQ(CountPrimitives([&] { design.DrawMesh(); }).triangles, 0);
  EXPECT_EQ(CountPrimitives([&] { design.DrawCutFacetOutlines(); }).lines, 0);  // no cut facets
}

TEST_F(DesignDraw, TierIndexOutOfRangeOrHiddenTierDrawsNothingAndSetsNoColour) {
  BuildBlock(design);
  const float normal[4] = {0, 1, 0, 1}, selected[4] = {1, 0, 0, 1};
  const float sentinel[4] = {0.25f, 0.5f, 0.75f, 1.0f};
  design.tiers[2].visible = 0;
  for (int index : {-1, -1000, 3, 1000, 2}) {
    SCOPED_TRACE(index);
    glColor4fv(sentinel);
    EXPECT_EQ(CountPrimitives([&] { design.DrawTierFacets(index, normal, selected); }).triangles, 0);
    float now[4];
    glGetFloatv(GL_CURRENT_COLOR, now);
    for (int k = 0; k < 4; ++k) EXPECT_FLOAT_EQ(now[k], sentinel[k]);
  }
}

TEST_F(DesignDraw, FacetOutlineIsCappedAtTheScratchSize) {
  BuildBlock(design);
  std::vector<Vec3d> ring(7000);
  for (size_t i = 0; i < ring.size(); ++i) {
    const double t = 2 * kPi * static_cast<double>(i) / static_cast<double>(ring.size());
    ring[i] = {0.9 * std::cos(t), 0.9 * std::sin(t), 0.5};
  }
  design.tiers[2].facets[0].polygon = ring;
  design.cutFacets.push_back(MakeFacet({0, 0, 1}, ring));
  EXPECT_EQ(CountPrimitives([&] { design.DrawFacetOutlines(); }).lines, 4 + 16 + kOutlineScratchVertices);
  EXPECT_EQ(CountPrimitives([&] { design.DrawCutFacetOutlines(); }).lines, kOutlineScratchVertices);
}

TEST_F(DesignDraw, BlockWithCutPreviewSelectedAndFrostedFacets) {
  BuildBlock(design, true);
  AddCornerCutPreview(design);
  design.tiers[1].facets[1].frosting = 0.5f;         // the +y girdle facet
  design.tiers[1].facets[0].state = kFacetSelected;  // the +x girdle facet
  design.BuildTriangles();

  BeginLitScene();

  BindControlsAtlas();
  glEnable(GL_POLYGON_OFFSET_FILL);
  glPolygonOffset(1, 1);
  glColor4fv(ThemeColours[ColourDesignSurface]);
  design.DrawMesh();
  const float tint[4] = {0.3f, 0.3f, 0.8f, 0.6f};
  design.DrawTierFacets(1, tint, ThemeColours[ColourAccent]);
  glColor4f(1, 1, 1, 1);
  design.DrawFrostedFacets();
  glEnable(GL_TEXTURE_2D);
  glColor4f(0.9f, 0.3f, 0.2f, 0.8f);
  design.DrawCutFacets();
  glDisable(GL_POLYGON_OFFSET_FILL);
  glDisable(GL_LIGHTING);
  glDisable(GL_TEXTURE_2D);
  glColor4fv(ThemeColours[ColourDesignLines]);
  design.DrawFacetOutlines();
  glColor4f(1, 1, 0, 1);
  design.DrawCutFacetOutlines();
  glEnable(GL_TEXTURE_2D);
  glDisable(GL_DEPTH_TEST);
  EXPECT_FALSE(gl.SavePng("design_drawn.png").empty());

  // The block covers the middle; the corners show the background.
  const GlTestContext::Pixel middle = gl.PixelAt(256, 256);
  const GlTestContext::Pixel corner = gl.PixelAt(4, 4);
  EXPECT_NE(middle.r + middle.g + middle.b, corner.r + corner.g + corner.b);
  EXPECT_NEAR(corner.r, 255 * ThemeColours[ColourPanelBackground][0], 2);
  EXPECT_TRUE(glIsEnabled(GL_TEXTURE_COORD_ARRAY));
  EXPECT_FALSE(glIsEnabled(GL_NORMAL_ARRAY));
}

// The rough block as the cutting engine makes it, with its four top corners
// cut by one primary plane and three symmetry copies, drawn the way the design
// view draws a cut in progress: the working copy's mesh, the primary and the
// other cut previews, the outlines and the cut facet outlines.
TEST_F(DesignDraw, RoughBlockWithARealRecutPreview) {
  const double s = 0.75;
  design.MakeRoughBlock(s);
  const double r = 1.0 / std::sqrt(3.0);
  const double corners[4][2] = {{1, 1}, {-1, 1}, {-1, -1}, {1, -1}};
  for (int k = 0; k < 4; ++k) {
    CutPlane plane;  // keeps x' + y' + z <= 1.5, x' and y' signed towards the corner
    plane.normal = {-corners[k][0] * r, -corners[k][1] * r, -r};
    plane.offset = 1.5 * r;
    plane.primary = k == 0 ? 1 : 0;
    design.AddCutPlane(plane);
  }
  design.Recut(false, true);
  ASSERT_TRUE(design.workingCopy);
  GemDesign& copy = *design.workingCopy;
  ASSERT_EQ(copy.cutFacets.size(), 4u);
  ASSERT_EQ(copy.primaryPreview.count, 1);
  ASSERT_EQ(copy.cutPreview.count, 3);

  // The cuts meet at the middles of the top edges: culet 4 edges, girdle
  // pentagons (5 each), a diamond table (4); n - 2 mesh triangles per facet.
  struct Case {
    const char* what;
    std::function<void()> draw;
    Counts expected;
  };
  const Case cases[] = {
      {"mesh of the cut block", [&] { copy.DrawMesh(); }, {16, 0}},
      {"primary cut preview", [&] { copy.DrawPrimaryCutFacets(); }, {1, 0}},
      {"symmetry cut previews", [&] { copy.DrawCutFacets(); }, {3, 0}},
      {"outlines of the cut block", [&] { copy.DrawFacetOutlines(); }, {0, 28}},
      {"cut facet outlines", [&] { copy.DrawCutFacetOutlines(); }, {0, 12}},
      {"the design itself is still the whole block", [&] { design.DrawFacetOutlines(); }, {0, 24}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Counts got = CountPrimitives(c.draw);
    EXPECT_EQ(got.triangles, c.expected.triangles);
    EXPECT_EQ(got.lines, c.expected.lines);
    EXPECT_TRUE(glIsEnabled(GL_TEXTURE_COORD_ARRAY));
    EXPECT_FALSE(glIsEnabled(GL_NORMAL_ARRAY));
  }

  BeginLitScene();
  BindControlsAtlas();
  glEnable(GL_POLYGON_OFFSET_FILL);
  glPolygonOffset(1, 1);
  glColor4fv(ThemeColours[ColourDesignSurface]);
  copy.DrawMesh();
  glColor4f(0.9f, 0.3f, 0.2f, 1);
  copy.DrawPrimaryCutFacets();
  glColor4f(0.2f, 0.5f, 0.9f, 1);
  copy.DrawCutFacets();
  glDisable(GL_POLYGON_OFFSET_FILL);
  glDisable(GL_LIGHTING);
  glDisable(GL_TEXTURE_2D);
  glColor4f(0, 0, 0, 1);
  copy.DrawFacetOutlines();
  glColor4f(1, 1, 0, 1);
  copy.DrawCutFacetOutlines();
  glEnable(GL_TEXTURE_2D);
  glDisable(GL_DEPTH_TEST);
  EXPECT_FALSE(gl.SavePng("design_recut_drawn.png").empty());

  // The primary cut faces the viewer in the middle of the picture.
  const GlTestContext::Pixel middle = gl.PixelAt(256, 256);
  EXPECT_GT(middle.r, middle.b);
  const GlTestContext::Pixel corner = gl.PixelAt(4, 4);
  EXPECT_NEAR(corner.r, 255 * ThemeColours[ColourPanelBackground][0], 2);
}
