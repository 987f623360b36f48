#pragma once
// Colour slots: toolkit controls keep their colours as theme colour indices
// that owners set field by field. ThemeColour reads the slot's RGBA from the
// current theme; an index outside the table reads entry 0 instead of memory
// beyond it.

#include "framework/gl/UIResources.h"

inline const float* ThemeColour(int index) {
  return (index >= 0 && index < kThemeColourCount) ? ThemeColours[index] : ThemeColours[ColourWindowBackground];
}
