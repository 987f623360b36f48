#pragma once
// InstructionsView: the left-hand panel that reads the design back as
// cutting instructions. One row per tier, the pavilion tiers under the
// "Pavilion" heading and then the crown tiers under "Crown"; each row gives
// the tier's name, the angle to set on the mast and the gear index of every
// facet, wrapped over as many lines as the panel's width needs, frosted
// facets marked and guide tiers in braces. The user selects a tier by
// pressing its row, writes its cutting instructions in the comment box that
// opens in the selected row, reorders tiers by dragging rows, picks the side
// to cut by pressing a heading, and acts on the selected tier through the
// strip of eight buttons that slides up under the list.
//
// One instance, made by the panel wiring and reached through
// InstructionsViewInstance (app/Panels.h); MainView lays it out, maximizes it
// and resets it through its link.
//
// The rows are rebuilt from nothing on every frame the panel draws, from the
// design the mast's mode lists (mode 0: the panel's own copy with the
// pending cut committed; modes 1, 3, 4: CurrentDesign; 2, 5, 6: the working
// copy). Undo, a rebuild or a cut may change the tier list between two
// frames, so the selected row, the tier it names and a drag's rows are
// checked against the current lists wherever they are used; a selection
// whose tier is gone is dropped.
//
// Files: InstructionsView.cpp (children, layout, pointer, drawing),
// InstructionTable.cpp (the rows), InstructionsActions.cpp (the tier actions
// of the strip, the drop and the comment box). Main thread only.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "framework/ui/DoubleClickTracker.h"
#include "framework/ui/UIControl.h"
#include "model/Tier.h"

class GemDesign;
class UIClickRect;
class UIEditCtrl;
class UIImageSelector;
class UIPropertySlider;
class UIVerticalScrollbar;

// One screen line of a row's index column: its text and, for every frosted
// facet on it, where its number starts (from the line's start) and how wide
// it is without its dash.
struct InstructionIndexLine {
  struct FrostMark {
    float x = 0.0f, width = 0.0f;
  };
  std::string text;
  std::vector<FrostMark> frostMarks;
};

// One row of the instruction table. Rows own their texts and lists.
struct InstructionRow {
  enum Side : uint32_t { Pavilion = 0, Crown = 1 };
  uint32_t side = Pavilion;
  uint32_t tierIndex = 0;  // in the tier list of the design the rows were built from
  // On the screen, written each time the row is drawn (0 when built).
  float left = 0.0f, top = 0.0f, right = 0.0f, bottom = 0.0f;
  float centreX = 0.0f, centreY = 0.0f;
  uint8_t isNew = 0;  // a tier the pending cut would make: accent colour, not selectable
  std::string name;
  std::string angleText;
  std::vector<float> indexValues;  // the shown index of every facet, in facet order
  std::vector<InstructionIndexLine> indexLines;
  std::string instructions;

  bool Contains(float x, float y) const { return x >= left && x <= right && y >= top && y <= bottom; }
};

// Exactly 90 for 89.95 < angle < 90.05, else the angle.
double SnapToNinety(double angle);
// The index a facet at this fractional tooth position shows: the nearest
// whole tooth when within 0.05 of it, else the position; tooth 0 shows as
// the gear's tooth count. fraction := position - that whole tooth.
double IndexDisplayValue(double position, double& fraction, int gearTeeth);

class InstructionsView : public UIControlCollection {
 public:
  // The eight areas of the button strip, in strip order.
  enum StripButton : int {
    EditTierButton,
    MoveUpButton,
    MoveDownButton,
    ShowHideButton,
    DeleteTierButton,
    PreformButton,
    FrostedButton,
    MoreButton,
    kStripButtonCount
  };
  static constexpr int kFormatSize = 32;
  static constexpr float kDragThreshold = 5.0f;
  // The comment box of the selected row is at least this many digits wide.
  static constexpr float kCommentMinimumChars = 10.0f;
  // The marker that finds a tier again after a rebuild reordered the list.
  static constexpr uint32_t kShowHideMarker = 100000;

  explicit InstructionsView(UIControl* parent);
  ~InstructionsView() override;

  // ==== State, layout, pointer and drawing (InstructionsView.cpp) =========

  // Visible, not maximized, enabled, not scrolled, no rows, no selection.
  void ResetState();
  // Places the panel at once, without sliding.
  void Layout();
  void ReloadResources() {}
  // Slides the panel to its maximized or normal rectangle.
  void SetMaximized(bool on);
  // Switched off, the selection goes; while off no row can be selected.
  void SetEnabled(bool on);
  // -1 drops the selection; a row out of the list or flagged new is refused.
  void SelectRow(int row);
  // The row of that tier (the last one when several); -1 drops the selection.
  void SelectTier(int tierIndex);
  // The row whose tier in CurrentDesign carries that number.
  void SelectTierNumber(uint32_t number);

  // The selected tier's index in CurrentDesign, or -1. Drops a selection
  // whose row or tier no longer exists. The design view highlights it.
  int SelectedTier();

  UIControl* HitTest(int pointerId, float x, float y) override;
  bool OnPointerDown(int pointerId, float x, float y) override;
  bool OnPointerMove(int pointerId, float x, float y) override;
  bool OnPointerUp(int pointerId, float x, float y) override;
  void OnScroll(int steps, float x, float y) override;
  void Draw() override;
  // The maximize slide, the button strip growing or shrinking, and the
  // room for the new-version notice laid out in the next frame.
  bool OwnStateMayChange() override;

  // ==== The rows (InstructionTable.cpp) ====================================

  // Decimals of the angle column, clamped to 0..3, and the two formats.
  void SetAnglePrecision(int precision);
  // Rebuilds the rows and the content width from the listed design.
  void RebuildRows();
  // The design whose tiers the rows list in the mast's current mode.
  GemDesign* ListedDesign();
  // The width one index line may take, for the listed mode.
  float IndexLineWidth() const;

  // ==== Tier actions (InstructionsActions.cpp) =============================

  bool OnNotify(UIControl* sender, int event) override;
  void EditSelectedTier();
  void MoveTierUp();
  void MoveTierDown();
  void DeleteSelectedTier();
  void CommitTierDrag();

  // ==== Fields ==============================================================

  UIImageSelector* maximizeButton = nullptr;
  uint8_t maximized = 0;
  // The list rectangle is the base's left, top, right, bottom and centre.
  float slideFrom[4] = {}, slideTo[4] = {};
  float slideProgress = 1.0f;
  float pavilionHeading[3] = {-1.0f, -1.0f, -1.0f};  // left, top, right
  float crownHeading[3] = {-1.0f, -1.0f, -1.0f};
  float contentWidth = 0.0f;
  std::vector<InstructionRow> rows;
  int32_t selectedRow = -1;
  UIVerticalScrollbar* scrollbar = nullptr;
  float scrollOffset = 0.0f, scrollRange = 0.0f;
  float stripHeight = 0.0f;
  int32_t precision = 2;
  char angleFormat[kFormatSize] = {};
  char rangeFormat[kFormatSize] = {};
  UIClickRect* buttons[kStripButtonCount] = {};
  UIClickRect* updateNotice = nullptr;
  uint8_t enabled = 1;
  // Drag: armed by a press on a row, started past kDragThreshold.
  uint8_t dragging = 0;
  int32_t dragSource = -1;
  float dragX = 0.0f, dragY = 0.0f;
  float grabX = 0.0f, grabY = 0.0f;
  uint32_t dragSide = 0;
  int32_t dropTarget = -1;
  uint8_t dropAfter = 0;
  uint8_t frostingSliderOn = 0;
  UIPropertySlider* frostingSlider = nullptr;
  std::unique_ptr<GemDesign> designCopy;
  UIEditCtrl* commentBox = nullptr;
  DoubleClickTracker doubleClick{5.0f};
  // Shows the falling-gems game, which lives in a library above the editor;
  // the composition unit sets it. Typing one of the two hidden words as a
  // tier's comment calls it instead of storing the text.
  std::function<void()> showHiddenGame;

  // Whether a comment text is one of the hidden words (any case).
  static bool IsHiddenWord(const char* text);

 private:
  // The selection dropped and the comment box hidden.
  void DropSelection();
  // The mast's edit mode (0 without a mast).
  static int MastMode();
  // A cut is being previewed on CurrentDesign's working copy.
  static bool CutPreviewed();
  // The tier of a row in CurrentDesign, or -1 when the row or its tier is gone.
  int TierOfRow(int row) const;
  // Row drawing; returns the row's height.
  float DrawTierRow(int rowIndex, const GemDesign& listed, float x, float y, float c2, float c3,
                    float width, float opacity);
  void DrawHeading(const char* text, bool lit, float y, float headingHeight, float* area);
  void DrawStrip();
  void PlaceStripButtons();
  // Show/Hide, the preform toggle, the frosting slider and the comment commit.
  void ToggleSelectedTierVisible();
  void ToggleSelectedTierGuide();
  void SetSelectedTierFrosting();
  void CommitComment();
  void MoveTier(bool up);

  // Whether the last Layout left room for the update notice.
  uint8_t noticeRoom_ = 0;
  // The tier index the selection names, for following it across rebuilds.
  int32_t selectedTierIndex_ = -1;
  // What the rows tell of that tier (its facets without their polygons).
  Tier selectedTier_;
};
