// The Info / Comments editor in the started core: opened from the Edit menu,
// loading and storing the design's information block, the default author
// and date of new designs, and printing from the File menu and Command-P.

#include <ctime>
#include <filesystem>

#include "app/PanelWiring.h"
#include "framework/config/ConfigFile.h"
#include "framework/ui/KeyboardManager.h"
#include "framework/ui/UIEditCtrl.h"
#include "framework/ui/UIMessageDialog.h"
#include "framework/ui/UINumericEdit.h"
#include "framework/ui/UIPropertyList.h"
#include "print/NotesEditor.h"
#include "tests/app/CoreTestSupport.h"
#include "tests/print/SheetTestSupport.h"
#include "wiring/AppWiring.h"

namespace {

using coretest::CoreApp;

// Noon in the middle of the month: mktime reads the fields as local time, and neither the time
// zone nor an hour of daylight saving can move the result out of December. tm_year counts from
// 1900 and tm_mon from 0, so 11 is December.
std::time_t December2026() {
  std::tm t{};
  t.tm_year = 2026 - 1900;
  t.tm_mon = 11;
  t.tm_mday = 15;
  t.tm_hour = 12;
  return std::mktime(&t);
}

// The core with the program's panels, the editor shown over MainView.
class Editor : public ::testing::Test {
 protected:
  // The wiring and the clock go in before the core starts, because the design it starts with is
  // already dated: the first test reads "December 2026" before any reset.
  Editor() {
    InstallAppWiring();
    SetNotesEditorClock(December2026);
    app = std::make_unique<CoreApp>();
  }
  // The core goes first, while its panels and clock are still installed; then both globals are
  // cleared so that the next test does not inherit them.
  ~Editor() override {
    app.reset();
    SetPanelWiring(nullptr);
    SetNotesEditorClock(nullptr);
  }
  UINotesEditor& Dialog() { return *static_cast<UINotesEditor*>(MainViewInstance->notesEditor.dialog); }
  DesignInfo& Info() { return CurrentDesign->info; }
  // The same dialog object comes back on each call, so a reference from an earlier Open() stays
  // good after the dialog closes and opens again. The check is an EXPECT because ASSERT cannot be
  // used in a function that returns a value.
  UINotesEditor& Open() {
    HandleMenuCommand(1, 6);  // Edit > Info / Comments
    EXPECT_EQ(CoreApp::Root(), &Dialog());
    return Dialog();
  }
  static void Press(UIControl* c) { CoreApp::Click(c->centreX, c->centreY); }
  // Pastes text into a numeric field as a user would.
  void Paste(UINumericEdit* field, const char* text) {
    // The pasteboard is filled before the chord, and the press gives the field the focus so that
    // Command-V lands there. The pasted text is expected to replace the old number, not to join
    // it.
    app->Bridge().pasteboardHasText = true;
    app->Bridge().pasteboardText = text;
    Press(field);
    CoreApp::Chord({KeyCodes::Command, 'V'});
  }
  void Set(UINumericEdit* field, float v) { field->SetValueAndText(v); }

  std::unique_ptr<CoreApp> app;
};

TEST_F(Editor, NewDesignsGetTheAuthorAndAnEnglishDate) {
  EXPECT_STREQ(Info().date, "December 2026");
  EXPECT_STREQ(Info().author, "");
  // The setting is read when a design is reset: the one already open keeps its empty author until
  // ResetDesign.
  SettingsConfig->SetString("AUTHOR_NAME", "Ann Cutter");
  MainViewInstance->ResetDesign();
  EXPECT_STREQ(Info().author, "Ann Cutter");
  EXPECT_STREQ(Info().date, "December 2026");
  EXPECT_STREQ(Info().title, "");
}

TEST_F(Editor, ModesKeepHeaderOneAndTheAuthorApart) {
  CopyTextField(Info().header1, "Guild design");
  CopyTextField(Info().author, "Old author");
  // Header 1 and the author both hold text here, so the mode expected below shows that header 1
  // wins when the dialog picks its mode from the design.
  UINotesEditor& d = Open();
  EXPECT_EQ(d.modeList->selected, UINotesEditor::Header1Mode);
  EXPECT_STREQ(d.headerEdits[0]->text, "Guild design");
  EXPECT_TRUE(d.headerEdits[0]->visible && !d.authorEdit->visible);

  d.modeList->selected = UINotesEditor::AuthorDateMode;
  d.authorEdit->SetText("Ann");
  d.dateEdit->SetText("May 2027");
  Press(d.setButton);
  EXPECT_FALSE(d.IsShown());
  // Set empties the fields of the mode not chosen. That is what lets the next Open() find the mode
  // again, as nothing else in the block checked here records it.
  EXPECT_STREQ(Info().header1, "");
  EXPECT_STREQ(Info().author, "Ann");
  EXPECT_STREQ(Info().date, "May 2027");
  EXPECT_TRUE(IsDocumentModified());

  // And back: header 1 empties the author and the date.
  Open();
  EXPECT_EQ(d.modeList->selected, UINotesEditor::AuthorDateMode);
  d.modeList->selected = UINotesEditor::Header1Mode;
  d.headerEdits[0]->SetText("Header again");
  Press(d.setButton);
  EXPECT_STREQ(Info().header1, "Header again");
  EXPECT_STREQ(Info().author, "");
  EXPECT_STREQ(Info().date, "");
}

TEST_F(Editor, RangesAsStored) {
  struct Case {
    float riMin, riMax, sizeMin, sizeMax;
    float storedRiMin, storedRiMax;
    int32_t storedSizeMin, storedSizeMax;
  };
  // Sizes go to the nearest whole number (4.6 to 5, 8.2 to 8) and are held to the int32_t limits,
  // so 3e9 becomes 2147483647. Equal ends store 0 and 0, while a minimum above its maximum is
  // stored as typed, not swapped. All rows work on one design, so the second also shows that 3 and
  // 3 clear the 5 and 8 stored before.
  const Case cases[] = {
      {1.54f, 1.54f, 4.6f, 8.2f, 0, 0, 5, 8},     // equal ends: no range
      {1.50f, 1.70f, 3, 3, 1.50f, 1.70f, 0, 0},
      {1.54f, 1.60f, 3e9f, 1, 1.54f, 1.60f, 2147483647, 1},
      {1.54f, 1.60f, -3e9f, 0, 1.54f, 1.60f, -2147483647 - 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sizeMin);
    UINotesEditor& d = Open();
    Set(d.riMinEdit, c.riMin);
    Set(d.riMaxEdit, c.riMax);
    Set(d.sizeMinEdit, c.sizeMin);
    Set(d.sizeMaxEdit, c.sizeMax);
    Press(d.setButton);
    EXPECT_EQ(Info().ri_min, c.storedRiMin);
    EXPECT_EQ(Info().ri_max, c.storedRiMax);
    EXPECT_EQ(Info().size_min, c.storedSizeMin);
    EXPECT_EQ(Info().size_max, c.storedSizeMax);
  }
}

TEST_F(Editor, PastedValuesThatAreNotFiniteStoreNoRange) {
  Info().ri_min = 1.5f;
  Info().ri_max = 1.7f;
  Info().size_min = 4;
  Info().size_max = 9;
  UINotesEditor& d = Open();
  EXPECT_FLOAT_EQ(d.riMinEdit->GetValue(), 1.5f);
  Paste(d.riMinEdit, "nan");
  EXPECT_TRUE(std::isnan(d.riMinEdit->GetValue()));
  // 1e40 is past the largest float, about 3.4e38, so the field holds infinity; like the NaN above,
  // it stays in the field until Set.
  Paste(d.sizeMinEdit, "1e40");
  EXPECT_TRUE(std::isinf(d.sizeMinEdit->GetValue()));
  Paste(d.sizeMaxEdit, "nan");
  Press(d.setButton);
  EXPECT_EQ(Info().ri_min, 0.0f);
  // The upper index was still a good 1.7: one end that is not finite drops the whole range, not
  // just that end.
  EXPECT_EQ(Info().ri_max, 0.0f);
  EXPECT_EQ(Info().size_min, 0);
  EXPECT_EQ(Info().size_max, 0);

  // The design still saves and opens again.
  const std::string path = app->Temp("Ranges.brl");
  CopyTextField(CurrentDesignPath, path.c_str());
  MainViewInstance->SaveDesign();
  GemDesign reopened;
  EXPECT_TRUE(reopened.LoadFile(path.c_str(), false));
}

TEST_F(Editor, ShapesAndTheirText) {
  UINotesEditor& d = Open();
  // Row 0 stands for an empty shape, rows 1 to 12 are named shapes, and row 13 takes the text of
  // the shape edit.
  ASSERT_EQ(d.shapeList->ItemCount(), 14);
  EXPECT_STREQ(d.shapeList->items[0].name, "<not set>");
  EXPECT_STREQ(d.shapeList->items[13].name, "Other");
  // Closed before the loop, since choosing the menu item while the dialog is open does not fill it
  // again from the design.
  Press(d.cancelButton);
  struct Case {
    const char* stored;
    int selected;
    const char* text;   // of the shape edit
    const char* saved;  // after Set
  };
  // Names match whatever their case and are saved in the list's spelling, so "ROUND" selects row 1
  // and is stored as "Round". Text that matches no shape goes under "Other" unchanged. "<NOT SET>"
  // does too: row 0 is chosen by an empty field, not by its label.
  const Case cases[] = {{"ROUND", 1, "", "Round"},
                        {"Briolette", 13, "Briolette", "Briolette"},
                        {"", 0, "", ""},
                        {"<NOT SET>", 13, "<NOT SET>", "<NOT SET>"},
                        {"marquise", 12, "", "Marquise"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    CopyTextField(Info().shape, c.stored);
    Open();
    EXPECT_EQ(d.shapeList->selected, c.selected);
    EXPECT_STREQ(d.shapeEdit->text, c.text);
    EXPECT_EQ(d.shapeEdit->visible, c.selected == 13 ? 1 : 0);
    Press(d.setButton);
    EXPECT_STREQ(Info().shape, c.saved);
  }
}

TEST_F(Editor, TextsAreCutToTheirFields) {
  UINotesEditor& d = Open();
  const std::string longText(600, 'x');
  // The author and date are stored only in this mode; in the other one Set would empty them and
  // the 63s below would fail.
  d.modeList->selected = UINotesEditor::AuthorDateMode;
  for (UIEditCtrl* e : {d.titleEdit, d.authorEdit, d.dateEdit, d.headerEdits[1], d.footerEdits[3]})
    e->SetText(longText.c_str());
  // The shape edit's text counts only while "Other" is selected.
  d.shapeList->selected = UINotesEditor::kOtherShape;
  d.shapeEdit->SetText(longText.c_str());
  Press(d.setButton);
  EXPECT_EQ(std::strlen(Info().title), 256u);
  EXPECT_EQ(std::strlen(Info().header2), 256u);
  EXPECT_EQ(std::strlen(Info().footer4), 256u);
  EXPECT_EQ(std::strlen(Info().author), 63u);
  EXPECT_EQ(std::strlen(Info().date), 63u);
  EXPECT_EQ(std::strlen(Info().shape), 63u);
}

TEST_F(Editor, FillShowsTheFileNameAndTheSlidersIndex) {
  CopyTextField(CurrentDesign->fileBaseName, "Pear");
  CopyTextField(Info().footer2, "Second");
  UINotesEditor& d = Open();
  // The design's title is empty, so the edit offers the file's base name instead.
  EXPECT_STREQ(d.titleEdit->text, "Pear");
  EXPECT_STREQ(d.footerEdits[1]->text, "Second");
  // No range: the render view's value (its default without a render view).
  EXPECT_FLOAT_EQ(d.riMinEdit->GetValue(), 1.54f);
  // Both ends show the same value, and equal ends are stored as no range, so pressing Set without
  // touching them would not turn this default into a range.
  EXPECT_FLOAT_EQ(d.riMaxEdit->GetValue(), 1.54f);
}

TEST_F(Editor, CancelChangesNothing) {
  CopyTextField(Info().title, "Kept");
  // Clears the flag after the title is set up, so that the last check sees only what the dialog
  // did.
  SetDocumentModified(false, true);
  const DesignInfo before = Info();
  UINotesEditor& d = Open();
  d.titleEdit->SetText("Typed");
  Set(d.sizeMinEdit, 3);
  d.shapeList->selected = 2;
  HandleMenuCommand(1, 6);  // chosen again while open: the typing stays
  EXPECT_STREQ(d.titleEdit->text, "Typed");
  Press(d.cancelButton);
  EXPECT_FALSE(d.IsShown());
  // Compares the whole block byte by byte, so a change to a field this test never names would show
  // as well.
  EXPECT_EQ(std::memcmp(&before, &Info(), sizeof before), 0);
  EXPECT_FALSE(IsDocumentModified());
}

TEST_F(Editor, TheAuthorFieldRemembersANameOnlyWhenItHasOne) {
  SettingsConfig->SetString("AUTHOR_NAME", "Ann Cutter");
  UINotesEditor& d = Open();
  // Emptied and left: the setting stays.
  Press(d.authorEdit);
  // The setting is written when the field loses the focus, which the press on the date field
  // brings about; Set is not pressed anywhere in this test.
  d.authorEdit->SetText("");
  Press(d.dateEdit);
  EXPECT_STREQ(SettingsConfig->GetString("AUTHOR_NAME", ""), "Ann Cutter");
  // A name typed and left is remembered at once.
  Press(d.authorEdit);
  d.authorEdit->SetText("Bo Faceter");
  Press(d.dateEdit);
  EXPECT_STREQ(SettingsConfig->GetString("AUTHOR_NAME", ""), "Bo Faceter");
  EXPECT_TRUE(d.IsShown());
}

TEST_F(Editor, TabRunsThroughTheVisibleFields) {
  UINotesEditor& d = Open();  // a new design: "Author/Date" mode
  Press(d.titleEdit);
  // Header 1's edit is hidden in this mode, so Tab goes from the date straight to the second
  // header.
  const UIControl* expected[] = {d.authorEdit, d.dateEdit, d.headerEdits[1], d.headerEdits[2], d.riMinEdit};
  for (const UIControl* c : expected) {
    CoreApp::Chord({KeyCodes::Tab});
    EXPECT_EQ(gKeyboardManager->GetFocus(), c);
  }
  EXPECT_TRUE(d.IsShown());
}

TEST_F(Editor, TheTitleBarDragsTheDialog) {
  UINotesEditor& d = Open();
  const float x = d.titleBar[4], y = d.titleBar[5];
  const float before = d.position[0];
  auto px = [](float v) { return static_cast<int>(v + 0.5f); };  // 800 x 600: pixels are units
  HandleMouseDown(0, px(x), px(y));
  HandleMouseDrag(0, px(x - 40), px(y));
  HandleMouseUp(0, px(x - 40), px(y));
  // The dialog moves by the distance the mouse travelled, 40 units to the left, and does not jump
  // to the pointer. The tolerance covers the rounding to whole pixels.
  EXPECT_NEAR(d.position[0], before - 40, 1.0f);
  EXPECT_EQ(d.dragging, 0);
}

TEST_F(Editor, PrintingFollowsTheLayoutSetting) {
  struct Case {
    const char* layout;  // null: no setting
    bool classic;
  };
  // Only "classic", in any case, gives the classic sheet; an empty, missing or unknown value gives
  // the modern one.
  for (const Case& c : {Case{"cLaSsIc", true}, Case{"", false}, Case{nullptr, false}, Case{"Modern", false}}) {
    SCOPED_TRACE(c.layout ? c.layout : "(none)");
    if (c.layout) SettingsConfig->SetString("PRINT_LAYOUT", c.layout);
    else SettingsConfig->Remove("PRINT_LAYOUT");
    HandleMenuCommand(0, 5);  // File > Print
    // Drain also takes the codes away, so each print is checked against its own code alone.
    EXPECT_EQ(CoreApp::Drain(), std::vector<uint32_t>{ReturnCodes::OpenPrintedPdf});
    EXPECT_EQ(std::string(PrintedPdfPath), app->DataFolder() + "gem_print0.pdf");
    const std::string text = sheettest::RunTool("pdftotext '" + std::string(PrintedPdfPath) + "' -");
    // Each phrase belongs to one layout, so the pair checks that the right sheet was printed and
    // that the other was not.
    EXPECT_EQ(text.find("Angles for R.I. = 1.540") != std::string::npos, c.classic);
    EXPECT_EQ(text.find("Facet Data") != std::string::npos, !c.classic);
  }
  // Command-P prints too, and File 6 prints the scale sheet.
  std::filesystem::remove(PrintedPdfPath);
  CoreApp::Chord({KeyCodes::Command, 'P'});
  EXPECT_EQ(CoreApp::Drain(), std::vector<uint32_t>{ReturnCodes::OpenPrintedPdf});
  // The earlier sheet was removed just before, so a file here can only come from the shortcut.
  EXPECT_TRUE(std::filesystem::exists(PrintedPdfPath));
  EXPECT_FALSE(gKeyboardManager->IsKeyDown('P'));
  HandleMenuCommand(0, 6);
  EXPECT_EQ(CoreApp::Drain(), std::vector<uint32_t>{ReturnCodes::OpenPrintedPdf});
}

TEST_F(Editor, ASheetThatCannotBeSavedIsReported) {
  // Every name the sheet may take is a folder: nothing to open, the box
  // names the data folder.
  for (int n = 0; n < 10; ++n)
    ASSERT_TRUE(std::filesystem::create_directory(app->DataFolder() + "gem_print" + std::to_string(n) + ".pdf"));
  HandleMenuCommand(0, 5);  // File > Print
  // No code is raised, so nothing is told to open a sheet that does not exist.
  EXPECT_EQ(CoreApp::Drain(), std::vector<uint32_t>{});
  const UIMessageDialog& box = *MainViewInstance->infoBox;
  ASSERT_TRUE(box.IsShown());
  EXPECT_STREQ(box.title, "Error");
  EXPECT_STREQ(box.line1, "Could not save the design sheet");
  EXPECT_EQ(std::string(box.line2), app->DataFolder());
}

}  // namespace
