// The Info / Comments editor drawn over MainView in a 1024 x 768 window:
// the picture a user sees, saved to the test output folder.

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "GlTestContext.h"
#include "app/AppEntry.h"
#include "app/MainView.h"
#include "app/PanelWiring.h"
#include "framework/gl/UIResources.h"
#include "framework/ui/UIEditCtrl.h"
#include "framework/ui/UIImageSelector.h"
#include "framework/ui/UINumericEdit.h"
#include "framework/ui/UIPropertyList.h"
#include "model/TextField.h"
#include "print/NotesEditor.h"
#include "tests/app/CoreTestSupport.h"
#include "tests/app/gl/SteppedFrames.h"
#include "wiring/AppWiring.h"

namespace {

bool Near(GlTestContext::Pixel p, const float colour[4], int tolerance = 3) {
  auto channel = [tolerance](uint8_t v, float c) {
    return std::abs(v - static_cast<int>(c * 255.0f + 0.5f)) <= tolerance;
  };
  return channel(p.r, colour[0]) && channel(p.g, colour[1]) && channel(p.b, colour[2]);
}

TEST(NotesEditorFrame, OverMainView) {
  GlTestContext context(1024, 768);
  ASSERT_TRUE(context.Ok());
  setenv("BRILLORA_RESOURCES", BRILLORA_TEST_RESOURCE_DIR, 1);
  InstallAppWiring();
  {
    testclock::SteppedClock clock;
    coretest::CoreApp app("", 1024, 768);
    SetupGLState();
    DesignInfo& info = CurrentDesign->info;
    CopyTextField(info.title, "Portuguese Brilliant");
    CopyTextField(info.header1, "For the 2026 guild meeting");
    CopyTextField(info.header2, "Quartz or beryl");
    CopyTextField(info.footer1, "Cut the pavilion mains first");
    CopyTextField(info.shape, "Briolette");
    info.size_min = 5;
    info.size_max = 8;
    HandleMenuCommand(1, 6);
    auto& editor = *static_cast<UINotesEditor*>(MainViewInstance->notesEditor.dialog);
    ASSERT_TRUE(editor.IsShown());
    wiredframe::Frames(2);
    const std::string png = context.SavePng("notes_editor_1024x768.png");
    EXPECT_FALSE(png.empty());
    std::printf("Info / Comments over MainView: %s\n", png.c_str());

    // Panel, title bar and edit boxes in their theme colours.
    EXPECT_TRUE(Near(context.PixelAtVirtual(editor.frame[0] + 3.0f, editor.frame[3] - 3.0f),
                     ThemeColours[ColourDialogPanel]));
    EXPECT_TRUE(Near(context.PixelAtVirtual(editor.frame[4], editor.titleBar[1] + 2.0f),
                     ThemeColours[ColourDialogTitleBar]));
    const UIEditCtrl& footer = *editor.footerEdits[3];
    EXPECT_TRUE(Near(context.PixelAtVirtual(footer.right - 3.0f, footer.centreY), ThemeColours[ColourFieldBackground]));
    // Every control lies inside the dialog, and the rows do not overlap.
    const UIControl* rows[] = {editor.titleEdit,      editor.headerEdits[0], editor.headerEdits[1],
                               editor.headerEdits[2], editor.riMinEdit,      editor.shapeList,
                               editor.footerEdits[0], editor.footerEdits[3], editor.setButton};
    for (const UIControl* c : rows) {
      EXPECT_GE(c->left, editor.frame[0]);
      EXPECT_LE(c->right, editor.frame[2]);
      EXPECT_GE(c->top, editor.titleBar[3]);
      EXPECT_LE(c->bottom, editor.frame[3]);
    }
    for (size_t i = 1; i < sizeof rows / sizeof rows[0]; ++i) EXPECT_GE(rows[i]->top, rows[i - 1]->bottom);
    EXPECT_LT(editor.setButton->right, editor.cancelButton->left);
    EXPECT_EQ(editor.shapeEdit->visible, 1);  // "Other" with its text

    // The author and date fields take header 1's place in the other mode.
    editor.modeList->selected = UINotesEditor::AuthorDateMode;
    editor.authorEdit->SetText("Ann Cutter");
    editor.dateEdit->SetText("December 2026");
    wiredframe::Frame();
    std::printf("Author / date mode: %s\n", context.SavePng("notes_editor_author_date_1024x768.png").c_str());
    EXPECT_EQ(editor.headerEdits[0]->visible, 0);
    EXPECT_GT(editor.authorEdit->left, editor.modeList->right);
    EXPECT_LT(editor.authorEdit->right, editor.dateEdit->left);
    EXPECT_LE(editor.dateEdit->right, editor.frame[2]);
  }
  SetPanelWiring(nullptr);
}

}  // namespace
