#pragma once
// Narrows the design browser's grid to designs whose preview figures lie in
// chosen ranges: L/W, index gear, refractive index and facet count. With the
// master switch off (as it always is today) every entry matches. Its edit
// fields and apply button are built for a future panel and never placed.

#include <cstdint>

#include "framework/ui/UIControl.h"

class UIEditCtrl;
class UIImageSelector;
struct GemBrowserEntry;

class GemBrowserFilter : public UIControlCollection {
 public:
  static constexpr int kEditCount = 5;

  GemBrowserFilter();
  ~GemBrowserFilter() override;

  // Every range switch, the master switch and the open flag off; the edit
  // texts empty; the apply button disabled.
  void Clear();
  // Inclusive ranges; a figure that is not a number passes its range.
  bool Matches(const GemBrowserEntry& entry) const;

  bool OnNotify(UIControl*, int) override { return true; }
  bool OwnStateMayChange() override { return false; }  // nothing of it moves by itself

  uint8_t open = 0;
  uint8_t lengthRatioEnabled = 0;
  float lengthRatioMin = 0, lengthRatioMax = 0;
  uint8_t indexEnabled = 0;
  int32_t indexMin = 0, indexMax = 0;
  uint8_t refractiveIndexEnabled = 0;
  float refractiveIndexMin = 0, refractiveIndexMax = 0;
  uint8_t facetsEnabled = 0;
  int32_t facetsMin = 0, facetsMax = 0;
  uint8_t active = 0;  // master switch
  UIEditCtrl* edits[kEditCount] = {};    // owned
  UIImageSelector* applyButton = nullptr;  // owned
};
