#pragma once
// The small preview every browser row shows: the outline of the stone seen
// from above (every edge of the up-facing facets, as line segments in design
// units) and four figures (L/W, facet count, index gear, refractive index)
// for a one-line caption. Built once per listing on a browser's loader
// thread from a freshly loaded private design, moved whole into the row
// under the browser's list mutex, and drawn by the main thread.

#include <cstddef>
#include <cstdint>
#include <vector>

class GemDesign;

struct DesignPreview {
  int32_t segmentCount = 0;   // 0: no preview (not loaded, failed, or nothing faces up)
  std::vector<float> outline; // x1, y1, x2, y2 per segment
  float lengthRatio = 0;      // L/W
  int32_t facetCount = 0;     // girdle + pavilion + crown facets
  int32_t gearTeeth = 0;
  float refractiveIndex = 0;
};

inline constexpr size_t kPreviewTitleSize = 128;  // 127 characters + NUL

// Fills preview from the design (hidden and guide tiers included); with a
// title buffer (kPreviewTitleSize bytes) also copies the design's title into
// it, cut to 127 characters. The caller holds the design privately.
void BuildDesignPreview(const GemDesign& design, DesignPreview& preview, char* title);

// "L/W = %.03f  |  %d facets  |  %d index  |  R.I. = %.02f" into out.
void FormatPreviewCaption(const DesignPreview& preview, char* out, size_t size);

// The outline in the square of side `side` at (left, top), in the colour
// given (alpha forced to 1); nothing without segments. Main thread, UI state.
void DrawDesignPreview(const DesignPreview& preview, float left, float top, float side,
                       const float colour[4]);
