#pragma once
// Proportions of a design relative to its width W, with tier and facet
// counts per zone and the extents they were measured from.

#include <cstdint>

struct DesignMeasurements {
  double width;           // W
  double lengthRatio;     // L/W
  double tableRatio;      // T/W: larger table extent
  double tableMinorRatio; // U/W: smaller table extent
  double pavilionRatio;   // P/W: pavilion height
  double crownRatio;      // C/W: crown height
  double heightRatio;     // H/W: total height
  double girdleRatio;     // girdle/W: girdle thickness
  double volumeRatio;     // volume/W^3
  int32_t girdleTiers;
  int32_t pavilionTiers;
  int32_t crownTiers;
  int32_t girdleFacets;
  int32_t pavilionFacets;
  int32_t crownFacets;
  uint8_t hasTable;
  double minX, maxX, minY, maxY;
  double tableMinX, tableMaxX, tableMinY, tableMaxY;
  double crownMinZ, crownMaxZ;
  double pavilionMinZ, pavilionMaxZ;
};
