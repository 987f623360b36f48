#pragma once
// The base of the dialogs the user moves by their title bar: the message box,
// the progress box, the desktop text box of the on-screen keyboard and the
// number pad. The base centre is the dialog's position (the middle of the
// virtual screen after construction). Each dialog's Layout sizes its panel,
// places it with PlacePanel and sets titleBar.
//
// A press on the title bar starts a drag, every move shifts the centre by the
// pointer's motion and the release ends it. While the drag lasts the panel
// may leave the screen; the first PlacePanel after it pushes the panel back
// inside the virtual screen.
// Main thread only.

#include <cstdint>

#include "framework/gl/DrawPrimitives.h"
#include "framework/ui/UIDialog.h"

class UIMovableDialog : public UIDialog {
 public:
  explicit UIMovableDialog(UIControl* parent);

  // The first child hit, else the dialog itself over its title bar, else null.
  UIControl* HitTest(int pointerId, float x, float y) override;
  bool OnPointerDown(int pointerId, float x, float y) override;  // BeginDrag
  bool OnPointerMove(int pointerId, float x, float y) override;  // the centre follows a drag
  bool OnPointerUp(int pointerId, float x, float y) override;    // the drag ends

  UIRect titleBar = {0.0f, 0.0f, 0.0f, 0.0f};  // the area by which the dialog is dragged
  uint8_t dragging = 0;
  float lastDragX = 0.0f, lastDragY = 0.0f;

 protected:
  bool InTitleBar(float x, float y) const;
  // Starts a drag from (x, y) when it lies on the title bar; true when it did.
  bool BeginDrag(float x, float y);
  // The panel, width x height about the centre. Unless a drag is under way
  // the centre first moves so that the panel lies within the virtual screen.
  void PlacePanel(float width, float height);
  // The view beneath, with the controls atlas bound before it and again after
  // it (the view may leave another texture bound); with dim, then the whole
  // screen dimmed in theme colour 37.
  void DrawViewBeneath(bool dim);
};
