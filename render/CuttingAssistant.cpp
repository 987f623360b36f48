// The cutting assistant: the partial stone of a step, the step buttons, the
// tier moves of the step list, layout and drawing.

#include "render/CuttingAssistant.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "app/AppEntry.h"
#include "app/MainView.h"
#include "app/Panels.h"
#include "base/AppState.h"
#include "framework/GLHelpers.h"
#include "framework/gl/BitmapFont.h"
#include "framework/gl/UIResources.h"
#include "framework/ui/UIImageSelector.h"
#include "framework/ui/UIVerticalScrollbar.h"
#include "model/GemDesign.h"
#include "render/ToolView.h"

namespace {

constexpr float kPi = 3.14159265358979f;
// The order must match the Button values: the constructor gives buttons[i] caption i, and OnNotify
// casts the same i to a Button.
constexpr const char* kCaptions[6] = {"Begin", "Prev. Tier", "Prev. Facet", "Next Facet", "Next Tier", "End"};

float Metric(int i) { return UIMetrics[i]; }

// Corrects by a single turn, so 370 gives 10 and -90 gives 270. That suffices for OnPointerMove,
// which adds a small step to an angle wrapped on the previous move.
float Wrap360(float a) {
  if (a >= 360.0f) return a - 360.0f;
  if (a < 0.0f) return a + 360.0f;
  return a;
}

// A row without index lines still counts as one line, so its box in PlaceRows keeps room for the
// name and angle.
int IndexLines(const InstructionRow& row) { return std::max<int>(1, static_cast<int>(row.indexLines.size())); }

// Height the step list gives a row (current rows are drawn 1.25 times larger).
float RowHeight(const InstructionRow& row, bool current) {
  const float g = current ? 1.25f : 1.0f, m = Metric(MetricMargin), u = Metric(MetricUnit);
  if (row.indexLines.empty()) return g * u;
  // Lines after the first overlap the one above by a margin. With a unit of 20 and a margin of 2,
  // three lines take 3 * 18 + 2 = 56, or 3 * 23 + 2 = 71 when current. DrawStepRow moves down by
  // the same g * u - m per line, so the two must change together.
  return static_cast<float>(row.indexLines.size()) * (g * u - m) + m;
}

}  // namespace

// ---------------------------------------------------------------------------
// Construction
// ---------------------------------------------------------------------------

UICuttingAssistant::UICuttingAssistant(UIControl* parentControl) : UIMovableDialog(parentControl) {
  centreX = 400.0f;
  centreY = 0.5f * VirtualScreenHeight;
  for (int i = 0; i < 6; ++i) {
    buttons[i] = new UIImageSelector(this, 0.0f, 0.0f, 0.0f, 0.0f, -1.0f, -1.0f);
    buttons[i]->SetCaption(kCaptions[i]);
    AddChild(buttons[i]);
  }
  scrollbar = new UIVerticalScrollbar(this);
  AddChild(scrollbar);
  design = new GemDesign();
  // The dop: a cylinder of radius 0.4 from z = 0 to z = -5 with 24 sides,
  // and its end cap at z = -5.
  dopCap.push_back({0.0f, 0.0f, -5.0f});
  // Runs to 24 inclusive, and k % 24 brings the last pair back to exactly the first, so the strip
  // closes without a gap. The result is 50 strip vertices and, with the centre pushed above, 26
  // cap vertices for the triangle fan.
  for (int k = 0; k <= 24; ++k) {
    const float a = static_cast<float>(k % 24) * 15.0f * kPi / 180.0f;
    const float s = std::sin(a), c = std::cos(a);
    dopStrip.push_back({-0.4f * s, 0.4f * c, 0.0f});
    dopStrip.push_back({-0.4f * s, 0.4f * c, -5.0f});
    const Vec3f n = Vec3f{-s, c, 0.0f} * (1.0f / std::sqrt(s * s + c * c));
    dopStripNormals.push_back(n);
    dopStripNormals.push_back(n);
    dopCap.push_back({-0.4f * s, 0.4f * c, -5.0f});
  }
  dopCapNormals.assign(dopCap.size(), Vec3f{0.0f, 0.0f, 1.0f});
  // Comes last because it works on the design allocated above and leaves it holding the rough
  // block, ready to be drawn.
  RebuildPartialDesign();
}

UICuttingAssistant::~UICuttingAssistant() {
  for (UIImageSelector*& b : buttons) {
    delete b;
    b = nullptr;
  }
  delete scrollbar;
  delete design;
}

// ---------------------------------------------------------------------------
// Rows and position
// ---------------------------------------------------------------------------

void UICuttingAssistant::SetRows(const std::vector<InstructionRow>& from) {
  // Emptied before from is read, so a caller must not pass this object's own rows.
  rows.clear();
  const size_t tierCount = CurrentDesign ? CurrentDesign->tiers.size() : 0;
  // A pending cut is listed as an extra tier that the current design does
  // not hold yet: no step, partial stone or move may use it.
  for (const InstructionRow& row : from)
    if (!row.isNew && row.tierIndex < tierCount) rows.push_back(row);
}

// With rebuild set, the panel first renews its own rows from the current design; otherwise they
// are taken as they stand. Without a panel the list becomes empty, which leaves only the rough
// block to show.
void UICuttingAssistant::CopyRowsFromView(bool rebuild) {
  if (!InstructionsViewInstance) {
    rows.clear();
    return;
  }
  if (rebuild) InstructionsViewInstance->RebuildRows();
  SetRows(InstructionsViewInstance->rows);
}

// Gives 0 for positions outside the rows, which include -1 (the rough block) and StepCount() (the
// finished stone), so callers can pass any step without a check.
int UICuttingAssistant::FacetCount(int r) const {
  if (r < 0 || r >= StepCount() || !CurrentDesign) return 0;
  const uint32_t t = rows[static_cast<size_t>(r)].tierIndex;
  return t < CurrentDesign->tiers.size() ? static_cast<int>(CurrentDesign->tiers[t].facets.size()) : 0;
}

// The finished stone keeps the orientation of the last row: with three rows, step 3 looks at row
// 2. The rough block and an empty list count as pavilion.
bool UICuttingAssistant::Flipped() const {
  const int s = std::min(step, StepCount() - 1);
  return s < 0 || rows[static_cast<size_t>(s)].side == InstructionRow::Pavilion;
}

// Builds the stone as it stands at step and facet. Tiers before the step are copied whole, while
// the tier being cut is added as separate cut planes so that its facets can be coloured apart.
// Step -1 is the rough block and step n the finished stone. The lock order is designMutex first,
// then the current design; taking them the other way round elsewhere could deadlock.
void UICuttingAssistant::RebuildPartialDesign() {
  std::lock_guard lock(designMutex);
  const int n = StepCount();
  // Rows may have changed since the position was chosen.
  step = std::clamp(step, -1, n);
  // A facet number beyond the tier falls back to its last one: 7 in a tier of 4 becomes 3. In a
  // tier with no facets it becomes -1, which means the whole tier.
  if (step >= 0 && step < n && facet >= FacetCount(step)) facet = FacetCount(step) - 1;
  design->tiers.clear();
  design->ClearCutPlanes();
  if (step >= 0 && CurrentDesign) {
    std::vector<CutPlane> planes;
    {
      // Held only while tiers and planes are copied out; the slower recalculation below works on
      // this dialog's own design and does not block users of the current one.
      std::lock_guard designLock(*CurrentDesign);
      // Rows taken from an earlier design may name tiers this one lacks.
      const size_t tierCount = CurrentDesign->tiers.size();
      for (int r = 0; r < step && r < n; ++r)
        if (rows[r].tierIndex < tierCount) design->tiers.push_back(CurrentDesign->tiers[rows[r].tierIndex]);
      if (step < n && rows[step].tierIndex < tierCount) {
        const Tier& tier = CurrentDesign->tiers[rows[step].tierIndex];
        // Facet 2 cuts planes 0, 1 and 2 and marks plane 2 as primary. Facet -1 cuts the whole
        // tier and marks none, since k never equals -1.
        const int m = facet < 0 ? static_cast<int>(tier.facets.size()) : facet + 1;
        const double depth = tier.MeasureDepth();
        for (int k = 0; k < m; ++k) {
          CutPlane plane;
          // The cut plane takes the facet's normal reversed. All facets of the tier share the one
          // depth measured above.
          plane.normal = -tier.facets[static_cast<size_t>(k)].normal;
          plane.offset = depth;
          plane.primary = k == facet ? 1 : 0;
          planes.push_back(plane);
        }
      }
    }
    design->RecalculateLocked(false);
    for (const CutPlane& p : planes) design->AddCutPlane(p);
  } else {
    design->RecalculateLocked(false);  // the rough block
  }
  design->Recut(false, true);
  design->RenameTiersLocked();
}

// Only the step is limited here; a facet number that is too high is brought down in
// RebuildPartialDesign, where the row's facet count is looked up.
void UICuttingAssistant::SetPosition(int s, int f) {
  step = s < -1 ? -1 : std::min(s, StepCount());
  facet = f;
  RebuildPartialDesign();
}

void UICuttingAssistant::Reset() {
  rotating = 0;
  lastRotate[0] = lastRotate[1] = 0.0f;
  rotationX = -90.0f;
  rotationZ = 0.0f;
  scrollOffset = 0.0f;
  SetPosition(-1, -1);
}

// Keeps the position as far as the new rows allow, unlike OnDesignChanged, which goes back to the
// rough block.
void UICuttingAssistant::RefreshSteps() {
  CopyRowsFromView(true);
  RebuildPartialDesign();
}

void UICuttingAssistant::Show() {
  // Rebuilt first: the panel keeps its rows only while it is drawn, so they
  // may belong to a design opened while it was hidden.
  CopyRowsFromView(true);
  SetPosition(-1, -1);
  LayoutWindow(true);
  UIDialog::Show();
}

void UICuttingAssistant::OnDesignChanged() {
  CopyRowsFromView(true);
  SetPosition(-1, -1);
}

// Works out the new position in s and f, then limits it once at the end, so a case may step one
// past the last row. Facet -1 stands for a whole tier, and the early returns leave the stone as it
// is when there is nowhere to go.
void UICuttingAssistant::PressButton(Button which) {
  const int n = StepCount();
  int s = step, f = facet;
  switch (which) {
    case BeginButton: s = f = -1; break;
    case PrevTierButton:
      // Going back a tier shows the earlier one complete: from tier 2, facet 3 to all of tier 1,
      // and from tier 0 to the rough block.
      if (s < 0) return;
      s -= 1;
      f = -1;
      break;
    case PrevFacetButton:
      if (s < 0) return;
      if (f > 0) {
        f -= 1;
      } else if (f < 0) {
        // A whole tier steps back to its own last facet, which has the same cuts but now one
        // primary facet. The finished stone does this with the last row; with no rows s becomes -1
        // and the rough block is shown.
        s = s == n ? n - 1 : s;
        f = s < 0 ? -1 : FacetCount(s) - 1;
      } else if (s > 0) {
        s -= 1;
        // From the first facet of a tier, the step back lands on the last facet of the tier before
        // it.
        f = FacetCount(s) - 1;
      } else {
        s = f = -1;
      }
      break;
    case NextFacetButton:
      if (s < 0) {
        s = 0;
        f = 0;
      } else if (s >= n) {
        return;
      } else if (f < 0 || f + 1 >= FacetCount(s)) {
        // After the last facet, or from a whole tier, the next tier starts at facet 0. In a tier
        // of 4, facet 3 leads to facet 0 of the next row; from the last row it leads to the
        // finished stone.
        s += 1;
        f = 0;
      } else {
        f += 1;
      }
      break;
    case NextTierButton:
      if (s >= n) return;
      // Part-way through a tier the button first completes that tier, and only a further press
      // moves on. In a tier of 8, facet 3 goes to the whole tier, while facet 7 goes straight to
      // the next one.
      if (s >= 0 && f >= 0 && f < FacetCount(s) - 1) {
        f = -1;
      } else {
        s += 1;
        f = -1;
      }
      break;
    case EndButton:
      s = n;
      f = -1;
      break;
  }
  step = std::clamp(s, -1, n);
  // The finished stone has no current facet, so the facet 0 that Next Facet sets when leaving the
  // last row is dropped. The same happens when there are no rows and step 0 is already the end.
  facet = step == n ? -1 : f;
  if (step < 0) facet = -1;
  RebuildPartialDesign();
}

bool UICuttingAssistant::OnNotify(UIControl* sender, int) {
  if (sender == closeButton) {
    Hide();
    return true;
  }
  for (int i = 0; i < 6; ++i)
    if (sender == buttons[i]) PressButton(static_cast<Button>(i));
  return true;
}

// ---------------------------------------------------------------------------
// Tier moves
// ---------------------------------------------------------------------------

void UICuttingAssistant::UpdateDropTarget(float y) {
  // Considers only rows on the pressed row's side, so a tier cannot be moved between pavilion and
  // crown. The first such row whose centre lies below the pointer becomes the target. For centres
  // 100, 130 and 160 with the first row pressed, y = 140 inserts before the third and y = 170
  // after it. A side with no other row yields no target.
  dropTarget = -1;
  insertAfter = 0;
  int last = -1;
  for (int r = 0; r < StepCount(); ++r) {
    const InstructionRow& row = rows[static_cast<size_t>(r)];
    if (r == pressedRow || row.side != pressedSide) continue;
    if (row.centreY > y) {
      dropTarget = r;
      return;
    }
    last = r;
  }
  if (last >= 0) {
    dropTarget = last;
    insertAfter = 1;
  }
}

// Reorders the tiers of the current design to match the drop, then renews the rows, whose tier
// numbers the move has made stale. Nothing changes without a drop target.
void UICuttingAssistant::MoveTier() {
  if (dropTarget < 0 || pressedRow < 0 || pressedRow >= StepCount() || dropTarget >= StepCount() ||
      !CurrentDesign)
    return;
  for (const InstructionRow& row : rows)
    if (row.tierIndex >= CurrentDesign->tiers.size()) return;  // rows of another design
  std::vector<int> order;  // row numbers in their new order
  for (int r = 0; r < StepCount(); ++r)
    if (r != pressedRow) order.push_back(r);
  // The target is always found, because UpdateDropTarget skips the pressed row, so stepping past
  // it is valid. Moving row 0 of four before row 2 searches 1, 2, 3 and gives 1, 0, 2, 3.
  auto at = std::find(order.begin(), order.end(), dropTarget);
  if (insertAfter) ++at;
  order.insert(at, pressedRow);
  {
    std::lock_guard lock(*CurrentDesign);
    std::vector<Tier> tiers;
    std::vector<uint8_t> listed(CurrentDesign->tiers.size(), 0);
    for (int r : order) {
      const uint32_t t = rows[static_cast<size_t>(r)].tierIndex;
      tiers.push_back(CurrentDesign->tiers[t]);
      listed[t] = 1;
    }
    // A tier no row lists is kept, after the listed ones.
    for (size_t t = 0; t < listed.size(); ++t)
      if (!listed[t]) tiers.push_back(CurrentDesign->tiers[t]);
    CurrentDesign->tiers = std::move(tiers);
    // The working copy is replaced under the same lock, so whoever takes the lock next finds both
    // with the same tier order.
    CurrentDesign->EnsureWorkingCopy() = *CurrentDesign;
  }
  // Names the user or the file gave stay with their tiers.
  CurrentDesign->RenameTiersKeepingGivenNamesLocked();
  CurrentDesign->Recut(true, true);
  CopyRowsFromView(true);
  SetPosition(-1, -1);
}

// ---------------------------------------------------------------------------
// Input
// ---------------------------------------------------------------------------

namespace {
bool Inside(const UIRect& r, float x, float y) { return x >= r.left && x <= r.right && y >= r.top && y <= r.bottom; }
}  // namespace

// Children are asked first so that buttons and the scrollbar win over the window behind them.
// Elsewhere in the window the dialog itself takes the pointer.
UIControl* UICuttingAssistant::HitTest(int pointer, float x, float y) {
  for (UIControl* child : children)
    if (UIControl* hit = child->HitTest(pointer, x, y)) return hit;
  return Inside(window, x, y) ? this : nullptr;
}

bool UICuttingAssistant::OnPointerDown(int, float x, float y) {
  if (BeginDrag(x, y)) return true;
  if (Inside(viewArea, x, y)) {
    rotating = 1;
    lastRotate[0] = x;
    lastRotate[1] = y;
    return true;
  }
  // Tested before the rows because PlaceRows also gives boxes to rows scrolled out of the list,
  // and those must not react to a press.
  if (!Inside(stepList, x, y)) return true;
  for (int r = 0; r < StepCount(); ++r) {
    const InstructionRow& row = rows[static_cast<size_t>(r)];
    if (!row.Contains(x, y)) continue;
    // A press selects the whole tier at once, whether or not a drag follows. SetPosition leaves
    // rows untouched, so the reference to row stays valid below.
    SetPosition(r, -1);
    pressedRow = r;
    pressedSide = row.side;
    // The offset from the row's corner lets PlaceRows keep a lifted row under the pointer at the
    // point where it was taken.
    grabX = x - row.left;
    grabY = y - row.top;
    pressX = x;
    pressY = y;
    break;
  }
  return true;
}

bool UICuttingAssistant::OnPointerMove(int pointer, float x, float y) {
  if (dragging) return UIMovableDialog::OnPointerMove(pointer, x, y);
  if (pressedRow >= 0) {
    if (!moving) {
      // Small movements remain a plain selection: from (100, 200), a move to (103, 204) does
      // nothing and one to (106, 200) starts the drag.
      if (std::fabs(x - pressX) > 5.0f || std::fabs(y - pressY) > 5.0f) {
        SetUnsavedChanges(1);
        // The undo state is stored when the drag starts, while the tiers still have their old
        // order; MoveTier changes them only on release.
        if (MainViewInstance) MainViewInstance->PushUndo();
        moving = 1;
        dropTarget = -1;
        pointerY = y;
        SetPosition(pressedRow, 0);
      }
    } else {
      pointerY = y;
      UpdateDropTarget(y);
    }
    return true;
  }
  if (rotating) {
    const float dx = x - lastRotate[0], dy = y - lastRotate[1];
    // DrawScene turns a flipped stone by 180 degrees about x, which reverses the sense of its z
    // rotation on screen. The opposite sign makes it follow the pointer either way up: at zoom 1,
    // 40 units to the right give +20 degrees, or -20 when flipped.
    const float k = Flipped() ? -0.5f : 0.5f;
    rotationX = Wrap360(rotationX + 0.5f * zoom * dy);
    rotationZ = Wrap360(rotationZ + k * zoom * dx);
    lastRotate[0] = x;
    lastRotate[1] = y;
  }
  return true;
}

bool UICuttingAssistant::OnPointerUp(int pointer, float x, float y) {
  // Must precede the resets below, since the move reads pressedRow and dropTarget.
  if (moving) MoveTier();
  moving = 0;
  pressedRow = -1;
  dropTarget = -1;
  rotating = 0;
  UIMovableDialog::OnPointerUp(pointer, x, y);
  return true;
}

void UICuttingAssistant::OnScroll(int steps, float x, float y) {
  if (Inside(stepList, x, y)) scrollbar->SetValue(scrollbar->GetValue() + 0.05f * static_cast<float>(steps));
}

// ---------------------------------------------------------------------------
// Layout
// ---------------------------------------------------------------------------

void UICuttingAssistant::LayoutWindow(bool clamp) {
  const float m0 = Metric(MetricMargin), u = Metric(MetricUnit), m11 = Metric(MetricButton);
  const float w = std::min(46.0f * u, 800.0f), h = std::min(32.0f * u, VirtualScreenHeight);
  const uint8_t wasDragging = dragging;
  if (!clamp) dragging = 1;  // PlacePanel keeps a dragged panel where it is
  PlacePanel(w, h);
  dragging = wasDragging;
  window = {left, top, right, bottom};
  titleBar = {left, top, right, top + 3.0f * m0 + Metric(MetricDialogText)};
  // The view takes at most half the width and 55 percent of the height: for a window of 800 by 600
  // that is min(400, 330) = 330. The information panel gets the space beside it and the step list
  // the space below.
  const float e = std::min(0.5f * (right - left), 0.55f * (bottom - top));
  viewArea = {left + m0, titleBar.bottom + m0, left + e, titleBar.bottom + m0 + e};
  infoPanel = {viewArea.right, titleBar.bottom + 3.0f * m0, right, viewArea.bottom};
  stepList = {left, viewArea.bottom + 2.0f * m0, right, bottom};
  scrollbar->SetBounds(stepList.right - m0 - Metric(MetricScrollBar), stepList.top + m0, stepList.right - m0,
                       stepList.bottom - m0);
  // scrollRange was set by the last DrawStepTable, so the bar appears or disappears one frame
  // after the list changes length.
  scrollbar->visible = scrollRange > 0.0f ? 1 : 0;
  closeButton->SetPosition(right - 0.5f * m11 - m0, top + 0.5f * m11 + m0, m11, m11);

  // The information panel: the tier's texts at its top, the two rows of
  // buttons with their captions at its bottom. Where the window is held to
  // the screen (a small or low screen) the panel is shorter than they need,
  // and all of it is drawn smaller by one factor so that nothing overlaps.
  const float Ti = infoPanel.top, Bi = infoPanel.bottom;
  const float texts = 2.5f * Metric(MetricLargeText);  // heading line and value, 1.5 times larger
  const float buttonsFromBottom = 4.0f * 2.5f * u;     // top of the first row to the panel bottom
  const float room = Bi - Ti - 2.0f * m0;  // a gap between the texts and the buttons
  // Never enlarges, and becomes 0 when there is no room. Texts of 75 and buttons of 200 in a room
  // of 220 give 220 / 275 = 0.8.
  infoScale = std::clamp(room / (texts + buttonsFromBottom), 0.0f, 1.0f);
  const float Li = infoPanel.left, Wi = infoPanel.right - infoPanel.left, bu = 2.5f * u * infoScale;
  // These are row centres. With bu = 50 and a bottom of 500 they are 325 and 425; the first row
  // then starts at 300, four button heights above the bottom, as buttonsFromBottom assumes.
  const float y1 = Bi - 3.5f * bu, y2 = y1 + 2.0f * bu;
  buttons[BeginButton]->SetPosition(Li + 0.2f * Wi, y1, 0.2f * Wi, bu);
  buttons[PrevTierButton]->SetPosition(Li + 0.5f * Wi, y1, 0.2f * Wi, bu);
  buttons[PrevFacetButton]->SetPosition(Li + 0.8f * Wi, y1, 0.2f * Wi, bu);
  buttons[NextFacetButton]->SetPosition(Li + 0.2f * Wi, y2, 0.25f * Wi, 1.25f * bu);
  buttons[NextTierButton]->SetPosition(Li + 0.5f * Wi, y2, 0.25f * Wi, 1.25f * bu);
  buttons[EndButton]->SetPosition(Li + 0.8f * Wi, y2, 0.2f * Wi, bu);
}

// Sets the box of each row for drawing, pointer hits and drop targets, and returns the full height
// of the list independent of scrolling. With a unit of 20 and a margin of 2, one pavilion and one
// crown row of a single line, neither current, take two headings and two rows of 20, so 80.
float UICuttingAssistant::PlaceRows() {
  const float m0 = Metric(MetricMargin), u = Metric(MetricUnit);
  const float rowLeft = stepList.left + m0, rowRight = window.right - m0;
  float y = stepList.top - scrollOffset + u;  // below "Pavilion"
  const float listTop = y - u;
  bool crownSeen = false;
  for (int r = 0; r < StepCount(); ++r) {
    InstructionRow& row = rows[static_cast<size_t>(r)];
    if (row.side == InstructionRow::Crown && !crownSeen) {
      crownSeen = true;
      y += u;  // "Crown"
    }
    const bool current = r == step;
    const float g = current ? 1.25f : 1.0f;
    const float boxHeight = static_cast<float>(IndexLines(row)) * Metric(MetricLabelText) * g + m0;
    const bool lifted = moving && r == pressedRow;
    const float rowTop = lifted ? pointerY - grabY : y;
    row.left = rowLeft;
    row.right = rowRight;
    row.top = rowTop;
    row.bottom = rowTop + boxHeight;
    row.centreX = 0.5f * (row.left + row.right);
    row.centreY = 0.5f * (row.top + row.bottom);
    // A lifted row takes no space, so the others close up behind it while it follows the pointer.
    if (!lifted) y += RowHeight(row, current);
  }
  if (!rows.empty() && !crownSeen) y += u;  // "Crown" after the last row
  return y - listTop;
}

// ---------------------------------------------------------------------------
// Drawing
// ---------------------------------------------------------------------------

void UICuttingAssistant::DrawDop() {
  // Only the normal array is switched on here; the vertex array must already be enabled by the
  // caller.
  glShadeModel(GL_SMOOTH);
  glEnableClientState(GL_NORMAL_ARRAY);
  glVertexPointer(3, GL_FLOAT, 0, dopStrip.data());
  glNormalPointer(GL_FLOAT, 0, dopStripNormals.data());
  glDrawArrays(GL_TRIANGLE_STRIP, 0, static_cast<GLsizei>(dopStrip.size()));
  glVertexPointer(3, GL_FLOAT, 0, dopCap.data());
  glNormalPointer(GL_FLOAT, 0, dopCapNormals.data());
  glDrawArrays(GL_TRIANGLE_FAN, 0, static_cast<GLsizei>(dopCap.size()));
  glDisableClientState(GL_NORMAL_ARRAY);
}

void UICuttingAssistant::DrawScene() {
  // Held for the whole drawing so that RebuildPartialDesign cannot change the stone between the
  // mesh and its outlines.
  std::lock_guard lock(designMutex);
  const bool flipped = Flipped();
  if (!BeginToolView(viewArea, zoom, 200.0)) return;
  auto camera = [&](float towardViewer) {
    glLoadIdentity();
    glTranslatef(0.0f, 0.0f, -7.5f + towardViewer);
    // OpenGL applies these calls to a vertex in reverse order: the stone is raised, turned about
    // its own z axis, tilted about x and only then moved away. At the reset angle of -90, +z
    // points up on the screen; the extra 180 degrees make it point down.
    glRotatef(rotationX + (flipped ? 180.0f : 0.0f), 1.0f, 0.0f, 0.0f);
    glRotatef(rotationZ + (flipped ? 180.0f : 0.0f), 0.0f, 0.0f, 1.0f);
    // The rough block reaches 1.15 above and below the girdle: raised by
    // 0.1 it keeps a twelfth of the view free under the top edge, whichever
    // way up, with the dop below it.
    glTranslatef(0.0f, 0.0f, flipped ? -0.1f : 0.1f);
  };
  // Only depth is cleared: the panel painted before stays as the background, yet cannot hide the
  // stone.
  glClear(GL_DEPTH_BUFFER_BIT);
  glDisable(GL_TEXTURE_2D);
  glDisableClientState(GL_TEXTURE_COORD_ARRAY);
  glEnable(GL_DEPTH_TEST);
  glEnable(GL_LIGHT0);
  glEnable(GL_LIGHTING);
  // Lets glColor set the material; with lighting on, the colours below would otherwise have no
  // effect.
  glEnable(GL_COLOR_MATERIAL);
  camera(0.0f);
  GemDesign& stone = design->EnsureWorkingCopy();
  const float* surface = ThemeColours[ColourDesignSurface];
  const float* accent = ThemeColours[ColourAccent];
  glColor4fv(surface);
  stone.DrawMesh();
  float mix[4];
  for (int i = 0; i < 4; ++i) mix[i] = 0.65f * surface[i] + 0.35f * accent[i];
  glColor4fv(mix);
  stone.DrawCutFacets();
  glColor4fv(accent);
  stone.DrawPrimaryCutFacets();
  // The finished stone is shown without the dop.
  if (step < StepCount()) {
    glPushMatrix();
    // The dop is modelled towards -z. A flipped view has +z pointing down, so the dop is turned
    // over to stay below the stone.
    if (flipped) glRotatef(180.0f, 1.0f, 0.0f, 0.0f);
    glColor4f(0.71f, 0.65f, 0.26f, 1.0f);
    DrawDop();
    glPopMatrix();
  }
  glDisable(GL_COLOR_MATERIAL);
  glDisable(GL_LIGHTING);
  glDisable(GL_LIGHT0);
  // Same view moved 0.02 closer, so that the lines win the depth test against the faces they lie
  // on.
  camera(0.02f);
  glColor4fv(ThemeColours[ColourDesignLines]);
  stone.DrawFacetOutlines();
  stone.DrawCutFacetOutlines();
  EndToolView();
  glDisable(GL_DEPTH_TEST);
  // Restores the texturing state that the 2D drawing after the scene relies on.
  glEnable(GL_TEXTURE_2D);
  glEnableClientState(GL_TEXTURE_COORD_ARRAY);
  glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
}

void UICuttingAssistant::DrawStepInfo() {
  const float Li = infoPanel.left, Ti = infoPanel.top, Wi = infoPanel.right - infoPanel.left;
  const float k = infoScale;
  const float u = 2.5f * Metric(MetricUnit) * k, a = Metric(MetricLabelText) * k;
  const float b = 1.5f * Metric(MetricLargeText) * k;
  const float m14 = Metric(MetricLargeText) * k;
  for (UIImageSelector* button : buttons) {
    button->SetColour(ThemeColours[ColourButton]);
    for (int i = 0; i < 4; ++i) button->captionColour[i] = ThemeColours[ColourButtonText][i];
    button->captionSize = a;
    button->captionOffsetY = 0.5f * u + a;
  }
  // Cleared before the early return, so no rectangles of an earlier step remain when no tier is
  // shown.
  infoTexts.clear();
  if (!UIFont || step < 0 || step >= StepCount()) return;
  const InstructionRow& row = rows[static_cast<size_t>(step)];
  UIFont->SetColour(ThemeColours[ColourDialogText]);
  // Each pair keeps to its third of the panel: a long name is drawn smaller.
  const float column = 0.3f * Wi - Metric(MetricMargin);
  auto fit = [&](const char* text, float size) {
    // Width grows in proportion to size: a text 120 wide at size 20 in a column of 90 is drawn at
    // size 15.
    const float w = UIFont->GetTextWidth(text, size);
    return w > column && w > 0.0f ? size * column / w : size;
  };
  auto drawText = [&](const char* t, float x, float y, float size) {
    UIFont->DrawText(t, 1, x, y, size);
    const float half = 0.5f * UIFont->GetTextWidth(t, size);
    infoTexts.push_back({x - half, y, x + half, y + size});
  };
  auto pair = [&](const char* heading, const char* value, float x) {
    drawText(heading, x, Ti, fit(heading, a));
    const float size = fit(value, b);
    // A value that had to shrink is centred in the height of a full one: size 20 in a line of 30
    // starts 5 lower.
    drawText(value, x, Ti + m14 + 0.5f * (b - size), size);
  };
  if (!row.name.empty()) pair("Tier Name", row.name.c_str(), Li + 0.2f * Wi);
  pair("Tier Angle", row.angleText.c_str(), Li + 0.5f * Wi);
  if (facet >= 0 && static_cast<size_t>(facet) < row.indexValues.size()) {
    char text[32];
    std::snprintf(text, sizeof text, "%.0f", static_cast<double>(row.indexValues[static_cast<size_t>(facet)]));
    pair("Index", text, Li + 0.8f * Wi);
  }
}

float UICuttingAssistant::DrawStepRow(const InstructionRow& row, bool current, float indexColumnX,
                                      float instructionsX) {
  const float g = current ? 1.25f : 1.0f, m0 = Metric(MetricMargin), u = Metric(MetricUnit);
  const float size = Metric(MetricLabelText) * g;
  if (current) DrawPlainFill(row.left, row.top, row.right, row.bottom, ThemeColours[ColourAccent30]);
  if (!UIFont) return RowHeight(row, current);
  UIFont->SetColour(ThemeColours[ColourListText]);
  const float y0 = row.top + 0.5f * u - 0.5f * size;
  const float nameX = stepList.left + 2.0f * m0;
  // Measured at the enlarged size for all rows, so the column does not shift when a row becomes
  // current.
  const float angleX = stepList.left + m0 + UIFont->GetTextWidth("000001", 1.25f * Metric(MetricLabelText)) + m0;
  // Cut at 40 units, or short of the angle column where that is narrower.
  const float nameRoom = std::min(40.0f, angleX - nameX - m0);
  std::string name = row.name;
  while (!name.empty() && UIFont->GetTextWidth(name.c_str(), size) > nameRoom) name.pop_back();
  UIFont->DrawText(name.c_str(), 0, nameX, y0, size);
  UIFont->DrawText(row.angleText.c_str(), 0, angleX, y0, size);
  float y = y0;
  const float limit = stepList.right - 2.0f * m0 - indexColumnX;
  for (const InstructionIndexLine& line : row.indexLines) {
    std::string text = line.text;
    while (!text.empty() && UIFont->GetTextWidth(text.c_str(), size) > limit) text.pop_back();
    UIFont->DrawText(text.c_str(), 0, indexColumnX, y, size);
    y += g * u - m0;
  }
  UIFont->DrawText(row.instructions.c_str(), 0, instructionsX, y0, size);
  return RowHeight(row, current);
}

void UICuttingAssistant::DrawStepTable() {
  const float m0 = Metric(MetricMargin), u = Metric(MetricUnit), m15 = Metric(MetricDialogText);
  // Uses the range stored at the end of the previous call, because the new height is known only
  // after PlaceRows has run with this offset.
  scrollOffset = scrollbar->GetValue() * scrollRange;
  PushClipRect(stepList);
  const float total = PlaceRows();
  if (!rows.empty() && UIFont) {
    const float w = 1.25f * Metric(MetricLabelText);
    const float angleX = stepList.left + m0 + UIFont->GetTextWidth("000001", w) + m0;
    const float indexX = angleX + UIFont->GetTextWidth("00.01", w) + 2.0f * UIFont->GetTextWidth("0", w) + m0;
    // The widest index line of all rows sets one common start for the instructions column.
    float widest = 0.0f;
    for (const InstructionRow& row : rows)
      for (const InstructionIndexLine& line : row.indexLines)
        widest = std::max(widest, UIFont->GetTextWidth(line.text.c_str(), w));
    const float instructionsX = indexX + widest + 5.0f * m0;
    UIFont->SetColour(ThemeColours[ColourListText]);
    UIFont->DrawText("Pavilion", 0, stepList.left + 2.0f * m0, stepList.top - scrollOffset, m15);
    bool crownSeen = false;
    const InstructionRow* lifted = nullptr;
    for (int r = 0; r < StepCount(); ++r) {
      const InstructionRow& row = rows[static_cast<size_t>(r)];
      if (row.side == InstructionRow::Crown && !crownSeen) {
        crownSeen = true;
        UIFont->SetColour(ThemeColours[ColourListText]);
        UIFont->DrawText("Crown", 0, stepList.left + 2.0f * m0, row.top - u, m15);
      }
      if (moving && r == pressedRow) {
        // Kept back and drawn after the other rows so that it lies on top of them.
        lifted = &row;
        continue;
      }
      DrawStepRow(row, r == step, indexX, instructionsX);
    }
    if (!crownSeen) {
      UIFont->SetColour(ThemeColours[ColourListText]);
      UIFont->DrawText("Crown", 0, stepList.left + 2.0f * m0, rows.back().top + RowHeight(rows.back(), false), m15);
    }
    if (lifted) DrawStepRow(*lifted, true, indexX, instructionsX);
    if (moving && dropTarget >= 0) {
      const InstructionRow& t = rows[static_cast<size_t>(dropTarget)];
      const float y = insertAfter ? t.bottom : t.top;
      DrawPlainFill(window.left, y - 0.5f * m0, window.right, y + 0.5f * m0, ThemeColours[ColourAccent]);
    }
  }
  // The part of the list that does not fit: a height of 500 in a list from 300 to 600 with a
  // margin of 2 leaves 500 - 298 = 202. A list that fits gives 0, which also hides the scrollbar.
  scrollRange = std::max(0.0f, total - (stepList.bottom - m0 - stepList.top));
  PopClipRect();
}

void UICuttingAssistant::DrawButtonIcons() {
  constexpr float u0 = 0.875f, u1 = 1.0f, v0 = 0.50390625f, v1 = 0.74609375f;
  const int n = StepCount();
  for (int i = 0; i < 6; ++i) {
    const UIImageSelector* b = buttons[i];
    const bool backward = i <= PrevFacetButton;
    // Backward buttons are dimmed at the rough block and forward ones at the finished stone. The
    // test i <= PrevFacetButton needs the three backward buttons to come first.
    const float* c = ThemeColours[(backward ? step < 0 : step >= n) ? ColourButtonTextDim : ColourButtonText];
    const float h = b->bottom - b->top, a = 0.6f * h, cx = b->centreX, cy = b->centreY;
    const float su0 = backward ? u1 : u0, su1 = backward ? u0 : u1;  // backward arrows mirrored
    auto arrow = [&](float x) {
      DrawTexturedQuad(x - 0.5f * a, cy - 0.5f * a, x + 0.5f * a, cy + 0.5f * a, su0, v0, su1, v1, c[0], c[1], c[2],
                       c[3]);
    };
    const float barW = 0.08f * h, barH = 0.3f * h;
    switch (i) {
      case PrevTierButton:
      case NextTierButton:
        arrow(cx - 0.3f * a);
        arrow(cx + 0.3f * a);
        break;
      case BeginButton:
        // Arrow and bar touch and are centred together. For h = 50 the arrow is 30 wide and the
        // bar 4, so the bar covers -17 to -13 from the centre and the arrow -13 to 17.
        arrow(cx + 0.5f * barW);
        DrawPlainFill(cx - 0.5f * a - 0.5f * barW, cy - 0.5f * barH, cx - 0.5f * a + 0.5f * barW, cy + 0.5f * barH, c);
        break;
      case EndButton:
        arrow(cx - 0.5f * barW);
        DrawPlainFill(cx + 0.5f * a - 0.5f * barW, cy - 0.5f * barH, cx + 0.5f * a + 0.5f * barW, cy + 0.5f * barH, c);
        break;
      default: arrow(cx); break;
    }
  }
}

void UICuttingAssistant::Draw() {
  // Holds the window to the screen except while it is being dragged. Layout runs on each draw,
  // before anything that uses its rectangles.
  LayoutWindow(!dragging);
  const float m0 = Metric(MetricMargin), m15 = Metric(MetricDialogText);
  DrawViewBeneath(true);
  DrawPlainFill(window, ThemeColours[ColourDialogPanel]);
  DrawPlainFill(titleBar, ThemeColours[ColourDialogTitleBar]);
  DrawRectOutlineV(window, ThemeColours[ColourOutline]);
  if (UIFont) {
    UIFont->SetColour(ThemeColours[ColourDialogText]);
    UIFont->DrawText("Cutting Assistant", 0, window.left + 2.0f * m0, window.top + 0.5f * m15 - m0, m15);
  }
  DrawScene();
  BindControlsAtlas();
  // Runs before UIDialog::Draw because it also sets the colours and caption sizes of the buttons.
  DrawStepInfo();
  DrawStepTable();
  UIDialog::Draw();
  BindControlsAtlas();
  DrawButtonIcons();
  if (UIFont) UIFont->SetColourRGBA(0.0f, 0.0f, 0.0f, 1.0f);
}
