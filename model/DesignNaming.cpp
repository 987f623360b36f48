// Standard tier order and names: pavilion side first (P, G, PF), then the
// crown side (C, T), numbered 1..n.

#include <cstdio>

#include "model/Angles.h"
#include "model/GemDesign.h"

namespace {

// "1", "2", ..., "10", ...: what "%d" prints for a counter from 1.
bool IsCounter(const char* text) {
  if (text[0] < '1' || text[0] > '9') return false;
  for (const char* c = text + 1; *c != '\0'; ++c)
    if (*c < '0' || *c > '9') return false;
  return true;
}

// A name the renaming gives on that side: P%d, G%d or PF%d on the pavilion
// side, C%d or T on the crown side. Any other name came from the user or a
// file.
bool IsGeneratedName(const char* name, bool pavilionSide) {
  if (pavilionSide) {
    if (name[0] == 'P' && name[1] == 'F') return IsCounter(name + 2);
    return (name[0] == 'P' || name[0] == 'G') && IsCounter(name + 1);
  }
  if (name[0] == 'T') return name[1] == '\0';
  return name[0] == 'C' && IsCounter(name + 1);
}

}  // namespace

void GemDesign::RenameTiers() { OrderAndNameTiers(false); }

void GemDesign::RenameTiersKeepingGivenNames() { OrderAndNameTiers(true); }

void GemDesign::OrderAndNameTiers(bool keepGivenNames) {
  std::vector<Tier> ordered;
  ordered.reserve(tiers.size());
  // Every tier counts for the numbers, so a generated name says where its
  // tier stands among those of its kind whatever the others are called.
  auto give = [keepGivenNames](Tier& tier, bool pavilionSide, const char* format, int counter) {
    if (keepGivenNames && !IsGeneratedName(tier.name, pavilionSide)) return;
    std::snprintf(tier.name, sizeof tier.name, format, counter);
  };

  int pavilion = 1, girdle = 1, guide = 1;
  for (Tier& tier : tiers) {
    if (!(tier.angle >= kCrownSideLimit)) continue;
    if (tier.guide)
      give(tier, true, "PF%d", guide++);
    else if (tier.angle > 89.99 && tier.angle < 90.01)
      give(tier, true, "G%d", girdle++);
    else
      give(tier, true, "P%d", pavilion++);
    ordered.push_back(std::move(tier));
  }

  // Everything not on the pavilion side, so a tier with a NaN angle is kept
  // (as a crown tier) rather than lost. The tiers moved above keep their
  // angles, which is all this pass reads of them.
  int crown = 1;
  for (Tier& tier : tiers) {
    if (tier.angle >= kCrownSideLimit) continue;
    if (tier.angle > -0.01 && tier.angle < 0.01)
      give(tier, false, "T", 0);
    else
      give(tier, false, "C%d", crown++);
    ordered.push_back(std::move(tier));
  }

  tiers.swap(ordered);
  RenumberTiers();
}
