#pragma once
// The global pointers through which the panels, the cut calculators and the
// ray tracer reach one another. A panel's create hook in the composition unit
// (wiring/AppWiring.cpp) publishes its pointer, and its destroy hook clears
// it, while MainView builds and deletes the panels. A panel that is not wired
// stays null. The types are only declared here: code below a panel's library
// never calls through its pointer (MainView calls the panels through the
// links of app/PanelWiring.h).

// Design editor.
class CutCalculator;
class BasicCutCalculator;
class ArbitraryOutlineCutCalculator;
class IndexWheelView;
class InstructionsView;
class DesignView;
class MastView;
class CheckerboardWizard;

// Rendering and evaluation tools.
class RenderView;
class RayTracer;
class UITiltPerformanceDialog;
class UIYieldCalculatorDialog;
class UICuttingAssistant;
class UIManualOptimizer;
class UILightrayViewer;

// Design browsers.
class UIGemBrowserDialog;
class UIDatavueBrowserDialog;
class UIRecentsBrowserDialog;

// Printing.
class PrintContext;
class UINotesEditor;

// Hidden mini-games.
class FallingGemEasterEgg;
class MatchThreeGemsEasterEgg;

class MainView;

extern MainView* MainViewInstance;

extern CutCalculator* CurrentCutCalculator;  // the calculator in use (the basic one at start)
extern BasicCutCalculator* BasicCalculator;
extern ArbitraryOutlineCutCalculator* ArbitraryOutlineCalculator;
extern IndexWheelView* IndexWheelViewInstance;
extern InstructionsView* InstructionsViewInstance;
extern DesignView* DesignViewInstance;
extern RenderView* RenderViewInstance;
extern MastView* MastViewInstance;
extern RayTracer* RayTracerInstance;  // created and deleted by the render view
