#include "model/Facet.h"

#include <cmath>

namespace {

// Thousandths of a degree, rounded so that 359.995 and above wrap to 0.
// Non-finite and absurd angles are held to a fixed range so that the order
// stays a strict weak order and the key fits an int.
long long FacetIndexKey(double indexAngle) {
  double s = indexAngle + 0.005;
  if (s >= 360.0) s -= 360.0;
  const double k = std::trunc(s * 1000.0);
  if (std::isnan(k)) return 0;
  if (k < -1e9) return -1000000000LL;
  if (k > 1e9) return 1000000000LL;
  return static_cast<long long>(k);
}

}  // namespace

int CompareFacetIndex(const Facet& a, const Facet& b) {
  return static_cast<int>(FacetIndexKey(a.index_angle) - FacetIndexKey(b.index_angle));
}
