/*
 * Tests a design's preview figures against the ranges that are switched on, each of which must
 * hold, and builds and frees the filter's edit fields and button.
 */
#include "browsers/GemBrowserFilter.h"

#include "browsers/GemBrowserDialog.h"
#include "framework/ui/UIEditCtrl.h"
#include "framework/ui/UIImageSelector.h"

namespace {

// Outside [min, max]; a NaN compares false both ways and so passes.
bool Outside(float v, float min, float max) { return v < min || v > max; }
bool Outside(int32_t v, int32_t min, int32_t max) { return v < min || v > max; }

}  // namespace

GemBrowserFilter::GemBrowserFilter() : UIControlCollection(nullptr) {
  for (UIEditCtrl*& edit : edits) edit = new UIEditCtrl(this);
  applyButton = new UIImageSelector(this, 0, 0, 0, 0, -1, -1);
  applyButton->SetCaption("Apply");
  // Must come last: Clear goes through the edit fields and the button, which have to exist by
  // then.
  Clear();
}

GemBrowserFilter::~GemBrowserFilter() {
  delete applyButton;
  for (UIEditCtrl* edit : edits) delete edit;
}

// The range limits keep their values; only their switches go off.
void GemBrowserFilter::Clear() {
  lengthRatioEnabled = indexEnabled = refractiveIndexEnabled = facetsEnabled = 0;
  active = 0;
  open = 0;
  for (UIEditCtrl* edit : edits) edit->SetText("");
  applyButton->SetEnabled(0);
}

bool GemBrowserFilter::Matches(const GemBrowserEntry& entry) const {
  if (!active) return true;
  const DesignPreview& p = entry.preview;
  if (lengthRatioEnabled && Outside(p.lengthRatio, lengthRatioMin, lengthRatioMax)) return false;
  if (indexEnabled && Outside(p.gearTeeth, indexMin, indexMax)) return false;
  if (refractiveIndexEnabled && Outside(p.refractiveIndex, refractiveIndexMin, refractiveIndexMax)) return false;
  // With facets limited to 50 to 60, a count of 60 passes and 61 fails.
  if (facetsEnabled && Outside(p.facetCount, facetsMin, facetsMax)) return false;
  return true;
}
