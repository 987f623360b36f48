#pragma once
// Edit > Info / Comments: the modal dialog of the texts and ranges a design
// carries for its printed sheet and its file: title, an author-and-date line
// or a first header, two more headers, the refractive-index and size ranges,
// the shape and four comment lines. Show loads the controls from the current
// design, "Set" stores them (and marks the document modified), "Cancel"
// stores nothing. The dialog is dragged by its title bar. It also gives every
// new design its author (AUTHOR_NAME, remembered from the author field) and
// the current month and year as its date.
//
// Header 1 and the author/date pair are exclusive: the mode selector chooses
// which one the design keeps; the other is emptied. A range whose two ends
// are equal is stored as 0 and 0 (no range).
// Main thread only.

#include <cstdint>
#include <ctime>

#include "framework/ui/UIDialog.h"

class UIEditCtrl;
class UIImageSelector;
class UINumericEdit;
class UIPropertyList;

// The clock of the default date; null restores the system clock.
using NotesEditorClock = std::time_t (*)();
void SetNotesEditorClock(NotesEditorClock clock);

class UINotesEditor : public UIDialog {
 public:
  static constexpr int kShapeCount = 14;
  static constexpr int kOtherShape = 13;
  enum Mode : int32_t { AuthorDateMode = 0, Header1Mode = 1 };

  explicit UINotesEditor(UIControl* parent);
  ~UINotesEditor() override;

  // Virtual operations, in slot order.
  bool OnNotify(UIControl* sender, int event) override;
  UIControl* HitTest(int pointerId, float x, float y) override;
  bool OnPointerDown(int pointerId, float x, float y) override;
  bool OnPointerMove(int pointerId, float x, float y) override;
  bool OnPointerUp(int pointerId, float x, float y) override;
  // Tab moves to the next field of the dialog (hidden fields are skipped).
  bool OnKey(KeyCode code) override;
  void Draw() override;
  bool OwnStateMayChange() override { return false; }  // its fields and lists are children
  // FillFromDesign, then the modal root.
  void Show() override;

  // The controls from CurrentDesign / into CurrentDesign.
  void FillFromDesign();
  void ApplyToDesign();
  // CurrentDesign's author := AUTHOR_NAME (cut to 63 characters), its date :=
  // "<English month> <year>" of the clock's local time. Nothing else changes.
  static void SetDefaultAuthorAndDate();

  // Frame, title bar and every control's place for the current position
  // (kept on screen unless a drag is under way); Draw runs it first, Show
  // too, so the controls can be hit before the first frame. Needs no GL.
  void Layout();

  // left, top, right, bottom, centre x, centre y
  float frame[6] = {};
  float titleBar[6] = {};
  uint8_t dragging = 0;
  float position[2] = {400.0f, 240.0f};  // the dialog's centre
  float lastPointer[2] = {};
  UIPropertyList* modeList = nullptr;  // "Author/Date", "Header 1"
  UIEditCtrl* authorEdit = nullptr;
  UIEditCtrl* dateEdit = nullptr;
  UINumericEdit* riMinEdit = nullptr;
  UINumericEdit* riMaxEdit = nullptr;
  UINumericEdit* sizeMinEdit = nullptr;
  UINumericEdit* sizeMaxEdit = nullptr;
  UIPropertyList* shapeList = nullptr;  // "<not set>", "Round", ... "Other"
  UIEditCtrl* shapeEdit = nullptr;      // the shape's text with "Other"
  UIEditCtrl* titleEdit = nullptr;
  UIEditCtrl* headerEdits[3] = {};      // headers 1 to 3
  UIEditCtrl* footerEdits[4] = {};
  UIImageSelector* setButton = nullptr;
  UIImageSelector* cancelButton = nullptr;

 private:
  bool InTitleBar(float x, float y) const;
  // The top of row r (0 title .. 9 footer 4) for the current frame.
  float RowTop(int row) const;
};
