#pragma once
// The logic of a push or cycle button: a number of states and the current
// state, advanced on press (or on release), with an optional long press of
// 0.75 s that fires once or on every frame while held. Draws nothing of its
// own; UIImageSelector is the drawn button. Deleted by its owner as its
// concrete type.

#include <cstdint>

#include "framework/ui/UIControl.h"

class UISelector : public UIControlCollection {
 public:
  static constexpr float kLongPressSeconds = 0.75f;

  // Centre (x, y), size w x h.
  UISelector(UIControl* parent, float x, float y, float w, float h);

  // Centre (x, y), size w x h; owners call it whenever the layout changes.
  void SetPosition(float x, float y, float w, float h);
  // Clamps to 0..count-1 (count 0 gives -1) and, when notify on set is 1,
  // tells the parent (event 0).
  void SetIndex(int index);

  UIControl* HitTest(int pointerId, float x, float y) override;
  bool OnPointerDown(int pointerId, float x, float y) override;
  bool OnPointerMove(int pointerId, float x, float y) override;
  bool OnPointerUp(int pointerId, float x, float y) override;
  float GetValue() override;
  void SetValue(float value) override;
  void GetRange(float* min, float* max) override;
  // Draws the children, then runs the long-press timer.
  void Draw() override;
  // While a long press is being timed, or fires every frame while held.
  bool OwnStateMayChange() override;

  // Next state, wrapping to 0; tells the parent (event 0).
  virtual void Advance();

  float pressTime = 0.0f;
  // The centre is the base's centreX / centreY.
  float halfWidth = 0.0f, halfHeight = 0.0f;
  float hitScaleX = 1.1f, hitScaleY = 1.1f;  // the hit area is 10 % larger
  int32_t stateCount = 0;
  int32_t stateIndex = 0;
  uint8_t enabled = 1;
  uint8_t actOnRelease = 0;
  uint8_t notifyOnSet = 1;
  uint8_t pressing = 0;
  uint8_t longPressEnabled = 0;
  uint8_t longPressOnce = 0;
  uint8_t longPressFired = 0;
};
