#pragma once
// What the design writers take from the application's panels rather than
// from the design: the cut calculator's start position, symmetry and mirror
// (native file), the index wheel's symmetry and mirror offset (GemCad files),
// the render view's rows and the ray tracer's lighting model. The
// application fills it from its panels; tools and tests fill it directly,
// usually from a design's own RenderProperties (WriterSettingsFromDesign).
//
// The calculator's and the wheel's values are kept apart: the native file
// writes the calculator's, the GemCad files the wheel's.

#include <cstdint>

#include "model/DesignInfo.h"

class GemDesign;

// The basic cut calculator: where a symmetric tier starts and how it repeats.
struct CalculatorValues {
  double positionAngle = 0;  // degrees: index angle of the gear position of a tier's first facet
  int32_t symmetry = 8;      // facets per tier
  int32_t mirror = 0;        // mirror offset in gear teeth, 0 = not mirrored
};

// The index wheel panel.
struct IndexWheelValues {
  int32_t symmetry = 8;
  int32_t mirrorOffset = 0;  // gear teeth, 0 = not mirrored
  // The GemCad file the design was opened from says its tiers are mirrored;
  // kept until the user sets the wheel's mirror.
  uint8_t openedMirrored = 0;

  // The GemCad symmetry line's mirror flag.
  bool Mirrored() const { return mirrorOffset > 0 || openedMirrored != 0; }
};

// The render view's rows.
struct RenderViewValues {
  char material[128] = {};  // text of the selected Material item
  float refractiveIndex = 1.54f;
  float dispersion = 0;
  float clarity = 100;  // percent
  float density = 1;    // colour density
  float color[3] = {1, 1, 1};
};

struct WriterSettings {
  CalculatorValues calculator;
  IndexWheelValues wheel;
  RenderViewValues renderView;
  char lightingModel[64] = "Random";  // the ray tracer's current lighting model
};

// The values a design would show after loading it: calculator and wheel from
// its start index (position angle = base * 360 / gear), symmetry and mirror,
// render rows and lighting model from its RenderProperties.
WriterSettings WriterSettingsFromDesign(const GemDesign& design);
