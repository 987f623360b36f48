// MainView's side of the panel links: with a wiring of stand-in panels that
// record every call, the core creates, calls and deletes them in its fixed
// order, lays them out per layout and routes keys, notifications and the
// browsers' choices to them.

#include <gtest/gtest.h>

#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "app/PanelWiring.h"
#include "app/PreferencesDialog.h"
#include "framework/config/ConfigFile.h"
#include "framework/ui/KeyCodes.h"
#include "framework/ui/UIDialog.h"
#include "model/TextField.h"
#include "model/WriterSettings.h"
#include "tests/app/CoreTestSupport.h"
#include "tests/model/RoundBrilliant.h"

namespace {

using coretest::CoreApp;

// Every call into a stand-in, in order, with the core's own objects noted
// where they appear and disappear between the panels.
struct CallLog {
  // Entries are plain strings, so a test compares a whole sequence with one EXPECT_EQ, order
  // included.
  std::vector<std::string> calls;
  // What the last Add saw of the core's own objects. All start as absent, so the first call logged
  // after one is created reports it with a plus sign.
  bool preferences = false, toolbar = false, boxes = false;

  // The view's pointers are sampled before the call is stored, so a change shows up just before
  // the next hook call. The preferences created between CutCalculators and IndexWheel give
  // "CutCalculators", "+preferences", "IndexWheel". If two objects change between the same two
  // calls, their entries follow the order of the Track lines here, which says nothing about which
  // changed first.
  void Add(const MainView& view, const std::string& call) {
    Track(view.preferences != nullptr, preferences, "preferences");
    Track(view.toolbar != nullptr, toolbar, "toolbar");
    Track(view.infoBox != nullptr, boxes, "message boxes");
    calls.push_back(call);
  }
  // Logs only a change of state, so an object that stays alive appears once with "+" and once with
  // "-", however many calls come between.
  void Track(bool now, bool& was, const char* name) {
    if (now == was) return;
    calls.push_back(std::string(now ? "+" : "-") + name);
    was = now;
  }
  // The calls since the last Take.
  std::vector<std::string> Take() {
    // The swap empties the log but leaves the three flags alone, so objects already reported are
    // not reported again after a Take.
    std::vector<std::string> taken;
    taken.swap(calls);
    return taken;
  }
};

// The state a docked panel has to remember between hook calls. The tests read and write it
// directly, past the log.
struct StandInPanel : UIControlCollection {
  explicit StandInPanel(UIControl* owner) : UIControlCollection(owner) {}
  // Written by the SetMaximized hook in Docked. It stays false for a panel whose link type has no
  // such hook.
  bool maximized = false;
  // Used by the mast's hooks only. Tests set it to put the mast into a mode without logging a
  // SetMode call.
  int mode = 0;
};

struct StandInDialog : UIDialog {
  explicit StandInDialog(UIControl* owner) : UIDialog(owner) {}
  // The answer of a browser link's Chosen hook, set by CloseBrowser.
  bool chosen = false;
};

// The bool overload keeps flags readable: without it a bool would promote to int and be logged as
// 1 or 0.
std::string Text(bool b) { return b ? "true" : "false"; }
std::string Text(int i) { return std::to_string(i); }
// A null pointer is logged as "null", since a std::string must not be built from one.
std::string Text(const char* s) { return s ? s : "null"; }

// A hook that records "name(args)".
template <typename... Args>
auto Record(CallLog& log, MainView& view, std::string name) {
  // The name is copied because the hook outlives this call. The log and the view are held by
  // reference and must outlive the link.
  return [&log, &view, name](Args... args) {
    std::string call = name;
    // A hook without arguments logs its bare name, such as "PrintClassic", with no empty
    // parentheses. Record<int, bool> named "MastView.SetMode" and called with 2 and true logs
    // "MastView.SetMode(2, true)".
    if constexpr (sizeof...(Args) > 0) {
      // The fold below runs from left to right and adds a separator only once the list has text,
      // so 2 and true become "2", then "2, true".
      std::string list;
      ((list += (list.empty() ? "" : ", ") + Text(args)), ...);
      call += "(" + list + ")";
    }
    log.Add(view, call);
  };
}

// Fills the link's control (or dialog) and destroy hook for a stand-in.
template <typename Link, typename Object>
Link Made(CallLog& log, MainView& view, const std::string& name, Object* object) {
  // The caller has already constructed the object, but the link has not been returned yet, so the
  // entry marks the moment of creation inside the create hook.
  log.Add(view, name);
  Link link;
  // Only links derived from DialogLink have a dialog to fill. The constexpr test also lets a plain
  // UIControl pointer be passed for the other links, where this assignment would not compile.
  if constexpr (std::is_base_of_v<DialogLink, Link>) link.dialog = object;
  link.control = object;
  // The link owns the object through this hook: nothing else deletes it. The entry is logged
  // first, so whatever the deletion itself triggers would be logged after it.
  link.destroy = [&log, &view, name, object] {
    log.Add(view, "~" + name);
    delete object;
  };
  return link;
}

// The calls of a docked panel that only record (layout, resources, reset)
// or keep its maximised flag.
template <typename Link>
Link Docked(CallLog& log, MainView& view, const std::string& name) {
  // A raw pointer, because ownership passes to the destroy hook that Made installs.
  auto* panel = new StandInPanel(&view);
  Link link = Made<Link>(log, view, name, panel);
  link.Layout = Record(log, view, name + ".Layout");
  link.ReloadResources = Record(log, view, name + ".ReloadResources");
  // Link types differ in the hooks they declare. The requires test fills ResetState where the
  // member exists and drops the line for the others, so one template serves all docked panels.
  if constexpr (requires { link.ResetState; }) link.ResetState = Record(log, view, name + ".ResetState");
  // These two hooks keep the flag without logging, so the expected call lists of a layout change
  // hold no maximise entries and the tests read the flag instead.
  if constexpr (requires { link.SetMaximized; }) {
    link.SetMaximized = [panel](bool m) { panel->maximized = m; };
    link.IsMaximized = [panel] { return panel->maximized; };
  }
  return link;
}

// A started core whose wiring creates a stand-in for every panel and dialog.
class PanelsTest : public ::testing::Test {
 protected:
  // The order matters: the core creates its panels while CoreApp is constructed, so the hooks must
  // be filled and the wiring registered before emplace.
  PanelsTest() {
    Wire();
    SetPanelWiring(&wiring);
    app.emplace();
  }
  // The core goes first, because its destroy hooks still write to the log. Then the registered
  // pointer is cleared, so that a core started by a later test does not find a wiring that died
  // with this fixture.
  ~PanelsTest() override {
    app.reset();
    SetPanelWiring(nullptr);
  }

  MainView& View() { return app->View(); }
  // Valid only for links made by Docked, whose control is a StandInPanel. A dialog link's control
  // is a StandInDialog.
  StandInPanel* Panel(const PanelLink& link) { return static_cast<StandInPanel*>(link.control); }

  // Each create hook logs its own name through Made, directly or by way of Docked, and then fills
  // the remaining hooks of its link. The hooks refer to members of the fixture, so they work only
  // while it lives.
  void Wire() {
    CallLog& l = log;
    wiring.createPrintContext = [&l](MainView& v) {
      // The print context has no control. The cast gives the null pointer a type from which Made
      // can deduce its Object parameter.
      auto link = Made<PrintContextLink>(l, v, "PrintContext", static_cast<UIControl*>(nullptr));
      // Replaces the hook from Made: there is no object to delete, only the call to record.
      link.destroy = [&l, &v] { l.Add(v, "~PrintContext"); };
      link.PrintClassic = Record(l, v, "PrintClassic");
      link.PrintModern = Record(l, v, "PrintModern");
      link.PrintScaleSheet = Record(l, v, "PrintScaleSheet");
      return link;
    };
    wiring.createFallingGems = [&l](MainView& v) {
      return Made<DialogLink>(l, v, "FallingGems", new StandInDialog(&v));
    };
    wiring.createMatchThree = [&l](MainView& v) {
      return Made<DialogLink>(l, v, "MatchThree", new StandInDialog(&v));
    };
    wiring.createCutCalculators = [&l](MainView& v) {
      auto link = Made<CutCalculatorsLink>(l, v, "CutCalculators", static_cast<UIControl*>(nullptr));
      link.destroy = [&l, &v] { l.Add(v, "~CutCalculators"); };
      link.StartOnPavilion = Record(l, v, "StartOnPavilion");
      // The calculator supplies 5 and the index wheel 7, so a written file shows which of the two
      // its symmetry came from.
      link.FillWriterSettings = [](WriterSettings& s) { s.calculator.symmetry = 5; };
      return link;
    };
    wiring.createIndexWheel = [&l](MainView& v) {
      auto link = Docked<IndexWheelLink>(l, v, "IndexWheel");
      link.RefreshFromDesign = Record(l, v, "IndexWheel.RefreshFromDesign");
      link.FillWriterSettings = [](WriterSettings& s) { s.wheel.symmetry = 7; };
      return link;
    };
    wiring.createInstructions = [&l](MainView& v) {
      auto link = Docked<InstructionsLink>(l, v, "Instructions");
      link.SelectTier = Record<int>(l, v, "Instructions.SelectTier");
      link.DeleteSelectedTier = Record(l, v, "Instructions.DeleteSelectedTier");
      link.SetAnglePrecision = Record<int>(l, v, "Instructions.SetAnglePrecision");
      return link;
    };
    wiring.createDesignView = [&l](MainView& v) { return Docked<DesignViewLink>(l, v, "DesignView"); };
    wiring.createRenderView = [&l](MainView& v) {
      auto link = Docked<RenderViewLink>(l, v, "RenderView");
      link.ResetToDefaults = Record(l, v, "RenderView.ResetToDefaults");
      // Written out instead of using Record: RenderProperties has no Text overload, and the float
      // pointer of the next hook would convert to bool and be logged as "true". Only the fact of
      // the call is recorded.
      link.MatchDesignMaterial = [&l, &v](const RenderProperties&) { l.Add(v, "RenderView.MatchDesignMaterial"); };
      link.SetBackgroundColor = [&l, &v](const float*) { l.Add(v, "RenderView.SetBackgroundColor"); };
      link.SaveSettings = Record(l, v, "RenderView.SaveSettings");
      link.RequestRender = Record(l, v, "RenderView.RequestRender");
      link.FillWriterSettings = [](WriterSettings& s) { s.renderView.refractiveIndex = 2.42f; };
      // A panel that calls the core while it is deleted finds itself gone.
      link.destroy = [&l, &v, panel = link.control] {
        // Calls back into the core before the panel is deleted. The deletion test expects no
        // "RenderView.RequestRender" ahead of "~RenderView", so the core must have let go of its
        // link before it runs the destroy hook.
        v.RequestRender();
        l.Add(v, "~RenderView");
        delete panel;
      };
      return link;
    };
    wiring.createMastView = [&l](MainView& v) {
      auto link = Docked<MastViewLink>(l, v, "MastView");
      auto* panel = static_cast<StandInPanel*>(link.control);
      link.ResetMode = Record<bool>(l, v, "MastView.ResetMode");
      // Both stores the mode, so that the Mode hook answers as a real mast would, and logs the
      // call with its flash argument.
      link.SetMode = [&l, &v, panel](int mode, bool flash) {
        panel->mode = mode;
        Record<int, bool>(l, v, "MastView.SetMode")(mode, flash);
      };
      link.Mode = [panel] { return panel->mode; };
      link.SetAnglePrecision = Record<int>(l, v, "MastView.SetAnglePrecision");
      return link;
    };
    wiring.createCheckerboard = [&l](MainView& v) {
      return Docked<CheckerboardLink>(l, v, "Checkerboard");
    };
    wiring.createTiltPerformance = [&l](MainView& v) {
      auto link = Made<TiltPerformanceLink>(l, v, "TiltPerformance", new StandInDialog(&v));
      link.ReloadResources = Record(l, v, "TiltPerformance.ReloadResources");
      return link;
    };
    wiring.createYieldCalculator = [&l](MainView& v) {
      return Made<DialogLink>(l, v, "YieldCalculator", new StandInDialog(&v));
    };
    wiring.createCuttingAssistant = [&l](MainView& v) {
      auto link = Made<CuttingAssistantLink>(l, v, "CuttingAssistant", new StandInDialog(&v));
      link.RefreshSteps = Record(l, v, "CuttingAssistant.RefreshSteps");
      return link;
    };
    wiring.createManualOptimizer = [&l](MainView& v) {
      auto link = Made<ManualOptimizerLink>(l, v, "ManualOptimizer", new StandInDialog(&v));
      link.InvalidateCurves = Record(l, v, "ManualOptimizer.InvalidateCurves");
      link.ReloadResources = Record(l, v, "ManualOptimizer.ReloadResources");
      link.ResetToDefaults = Record(l, v, "ManualOptimizer.ResetToDefaults");
      return link;
    };
    wiring.createLightPathViewer = [&l](MainView& v) {
      return Made<DialogLink>(l, v, "LightPathViewer", new StandInDialog(&v));
    };
    wiring.createNotesEditor = [&l](MainView& v) {
      auto link = Made<NotesEditorLink>(l, v, "NotesEditor", new StandInDialog(&v));
      link.SetDefaultAuthorAndDate = Record(l, v, "NotesEditor.SetDefaultAuthorAndDate");
      return link;
    };
    // Captures the fixture as well, because the path is chosen by a test long after this hook has
    // run.
    wiring.createGemBrowser = [&l, this](MainView& v, const char* filter, bool extensions, const char* title) {
      auto* dialog = new StandInDialog(&v);
      auto link = Made<GemBrowserLink>(l, v, "GemBrowser", dialog);
      // The arguments get an entry of their own after the plain name, so each browser appears
      // twice in the list of created panels.
      l.Add(v, std::string("GemBrowser(") + filter + ", " + Text(extensions) + ", " + title + ")");
      link.Chosen = [dialog] { return dialog->chosen; };
      // Reads gemPath at the time of the call. The pointer is good until a test assigns a new
      // path.
      link.GetSelectedPath = [this] { return gemPath.c_str(); };
      return link;
    };
    wiring.createDatavueBrowser = [&l, this](MainView& v, const char* title) {
      auto* dialog = new StandInDialog(&v);
      auto link = Made<DatavueBrowserLink>(l, v, "DatavueBrowser", dialog);
      l.Add(v, std::string("DatavueBrowser(") + title + ")");
      link.Chosen = [dialog] { return dialog->chosen; };
      // On failure the design is left untouched; on success it holds the round brilliant.
      link.LoadSelectedDesign = [this](GemDesign* design) {
        if (!loadSucceeds) return false;
        testutil::CutRoundBrilliant(*design);
        return true;
      };
      // The title is the return value and the record's position comes back through the references.
      // Together they appear in the log as "RecentsBrowser.AddRecentDatavue(Barion, 3, 12)".
      link.SelectedRecordTitle = [](int& category, int& index) {
        category = 3;
        index = 12;
        return "Barion";
      };
      return link;
    };
    wiring.createRecentsBrowser = [&l, this](MainView& v, const char* title) {
      auto* dialog = new StandInDialog(&v);
      auto link = Made<RecentsBrowserLink>(l, v, "RecentsBrowser", dialog);
      l.Add(v, std::string("RecentsBrowser(") + title + ")");
      link.Chosen = [dialog] { return dialog->chosen; };
      // Reports success or failure without loading anything, so the only effects in the log are
      // the core's own.
      link.OpenSelected = [this](GemDesign*) { return loadSucceeds; };
      link.AddRecentFile = Record<const char*>(l, v, "RecentsBrowser.AddRecentFile");
      link.AddRecentDatavue = Record<const char*, int, int>(l, v, "RecentsBrowser.AddRecentDatavue");
      return link;
    };
  }

  // Closes a stand-in browser as the user would, with or without a choice.
  void CloseBrowser(const DialogLink& link, bool chosen) {
    auto* dialog = static_cast<StandInDialog*>(link.dialog);
    // The choice is set before the dialog closes, so it is already in place when the core reacts
    // to the closing and asks the Chosen hook.
    dialog->chosen = chosen;
    dialog->Show();
    dialog->Hide();
  }

  // Declared before the core, as is the wiring, so both are still alive whenever the core calls a
  // hook.
  CallLog log;
  PanelWiring wiring;
  // Optional so that the constructor can start the core after the wiring is registered, and a test
  // can shut it down early to watch the deletions.
  std::optional<CoreApp> app;
  std::string gemPath;
  bool loadSucceeds = true;
};

// One layout pass. The two dialogs at the end are not laid out but told to refresh.
const std::vector<std::string> kLayoutCalls = {
    "IndexWheel.Layout", "Instructions.Layout", "DesignView.Layout", "RenderView.Layout",
    "MastView.Layout",   "Checkerboard.Layout", "CuttingAssistant.RefreshSteps", "ManualOptimizer.InvalidateCurves"};

// The part of a reset shared by new designs and opened ones. The calls that only a new design
// makes are listed separately in the tests.
const std::vector<std::string> kResetCalls = {
    "IndexWheel.ResetState",       "Instructions.ResetState", "DesignView.ResetState",
    "RenderView.ResetToDefaults", "MastView.ResetMode(true)", "ManualOptimizer.ResetToDefaults"};

std::vector<std::string> Joined(std::initializer_list<std::vector<std::string>> parts) {
  std::vector<std::string> all;
  for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}

TEST_F(PanelsTest, CreatedInOrderAmongTheCoresOwnObjectsThenResetAndLaidOut) {
  const std::vector<std::string> created = {
      "PrintContext", "FallingGems", "MatchThree", "CutCalculators", "+preferences", "IndexWheel",
      "Instructions", "+toolbar", "DesignView", "RenderView", "MastView", "Checkerboard", "TiltPerformance",
      "YieldCalculator", "CuttingAssistant", "ManualOptimizer", "LightPathViewer", "NotesEditor",
      "+message boxes", "GemBrowser", "GemBrowser(.gem|.asc|.brl, true, Select a gem design (.brl .gem .asc))",
      "DatavueBrowser", "DatavueBrowser(Select a gem design)", "RecentsBrowser",
      "RecentsBrowser(Select a recent gem design)",
      // ResetDesign: the calculator and the notes editor, then every panel.
      "StartOnPavilion", "NotesEditor.SetDefaultAuthorAndDate"};
  // Construction ends in Layout; the first resize lays out once more.
  EXPECT_EQ(log.Take(), Joined({created, kResetCalls, kLayoutCalls, kLayoutCalls}));

  // The children, in drawing order; the wizard starts hidden, the dialogs
  // are not children.
  MainView& view = View();
  // The order is part of the check, since a later child is drawn over an earlier one. It equals
  // the creation order of the docked panels.
  const std::vector<UIControl*> children = {view.indexWheel.control, view.instructions.control,
                                            view.designView.control, view.renderView.control,
                                            view.mastView.control,   view.checkerboardWizard.control};
  EXPECT_EQ(view.children, children);
  EXPECT_EQ(view.leftPanel, view.instructions.control);
  EXPECT_EQ(view.checkerboardWizard.control->visible, 0);
  EXPECT_EQ(view.indexWheel.control->visible, 1);
}

TEST_F(PanelsTest, DeletedInOrderAmongTheCoresOwnObjects) {
  // Drops the calls of construction, so the list below starts with the first deletion.
  log.Take();
  app.reset();
  // Not simply the creation order reversed: the docked panels go in creation order, and the
  // recents browser goes before the DataVue browser. The preferences and the message boxes both
  // vanish between "~NotesEditor" and "~GemBrowser"; their order relative to each other comes from
  // CallLog::Add.
  const std::vector<std::string> deleted = {
      "~IndexWheel", "~Instructions", "~DesignView", "~RenderView", "~MastView", "~Checkerboard",
      "~TiltPerformance", "~YieldCalculator", "~CuttingAssistant", "~ManualOptimizer", "~LightPathViewer",
      "~NotesEditor", "-preferences", "-message boxes", "~GemBrowser", "~RecentsBrowser", "~DatavueBrowser",
      "-toolbar", "~FallingGems", "~MatchThree", "~CutCalculators", "~PrintContext"};
  EXPECT_EQ(log.Take(), deleted);
}

TEST_F(PanelsTest, ResourcesNewDesignsOpenedFilesAndUndoReachThePanelsInOrder) {
  log.Take();
  View().ReloadResources();
  EXPECT_EQ(log.Take(), (std::vector<std::string>{
                            "IndexWheel.ReloadResources", "Instructions.ReloadResources", "DesignView.ReloadResources",
                            "RenderView.ReloadResources", "MastView.ReloadResources",
                            "TiltPerformance.ReloadResources", "Checkerboard.ReloadResources",
                            "ManualOptimizer.ReloadResources"}));

  // The same reset as at the start, but without a layout pass.
  View().NewDesign();
  EXPECT_EQ(log.Take(), Joined({{"StartOnPavilion", "NotesEditor.SetDefaultAuthorAndDate"}, kResetCalls}));

  // An opened file: reset, wheel and material from the design, then the recents.
  GemDesign d;
  testutil::CutRoundBrilliant(d);
  const std::string path = app->Temp("Round.brl");
  ASSERT_EQ(d.WriteBrl(path.c_str(), WriterSettingsFromDesign(d)), 0);
  // Opening a file leaves out StartOnPavilion and SetDefaultAuthorAndDate, which belong to new
  // designs. The recents entry comes last, after the design has reached the panels.
  View().OpenDesign(path.c_str());
  EXPECT_EQ(log.Take(), Joined({kResetCalls,
                                {"IndexWheel.RefreshFromDesign", "RenderView.MatchDesignMaterial",
                                 "RecentsBrowser.AddRecentFile(" + path + ")"}}));

  // Undo restores under the lock: the mast resets, the render view re-renders.
  View().PushUndo();
  // PushUndo logs nothing itself, so both entries below come from the undo.
  View().Undo();
  EXPECT_EQ(log.Take(), (std::vector<std::string>{"MastView.ResetMode(true)", "RenderView.RequestRender"}));

  // The design model's re-render request reaches the render view from any thread.
  std::thread([] { GetDesignContext().RequestRender(); }).join();
  // The thread is joined before the log is read, which matters because CallLog has no lock of its
  // own.
  EXPECT_EQ(log.Take(), (std::vector<std::string>{"RenderView.RequestRender"}));
}

TEST_F(PanelsTest, WritersTakeThePanelsValues) {
  // The native file: the calculator's symmetry and the render view's rows.
  testutil::CutRoundBrilliant(app->Design());
  const std::string brl = app->Temp("Values.brl");
  // With a current path set, SaveDesign writes to that file without asking for a name.
  CopyTextField(CurrentDesignPath, brl.c_str());
  View().SaveDesign();
  GemDesign read;
  ASSERT_TRUE(read.LoadFile(brl.c_str(), false));
  // 5 is the calculator's value; a 7 here would mean that the index wheel's had been written.
  EXPECT_EQ(read.render.symmetry, 5);
  EXPECT_FLOAT_EQ(read.render.refractive_index, 2.42f);

  // A GemCad file: the index wheel's symmetry.
  const std::string asc = app->Temp("Values.asc");
  View().ExportDesign(asc.c_str(), false);
  EXPECT_NE(ReadWholeFile(asc).find("y 7 n\n"), std::string::npos);
}

TEST_F(PanelsTest, LayoutsSetVisibilityAndTheMaximisedPanel) {
  MainView& view = View();
  const struct {
    uint32_t layout;
    int left, design, render, checkerboard;
    bool instructionsMax, designMax, renderMax;
  } rows[] = {
      {MainView::LayoutInstructions, 1, 0, 0, 0, true, false, false},
      {MainView::LayoutDesign, 0, 1, 1, 0, false, true, false},
      {MainView::LayoutRender, 0, 0, 1, 0, false, false, true},
      {MainView::LayoutAll, 1, 1, 1, 0, false, false, false},
  };
  // The rows share one view, so each starts from the state the previous one left. The second row
  // therefore also checks that the instructions panel loses the flag it got in the first.
  for (const auto& row : rows) {
    SCOPED_TRACE(row.layout);
    view.SetLayout(row.layout);
    EXPECT_EQ(view.indexWheel.control->visible, 1);
    EXPECT_EQ(view.leftPanel->visible, row.left);
    EXPECT_EQ(view.designView.control->visible, row.design);
    EXPECT_EQ(view.renderView.control->visible, row.render);
    EXPECT_EQ(view.mastView.control->visible, 1);
    EXPECT_EQ(view.checkerboardWizard.control->visible, row.checkerboard);
    EXPECT_EQ(Panel(view.instructions)->maximized, row.instructionsMax);
    EXPECT_EQ(Panel(view.designView)->maximized, row.designMax);
    EXPECT_EQ(Panel(view.renderView)->maximized, row.renderMax);
  }

  // Layout All leaves a shown wizard shown.
  view.checkerboardWizard.control->visible = 1;
  view.SetLayout(MainView::LayoutAll);
  EXPECT_EQ(view.checkerboardWizard.control->visible, 1);

  // In layout Instructions another panel in the left column hides and the
  // instructions panel shows.
  StandInPanel grid(&view);
  view.ReplacePanel(&grid);
  view.SetLayout(MainView::LayoutInstructions);
  EXPECT_EQ(grid.visible, 0);
  EXPECT_EQ(view.instructions.control->visible, 1);
  // Puts the instructions panel back in the left column before grid, a local variable, goes out of
  // scope; otherwise the view would keep a pointer to a dead panel.
  view.ReplacePanel(view.instructions.control);

  // A maximise button toggles between its panel alone and all panels.
  view.OnNotify(view.renderView.control, UIEvents::Maximise);
  EXPECT_TRUE(Panel(view.renderView)->maximized);
  EXPECT_EQ(view.designView.control->visible, 0);
  view.OnNotify(view.renderView.control, UIEvents::Maximise);
  EXPECT_FALSE(Panel(view.renderView)->maximized);
  EXPECT_EQ(view.designView.control->visible, 1);
  view.OnNotify(view.designView.control, UIEvents::Maximise);
  EXPECT_TRUE(Panel(view.designView)->maximized);
  // The maximised design view leaves the render view visible, as in the LayoutDesign row above.
  EXPECT_EQ(view.renderView.control->visible, 1);
}

TEST_F(PanelsTest, KeysReachTheGameTheInstructionsAndTheMast) {
  MainView& view = View();
  const int sequence[] = {KeyCodes::Up,   KeyCodes::Up,    KeyCodes::Down, KeyCodes::Down, KeyCodes::Left,
                          KeyCodes::Right, KeyCodes::Left, KeyCodes::Right, 'B',            'A'};
  auto type = [&view](std::initializer_list<int> keys) {
    for (int k : keys) view.OnKey(k);
  };
  // One wrong key in the middle starts the count again.
  for (int i = 0; i < 5; ++i) view.OnKey(sequence[i]);
  // Ten correct keys are typed in all, but the X after the fifth resets the count. The remaining
  // five (Right, Left, Right, B, A) cannot start a new run, as the sequence begins with Up, so the
  // game stays hidden.
  view.OnKey('X');
  for (int i = 5; i < 10; ++i) view.OnKey(sequence[i]);
  EXPECT_FALSE(view.fallingGems.dialog->IsShown());
  for (int k : sequence) view.OnKey(k);
  EXPECT_TRUE(view.fallingGems.dialog->IsShown());
  view.fallingGems.dialog->Hide();
  log.Take();

  // Delete reaches the instructions panel only while it is the visible left panel.
  type({KeyCodes::Delete});
  EXPECT_EQ(log.Take(), (std::vector<std::string>{"Instructions.DeleteSelectedTier"}));
  // This layout hides the left panel, so the same key must now log nothing.
  view.SetLayout(MainView::LayoutDesign);
  type({KeyCodes::Delete});
  EXPECT_TRUE(log.Take().empty());
  view.SetLayout(MainView::LayoutAll);

  // Escape, by the mast's mode.
  const struct {
    // An editedTier of -1 means that no tier is being edited. With tier 2 in edit, Escape also
    // takes the edit back: the extra "MastView.ResetMode(true)" and "RenderView.RequestRender" are
    // the pair that Undo logs. Modes 1 to 3 return to mode 0 without the flash, and modes 4 to 6
    // make no call.
    int mode, editedTier;
    std::vector<std::string> calls;
  } rows[] = {
      {0, -1, {"MastView.ResetMode(false)", "RenderView.RequestRender"}},
      {0, 2,
       {"MastView.ResetMode(false)", "MastView.ResetMode(true)", "RenderView.RequestRender",
        "RenderView.RequestRender"}},
      {1, -1, {"MastView.SetMode(0, false)", "RenderView.RequestRender"}},
      {2, -1, {"MastView.SetMode(0, false)", "RenderView.RequestRender"}},
      {3, -1, {"MastView.SetMode(0, false)", "RenderView.RequestRender"}},
      {4, -1, {}},
      {5, -1, {}},
      {6, -1, {}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.mode);
    Panel(view.mastView)->mode = row.mode;
    view.editedTier = row.editedTier;
    // Gives the undo ring the entry that cancelling the edit goes back to.
    if (row.editedTier >= 0) view.PushUndo();
    log.Take();
    type({KeyCodes::Escape});
    EXPECT_EQ(log.Take(), row.calls);
    EXPECT_EQ(view.editedTier, -1);
  }
}

TEST_F(PanelsTest, EditCommandsPrepareAndStartTheMastsModes) {
  MainView& view = View();
  // Resizing the girdle is refused for a design without a continuous girdle, so the commands run
  // on a design that passes this check.
  testutil::CutRoundBrilliant(app->Design());
  auto* optimizer = view.manualOptimizer.dialog;
  const struct {
    // The commands share one signature, so a member pointer per row lets a single loop run them
    // all.
    void (MainView::*command)();
    std::vector<std::string> calls;
  } rows[] = {
      {&MainView::StartRotateIndex, {"MastView.SetMode(2, true)"}},
      {&MainView::StartResizeGirdle, {"MastView.SetMode(3, true)"}},
      {&MainView::StartTangentRatio, {"Instructions.SelectTier(-1)", "MastView.SetMode(1, true)"}},
      {&MainView::StartScaleXY, {"Instructions.SelectTier(-1)", "MastView.SetMode(5, true)"}},
      {&MainView::StartMastMode6, {"Instructions.SelectTier(-1)", "MastView.SetMode(6, true)"}},
  };
  for (const auto& row : rows) {
    optimizer->Show();  // each command hides the tools first
    // Clears whatever showing the optimizer logged, so that only the command's own calls are
    // compared.
    log.Take();
    (view.*row.command)();
    EXPECT_FALSE(optimizer->IsShown());
    EXPECT_EQ(log.Take(), row.calls);
    // The main view is the root again, so the command left neither a tool nor a message box open.
    EXPECT_EQ(CoreApp::Root(), MainViewInstance);
  }

  // The tools menu shows its dialogs, each after hiding the other tools.
  view.ShowCuttingAssistant();
  EXPECT_TRUE(view.cuttingAssistant.dialog->IsShown());
  view.ShowManualOptimizer();
  EXPECT_FALSE(view.cuttingAssistant.dialog->IsShown());
  EXPECT_TRUE(optimizer->IsShown());
  optimizer->Hide();

  // Printing follows PRINT_LAYOUT, without regard to case.
  log.Take();
  view.PrintDesign();
  // The mixed case shows that the comparison ignores case. The scale sheet printed afterwards has
  // one form only and does not depend on the setting.
  SettingsConfig->SetString("PRINT_LAYOUT", "cLaSsIc");
  view.PrintDesign();
  view.PrintScaleSheet();
  EXPECT_EQ(log.Take(), (std::vector<std::string>{"PrintModern", "PrintClassic", "PrintScaleSheet"}));
}

TEST_F(PanelsTest, PreferencesReachTheInstructionsTheMastAndTheRenderView) {
  log.Take();
  View().preferences->RestoreDefaults();
  // One call to RestoreDefaults reaches three panels, and the instructions and the mast get the
  // same precision, so their angles are shown alike.
  EXPECT_EQ(log.Take(), (std::vector<std::string>{"RenderView.SetBackgroundColor",
                                                  "Instructions.SetAnglePrecision(2)",
                                                  "MastView.SetAnglePrecision(2)"}));
  SaveRenderSettings();
  EXPECT_EQ(log.Take(), (std::vector<std::string>{"RenderView.SaveSettings"}));
}

TEST_F(PanelsTest, BrowsersOpenWhatWasChosen) {
  MainView& view = View();

  // The gem browser's choice opens like File > Open; closing without one does nothing.
  GemDesign d;
  testutil::CutRoundBrilliant(d);
  // Set after the browser was created; its hook reads the path only when the core asks for it.
  gemPath = app->Temp("Chosen.brl");
  ASSERT_EQ(d.WriteBrl(gemPath.c_str(), WriterSettingsFromDesign(d)), 0);
  CloseBrowser(view.gemBrowser, false);
  EXPECT_STREQ(CurrentDesignPath, "");
  CloseBrowser(view.gemBrowser, true);
  EXPECT_EQ(CurrentDesignPath, gemPath);

  // A DataVue record: loaded, remembered in the recents, no path, not modified.
  SetUnsavedChanges(1);
  log.Take();
  CloseBrowser(view.datavueBrowser, true);
  // Unlike an opened file, the record enters the recents before the reset, not after the design
  // has reached the panels.
  EXPECT_EQ(log.Take(), Joined({{"RecentsBrowser.AddRecentDatavue(Barion, 3, 12)"},
                                kResetCalls,
                                {"IndexWheel.RefreshFromDesign", "RenderView.MatchDesignMaterial"}}));
  // The path of the file opened above is gone, so a later save cannot overwrite that file with the
  // record's design.
  EXPECT_STREQ(CurrentDesignPath, "");
  EXPECT_EQ(HasUnsavedChanges(), 0);

  // The recents: a re-render on success, the error box on failure.
  CloseBrowser(view.recentsBrowser, true);
  EXPECT_EQ(log.Take(), (std::vector<std::string>{"RenderView.RequestRender"}));
  loadSucceeds = false;
  // The links have different types, and a braced list needs one element type, hence the casts to
  // the shared base. Both browsers must report a failure with the same text.
  for (const DialogLink* browser : {static_cast<const DialogLink*>(&view.recentsBrowser),
                                    static_cast<const DialogLink*>(&view.datavueBrowser)}) {
    CloseBrowser(*browser, true);
    ASSERT_TRUE(view.infoBox->IsShown());
    EXPECT_STREQ(view.infoBox->line1, "Failed to load selected design");
    // Hidden again so that the next pass proves its own failure opened the box.
    view.infoBox->Hide();
  }

  // File > Open shows the browser used last; the system open dialog replaces the gem browser.
  view.ShowRecentsBrowser();
  EXPECT_TRUE(view.recentsBrowser.dialog->IsShown());
  view.recentsBrowser.dialog->Hide();
  view.ShowFileBrowser();
  EXPECT_TRUE(view.gemBrowser.dialog->IsShown());
  view.gemBrowser.dialog->Hide();
  // Discards earlier return codes, so the last check sees only the one from the system open
  // dialog.
  CoreApp::Drain();
  UseSystemOpenDialog = true;
  view.ShowFileBrowser();
  EXPECT_FALSE(view.gemBrowser.dialog->IsShown());
  EXPECT_EQ(CoreApp::Drain(), (std::vector<uint32_t>{ReturnCodes::ShowOpenPanel}));
}

}  // namespace
