#pragma once
// How MainView reaches the panels and dialogs that live above it.
//
// The libraries stack up as model, base, framework, model_gl, app
// (MainView, this file), editor, render, then browsers, print and games, then
// wiring (the composition unit), then the shell (cmake/Layers.cmake). MainView owns every panel and
// dialog and calls them in a fixed order, yet it cannot include a panel's
// header: that would make app and the panel's library link each other. So
// MainView holds one link per panel or dialog: the panel's control (for the
// child list, the visible flags and telling senders apart) and one hook per
// call it makes into that panel, named after the panel's operation. The
// composition unit (wiring/AppWiring.cpp) fills a PanelWiring with one
// create hook per panel; MainView runs them at their places in its
// constructor and keeps the links they return. A link that nothing filled
// is empty: its control is null, its hooks do nothing and answer a default
// (false, 0, null), so the core runs without any panel.
//
// Panels call down as usual: MainView (MainViewInstance->PushUndo, ...),
// SetDocumentModified, CurrentDesign, the pointers of app/Panels.h, and
// GetDesignContext().RequestRender for a re-render. A call from a panel into
// a panel of a higher library (the design view into the render inset, the
// instructions view into the falling-gems game) goes through a small
// interface that the lower library declares and the higher panel implements;
// the composition unit hands it over in whichever of the two create hooks
// runs second.
//
// Adding a panel: the panel touches its own folder, its tests, and one
// place of the composition unit, its create hook (see wiring/AppWiring.cpp).
// Its link below already lists every call MainView makes into it; a call the
// link lacks is added here and called from MainView at its place.

#include <functional>
#include <type_traits>
#include <utility>

class GemDesign;
class MainView;
class UIControl;
class UIDialog;
struct RenderProperties;
struct WriterSettings;

// A call into a panel: does nothing, and returns R{}, while unset.
template <typename Signature>
class PanelHook;

template <typename R, typename... Args>
class PanelHook<R(Args...)> {
 public:
  PanelHook() = default;
  template <typename F, typename = std::enable_if_t<std::is_invocable_r_v<R, F&, Args...>>>
  PanelHook(F f) : fn_(std::move(f)) {}  // implicit: a hook is assigned a lambda

  R operator()(Args... args) const {
    if (fn_) return fn_(std::forward<Args>(args)...);
    if constexpr (!std::is_void_v<R>) return R{};
  }
  explicit operator bool() const { return static_cast<bool>(fn_); }

 private:
  std::function<R(Args...)> fn_;
};

// ---------------------------------------------------------------------------
// Links: what MainView holds of each panel and dialog
// ---------------------------------------------------------------------------

// Every link: the control (null for an absent panel and for the objects that
// are not controls) and the hook that deletes the panel and clears its
// global pointer. A link is present once a create hook filled it.
struct PanelLink {
  UIControl* control = nullptr;
  PanelHook<void()> destroy;
  bool Present() const { return static_cast<bool>(destroy); }
};

// A tool dialog, a browser or a game: MainView shows and hides it itself.
struct DialogLink : PanelLink {
  UIDialog* dialog = nullptr;  // the same object as control
};

// Design editor -------------------------------------------------------------

// The basic and the arbitrary-outline cut calculators (not controls).
struct CutCalculatorsLink : PanelLink {
  // The current calculator: side := pavilion, then CutCalculator::Recompute.
  PanelHook<void()> StartOnPavilion;
  // The basic calculator's start position, symmetry and mirror.
  PanelHook<void(WriterSettings&)> FillWriterSettings;
};

struct IndexWheelLink : PanelLink {
  PanelHook<void()> Layout;
  PanelHook<void()> ReloadResources;
  PanelHook<void()> ResetState;
  PanelHook<void()> RefreshFromDesign;
  // The wheel's symmetry and mirror offset.
  PanelHook<void(WriterSettings&)> FillWriterSettings;
};

struct InstructionsLink : PanelLink {
  PanelHook<void()> Layout;
  PanelHook<void()> ReloadResources;
  PanelHook<void()> ResetState;
  PanelHook<void(bool)> SetMaximized;
  PanelHook<bool()> IsMaximized;
  PanelHook<void(int)> SelectTier;
  PanelHook<void()> DeleteSelectedTier;
  PanelHook<void(int)> SetAnglePrecision;
};

struct DesignViewLink : PanelLink {
  PanelHook<void()> Layout;
  PanelHook<void()> ReloadResources;
  PanelHook<void()> ResetState;
  PanelHook<void(bool)> SetMaximized;
  PanelHook<bool()> IsMaximized;
};

struct MastViewLink : PanelLink {
  PanelHook<void()> Layout;
  PanelHook<void()> ReloadResources;
  PanelHook<void(bool keepAngle)> ResetMode;
  PanelHook<void(int mode, bool flash)> SetMode;
  PanelHook<int()> Mode;
  PanelHook<void(int)> SetAnglePrecision;
};

struct CheckerboardLink : PanelLink {
  PanelHook<void()> Layout;
  PanelHook<void()> ReloadResources;
};

// Rendering and evaluation tools --------------------------------------------

struct RenderViewLink : PanelLink {
  PanelHook<void()> Layout;
  PanelHook<void()> ReloadResources;
  PanelHook<void()> ResetToDefaults;
  PanelHook<void(bool)> SetMaximized;
  PanelHook<bool()> IsMaximized;
  PanelHook<void(const RenderProperties&)> MatchDesignMaterial;
  PanelHook<void(const float* rgba)> SetBackgroundColor;
  PanelHook<void()> SaveSettings;
  // Sets the re-render request. Any thread calls it (the design model's
  // context), under a lock of MainView: it only sets a flag and asks the
  // shell for a frame, calling nothing of the core.
  PanelHook<void()> RequestRender;
  // The render rows and the ray tracer's lighting model.
  PanelHook<void(WriterSettings&)> FillWriterSettings;
};

struct TiltPerformanceLink : DialogLink {
  PanelHook<void()> ReloadResources;
  // Cancels and joins the export and GIF threads, which use the ray tracer:
  // run before the render view (and its engine) goes.
  PanelHook<void()> StopThreads;
};

struct CuttingAssistantLink : DialogLink {
  PanelHook<void()> RefreshSteps;
};

struct ManualOptimizerLink : DialogLink {
  PanelHook<void()> InvalidateCurves;
  PanelHook<void()> ReloadResources;
  PanelHook<void()> ResetToDefaults;
};

// Design browsers -----------------------------------------------------------

struct GemBrowserLink : DialogLink {
  PanelHook<bool()> Chosen;  // closed with a design chosen
  PanelHook<const char*()> GetSelectedPath;
};

struct DatavueBrowserLink : DialogLink {
  PanelHook<bool()> Chosen;
  PanelHook<bool(GemDesign*)> LoadSelectedDesign;
  // The selection (GetSelection) and its record's title (GetRecord); null
  // when there is no such record.
  PanelHook<const char*(int& category, int& index)> SelectedRecordTitle;
};

struct RecentsBrowserLink : DialogLink {
  PanelHook<bool()> Chosen;
  PanelHook<bool(GemDesign*)> OpenSelected;
  PanelHook<void(const char* path)> AddRecentFile;
  PanelHook<void(const char* title, int category, int index)> AddRecentDatavue;
};

// Printing --------------------------------------------------------------------

// The print context (not a control).
struct PrintContextLink : PanelLink {
  PanelHook<void()> PrintClassic;
  PanelHook<void()> PrintModern;
  PanelHook<void()> PrintScaleSheet;
};

struct NotesEditorLink : DialogLink {
  PanelHook<void()> SetDefaultAuthorAndDate;
};

// ---------------------------------------------------------------------------
// The wiring: one create hook per panel, run by MainView's constructor in
// this order (the order of the fields). Each creates its panel with MainView
// as the parent, publishes its global pointer, connects it to the panels
// made before it and returns its link; MainView adds the controls to its
// children where they belong.
// ---------------------------------------------------------------------------

struct PanelWiring {
  PanelHook<PrintContextLink(MainView&)> createPrintContext;
  PanelHook<DialogLink(MainView&)> createFallingGems;
  PanelHook<DialogLink(MainView&)> createMatchThree;
  // Both calculators; CurrentCutCalculator := the basic one.
  PanelHook<CutCalculatorsLink(MainView&)> createCutCalculators;
  // (the preferences dialog)
  PanelHook<IndexWheelLink(MainView&)> createIndexWheel;
  PanelHook<InstructionsLink(MainView&)> createInstructions;
  // (the tool bar)
  PanelHook<DesignViewLink(MainView&)> createDesignView;
  PanelHook<RenderViewLink(MainView&)> createRenderView;
  PanelHook<MastViewLink(MainView&)> createMastView;
  PanelHook<CheckerboardLink(MainView&)> createCheckerboard;
  PanelHook<TiltPerformanceLink(MainView&)> createTiltPerformance;
  PanelHook<DialogLink(MainView&)> createYieldCalculator;
  PanelHook<CuttingAssistantLink(MainView&)> createCuttingAssistant;
  PanelHook<ManualOptimizerLink(MainView&)> createManualOptimizer;
  PanelHook<DialogLink(MainView&)> createLightPathViewer;
  PanelHook<NotesEditorLink(MainView&)> createNotesEditor;
  // (the five message boxes)
  // The design browser takes its filter, the flag that keeps file extensions
  // in its captions, and its title; the other two their titles.
  PanelHook<GemBrowserLink(MainView&, const char* filter, bool showExtensions, const char* title)>
      createGemBrowser;
  PanelHook<DatavueBrowserLink(MainView&, const char* title)> createDatavueBrowser;
  PanelHook<RecentsBrowserLink(MainView&, const char* title)> createRecentsBrowser;
};

// The wiring that the next MainView is built with. The composition unit
// installs it before InitApp; null (and the start) is the empty wiring: a
// MainView without panels. The caller keeps ownership.
void SetPanelWiring(const PanelWiring* wiring);
const PanelWiring& GetPanelWiring();
