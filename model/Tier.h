#pragma once
// A tier: the facets cut at one angle and one depth.

#include <cstdint>
#include <vector>

#include "model/Facet.h"

constexpr int kTierNameSize = 32;
constexpr int kTierInstructionsSize = 256;

struct Tier {
  uint32_t number = 0;   // 1..n, the tier's place in the list
  uint8_t visible = 1;   // 0: neither cut, drawn, triangulated nor used as a cutting plane source
  uint8_t guide = 0;     // facets are never removed when a cut leaves them empty or tiny
  double angle = 0;      // degrees from the table normal
  double depth = 0;      // distance of the facet planes from the origin
  char name[kTierNameSize] = {};
  char instructions[kTierInstructionsSize] = {};
  std::vector<Facet> facets;  // kept sorted by index angle

  Tier() = default;
  Tier(const Tier& other);
  Tier(Tier&&) noexcept = default;
  // Copies the scalars, the texts as C strings and every facet polygon;
  // assigning a tier to itself copies only the scalars.
  Tier& operator=(const Tier& other);
  Tier& operator=(Tier&&) noexcept = default;

  // Sets the name / instructions, cutting text that does not fit.
  void SetName(const char* text);
  void SetInstructions(const char* text);

  // depth = first facet normal . its first point, when there is such a point.
  void UpdateDepth();
  // Angles and depths within 0.0001, the same facet count and exactly equal
  // index angles position by position.
  bool IsEqual(const Tier& other) const;
  // |normal . first vertex| of the first facet that has a vertex, else the
  // stored depth.
  double MeasureDepth() const;
};
