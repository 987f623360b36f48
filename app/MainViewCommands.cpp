// MainView: document commands, the undo ring, and the edit and tool commands.

#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>

#include "app/MainView.h"
#include "app/PreferencesDialog.h"
#include "app/ReturnCodes.h"
#include "app/Settings.h"
#include "base/AppState.h"
#include "base/DocumentState.h"
#include "base/PlatformBridge.h"
#include "framework/gl/UIResources.h"
#include "framework/ui/PointerManager.h"
#include "framework/ui/UIDialog.h"
#include "framework/ui/UIMessageDialog.h"
#include "model/AsciiText.h"
#include "model/DesignFileCommon.h"
#include "model/TextField.h"
#include "model/WriterSettings.h"

namespace {

constexpr const char* kUnsavedTitle = "Warning";
constexpr const char* kUnsavedLine = "You will lose any unsaved changes, continue?";

// The path ends in the extension (".brl"), any case.
bool HasExtension(const char* path, const char* extension) {
  return path && EndsWithIgnoringCase(path, extension);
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

void ShowDialog(const DialogLink& link) {
  if (link.dialog) link.dialog->Show();
}

void HideDialogIfShown(const DialogLink& link) {
  if (link.dialog && link.dialog->IsShown()) link.dialog->Hide();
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
  // panels; for a panel that is absent, from the design's own blocks.
  WriterSettings settings = WriterSettingsFromDesign(*CurrentDesign);
  cutCalculators.FillWriterSettings(settings);
  indexWheel.FillWriterSettings(settings);
  renderView.FillWriterSettings(settings);
  return settings;
}

void MainView::RequestRender() { renderView.RequestRender(); }

void MainView::RefreshPanelsFromDesign() {
  indexWheel.RefreshFromDesign();
  renderView.MatchDesignMaterial(CurrentDesign->render);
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
    int gear = ReadSetting(Settings::kIndexGear);
    // A gear needs teeth (every index angle divides by them), and no more
    // than a design file may bring: the index wheel steps through them.
    if (!IsUsableGear(gear)) gear = Settings::kIndexGear.defaultValue;
    design.gearTeeth = gear;
    // A new design's render block starts from the loaders' defaults: no
    // earlier file's block seeds a later load or what the writers fall back on.
    design.render.ResetForLoad();
    design.render.material[0] = '\0';
  }

  cutCalculators.StartOnPavilion();
  // Without the notes editor a new design has an empty author and date.
  notesEditor.SetDefaultAuthorAndDate();
  ResetForNewDesign();
}

void MainView::ResetForNewDesign() {
  {
    std::lock_guard<std::mutex> lock(mutex);
    HideTools();
    indexWheel.ResetState();
    instructions.ResetState();
    designView.ResetState();
    renderView.ResetToDefaults();
    mastView.ResetMode(true);
    manualOptimizer.ResetToDefaults();
    // The panels reset docked and shown: every panel follows, so the window
    // shows layout All rather than a mix of the old layout and docked panels.
    SetLayout(LayoutAll);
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
  // Without the gem browser the platform's open panel is the only way to
  // open a file.
  if (UseSystemOpenDialog || !gemBrowser.dialog) RaiseReturnCode(ReturnCodes::ShowOpenPanel);
  else gemBrowser.dialog->Show();
}

void MainView::ShowDatavueBrowser() {
  lastBrowser = DatavueBrowser;
  ShowDialog(datavueBrowser);
}

void MainView::ShowRecentsBrowser() {
  lastBrowser = RecentsBrowser;
  ShowDialog(recentsBrowser);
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
  RefreshPanelsFromDesign();
  CopyTextField(CurrentDesignPath, path);
  SetDocumentModified(false, false);
  recentsBrowser.AddRecentFile(path);
}

void MainView::OpenDatavueSelection() {
  if (!datavueBrowser.LoadSelectedDesign(CurrentDesign)) {
    ShowMessage(infoBox, "Error", "Failed to load selected design", "");
    return;
  }
  int category = 0, index = 0;
  if (const char* title = datavueBrowser.SelectedRecordTitle(category, index)) {
    recentsBrowser.AddRecentDatavue(title, category, index);
  }
  ResetForNewDesign();
  RefreshPanelsFromDesign();
  SetDocumentModified(false, false);
  // A record has no file: a later Save asks for a name.
  CurrentDesignPath[0] = '\0';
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
  recentsBrowser.AddRecentFile(chosen);
  SetDocumentModified(false, false);
}

void MainView::ExportDesign(const char* name, bool inDesignsFolder) {
  if (!name) return;
  char target[kPathCapacity];
  char folder[kPathCapacity];
  const bool joined = inDesignsFolder ? JoinPath(folder, AppDataFolder, "Designs/") && JoinPath(target, folder, name)
                                      : JoinPath(target, "", name);
  if (!joined) {
    ShowFileMessage("Error", "Could not export file", name);
    return;
  }
  GemDesign& design = *CurrentDesign;
  int result = 0;
  if (HasExtension(target, ".gem")) result = design.WriteGem(target, CurrentWriterSettings());
  else if (HasExtension(target, ".asc")) result = design.WriteAsc(target, CurrentWriterSettings());
  else if (HasExtension(target, ".obj")) result = design.ExportObj(target);
  else if (HasExtension(target, ".stl")) result = design.ExportStl(target);
  else if (HasExtension(target, ".dxf")) result = design.ExportDxf(target);
  // 1: the file could not be written; 16: the design had nothing to write.
  // Texts cut to fit a .gem (2, 4, 8) still make a file. The modified flag
  // stays either way.
  if ((result & (1 | 16)) != 0) ShowFileMessage("Error", "Could not export file", target);
}

void MainView::RequestExportPanel() { RaiseReturnCode(ReturnCodes::ShowExportPanel); }

void MainView::PrintDesign() {
  if (!printContext.Present()) return;
  if (EqualsIgnoringCase(ReadSetting(Settings::kPrintLayout), "Classic")) printContext.PrintClassic();
  else printContext.PrintModern();
}

void MainView::PrintScaleSheet() { printContext.PrintScaleSheet(); }

void MainView::WarnNewerFileVersion() {
  if (versionBox && versionBox->IsShown()) return;
  ShowMessage(versionBox, "Warning", "File version is more recent than app version",
              "Design information may be missing");
}

void MainView::ConfirmQuit() {
  if (quitBox && quitBox->IsShown()) return;
  ShowMessage(quitBox, kUnsavedTitle, kUnsavedLine, "");
}

void MainView::ShowFileMessage(const char* title, const char* line1, const char* path) {
  // The box grows with its texts up to the screen's width: past that, the
  // front of the path gives way so that the file's own name stays in view.
  const float room = VirtualScreenWidth - 8.0f * UIMetrics[MetricMargin];
  FitTextFromLeft(path, room, UIMetrics[MetricDialogText], messagePath, static_cast<int>(sizeof messagePath));
  ShowMessage(infoBox, title, line1, messagePath);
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
  mastView.ResetMode(true);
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
  HideDialogIfShown(manualOptimizer);
  HideDialogIfShown(cuttingAssistant);
}

void MainView::FlipCrownPavilion() {
  HideTools();
  PushUndo();
  CurrentDesign->FlipCrownPavilionLocked();
  RequestRender();
  // An edit like any other: quitting without a prompt would lose it.
  SetDocumentModified(true, false);
}

// The whole-design edits run in the mast's modes: without the mast no edit
// begins.

void MainView::StartRotateIndex() {
  if (!mastView.Present()) return;
  HideTools();
  CurrentDesign->BeginRotateIndex();
  mastView.SetMode(2, true);
}

void MainView::StartResizeGirdle() {
  HideTools();
  if (!CurrentDesign->HasContinuousGirdle()) {
    ShowMessage(infoBox, "Cannot scale girdle", "Scale operation requires continuous girdle", "");
    return;
  }
  mastView.SetMode(3, true);
}

void MainView::StartTangentRatio() {
  if (!mastView.Present()) return;
  HideTools();
  BeginTangentRatioMode();
}

void MainView::BeginTangentRatioMode() {
  if (!mastView.Present()) return;
  if (!CurrentDesign->BeginTangentRatio()) {
    ShowMessage(infoBox, "Cannot perform Tangent Ratio", "Tangent ratio requires continuous girdle", "");
    return;
  }
  instructions.SelectTier(-1);
  mastView.SetMode(1, true);
}

void MainView::StartScaleXY() {
  if (!mastView.Present()) return;
  HideTools();
  instructions.SelectTier(-1);
  CurrentDesign->BeginScaleXY();
  mastView.SetMode(5, true);
}

void MainView::StartMastMode6() {
  if (!mastView.Present()) return;
  HideTools();
  instructions.SelectTier(-1);
  CurrentDesign->BeginElongate();
  mastView.SetMode(6, true);
}

void MainView::ReverseIndexOrder() {
  CurrentDesign->ReverseIndexOrderLocked();
  SetDocumentModified(true, false);
}

void MainView::ShowNotesEditor() {
  HideTools();
  ShowDialog(notesEditor);
}

void MainView::OpenNotesEditor() { ShowDialog(notesEditor); }

void MainView::ShowPreferences() {
  if (preferences) preferences->Show();
}

void MainView::ShowTiltPerformance() {
  HideTools();
  ShowDialog(tiltPerformance);
}

void MainView::ShowSizeYieldCalculator() {
  HideTools();
  ShowDialog(yieldCalculator);
}

void MainView::ShowCuttingAssistant() {
  HideTools();
  ShowDialog(cuttingAssistant);
}

void MainView::ShowManualOptimizer() {
  // The optimizer's edits are tangent-ratio edits: without the optimizer
  // none begins.
  if (!manualOptimizer.dialog) return;
  HideTools();
  if (!CurrentDesign->BeginTangentRatio()) {
    ShowMessage(infoBox, "Cannot launch Manual Optimizer", "Tangent ratio operations like Manual Optimizer",
                "require a continuous girdle");
    return;
  }
  manualOptimizer.dialog->Show();
}

void MainView::ShowLightPathViewer() {
  HideTools();
  ShowDialog(lightPathViewer);
}

void MainView::RequestUserManual() { RaiseReturnCode(ReturnCodes::OpenUserManual); }

void MainView::RequestTutorials() { RaiseReturnCode(ReturnCodes::OpenTutorials); }
