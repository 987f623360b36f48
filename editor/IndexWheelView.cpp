// IndexWheelView: construction, state, modes, the typed values and the thumb
// wheels.

#include "editor/IndexWheelView.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "app/MainView.h"
#include "app/Panels.h"
#include "editor/ArbitraryOutlineCutCalculator.h"
#include "editor/BasicCutCalculator.h"
#include "editor/DesignView.h"
#include "editor/EditorCore.h"
#include "editor/IndexGridView.h"
#include "editor/IndexMath.h"
#include "editor/IndexWheelDialog.h"
#include "editor/MastView.h"
#include "framework/ui/KeyboardManager.h"
#include "framework/ui/UIClickRect.h"
#include "framework/ui/UIEditCtrl.h"
#include "framework/ui/UIImageSelector.h"
#include "framework/ui/UIMenu.h"
#include "framework/ui/UINumericEdit.h"
#include "model/GemDesign.h"
#include "model/Tier.h"

// Each call sets the timer to 2 again rather than adding to it, so a run of small edits keeps the
// preview alive without piling up time.
void ShowCutPreviewForAWhile() {
  if (DesignViewInstance) DesignViewInstance->previewTimer = 2.0f;
}

namespace {

// All four borders count as inside. A point on an edge shared by two wheels goes to the one tested
// first.
bool InRect(const UIRect& r, float x, float y) { return x >= r.left && x <= r.right && y >= r.top && y <= r.bottom; }

// The carried-over cut of a tier edit: depth, angle and side, then a recompute.
void CarryCutOver(CutCalculator* from, CutCalculator* to) {
  // Does nothing if either calculator is missing. The values go in before Recompute, so one
  // recompute sees all three.
  if (!from || !to) return;
  to->SetDepth(from->GetDepth());
  to->SetAngle(from->GetAngle());
  to->side = from->side;
  to->Recompute();
  ShowCutPreviewForAWhile();
}

}  // namespace

// ---------------------------------------------------------------------------
// Construction
// ---------------------------------------------------------------------------

IndexWheelView::IndexWheelView(UIControl* parentControl) : UIControlCollection(parentControl) {
  // The menu, the dialog and the grid are not added to children, so HitTest does not walk them and
  // the destructor deletes them by name.
  gearPress = new UIClickRect(this, 0, 0, 0, 0);
  modePress = new UIClickRect(this, 0, 0, 0, 0);
  // The two items sit at positions 0 and 1, which SetMode uses for the check marks, while their
  // ids are the mode values that OnNotify reads back.
  modeMenu = new UIMenu(this);
  modeMenu->AddItem("Symmetrical", Symmetrical);
  modeMenu->AddItem("Arbitrary", Arbitrary);
  gridToggle = new UIImageSelector(this, 0, 0, 0, 0, -1, -1);
  gridToggle->SetCaption("Grid");
  gridToggle->visible = 0;
  auto edit = [this] {
    auto* e = new UINumericEdit(this);
    std::snprintf(e->format, sizeof e->format, "%s", "%.00f");
    // Whole teeth: the pad offers neither a minus key nor a decimal point.
    e->flags = 0;
    // Presses over a wheel reach the panel, which focuses the edit itself.
    e->enabled = 0;
    return e;
  };
  startEdit = edit();
  symmetryEdit = edit();
  mirrorEdit = edit();
  listBox = new UIEditCtrl(this);
  gearDialog = new UIIndexWheelDialog(this);
  // The grid gets the wheel's parent as its own, because it is shown in the main view's left panel
  // slot and not inside the wheel.
  indexGrid = new IndexGridView(parentControl);
  indexGrid->visible = 0;

  for (UIControl* c : {static_cast<UIControl*>(gearPress), static_cast<UIControl*>(modePress),
                       static_cast<UIControl*>(gridToggle), static_cast<UIControl*>(startEdit),
                       static_cast<UIControl*>(symmetryEdit), static_cast<UIControl*>(mirrorEdit),
                       static_cast<UIControl*>(listBox)})
    AddChild(c);
  // Tab order belongs to the parent collection, if there is one. The destructor must take the same
  // four controls out again.
  if (auto* owner = dynamic_cast<UIControlCollection*>(parentControl)) {
    for (UIControl* c : {static_cast<UIControl*>(startEdit), static_cast<UIControl*>(symmetryEdit),
                         static_cast<UIControl*>(mirrorEdit), static_cast<UIControl*>(listBox)})
      owner->AddToFocusOrder(c);
  }
  // Last, because it writes to the edits, the menu and the list box, which must all exist by now.
  ResetState();
}

IndexWheelView::~IndexWheelView() {
  // The owner's Tab order and left slot must not keep what goes here.
  if (auto* owner = dynamic_cast<UIControlCollection*>(parent)) {
    for (UIControl* c : {static_cast<UIControl*>(startEdit), static_cast<UIControl*>(symmetryEdit),
                         static_cast<UIControl*>(mirrorEdit), static_cast<UIControl*>(listBox)}) {
      std::erase(owner->focusOrder, c);
      if (owner->lastFocused == c) owner->lastFocused = nullptr;
    }
    // ReplacePanel may have put the grid among the owner's children, so it leaves that list and
    // the left panel slot before it is deleted.
    owner->RemoveChild(indexGrid);
  }
  if (MainViewInstance && MainViewInstance->leftPanel == indexGrid) MainViewInstance->leftPanel = nullptr;
  // Emptied before the deletes, so that the base destructor finds no pointers to controls that are
  // already gone.
  children.clear();
  delete gearPress;
  delete modePress;
  delete modeMenu;
  delete gearDialog;
  delete startEdit;
  delete symmetryEdit;
  delete mirrorEdit;
  delete listBox;
  delete gridToggle;
  delete indexGrid;
}

// ---------------------------------------------------------------------------
// State
// ---------------------------------------------------------------------------

int32_t IndexWheelView::DesignGear() const {
  // Without a design, or with a stored gear below 1, the wheel's own gear is used, which
  // SetGearTeeth keeps at 1 or more. Divisions by the result rely on that.
  return CurrentDesign && CurrentDesign->gearTeeth >= 1 ? CurrentDesign->gearTeeth : gearTeeth;
}

// Each pointer has its own target, so one wheel can be held while another finger turns a second
// one.
bool IndexWheelView::AnyDrag(uint32_t target) const {
  return std::any_of(std::begin(dragTarget), std::end(dragTarget), [target](uint32_t t) { return t == target; });
}

void IndexWheelView::ShowEditValue(UINumericEdit* edit, int32_t value, bool select) {
  edit->SetValueAndText(static_cast<float>(value));
  if (select) edit->SelectAll();
}

// On a gear of 96, index 24 gives 90 degrees. A start of G is passed on as 360 and not brought
// back to 0.
void IndexWheelView::PushPosition() {
  if (BasicCalculator) {
    BasicCalculator->positionAngle = gearTeeth >= 1 ? startIndex * 360.0 / gearTeeth : 0.0;
    BasicCalculator->Recompute();
  }
  ShowCutPreviewForAWhile();
}

void IndexWheelView::PushSymmetryMirror() {
  if (BasicCalculator) {
    BasicCalculator->symmetry = symmetry;
    BasicCalculator->mirrorTeeth = mirror;
    BasicCalculator->Recompute();
  }
  ShowCutPreviewForAWhile();
}

// The gear comes first, because SetGearTeeth resets start, symmetry and mirror and the limits
// below depend on it. The calculator gets its values once all fields are set.
void IndexWheelView::ResetState() {
  visible = 1;
  // A new design may bring another gear: the start shows as its tooth count.
  if (DesignGear() != gearTeeth) SetGearTeeth(DesignGear());
  startReal = 0.0f;
  startIndex = 0;
  ShowEditValue(startEdit, indexmath::WrapShown(0, gearTeeth), false);
  symmetryReal = 8.0f;
  // SetSymmetry also clamps the mirror, but a reset wants no mirror at all, so that is zeroed
  // afterwards.
  SetSymmetry(8);
  ShowEditValue(symmetryEdit, 8, false);
  mirrorReal = 0.0f;
  mirror = 0;
  openedMirrored = 0;
  ShowEditValue(mirrorEdit, 0, false);
  if (BasicCalculator) {
    BasicCalculator->positionAngle = 0.0;
    BasicCalculator->Recompute();
  }
  PushSymmetryMirror();
  std::fill(std::begin(dragTarget), std::end(dragTarget), DragNone);
  // Forced, because the mode may already be Symmetrical while the visible controls and
  // CurrentCutCalculator still have to be set.
  SetMode(Symmetrical, true);
  SetIndexListText(std::string());
}

// Resets start, symmetry and mirror but refreshes just the start edit and tells no calculator.
// Callers must do the rest: AdoptGear shows and pushes the new values, while ResetState and
// RefreshFromDesign overwrite them.
void IndexWheelView::SetGearTeeth(int32_t teeth) {
  gearTeeth = teeth < 1 ? 1 : teeth;
  symmetryChoices = indexmath::SymmetryChoices(gearTeeth);
  // A gear without divisors allows symmetry 1 only.
  largestSymmetry = symmetryChoices.back();
  symmetryReal = 8.0f;
  symmetry = 8;
  startReal = 0.0f;
  startIndex = 0;
  // Start 0 is shown as the tooth count, so the gear itself is the right text here.
  ShowEditValue(startEdit, gearTeeth, false);
  mirrorReal = 0.0f;
  mirror = 0;
  // For 96 teeth and symmetry 8 this is 12 x 0.5 - 1 = 5; for 77 teeth it is 3.81, cut to 3.
  mirrorMaximum = indexmath::MirrorMaximum(gearTeeth, symmetry);
}

void IndexWheelView::AdoptGear(int32_t teeth) {
  SetGearTeeth(teeth);
  // The writers read the wheel and the calculator: both take the new values.
  ShowEditValue(symmetryEdit, symmetry, false);
  ShowEditValue(mirrorEdit, mirror, false);
  // Both pushes are needed: one carries the angle, the other the symmetry and mirror, and each
  // recomputes.
  PushPosition();
  PushSymmetryMirror();
}

void IndexWheelView::FollowDesignGear() {
  // The test protects the user's values: adopting a gear resets start, symmetry and mirror, which
  // must not happen when the gear is unchanged.
  if (DesignGear() != gearTeeth) AdoptGear(DesignGear());
}

// The new limit has to be known before the mirror is clamped. On 96 teeth, going from symmetry 8
// to 16 lowers the limit from 5 to 2, so a mirror of 4 becomes 2. The limit is never negative,
// which keeps the clamp's range valid.
void IndexWheelView::SetSymmetry(int32_t s) {
  symmetry = s;
  mirrorMaximum = indexmath::MirrorMaximum(gearTeeth, s);
  mirrorReal = std::clamp(mirrorReal, 0.0f, static_cast<float>(mirrorMaximum));
  mirror = static_cast<int32_t>(std::floor(mirrorReal + 0.5f));
}

// Takes the wheel's values from the design's render properties. The resets made by SetGearTeeth do
// not matter here, since start, symmetry and mirror are all overwritten below.
void IndexWheelView::RefreshFromDesign() {
  const GemDesign* design = CurrentDesign;
  if (!design) return;
  if (DesignGear() != gearTeeth) SetGearTeeth(DesignGear());
  const RenderProperties& r = design->render;
  // The readers pass the stored values on unchecked: a start of 0 .. G stays
  // as it is (a file's 0 stays 0), others come round the gear.
  startIndex = r.base >= 0 && r.base <= gearTeeth ? r.base : indexmath::Reduce(r.base, gearTeeth);
  startReal = static_cast<float>(startIndex);
  ShowEditValue(startEdit, indexmath::WrapShown(startIndex, gearTeeth), false);
  // A stored symmetry of 0 is kept, unlike a typed one, which is raised to 1. The mirror limit is
  // then 0.
  symmetry = std::clamp(r.symmetry, 0, gearTeeth);
  symmetryReal = static_cast<float>(symmetry);
  ShowEditValue(symmetryEdit, symmetry, false);
  mirrorMaximum = indexmath::MirrorMaximum(gearTeeth, symmetry);
  // Relies on the limit computed just above for this symmetry; an old limit could let through a
  // mirror that does not fit.
  mirror = std::clamp(r.mirror, 0, mirrorMaximum);
  mirrorReal = static_cast<float>(mirror);
  ShowEditValue(mirrorEdit, mirror, false);
  // Remembers that the design came in mirrored. The flag holds until a reset, or until the user
  // types a mirror or drags it to another value.
  openedMirrored = r.mirrored != 0 ? 1 : 0;
  // The fields are set directly to get by with one recompute and without starting the cut preview,
  // which the push methods would do.
  if (BasicCalculator) {
    BasicCalculator->positionAngle = startIndex * 360.0 / gearTeeth;
    BasicCalculator->symmetry = symmetry;
    BasicCalculator->mirrorTeeth = mirror;
    BasicCalculator->Recompute();
  }
}

// ---------------------------------------------------------------------------
// Modes and the index list
// ---------------------------------------------------------------------------

std::vector<int32_t> IndexWheelView::EditedTierIndexes() const {
  // Reads the facets from the view's backup and not from the design. The result is empty when no
  // tier is edited or the number is out of range; order and repeats are kept as they come.
  std::vector<int32_t> indexes;
  const MainView* view = MainViewInstance;
  if (!view || view->editedTier < 0 || static_cast<size_t>(view->editedTier) >= view->backup.tiers.size())
    return indexes;
  const int32_t gear = DesignGear();
  // An angle just below a full turn must come back to 0: on 96 teeth, 359.9 degrees is 95.97
  // steps, which rounds to tooth 96 and reduces to 0.
  for (const Facet& f : view->backup.tiers[static_cast<size_t>(view->editedTier)].facets)
    indexes.push_back(indexmath::Reduce(indexmath::ToothOfAngle(f.index_angle, gear), gear));
  return indexes;
}

// Switches the visible controls, the menu mark and CurrentCutCalculator together, so that they
// agree on the mode. While a tier is edited, its cut moves to the other calculator as well.
void IndexWheelView::SetMode(uint32_t newMode, bool force) {
  if (newMode == mode && !force) return;
  mode = newMode;
  for (int i = 0; i < modeMenu->ItemCount(); ++i) modeMenu->SetItemChecked(i, false);
  const bool editing = editorcore::EditedTier() != -1;

  if (mode == Symmetrical) {
    gridToggle->visible = 0;
    listBox->visible = 0;
    startEdit->visible = symmetryEdit->visible = mirrorEdit->visible = 1;
    // Must come before the assignment below: afterwards both names mean the same calculator and
    // the old depth, angle and side could no longer be reached.
    if (editing) CarryCutOver(CurrentCutCalculator, BasicCalculator);
    CurrentCutCalculator = BasicCalculator;
    modeMenu->SetItemChecked(0, true);
  } else if (mode == Arbitrary) {
    gridToggle->visible = 0;
    startEdit->visible = symmetryEdit->visible = mirrorEdit->visible = 0;
    listBox->visible = 1;
    if (MainViewInstance && MainViewInstance->instructions.IsMaximized())
      MainViewInstance->SetLayout(MainView::LayoutAll);
    if (editing) {
      // The grid starts from the teeth of the edited tier, so that switching the mode does not
      // lose which facets the tier has.
      indexGrid->SetSelection(EditedTierIndexes());
      indexGrid->ResetMirrorChoice();
      CarryCutOver(CurrentCutCalculator, ArbitraryOutlineCalculator);
    }
    CurrentCutCalculator = ArbitraryOutlineCalculator;
    modeMenu->SetItemChecked(1, true);
  } else {
    // Any other mode value leaves the controls and the calculator as they are, and no menu item is
    // checked.
    ShowIndexGrid();
    if (MastViewInstance) MastViewInstance->ResetMode(false);
    return;
  }
  ShowIndexGrid();
  // The mast is left alone during a tier edit.
  if (MastViewInstance && !editing) MastViewInstance->ResetMode(false);
}

void IndexWheelView::ShowIndexGrid() {
  MainView* view = MainViewInstance;
  if (!view) return;
  // gridShown survives a change of mode: in Symmetrical the instructions take the slot, and back
  // in Arbitrary the grid returns if it was on.
  UIControl* panel = (mode == Arbitrary && gridShown) ? static_cast<UIControl*>(indexGrid) : view->instructions.control;
  // Already in place: replacing would only move it to the end of the children.
  if (view->leftPanel == panel) return;
  view->ReplacePanel(panel);
  // OnShown runs after the panel is in place, and not when the early return above finds the grid
  // already there.
  if (panel == indexGrid) indexGrid->OnShown();
}

// listText keeps the whole list while the box may hold less. With a limit of 5, "10-20-30" would
// show as "10-20", cut at a dash so that no index is broken in two.
void IndexWheelView::SetIndexListText(const std::string& text) {
  listText = text;
  listBox->SetText(indexmath::CutListText(text, UIEditCtrl::kMaxLength).c_str());
}

// The selection is replaced even if the mode is already Arbitrary, in which case SetMode returns
// at once. On 96 teeth, "96-12-12" selects 0 and 12.
void IndexWheelView::ParseIndexList(const char* text) {
  indexGrid->SetSelection(indexmath::ParseIndexList(text, DesignGear()));
  indexGrid->ResetMirrorChoice();
  SetMode(Arbitrary, false);
}

// Sets the wheel to reproduce a tier: as start, symmetry and mirror if its teeth fit such a
// pattern, else as an index list. A tier without facets changes neither, and just the side is
// written back and recomputed.
void IndexWheelView::LoadFromTier(const Tier& tier) {
  CutCalculator* calculator = CurrentCutCalculator;
  // Saved now because SetMode may make another calculator current, one with a side of its own; it
  // is restored at the end.
  const int32_t side = calculator ? calculator->side : CutCalculator::Pavilion;
  if (!tier.facets.empty()) {
    // The angles below are turned into teeth of gearTeeth, so the wheel must have the design's
    // gear first.
    FollowDesignGear();
    const int32_t gear = gearTeeth;
    std::vector<int64_t> teeth;
    teeth.reserve(tier.facets.size());
    for (const Facet& f : tier.facets) teeth.push_back(indexmath::ToothOfAngle(f.index_angle, gear));
    // On 96 teeth, 0, 24, 48, 72 is regular: start 0, symmetry 4, mirror 0. The teeth 3, 93, 51,
    // 45 are not, but they form two pairs 3 teeth either side of 0 and 48: start 0, symmetry 2,
    // mirror 3.
    const indexmath::TierPattern pattern = indexmath::FindTierPattern(teeth, gear);
    if (pattern.symmetric) {
      // The fields are set one by one and not through SetSymmetry, which would clamp the mirror
      // that was held before and is about to be replaced.
      startIndex = pattern.start;
      startReal = static_cast<float>(startIndex);
      ShowEditValue(startEdit, indexmath::WrapShown(startIndex, gear), false);
      symmetry = pattern.symmetry;
      symmetryReal = static_cast<float>(symmetry);
      ShowEditValue(symmetryEdit, symmetry, false);
      mirror = pattern.mirror;
      mirrorReal = static_cast<float>(mirror);
      ShowEditValue(mirrorEdit, mirror, false);
      mirrorMaximum = indexmath::MirrorMaximum(gear, symmetry);
      SetMode(Symmetrical, false);
      // Pushed after SetMode, since that may recompute the basic calculator with its old position
      // and symmetry.
      PushPosition();
      PushSymmetryMirror();
    } else {
      std::vector<int32_t> reduced;
      reduced.reserve(teeth.size());
      for (int64_t t : teeth) reduced.push_back(indexmath::Reduce(t, gear));
      // The whole text is parsed: the box may hold it cut.
      SetIndexListText(indexmath::FormatIndexList(reduced, gear));
      // A copy, so that the pointer passed on stays valid even if listText is assigned again while
      // the selection changes.
      const std::string text = listText;
      ParseIndexList(text.c_str());
    }
  }
  if (CurrentCutCalculator) {
    // CurrentCutCalculator is read again here, because the one taken at the top may no longer be
    // current.
    CurrentCutCalculator->side = side;
    CurrentCutCalculator->Recompute();
  }
  ShowCutPreviewForAWhile();
}

// ---------------------------------------------------------------------------
// Notifications
// ---------------------------------------------------------------------------

bool IndexWheelView::OnNotify(UIControl* sender, int) {
  const int32_t gear = DesignGear();
  if (sender == gearPress) {
    gearDialog->Show();
  } else if (sender == modePress) {
    modeMenu->ShowAt(modeBox.left, modeBox.bottom);
  } else if (sender == modeMenu) {
    // A negative value means that the menu closed without a choice, and the mode stays.
    if (modeMenu->chosen >= 0) {
      // Each calculator holds its own angle, and outside a tier edit SetMode does not carry it
      // over, so it is taken along here.
      const double angle = CurrentCutCalculator ? CurrentCutCalculator->GetAngle() : 0.0;
      SetMode(modeMenu->ChosenId(Symmetrical) != Symmetrical ? Arbitrary : Symmetrical, false);
      if (CurrentCutCalculator) CurrentCutCalculator->SetAngle(angle);
    }
  } else if (sender == startEdit) {
    // Rounded and brought round the gear in f64, so any typed number converts.
    const double typed = std::trunc(static_cast<double>(startEdit->GetValue()) + 0.5);
    // On 96 teeth a typed 100 becomes 4, and 0 becomes 96. The start is thus stored as 1 to G
    // here, where other paths may store 0 for the same place.
    const int32_t value = indexmath::WrapShown(indexmath::ReduceReal(typed, gear), gear);
    // While the user is still typing, the text is left alone, though the value already takes
    // effect.
    if (!startEdit->IsEditingOrPadShown()) ShowEditValue(startEdit, value, false);
    startIndex = value;
    startReal = static_cast<float>(value);
    PushPosition();
  } else if (sender == symmetryEdit) {
    double typed = static_cast<double>(symmetryEdit->GetValue());
    // Written as a negated test so that a value that is not a number also ends up as 1.
    if (!(typed >= 1.0)) typed = 1.0;
    // Capped but not moved to a divisor: on 96 teeth the cap is 48, so 50 gives 48, while 7 stays
    // 7.
    const auto value = static_cast<int32_t>(std::trunc(std::min(typed, static_cast<double>(largestSymmetry))));
    if (!symmetryEdit->IsEditingOrPadShown()) ShowEditValue(symmetryEdit, value, false);
    SetSymmetry(value);
    symmetryReal = static_cast<float>(value);
    PushSymmetryMirror();
  } else if (sender == mirrorEdit) {
    double typed = static_cast<double>(mirrorEdit->GetValue());
    if (!(typed >= 0.0)) typed = 0.0;
    // Uses the limit of the current symmetry, which SetSymmetry keeps up to date.
    const auto value = static_cast<int32_t>(std::trunc(std::min(typed, static_cast<double>(mirrorMaximum))));
    if (!mirrorEdit->IsEditingOrPadShown()) ShowEditValue(mirrorEdit, value, false);
    mirror = value;
    mirrorReal = static_cast<float>(value);
    openedMirrored = 0;  // the user's mirror from now on
    PushSymmetryMirror();
  } else if (sender == gridToggle) {
    gridShown = gridShown ? 0 : 1;
    ShowIndexGrid();
  } else if (sender == listBox) {
    // Notifications during typing are ignored, as a half-typed list would change the selection;
    // the text is read once the box has lost the focus.
    if (!listBox->focused) {
      // Unchanged from a list cut to fit the box: the whole list is meant.
      const bool cut = listText.size() > UIEditCtrl::kMaxLength &&
                       indexmath::CutListText(listText, UIEditCtrl::kMaxLength) == listBox->text;
      const std::string text = cut ? listText : std::string(listBox->text);
      ParseIndexList(text.c_str());
    }
  }
  return true;
}

// ---------------------------------------------------------------------------
// Thumb wheels
// ---------------------------------------------------------------------------

UIControl* IndexWheelView::HitTest(int id, float x, float y) {
  // Children are asked first, so the buttons and the list box get their presses. The rest of the
  // panel, wheels included, answers as the view itself.
  if (!visible) return nullptr;
  for (UIControl* child : children)
    if (UIControl* hit = child->HitTest(id, x, y)) return hit;
  return InRect(panelRect, x, y) ? this : nullptr;
}

bool IndexWheelView::OnPointerDown(int id, float x, float y) {
  // The id indexes the arrays of last positions and drag targets, so others are turned away before
  // any access.
  if (id < 0 || id >= kPointers) return true;
  lastX[id] = x;
  lastY[id] = y;
  if (mode != Symmetrical) return true;
  // Gives the edit the keyboard focus and starts the drag from a whole number: a fraction left by
  // an earlier drag, such as 7.4, becomes 7.
  auto grab = [&](UINumericEdit* edit, float& real, uint32_t target) {
    if (gKeyboardManager) gKeyboardManager->SetFocus(edit);
    real = std::floor(real + 0.5f);
    dragTarget[id] = target;
  };
  if (InRect(startWheel, x, y)) grab(startEdit, startReal, DragStart);
  else if (InRect(symmetryWheel, x, y)) grab(symmetryEdit, symmetryReal, DragSymmetry);
  else if (InRect(mirrorWheel, x, y)) grab(mirrorEdit, mirrorReal, DragMirror);
  return true;
}

// Movement adds up in the real values and the whole ones are rounded from them, so that a slow
// drag with steps too small for one tooth still gets somewhere.
bool IndexWheelView::OnPointerMove(int id, float x, float) {
  if (id < 0 || id >= kPointers) return true;
  const float dx = lastX[id] - x;  // moving left turns the value up
  const auto gear = static_cast<float>(DesignGear());
  switch (dragTarget[id]) {
    case DragStart: {
      startReal += dx / kStartDragUnits;
      // Keeps the start above 0 and up to G, so the wheel turns without an end. On 96 teeth, going
      // from 0.5 down by 1 gives -0.5, then 95.5, which rounds to 96.
      if (startReal <= 0.0f) startReal += gear;
      else if (startReal > gear) startReal -= gear;
      startIndex = static_cast<int32_t>(std::floor(startReal + 0.5f));
      ShowEditValue(startEdit, indexmath::WrapShown(startIndex, DesignGear()), true);
      PushPosition();
      break;
    }
    case DragSymmetry:
      // Stops at both ends instead of coming round. The upper end is at least 1, since the
      // symmetry choices begin with 1.
      symmetryReal = std::clamp(symmetryReal + dx / kStepSpacing, 1.0f, static_cast<float>(largestSymmetry));
      // Goes through SetSymmetry because a higher symmetry may leave less room for the mirror.
      SetSymmetry(static_cast<int32_t>(std::floor(symmetryReal + 0.5f)));
      ShowEditValue(symmetryEdit, symmetry, true);
      PushSymmetryMirror();
      break;
    case DragMirror: {
      // Kept to tell a real change from a movement too small to reach another tooth, which must
      // not clear openedMirrored.
      const int32_t before = mirror;
      mirrorReal = std::clamp(mirrorReal + dx / kStepSpacing, 0.0f, static_cast<float>(mirrorMaximum));
      mirror = static_cast<int32_t>(std::floor(mirrorReal + 0.5f));
      if (mirror != before) openedMirrored = 0;  // the user's mirror from now on
      ShowEditValue(mirrorEdit, mirror, true);
      PushSymmetryMirror();
      break;
    }
    default:
      break;
  }
  // The next event measures from here; without this the distance already applied would be counted
  // again.
  lastX[id] = x;
  return true;
}

bool IndexWheelView::OnPointerUp(int id, float, float) {
  // Ends the drag of this pointer alone, so another finger can go on turning its wheel.
  if (id >= 0 && id < kPointers) dragTarget[id] = DragNone;
  return true;
}

void IndexWheelView::OnScroll(int steps, float x, float y) {
  // Over a wheel the steps go to its edit. Elsewhere, or in another mode where these edits are
  // hidden, the base class gets them.
  if (mode == Symmetrical) {
    if (InRect(startWheel, x, y)) return startEdit->StepValue(steps);
    if (InRect(symmetryWheel, x, y)) return symmetryEdit->StepValue(steps);
    if (InRect(mirrorWheel, x, y)) return mirrorEdit->StepValue(steps);
  }
  UIControlCollection::OnScroll(steps, x, y);
}
