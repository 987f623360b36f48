/*
 * Converts the current design from one index gear to another. The selected list item is turned
 * into a tooth count by one method, which the preview, the drawing and the conversion share, so
 * what the user reads is what OK applies. Show picks the item for the design's gear, notifications
 * refresh the preview, and Draw lays out and paints from that state each frame. Convert ends a
 * running mast edit, records the undo step and then changes the gear, in that order. CurrentDesign
 * may be null: the preview then counts nothing and the conversion does nothing.
 */
#include "editor/IndexWheelDialog.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>

#include "app/Panels.h"
#include "app/Settings.h"
#include "base/AppState.h"
#include "base/DocumentState.h"
#include "editor/CutCalculator.h"
#include "editor/EditorCore.h"
#include "editor/MastView.h"
#include "framework/gl/BitmapFont.h"
#include "framework/gl/UIResources.h"
#include "framework/ui/UIImageSelector.h"
#include "framework/ui/UINumericEdit.h"
#include "framework/ui/UIPropertyList.h"
#include "model/GemDesign.h"

namespace {

// The position in this table is the position in the list, and "Custom..." follows at kCustomItem.
// The array takes its size from that constant, so raising it without a new entry here would leave
// a gear of 0 teeth in the list.
constexpr int32_t kCommonGears[UIIndexWheelDialog::kCustomItem] = {32, 64, 72, 77, 80, 84, 88, 96, 120, 360};

// 0 stands for no design, which GearForListItem must tell apart from a gear the edit could hold.
int32_t DesignGear() { return CurrentDesign ? CurrentDesign->gearTeeth : 0; }

// An edit mode of the mast (1 to 6) works on a working copy of the stone
// as it was: the conversion ends it first, as its CANCEL does.
void EndMastEdit() {
  // The cancel call depends on the mode, so it has to come before ResetMode, which ends that mode.
  // ModeCut has no call of its own here and returns early.
  MastView* mast = MastViewInstance;
  GemDesign* design = CurrentDesign;
  if (!mast || !design || mast->mode == MastView::ModeCut) return;
  switch (mast->mode) {
    case MastView::ModeTangentRatio:
      design->CancelTangentRatio();
      break;
    case MastView::ModeRotateIndex:
      design->CancelRotateIndex();
      break;
    case MastView::ModeResizeGirdle:
      design->CancelResizeGirdle();
      break;
    case MastView::ModeScaleXY:
      design->CancelScaleXY();
      break;
    case MastView::ModeElongate:
      design->CancelElongate();
      break;
    default:
      break;
  }
  mast->ResetMode(true);
}

}  // namespace

// Rows and buttons get no useful bounds here: Draw places them from the current metrics each
// frame. With closeButton hidden, Cancel and OK are the buttons that end the dialog.
UIIndexWheelDialog::UIIndexWheelDialog(UIControl* parentControl) : UIMovableDialog(parentControl) {
  if (closeButton) closeButton->visible = 0;
  gearList = new UIPropertyList(this, "New index gear");
  // Added in table order, so that a list index can be used directly on kCommonGears.
  for (int32_t teeth : kCommonGears) gearList->AddItem(std::to_string(teeth).c_str());
  gearList->AddItem("Custom...");
  customEdit = new UINumericEdit(this);
  std::snprintf(customEdit->format, sizeof customEdit->format, "%s", "%.0f");
  customEdit->flags = 0;
  customEdit->visible = 0;
  customEdit->SetValueAndText(static_cast<float>(ReadSetting(Settings::kCustomGear)));
  defaultCheckbox = new UIPropertyCheckbox(this, nullptr, "Set as default for new designs");
  // Keep and round share roundGroup, and keeping is the choice at the start. Show clears the
  // default checkbox but leaves these two alone, so the choice made in one opening is still there
  // in the next.
  keepCheckbox = new UIPropertyCheckbox(this, &roundGroup, "Keep fractional index");
  keepCheckbox->checked = 1;
  roundCheckbox = new UIPropertyCheckbox(this, &roundGroup, "Round to nearest index");
  auto button = [this](const char* text) {
    auto* b = new UIImageSelector(this, 0, 0, 0, 0, -1, -1);
    b->SetCaption(text);
    return b;
  };
  cancelButton = button("Cancel");
  okButton = button("OK");
  for (UIControl* c : {static_cast<UIControl*>(gearList), static_cast<UIControl*>(customEdit),
                       static_cast<UIControl*>(defaultCheckbox), static_cast<UIControl*>(keepCheckbox),
                       static_cast<UIControl*>(roundCheckbox), static_cast<UIControl*>(cancelButton),
                       static_cast<UIControl*>(okButton)})
    AddChild(c);
  centreX = 400.0f;
  centreY = VirtualScreenHeight / 2.0f;
}

UIIndexWheelDialog::~UIIndexWheelDialog() {
  // closeButton was not created by this class, so it is taken out before the loop deletes the
  // children. Clearing the list afterwards leaves the base destructor no dangling pointers.
  std::erase(children, static_cast<UIControl*>(closeButton));
  for (UIControl* c : children) delete c;
  children.clear();
}

// For the custom item the answer follows the edit as the user types: 500 gives 360, 30.7 gives 30,
// 5 gives 24. In a design of 1000 teeth a typed 1000 stays 1000, while 999 becomes 360.
int32_t UIIndexWheelDialog::GearForListItem(int item) const {
  if (item >= 0 && item < kCustomItem) return kCommonGears[item];
  if (item != kCustomItem) return kMinCustomGear;
  const double typed = static_cast<double>(customEdit->GetValue());
  // The design's own gear, put here by Show, stays what it is: OK then
  // changes nothing.
  if (DesignGear() > 0 && typed == static_cast<double>(DesignGear())) return DesignGear();
  // Clamped before the conversion, so any typed number converts.
  const double clamped = std::isnan(typed) ? kMinCustomGear : std::clamp(typed, 24.0, 360.0);
  return static_cast<int32_t>(std::trunc(clamped));
}

// Needs gearList->selected and the edit to be up to date, so callers set those first. The '|'
// characters are line breaks that Draw splits at when it measures the text.
void UIIndexWheelDialog::UpdatePreview() {
  const int32_t teeth = GearForListItem(gearList->selected);
  int count = 0;
  float meanError = 0.0f;
  uint32_t facets = 0;
  if (CurrentDesign) {
    CurrentDesign->CountOffGearFacets(teeth, count, meanError);
    const DesignMeasurements& m = CurrentDesign->measurements;
    facets = m.girdleFacets + m.pavilionFacets + m.crownFacets;
  }
  std::snprintf(previewText, sizeof previewText,
                "Conversion to %d index gear|would remap %d of %u facets|with an average index error of %.01f",
                teeth, count, facets, static_cast<double>(meanError));
  // Decides whether Draw shows the keep and round rows: with no facet off a tooth there is nothing
  // to round.
  remap = count > 0 ? 1 : 0;
}

void UIIndexWheelDialog::Show() {
  if (IsShown()) return;
  defaultCheckbox->checked = 0;
  const int32_t gear = DesignGear();
  int chosen = -1;
  // The custom item is tried too, with whatever number the edit still holds from before.
  for (int i = 0; i < gearList->ItemCount(); ++i) {
    const int32_t teeth = GearForListItem(i);
    int count = 0;
    float meanError = 0.0f;
    if (CurrentDesign) CurrentDesign->CountOffGearFacets(teeth, count, meanError);
    // Gears that would leave at least one facet between teeth are marked with the warning colour.
    gearList->SetItemColour(i, count > 0 ? ColourWarning : -1);
    if (teeth == gear) chosen = i;
  }
  if (chosen >= 0 && chosen < kCustomItem) {
    gearList->selected = chosen;
    customEdit->visible = 0;
  } else {
    // A gear outside the list (a file may bring up to 10,000 teeth).
    customEdit->SetValueAndText(static_cast<float>(gear));
    customEdit->visible = 1;
    // The loop above coloured this item for the edit's old number. The edit now holds the design's
    // own gear, so that mark no longer applies.
    gearList->SetItemColour(kCustomItem, -1);
    gearList->selected = kCustomItem;
  }
  // Comes after the selection is settled, because the preview reads the selected item.
  UpdatePreview();
  UIMovableDialog::Show();
}

void UIIndexWheelDialog::Hide() { UIMovableDialog::Hide(); }

// The order matters: the mast edit is cancelled first, then the undo step is taken while the
// design still has its old gear, and only then does the gear change.
void UIIndexWheelDialog::Convert() {
  GemDesign* design = CurrentDesign;
  if (!design) return;
  const int32_t teeth = GearForListItem(gearList->selected);
  // The range test keeps out a design's own gear of, say, 1000 teeth, which GearForListItem passes
  // through unclamped.
  if (gearList->selected == kCustomItem && teeth >= kMinCustomGear && teeth <= kMaxCustomGear)
    WriteSetting(Settings::kCustomGear, teeth);
  // With the same gear there is no undo step and the document is not marked as modified. The
  // default below can still be stored.
  if (teeth != design->gearTeeth) {
    EndMastEdit();
    SetDocumentModified(true, false);
    editorcore::PushUndo();
    {
      // The lock covers just the new gear and its copy into the working copy, so that both carry
      // the same tooth count. Its scope must close before the calls below.
      std::lock_guard<GemDesign> lock(*design);
      design->gearTeeth = teeth;
      design->EnsureWorkingCopy().CopyFrom(*design);
    }
    // Both lock the design themselves.
    if (roundCheckbox->checked) design->SnapFacetsToGear();
    design->RecalculateLocked(true);
    if (CurrentCutCalculator) CurrentCutCalculator->Recompute();
    editorcore::RequestRender();
  }
  if (defaultCheckbox->checked) WriteSetting(Settings::kIndexGear, teeth);
}

bool UIIndexWheelDialog::OnNotify(UIControl* sender, int) {
  if (sender == gearList) {
    customEdit->visible = gearList->selected == kCustomItem ? 1 : 0;
    UpdatePreview();
  } else if (sender == customEdit) {
    UpdatePreview();
  } else if (sender == cancelButton) {
    Hide();
  } else if (sender == okButton) {
    Convert();
    Hide();
  }
  return true;
}

// Draw passes false during a drag, so the panel follows the pointer without PlacePanel. The centre
// is saved before SetBounds and written back, so it is the same afterwards whatever that call
// stores.
void UIIndexWheelDialog::Layout(bool clamp) {
  const float s = UIMetrics[MetricUnit];
  const float width = std::min(12.0f * s, 800.0f), height = 16.0f * s;
  if (clamp) {
    PlacePanel(width, height);
  } else {
    const float cx = centreX, cy = centreY;
    SetBounds(cx - width / 2, cy - height / 2, cx + width / 2, cy + height / 2);
    centreX = cx;
    centreY = cy;
  }
  // Draw paints from these two rectangles, so they are rebuilt from the bounds after either
  // branch.
  panel = {left, top, right, bottom};
  titleBar = {left, top, right, top + UIMetrics[MetricDialogText] + 3.0f * UIMetrics[MetricMargin]};
}

// Painting order is stacking order: the dimmed view, the panel, the rows, the gear list with its
// box, then the children. Layout runs first because all positions below derive from the bounds.
void UIIndexWheelDialog::Draw() {
  Layout(!dragging);
  const float m0 = UIMetrics[MetricMargin], m11 = UIMetrics[MetricButton], m13 = UIMetrics[MetricUnit];
  const float m15 = UIMetrics[MetricDialogText], m16 = UIMetrics[MetricLabelText];
  const float w = right - left, h = bottom - top;

  // 1. The view beneath, dimmed; the panel, its title bar and its outline.
  DrawViewBeneath(true);
  DrawPlainFill(panel, ThemeColours[ColourDialogPanel]);
  DrawPlainFill(titleBar, ThemeColours[ColourDialogTitleBar]);
  DrawRectOutlineV(panel, ThemeColours[ColourOutline]);
  if (UIFont) {
    UIFont->SetColour(ThemeColours[ColourDialogText]);
    UIFont->DrawText("Change index gear", 0, left + 2.0f * m0, top + m15 / 2.0f - m0, m15);
  }

  // 3. The buttons.
  for (UIImageSelector* b : {cancelButton, okButton}) {
    // SetPosition gets mirrored x values: Cancel is measured from the left edge and OK from the
    // right.
    b->SetPosition(b == cancelButton ? left + m11 : right - m11, top + 0.92f * h, 0.25f * w, m11);
    b->SetColour(ThemeColours[ColourButton]);
    std::memcpy(b->captionColour, ThemeColours[ColourButtonText], sizeof b->captionColour);
    b->captionSize = m16;
  }

  // 4. The rows; the rounding choice only when the conversion moves a facet.
  const float rowX = left + 0.025f * w;
  defaultCheckbox->DrawRow(rowX, top + 0.26f * h, 0.66f * w);
  keepCheckbox->visible = roundCheckbox->visible = remap;
  if (remap) {
    keepCheckbox->DrawRow(rowX, top + 0.635f * h, 0.66f * w);
    roundCheckbox->DrawRow(rowX, top + 0.725f * h, 0.66f * w);
  }

  // 5. The information box.
  BindControlsAtlas();
  if (UIFont) {
    UIFont->SetColour(ThemeColours[ColourDialogText]);
    UIFont->DrawText("Information", 0, rowX + m0, top + 0.375f * h + m0, m16);
  }
  const float boxRight = left + 0.975f * w - m0;
  DrawPlainFill(rowX + m0, top + 0.435f * h, boxRight, top + 0.61f * h, ThemeColours[ColourBand]);
  // Nothing is written in the box while the chosen gear is the design's own, as OK would convert
  // nothing.
  if (UIFont && GearForListItem(gearList->selected) != DesignGear()) {
    // Smaller when its longest line would run out of the box.
    const float room = boxRight - m0 - (rowX + 2.0f * m0);
    float widest = 0.0f;
    const std::string text = previewText;
    // For "ab|c" the first pass measures "ab" and sets start to 3; the second finds no bar,
    // measures "c" up to the end and sets start to 5, which ends the loop.
    for (size_t start = 0; start <= text.size();) {
      const size_t bar = std::min(text.find('|', start), text.size());
      widest = std::max(widest, UIFont->GetTextWidth(text.substr(start, bar - start).c_str(), m16));
      start = bar + 1;
    }
    const float size = widest > room && widest > 0.0f ? m16 * room / widest : m16;
    UIFont->SetColour(ThemeColours[ColourDialogText]);
    UIFont->DrawText(previewText, 0, rowX + 2.0f * m0, top + 0.44f * h + m0, size);
  }

  // 6. The custom tooth count.
  if (customEdit->visible) {
    if (UIFont) UIFont->DrawText("# of teeth", 0, left + 0.6f * w, top + 0.1375f * h + m13 - m16, m16);
    customEdit->SetBounds(left + 0.6f * w, top + 0.135f * h + m13, right - 0.05f * w, top + 0.135f * h + 2.0f * m13);
    customEdit->textSize = m16;
  }

  // The gear list last of the rows, so its box lies over the others.
  gearList->DrawRow(rowX, top + 0.135f * h, 0.4f * w);

  // 7. The children.
  UIDialog::Draw();
}
