#pragma once
// The number pad of a UINumericEdit on touch screens: a small modal dialog of
// digit keys, backspace and (as the field allows) minus and point, that sends
// key codes into its target field. It is dragged by its title bar; a press
// outside the panel closes it and goes on to whatever lies under the pointer.
// All pads share one remembered position: once any pad has been dragged,
// every pad opens where the last one was hidden.
// Main thread only.

#include <cstdint>

#include "framework/ui/UIMovableDialog.h"

class UIImageSelector;
class UINumericEdit;

class UINumpad : public UIMovableDialog {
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
  // Every point: nothing under the pad receives the pointer.
  UIControl* HitTest(int pointerId, float x, float y) override;
  // Outside the panel: hides the pad and passes the press on; on the title
  // bar: a drag, after which every pad opens at the remembered position.
  bool OnPointerDown(int pointerId, float x, float y) override;
  bool OnKey(KeyCode code) override;
  bool AcceptsFocus() override { return shown != 0; }
  const char* GetText() override;
  void Draw() override;
  bool OwnStateMayChange() override { return false; }  // the keys are children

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
  UIRect displayBox = {0.0f, 0.0f, 0.0f, 0.0f};
  uint8_t minusAllowed = 0, pointAllowed = 0;  // from the field's flags when it opens the pad
  UINumericEdit* target = nullptr;  // not owned

 private:
  bool InPanel(float x, float y) const;
  void SendToTarget(KeyCode code);
};
