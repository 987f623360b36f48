#pragma once
// Told by the mast panel whenever its checkerboard slider moves (mast mode 4).

class MastSliderListener {
 public:
  virtual ~MastSliderListener() = default;
  virtual void OnMastSliderChanged(float value) = 0;
};
