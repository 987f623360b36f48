// Index angles against the teeth of the design's index gear.

#include <cmath>
#include <mutex>

#include "model/Angles.h"
#include "model/GemDesign.h"

namespace {

// (360 - i) in teeth of a gear of g teeth.
double TeethFromTop(double indexAngle, int32_t g) { return (360.0 - indexAngle) / (360.0 / g); }

}  // namespace

int32_t GemDesign::GearIndexOfAngle(double indexAngle) const {
  const int32_t g = gearTeeth;
  // Without teeth there is no tooth to name; a non-finite angle has none either.
  if (g <= 0 || !std::isfinite(indexAngle)) return 0;
  const double q = TeethFromTop(indexAngle, g);
  const double tooth = q < 0 ? std::trunc(-q) : std::trunc(g - q);
  // Angles far outside one turn give teeth beyond the gear; keep the cast defined.
  if (!(tooth > -2147483648.0 && tooth < 2147483647.0)) return 0;
  const int32_t t = static_cast<int32_t>(tooth);
  return t == g ? 0 : t;
}

double GemDesign::GearPositionOfAngle(double indexAngle) const {
  const int32_t g = gearTeeth;
  if (g <= 0) return 0;
  const double q = TeethFromTop(indexAngle, g);
  const double position = q < 0 ? -q : g - q;
  return position == g ? 0 : position;
}

void GemDesign::CountOffGearFacets(int gear, int& count, float& meanError) const {
  count = 0;
  meanError = 0;
  if (tiers.empty() || gear <= 0) return;
  const double step = 360.0 / gear;
  for (const Tier& tier : tiers) {
    for (const Facet& facet : tier.facets) {
      const double x = facet.index_angle / step;
      const double d = x - std::trunc(x + 0.5);
      if (std::fabs(d) > 0.05) {
        ++count;
        meanError += static_cast<float>(std::fabs(d));
      }
    }
  }
  if (count >= 1) meanError /= static_cast<float>(count);
}

void GemDesign::SnapFacetsToGear() {
  std::lock_guard lock(*this);
  if (gearTeeth > 0) {
    const double step = 360.0 / gearTeeth;
    for (Tier& tier : tiers) {
      for (Facet& facet : tier.facets) {
        facet.index_angle = std::trunc(facet.index_angle / step + 0.5) * step;
        AnglesToNormal(facet.normal, tier.angle, facet.index_angle);
      }
    }
  }
}
