#pragma once
// Small GL helpers of the core (need a current GL context).

struct Quaternion;

// GL viewport (0, 0, WindowPixelWidth, WindowPixelHeight); panels call it
// after drawing into a viewport of their own.
void SetFullWindowViewport();
// glRotatef with the orientation's axis and angle.
void ApplyRotation(const Quaternion& orientation);
