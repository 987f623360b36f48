// Document commands: new, open, save in place, save as, export by extension,
// the unsaved-changes prompts and the newer-version warning.

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "framework/gl/BitmapFont.h"
#include "framework/gl/UIResources.h"
#include "model/TextField.h"
#include "model/WriterSettings.h"
#include "tests/app/CoreTestSupport.h"
#include "tests/base/NonRegularFiles.h"
#include "tests/model/RoundBrilliant.h"

namespace {

namespace fs = std::filesystem;
using coretest::CoreApp;

// A round brilliant written to a file in the given format; the render block
// says symmetry 8 with a mirror of 2 so that a reset is visible.
std::string WriteFixture(const std::string& path) {
  GemDesign d;
  testutil::CutRoundBrilliant(d);
  d.BuildTriangles();
  CopyTextField(d.info.title, "Fixture");
  d.render.ResetForLoad();
  // Set after ResetForLoad so that the reset cannot undo them. Both differ from what a new design
  // has (mirror 0, index 1.54), so a value left over from the file can be told from a default.
  d.render.mirror = 2;
  d.render.refractive_index = 2.4f;
  const WriterSettings settings = WriterSettingsFromDesign(d);
  // The last four characters, so the path must have at least that many. With an extension not
  // listed below, result stays -1 and the check fails.
  const std::string ext = path.substr(path.size() - 4);
  int result = -1;
  if (ext == ".brl" || ext == ".BRL") result = d.WriteBrl(path.c_str(), settings);
  else if (ext == ".gem") result = d.WriteGem(path.c_str(), settings);
  else if (ext == ".asc") result = d.WriteAsc(path.c_str(), settings);
  EXPECT_EQ(result, 0) << path;
  return path;
}

// Loads the file into a design of its own, so the title comes from the disk and not from the app's
// current design. A failed load gives a text that no test uses as a title, and so shows up as a
// mismatch.
std::string ReadTitle(const std::string& path) {
  GemDesign d;
  if (!d.LoadFile(path.c_str(), false)) return "<unreadable>";
  return d.info.title;
}

TEST(CoreDocuments, SaveWritesInPlaceForANativeFileWhateverTheCase) {
  CoreApp app;
  const std::string path = WriteFixture(app.Temp("Round.BRL"));
  OpenDesignFile(path.c_str());
  EXPECT_STREQ(CurrentDesignPath, path.c_str());
  EXPECT_STREQ(app.Design().fileBaseName, "Round");
  EXPECT_EQ(HasUnsavedChanges(), 0);

  // Changed in memory after the load, so the file can hold "Changed" at the end only if Save
  // really wrote it.
  CopyTextField(app.Design().info.title, "Changed");
  SetUnsavedChanges(1);
  // Menu 0, item 2 is File > Save, the pair that the shell's menu table hands over.
  HandleMenuCommand(0, 2);
  EXPECT_TRUE(app.Bridge().CallsOf("ShowSavePanel").empty());
  EXPECT_EQ(HasUnsavedChanges(), 0);
  EXPECT_EQ(ReadTitle(path), "Changed");
}

TEST(CoreDocuments, SaveOfAGemCadDesignAsksForANativeName) {
  CoreApp app;
  const std::string gem = WriteFixture(app.Temp("Oval.gem"));
  OpenDesignFile(gem.c_str());
  ASSERT_STREQ(CurrentDesignPath, gem.c_str());
  SetUnsavedChanges(1);

  // Cancelled: nothing written, nothing changed.
  HandleMenuCommand(0, 2);
  // Has to stop the test on failure, since the next line takes element 0.
  ASSERT_EQ(app.Bridge().CallsOf("ShowSavePanel").size(), 1u);
  const std::vector<std::string> args = app.Bridge().CallsOf("ShowSavePanel")[0].arguments;
  // The panel gets its title, the proposed name without the .gem extension, the Designs folder and
  // the native extension.
  EXPECT_EQ(args, (std::vector<std::string>{"Save design as...", "Oval", app.DataFolder() + "Designs/", "brl"}));
  EXPECT_STREQ(CurrentDesignPath, gem.c_str());
  EXPECT_EQ(HasUnsavedChanges(), 1);

  // Differs from the proposed "Oval", so the checks below show that the path and base name come
  // from the panel's answer and not from the proposal.
  const std::string brl = app.DataFolder() + "Designs/Oval copy.brl";
  app.Bridge().savePanelOk = true;
  app.Bridge().savePanelPath = brl;
  HandleMenuCommand(0, 2);
  EXPECT_EQ(ReadTitle(brl), "Fixture");
  EXPECT_STREQ(CurrentDesignPath, brl.c_str());
  EXPECT_STREQ(app.Design().fileBaseName, "Oval copy");  // the window title follows
  EXPECT_EQ(HasUnsavedChanges(), 0);

  // Now a native file: the next Save writes in place.
  SetUnsavedChanges(1);
  HandleMenuCommand(0, 2);
  // Still 2, from the two Saves made while the path ended in .gem; the third Save found a .brl
  // path and did not ask.
  EXPECT_EQ(app.Bridge().CallsOf("ShowSavePanel").size(), 2u);
  EXPECT_EQ(HasUnsavedChanges(), 0);
}

// The panel is accepted but the folder does not exist, so the write fails. The path must stay
// empty and the flag set, otherwise the user would take the work for saved.
TEST(CoreDocuments, SaveAsThatCannotWriteChangesNothing) {
  CoreApp app;
  SetUnsavedChanges(1);
  app.Bridge().savePanelOk = true;
  app.Bridge().savePanelPath = app.Temp("no such folder/x.brl");
  HandleMenuCommand(0, 3);
  EXPECT_STREQ(CurrentDesignPath, "");
  EXPECT_EQ(HasUnsavedChanges(), 1);
}

TEST(CoreDocuments, ExportChoosesTheWriterByExtensionAndLeavesTheFlag) {
  CoreApp app;
  OpenDesignFile(WriteFixture(app.Temp("Round.brl")).c_str());
  SetUnsavedChanges(1);
  // The last two names show that the extension has to be at the end and needs its dot: "gem" has
  // none, and "h.gem.bak" has .gem in the middle.
  const struct {
    const char* name;
    bool written;
    const char* starts;
  } cases[] = {
      {"a.gem", true, ""},          {"b.ASC", true, ""},     {"c.obj", true, ""},
      {"d.STL", true, "solid"},     {"e.dxf", true, ""},     {"f.txt", false, ""},
      {"gem", false, ""},           {"h.gem.bak", false, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = app.Temp(c.name);
    ExportDesignToPath(path.c_str());
    EXPECT_EQ(fs::exists(path), c.written);
    if (c.written) {
      EXPECT_GT(fs::file_size(path), 0u);
      // rfind from position 0 can match only at the start, so this means "begins with". An empty
      // text matches any file, which leaves STL as the one format whose first bytes are checked.
      EXPECT_EQ(ReadWholeFile(path).rfind(c.starts, 0), 0u);
    }
  }
  // A bare name goes into Designs/.
  app.View().ExportDesign("inside.stl", true);
  EXPECT_TRUE(fs::exists(app.DataFolder() + "Designs/inside.stl"));
  EXPECT_EQ(HasUnsavedChanges(), 1);
  // Seven entries: the Documents folder, Round.brl and the five exports from a.gem to e.dxf. The
  // iterator does not descend, so inside.stl is not counted; a file written for a refused name or
  // a leftover temporary file would raise the number.
  EXPECT_EQ(std::distance(fs::directory_iterator(app.Temp("")), fs::directory_iterator()), 7);
}

TEST(CoreDocuments, AnExportThatCannotBeWrittenShowsTheFailure) {
  CoreApp app;
  OpenDesignFile(WriteFixture(app.Temp("Round.brl")).c_str());
  UIMessageDialog& box = *app.View().infoBox;
  // A folder that is not there, for every writer; a name of another type
  // writes nothing and asks for nothing.
  for (const char* name : {"x.stl", "x.gem", "x.asc", "x.obj", "x.dxf"}) {
    SCOPED_TRACE(name);
    const std::string path = app.Temp(std::string("nosuchdir/") + name);
    ExportDesignToPath(path.c_str());
    EXPECT_FALSE(fs::exists(path));
    ASSERT_TRUE(box.IsShown());
    EXPECT_STREQ(box.title, "Error");
    EXPECT_STREQ(box.line1, "Could not export file");
    EXPECT_EQ(std::string(box.line2), path);
    // Hidden after each pass, so that the next pass sees a newly shown box and the check after the
    // loop starts from a closed one.
    box.Hide();
  }
  ExportDesignToPath(app.Temp("written.stl").c_str());
  ExportDesignToPath(app.Temp("other.txt").c_str());
  // Covers both exports above: one succeeded and the other has an unknown type, and neither may
  // report an error.
  EXPECT_FALSE(box.IsShown());
  EXPECT_TRUE(fs::exists(app.Temp("written.stl")));

  // A path wider than the box can grow keeps its end, the file's name
  // (measured in a font of 10 units a character at the text size 17).
  BitmapFont font;
  for (int c = 32; c < 256; ++c) font.AddGlyph(c, 0, 0, 10, 10, 0, 0, 10, 0, 15);
  font.SizeFactor = 1.0f / 17.0f;
  // The destructor puts the old font back even when an ASSERT leaves the test early. Being
  // declared after app and font, swap is destroyed before them, so UIFont never points to a dead
  // local and the core shuts down with its own font.
  struct FontSwap {
    BitmapFont* saved;
    ~FontSwap() { UIFont = saved; }
  } swap{UIFont};
  UIFont = &font;
  // After the temporary folder's path come 120 + 1 + 80 + 8 = 209 characters, over 2000 units at
  // 10 each, while the screen is 800 wide.
  const std::string deep = app.Temp(std::string(120, 'd') + "/" + std::string(80, 'e') + "/gem.stl");
  ExportDesignToPath(deep.c_str());
  ASSERT_TRUE(box.IsShown());
  const std::string shown = box.line2;
  EXPECT_EQ(shown.rfind("...", 0), 0u) << shown;
  // Without its three dots, the shown text must equal a tail of the path of the same length: with
  // 40 characters shown, the last 37 of the path.
  EXPECT_EQ(deep.substr(deep.size() - (shown.size() - 3)), shown.substr(3));
  EXPECT_LE(UIFont->GetTextWidth(box.line2, UIMetrics[MetricDialogText]),
            VirtualScreenWidth - 8.0f * UIMetrics[MetricMargin]);
}

// The name is asked for before any file, after an open and after New. The second "Untitled" shows
// that New drops the name of the file opened before.
TEST(CoreDocuments, TheExportPanelProposesTheDesignsName) {
  CoreApp app;
  EXPECT_STREQ(GetExportName(), "Untitled");
  OpenDesignFile(WriteFixture(app.Temp("Round brilliant.brl")).c_str());
  EXPECT_STREQ(GetExportName(), "Round brilliant");
  HandleMenuCommand(0, 0);  // File > New
  EXPECT_STREQ(GetExportName(), "Untitled");
}

TEST(CoreDocuments, FailedOpenKeepsTheDesignItsPathAndTheUndoRing) {
  CoreApp app;
  const std::string good = WriteFixture(app.Temp("Round.brl"));
  OpenDesignFile(good.c_str());
  GemDesign* design = CurrentDesign;
  const size_t tiers = design->tiers.size();
  // Gives the undo ring an entry, so that CanUndo below would notice a failed open that clears it.
  app.View().PushUndo();
  CopyTextField(design->info.title, "Edited");
  SetUnsavedChanges(1);

  // Ends in the middle of a tag, after a valid start, so the load fails when reading has already
  // begun.
  WriteWholeFile(app.Temp("Broken.brl"), "<?xml version=\"1.0\"?><Brillora version=\"1000\"><ti");
  WriteWholeFile(app.Temp("Empty.gem"), "");
  // The name alone has kPathCapacity characters, so the whole path cannot fit a buffer of that
  // size.
  const std::string tooLong = app.Temp(std::string(kPathCapacity, 'p') + ".brl");
  std::vector<std::string> bads = {app.Temp("Broken.brl"), app.Temp("Empty.gem"), app.Temp("Missing.asc"),
                                   good + ".txt", tooLong};
  // Named like designs but FIFOs, device links or folders: refused at once.
  for (const char* extension : {".gem", ".asc", ".brl"})
    for (const SpecialFile& f : MakeSpecialFiles(app.Temp(""), "x-", extension)) bads.push_back(f.path);
  for (const std::string& bad : bads) {
    SCOPED_TRACE(bad.substr(0, 80));
    OpenDesignFile(bad.c_str());
    UIMessageDialog* box = app.View().infoBox;
    ASSERT_TRUE(box->IsShown());
    EXPECT_STREQ(box->title, "Error");
    EXPECT_STREQ(box->line1, "Could not load file");
    EXPECT_STREQ(box->line2, "");
    box->Hide();

    // Compares the pointer as well as the contents: a load that fails must not have replaced the
    // current design object.
    EXPECT_EQ(CurrentDesign, design);
    EXPECT_EQ(design->tiers.size(), tiers);
    EXPECT_STREQ(design->info.title, "Edited");
    EXPECT_STREQ(design->fileBaseName, "Round");
    EXPECT_STREQ(CurrentDesignPath, good.c_str());
    EXPECT_TRUE(app.View().CanUndo());
    EXPECT_EQ(HasUnsavedChanges(), 1);
  }
  // A null path counts as a failed open: the box, hidden at the end of the loop, comes up again
  // and the path is kept.
  OpenDesignFile(nullptr);
  EXPECT_TRUE(app.View().infoBox->IsShown());
  EXPECT_STREQ(CurrentDesignPath, good.c_str());
}

TEST(CoreDocuments, OpenReadsEveryFormatAndResetsTheUndoRing) {
  CoreApp app;
  for (const char* name : {"a.brl", "b.gem", "c.asc"}) {
    SCOPED_TRACE(name);
    // Undo entry and flag are set again in each pass, so the checks below cannot pass merely
    // because nothing was there to clear.
    app.View().PushUndo();
    SetUnsavedChanges(1);
    const std::string path = WriteFixture(app.Temp(name));
    OpenDesignFile(path.c_str());
    EXPECT_STREQ(CurrentDesignPath, path.c_str());
    // The facet total of the fixture, the same for all three formats, so a reader or writer that
    // loses a facet fails here.
    EXPECT_EQ(CurrentDesign->measurements.crownFacets + CurrentDesign->measurements.pavilionFacets +
                  CurrentDesign->measurements.girdleFacets,
              73);
    EXPECT_TRUE(CurrentDesign->IsClosed());
    EXPECT_FALSE(app.View().CanUndo());
    EXPECT_EQ(HasUnsavedChanges(), 0);
    EXPECT_FALSE(app.View().infoBox->IsShown());
  }
}

TEST(CoreDocuments, NewDesignStartsFromDefaultsNotFromThePreviousFile) {
  // The settings give a gear of 72, which the new design must take over.
  CoreApp app("I INDEXGEAR 72\n");
  OpenDesignFile(WriteFixture(app.Temp("Round.brl")).c_str());
  // Makes sure the file's mirror value arrived; without it, finding 0 after New would prove
  // nothing.
  ASSERT_EQ(app.Design().render.mirror, 2);
  HandleMenuCommand(0, 0);
  const GemDesign& d = app.Design();
  EXPECT_STREQ(CurrentDesignPath, "");
  EXPECT_STREQ(d.fileBaseName, "");
  EXPECT_STREQ(d.info.title, "");
  EXPECT_STREQ(d.info.author, "");
  EXPECT_EQ(d.gearTeeth, 72);
  EXPECT_TRUE(d.IsRoughBlock());
  EXPECT_EQ(d.render.symmetry, 8);
  EXPECT_EQ(d.render.mirror, 0);
  EXPECT_FLOAT_EQ(d.render.refractive_index, 1.54f);
  EXPECT_STREQ(d.render.lighting_model, "Random");
  EXPECT_STREQ(d.render.material, "");
}

TEST(CoreDocuments, UnsavedChangesPromptsAndTheirAnswers) {
  enum Command { kNew, kOpen, kQuit };
  const struct {
    Command command;
    bool yes;
  } cases[] = {{kNew, true}, {kNew, false}, {kOpen, true}, {kOpen, false}, {kQuit, true}, {kQuit, false}};
  // Each case starts a core of its own, so no answer, path or pending code carries over to the
  // next.
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "command " << c.command << " yes " << c.yes);
    CoreApp app;
    OpenDesignFile(WriteFixture(app.Temp("Round.brl")).c_str());
    SetUnsavedChanges(1);
    UseSystemOpenDialog = true;  // Yes to Open: the platform's open panel
    MainView& view = app.View();
    UIMessageDialog* box = c.command == kNew ? view.newBox : c.command == kOpen ? view.openBox : view.quitBox;
    if (c.command == kNew) HandleMenuCommand(0, 0);
    else if (c.command == kOpen) HandleMenuCommand(0, 1);
    else RequestQuitConfirmation();

    ASSERT_TRUE(box->IsShown());
    EXPECT_EQ(CoreApp::Root(), box);
    EXPECT_STREQ(box->title, "Warning");
    EXPECT_STREQ(box->line1, "You will lose any unsaved changes, continue?");
    // While the question is open nothing has been requested yet; a code may be raised only by the
    // answer.
    EXPECT_TRUE(CoreApp::Drain().empty());
    CoreApp::Answer(box, c.yes);
    EXPECT_FALSE(box->IsShown());
    EXPECT_EQ(CoreApp::Root(), MainViewInstance);

    const std::vector<uint32_t> codes = CoreApp::Drain();
    const bool reset = c.command == kNew && c.yes;
    // New with Yes is the one case that changes the design here. Open and Quit with Yes just raise
    // a code for the shell, so path and flag are still as they were.
    EXPECT_EQ(std::string(CurrentDesignPath).empty(), reset);
    EXPECT_EQ(HasUnsavedChanges(), reset ? 0 : 1);
    if (c.command == kOpen && c.yes) EXPECT_EQ(codes, std::vector<uint32_t>{ReturnCodes::ShowOpenPanel});
    else if (c.command == kQuit && c.yes) EXPECT_EQ(codes, std::vector<uint32_t>{ReturnCodes::Quit});
    else EXPECT_TRUE(codes.empty());
  }
}

TEST(CoreDocuments, WithNothingUnsavedNewAndOpenActAtOnce) {
  CoreApp app;
  OpenDesignFile(WriteFixture(app.Temp("Round.brl")).c_str());
  // The platform's open panel (the browsers' case is in tests/browsers).
  UseSystemOpenDialog = true;
  HandleMenuCommand(0, 1);
  EXPECT_FALSE(app.View().openBox->IsShown());
  EXPECT_EQ(CoreApp::Drain(), std::vector<uint32_t>{ReturnCodes::ShowOpenPanel});
  HandleMenuCommand(0, 0);
  EXPECT_FALSE(app.View().newBox->IsShown());
  EXPECT_STREQ(CurrentDesignPath, "");
  // The quit prompt is asked whenever the shell asks for it, once at a time.
  RequestQuitConfirmation();
  // Repeated while the first box is open. One answer must then bring MainView back as root and
  // leave a single Quit code; a second box underneath would still be the root.
  RequestQuitConfirmation();
  EXPECT_TRUE(app.View().quitBox->IsShown());
  CoreApp::Answer(app.View().quitBox, true);
  EXPECT_EQ(CoreApp::Root(), MainViewInstance);
  EXPECT_EQ(CoreApp::Drain(), std::vector<uint32_t>{ReturnCodes::Quit});
}

TEST(CoreDocuments, NewerFileVersionIsWarnedAboutOnceWhileShown) {
  CoreApp app;
  const std::string path = WriteFixture(app.Temp("Future.brl"));
  std::string text = ReadWholeFile(path);
  const size_t at = text.find("version=\"1000\"");
  ASSERT_NE(at, std::string::npos);
  // 14 is the length of version="1000" with its quotes; the new text is equally long, so the rest
  // of the file stays as written.
  text.replace(at, 14, "version=\"1200\"");
  WriteWholeFile(path, text);

  OpenDesignFile(path.c_str());
  UIMessageDialog* box = app.View().versionBox;
  ASSERT_TRUE(box->IsShown());
  EXPECT_STREQ(box->title, "Warning");
  EXPECT_STREQ(box->line1, "File version is more recent than app version");
  EXPECT_STREQ(box->line2, "Design information may be missing");
  EXPECT_STREQ(CurrentDesignPath, path.c_str());  // the design as read
  // Opened again with the box still showing. The single Hide below must be enough to return to
  // MainView, which it would not be if the box had been stacked twice.
  OpenDesignFile(path.c_str());
  EXPECT_EQ(CoreApp::Root(), box);  // shown once, not stacked over itself
  box->Hide();
  EXPECT_EQ(CoreApp::Root(), MainViewInstance);
}

}  // namespace
