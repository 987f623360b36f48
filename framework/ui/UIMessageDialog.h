#pragma once
// The program's message box: a movable modal panel with a title, up to two
// centred lines and either an "OK" button (type 0), "Yes" and "No" (type 1)
// or a slide latch (type 2). The owner sets the texts by field, calls Show,
// and reads result when the dialog tells it, with event 2, that it closed:
// 0 after OK, No or the close button, 1 after Yes or a completed latch.
// The panel is sized from its texts on every frame.

#include <cstdint>

#include "framework/ui/UIMovableDialog.h"

class UIImageSelector;
class UILatch;

class UIMessageDialog : public UIMovableDialog {
 public:
  enum Type : int32_t { TypeOk = 0, TypeYesNo = 1, TypeLatch = 2 };

  UIMessageDialog(UIControl* parent, int type);
  ~UIMessageDialog() override;

  void Show() override;  // a latch starts back at its beginning
  bool OnNotify(UIControl* sender, int event) override;
  void Draw() override;
  bool OwnStateMayChange() override { return false; }  // the buttons and the latch are children

  // The panel size from the texts (with the UI font's widths and UIMetrics),
  // the centre kept on screen unless dragging, and the places of the close
  // button, the buttons and the latch. Draw runs it first; it needs no GL.
  void Layout();

  UIImageSelector* firstButton = nullptr;   // "OK" (type 0) or "No" (type 1); owned
  UIImageSelector* secondButton = nullptr;  // "Yes" (type 1); owned
  UILatch* latch = nullptr;                 // type 2; owned
  const char* title = nullptr;  // not owned; null or empty draws no title
  const char* line1 = nullptr;  // not owned; optional
  const char* line2 = nullptr;
  int32_t type = TypeOk;
  int32_t result = -1;  // kept between uses; read on event 2
  // The panel is the base rectangle (left .. bottom, centreX / centreY).
};
