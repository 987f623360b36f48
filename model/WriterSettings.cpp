/*
 * Copies a design's render properties into a fresh settings object, giving the calculator and the
 * wheel the same symmetry and mirror.
 */
#include "model/WriterSettings.h"

#include "model/GemDesign.h"
#include "model/TextField.h"

WriterSettings WriterSettingsFromDesign(const GemDesign& design) {
  const RenderProperties& r = design.render;
  WriterSettings s;
  // A gear of 0 or less gives 0 rather than a division by zero; base 3 on 96 teeth gives 11.25
  // degrees.
  s.calculator.positionAngle = design.gearTeeth > 0 ? r.base * 360.0 / design.gearTeeth : 0;
  s.calculator.symmetry = r.symmetry;
  s.calculator.mirror = r.mirror;
  s.wheel.symmetry = r.symmetry;
  s.wheel.mirrorOffset = r.mirror;
  s.wheel.openedMirrored = r.mirrored;
  CopyTextField(s.renderView.material, r.material);
  s.renderView.refractiveIndex = r.refractive_index;
  s.renderView.dispersion = r.dispersion;
  s.renderView.clarity = r.clarity;
  s.renderView.density = r.density;
  for (int i = 0; i < 3; ++i) s.renderView.color[i] = r.color[i];
  CopyTextField(s.lightingModel, r.lighting_model);
  return s;
}
