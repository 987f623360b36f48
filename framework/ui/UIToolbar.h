#pragma once
// A container panel of the toolkit. The main view creates one and keeps a
// pointer to it but never shows it; nothing is put into it. It swallows the
// presses and notifications that reach it and draws nothing.
// Main thread only.

#include "framework/ui/UIControl.h"

class UIToolbar : public UIControlCollection {
 public:
  explicit UIToolbar(UIControl* parent);

  // Position and size (not edges): left = x, right = x + width, and so on.
  void SetBounds(float x, float y, float width, float height);

  bool OnNotify(UIControl* sender, int event) override;  // true, passed nowhere
  // Itself inside its rectangle (edges included), visible or not; children
  // are never asked.
  UIControl* HitTest(int pointerId, float x, float y) override;
  bool OnPointerDown(int pointerId, float x, float y) override;  // true
  void Draw() override {}
  bool OwnStateMayChange() override { return false; }  // draws nothing, not even its children
};
