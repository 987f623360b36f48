#pragma once
// Drawing primitives of the toolkit: lines, rectangle outlines, circles,
// textured quads and nine-patch frames over OpenGL 1.x client arrays, the
// one-entry texture-binding cache, the clip-rectangle stack behind the
// scissor box, and saved GL matrices.
//
// Coordinates are virtual-screen units (x 0..800 left to right, y downwards)
// under the frame's orthographic projection. Rectangles are edges (left, top,
// right, bottom), colours RGBA floats 0..1 (four separate arguments, or an
// array of four where a function takes a colour record).
//
// GL state expected on entry (the UI's fixed state): 2-D texturing on, vertex
// and texture-coordinate arrays on, blending source alpha / one minus source
// alpha. Untextured primitives switch texturing and the texture-coordinate
// array off around their draw call and back on afterwards.
// Main thread only: the scratch arrays, the cache and the clip stack are
// unsynchronised module state.

#include <cstdint>

struct UIRect {
  float left, top, right, bottom;
};


// (cos, sin) of 0, 22.5, 45, ... 337.5 degrees.
extern const float UnitCircleTable[16][2];

// ---------------------------------------------------------------------------
// Primitives
// ---------------------------------------------------------------------------
void DrawLine(float x0, float y0, float x1, float y1, float r, float g, float b, float a);
// Top edge left to right, right edge down, bottom edge right to left, left edge up.
void DrawRectOutline(float left, float top, float right, float bottom, float r, float g, float b, float a);
void DrawRectOutlineV(const UIRect& rect, const float colour[4]);
// 16-point line loop from UnitCircleTable.
void DrawCircle(float cx, float cy, float radius, float r, float g, float b, float a);
// Triangle fan of 18 vertices: centre, 16 rim points, the first rim point again.
void FillCircle(float cx, float cy, float radius, float r, float g, float b, float a);

// The bound texture over the rectangle, tinted by the colour (modulate). Binds
// and enables nothing: the caller binds a texture first (BindTexture).
void DrawTexturedQuad(float left, float top, float right, float bottom, float s0, float t0, float s1,
                      float t1, float r, float g, float b, float a);
// As DrawTexturedQuad with the texture axes swapped (s runs down, t across).
void DrawTexturedQuadTransposed(float left, float top, float right, float bottom, float s0, float t0,
                                float s1, float t1, float r, float g, float b, float a);
// A frame from an atlas window whose corners (cornerW x cornerH atlas texels,
// drawn at 0.75 units a texel) keep their size while edges and middle stretch.
void DrawNinePatch(float left, float top, float right, float bottom, float s0, float t0, float s1,
                   float t1, float r, float g, float b, float a, float cornerW, float cornerH);

// A plain fill: DrawTexturedQuad over the controls atlas's white patch. The
// atlas must be bound.
void DrawPlainFill(float left, float top, float right, float bottom, float r, float g, float b, float a);
void DrawPlainFill(float left, float top, float right, float bottom, const float colour[4]);
void DrawPlainFill(const UIRect& rect, const float colour[4]);

// ---------------------------------------------------------------------------
// Texture binding cache
// ---------------------------------------------------------------------------
// glBindTexture(GL_TEXTURE_2D, id) unless id is the texture last bound here.
void BindTexture(uint32_t id);
// The texture last bound through BindTexture (0 at start or after a reset).
uint32_t GetBoundTexture();
// Forgets the cached id, so the next BindTexture binds whatever it is given.
// Call it after binding a texture with glBindTexture directly.
void ResetBoundTexture();
// glDeleteTextures of one id (0 is ignored); resets the cache when it named
// that id, so a recycled id is bound again.
void DeleteTexture(uint32_t id);

// ---------------------------------------------------------------------------
// Clip stack
// ---------------------------------------------------------------------------
// Pushes a clip rectangle (virtual units) and sets the scissor box to the
// intersection of all pushed rectangles, converted with the window's pixel
// size and the virtual screen height of the process state.
void PushClipRect(const UIRect& rect);
// Drops the top rectangle; the scissor test goes off with the last one.
// Does nothing on an empty stack.
void PopClipRect();
// Number of rectangles on the clip stack.
int ClipRectDepth();

// ---------------------------------------------------------------------------
// Matrix snapshots
// ---------------------------------------------------------------------------
struct GLMatrixSnapshot {
  uint32_t which = 0;  // GL_MODELVIEW_MATRIX or GL_PROJECTION_MATRIX
  float m[16] = {};

  // Reads the projection matrix when which is GL_PROJECTION_MATRIX, else the model-view matrix.
  void Capture();
  // Switches to the matching matrix mode and loads m back (the mode stays selected).
  void Restore() const;
};
