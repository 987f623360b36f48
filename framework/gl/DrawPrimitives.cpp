#include "framework/gl/DrawPrimitives.h"

#include <GL/gl.h>

#include "base/AppState.h"
#include "framework/gl/ClipRectStack.h"
#include "framework/gl/ControlsAtlas.h"

// The exact values of cos and sin at multiples of 22.5 degrees.
const float UnitCircleTable[16][2] = {
    {1.0f, 0.0f},
    {0.923879533f, 0.382683432f},
    {0.707106781f, 0.707106781f},
    {0.382683432f, 0.923879533f},
    {0.0f, 1.0f},
    {-0.382683432f, 0.923879533f},
    {-0.707106781f, 0.707106781f},
    {-0.923879533f, 0.382683432f},
    {-1.0f, 0.0f},
    {-0.923879533f, -0.382683432f},
    {-0.707106781f, -0.707106781f},
    {-0.382683432f, -0.923879533f},
    {0.0f, -1.0f},
    {0.382683432f, -0.923879533f},
    {0.707106781f, -0.707106781f},
    {0.923879533f, -0.382683432f},
};

namespace {

// Shared scratch arrays: a line, a quad, the three bands of a nine-patch.
float lineXY[2 * 2];
float quadXY[4 * 2];
float quadST[4 * 2];
float nineXY[24 * 2];
float nineST[24 * 2];

GLuint boundTexture = 0;
ClipRectStack clipStack;

// Untextured draws switch texturing and the texture-coordinate array off
// around the call and back on afterwards (the UI's fixed state has both on).
void BeginUntextured() {
  glDisable(GL_TEXTURE_2D);
  glDisableClientState(GL_TEXTURE_COORD_ARRAY);
}

void EndUntextured() {
  glEnable(GL_TEXTURE_2D);
  glEnableClientState(GL_TEXTURE_COORD_ARRAY);
}

// One untextured draw call of count points from xy in one colour.
void DrawUntextured(GLenum mode, const float* xy, int count, float r, float g, float b, float a) {
  BeginUntextured();
  glColor4f(r, g, b, a);
  glVertexPointer(2, GL_FLOAT, 0, xy);
  glDrawArrays(mode, 0, count);
  EndUntextured();
}

// The rectangle as a strip of four vertices, (left, top), (right, top),
// (left, bottom), (right, bottom), textured from quadST, which the caller has
// filled in the same order.
void DrawQuadStrip(float left, float top, float right, float bottom, float r, float g, float b,
                   float a) {
  quadXY[0] = left;  quadXY[1] = top;
  quadXY[2] = right; quadXY[3] = top;
  quadXY[4] = left;  quadXY[5] = bottom;
  quadXY[6] = right; quadXY[7] = bottom;
  glColor4f(r, g, b, a);
  glVertexPointer(2, GL_FLOAT, 0, quadXY);
  glTexCoordPointer(2, GL_FLOAT, 0, quadST);
  glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
}

void ApplyScissor() {
  const ScissorBox box = clipStack.Scissor();
  if (!box.enabled) {
    glDisable(GL_SCISSOR_TEST);
    return;
  }
  glEnable(GL_SCISSOR_TEST);
  glScissor(box.x, box.y, box.width, box.height);
}

}  // namespace

// ---------------------------------------------------------------------------
// Untextured primitives
// ---------------------------------------------------------------------------

void DrawLine(float x0, float y0, float x1, float y1, float r, float g, float b, float a) {
  lineXY[0] = x0;
  lineXY[1] = y0;
  lineXY[2] = x1;
  lineXY[3] = y1;
  DrawUntextured(GL_LINES, lineXY, 2, r, g, b, a);
}

void DrawRectOutline(float left, float top, float right, float bottom, float r, float g, float b,
                     float a) {
  DrawLine(left, top, right, top, r, g, b, a);
  DrawLine(right, top, right, bottom, r, g, b, a);
  DrawLine(right, bottom, left, bottom, r, g, b, a);
  DrawLine(left, bottom, left, top, r, g, b, a);
}

void DrawRectOutlineV(const UIRect& rect, const float colour[4]) {
  DrawRectOutline(rect.left, rect.top, rect.right, rect.bottom, colour[0], colour[1], colour[2],
                  colour[3]);
}

void DrawCircle(float cx, float cy, float radius, float r, float g, float b, float a) {
  float xy[16 * 2];
  for (int i = 0; i < 16; ++i) {
    xy[2 * i] = cx + UnitCircleTable[i][0] * radius;
    xy[2 * i + 1] = cy + UnitCircleTable[i][1] * radius;
  }
  DrawUntextured(GL_LINE_LOOP, xy, 16, r, g, b, a);
}

void FillCircle(float cx, float cy, float radius, float r, float g, float b, float a) {
  float xy[18 * 2];
  xy[0] = cx;
  xy[1] = cy;
  for (int i = 0; i <= 16; ++i) {
    const int k = i & 15;  // the 17th rim point repeats the first and closes the fan
    xy[2 * (i + 1)] = cx + UnitCircleTable[k][0] * radius;
    xy[2 * (i + 1) + 1] = cy + UnitCircleTable[k][1] * radius;
  }
  DrawUntextured(GL_TRIANGLE_FAN, xy, 18, r, g, b, a);
}

// ---------------------------------------------------------------------------
// Textured primitives
// ---------------------------------------------------------------------------

void DrawTexturedQuad(float left, float top, float right, float bottom, float s0, float t0, float s1,
                      float t1, float r, float g, float b, float a) {
  quadST[0] = s0; quadST[1] = t0;
  quadST[2] = s1; quadST[3] = t0;
  quadST[4] = s0; quadST[5] = t1;
  quadST[6] = s1; quadST[7] = t1;
  DrawQuadStrip(left, top, right, bottom, r, g, b, a);
}

void DrawTexturedQuadTransposed(float left, float top, float right, float bottom, float s0, float t0,
                                float s1, float t1, float r, float g, float b, float a) {
  // The texture's axes swapped: s runs down the rectangle and t across it.
  quadST[0] = s0; quadST[1] = t0;
  quadST[2] = s0; quadST[3] = t1;
  quadST[4] = s1; quadST[5] = t0;
  quadST[6] = s1; quadST[7] = t1;
  DrawQuadStrip(left, top, right, bottom, r, g, b, a);
}

void DrawNinePatch(float left, float top, float right, float bottom, float s0, float t0, float s1,
                   float t1, float r, float g, float b, float a, float cornerW, float cornerH) {
  // One atlas texel is drawn as 0.75 units; corners never shrink, so a
  // rectangle narrower than two corners draws them overlapping.
  const float cx = 0.75f * cornerW;
  const float cy = 0.75f * cornerH;
  const float cs = cornerW / static_cast<float>(ControlsAtlas::kWidth);
  const float ct = cornerH / static_cast<float>(ControlsAtlas::kHeight);
  const float xs[4] = {left, left + cx, right - cx, right};
  const float ss[4] = {s0, s0 + cs, s1 - cs, s1};
  const float ys[4] = {top, top + cy, bottom - cy, bottom};
  const float ts[4] = {t0, t0 + ct, t1 - ct, t1};

  // Three bands of 8 vertices: each walks the columns, upper row then lower row.
  int v = 0;
  for (int band = 0; band < 3; ++band) {
    for (int col = 0; col < 4; ++col) {
      for (int row = band; row <= band + 1; ++row) {
        nineXY[2 * v] = xs[col];
        nineXY[2 * v + 1] = ys[row];
        nineST[2 * v] = ss[col];
        nineST[2 * v + 1] = ts[row];
        ++v;
      }
    }
  }
  glColor4f(r, g, b, a);
  glVertexPointer(2, GL_FLOAT, 0, nineXY);
  glTexCoordPointer(2, GL_FLOAT, 0, nineST);
  for (int band = 0; band < 3; ++band) glDrawArrays(GL_TRIANGLE_STRIP, band * 8, 8);
}

void DrawPlainFill(float left, float top, float right, float bottom, float r, float g, float b,
                   float a) {
  const ControlsAtlas::Window w = ControlsAtlas::kWhitePatch;
  DrawTexturedQuad(left, top, right, bottom, w.s0, w.t0, w.s1, w.t1, r, g, b, a);
}

void DrawPlainFill(float left, float top, float right, float bottom, const float colour[4]) {
  DrawPlainFill(left, top, right, bottom, colour[0], colour[1], colour[2], colour[3]);
}

void DrawPlainFill(const UIRect& rect, const float colour[4]) {
  DrawPlainFill(rect.left, rect.top, rect.right, rect.bottom, colour[0], colour[1], colour[2],
                colour[3]);
}

// ---------------------------------------------------------------------------
// Texture binding cache
// ---------------------------------------------------------------------------

void BindTexture(uint32_t id) {
  if (id == boundTexture) return;
  glBindTexture(GL_TEXTURE_2D, id);
  boundTexture = id;
}

uint32_t GetBoundTexture() { return boundTexture; }

void ResetBoundTexture() { boundTexture = 0; }

void DeleteTexture(uint32_t id) {
  if (id == 0) return;
  const GLuint name = id;
  glDeleteTextures(1, &name);
  // GL unbinds a deleted texture, and the id may be handed out again.
  if (boundTexture == id) boundTexture = 0;
}

// ---------------------------------------------------------------------------
// Clip stack
// ---------------------------------------------------------------------------

void PushClipRect(const UIRect& rect) {
  clipStack.Push(ClipRecordFromVirtual(rect, static_cast<float>(WindowPixelWidth),
                                       static_cast<float>(WindowPixelHeight), VirtualScreenHeight));
  ApplyScissor();
}

void PopClipRect() {
  if (!clipStack.Pop()) return;
  ApplyScissor();
}

int ClipRectDepth() { return static_cast<int>(clipStack.Depth()); }

// ---------------------------------------------------------------------------
// Matrix snapshots
// ---------------------------------------------------------------------------

void GLMatrixSnapshot::Capture() {
  glGetFloatv(which == GL_PROJECTION_MATRIX ? GL_PROJECTION_MATRIX : GL_MODELVIEW_MATRIX, m);
}

void GLMatrixSnapshot::Restore() const {
  glMatrixMode(which == GL_PROJECTION_MATRIX ? GL_PROJECTION : GL_MODELVIEW);
  glLoadMatrixf(m);
}
