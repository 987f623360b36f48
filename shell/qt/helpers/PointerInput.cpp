#include "shell/qt/helpers/PointerInput.h"

#include <climits>
#include <cmath>

int ToDevicePixels(double logical, double devicePixelRatio) {
  const double value = std::trunc(logical * devicePixelRatio);
  if (std::isnan(value)) return 0;
  if (value <= static_cast<double>(INT_MIN)) return INT_MIN;
  if (value >= static_cast<double>(INT_MAX)) return INT_MAX;
  return static_cast<int>(value);
}

int WheelStepper::Steps(int angleDeltaY) {
  // A single event never moves more than this many notches: keeps the sum
  // below overflow whatever a device reports.
  constexpr int kMaxDelta = kDeltaPerStep * 1000;
  if (angleDeltaY > kMaxDelta) angleDeltaY = kMaxDelta;
  if (angleDeltaY < -kMaxDelta) angleDeltaY = -kMaxDelta;
  if ((angleDeltaY > 0 && remainder_ < 0) || (angleDeltaY < 0 && remainder_ > 0)) remainder_ = 0;
  const int total = remainder_ + angleDeltaY;
  const int notches = total / kDeltaPerStep;  // truncates towards zero
  remainder_ = total - notches * kDeltaPerStep;
  return -notches;
}
