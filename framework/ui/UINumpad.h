#pragma once
// The number pad of a UINumericEdit on touch screens: a small modal dialog of
// digit keys, backspace and (as the field allows) minus and point, that sends
// key codes into its target field. It is dragged by its title bar; a press
// outside the panel closes it and goes on to whatever lies under the pointer.
// All pads share one remembered position: once any pad has been dragged,
// every pad opens where the last one was hidden.
// Main thread only.

#include <cstdint>

#include "framework/gl/DrawPrimitives.h"
#include "framework/ui/UIDialog.h"

class UIImageSelector;
class UINumericEdit;

class UINumpad : public UIDialog {
 public:
  UINumpad(UIControl* parent, UINumericEdit* target);
  ~UINumpad() override;

  // The geometry of every frame: panel, title bar, close button, keys and the
  // display box, the centre clamped to the screen unless dragging. Draw runs
  // it first; it needs no GL.
  void Layout();

  void Close() { Hide(); }
  int HideIfZero(int flag);  // hides when flag is 0; returns 1

  void Show() override;  // at the remembered position once a pad was dragged
  void Hide() override;  // remembers this pad's position
  bool OnNotify(UIControl* sender, int event) override;
  UIControl* HitTest(int pointerId, float x, float y) override;
  bool OnPointerDown(int pointerId, float x, float y) override;
  bool OnPointerMove(int pointerId, float x, float y) override;
  bool OnPointerUp(int pointerId, float x, float y) override;
  bool OnKey(KeyCode code) override;
  bool AcceptsFocus() override { return shown != 0; }
  const char* GetText() override;
  void Draw() override;

  // The shared remembered position.
  static bool positionRemembered;
  static float rememberedX, rememberedY;
  // Forgets it (start-up state; tests).
  static void ForgetPosition();

  UIImageSelector* digitKeys[10] = {};  // "0" to "9"; owned
  UIImageSelector* backspaceKey = nullptr;
  UIImageSelector* minusKey = nullptr;
  UIImageSelector* pointKey = nullptr;
  const char* prompt = nullptr;  // not owned; nothing sets it
  // The panel is the base rectangle; the base centre is the pad's position.
  UIRect titleBar = {0.0f, 0.0f, 0.0f, 0.0f};
  UIRect displayBox = {0.0f, 0.0f, 0.0f, 0.0f};
  uint8_t dragging = 0;
  float lastDragX = 0.0f, lastDragY = 0.0f;
  uint8_t minusAllowed = 0, pointAllowed = 0;  // from the field's flags when it opens the pad
  UINumericEdit* target = nullptr;  // not owned

 private:
  bool InPanel(float x, float y) const;
  bool InTitleBar(float x, float y) const;
  void SendToTarget(KeyCode code);
};
