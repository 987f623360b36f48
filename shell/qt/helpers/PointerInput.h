#pragma once
// Pointer and wheel input of the window in the units the core takes.

// A position in logical pixels as device pixels of the GL drawable, truncated
// (the core scales device pixels to the virtual screen). Clamped to the int
// range; NaN gives 0.
int ToDevicePixels(double logical, double devicePixelRatio);

// The wheel in whole steps: steps = -trunc(delta / 120), positive downwards.
// Wheels and touchpads that report fractions of a notch add up to whole
// steps; the remainder is kept until it reaches one, and dropped when the
// direction reverses.
class WheelStepper {
 public:
  static constexpr int kDeltaPerStep = 120;  // one notch of angleDelta()
  int Steps(int angleDeltaY);
  void Reset() { remainder_ = 0; }

 private:
  int remainder_ = 0;
};
