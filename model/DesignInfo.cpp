/*
 * Sets render defaults, which stand where a .gem trailer ends early.
 */
#include "model/DesignInfo.h"

#include "model/TextField.h"

void RenderProperties::ResetForLoad() {
  base = 0;
  symmetry = 8;
  mirror = 0;
  refractive_index = 1.54f;
  dispersion = 0;
  clarity = 100;
  density = 1.0f;
  CopyTextField(lighting_model, "Random");
  color[0] = color[1] = color[2] = 1.0f;
  // Cleared, or the previously loaded design's flag would carry over.
  mirrored = 0;
}
