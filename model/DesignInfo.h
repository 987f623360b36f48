#pragma once
// The design's texts and metadata, and the render settings a design file
// carries. Both are plain blocks, zeroed and copied as a whole.

#include <cstdint>

struct DesignInfo {
  char author[64];
  char date[64];
  char title[257];  // header 0
  char header1[257];
  char header2[257];
  char header3[257];
  float ri_min;  // refractive-index range the design suits
  float ri_max;
  int32_t size_min;
  int32_t size_max;
  char footer1[257];
  char footer2[257];
  char footer3[257];
  char footer4[257];
  char shape[64];
};

struct RenderProperties {
  int32_t base;  // base index, in gear teeth
  int32_t symmetry;
  int32_t mirror;
  float refractive_index;
  float dispersion;
  float clarity;
  float density;
  char lighting_model[64];
  char material[128];
  float color[3];  // r, g, b
  // A GemCad file's symmetry line said its tiers are mirrored. GemCad keeps
  // only that flag, not a mirror offset: the index wheel keeps it for the
  // GemCad writers while mirror (the offset) stays 0.
  uint8_t mirrored;

  // The values every design reader sets before reading; the material is left
  // as it was.
  void ResetForLoad();
};
