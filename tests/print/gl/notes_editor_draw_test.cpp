// The Info / Comments editor drawn over MainView in a 1024 x 768 window:
// the picture a user sees, saved to the test output folder; its Shape list
// opened at 800 x 600, where it does not fit below its box; and its labels
// and choices at 640 x 480 and 800 x 600, apart from the fields.

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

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
#include "tests/app/gl/DrawnText.h"
#include "tests/app/gl/SteppedFrames.h"
#include "wiring/AppWiring.h"

namespace {

bool Near(GlTestContext::Pixel p, const float colour[4], int tolerance = 3) {
  auto channel = [tolerance](uint8_t v, float c) {
    return std::abs(v - static_cast<int>(c * 255.0f + 0.5f)) <= tolerance;
  };
  return channel(p.r, colour[0]) && channel(p.g, colour[1]) && channel(p.b, colour[2]);
}

// The wired core in a window of that size under a GL context of its own,
// for body (context); the panel wiring goes afterwards.
template <typename Body>
void WithCore(int width, int height, Body body) {
  GlTestContext context(width, height);
  ASSERT_TRUE(context.Ok());
  setenv("BRILLORA_RESOURCES", BRILLORA_TEST_RESOURCE_DIR, 1);
  InstallAppWiring();
  {
    testclock::SteppedClock clock;
    coretest::CoreApp app("", static_cast<unsigned>(width), static_cast<unsigned>(height));
    SetupGLState();
    body(context);
  }
  SetPanelWiring(nullptr);
}

TEST(NotesEditorFrame, OverMainView) {
  WithCore(1024, 768, [](GlTestContext& context) {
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
  });
}

// At 800 x 600 the Shape list is longer than the room below its box: it
// shows whole rows, keeps a margin above the window's bottom edge, and
// scrolls to its last row.
TEST(NotesEditorFrame, ShapeListAt800x600StaysInTheWindow) {
  WithCore(800, 600, [](GlTestContext& context) {
    HandleMenuCommand(1, 6);
    auto& editor = *static_cast<UINotesEditor*>(MainViewInstance->notesEditor.dialog);
    ASSERT_TRUE(editor.IsShown());
    wiredframe::Frame();
    UIPropertyList& list = *editor.shapeList;
    coretest::CoreApp::Click(list.centreX, list.centreY);
    ASSERT_TRUE(list.popup->IsShown());
    wiredframe::Frame();
    wiredframe::Frame();
    EXPECT_FALSE(context.SavePng("notes_editor_shape_list_800x600.png").empty());

    UIPropertyListPopup& p = *list.popup;
    const float u = UIMetrics[MetricUnit], m0 = UIMetrics[MetricMargin];
    ASSERT_GT(static_cast<float>(list.ItemCount()) * u, VirtualScreenHeight - m0 - list.top);
    EXPECT_EQ(p.scrollBarShown, 1);
    EXPECT_GE(p.boxTop, m0);
    EXPECT_LE(p.boxBottom, VirtualScreenHeight - m0);
    const float rows = (p.boxBottom - p.boxTop) / u;
    EXPECT_NEAR(rows, std::round(rows), 1e-3f);
    // The outline along the bottom shows against the dimmed view below.
    const GlTestContext::Pixel edge = context.PixelAtVirtual(0.5f * (p.boxLeft + p.boxRight), p.boxBottom);
    EXPECT_TRUE(Near(edge, ThemeColours[ColourOutline], 40));
    // Scrolled to the end, the last row ("Other") fills the box's last row.
    p.OnScroll(100, p.boxCentreX, p.boxCentreY);
    for (int i = 0; i < 200; ++i) p.StepScroll();
    EXPECT_EQ(p.RowAt(p.boxBottom - 0.5f * u), list.ItemCount() - 1);
    p.Hide();
    editor.Hide();
  });
}

// In small windows the dialog keeps its width, so its labels, at the size
// the window gives them, may be wider than the room before their fields:
// each label keeps left of its field, the choice lists' names keep left of
// their arrows, and no two texts meet.
TEST(NotesEditorFrame, LabelsAndChoicesKeepClearOfTheFieldsInSmallWindows) {
  for (const auto& [width, height] : {std::pair{640, 480}, std::pair{800, 600}}) {
    const std::string name = std::to_string(width) + "x" + std::to_string(height);
    SCOPED_TRACE(name);
    WithCore(width, height, [&name](GlTestContext& context) {
      DrawFrame();  // the fonts load
      HandleMenuCommand(1, 6);
      auto& editor = *static_cast<UINotesEditor*>(MainViewInstance->notesEditor.dialog);
      ASSERT_TRUE(editor.IsShown());
      editor.modeList->selected = UINotesEditor::AuthorDateMode;
      DrawFrame();
      EXPECT_FALSE(context.SavePng("notes_editor_" + name + ".png").empty());
      using wiredframe::Inside;
      using wiredframe::ToString;
      const std::vector<wiredframe::TextBox> texts = wiredframe::TextsOf(context, editor);
      ASSERT_FALSE(texts.empty());
      const UIRect dialog = {editor.frame[0], editor.frame[1], editor.frame[2], editor.frame[3]};
      for (const auto& t : texts) EXPECT_TRUE(Inside(t.box, dialog)) << ToString(t.box);
      for (const auto& [a, b] : wiredframe::TextsCloserThan(texts, 0.5f))
        ADD_FAILURE() << "texts at " << ToString(a.box) << " and " << ToString(b.box) << " run together";
      // A text that meets a field is that field's own.
      std::vector<const UIControl*> fields = {editor.titleEdit, editor.authorEdit, editor.dateEdit, editor.riMinEdit,
                                              editor.riMaxEdit, editor.sizeMinEdit, editor.sizeMaxEdit};
      for (const UIControl* e : editor.headerEdits) fields.push_back(e);
      for (const UIControl* e : editor.footerEdits) fields.push_back(e);
      for (const UIControl* field : fields) {
        if (!field->visible) continue;
        const UIRect r = wiredframe::RectOf(*field);
        for (const auto& t : wiredframe::TextsMeeting(texts, r))
          EXPECT_TRUE(Inside(t.box, r)) << ToString(t.box) << " runs under the field at " << ToString(r);
      }
      for (const UIPropertyList* list : {editor.modeList, editor.shapeList}) {
        const UIRect box = wiredframe::RectOf(*list);
        const UIRect beforeArrow = {box.left, box.top, box.right - (box.bottom - box.top), box.bottom};
        const std::vector<wiredframe::TextBox> shown = wiredframe::TextsMeeting(texts, box);
        ASSERT_EQ(1u, shown.size()) << "the chosen name";
        EXPECT_TRUE(Inside(shown[0].box, beforeArrow)) << ToString(shown[0].box) << " runs under the arrow";
      }
      editor.Hide();
    });
  }
}

}  // namespace
