#pragma once
// The base of every modal window. A dialog is modal by becoming the pointer
// manager's root: only the root is hit-tested and drawn by the frame loop, so
// a shown dialog alone receives pointer input and focus, and it draws what
// lies beneath it first (DrawUnderlyingView). Dialogs stack: each remembers
// the root it replaced and gives it back on Hide, then tells its parent with
// event 2; the parent reads the dialog's result fields in that call.
//
// The stack stays consistent when dialogs are hidden out of order: Hide gives
// the root to the nearest previous root that is still shown, and a second
// Show of a shown dialog is ignored. Main thread only.

#include <cstdint>

#include "framework/ui/UIControl.h"

class UIImageSelector;

class UIDialog : public UIControlCollection {
 public:
  explicit UIDialog(UIControl* parent);
  ~UIDialog() override;

  // Previous root = the current root; the dialog becomes the root and takes
  // focus; shown = 1. Ignored while the dialog is shown.
  virtual void Show();
  // Nothing while hidden. Otherwise the root goes back to the nearest previous
  // root still shown, shown = 0, and the parent gets OnNotify(this, 2).
  virtual void Hide();

  // Recolours the close button for the theme, then draws the children.
  void Draw() override;
  // Draws the previous root (and through it every dialog further down).
  void DrawUnderlyingView();
  // The previous root when the last frame drew it beneath this dialog, else
  // null: what the dialog shows of the view beneath may change with it.
  UIControl* ViewBeneathDrawn() const;

  bool IsShown() const { return shown != 0; }

  uint8_t shown = 0;
  UIControl* previousRoot = nullptr;  // not owned
  UIImageSelector* closeButton = nullptr;  // owned

 private:
  // The nearest root below this dialog that is not a hidden dialog.
  UIControl* ShownRootBelow() const;
  uint8_t drawingUnderlying = 0;
  uint8_t underlyingDrawn = 0;
  uint64_t underlyingDrawnFrame = 0;  // FrameNumber when it was drawn
};

// The close button's tint for the current theme: theme colour 3 over a light
// panel background (theme colour 1 brighter than 0.5), else theme colour 2,
// at 0.66 of that colour's alpha.
void DialogCloseButtonColour(float out[4]);
