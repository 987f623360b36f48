/*
 * Applies the window size and an orientation to the current GL state, converting the orientation
 * to glRotatef's axis and degrees.
 */
#include "framework/GLHelpers.h"

#include <GL/gl.h>

#include "base/AppState.h"
#include "framework/Quaternion.h"

void SetFullWindowViewport() { glViewport(0, 0, WindowPixelWidth, WindowPixelHeight); }

void ApplyRotation(const Quaternion& orientation) {
  float axis[3];
  float degrees = 0.0f;
  orientation.ToAxisAngle(axis, &degrees);
  glRotatef(degrees, axis[0], axis[1], axis[2]);
}
