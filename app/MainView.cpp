// MainView: construction, layout, drawing, notifications and keyboard
// shortcuts.

#include "app/MainView.h"

#include <cstring>
#include <initializer_list>
#include <iterator>

#include "app/PreferencesDialog.h"
#include "app/ReturnCodes.h"
#include "app/Settings.h"
#include "base/AppState.h"
#include "base/DocumentState.h"
#include "framework/gl/BitmapFont.h"
#include "framework/gl/UIResources.h"
#include "framework/ui/KeyboardManager.h"
#include "framework/ui/UIDialog.h"
#include "framework/ui/UIMessageDialog.h"
#include "framework/ui/UIToolbar.h"
#include "model/TextField.h"

MainView* MainViewInstance = nullptr;
CutCalculator* CurrentCutCalculator = nullptr;
BasicCutCalculator* BasicCalculator = nullptr;
ArbitraryOutlineCutCalculator* ArbitraryOutlineCalculator = nullptr;
IndexWheelView* IndexWheelViewInstance = nullptr;
InstructionsView* InstructionsViewInstance = nullptr;
DesignView* DesignViewInstance = nullptr;
RenderView* RenderViewInstance = nullptr;
MastView* MastViewInstance = nullptr;
RayTracer* RayTracerInstance = nullptr;

namespace {

// UIResources calls this after every reload of the GL resources.
void ReloadMainViewResources() {
  if (MainViewInstance) MainViewInstance->ReloadResources();
}

const PanelWiring kNoPanels;
const PanelWiring* installedWiring = nullptr;

// The hidden key sequence that opens the falling-gems game.
constexpr KeyCode kHiddenKeys[10] = {KeyCodes::Up,   KeyCodes::Up,    KeyCodes::Down, KeyCodes::Down,
                                     KeyCodes::Left, KeyCodes::Right, KeyCodes::Left, KeyCodes::Right,
                                     'B',            'A'};

}  // namespace

void SetPanelWiring(const PanelWiring* wiring) { installedWiring = wiring; }

const PanelWiring& GetPanelWiring() { return installedWiring ? *installedWiring : kNoPanels; }

// ---------------------------------------------------------------------------
// What the design model reads of MainView
// ---------------------------------------------------------------------------

int MainView::Context::EditedTierIndex() const { return view_.editedTier; }

const GemDesign* MainView::Context::BackupDesign() const { return &view_.backup; }

bool MainView::Context::IsCurrentDesignOnMainThread(const GemDesign& design) const {
  return &design == CurrentDesign && std::this_thread::get_id() == view_.mainThread_;
}

void MainView::Context::RequestRender() {
  // Any thread: the hook only sets the render view's re-render flag.
  std::lock_guard<std::mutex> lock(view_.renderRequestMutex_);
  if (view_.renderRequest_) (*view_.renderRequest_)();
}

void MainView::Context::WarnNewerFileVersion() {
  // The reader warns only while it loads for editing, which runs on the main
  // thread; a message box must not be touched from anywhere else.
  if (std::this_thread::get_id() == view_.mainThread_) view_.WarnNewerFileVersion();
}

// ---------------------------------------------------------------------------
// Construction and destruction
// ---------------------------------------------------------------------------

MainView::MainView(const PanelWiring& wiring)
    : UIControlCollection(nullptr), mainThread_(std::this_thread::get_id()) {
  // 1. Base, mutex, edited tier -1, last browser 0, no left panel (all by
  //    their initialisers); the global; the model's view of us.
  MainViewInstance = this;
  SetDesignContext(&context_);
  UIResources::SetReloadHook(ReloadMainViewResources);

  // 2. The backup design is a member; the current design.
  CurrentDesign = new GemDesign();

  // 3. The print context and the two games.
  printContext = wiring.createPrintContext(*this);
  fallingGems = wiring.createFallingGems(*this);
  matchThree = wiring.createMatchThree(*this);

  // 4. The basic and the arbitrary-outline cut calculators; the current
  //    calculator is the basic one.
  cutCalculators = wiring.createCutCalculators(*this);

  // 5. Preferences: reads the theme and input settings and applies the theme.
  preferences = new UIPreferencesDialog(this);

  // 6. Panels, in child order; the tool bar is kept, never added.
  indexWheel = wiring.createIndexWheel(*this);
  AddChild(indexWheel.control);
  instructions = wiring.createInstructions(*this);
  leftPanel = instructions.control;
  AddChild(instructions.control);
  toolbar = new UIToolbar(this);
  designView = wiring.createDesignView(*this);
  AddChild(designView.control);
  renderView = wiring.createRenderView(*this);
  if (renderView.RequestRender) {
    std::lock_guard<std::mutex> lock(renderRequestMutex_);
    renderRequest_ = &renderView.RequestRender;
  }
  AddChild(renderView.control);
  mastView = wiring.createMastView(*this);
  AddChild(mastView.control);
  checkerboardWizard = wiring.createCheckerboard(*this);
  if (checkerboardWizard.control) checkerboardWizard.control->visible = 0;
  AddChild(checkerboardWizard.control);

  // 7. Tool dialogs, not children.
  tiltPerformance = wiring.createTiltPerformance(*this);
  yieldCalculator = wiring.createYieldCalculator(*this);
  cuttingAssistant = wiring.createCuttingAssistant(*this);
  manualOptimizer = wiring.createManualOptimizer(*this);
  lightPathViewer = wiring.createLightPathViewer(*this);
  notesEditor = wiring.createNotesEditor(*this);

  // 8. The five message boxes.
  infoBox = new UIMessageDialog(this, UIMessageDialog::TypeOk);
  newBox = new UIMessageDialog(this, UIMessageDialog::TypeYesNo);
  openBox = new UIMessageDialog(this, UIMessageDialog::TypeYesNo);
  quitBox = new UIMessageDialog(this, UIMessageDialog::TypeYesNo);
  versionBox = new UIMessageDialog(this, UIMessageDialog::TypeOk);

  // 9. The three browsers (each copies its title into a 64-byte field).
  gemBrowser = wiring.createGemBrowser(*this, ".gem|.asc|.brl", true, "Select a gem design (.brl .gem .asc)");
  datavueBrowser = wiring.createDatavueBrowser(*this, "Select a gem design");
  recentsBrowser = wiring.createRecentsBrowser(*this, "Select a recent gem design");

  // 10, 11. A new design, not modified.
  ResetDesign();
  SetDocumentModified(false, false);

  // 12. The UI scale, then the layout.
  UIScale = ClampUIScale(ReadSetting(Settings::kUIScale));
  Layout();

  // 13. The undo slots start empty (initialiser).
}

MainView::~MainView() {
  // The panels, then the tool dialogs.
  DestroyPanel(indexWheel);
  DestroyPanel(instructions);
  DestroyPanel(designView);
  // The tilt dialogs' threads render with the render view's engine: they end first.
  tiltPerformance.StopThreads();
  // The render view saves its settings and stops the ray tracer; nothing
  // reaches its re-render hook from here on.
  {
    std::lock_guard<std::mutex> lock(renderRequestMutex_);
    renderRequest_ = nullptr;
  }
  DestroyPanel(renderView);
  DestroyPanel(mastView);
  DestroyPanel(checkerboardWizard);
  DestroyPanel(tiltPerformance);
  DestroyPanel(yieldCalculator);
  DestroyPanel(cuttingAssistant);
  DestroyPanel(manualOptimizer);
  DestroyPanel(lightPathViewer);
  DestroyPanel(notesEditor);
  leftPanel = nullptr;
  delete preferences;
  preferences = nullptr;
  for (UIMessageDialog** box : {&infoBox, &newBox, &openBox, &quitBox, &versionBox}) {
    delete *box;
    *box = nullptr;
  }
  DestroyPanel(gemBrowser);
  DestroyPanel(recentsBrowser);
  DestroyPanel(datavueBrowser);
  delete toolbar;
  toolbar = nullptr;
  // The games, the cut calculators and the print context.
  DestroyPanel(fallingGems);
  DestroyPanel(matchThree);
  DestroyPanel(cutCalculators);
  DestroyPanel(printContext);

  delete CurrentDesign;
  CurrentDesign = nullptr;
  for (int i = 0; i < kUndoSlots; ++i) FreeUndoSlot(i);

  UIResources::SetReloadHook(nullptr);
  SetDesignContext(nullptr);
  if (MainViewInstance == this) MainViewInstance = nullptr;
}

template <typename Link>
void MainView::DestroyPanel(Link& link) {
  // The children are not owned: a deleted panel must not stay among them.
  if (link.control) {
    RemoveChild(link.control);
    if (leftPanel == link.control) leftPanel = nullptr;
  }
  // Taken out first: whatever the panel's destructor calls finds it absent.
  Link taken = std::move(link);
  link = Link{};
  taken.destroy();
}

// ---------------------------------------------------------------------------
// Layout and resources
// ---------------------------------------------------------------------------

void MainView::Layout() {
  SetBounds(0.0f, 0.0f, VirtualScreenWidth, VirtualScreenHeight);
  indexWheel.Layout();
  instructions.Layout();
  designView.Layout();
  renderView.Layout();
  mastView.Layout();
  checkerboardWizard.Layout();
  cuttingAssistant.RefreshSteps();
  manualOptimizer.InvalidateCurves();
}

void MainView::ReloadResources() {
  indexWheel.ReloadResources();
  instructions.ReloadResources();
  designView.ReloadResources();
  renderView.ReloadResources();
  mastView.ReloadResources();
  tiltPerformance.ReloadResources();
  checkerboardWizard.ReloadResources();
  manualOptimizer.ReloadResources();
}

void MainView::SetLayout(uint32_t layout) {
  if (layout > LayoutRender) return;
  auto show = [](UIControl* panel, bool shown) {
    if (panel) panel->visible = shown ? 1 : 0;
  };
  show(indexWheel.control, true);
  // The left column shows only in layout All, and in layout Instructions
  // when it holds the instructions panel.
  show(leftPanel, layout == LayoutAll || (layout == LayoutInstructions && leftPanel == instructions.control));
  // The instructions panel, when the index grid holds the left column: in
  // the other layouts it stays as it was, out of the children.
  if (layout == LayoutInstructions) show(instructions.control, true);
  show(designView.control, layout == LayoutAll || layout == LayoutDesign);
  show(renderView.control, layout != LayoutInstructions);
  show(mastView.control, true);
  if (layout != LayoutAll) show(checkerboardWizard.control, false);
  instructions.SetMaximized(layout == LayoutInstructions);
  designView.SetMaximized(layout == LayoutDesign);
  renderView.SetMaximized(layout == LayoutRender);
}

void MainView::ReplacePanel(UIControl* panel) {
  uint8_t shown = 0;
  if (leftPanel) {
    RemoveChild(leftPanel);
    shown = leftPanel->visible;
    leftPanel->visible = 0;
  }
  leftPanel = panel;
  if (panel) {
    AddChild(panel);
    panel->visible = shown;
  }
}

// ---------------------------------------------------------------------------
// Notifications
// ---------------------------------------------------------------------------

bool MainView::OnNotify(UIControl* sender, int event) {
  if (sender == nullptr) return true;
  // A panel's maximise button: back to all panels, or that panel alone.
  if (event == UIEvents::Maximise) {
    if (sender == instructions.control) SetLayout(instructions.IsMaximized() ? LayoutAll : LayoutInstructions);
    else if (sender == designView.control) SetLayout(designView.IsMaximized() ? LayoutAll : LayoutDesign);
    else if (sender == renderView.control) SetLayout(renderView.IsMaximized() ? LayoutAll : LayoutRender);
    return true;
  }
  if (event != UIEvents::DialogClosed) return true;

  auto answeredYes = [sender](UIMessageDialog* box) { return sender == box && box->result == 1; };
  if (answeredYes(newBox)) {
    ResetDesign();
    SetDocumentModified(false, false);
  } else if (answeredYes(openBox)) {
    ShowLastBrowser();
  } else if (answeredYes(quitBox)) {
    RaiseReturnCode(ReturnCodes::Quit);
  } else if (sender == gemBrowser.control && gemBrowser.Chosen()) {
    OpenDesign(gemBrowser.GetSelectedPath());
  } else if (sender == datavueBrowser.control && datavueBrowser.Chosen()) {
    OpenDatavueSelection();
  } else if (sender == recentsBrowser.control && recentsBrowser.Chosen()) {
    if (recentsBrowser.OpenSelected(CurrentDesign)) RequestRender();
    else ShowMessage(infoBox, "Error", "Failed to load selected design", "");
  }
  return true;
}

// ---------------------------------------------------------------------------
// Keyboard shortcuts
// ---------------------------------------------------------------------------

bool MainView::OnKey(KeyCode code) {
  // 1. The hidden key sequence that opens the falling-gems game.
  if (code == kHiddenKeys[hiddenKeysMatched]) {
    if (++hiddenKeysMatched == static_cast<int>(std::size(kHiddenKeys))) {
      hiddenKeysMatched = 0;
      if (fallingGems.dialog) fallingGems.dialog->Show();
    }
  } else {
    hiddenKeysMatched = 0;
  }

  // 2. Delete: the selected tier of the instructions panel, when it is the
  //    visible left panel.
  if (code == KeyCodes::Delete) {
    if (leftPanel && leftPanel == instructions.control && leftPanel->visible) instructions.DeleteSelectedTier();
    return true;
  }

  // 3. Tab moves the focus.
  if (code == KeyCodes::Tab) {
    FocusNext();
    return true;
  }

  KeyboardManager* keys = gKeyboardManager;
  if (keys && keys->IsKeyDown(KeyCodes::Command)) {
    switch (code) {
      case 'N':
        NewDesign();
        break;
      case 'O':
        // Until the browsers exist the open panel comes from the shell's
        // menu shortcut alone.
        if (!gemBrowser.Present()) break;
        keys->SetKeyState('O', false);
        ShowOpenDialog();
        break;
      case 'P':
        if (!printContext.Present()) break;
        keys->SetKeyState('P', false);
        PrintDesign();
        break;
      case 'S':
        // The save panel (or a dialog) takes the key-up event.
        keys->SetKeyState('S', false);
        if (keys->IsKeyDown(KeyCodes::Shift)) {
          keys->SetKeyState(KeyCodes::Shift, false);
          SaveDesignAs();
        } else {
          SaveDesign();
        }
        break;
      case 'T':
        BeginTangentRatioMode();
        break;
      case 'Y':
        Redo();
        break;
      case 'Z':
        Undo();
        break;
      default:
        break;
    }
    return true;
  }

  // 5. Escape cancels what the mast is doing.
  if (code == KeyCodes::Escape && mastView.Present()) {
    switch (mastView.Mode()) {
      case 0:
        mastView.ResetMode(false);
        if (editedTier >= 0) {
          Undo();
          editedTier = -1;
        }
        break;
      case 1:
        CurrentDesign->CancelTangentRatio();
        mastView.SetMode(0, false);
        break;
      case 2:
        CurrentDesign->CancelRotateIndex();
        mastView.SetMode(0, false);
        break;
      case 3:
        CurrentDesign->CancelResizeGirdle();
        mastView.SetMode(0, false);
        break;
      default:
        // Modes 4 to 6 keep their preview: the render already shows it.
        return true;
    }
    // The render still shows the cut or the edit just given up, as CANCEL
    // knows: it draws the design as it is now.
    RequestRender();
  }
  return true;
}

// ---------------------------------------------------------------------------
// Drawing
// ---------------------------------------------------------------------------

void MainView::Draw() {
  BindControlsAtlas();
  std::lock_guard<std::mutex> lock(mutex);
  UIControlCollection::Draw();
  if (UIFont) UIFont->SetColour(ThemeColours[ColourFieldText]);
  if (CurrentDesign && std::strcmp(CurrentDesign->fileBaseName, lastDesignName) != 0) {
    CopyTextField(lastDesignName, CurrentDesign->fileBaseName);
    RaiseReturnCode(ReturnCodes::UpdateWindowTitle);
  }
}

bool MainView::OwnStateMayChange() {
  return CurrentDesign && std::strcmp(CurrentDesign->fileBaseName, lastDesignName) != 0;
}

void MainView::ShowMessage(UIMessageDialog* box, const char* title, const char* line1,
                           const char* line2) {
  if (!box) return;
  box->title = title;
  box->line1 = line1;
  box->line2 = line2;
  if (!box->IsShown()) box->Show();
}
