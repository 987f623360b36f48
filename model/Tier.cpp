/*
 * Copies, compares and measures tiers; the stored depth does not follow changes to the facet
 * polygons until UpdateDepth runs, while MeasureDepth reads the polygons on every call.
 */
#include "model/Tier.h"

#include <cmath>

#include "model/TextField.h"

Tier::Tier(const Tier& other) { *this = other; }

Tier& Tier::operator=(const Tier& other) {
  number = other.number;
  visible = other.visible;
  guide = other.guide;
  angle = other.angle;
  depth = other.depth;
  if (this == &other) return *this;
  CopyTextField(name, other.name);
  CopyTextField(instructions, other.instructions);
  facets = other.facets;  // reuses this tier's facet and polygon storage
  return *this;
}

void Tier::SetName(const char* text) { CopyTextField(name, text); }
void Tier::SetInstructions(const char* text) { CopyTextField(instructions, text); }

void Tier::UpdateDepth() {
  // Only the first facet counts here: if it has no vertices, the old depth stays, even when later
  // facets have some.
  if (facets.empty() || facets[0].polygon.empty()) return;
  depth = Dot(facets[0].normal, facets[0].polygon[0]);
}

bool Tier::IsEqual(const Tier& other) const {
  // Written as a negated less-than so that a NaN angle or depth makes the tiers unequal.
  if (!(std::fabs(angle - other.angle) < 0.0001)) return false;
  if (!(std::fabs(depth - other.depth) < 0.0001)) return false;
  if (facets.size() != other.facets.size()) return false;
  for (size_t i = 0; i < facets.size(); ++i) {
    if (facets[i].index_angle != other.facets[i].index_angle) return false;
  }
  return true;
}

double Tier::MeasureDepth() const {
  for (const Facet& f : facets) {
    // Unlike UpdateDepth, this skips emptied facets and drops the sign: a dot product of -0.5
    // gives 0.5.
    if (!f.polygon.empty()) return std::fabs(Dot(f.normal, f.polygon[0]));
  }
  return depth;
}
