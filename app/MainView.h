#pragma once
// MainView: the application's controller and the root control of the user
// interface. One instance, created by InitApp and reached through
// MainViewInstance. It owns the current design, every panel and dialog, the
// undo ring and the unsaved-changes prompts; it lays the panels out, switches
// between the four view layouts, draws the panel area once per frame under
// its mutex, hears its dialogs and panels through OnNotify, and takes the
// keyboard shortcuts that no focused control took.
//
// The panels and dialogs live in libraries above this one: MainView holds a
// link to each (app/PanelWiring.h) and calls them through it, in the order
// the calls are written here. The composition unit creates them through the
// create hooks of the installed PanelWiring; a panel not wired is absent and
// its calls do nothing.
//
// Files: MainView.cpp (construction, layout, drawing, notifications, keys),
// MainViewCommands.cpp (document commands, undo ring, edit and tool
// commands), MenuCommands.cpp (the menu command map). Main thread only.

#include <cstdint>
#include <mutex>
#include <thread>

#include "app/PanelWiring.h"
#include "app/Panels.h"
#include "base/AppState.h"
#include "model/DesignContext.h"
#include "model/GemDesign.h"
#include "framework/ui/UIControl.h"

class UIMessageDialog;
class UIPreferencesDialog;
class UIToolbar;
struct WriterSettings;

class MainView : public UIControlCollection {
 public:
  static constexpr int kUndoSlots = 32;
  // The four view layouts of View > All / Instructions / Design / Render.
  enum Layout : uint32_t { LayoutAll = 0, LayoutInstructions = 1, LayoutDesign = 2, LayoutRender = 3 };
  // The browser that File > Open shows.
  enum Browser : uint32_t { FileBrowser = 0, DatavueBrowser = 1, RecentsBrowser = 2 };

  // Builds the core and, through the wiring's create hooks, the panels.
  explicit MainView(const PanelWiring& wiring = GetPanelWiring());
  ~MainView() override;

  // ==== Construction, layout, drawing, notifications (MainView.cpp) ========

  // Lays out every panel for the current virtual screen.
  void Layout();
  // After UIResources reloaded the GL resources: the panels recreate theirs.
  void ReloadResources();
  // 0 All, 1 Instructions, 2 Design, 3 Render; other values do nothing.
  void SetLayout(uint32_t layout);
  // Puts another panel (or none) in the left column, passing the visible
  // flag of the panel it replaces on to it.
  void ReplacePanel(UIControl* panel);

  // Virtual operations, in slot order (HitTest stays the collection's).
  bool OnNotify(UIControl* sender, int event) override;
  bool OnKey(KeyCode code) override;
  void Draw() override;
  // A new design name retitles the window in the next frame; the panels
  // answer for themselves as children.
  bool OwnStateMayChange() override;

  // ==== Document commands (MainViewCommands.cpp) ===========================

  void NewDesign();            // File > New, with the unsaved-changes prompt
  void ResetDesign();          // the current design becomes a new design
  void ResetForNewDesign();    // every panel to the current design; undo ring emptied
  void ShowOpenDialog();       // File > Open, with the unsaved-changes prompt
  void ShowFileBrowser();
  void ShowDatavueBrowser();
  void ShowRecentsBrowser();
  // Loads a design file. On failure (or for a path of 260 characters or
  // more) shows "Error" / "Could not load file" and leaves the design, its
  // path and the undo ring exactly as they were.
  void OpenDesign(const char* path);
  // The design chosen in the DataVue browser: loads it and resets the panels
  // as OpenDesign does, and leaves no path, so a later Save asks for a name.
  void OpenDatavueSelection();
  void SaveDesign();    // in place for a .brl path, else SaveDesignAs
  void SaveDesignAs();  // the save panel, then the native file
  // Writes by the name's extension (.gem .asc .obj .stl .dxf, any case); the
  // name is a full path, or a name in "Designs/" when inDesignsFolder. A file
  // that cannot be written shows "Error" / "Could not export file" and its
  // path; a name of another extension writes nothing.
  void ExportDesign(const char* name, bool inDesignsFolder);
  void RequestExportPanel();
  void PrintDesign();
  void PrintScaleSheet();
  // "File version is more recent than app version", once while shown.
  void WarnNewerFileVersion();
  // The quit prompt; Yes raises ReturnCodes::Quit.
  void ConfirmQuit();
  // The information box with a file's path as its second line, shortened at
  // the front when it is wider than the box can be.
  void ShowFileMessage(const char* title, const char* line1, const char* path);

  // ==== Undo ring (MainViewCommands.cpp) ===================================

  // Stores a snapshot of the current design before an edit.
  void PushUndo();
  // Step through the ring; a step that restored a snapshot marks the
  // document modified.
  void Undo();
  void Redo();
  bool CanUndo() const;
  bool CanRedo() const;
  void RestoreUndoSlot(int slot);
  void FreeUndoSlot(int slot);
  // Backs the design up and remembers the tier under edit (-1: none).
  void SetEditedTier(int tier);

  // ==== Edit and tool commands (MainViewCommands.cpp) ======================

  void FlipCrownPavilion();
  void StartRotateIndex();
  void StartResizeGirdle();
  void StartTangentRatio();
  // The tangent-ratio start without hiding the tools (Command-T).
  void BeginTangentRatioMode();
  void StartScaleXY();
  void StartMastMode6();
  void ReverseIndexOrder();
  void ShowNotesEditor();
  void OpenNotesEditor();
  void ShowPreferences();
  void ShowTiltPerformance();
  void ShowSizeYieldCalculator();
  void ShowCuttingAssistant();
  void ShowManualOptimizer();
  void ShowLightPathViewer();
  void RequestUserManual();
  void RequestTutorials();
  // Hides the manual optimizer and the cutting assistant when shown.
  void HideTools();
  // Asks the render view to render the current design again.
  void RequestRender();

  // ==== Menu command map (MenuCommands.cpp) ================================

  // Runs the command of a (menu, item) pair on MainViewInstance; every pair
  // not in the map, and any call while there is no MainView, does nothing.
  static void HandleMenuCommand(uint32_t menu, uint32_t item);

  // ==== Fields ==============================================================

  std::mutex mutex;  // held for Draw, ResetForNewDesign and RestoreUndoSlot
  // Sized like the design's name field, so a long name is compared whole and
  // the window is retitled once per change.
  char lastDesignName[kFileBaseNameSize] = {};
  UIMessageDialog* infoBox = nullptr;     // OK: errors and warnings
  UIMessageDialog* newBox = nullptr;      // Yes/No: unsaved changes before File > New
  UIMessageDialog* openBox = nullptr;     // Yes/No: unsaved changes before File > Open
  UIMessageDialog* quitBox = nullptr;     // Yes/No: unsaved changes before quitting
  UIMessageDialog* versionBox = nullptr;  // OK: newer file version
  char messagePath[kPathCapacity] = {};   // the path ShowFileMessage shows
  GemDesign backup;                       // the design when the tier edit began
  int32_t editedTier = -1;
  GemBrowserLink gemBrowser;
  RecentsBrowserLink recentsBrowser;
  DatavueBrowserLink datavueBrowser;
  uint32_t undoOldest = 0, undoEnd = 0, undoCursor = 0;
  uint32_t lastBrowser = FileBrowser;
  GemDesign* undoSlots[kUndoSlots] = {};
  UIControl* leftPanel = nullptr;
  CheckerboardLink checkerboardWizard;
  TiltPerformanceLink tiltPerformance;
  DialogLink yieldCalculator;
  CuttingAssistantLink cuttingAssistant;
  ManualOptimizerLink manualOptimizer;
  DialogLink lightPathViewer;
  NotesEditorLink notesEditor;
  UIPreferencesDialog* preferences = nullptr;
  UIToolbar* toolbar = nullptr;  // created and kept, never shown
  PrintContextLink printContext;
  DialogLink fallingGems;
  DialogLink matchThree;
  // The panels behind the global pointers of app/Panels.h.
  CutCalculatorsLink cutCalculators;
  IndexWheelLink indexWheel;
  InstructionsLink instructions;
  DesignViewLink designView;
  RenderViewLink renderView;
  MastViewLink mastView;
  // How many keys of the hidden sequence have been typed in a row.
  int hiddenKeysMatched = 0;

 private:
  // What the design model reads of MainView (edited tier, backup design,
  // re-render request, newer-version warning).
  class Context : public DesignContext {
   public:
    explicit Context(MainView& view) : view_(view) {}
    int EditedTierIndex() const override;
    const GemDesign* BackupDesign() const override;
    bool IsCurrentDesignOnMainThread(const GemDesign& design) const override;
    void RequestRender() override;
    void WarnNewerFileVersion() override;

   private:
    MainView& view_;
  };

  // Shows a message box with its texts; a box already open takes the new
  // texts and stays open once.
  static void ShowMessage(UIMessageDialog* box, const char* title, const char* line1,
                          const char* line2);
  // The values the design writers take from the panels.
  WriterSettings CurrentWriterSettings() const;
  // The browser used last (File > Open once nothing unsaved stands in the way).
  void ShowLastBrowser();
  // Takes a panel out of the children, empties its link and deletes it.
  template <typename Link>
  void DestroyPanel(Link& link);
  // After a design was loaded: the index wheel and the render material
  // follow it.
  void RefreshPanelsFromDesign();

  Context context_{*this};
  std::thread::id mainThread_;
  // The render view's re-render hook while the render view exists. Any
  // thread calls it through the design model's context, under this lock, so
  // no call is under way once the render view is going.
  std::mutex renderRequestMutex_;
  const PanelHook<void()>* renderRequest_ = nullptr;
};
