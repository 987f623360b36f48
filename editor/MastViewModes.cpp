// MastView: the modes, the resets, and what every control does.

#include <algorithm>
#include <cmath>
#include <initializer_list>

#include "app/Panels.h"
#include "base/DocumentState.h"
#include "editor/CutCalculator.h"
#include "editor/DesignView.h"
#include "editor/EditorCore.h"
#include "editor/InstructionsView.h"
#include "editor/MastSliderListener.h"
#include "editor/MastView.h"
#include "framework/ui/UIImageSelector.h"
#include "framework/ui/UINumericEdit.h"
#include "framework/ui/UIPrecisionSlider.h"
#include "framework/ui/UIPropertyCheckbox.h"
#include "model/GemDesign.h"

namespace {

constexpr double kCrownLimit = 89.99;

void Show(UIControl* control, bool shown) { control->visible = shown ? 1 : 0; }
void Show(std::initializer_list<UIControl*> controls, bool shown) {
  for (UIControl* c : controls) Show(c, shown);
}

// A slider set without telling the panel.
void SetSilently(UIPrecisionSlider* slider, float value) {
  // The old flag is put back instead of true, so a slider that was already silent stays silent.
  // OnNotify does not run for this change, so a caller that needs a preview has to start it
  // itself.
  const bool notify = slider->notifyParent;
  slider->notifyParent = false;
  slider->SetValue(value);
  slider->notifyParent = notify;
}

// Without the mode change a slider left in fine mode would still be fine at its next use.
void ToCoarseAndReset(UIPrecisionSlider* slider) {
  slider->SetMode(UIPrecisionSlider::kCoarse);
  slider->Reset();
}

// The range is the same on both sides of 0, so 0 always lies inside it. A half of 0 pins the
// slider to 0.
void SetSideRange(UIPrecisionSlider* slider, int32_t half, bool ticks) {
  slider->rangeStart = static_cast<float>(-half);
  slider->rangeEnd = static_cast<float>(half);
  slider->showTicks = ticks;
}

}  // namespace

// Opposite slider values give reciprocal ratios: 0.5 gives 1.5 and -0.5 gives 1 / 1.5, about
// 0.667. Both branches meet at 1 for v = 0, and the divisor is above 1 for every negative v, so it
// cannot reach zero.
double MastSliderRatio(double v) { return v >= 0.0 ? v + 1.0 : 1.0 / (1.0 - v); }

// The sign carries the axis that lengthRatio alone does not tell: a ratio of 1.5 comes back as
// -1.5 when the stone is longer in y. Equal extents count as positive.
double MastView::SignedLengthRatio(const DesignMeasurements& m) {
  return m.maxY > m.maxX ? -m.lengthRatio : m.lengthRatio;
}

// Without a design this is 0. Callers treat anything below 2 as no symmetry.
int32_t MastView::DetectedSymmetry() const { return CurrentDesign ? CurrentDesign->girdleRotationCount : 0; }

// ---------------------------------------------------------------------------
// Modes
// ---------------------------------------------------------------------------

void MastView::SetMode(int newMode, bool flash) {
  const int32_t oldMode = mode;
  // The new mode is stored before any slider moves, because OnNotify checks it: the resets below
  // must be handled as changes in the new mode, not in the one being left.
  mode = newMode;

  // 1. The mode's controls; the side rotate edits and sliders, and the lock
  //    that applies to them, come with the split.
  const bool cut = mode == ModeCut;
  // This button is both CUT and APPLY, so no mode hides it.
  Show(cutButton, true);
  Show(resetButton, mode != ModeCheckerboard);
  Show({pavilionButton, crownButton, angleEdit, angleSlider, depthSlider, angleFineButton, depthFineButton,
        jumpButton, meetButton},
       cut);
  Show({pavilionRatioSlider, crownRatioSlider, pavilionFineButton, crownFineButton}, mode == ModeTangentRatio);
  Show(rotateEdit, mode == ModeRotateIndex);
  Show(rotateSlider, mode == ModeRotateIndex);
  Show(splitCheckbox, mode == ModeRotateIndex);
  Show({lockSymCheckbox, pavilionRotateEdit, crownRotateEdit, pavilionRotateSlider, crownRotateSlider}, false);
  Show(girdleEdit, mode == ModeResizeGirdle);
  Show(girdleSlider, mode == ModeResizeGirdle);
  Show(checkerboardSlider, mode == ModeCheckerboard);
  Show(ratioEdit, mode == ModeScaleXY);
  Show(ratioSlider, mode == ModeScaleXY);
  Show(nearestIndexCheckbox, mode == ModeScaleXY);
  Show(elongateEdit, mode == ModeElongate);
  Show(elongateSlider, mode == ModeElongate);

  // Leaving scale X-Y or elongation by any road (APPLY, CANCEL, Undo, the
  // index wheel) enables the tier list again.
  if ((oldMode == ModeScaleXY || oldMode == ModeElongate) && mode != oldMode && InstructionsViewInstance) {
    InstructionsViewInstance->SetEnabled(true);
  }

  // 2. Entering a new mode.
  if (mode != oldMode) {
    // This must come before the switch, which gives some sliders their starting values; run
    // afterwards, it would put the ratio slider back to 0. Calling SetMode with the current mode
    // skips the whole block and leaves sliders and preview as they are.
    ResetSliders(true);
    GemDesign* design = CurrentDesign;
    switch (mode) {
      case ModeTangentRatio:
        // The steepest tier of each side, the first of equal angles.
        pavilionRefTier = crownRefTier = -1;
        // Both references stay -1 without a design, or when no tier has an angle above 0, since
        // the best values start at 0.
        if (design) {
          double pavilionBest = 0.0, crownBest = 0.0;
          for (size_t i = 0; i < design->tiers.size(); ++i) {
            const double a = design->tiers[i].angle;
            if (a > pavilionBest) {
              pavilionBest = a;
              pavilionRefTier = static_cast<int32_t>(i);
            }
            if (a < kCrownLimit && a > crownBest) {
              crownBest = a;
              crownRefTier = static_cast<int32_t>(i);
            }
          }
        }
        break;
      case ModeRotateIndex:
        // DetectedSymmetry is read later, when the split or the lock changes, so the search has to
        // be done by then.
        if (design) design->FindSymmetryLocked();
        // Writing the field does not run OnSplitChanged; the controls shown above already match
        // the unsplit state.
        splitCheckbox->checked = 0;
        Show(splitCheckbox, true);
        break;
      case ModeResizeGirdle:
        if (design) {
          design->MeasureLocked();
          // ResetSliders leaves the girdle slider alone, so its mode, reset value and position are
          // all set up here.
          girdleSlider->SetMode(UIPrecisionSlider::kCoarse);
          const double own = design->measurements.girdleRatio;
          // The slider works in percent and the design in fractions: a girdle ratio of 0.03 is 3
          // on the slider, and OnNotify divides by 100 again.
          const float percent = static_cast<float>(own * 100.0);
          // The ends are sorted because rangeStart may be the larger one, and std::clamp needs its
          // low bound first.
          const float lowest = std::min(girdleSlider->rangeStart, girdleSlider->rangeEnd);
          const float highest = std::max(girdleSlider->rangeStart, girdleSlider->rangeEnd);
          if (percent >= lowest && percent <= highest) {
            girdleSlider->resetValue = percent;
            girdleSlider->SetValue(percent);  // previews
          } else {
            // The slider cannot hold the design's girdle: it waits at its end
            // and the preview is the design's own girdle, so APPLY commits
            // nothing nobody asked for.
            girdleSlider->resetValue = std::clamp(percent, lowest, highest);
            SetSilently(girdleSlider, girdleSlider->resetValue);
            previewedGirdle = own;
            design->PreviewResizeGirdle(own);
            editorcore::RequestRender();
          }
        }
        break;
      case ModeScaleXY:
        if (InstructionsViewInstance) InstructionsViewInstance->SetEnabled(false);
        if (design) {
          const double x = SignedLengthRatio(design->measurements);
          // This inverts MastSliderRatio. A stone with L/W 1.5 along x gives 0.5, which maps back
          // to 1.5; along y, -1.5 gives -0.5, which maps back to 1 / 1.5. PreviewScaleXY divides
          // by that same ratio, so the scale comes out as 1.
          const double target = x >= 1.0 ? x - 1.0 : x + 1.0;
          if (target >= ratioSlider->rangeStart && target <= ratioSlider->rangeEnd) {
            ratioSlider->SetValue(static_cast<float>(target));  // previews a scale of 1
          } else {
            // Beyond the slider's end (L/W above 3): the slider waits there
            // and the preview is the stone unchanged.
            SetSilently(ratioSlider, static_cast<float>(target));
            // The scale is given directly, because one worked out from the slider's end would
            // already reshape the stone.
            design->PreviewScaleXY(nearestIndexCheckbox->checked != 0, 1.0);
          }
        }
        break;
      case ModeElongate:
        if (InstructionsViewInstance) InstructionsViewInstance->SetEnabled(false);
        break;
      default:
        break;
    }
  }

  // 3, 4.
  Layout();
  // While flashTime is above 0, OwnStateMayChange reports that the panel can change.
  if (flash) flashTime = 1.0f;
}

void MastView::ResetMode(bool resetAngle) {
  jumpedToMeet = 0;
  jumpFoundMeet = 0;
  if (CurrentCutCalculator) CurrentCutCalculator->ClearMeetPoints();
  visible = 1;
  // Coming from another mode, SetMode already resets every slider here, the angle included. So
  // resetAngle = false keeps the angle only if the panel was in mode 0 already, where SetMode
  // resets nothing and the call below does the work.
  SetMode(ModeCut, false);
  ResetSliders(resetAngle);
}

// These calls can notify the panel like a user's change. The whole-design handlers ignore them
// outside their own mode, but the angle, depth and checkerboard handlers do not check the mode, so
// the calculator and the slider listener get the reset values.
void MastView::ResetSliders(bool resetAngle) {
  if (resetAngle) ToCoarseAndReset(angleSlider);
  ToCoarseAndReset(depthSlider);
  ToCoarseAndReset(pavilionRatioSlider);
  ToCoarseAndReset(crownRatioSlider);
  for (UIPrecisionSlider* s : {rotateSlider, pavilionRotateSlider, crownRotateSlider}) s->SetValue(0.0f);
  checkerboardSlider->SetValue(2.0f);
  ratioSlider->SetValue(0.0f);
  ToCoarseAndReset(elongateSlider);
}

// ---------------------------------------------------------------------------
// Notifications
// ---------------------------------------------------------------------------

bool MastView::OnNotify(UIControl* sender, int /*event*/) {
  GemDesign* design = CurrentDesign;
  CutCalculator* calculator = CurrentCutCalculator;

  if (sender == cutButton) {
    OnCutButton();
  } else if (sender == pavilionButton || sender == crownButton) {
    if (calculator) {
      calculator->side = sender == crownButton ? CutCalculator::Crown : CutCalculator::Pavilion;
      calculator->Recompute();
    }
  } else if (sender == angleEdit) {
    // Edits only pass their value to the matching slider, whose own notification does the work, so
    // typing and dragging share one path.
    if (mode == ModeCut) angleSlider->SetValue(angleEdit->GetValue());
  } else if (sender == rotateEdit || sender == pavilionRotateEdit || sender == crownRotateEdit) {
    if (mode == ModeRotateIndex) {
      UIPrecisionSlider* s = sender == rotateEdit ? rotateSlider
                             : sender == pavilionRotateEdit ? pavilionRotateSlider
                                                            : crownRotateSlider;
      // The cast holds because this branch is reached only for the three rotate edits.
      s->SetValue(static_cast<UINumericEdit*>(sender)->GetValue());
    }
  } else if (sender == girdleEdit) {
    if (mode == ModeResizeGirdle) girdleSlider->SetValue(girdleEdit->GetValue());
  } else if (sender == ratioEdit) {
    // A typed L/W: 1.5 is the slider at 0.5, -1.5 (longer in y) at -0.5.
    const float v = ratioEdit->GetValue();
    // Both 1 and -1 put the slider at 0. A typed 0 matches neither branch and changes nothing. The
    // mode is checked later, in the slider's branch.
    if (v > 0.0f) ratioSlider->SetValue(v - 1.0f);
    else if (v < 0.0f) ratioSlider->SetValue(v + 1.0f);
  } else if (sender == angleSlider) {
    if (DesignViewInstance) DesignViewInstance->previewTimer = 2.0f;  // the plane marker shows
    angle = angleSlider->GetValue();
    if (calculator) calculator->SetAngle(angle);
  } else if (sender == depthSlider) {
    if (DesignViewInstance) DesignViewInstance->previewTimer = 2.0f;  // the plane marker shows
    // Any depth change ends the jumped state, including the one made by the jump button itself.
    jumpedToMeet = 0;
    depth = depthSlider->GetValue();
    if (calculator) calculator->SetDepth(depth);
  } else if (sender == pavilionRatioSlider || sender == crownRatioSlider) {
    if (mode == ModeTangentRatio) PreviewTangentRatio();
  } else if (sender == rotateSlider) {
    if (mode == ModeRotateIndex && design) {
      // The cast cuts toward zero, so 3.7 turns by 3 teeth and -3.7 by -3. Passing the same count
      // for both sides turns the stone as a whole.
      const auto n = static_cast<int32_t>(rotateSlider->GetValue());
      design->PreviewRotateIndex(n, n);
    }
  } else if (sender == pavilionRotateSlider || sender == crownRotateSlider) {
    if (mode == ModeRotateIndex) PreviewSideRotation();
  } else if (sender == splitCheckbox) {
    if (mode == ModeRotateIndex) OnSplitChanged();
  } else if (sender == lockSymCheckbox) {
    if (mode == ModeRotateIndex) OnLockChanged();
  } else if (sender == girdleSlider) {
    if (mode == ModeResizeGirdle && design) {
      previewedGirdle = girdleSlider->GetValue() / 100.0;
      design->PreviewResizeGirdle(previewedGirdle);
      editorcore::RequestRender();
    }
  } else if (sender == elongateSlider) {
    if (mode == ModeElongate && design) design->PreviewElongate(elongateSlider->GetValue());
  } else if (sender == ratioSlider || sender == nearestIndexCheckbox) {
    if (mode == ModeScaleXY) PreviewScaleXY();
  } else if (sender == angleFineButton) {
    ToggleFine(angleSlider);
    // The slider's mode is read after the toggle, so the edit's step follows the new mode.
    angleEdit->step = angleSlider->mode == UIPrecisionSlider::kFine ? 0.1f : 0.5f;
  } else if (sender == depthFineButton) {
    ToggleFine(depthSlider);
  } else if (sender == pavilionFineButton) {
    ToggleFine(pavilionRatioSlider);
  } else if (sender == crownFineButton) {
    ToggleFine(crownRatioSlider);
  } else if (sender == meetButton) {
    // Only a meet that a jump found is added: before that jumpVertex holds
    // no vertex of the stone.
    if (jumpFoundMeet && calculator) calculator->AddMeetPoint(jumpVertex);
    // jumpFoundMeet stays set, so the same vertex can still be added after the depth has moved on.
    jumpedToMeet = 0;
  } else if (sender == jumpButton) {
    // With no meet found there is nowhere to jump to.
    if (calculator && calculator->nearestMeetDistance < CutCalculator::kNoMeet) {
      // The vertex is copied before the slider moves, since that move calls SetDepth and the
      // calculator's nearest meet may then be another one.
      jumpVertex = calculator->nearestMeetVertex;
      // The distance is signed and measured from the current depth: at depth 1.80 a distance of
      // 0.05 moves the slider to 1.75.
      depthSlider->SetValue(static_cast<float>(depth - calculator->nearestMeetDistance));
      // Set after SetValue, because the depth slider's branch clears this flag.
      jumpedToMeet = 1;
      jumpFoundMeet = 1;
    }
  } else if (sender == resetButton) {
    OnResetButton();
  } else if (sender == checkerboardSlider) {
    if (sliderListener) sliderListener->OnMastSliderChanged(checkerboardSlider->GetValue());
  }
  return true;
}

void MastView::ToggleFine(UIPrecisionSlider* slider) {
  slider->SetMode(slider->mode == UIPrecisionSlider::kFine ? UIPrecisionSlider::kCoarse
                                                            : UIPrecisionSlider::kFine);
}

void MastView::PreviewTangentRatio() {
  if (!CurrentDesign) return;
  // Both sides go into one call, so moving one slider keeps the other side's ratio in the preview.
  CurrentDesign->PreviewTangentRatio(MastSliderRatio(pavilionRatioSlider->GetValue()),
                                     MastSliderRatio(crownRatioSlider->GetValue()));
}

// Slider values are sectors while the lock is checked and gear teeth otherwise; the design is
// always given teeth.
void MastView::PreviewSideRotation() {
  GemDesign* design = CurrentDesign;
  if (!design) return;
  auto p = static_cast<int32_t>(pavilionRotateSlider->GetValue());
  auto c = static_cast<int32_t>(crownRotateSlider->GetValue());
  if (lockSymCheckbox->checked) {
    // A step is one symmetry sector of G / s teeth.
    const int32_t s = DetectedSymmetry();
    // Returning here also keeps a symmetry of 0 out of the divisions below.
    if (s < 2) return;
    // With 96 teeth and 8-fold symmetry a sector is 12 teeth, so a slider at -1 becomes -12. The
    // division is between integers and drops any remainder.
    p *= design->gearTeeth / s;
    c *= design->gearTeeth / s;
  }
  // The crown count goes first, then the pavilion count.
  design->PreviewRotateIndex(c, p);
}

void MastView::PreviewScaleXY() {
  GemDesign* design = CurrentDesign;
  if (!design) return;
  const double r = MastSliderRatio(ratioSlider->GetValue());
  const DesignMeasurements& m = design->measurements;
  // This is the stone's x to y ratio: lengthRatio is inverted when y is the longer extent. The
  // scale passed on is the wanted ratio over this one, so for a stone at 1.5 a slider at 1.0 asks
  // for 2 / 1.5, about 1.333.
  const double current = m.maxY > m.maxX ? 1.0 / m.lengthRatio : m.lengthRatio;
  design->PreviewScaleXY(nearestIndexCheckbox->checked != 0, r / current);
}

void MastView::OnSplitChanged() {
  const bool split = splitCheckbox->checked != 0;
  Show(rotateEdit, !split);
  Show(rotateSlider, !split);
  Show(pavilionRotateSlider, split);
  Show(crownRotateSlider, split);
  pavilionRotateSlider->SetValue(0.0f);
  crownRotateSlider->SetValue(0.0f);
  if (!split) {
    Show({lockSymCheckbox, pavilionRotateEdit, crownRotateEdit}, false);
    return;
  }
  Show(lockSymCheckbox, true);
  // Set directly, so OnLockChanged does not run; the loop below sets the locked ranges instead.
  lockSymCheckbox->checked = 1;
  const int32_t s = DetectedSymmetry();
  // Half the symmetry each way reaches every sector: 8-fold gives -4 to 4, 5-fold gives -2 to 2.
  // Without symmetry there are no sectors to step through and the range shrinks to 0.
  const bool symmetric = s >= 2;
  for (UIPrecisionSlider* slider : {pavilionRotateSlider, crownRotateSlider})
    SetSideRange(slider, symmetric ? s / 2 : 0, symmetric);
  Show(pavilionRotateEdit, !symmetric);
  Show(crownRotateEdit, !symmetric);
}

void MastView::OnLockChanged() {
  const bool locked = lockSymCheckbox->checked != 0;
  // The unit changes with the lock: 8-fold symmetry gives 4 sectors each way, a 96-tooth gear
  // gives 48 teeth each way. Without a design the unlocked range falls back to 48.
  const int32_t half = locked ? DetectedSymmetry() / 2 : (CurrentDesign ? CurrentDesign->gearTeeth / 2 : 48);
  for (UIPrecisionSlider* slider : {crownRotateSlider, pavilionRotateSlider}) {
    SetSideRange(slider, half, locked);
    // A value left from the other unit would mean a different turn, 3 teeth instead of 3 sectors
    // for instance, so both sides start again from 0.
    slider->SetValue(0.0f);
  }
  Show(pavilionRotateEdit, !locked);
  Show(crownRotateEdit, !locked);
}

// ---------------------------------------------------------------------------
// CUT / APPLY and RESET / CANCEL
// ---------------------------------------------------------------------------

void MastView::OnCutButton() {
  GemDesign* design = CurrentDesign;
  if (!design) return;
  switch (mode) {
    case ModeCut:
    case ModeCheckerboard: {
      // A plane that misses the stone commits nothing.
      const bool hasCut = design->workingCopy && !design->workingCopy->cutFacets.empty();
      if (!hasCut) return;
      // After a plain cut the angle slider stays where it is for the next tier; after a
      // checkerboard cut it is reset too.
      const bool resetAngle = mode == ModeCheckerboard;
      SetDocumentModified(true, false);
      // The undo step has to be taken before the commit, so that it holds the design without the
      // new tier.
      editorcore::PushUndo();
      design->CommitCut(true, true);
      editorcore::SetEditedTier(-1);
      ResetMode(resetAngle);
      return;
    }
    case ModeTangentRatio:
    case ModeRotateIndex:
    case ModeResizeGirdle:
    case ModeScaleXY:
    case ModeElongate:
      SetDocumentModified(true, false);
      // As with a cut, the undo step comes before the edit is applied. The mode is still the
      // edit's own here; ResetMode changes it to 0, so it must come last.
      editorcore::PushUndo();
      if (mode == ModeTangentRatio) design->ApplyTangentRatio();
      else if (mode == ModeRotateIndex) design->ApplyRotateIndex();
      else if (mode == ModeResizeGirdle) design->ApplyResizeGirdle();
      else if (mode == ModeScaleXY) design->ApplyScaleXY();
      else design->ApplyElongate();
      // Modes 5 and 6: ResetMode's SetMode enables the tier list again.
      ResetMode(true);
      return;
    default:
      return;
  }
}

void MastView::OnResetButton() {
  GemDesign* design = CurrentDesign;
  switch (mode) {
    case ModeCut:
      // At depth 2.0 there is nothing to reset, even with a tier edit open.
      if (depthSlider->GetValue() == depthSlider->resetValue) return;
      if (editorcore::EditedTier() != -1) {
        // The tier edit is closed first, so Undo runs with no tier marked as edited.
        editorcore::SetEditedTier(-1);
        editorcore::Undo();  // the design from before Edit Tier
      }
      break;
    case ModeTangentRatio:
      if (design) design->CancelTangentRatio();
      break;
    case ModeResizeGirdle:
      if (design) design->CancelResizeGirdle();
      break;
    case ModeScaleXY:
      if (design) design->CancelScaleXY();
      break;
    case ModeElongate:
      if (design) design->CancelElongate();
      break;
    default:
      break;
  }
  // The edit is cancelled above, before this call resets the angle and depth sliders and so gives
  // the calculator new values.
  ResetMode(true);
  editorcore::RequestRender();
}
