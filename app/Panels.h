#pragma once
// The global pointers through which the panels, the cut calculators and the
// ray tracer reach one another. MainView publishes each one when it creates
// it and clears it when it deletes it. A panel whose subsystem is not built
// yet stays null: its type is only declared here, and nothing calls into it.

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
