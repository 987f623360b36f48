#include "framework/ui/UIDialog.h"

#include <algorithm>
#include <vector>

#include "framework/Clock.h"
#include "framework/Color.h"
#include "framework/gl/UIResources.h"
#include "framework/ui/KeyboardManager.h"
#include "framework/ui/PointerManager.h"
#include "framework/ui/UIImageSelector.h"

namespace {

// The dialogs now shown, in the order of showing. Used to keep every shown
// dialog's previous root pointing at something still shown when a dialog
// leaves the stack out of order.
std::vector<UIDialog*>& ShownDialogs() {
  static std::vector<UIDialog*> dialogs;
  return dialogs;
}

// Longer than any real stack; only guards against a corrupted chain.
constexpr int kMaxStackWalk = 256;

}  // namespace

UIDialog::UIDialog(UIControl* parentControl) : UIControlCollection(parentControl) {
  // The close button: centred at (775, 25), 42 x 42, the cross sprite at
  // texels 448..512 x 0..64 of the controls atlas.
  closeButton = new UIImageSelector(this, 775.0f, 25.0f, 42.0f, 42.0f, -1.0f, -1.0f);
  closeButton->SetFrames(1, 0.875f, 0.0f, 1.0f, 0.25f);
  AddChild(closeButton);
}

UIDialog::~UIDialog() {
  if (shown) {
    // Leave the stack without callbacks into a half-destroyed object.
    UIControl* below = ShownRootBelow();
    auto& dialogs = ShownDialogs();
    dialogs.erase(std::remove(dialogs.begin(), dialogs.end(), this), dialogs.end());
    for (UIDialog* d : dialogs)
      if (d->previousRoot == this) d->previousRoot = below;
    if (gPointerManager && gPointerManager->root == this) gPointerManager->root = below;
  }
  delete closeButton;
}

UIControl* UIDialog::ShownRootBelow() const {
  UIControl* r = previousRoot;
  for (int step = 0; r && step < kMaxStackWalk; ++step) {
    auto* d = dynamic_cast<UIDialog*>(r);
    if (!d || (d != this && d->shown)) return r;
    r = d->previousRoot;
  }
  return r && dynamic_cast<UIDialog*>(r) == nullptr ? r : nullptr;
}

void UIDialog::Show() {
  // A second Show would record the dialog as its own previous root and lock
  // the UI in it.
  if (shown) return;
  previousRoot = gPointerManager ? gPointerManager->root : nullptr;
  if (previousRoot == this) previousRoot = nullptr;
  shown = 1;
  ShownDialogs().push_back(this);
  if (gPointerManager) gPointerManager->SetRootControl(this);
}

void UIDialog::Hide() {
  if (!shown) return;
  UIControl* below = ShownRootBelow();
  shown = 0;
  auto& dialogs = ShownDialogs();
  dialogs.erase(std::remove(dialogs.begin(), dialogs.end(), this), dialogs.end());
  // Dialogs shown over this one now stand directly on what lay beneath it, so
  // their later Hide never restores a dialog that is gone.
  for (UIDialog* d : dialogs)
    if (d->previousRoot == this) d->previousRoot = below;
  if (gPointerManager) gPointerManager->SetRootControl(below);
  if (parent) parent->OnNotify(this, UIEvents::DialogClosed);
}

void UIDialog::DrawUnderlyingView() {
  // Re-entry through a cyclic chain would recurse without end.
  if (drawingUnderlying || !previousRoot) return;
  drawingUnderlying = 1;
  underlyingDrawn = 1;
  underlyingDrawnFrame = FrameNumber;
  previousRoot->Draw();
  drawingUnderlying = 0;
}

UIControl* UIDialog::ViewBeneathDrawn() const {
  return underlyingDrawn && underlyingDrawnFrame == FrameNumber ? previousRoot : nullptr;
}

void DialogCloseButtonColour(float out[4]) {
  float value = 0.0f;
  RgbToHsv(ThemeColours[ColourPanelBackground], nullptr, nullptr, &value);
  const float* c = value > 0.5f ? ThemeColours[ColourContrastOnLight] : ThemeColours[ColourContrastOnDark];
  out[0] = c[0];
  out[1] = c[1];
  out[2] = c[2];
  out[3] = c[3] * 0.66f;
}

void UIDialog::Draw() {
  float colour[4];
  DialogCloseButtonColour(colour);
  closeButton->SetColour(colour);
  UIControlCollection::Draw();
}
