#pragma once
// Pointer routing. One instance, reached through gPointerManager. It keeps the
// root control (MainView, or the top modal dialog), the control under the
// hovering mouse, and for each of up to 32 pointers its down flag, captured
// control, last position and two coordinate offsets. Presses are hit-tested
// from the root; the pressed control captures the pointer and receives its
// moves and its release. Pointer ids outside 0..31 are ignored.
// Main thread only.

#include <cstdint>

class UIControl;

class PointerManager {
 public:
  static constexpr int kMaxPointers = 32;

  PointerManager() = default;

  // Releases every pointer at its last position, tells the hover control that
  // the pointer left, then makes the control the root and gives it focus.
  void SetRootControl(UIControl* control);
  UIControl* GetRootControl() const { return root; }
  // The root changed during the frame now under way or since it was drawn
  // (a dialog shown or hidden, also from inside a Draw): the next frame
  // shows the change.
  bool RootChangedThisFrame() const;

  void PointerDown(int id, float x, float y);
  void PointerDrag(int id, float x, float y);
  void PointerUp(int id, float x, float y);
  void PointerHover(float x, float y);
  void PointerScroll(int steps, float x, float y);
  // Every captured pointer's control gets OnPointerUp at the last position and
  // the hover control OnPointerLeave; down flags and captures are kept.
  void CancelAllPointers();
  void SetCapture(int id, UIControl* control, bool releaseOld);
  int CountPointersDown() const;
  // Cancels all pointers, then sets the limit: -1 stands for 32, anything
  // else is clamped to 1..32.
  void SetMaxPointers(int limit);
  void SetPointerOffsetA(int id, float x, float y);
  void SetPointerOffsetB(int id, float x, float y);

  // Drops every reference to the control without callbacks (destruction).
  void Forget(const UIControl* control);

  static bool IsValidId(int id) { return id >= 0 && id < kMaxPointers; }

  struct Point {
    float x = 0.0f, y = 0.0f;
  };

  UIControl* root = nullptr;
  UIControl* hover = nullptr;
  int32_t pointerLimit = kMaxPointers;
  uint8_t down[kMaxPointers] = {};
  UIControl* captured[kMaxPointers] = {};
  Point position[kMaxPointers] = {};
  Point offsetA[kMaxPointers] = {};
  Point offsetB[kMaxPointers] = {};

 private:
  uint8_t rootChanged_ = 0;
  uint64_t rootChangedFrame_ = 0;  // FrameNumber of the last change
  // The coordinates handed to controls: the point plus both offsets.
  Point WithOffsets(int id, float x, float y) const;
};

// The one pointer manager, or null before start-up.
extern PointerManager* gPointerManager;
