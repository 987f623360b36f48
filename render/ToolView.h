#pragma once
// The small 3-D views of the tool dialogs (light path viewer, cutting
// assistant): an orthographic projection over a screen area.

#include "framework/gl/DrawPrimitives.h"

// Sets the viewport over the area (virtual-screen units) and pushes an
// orthographic projection of half-height zoom, the viewport's aspect and
// depth -depth to depth, and the model-view matrix. False, with nothing
// changed, for an empty area.
bool BeginToolView(const UIRect& area, float zoom, double depth);
// Pops both matrices and restores the whole-window viewport.
void EndToolView();
