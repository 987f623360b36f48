#pragma once
// The slide-to-confirm control of the latch message box: a track with a knob
// that follows the pointer; it reports event 0 whenever the knob is at or
// beyond 0.9999 of its travel. Released early, the knob springs back.
// Deleted by its owner as this type.

#include <cstdint>

#include "framework/ui/UIControl.h"

class UILatch : public UIControl {
 public:
  static constexpr float kCompleteAt = 0.9999f;

  explicit UILatch(UIControl* parent);

  // Centre, size; the knob's inset from each end is 0.75 x height - 2.
  void SetGeometry(float centreX, float centreY, float width, float height);

  // The knob's centre x at the current progress.
  float KnobX() const;

  void Reset() override;  // knob back to the start
  UIControl* HitTest(int pointerId, float x, float y) override;
  bool OnPointerDown(int pointerId, float x, float y) override;
  bool OnPointerMove(int pointerId, float x, float y) override;
  bool OnPointerUp(int pointerId, float x, float y) override;
  void Draw() override;
  // The lit arrow runs along the track for as long as the latch is drawn.
  bool OwnStateMayChange() override { return true; }

  float progress = 0.0f;  // 0 start .. 1 end
  // The centre is the base's centreX / centreY.
  float width = 0.0f, height = 0.0f;
  float halfWidth = 0.0f, halfHeight = 0.0f;
  float knobInset = -2.0f;
  float pressPointX = 0.0f, pressPointY = 0.0f;
  float currentX = 0.0f, currentY = 0.0f;
  float hitScaleX = 1.33f, hitScaleY = 1.33f;  // the hit area is 33 % larger than the track
  float knobColour[4] = {0.7f, 0.0f, 0.0f, 1.0f};
  int32_t litSprite = 0;     // which of the three track sprites is lit
  float spriteTime = 0.25f;  // seconds until the next one lights
  uint8_t pressing = 0;
};
