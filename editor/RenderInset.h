#pragma once
// What the design view asks of the render view, which lives in a library
// above the editor: the control that takes the presses of the inset square
// (the render drawn in the lower-left corner while the design view is
// maximized), and docking the render view when the design view is docked
// again. The render view implements it; the composition unit hands it to
// the design view (DesignView::renderView).

class UIControl;

class RenderInset {
 public:
  // The control the inset's presses go to.
  virtual UIControl* InsetControl() = 0;
  // The render view's own maximize state (false docks it).
  virtual void SetMaximized(bool flag) = 0;

 protected:
  RenderInset() = default;
  ~RenderInset() = default;  // not deleted through this interface
};
