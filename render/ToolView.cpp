// The orthographic view over a part of the screen that the tool dialogs share.

#include "render/ToolView.h"

#include <GL/gl.h>

#include "base/AppState.h"
#include "framework/GLHelpers.h"

bool BeginToolView(const UIRect& area, float zoom, double depth) {
  // The virtual screen is 800 units wide, so a 1600-pixel window gives f = 2. Height uses the same
  // factor.
  const float f = static_cast<float>(WindowPixelWidth) / 800.0f;
  const GLint px = static_cast<GLint>(area.left * f);
  // GL counts viewport rows from the bottom, so the area's lower edge is flipped: height 1200,
  // bottom 500 and f = 2 give 200.
  const GLint py = static_cast<GLint>(static_cast<float>(WindowPixelHeight) - area.bottom * f);
  const GLsizei pw = static_cast<GLsizei>((area.right - area.left) * f);
  const GLsizei ph = static_cast<GLsizei>((area.bottom - area.top) * f);
  // Leaves before any matrix is pushed, so EndToolView may be called only after a true result.
  if (pw <= 0 || ph <= 0) return false;
  glViewport(px, py, pw, ph);
  const double aspect = static_cast<double>(pw) / static_cast<double>(ph);
  glMatrixMode(GL_PROJECTION);
  glPushMatrix();
  glLoadIdentity();
  glOrtho(-zoom * aspect, zoom * aspect, -zoom, zoom, -depth, depth);
  glMatrixMode(GL_MODELVIEW);
  glPushMatrix();
  return true;
}

void EndToolView() {
  glMatrixMode(GL_PROJECTION);
  glPopMatrix();
  glMatrixMode(GL_MODELVIEW);
  glPopMatrix();
  SetFullWindowViewport();
}
