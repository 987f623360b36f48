// InstructionsView: what the user does to the selected tier (the button
// strip, the drop of a dragged row, the comment box) and the panel's other
// notifications (maximize, the update notice).
//
// Every action reads the selected row's tier through SelectedTier, which
// checks the row and its tier against the current lists, so a selection left
// over from before an undo step or a rebuild acts on nothing.

#include <algorithm>
#include <cstring>
#include <mutex>
#include <vector>

#include "app/Panels.h"
#include "app/ReturnCodes.h"
#include "base/DocumentState.h"
#include "editor/CutCalculator.h"
#include "editor/EditorCore.h"
#include "editor/IndexWheelView.h"
#include "editor/InstructionsView.h"
#include "editor/MastView.h"
#include "framework/ui/UIClickRect.h"
#include "framework/ui/UIEditCtrl.h"
#include "framework/ui/UIImageSelector.h"
#include "framework/ui/UIPropertySlider.h"
#include "model/Angles.h"
#include "model/AsciiText.h"
#include "model/GemDesign.h"

namespace {


bool IsPavilion(const Tier& tier) { return tier.angle >= kCrownSideLimit; }

}  // namespace

bool InstructionsView::OnNotify(UIControl* sender, int /*event*/) {
  if (sender == maximizeButton) {
    if (parent) parent->OnNotify(this, UIEvents::Maximise);
    return true;
  }
  if (sender == commentBox) {
    // Every keystroke notifies too; only the end of editing commits.
    if (!commentBox->focused) CommitComment();
    return true;
  }
  if (sender == updateNotice) {
    RaiseReturnCode(ReturnCodes::OpenUpdatePage);
    return true;
  }

  // The strip's actions need a selected tier: a press that reaches a button
  // while the strip slides away does nothing.
  if (SelectedTier() < 0) return true;
  const int t = SelectedTier();
  GemDesign* design = CurrentDesign;
  if (sender == buttons[EditTierButton]) {
    EditSelectedTier();
  } else if (sender == buttons[MoveUpButton] || sender == buttons[MoveDownButton]) {
    SetDocumentModified(true, false);
    editorcore::PushUndo();
    MoveTier(sender == buttons[MoveUpButton]);
  } else if (sender == buttons[ShowHideButton]) {
    ToggleSelectedTierVisible();
  } else if (sender == buttons[DeleteTierButton]) {
    DeleteSelectedTier();
  } else if (sender == buttons[PreformButton]) {
    ToggleSelectedTierGuide();
  } else if (sender == buttons[FrostedButton]) {
    SetDocumentModified(true, false);
    editorcore::PushUndo();
    design->ToggleTierFrosting(t);
    editorcore::RequestRender();
  } else if (frostingSlider && sender == frostingSlider) {
    SetSelectedTierFrosting();
  }
  // The More area, and anything else, does nothing.
  return true;
}

// ---------------------------------------------------------------------------
// Edit Tier: the tier out of the design and back on the mast
// ---------------------------------------------------------------------------

void InstructionsView::EditSelectedTier() {
  const int t = SelectedTier();
  GemDesign* design = CurrentDesign;
  CutCalculator* calculator = CurrentCutCalculator;
  MastView* mast = MastViewInstance;
  // Only the cut mode previews a re-cut; an edit mode's APPLY or CANCEL would
  // reset the mast with the tier already gone.
  if (t < 0 || !calculator || !mast || mast->mode != MastView::ModeCut) return;

  SetDocumentModified(true, false);
  editorcore::PushUndo();
  editorcore::SetEditedTier(t);

  const Tier& tier = design->tiers[t];
  const double a = tier.angle;
  const bool pavilion = a >= kCrownSideLimit;
  calculator->side = pavilion ? CutCalculator::Pavilion : CutCalculator::Crown;
  calculator->Recompute();
  const double mastAngle = pavilion ? 180.0 - a : a;
  const double depth = tier.depth;

  // The wheel takes the tier's start, symmetry and mirror (or its index
  // list), and may make the other calculator current.
  if (IndexWheelViewInstance) IndexWheelViewInstance->LoadFromTier(tier);

  design->DeleteTier(t, false);
  DropSelection();
  mast->SetAngle(false, static_cast<float>(mastAngle));
  mast->SetDepth(false, static_cast<float>(depth));
  editorcore::RequestRender();
}

// ---------------------------------------------------------------------------
// Move Up / Move Down: within the tier's own side
// ---------------------------------------------------------------------------

void InstructionsView::MoveTierUp() {
  if (SelectedTier() < 0) return;
  MoveTier(true);
}

void InstructionsView::MoveTierDown() {
  if (SelectedTier() < 0) return;
  MoveTier(false);
}

void InstructionsView::MoveTier(bool up) {
  const int t = SelectedTier();
  GemDesign* design = CurrentDesign;
  if (t < 0) return;
  std::vector<Tier>& tiers = design->tiers;
  const bool pavilion = IsPavilion(tiers[t]);
  int j = -1;
  if (up) {
    for (int i = t - 1; i >= 0 && j < 0; --i) {
      if (IsPavilion(tiers[i]) == pavilion) j = i;
    }
  } else {
    for (int i = t + 1; i < static_cast<int>(tiers.size()) && j < 0; ++i) {
      if (IsPavilion(tiers[i]) == pavilion) j = i;
    }
  }
  if (j < 0) return;  // first (or last) of its side: the snapshot stays

  const Tier moving = tiers[t];
  tiers[t] = tiers[j];
  tiers[j] = moving;

  // Renaming puts the pavilion tiers first (keeping their order): where the
  // moved tier lands then.
  int landed = 0;
  for (int i = 0; i < static_cast<int>(tiers.size()); ++i) {
    const bool iPavilion = IsPavilion(tiers[i]);
    if (pavilion ? (iPavilion && i < j) : (iPavilion || i < j)) ++landed;
  }
  // Names the user or the file gave stay with their tiers.
  design->RenameTiersKeepingGivenNamesLocked();
  RebuildRows();
  SelectTier(landed);

  {
    std::lock_guard<GemDesign> lock(*design);
    GemDesign& working = design->EnsureWorkingCopy();
    working.CopyFrom(*design);
    // The working copy's own lock, not the design's.
    working.BuildTrianglesLocked();
  }
}

// ---------------------------------------------------------------------------
// The drop of a dragged row
// ---------------------------------------------------------------------------

void InstructionsView::CommitTierDrag() {
  GemDesign* design = CurrentDesign;
  const int rowCount = static_cast<int>(rows.size());
  if (!design || dragSource < 0 || dropTarget < 0 || dragSource >= rowCount || dropTarget >= rowCount) return;
  // The rows must still list the design's tiers, each once (an undo step or
  // a rebuild since the last frame ends the drag without a drop).
  std::vector<Tier>& tiers = design->tiers;
  if (rows.size() != tiers.size()) return;
  std::vector<uint8_t> seen(tiers.size(), 0);
  for (const InstructionRow& row : rows) {
    if (row.tierIndex >= tiers.size() || seen[row.tierIndex]) return;
    seen[row.tierIndex] = 1;
  }

  std::vector<Tier> reordered;
  reordered.reserve(tiers.size());
  int n = 0;
  const Tier& source = tiers[rows[dragSource].tierIndex];
  for (int i = 0; i < rowCount; ++i) {
    if (i == dragSource) continue;
    const Tier& tier = tiers[rows[i].tierIndex];
    if (i == dropTarget && !dropAfter) {
      n = static_cast<int>(reordered.size());
      reordered.push_back(source);
    }
    reordered.push_back(tier);
    if (i == dropTarget && dropAfter) {
      n = static_cast<int>(reordered.size());
      reordered.push_back(source);
    }
  }

  {
    std::lock_guard<GemDesign> lock(*design);
    design->tiers = std::move(reordered);
    design->EnsureWorkingCopy() = *design;
  }
  // Both take the design's lock themselves. Given names stay with their tiers.
  design->RenameTiersKeepingGivenNamesLocked();
  design->Recut(true, true);
  RebuildRows();
  SelectTier(n);
}

// ---------------------------------------------------------------------------
// Delete, Show/Hide, Preform, frosting and the comment
// ---------------------------------------------------------------------------

void InstructionsView::DeleteSelectedTier() {
  const int t = SelectedTier();
  GemDesign* design = CurrentDesign;
  if (t < 0 || design->IsRoughTier(t)) return;
  SetDocumentModified(true, false);
  editorcore::PushUndo();
  design->DeleteTier(t, true);
  editorcore::RequestRender();
  DropSelection();
}

void InstructionsView::ToggleSelectedTierVisible() {
  const int t = SelectedTier();
  GemDesign* design = CurrentDesign;
  if (t < 0) return;
  SetDocumentModified(true, false);
  if (design->IsRoughTier(t)) return;
  Tier& tier = design->tiers[t];
  tier.visible = tier.visible ? 0 : 1;

  // The rebuild may reorder the tiers: a marker number finds this one again.
  const uint32_t number = tier.number;
  tier.number = kShowHideMarker;
  design->RecalculateLocked(false);
  design->Recut(true, true);
  RebuildRows();
  int found = -1;
  for (size_t i = 0; i < design->tiers.size() && found < 0; ++i) {
    if (design->tiers[i].number == kShowHideMarker) found = static_cast<int>(i);
  }
  if (found < 0) {
    // All of its facets went in the rebuild, and the tier with them.
    DropSelection();
  } else {
    design->tiers[found].number = number;
    RebuildRows();
    SelectTier(found);
  }
  editorcore::RequestRender();
}

void InstructionsView::ToggleSelectedTierGuide() {
  const int t = SelectedTier();
  GemDesign* design = CurrentDesign;
  if (t < 0) return;
  Tier& tier = design->tiers[t];
  tier.guide = tier.guide ? 0 : 1;
  if (design->workingCopy && t < static_cast<int>(design->workingCopy->tiers.size())) {
    design->workingCopy->tiers[t].guide = tier.guide;
  }
  // A generated name turns from P to PF (or back); a given one stays.
  design->RenameTiersKeepingGivenNamesLocked();
  // The file keeps the flag: quitting must ask first. Still no undo step.
  SetDocumentModified(true, false);
}

void InstructionsView::SetSelectedTierFrosting() {
  const int t = SelectedTier();
  GemDesign* design = CurrentDesign;
  if (t < 0 || !frostingSlider) return;
  SetDocumentModified(true, false);
  const float frosting = frostingSlider->GetValue() / 100.0f;
  {
    std::lock_guard<GemDesign> lock(*design);
    for (Facet& facet : design->tiers[t].facets) facet.frosting = frosting;
  }
  GemDesign* working = design->workingCopy.get();
  if (working) {
    std::lock_guard<GemDesign> lock(*working);
    if (t < static_cast<int>(working->tiers.size())) {
      for (Facet& facet : working->tiers[t].facets) facet.frosting = frosting;
    }
  }
  // Each takes its own design's lock.
  design->BuildTrianglesLocked();
  if (working) working->BuildTrianglesLocked();
  editorcore::RequestRender();
}

bool InstructionsView::IsHiddenWord(const char* text) {
  static constexpr const char* kWords[] = {"brilliantgemsfallingfromthecrown", "fallinggem"};
  if (text == nullptr) return false;
  for (const char* word : kWords) {
    if (EqualsIgnoringCase(text, word)) return true;
  }
  return false;
}

void InstructionsView::CommitComment() {
  const int t = SelectedTier();
  if (t < 0) return;
  Tier& tier = CurrentDesign->tiers[t];
  const char* text = commentBox->GetText();
  // A hidden word opens the falling-gems game and is not kept.
  if (IsHiddenWord(text) && showHiddenGame) {
    showHiddenGame();
    return;
  }
  // At most 255 characters are kept; a longer text is cut.
  char stored[kTierInstructionsSize] = {};
  if (text) std::memcpy(stored, text, std::min(std::strlen(text), sizeof stored - 1));
  if (std::strcmp(stored, tier.instructions) == 0) return;
  std::memset(tier.instructions, 0, sizeof tier.instructions);
  std::memcpy(tier.instructions, stored, sizeof stored - 1);
  // The file keeps the text: quitting must ask first. Still no undo step.
  SetDocumentModified(true, false);
}
