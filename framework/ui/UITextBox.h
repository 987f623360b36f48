#pragma once
// A plain text line: a filled rectangle with one line of text, used by the
// on-screen keyboard. It never takes the pointer. Deleted by its owner as this
// type.

#include <cstdint>

#include "framework/ui/UIControl.h"

class UITextBox : public UIControl {
 public:
  static constexpr int kTextSize = 256;  // 255 characters + NUL

  explicit UITextBox(UIControl* parentControl) : UIControl(parentControl) {}

  // Rectangle = centre +- half the size; the centre is kept.
  void SetRect(float centreX, float centreY, float width, float height);
  // Alignment 0 left, 1 centred; at most 255 characters of text (null: empty).
  void SetText(const char* text, int alignment);
  void SetBackgroundColour(float r, float g, float b, float a);
  void SetTextColour(float r, float g, float b, float a);

  UIControl* HitTest(int, float, float) override { return nullptr; }
  // Draws whatever its visible flag says.
  void Draw() override;
  bool OwnStateMayChange() override { return false; }

  int32_t alignment = 0;
  float textSize = 12.0f;
  float textColour[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  float backgroundColour[4] = {1.0f, 1.0f, 1.0f, 1.0f};
  // The rectangle is the base's left .. bottom and centre.
  char text[kTextSize] = {};
};
