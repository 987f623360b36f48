// The composition unit: what MainView creates, published and connected.
//
// Adding a panel or dialog X of a subsystem library:
//  1. The panel's own folder holds X (e.g. editor/IndexWheelView.{h,cpp}) and
//     its tests are in tests/<subsystem>/. It includes what lies below it:
//     app/MainView.h for PushUndo, SetEditedTier and the other commands,
//     base/DocumentState.h, model/GemDesign.h (CurrentDesign), app/Panels.h.
//     Its tests start a core without panels (tests/app/CoreTestSupport.h)
//     and create X on it, or install a PanelWiring holding X's create hook
//     (as tests/wiring/app_wiring_test.cpp does).
//  2. Here, the one place: fill X's create hook in BuildAppWiring below. It
//     creates X with the MainView as parent, publishes X's global pointer of
//     app/Panels.h if it has one, hands X the interfaces of the panels made
//     before it that X calls across (or hands itself to them), and returns
//     X's link (app/PanelWiring.h): LinkOwning (wiring/LinkOwning.h) gives
//     the control and the destroy hook, and X adds one hook per call that
//     MainView makes into it. A first panel of a library adds that library
//     to LIBS in wiring/CMakeLists.txt.
//  Nothing in app changes: the link already lists what MainView calls, and
//  MainView calls it at its place.
//
// A sketch, for the index wheel:
//
//   wiring.createIndexWheel = [](MainView& view) {
//     auto* wheel = IndexWheelViewInstance = new IndexWheelView(&view);
//     auto link = LinkOwning<IndexWheelLink>(wheel, &IndexWheelViewInstance);
//     link.Layout = [wheel] { wheel->Layout(); };
//     link.ReloadResources = [wheel] { wheel->ReloadResources(); };
//     link.ResetState = [wheel] { wheel->ResetState(); };
//     link.RefreshFromDesign = [wheel] { wheel->RefreshFromDesign(); };
//     link.FillWriterSettings = [wheel](WriterSettings& s) { s.wheel = {wheel->symmetry, wheel->mirror}; };
//     return link;
//   };
//
// A call that goes up across libraries (the design view handing presses to
// the render view's inset, the instructions view showing the falling-gems
// game) goes through a small interface that the lower library declares (say
// editor/RenderInset.h) and the higher panel implements; whichever of the
// two create hooks runs second hands it over (the render view's, made after
// the design view: DesignViewInstance->renderView = render; the
// instructions view's, made after the games: it takes the game).

#include "wiring/AppWiring.h"

#include "app/MainView.h"
#include "app/PanelWiring.h"
#include "app/Panels.h"
#include "browsers/BrowserGrid.h"
#include "browsers/DatavueBrowserDialog.h"
#include "browsers/GemBrowserDialog.h"
#include "browsers/RecentsBrowserDialog.h"
#include "editor/ArbitraryOutlineCutCalculator.h"
#include "editor/BasicCutCalculator.h"
#include "editor/CheckerboardWizard.h"
#include "editor/DesignView.h"
#include "editor/IndexWheelView.h"
#include "editor/InstructionsView.h"
#include "editor/MastView.h"
#include "framework/ui/UIPropertySlider.h"
#include "games/FallingGemEasterEgg.h"
#include "games/MatchThreeGemsEasterEgg.h"
#include "model/WriterSettings.h"
#include "print/NotesEditor.h"
#include "print/PrintContext.h"
#include "render/CuttingAssistant.h"
#include "render/LightPathViewer.h"
#include "render/RenderView.h"
#include "render/UIManualOptimizer.h"
#include "render/UITiltPerformanceDialog.h"
#include "render/YieldCalculator.h"
#include "wiring/LinkOwning.h"

namespace {

// The render view, which makes and owns the ray tracer (RayTracerInstance).
void WireRenderView(PanelWiring& wiring) {
  wiring.createRenderView = [](MainView& view) {
    // Deleting it saves its settings and stops the ray tracer.
    auto link = LinkOwning<RenderViewLink>(RenderViewInstance = new RenderView(&view), &RenderViewInstance);
    RenderView* render = RenderViewInstance;
    link.Layout = [render] { render->Layout(); };
    link.ReloadResources = [render] { render->ReloadResources(); };
    link.ResetToDefaults = [render] { render->ResetToDefaults(); };
    link.SetMaximized = [render](bool flag) { render->SetMaximized(flag); };
    link.IsMaximized = [render] { return render->IsMaximized(); };
    link.MatchDesignMaterial = [render](const RenderProperties& block) { render->MatchDesignMaterial(block); };
    link.SetBackgroundColor = [render](const float* rgba) { render->SetBackgroundColor(rgba); };
    link.SaveSettings = [render] { render->SaveSettings(); };
    link.RequestRender = [render] { render->RequestRender(); };
    link.FillWriterSettings = [render](WriterSettings& settings) { render->FillWriterSettings(settings); };
    // Made after the design view: its lower-left square is the render inset.
    if (DesignView* design = DesignViewInstance) {
      design->renderView = render;
      render->SetInsetHost(design, [design] { return design->maximized != 0; });
      view.designView.destroy = [destroyDesign = view.designView.destroy, render] {
        if (RenderViewInstance == render) render->SetInsetHost(nullptr, nullptr);
        destroyDesign();
      };
    }
    // The printed sheet states its angles for the panel's refractive index.
    SetRefractiveIndexSource([] { return RenderViewInstance ? RenderViewInstance->indexSlider->GetValue() : 0.0f; });
    link.destroy = [destroy = link.destroy, render] {
      SetRefractiveIndexSource(nullptr);
      if (DesignViewInstance && DesignViewInstance->renderView == render) DesignViewInstance->renderView = nullptr;
      destroy();
    };
    return link;
  };
}

// The tool dialogs of the render library, which render with the render view's ray tracer.
void WireTiltPerformance(PanelWiring& wiring) {
  wiring.createTiltPerformance = [](MainView& view) {
    auto* tilt = new UITiltPerformanceDialog(&view);
    auto link = LinkOwning<TiltPerformanceLink>(tilt);
    link.ReloadResources = [tilt] { tilt->ReloadResources(); };
    link.StopThreads = [tilt] { tilt->StopThreads(); };
    return link;
  };
}

// The design browsers: the file browser, the DataVue browser, then the
// recents list, which looks DataVue records up through the DataVue browser.
void WireBrowsers(PanelWiring& wiring) {
  wiring.createGemBrowser = [](MainView& view, const char* filter, bool showExtensions, const char* title) {
    auto* browser = new UIGemBrowserDialog(&view, filter);
    browser->showExtensions = showExtensions ? 1 : 0;
    CopyCut(browser->title, sizeof browser->title, title);
    auto link = LinkOwning<GemBrowserLink>(browser);
    link.Chosen = [browser] { return browser->chosen != 0; };
    link.GetSelectedPath = [browser] { return browser->GetSelectedPath(); };
    return link;
  };
  wiring.createDatavueBrowser = [](MainView& view, const char* title) {
    auto* browser = new UIDatavueBrowserDialog(&view);
    CopyCut(browser->title, sizeof browser->title, title);
    auto link = LinkOwning<DatavueBrowserLink>(browser);
    link.Chosen = [browser] { return browser->chosen != 0; };
    link.LoadSelectedDesign = [browser](GemDesign* design) { return design && browser->LoadSelectedDesign(*design); };
    link.SelectedRecordTitle = [browser](int& category, int& index) -> const char* {
      uint32_t c = 0;
      int32_t i = -1;
      browser->GetSelection(c, i);
      const DatavueRecord* record = i >= 0 ? browser->GetRecord(c, static_cast<uint32_t>(i)) : nullptr;
      if (!record) return nullptr;
      category = static_cast<int>(c);
      index = i;
      return record->title;
    };
    return link;
  };
  wiring.createRecentsBrowser = [](MainView& view, const char* title) {
    // Made after the DataVue browser, whose catalogue its first listing reads.
    auto* datavue = dynamic_cast<UIDatavueBrowserDialog*>(view.datavueBrowser.control);
    auto* browser = new UIRecentsBrowserDialog(&view, datavue);
    CopyCut(browser->title, sizeof browser->title, title);
    auto link = LinkOwning<RecentsBrowserLink>(browser);
    link.Chosen = [browser] { return browser->chosen != 0; };
    link.OpenSelected = [browser](GemDesign* design) { return design && browser->OpenSelected(*design); };
    link.AddRecentFile = [browser](const char* path) { browser->AddRecentFile(path); };
    link.AddRecentDatavue = [browser](const char* recordTitle, int category, int index) {
      if (category >= 0 && index >= 0)
        browser->AddRecentDatavue(recordTitle, static_cast<uint32_t>(category), static_cast<uint32_t>(index));
    };
    return link;
  };
}

PanelWiring BuildAppWiring() {
  PanelWiring wiring;
  // The hooks are filled here in the order of PanelWiring's fields, which is
  // the order MainView creates them; a hook left unset is a panel not built
  // yet, whose empty link MainView skips.

  wiring.createPrintContext = [](MainView&) {
    auto* context = new PrintContext();
    auto link = LinkOwning<PrintContextLink>(context);
    link.PrintClassic = [context] { context->PrintClassic(); };
    link.PrintModern = [context] { context->PrintModern(); };
    link.PrintScaleSheet = [context] { context->PrintScaleSheet(); };
    return link;
  };

  // The two hidden games; the instructions view's hidden words reach the
  // falling-gems game through its create hook.
  wiring.createFallingGems = [](MainView& view) {
    return LinkOwning<DialogLink>(new FallingGemEasterEgg(&view));
  };
  wiring.createMatchThree = [](MainView& view) {
    return LinkOwning<DialogLink>(new MatchThreeGemsEasterEgg(&view));
  };

  // Both calculators; the basic one is current from the start. The native
  // writer stores the basic calculator's start position, symmetry and mirror.
  wiring.createCutCalculators = [](MainView&) {
    auto* basic = BasicCalculator = new BasicCutCalculator();
    auto* arbitrary = ArbitraryOutlineCalculator = new ArbitraryOutlineCutCalculator();
    CurrentCutCalculator = basic;
    auto link = LinkOwning<CutCalculatorsLink>(basic, &BasicCalculator);
    link.destroy = [destroy = link.destroy, basic, arbitrary] {
      if (CurrentCutCalculator == basic || CurrentCutCalculator == arbitrary) CurrentCutCalculator = nullptr;
      if (ArbitraryOutlineCalculator == arbitrary) ArbitraryOutlineCalculator = nullptr;
      delete arbitrary;
      destroy();
    };
    link.StartOnPavilion = [] {
      if (!CurrentCutCalculator) return;
      CurrentCutCalculator->side = CutCalculator::Pavilion;
      CurrentCutCalculator->Recompute();
    };
    link.FillWriterSettings = [basic](WriterSettings& s) {
      s.calculator = {basic->positionAngle, basic->symmetry, basic->mirrorTeeth};
    };
    return link;
  };

  // The index wheel, the first child; it owns the gear dialog and the index
  // grid. The GemCad writers store its symmetry and mirror.
  wiring.createIndexWheel = [](MainView& view) {
    auto* wheel = IndexWheelViewInstance = new IndexWheelView(&view);
    auto link = LinkOwning<IndexWheelLink>(wheel, &IndexWheelViewInstance);
    link.Layout = [wheel] { wheel->Layout(); };
    link.ReloadResources = [wheel] { wheel->ReloadResources(); };
    link.ResetState = [wheel] { wheel->ResetState(); };
    link.RefreshFromDesign = [wheel] { wheel->RefreshFromDesign(); };
    link.FillWriterSettings = [wheel](WriterSettings& s) {
      s.wheel = {wheel->symmetry, wheel->mirror, wheel->openedMirrored};
    };
    return link;
  };

  wiring.createInstructions = [](MainView& view) {
    auto* panel = InstructionsViewInstance = new InstructionsView(&view);
    auto link = LinkOwning<InstructionsLink>(panel, &InstructionsViewInstance);
    // The hidden words show the falling-gems game, made before the panels.
    if (UIDialog* game = view.fallingGems.dialog) panel->showHiddenGame = [game] { game->Show(); };
    link.Layout = [panel] { panel->Layout(); };
    link.ReloadResources = [panel] { panel->ReloadResources(); };
    link.ResetState = [panel] { panel->ResetState(); };
    link.SetMaximized = [panel](bool on) { panel->SetMaximized(on); };
    link.IsMaximized = [panel] { return panel->maximized != 0; };
    link.SelectTier = [panel](int tier) { panel->SelectTier(tier); };
    link.DeleteSelectedTier = [panel] { panel->DeleteSelectedTier(); };
    link.SetAnglePrecision = [panel](int precision) { panel->SetAnglePrecision(precision); };
    return link;
  };

  // The design view; its render inset gets its target with the render view.
  wiring.createDesignView = [](MainView& view) {
    auto* design = DesignViewInstance = new DesignView(&view);
    auto link = LinkOwning<DesignViewLink>(design, &DesignViewInstance);
    link.Layout = [design] { design->Layout(); };
    link.ReloadResources = [design] { design->ReloadResources(); };
    link.ResetState = [design] { design->ResetState(); };
    link.SetMaximized = [design](bool flag) { design->SetMaximized(flag); };
    link.IsMaximized = [design] { return design->maximized != 0; };
    return link;
  };

  wiring.createMastView = [](MainView& view) {
    auto* mast = MastViewInstance = new MastView(&view);
    auto link = LinkOwning<MastViewLink>(mast, &MastViewInstance);
    link.Layout = [mast] { mast->Layout(); };
    link.ReloadResources = [mast] { mast->ReloadResources(); };
    link.ResetMode = [mast](bool resetAngle) { mast->ResetMode(resetAngle); };
    link.SetMode = [mast](int mode, bool flash) { mast->SetMode(mode, flash); };
    link.Mode = [mast] { return static_cast<int>(mast->mode); };
    link.SetAnglePrecision = [mast](int precision) { mast->SetAnglePrecision(precision); };
    return link;
  };

  // Made hidden; nothing opens it yet (mast mode 4 is not offered).
  wiring.createCheckerboard = [](MainView& view) {
    auto* wizard = new CheckerboardWizard(&view);
    auto link = LinkOwning<CheckerboardLink>(wizard);
    link.Layout = [wizard] { wizard->Layout(); };
    link.ReloadResources = [wizard] { wizard->ReloadResources(); };
    return link;
  };

  wiring.createNotesEditor = [](MainView& view) {
    auto link = LinkOwning<NotesEditorLink>(new UINotesEditor(&view));
    link.SetDefaultAuthorAndDate = [] { UINotesEditor::SetDefaultAuthorAndDate(); };
    return link;
  };

  WireRenderView(wiring);
  WireTiltPerformance(wiring);
  wiring.createYieldCalculator = [](MainView& view) {
    return LinkOwning<DialogLink>(new UIYieldCalculatorDialog(&view));
  };
  wiring.createCuttingAssistant = [](MainView& view) {
    auto* assistant = new UICuttingAssistant(&view);
    auto link = LinkOwning<CuttingAssistantLink>(assistant);
    link.RefreshSteps = [assistant] { assistant->RefreshSteps(); };
    return link;
  };
  wiring.createManualOptimizer = [](MainView& view) {
    auto* optimizer = new UIManualOptimizer(&view);
    auto link = LinkOwning<ManualOptimizerLink>(optimizer);
    link.InvalidateCurves = [optimizer] { optimizer->InvalidateCurves(); };
    link.ReloadResources = [optimizer] { optimizer->ReloadResources(); };
    link.ResetToDefaults = [optimizer] { optimizer->ResetToDefaults(); };
    return link;
  };
  wiring.createLightPathViewer = [](MainView& view) { return LinkOwning<DialogLink>(new UILightrayViewer(&view)); };
  WireBrowsers(wiring);
  return wiring;
}

}  // namespace

const PanelWiring& AppWiring() {
  static const PanelWiring wiring = BuildAppWiring();
  return wiring;
}

void InstallAppWiring() { SetPanelWiring(&AppWiring()); }
