// MainView: construction, layout, drawing, notifications and keyboard
// shortcuts.

#include "app/MainView.h"

#include <cstring>

#include "app/PreferencesDialog.h"
#include "app/ReturnCodes.h"
#include "base/AppState.h"
#include "base/DocumentState.h"
#include "framework/config/ConfigFile.h"
#include "framework/gl/BitmapFont.h"
#include "framework/gl/UIResources.h"
#include "framework/ui/KeyboardManager.h"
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

}  // namespace

// ---------------------------------------------------------------------------
// What the design model reads of MainView
// ---------------------------------------------------------------------------

int MainView::Context::EditedTierIndex() const { return view_.editedTier; }

const GemDesign* MainView::Context::BackupDesign() const { return &view_.backup; }

bool MainView::Context::IsCurrentDesignOnMainThread(const GemDesign& design) const {
  return &design == CurrentDesign && std::this_thread::get_id() == view_.mainThread_;
}

void MainView::Context::RequestRender() {
  // Any thread: sets the render view's re-render request (render view not built yet).
}

void MainView::Context::WarnNewerFileVersion() {
  // The reader warns only while it loads for editing, which runs on the main
  // thread; a message box must not be touched from anywhere else.
  if (std::this_thread::get_id() == view_.mainThread_) view_.WarnNewerFileVersion();
}

// ---------------------------------------------------------------------------
// Construction and destruction
// ---------------------------------------------------------------------------

MainView::MainView() : UIControlCollection(nullptr), mainThread_(std::this_thread::get_id()) {
  // 1. Base, mutex, edited tier -1, last browser 0, no left panel (all by
  //    their initialisers); the global; the model's view of us.
  MainViewInstance = this;
  SetDesignContext(&context_);
  UIResources::SetReloadHook(ReloadMainViewResources);

  // 2. The backup design is a member; the current design.
  CurrentDesign = new GemDesign();

  // 3. The print context and the two games: printing and the games are not
  //    built yet.

  // 4. The basic and the arbitrary-outline cut calculators (design editor,
  //    not built yet); the current calculator is the basic one.
  CurrentCutCalculator = nullptr;

  // 5. Preferences: reads the theme and input settings and applies the theme.
  preferences = new UIPreferencesDialog(this);

  // 6. Panels, in child order: IndexWheelView, InstructionsView (the left
  //    panel), DesignView, RenderView, MastView, the hidden
  //    CheckerboardWizard. None is built yet. The tool bar is kept, never added.
  toolbar = new UIToolbar(this);

  // 7. Tool dialogs (tilt performance, yield calculator, cutting assistant,
  //    manual optimizer, light path viewer, notes editor): not built yet.

  // 8. The five message boxes.
  infoBox = new UIMessageDialog(this, UIMessageDialog::TypeOk);
  newBox = new UIMessageDialog(this, UIMessageDialog::TypeYesNo);
  openBox = new UIMessageDialog(this, UIMessageDialog::TypeYesNo);
  quitBox = new UIMessageDialog(this, UIMessageDialog::TypeYesNo);
  versionBox = new UIMessageDialog(this, UIMessageDialog::TypeOk);

  // 9. The gem browser (filter ".gem|.asc|.brl", extensions shown, "Select a
  //    gem design (.brl .gem .asc)"), the DataVue browser ("Select a gem
  //    design") and the recents browser ("Select a recent gem design"):
  //    browsers not built yet.

  // 10, 11. A new design, not modified.
  ResetDesign();
  SetDocumentModified(false, false);

  // 12. The UI scale, then the layout.
  UIScale = ClampUIScale(SettingsConfig ? SettingsConfig->GetFloat("UI_SCALE", 1.0f) : 1.0f);
  Layout();

  // 13. The undo slots start empty (initialiser).
}

MainView::~MainView() {
  // Panels (IndexWheelView, InstructionsView, DesignView, RenderView, which
  // saves its settings and stops the ray tracer, MastView, the checkerboard
  // wizard) and the tool dialogs are not built yet.
  leftPanel = nullptr;
  delete preferences;
  preferences = nullptr;
  for (UIMessageDialog** box : {&infoBox, &newBox, &openBox, &quitBox, &versionBox}) {
    delete *box;
    *box = nullptr;
  }
  // The gem, recents and DataVue browsers: not built yet.
  delete toolbar;
  toolbar = nullptr;
  // The games, the cut calculators and the print context: not built yet.
  CurrentCutCalculator = nullptr;

  delete CurrentDesign;
  CurrentDesign = nullptr;
  for (int i = 0; i < kUndoSlots; ++i) FreeUndoSlot(i);

  UIResources::SetReloadHook(nullptr);
  SetDesignContext(nullptr);
  if (MainViewInstance == this) MainViewInstance = nullptr;
}

// ---------------------------------------------------------------------------
// Layout and resources
// ---------------------------------------------------------------------------

void MainView::Layout() {
  SetBounds(0.0f, 0.0f, VirtualScreenWidth, VirtualScreenHeight);
  // In order: IndexWheelView::Layout, InstructionsView::Layout,
  // DesignView::Layout, RenderView::Layout, MastView::Layout,
  // CheckerboardWizard::Layout, UICuttingAssistant::RefreshSteps,
  // UIManualOptimizer::InvalidateCurves: panels not built yet.
}

void MainView::ReloadResources() {
  // In order: IndexWheelView, InstructionsView, DesignView, RenderView,
  // MastView, UITiltPerformanceDialog, CheckerboardWizard and
  // UIManualOptimizer ReloadResources: panels not built yet.
}

void MainView::SetLayout(uint32_t layout) {
  if (layout > LayoutRender) return;
  // The left column shows only in layout All; in layout Instructions only
  // when it holds the instructions panel, which is not built yet (so any
  // other panel there is hidden).
  if (leftPanel) leftPanel->visible = layout == LayoutAll ? 1 : 0;
  // The visible and maximised flags of the index wheel, the instructions,
  // design and render panels, the mast and the checkerboard wizard follow
  // the layout table: panels not built yet.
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
  // Event 5 from the instructions, design or render panel toggles its
  // maximised layout: panels not built yet.
  if (event != UIEvents::DialogClosed || sender == nullptr) return true;

  auto answeredYes = [sender](UIMessageDialog* box) { return sender == box && box->result == 1; };
  if (answeredYes(newBox)) {
    ResetDesign();
    SetDocumentModified(false, false);
  } else if (answeredYes(openBox)) {
    ShowLastBrowser();
  } else if (answeredYes(quitBox)) {
    RaiseReturnCode(ReturnCodes::Quit);
  }
  // A design chosen in the gem, DataVue or recents browser is opened here:
  // browsers not built yet.
  return true;
}

// ---------------------------------------------------------------------------
// Keyboard shortcuts
// ---------------------------------------------------------------------------

bool MainView::OnKey(KeyCode code) {
  // 1. The hidden key sequence that opens the falling-gems game: the games
  //    are not built yet.

  // 2. Delete: the selected tier of the instructions panel (not built yet).
  if (code == KeyCodes::Delete) return true;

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
        // Marks 'O' released and shows the browser used last: the browsers
        // are not built yet.
        break;
      case 'P':
        // Marks 'P' released and prints: printing is not built yet.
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
        // The tangent-ratio mode without hiding the tools: the mast is not
        // built yet.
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

  // 5. Escape cancels what the mast is doing (mast not built yet).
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

void MainView::ShowMessage(UIMessageDialog* box, const char* title, const char* line1,
                           const char* line2) {
  if (!box) return;
  box->title = title;
  box->line1 = line1;
  box->line2 = line2;
  if (!box->IsShown()) box->Show();
}
