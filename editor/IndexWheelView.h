#pragma once
// IndexWheelView: the strip across the top of the main window where the
// user sets the index gear (through the index gear dialog) and where the
// facets of the next tier lie on it.
//  - Symmetrical mode: a start index, a rotational symmetry and a mirror
//    offset in teeth, turned on three thumb wheels (or typed), feed the
//    basic cut calculator.
//  - Arbitrary mode: a "-" separated list of indexes (typed, or picked on
//    the index grid) feeds the arbitrary-outline calculator.
// The mode also chooses CurrentCutCalculator. Edit Tier asks the wheel to
// read a tier's facets back (LoadFromTier); the GemCad writers read its
// symmetry and mirror.
//
// One instance, made by the composition unit and reached through
// IndexWheelViewInstance (app/Panels.h). It owns the index gear dialog and
// the index grid (neither is a child: the grid goes into MainView's left
// slot). Files: IndexWheelView.cpp (state, modes, input),
// IndexWheelViewDraw.cpp (layout and drawing). Main thread only.

#include <cstdint>
#include <string>
#include <vector>

#include "framework/gl/DrawPrimitives.h"
#include "framework/ui/UIControl.h"

struct Tier;
class IndexGridView;
class UIClickRect;
class UIEditCtrl;
class UIImageSelector;
class UIIndexWheelDialog;
class UIMenu;
class UINumericEdit;

class IndexWheelView : public UIControlCollection {
 public:
  enum Mode : uint32_t { Symmetrical = 0, Arbitrary = 1 };
  enum DragTarget : uint32_t { DragNone = 0, DragStart = 1, DragSymmetry = 2, DragMirror = 3 };
  static constexpr int kPointers = 32;
  // Pixels of drag per tooth on the start wheel and per step on the others.
  static constexpr float kStartSpacing = 22.0f;
  static constexpr float kStartDragUnits = 20.0f;
  static constexpr float kStepSpacing = 42.0f;

  explicit IndexWheelView(UIControl* parent);
  ~IndexWheelView() override;

  // ==== State (IndexWheelView.cpp) ===========================================

  // A new design: start 0 (shown as G), symmetry 8, mirror 0, pushed to the
  // basic calculator; Symmetrical mode; the index list emptied.
  void ResetState();
  // G := teeth; the symmetry choices rebuilt; symmetry 8, start 0, mirror 0.
  // It leaves the calculator and the symmetry and mirror edits alone (Draw's
  // adoption of a new gear sets them and pushes).
  void SetGearTeeth(int32_t teeth);
  void SetSymmetry(int32_t s);
  // After a design was loaded: its gear, start, symmetry and mirror, each
  // brought into range, pushed to the basic calculator; and whether a GemCad
  // file said its tiers are mirrored.
  void RefreshFromDesign();
  void SetMode(uint32_t newMode, bool force);
  // MainView's left slot: the index grid in Arbitrary mode with the grid
  // shown, else the instructions view.
  void ShowIndexGrid();
  // Reads a typed list and hands it to the index grid (and so to the
  // arbitrary calculator); Arbitrary mode.
  void ParseIndexList(const char* text);
  // A tier opened for editing: its start, symmetry and mirror, or its index
  // list in Arbitrary mode. A tier without facets leaves the wheel as it is.
  void LoadFromTier(const Tier& tier);
  // The list box shows the text (cut at the last '-' that fits its 1,023
  // characters); the whole text is kept for parsing.
  void SetIndexListText(const std::string& text);
  const std::string& IndexListText() const { return listText; }

  // ==== Layout and drawing (IndexWheelViewDraw.cpp) ===========================

  void Layout();
  void ReloadResources();

  UIControl* HitTest(int id, float x, float y) override;
  bool OnNotify(UIControl* sender, int event) override;
  bool OnPointerDown(int id, float x, float y) override;
  bool OnPointerMove(int id, float x, float y) override;
  bool OnPointerUp(int id, float x, float y) override;
  void OnScroll(int steps, float x, float y) override;
  void Draw() override;
  bool OwnStateMayChange() override { return false; }  // the wheels follow the pointer alone

  // Draw's first step: when the design's gear differs from the panel's, the
  // panel adopts it, shows symmetry and mirror in their edits and pushes
  // start, symmetry and mirror, so the writers and the calculator agree.
  void FollowDesignGear();
  // The design's gear when there is a design, else the panel's copy.
  int32_t DesignGear() const;
  bool AnyDrag(uint32_t target) const;

  // ==== Fields ================================================================

  uint32_t mode = Symmetrical;
  uint32_t dragTarget[kPointers] = {};
  float lastX[kPointers] = {}, lastY[kPointers] = {};
  int32_t gearTeeth = 1;  // the first frame adopts the design's gear
  float startReal = 0.0f;
  int32_t startIndex = 0;
  float symmetryReal = 8.0f;
  int32_t symmetry = 8;
  float mirrorReal = 0.0f;
  int32_t mirror = 0;
  // The GemCad file the design was opened from says its tiers are mirrored
  // (GemCad keeps a flag, no offset, so mirror stays 0). The GemCad writers
  // write the flag until the user sets the mirror.
  uint8_t openedMirrored = 0;
  std::vector<int32_t> symmetryChoices{1};
  int32_t largestSymmetry = 1;
  int32_t mirrorMaximum = 0;

  UIRect panelRect{}, gearBox{}, modeBox{}, startWheel{}, mirrorWheel{}, symmetryWheel{}, listRect{};

  UIClickRect* gearPress = nullptr;
  UIClickRect* modePress = nullptr;
  UIMenu* modeMenu = nullptr;  // not a child
  UIImageSelector* gridToggle = nullptr;
  uint8_t gridShown = 0;
  UINumericEdit* startEdit = nullptr;
  UINumericEdit* symmetryEdit = nullptr;
  UINumericEdit* mirrorEdit = nullptr;
  UIEditCtrl* listBox = nullptr;
  UIIndexWheelDialog* gearDialog = nullptr;  // not a child
  IndexGridView* indexGrid = nullptr;        // not a child: MainView's left slot holds it

 private:
  // The design's gear differs from the panel's: adopt it, set the edits and
  // push all three values.
  void AdoptGear(int32_t teeth);
  // The basic calculator's position angle, or its symmetry and mirror, then
  // its recompute and a preview in the design view.
  void PushPosition();
  void PushSymmetryMirror();
  // The indexes of the tier under edit in MainView's backup design, reduced.
  std::vector<int32_t> EditedTierIndexes() const;
  void ShowEditValue(UINumericEdit* edit, int32_t value, bool select);
  // The gear box inset by 7 and the mode box inset by 4.
  void PlacePressAreas();
  void DrawStartWheel();
  // The symmetry or the mirror wheel: its numbers lowest .. highest at
  // kStepSpacing apart around the shown value, the current one as its edit.
  void DrawStepWheel(const UIRect& w, const char* title, const float textColour[4], UINumericEdit* edit,
                     int32_t current, double shownValue, int32_t lowest, int32_t highest, bool plusMinus,
                     int editColour);

  std::string listText;  // the whole index list; the box may hold it cut
};

// The design view shows the cut preview (and plane markers) for a while.
void ShowCutPreviewForAWhile();
