// Standard tier order and names: pavilion side first (P, G, PF), then the
// crown side (C, T), numbered 1..n.

#include <cstdio>

#include "model/Angles.h"
#include "model/GemDesign.h"

void GemDesign::RenameTiers() {
  std::vector<Tier> ordered;
  ordered.reserve(tiers.size());

  int pavilion = 1, girdle = 1, guide = 1;
  for (Tier& tier : tiers) {
    if (!(tier.angle >= kCrownSideLimit)) continue;
    if (tier.guide)
      std::snprintf(tier.name, sizeof tier.name, "PF%d", guide++);
    else if (tier.angle > 89.99 && tier.angle < 90.01)
      std::snprintf(tier.name, sizeof tier.name, "G%d", girdle++);
    else
      std::snprintf(tier.name, sizeof tier.name, "P%d", pavilion++);
    ordered.push_back(std::move(tier));
  }

  // Everything not on the pavilion side, so a tier with a NaN angle is kept
  // (as a crown tier) rather than lost. The tiers moved above keep their
  // angles, which is all this pass reads of them.
  int crown = 1;
  for (Tier& tier : tiers) {
    if (tier.angle >= kCrownSideLimit) continue;
    if (tier.angle > -0.01 && tier.angle < 0.01)
      std::snprintf(tier.name, sizeof tier.name, "T");
    else
      std::snprintf(tier.name, sizeof tier.name, "C%d", crown++);
    ordered.push_back(std::move(tier));
  }

  tiers.swap(ordered);
  RenumberTiers();
}
