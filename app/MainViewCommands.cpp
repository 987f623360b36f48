// MainView: document commands, the undo ring, and the edit and tool commands.

#include <cctype>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>

#include "app/MainView.h"
#include "app/PreferencesDialog.h"
#include "app/ReturnCodes.h"
#include "base/AppState.h"
#include "base/DocumentState.h"
#include "base/PlatformBridge.h"
#include "framework/config/ConfigFile.h"
#include "framework/ui/PointerManager.h"
#include "framework/ui/UIMessageDialog.h"
#include "model/TextField.h"
#include "model/WriterSettings.h"

namespace {

constexpr const char* kUnsavedTitle = "Warning";
constexpr const char* kUnsavedLine = "You will lose any unsaved changes, continue?";

// The path's last four characters equal the extension (".brl"), any case.
bool HasExtension(const char* path, const char* extension) {
  if (!path) return false;
  const size_t n = std::strlen(path);
  if (n < 4) return false;
  for (size_t i = 0; i < 4; ++i) {
    if (std::tolower(static_cast<unsigned char>(path[n - 4 + i])) != extension[i]) return false;
  }
  return true;
}

// folder + name into a path field; false (and an empty field) when it does
// not fit: a cut path would name another file.
bool JoinPath(char (&out)[kPathCapacity], const char* folder, const char* name) {
  const int n = std::snprintf(out, sizeof out, "%s%s", folder ? folder : "", name ? name : "");
  if (n < 0 || static_cast<size_t>(n) >= sizeof out) {
    out[0] = '\0';
    return false;
  }
  return true;
}

uint32_t PreviousSlot(uint32_t slot) { return (slot + MainView::kUndoSlots - 1) % MainView::kUndoSlots; }
uint32_t NextSlot(uint32_t slot) { return (slot + 1) % MainView::kUndoSlots; }

}  // namespace

// ---------------------------------------------------------------------------
// Helpers
// ---------------------------------------------------------------------------

WriterSettings MainView::CurrentWriterSettings() const {
  // The cut calculator's start position, symmetry and mirror, the index
  // wheel's symmetry and mirror and the render view's rows come from those
  // panels once they exist; until then from the design's own blocks.
  return WriterSettingsFromDesign(*CurrentDesign);
}

void MainView::RequestRender() {
  // Sets the render view's re-render request: render view not built yet.
}

// ---------------------------------------------------------------------------
// New, open, save, export, print
// ---------------------------------------------------------------------------

void MainView::NewDesign() {
  if (IsDocumentModified()) {
    ShowMessage(newBox, kUnsavedTitle, kUnsavedLine, "");
    return;
  }
  ResetDesign();
  SetDocumentModified(false, false);
}

void MainView::ResetDesign() {
  GemDesign& design = *CurrentDesign;
  CurrentDesignPath[0] = '\0';
  design.fileBaseName[0] = '\0';

  design.MakeRoughBlock(1.0);
  {
    std::lock_guard lock(design);
    std::memset(&design.info, 0, sizeof design.info);
    int gear = SettingsConfig ? SettingsConfig->GetInt("INDEXGEAR", 96) : 96;
    if (gear < 1) gear = 96;  // a gear needs teeth: every index angle divides by them
    design.gearTeeth = gear;
    // While the index wheel and the render view are absent, the render block
    // is where the writers read those panels' values: a new design starts from
    // the loaders' defaults, never from the previous file's block.
    design.render.ResetForLoad();
    design.render.material[0] = '\0';
  }

  // The current cut calculator: side = pavilion, then Recompute (design
  // editor, not built yet).
  // UINotesEditor::SetDefaultAuthorAndDate (printing, not built yet): until
  // then a new design has an empty author and date.
  ResetForNewDesign();
}

void MainView::ResetForNewDesign() {
  {
    std::lock_guard<std::mutex> lock(mutex);
    HideTools();
    // IndexWheelView::ResetState, InstructionsView::ResetState,
    // DesignView::ResetState, RenderView::ResetToDefaults,
    // MastView::ResetMode(true), UIManualOptimizer::ResetToDefaults: panels
    // not built yet.
  }
  // The snapshots stay allocated until their slot is written again.
  undoOldest = undoEnd = undoCursor = 0;
}

void MainView::ShowOpenDialog() {
  if (IsDocumentModified()) {
    ShowMessage(openBox, kUnsavedTitle, kUnsavedLine, "");
    return;
  }
  ShowLastBrowser();
}

void MainView::ShowLastBrowser() {
  if (lastBrowser == RecentsBrowser) ShowRecentsBrowser();
  else if (lastBrowser == DatavueBrowser) ShowDatavueBrowser();
  else ShowFileBrowser();
}

void MainView::ShowFileBrowser() {
  lastBrowser = FileBrowser;
  // With USE_SYSTEM_OPEN_DIALOG off this shows the gem browser; until the
  // browser exists the platform's open panel is the only way to open a file.
  RaiseReturnCode(ReturnCodes::ShowOpenPanel);
}

void MainView::ShowDatavueBrowser() {
  lastBrowser = DatavueBrowser;
  // Shows the DataVue browser: browsers not built yet.
}

void MainView::ShowRecentsBrowser() {
  lastBrowser = RecentsBrowser;
  // Shows the recents browser: browsers not built yet.
}

void MainView::OpenDesign(const char* path) {
  GemDesign& design = *CurrentDesign;
  // A path that does not fit the path field would be cut, and a later Save
  // would write to another file. The loader keeps the design whole unless
  // the load succeeds.
  if (!path || std::strlen(path) >= kPathCapacity || !design.LoadFile(path, true)) {
    ShowMessage(infoBox, "Error", "Could not load file", "");
    return;
  }

  // A design that is not closed is re-derived from its tiers when that gives
  // a closed stone with the same number of facets.
  if (!design.IsClosedLocked()) {
    std::unique_ptr<GemDesign> copy;
    {
      std::lock_guard lock(design);
      copy = std::make_unique<GemDesign>(design);
    }
    copy->RecalculateLocked(true);
    copy->MeasureLocked();
    design.MeasureLocked();
    auto facetCount = [](const GemDesign& d) {
      const DesignMeasurements& m = d.measurements;
      return m.girdleFacets + m.pavilionFacets + m.crownFacets;
    };
    if (copy->IsClosedLocked() && facetCount(*copy) == facetCount(design)) {
      {
        std::lock_guard lock(design);
        design = *copy;
      }
      design.BuildTrianglesLocked();
    }
  }

  ResetForNewDesign();
  // IndexWheelView::RefreshFromDesign and RenderView::MatchDesignMaterial
  // with the design's render block: panels not built yet.
  CopyTextField(CurrentDesignPath, path);
  SetDocumentModified(false, false);
  // UIRecentsBrowserDialog::AddRecentFile(path): browsers not built yet.
}

void MainView::SaveDesign() {
  if (!HasExtension(CurrentDesignPath, ".brl")) {
    SaveDesignAs();
    return;
  }
  if (CurrentDesign->WriteBrl(CurrentDesignPath, CurrentWriterSettings()) == 0) {
    SetDocumentModified(false, false);
  }
}

void MainView::SaveDesignAs() {
  char folder[kPathCapacity];
  char chosen[kPathCapacity] = {};
  if (!JoinPath(folder, AppDataFolder, "Designs/")) return;
  if (ShowSavePanel("Save design as...", chosen, CurrentDesign->fileBaseName, folder, "brl") != 1) return;
  if (CurrentDesign->WriteBrl(chosen, CurrentWriterSettings()) != 0) return;
  CopyTextField(CurrentDesignPath, chosen);
  // UIRecentsBrowserDialog::AddRecentFile(path): browsers not built yet.
  SetDocumentModified(false, false);
}

void MainView::ExportDesign(const char* name, bool inDesignsFolder) {
  if (!name) return;
  char target[kPathCapacity];
  char folder[kPathCapacity];
  if (inDesignsFolder) {
    if (!JoinPath(folder, AppDataFolder, "Designs/") || !JoinPath(target, folder, name)) return;
  } else if (!JoinPath(target, "", name)) {
    return;
  }
  GemDesign& design = *CurrentDesign;
  // The writers' results are not reported and the modified flag stays.
  if (HasExtension(target, ".gem")) design.WriteGem(target, CurrentWriterSettings());
  else if (HasExtension(target, ".asc")) design.WriteAsc(target, CurrentWriterSettings());
  else if (HasExtension(target, ".obj")) design.ExportObj(target);
  else if (HasExtension(target, ".stl")) design.ExportStl(target);
  else if (HasExtension(target, ".dxf")) design.ExportDxf(target);
}

void MainView::RequestExportPanel() { RaiseReturnCode(ReturnCodes::ShowExportPanel); }

void MainView::PrintDesign() {
  // PRINT_LAYOUT "Classic" (any case) prints the Classic sheet, anything
  // else the Modern one: printing is not built yet.
}

void MainView::PrintScaleSheet() {
  // PrintContext::PrintScaleSheet: printing is not built yet.
}

void MainView::WarnNewerFileVersion() {
  if (versionBox && versionBox->IsShown()) return;
  ShowMessage(versionBox, "Warning", "File version is more recent than app version",
              "Design information may be missing");
}

void MainView::ConfirmQuit() {
  if (quitBox && quitBox->IsShown()) return;
  ShowMessage(quitBox, kUnsavedTitle, kUnsavedLine, "");
}

// ---------------------------------------------------------------------------
// Undo ring
// ---------------------------------------------------------------------------

void MainView::PushUndo() {
  // The slot's old snapshot is overwritten in place (its storage reused).
  GemDesign*& slot = undoSlots[undoCursor];
  {
    std::lock_guard lock(*CurrentDesign);
    if (slot) *slot = *CurrentDesign;
    else slot = new GemDesign(*CurrentDesign);
  }
  const uint32_t next = NextSlot(undoCursor);
  undoCursor = undoEnd = next;
  // The ring is full: the oldest snapshot is given up.
  if (next == undoOldest) undoOldest = NextSlot(next);
}

void MainView::Undo() {
  if (undoCursor == undoOldest) return;
  if (undoCursor == undoEnd) {
    // The design shown is newer than every snapshot: keep it for Redo.
    PushUndo();
    undoCursor = PreviousSlot(undoCursor);
  }
  undoCursor = PreviousSlot(undoCursor);
  RestoreUndoSlot(static_cast<int>(undoCursor));
  // The design changed: leaving it without a prompt would lose work.
  SetDocumentModified(true, false);
}

void MainView::Redo() {
  if (undoCursor == undoEnd || undoCursor == PreviousSlot(undoEnd)) return;
  undoCursor = NextSlot(undoCursor);
  RestoreUndoSlot(static_cast<int>(undoCursor));
  SetDocumentModified(true, false);
}

bool MainView::CanUndo() const { return undoCursor != undoOldest; }

bool MainView::CanRedo() const { return undoCursor != undoEnd && undoCursor != PreviousSlot(undoEnd); }

void MainView::RestoreUndoSlot(int slot) {
  if (slot < 0 || slot >= kUndoSlots || !undoSlots[slot]) return;
  std::lock_guard<std::mutex> lock(mutex);
  CurrentDesign->RestoreFrom(*undoSlots[slot]);
  // MastView::ResetMode(true): the mast is not built yet.
  RequestRender();
  // An open tool (the cutting assistant) refreshes from the restored design.
  if (gPointerManager && gPointerManager->GetRootControl()) gPointerManager->GetRootControl()->OnDesignChanged();
}

void MainView::FreeUndoSlot(int slot) {
  if (slot < 0 || slot >= kUndoSlots) return;
  delete undoSlots[slot];
  undoSlots[slot] = nullptr;
}

void MainView::SetEditedTier(int tier) {
  {
    std::lock_guard lock(*CurrentDesign);
    backup.CopyFrom(*CurrentDesign);
  }
  editedTier = tier;
}

// ---------------------------------------------------------------------------
// Edit and tool commands
// ---------------------------------------------------------------------------

void MainView::HideTools() {
  // Hides the manual optimizer, then the cutting assistant, when shown: tools
  // not built yet.
}

void MainView::FlipCrownPavilion() {
  HideTools();
  PushUndo();
  CurrentDesign->FlipCrownPavilionLocked();
  RequestRender();
  // An edit like any other: quitting without a prompt would lose it.
  SetDocumentModified(true, false);
}

void MainView::StartRotateIndex() {
  // Hide the tools, BeginRotateIndex, MastView::SetMode(2, flash): the mast
  // is not built yet, and no edit begins without it.
}

void MainView::StartResizeGirdle() {
  HideTools();
  if (!CurrentDesign->HasContinuousGirdle()) {
    ShowMessage(infoBox, "Cannot scale girdle", "Scale operation requires continuous girdle", "");
    return;
  }
  // MastView::SetMode(3, flash): the mast is not built yet.
}

void MainView::StartTangentRatio() {
  // Hide the tools, BeginTangentRatio (refused: "Cannot perform Tangent
  // Ratio" / "Tangent ratio requires continuous girdle"), deselect the tier,
  // MastView::SetMode(1, flash): the mast is not built yet, and no edit
  // begins without it.
}

void MainView::StartScaleXY() {
  // Hide the tools, deselect the tier, BeginScaleXY, MastView::SetMode(5,
  // flash): the mast is not built yet.
}

void MainView::StartMastMode6() {
  // Hide the tools, deselect the tier, BeginElongate, MastView::SetMode(6,
  // flash): the mast is not built yet.
}

void MainView::ReverseIndexOrder() {
  CurrentDesign->ReverseIndexOrderLocked();
  SetDocumentModified(true, false);
}

void MainView::ShowNotesEditor() {
  HideTools();
  // Shows the Info / Comments editor: printing is not built yet.
}

void MainView::OpenNotesEditor() {
  // Shows the Info / Comments editor, tools kept: printing is not built yet.
}

void MainView::ShowPreferences() {
  if (preferences) preferences->Show();
}

void MainView::ShowTiltPerformance() {
  HideTools();
  // Shows the tilt-performance dialog: tools not built yet.
}

void MainView::ShowSizeYieldCalculator() {
  HideTools();
  // Shows the size / yield calculator: tools not built yet.
}

void MainView::ShowCuttingAssistant() {
  HideTools();
  // Shows the cutting assistant: tools not built yet.
}

void MainView::ShowManualOptimizer() {
  // Hide the tools, BeginTangentRatio (refused: "Cannot launch Manual
  // Optimizer" / "Tangent ratio operations like Manual Optimizer" / "require
  // a continuous girdle"), show the optimizer: tools not built yet, and no
  // edit begins without them.
}

void MainView::ShowLightPathViewer() {
  HideTools();
  // Shows the light path viewer: tools not built yet.
}

void MainView::RequestUserManual() { RaiseReturnCode(ReturnCodes::OpenUserManual); }

void MainView::RequestTutorials() { RaiseReturnCode(ReturnCodes::OpenTutorials); }
