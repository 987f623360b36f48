// DesignView tools: the pick ray, facet and meet-point picks, the toolbar
// and its actions, the starting-ratios mode and the touch cursor.

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <mutex>

#include "app/Panels.h"
#include "base/AppState.h"
#include "base/DocumentState.h"
#include "editor/CutCalculator.h"
#include "editor/DesignView.h"
#include "editor/EdgeMeetpointDialog.h"
#include "editor/EditorCore.h"
#include "editor/InstructionsView.h"
#include "editor/MastView.h"
#include "framework/gl/DrawPrimitives.h"
#include "framework/gl/UIResources.h"
#include "framework/ui/UIImageSelector.h"
#include "framework/ui/UINumericEdit.h"
#include "model/GemDesign.h"

namespace {

// Both numbers are indices into ThemeColours. The caption colour is copied straight into the
// button, with the size taken from the button's own array, so each theme entry must be at least
// that long.
void Colour(UIImageSelector* button, int fill, int caption) {
  button->SetColour(ThemeColours[fill]);
  std::memcpy(button->captionColour, ThemeColours[caption], sizeof button->captionColour);
}

}  // namespace

// Adds the plural "s" from two upwards: 1 gives "Clear 1 meet" and 2 gives "Clear 2 meets". The
// button that shows it is visible only from one meet point on.
std::string DesignView::ClearMeetsCaption(int count) {
  char text[32];
  std::snprintf(text, sizeof text, "Clear %d meet%s", count, count > 1 ? "s" : "");
  return text;
}

// ---------------------------------------------------------------------------
// Pick ray
// ---------------------------------------------------------------------------

bool DesignView::PickRay(float x, float y, Vec3f& origin, Vec3f& direction) const {
  // Past this test the width and height of the 3-D area are positive, so the divisions below
  // cannot be by zero.
  if (!HasDrawArea()) return false;
  const float top3 = Top3(), bottom3 = Bottom3();
  const float w = view.right - view.left;
  const float hh = zoom;
  // Half the drawn width: the zoom times the aspect ratio of the 3-D area in real pixels, since
  // virtual units may scale differently across and down. With equal scales, an area 400 wide and
  // 200 high at zoom 1.4 gives 2.8.
  const float hw = zoom * w * static_cast<float>(WindowPixelWidth) / VirtualScreenWidth /
                   ((bottom3 - top3) * static_cast<float>(WindowPixelHeight) / VirtualScreenHeight);
  // Offset from the middle of the area in design units, from -hw at the left edge to hw at the
  // right. In the example above, 100 units right of the middle gives 2 * 2.8 * 100 / 400 = 1.4.
  const float X = 2.0f * hw * (x - (view.left + view.right) * 0.5f) / w;
  // Screen y grows downwards and the design's upwards, hence centre minus y: the top edge gives
  // +zoom, the bottom edge -zoom.
  const float Y = 2.0f * hh * ((top3 + bottom3) * 0.5f - y) / (bottom3 - top3);
  constexpr float kDegrees = 3.1415927f / 180.0f;
  const float c1 = std::cos(-tilt * kDegrees), s1 = std::sin(-tilt * kDegrees);
  const float c2 = std::cos(-spin * kDegrees), s2 = std::sin(-spin * kDegrees);
  // The projection is parallel: each ray starts on a plane 10 units in front of the design's
  // origin, and only its start depends on the point pressed. This undoes the tilt about the x axis
  // for the point (X, Y, 10); the next line undoes the spin about z.
  const float y1 = c1 * Y - 10.0f * s1, z1 = s1 * Y + 10.0f * c1;
  origin = {c2 * X - s2 * y1, s2 * X + c2 * y1, z1};
  // The vector (0, 0, -1) put through the same two inverse turns, so it has unit length. At tilt
  // -90 and spin 0 the ray starts at (X, -10, Y) and runs along (0, 1, 0); at tilt 0 it starts at
  // (X, Y, 10) and runs along (0, 0, -1).
  direction = {-s2 * s1, c2 * s1, -c1};
  return true;
}

// ---------------------------------------------------------------------------
// Picks
// ---------------------------------------------------------------------------

void DesignView::PickFacet(float x, float y) {
  GemDesign* design = CurrentDesign;
  Vec3f origin, direction;
  if (!design || !PickRay(x, y, origin, direction)) return;
  Tier* tier = nullptr;
  Facet* facet = nullptr;
  // A tap that hits no facet returns here, before anything is cleared, so the old selection stays.
  if (!design->PickFacet(origin, direction, tier, facet, VisibleOnly())) return;
  // The hit tier's row in the tier list.
  if (InstructionsViewInstance) InstructionsViewInstance->SelectTierNumber(tier->number);
  // The working copy is read by other threads under the design's lock.
  std::lock_guard lock(*design);
  design->ClearSelection();
  facet->state = kFacetSelected;
  // The copy has facets of its own and may differ in shape, so the same ray is cast at it again
  // instead of reusing the design's facet. PlaceToolbar reads this selection to enable Delete and
  // Frost; if the ray misses the copy, the copy is left with nothing selected.
  if (GemDesign* work = design->workingCopy.get()) {
    work->ClearSelection();
    Tier* workTier = nullptr;
    Facet* workFacet = nullptr;
    if (work->PickFacet(origin, direction, workTier, workFacet, VisibleOnly())) workFacet->state = kFacetSelected;
  }
}

void DesignView::PickMeetPoint(float x, float y) {
  // Cleared before the tests below, so one pick ends the mode even when it finds nothing.
  addMeetMode = 0;
  GemDesign* design = CurrentDesign;
  Vec3f origin, direction;
  if (!design || !PickRay(x, y, origin, direction)) return;
  Vec3f a, b;
  int32_t kind = 2;
  // The last argument follows the zoom, so it covers the same share of the view at each
  // magnification: the drawn height is 2 * zoom, which makes 0.02 * zoom one hundredth of it.
  if (!design->SnapToVertexOrEdge(origin, direction, a, b, kind, VisibleOnly(), 0.02f * zoom)) return;
  // Kind 1 is a vertex, held in a, and goes straight to the calculator. Kind 2 is the edge from a
  // to b: the dialog opens at the point of it nearest to the ray, and OnNotify adds the meet point
  // once the dialog is accepted.
  if (kind == 1) {
    if (CurrentCutCalculator) CurrentCutCalculator->AddMeetPoint(ToVec3d(a));
  } else if (kind == 2) {
    edgeDialog->a = a;
    edgeDialog->b = b;
    edgeDialog->SetFraction(EdgeFractionNearestRay(origin, direction, a, b));
    edgeDialog->Show();
  }
}

// ---------------------------------------------------------------------------
// Starting ratios
// ---------------------------------------------------------------------------

void DesignView::SetStartingRatios(double x, double y, double z) {
  GemDesign* design = CurrentDesign;
  if (!design) return;
  std::lock_guard lock(*design);  // owner, then the working copy (its own lock)
  design->EnsureWorkingCopy().SetStartingRatios(x, y, z);
}

void DesignView::ReadStartingRatios() {
  auto atLeast = [](float v) { return static_cast<double>(std::max(v, 0.1f)); };
  // The block's x is the length, y the width and z the height, which is not the order of the
  // fields on screen. Entries below 0.1 are raised to it, so typing 0 still gives a block with
  // some thickness.
  SetStartingRatios(atLeast(lengthEdit->GetValue()), atLeast(widthEdit->GetValue()), atLeast(heightEdit->GetValue()));
}

void DesignView::RestoreWorkingCopy() {
  GemDesign* design = CurrentDesign;
  if (!design) return;
  {
    std::lock_guard lock(*design);
    GemDesign& work = design->EnsureWorkingCopy();
    // Overwrites everything the starting-ratios mode put in the copy. The triangles are then
    // rebuilt before the owner's lock is released, so a thread that reads the copy under that lock
    // does not meet the new shape half built.
    work = *design;
    work.BuildTrianglesLocked();  // the copy's lock, inside the owner's
  }
  editorcore::RequestRender();
}

void DesignView::CommitStartingRatios() {
  GemDesign* design = CurrentDesign;
  if (!design || !design->workingCopy) return;
  // A unique_lock because it has to be released by hand before BuildTrianglesLocked below, which
  // takes the same lock itself.
  std::unique_lock lock(*design);
  // The block's own information block is empty: the design keeps its title,
  // author and date.
  const DesignInfo info = design->info;
  *design = *design->workingCopy;
  design->info = info;
  design->geometryValid = 1;
  lock.unlock();
  design->BuildTrianglesLocked();  // the lock is not recursive
  // No undo step, but the new block is an unsaved change.
  SetDocumentModified(true, false);
  editorcore::RequestRender();
}

// ---------------------------------------------------------------------------
// Toolbar actions
// ---------------------------------------------------------------------------

bool DesignView::OnNotify(UIControl* sender, int event) {
  GemDesign* design = CurrentDesign;
  if (sender == edgeDialog) {
    // Only a dialog closed with result 1 adds its point; closing it any other way leaves the
    // calculator as it was.
    if (event == UIEvents::DialogClosed && edgeDialog->result == 1 && CurrentCutCalculator)
      CurrentCutCalculator->AddMeetPoint(ToVec3d(edgeDialog->GetPoint()));
  } else if (sender == maximizeButton) {
    if (parent) parent->OnNotify(this, UIEvents::Maximise);
  } else if (sender == solidButton) {
    // Solid and wireframe cannot both be switched off, which would leave nothing of the design
    // drawn. With solid on and wireframe off, a press on solid changes nothing.
    if (!solid) solid = 1;
    else if (wireframe) solid = 0;
  } else if (sender == wireframeButton) {
    if (!wireframe) wireframe = 1;
    else if (solid) wireframe = 0;
  } else if (sender == hiddenLinesButton) {
    hiddenLines = hiddenLines ? 0 : 1;
  } else if (sender == addMeetButton) {
    addMeetMode = 1;
    if (design) {
      design->ClearCutPlanes();
      design->Recut(true, true);
    }
    // With a touch screen the point is aimed with a cursor, which starts in the middle of the
    // view, and is taken when the Add button is pressed. Without one, the press in the view itself
    // picks.
    if (TouchScreenMode) {
      cursorX = view.centreX;
      cursorY = view.centreY;
      cursorShown = 1;
    }
  } else if (sender == clearMeetsButton) {
    if (CurrentCutCalculator) CurrentCutCalculator->ClearMeetPoints();
    if (MastViewInstance) MastViewInstance->SetDepth(false, 2.0f);
  } else if (sender == addButton) {
    PickMeetPoint(cursorX, cursorY);
  } else if (sender == deleteFacetButton || sender == frostFacetButton) {
    if (design) {
      SetDocumentModified(true, false);
      // The undo step is pushed before the facets are touched, so that it holds the design as it
      // was before the change.
      editorcore::PushUndo();
      if (sender == deleteFacetButton) design->DeleteSelectedFacets();
      else design->ToggleSelectedFacetFrosting();
      editorcore::RequestRender();
    }
  } else if (sender == startingRatiosButton) {
    if (MastViewInstance) {
      MastViewInstance->SetMode(MastView::ModeCut, false);
      MastViewInstance->ResetMode(false);
    }
    startingRatiosMode = 1;
    // The fields and the block start out equal, at half sizes of 1, so the first edit of one field
    // changes only that proportion.
    for (UINumericEdit* e : {widthEdit, lengthEdit, heightEdit}) e->SetValue(1.0f);
    SetStartingRatios(1.0, 1.0, 1.0);
  } else if (sender == widthEdit || sender == lengthEdit || sender == heightEdit) {
    // Outside the mode a change in these fields must not replace the working copy by a block.
    if (startingRatiosMode) ReadStartingRatios();
  } else if (sender == okButton) {
    startingRatiosMode = 0;
    CommitStartingRatios();
  } else if (sender == cancelButton) {
    // The "X" serves two modes. During a touch pick it only ends the pick; otherwise it leaves the
    // starting-ratios mode and copies the design back over the trial block.
    if (TouchScreenMode && addMeetMode) {
      addMeetMode = 0;
      cursorShown = 0;
    } else {
      startingRatiosMode = 0;
      RestoreWorkingCopy();
    }
  }
  return true;
}

// ---------------------------------------------------------------------------
// Toolbar look and places
// ---------------------------------------------------------------------------

void DesignView::PlaceToolbar() {
  const float m0 = UIMetrics[MetricMargin], m9 = UIMetrics[MetricPanelButton];
  const float m18 = UIMetrics[MetricSmallestText];
  const float B = UIMetrics[MetricButton], b = UIMetrics[MetricSmallButton] - 2.0f * m0;
  const float h = view.bottom - view.top;
  // SetPosition is given a centre and a size, so the rows are placed by their middle: half a
  // button plus the margin above the bottom edge.
  const float ybot = view.bottom - b * 0.5f - m0;
  const float ybig = view.bottom - B * 0.5f - m0;
  const int meets = CurrentCutCalculator ? CurrentCutCalculator->meetPointCount : 0;
  const GemDesign* work = CurrentDesign ? CurrentDesign->workingCopy.get() : nullptr;
  const bool selected = work && const_cast<GemDesign*>(work)->FindSelectedFacet() != nullptr;

  auto caption = [m18](UIImageSelector* button, const char* text) {
    if (text) button->SetCaption(text);
    button->captionSize = m18;
    // A caption with a "|" in it, such as the maximized "Set Starting|Ratios...", is raised by
    // half its text size.
    button->captionOffsetY = std::strchr(button->caption, '|') ? -m18 * 0.5f : 0.0f;
  };
  auto toggle = [&](UIImageSelector* button, bool on) {
    Colour(button, on ? ColourAccent75 : ColourButton, on ? ColourButtonTextOn : ColourButtonText);
  };

  // The display toggles and the facet actions, maximized only.
  solidButton->SetPosition(view.left + 1.5f * B, view.top + m9 + B, 2.5f * B, B);
  wireframeButton->SetPosition(view.left + 1.5f * B, view.top + m9 + 2.5f * B, 2.5f * B, B);
  hiddenLinesButton->SetPosition(view.left + 1.5f * B, view.top + m9 + 4.0f * B, 2.5f * B, B);
  deleteFacetButton->SetPosition(view.right - 1.5f * B, view.top + m9 + 2.5f * B, 2.5f * B, B);
  frostFacetButton->SetPosition(view.right - 1.5f * B, view.top + m9 + 4.0f * B, 2.5f * B, B);
  for (UIImageSelector* button : {solidButton, wireframeButton, hiddenLinesButton, deleteFacetButton,
                                  frostFacetButton})
    caption(button, nullptr);
  toggle(solidButton, solid);
  toggle(wireframeButton, wireframe);
  toggle(hiddenLinesButton, hiddenLines);
  // Hidden lines matter only when shading and wireframe are drawn together. The setting itself is
  // kept while the button is disabled.
  hiddenLinesButton->SetEnabled(solid && wireframe ? 1 : 0);
  for (UIImageSelector* button : {deleteFacetButton, frostFacetButton}) {
    button->SetEnabled(selected ? 1 : 0);
    Colour(button, selected ? ColourAccent : ColourButton, selected ? ColourButtonTextOn : ColourButtonText);
  }

  // The bottom row.
  addMeetButton->visible = !addMeetMode && meets < 2 && !startingRatiosMode;
  clearMeetsButton->visible = meets >= 1 && !addMeetMode;
  // The string returned is a temporary that ends with this statement, so the text is kept in a
  // member buffer for the button.
  std::snprintf(clearMeetsCaption, sizeof clearMeetsCaption, "%s", ClearMeetsCaption(meets).c_str());
  startingRatiosButton->visible = designUntouched && !startingRatiosMode && !addMeetMode;
  addButton->visible = TouchScreenMode && addMeetMode;
  okButton->visible = designUntouched && startingRatiosMode;
  cancelButton->visible = okButton->visible || (TouchScreenMode && addMeetMode);
  for (UINumericEdit* e : {widthEdit, lengthEdit, heightEdit}) {
    e->visible = okButton->visible;
    e->textSize = m18;
  }
  caption(addMeetButton, "Add Meet");
  caption(clearMeetsButton, clearMeetsCaption);
  caption(startingRatiosButton, maximized ? "Set Starting|Ratios..." : "Set Starting Ratios...");
  for (UIImageSelector* button : {addMeetButton, clearMeetsButton, startingRatiosButton, addButton, okButton,
                                  cancelButton}) {
    if (button != addMeetButton && button != clearMeetsButton && button != startingRatiosButton) caption(button, nullptr);
    Colour(button, ColourButton, ColourButtonText);
  }
  if (maximized) {
    // Maximized, the row starts 0.3 of the view's height in from the left, which keeps the
    // lower-left corner free for the render inset.
    const float inset = view.left + 0.3f * h;
    addMeetButton->SetPosition(inset + m0 + 1.5f * B, ybig, 2.5f * B, B);
    clearMeetsButton->SetPosition(inset + 4.5f * B, ybig, 2.5f * B, B);
    startingRatiosButton->SetPosition(view.right - m0 - 1.25f * B, ybig, 2.5f * B, B);
  } else {
    addMeetButton->SetPosition(view.left + m0 + 1.5f * b, ybot, 3.0f * b, b);
    clearMeetsButton->SetPosition(view.left + 2.0f * m0 + 5.0f * b, ybot, 3.75f * b, b);
    startingRatiosButton->SetPosition(view.right - m0 - 2.75f * b, ybot, 5.5f * b, b);
  }
  addButton->SetPosition(view.right - m0 - 2.5f * b, ybot, 1.5f * b, b);
  // OK takes the same place as Add. They do not meet, since the button that starts each mode is
  // hidden during the other.
  okButton->SetPosition(view.right - m0 - 2.5f * b, ybot, 1.5f * b, b);
  cancelButton->SetPosition(view.right - m0 - 0.75f * b, ybot, 1.5f * b, b);
  const float editTop = view.bottom - m0 - b, editBottom = view.bottom - m0;
  // Counted from the right margin in small-button heights, each field is 1.5 wide with a gap of 1
  // before the next. The height field ends at 3.5, just short of OK, which starts at 3.25.
  widthEdit->SetBounds(view.right - m0 - 10.0f * b, editTop, view.right - m0 - 8.5f * b, editBottom);
  lengthEdit->SetBounds(view.right - m0 - 7.5f * b, editTop, view.right - m0 - 6.0f * b, editBottom);
  heightEdit->SetBounds(view.right - m0 - 5.0f * b, editTop, view.right - m0 - 3.5f * b, editBottom);
}

// ---------------------------------------------------------------------------
// Touch cursor
// ---------------------------------------------------------------------------

void DesignView::PlaceTouchHandle() {
  const float cx = cursorX, cy = cursorY;
  float hx, hy;
  // During a drag the offset stays fixed, so the handle does not jump to another side when the
  // cursor crosses into a different third.
  if (dragMode == DragTouchCursor) {
    hx = cx + handleOffsetX;
    hy = cy + handleOffsetY;
  } else {
    // Towards the middle of the view from the third the cursor is in.
    const float w = view.right - view.left, hgt = view.bottom - view.top;
    const float d = std::min(0.2f * w, 4.0f * UIMetrics[MetricUnit]);
    // Gives the direction towards the middle along one axis: 1 in the first third, -1 in the last,
    // 0 between. In a view 300 wide starting at 0, a cursor at 40 gives 1, at 150 gives 0 and at
    // 250 gives -1.
    auto third = [](float v, float lo, float size) {
      if (v < lo + size / 3.0f) return 1.0f;
      if (v > lo + 2.0f * size / 3.0f) return -1.0f;
      return 0.0f;
    };
    float sx = third(cx, view.left, w), sy = third(cy, view.top, hgt);
    // In the middle third both ways there is no direction to take, so the handle goes right and
    // down; otherwise it would sit on the cursor and hide it.
    if (sx == 0.0f && sy == 0.0f) sx = sy = 1.0f;
    // Diagonal steps are shortened by about 1/sqrt(2), so the handle stays d away in all
    // directions: for d = 60 it moves 42.4 along each axis.
    const float k = sx != 0.0f && sy != 0.0f ? 0.707f * d : d;
    hx = cx + sx * k;
    hy = cy + sy * k;
  }
  const float m13 = UIMetrics[MetricUnit];
  handle.Set(hx - m13, hy - m13, hx + m13, hy + m13);
  // Remembered for a drag that starts from here, which then keeps the handle at this distance from
  // the cursor.
  handleOffsetX = hx - cx;
  handleOffsetY = hy - cy;
}

void DesignView::DrawTouchCursor() {
  if (!TouchScreenMode || !cursorShown || !addMeetMode || !(dragMode == DragNone || dragMode == DragTouchCursor))
    return;
  const float cx = cursorX, cy = cursorY;
  const float* outline = ThemeColours[ColourOutline];
  const float* fill = ThemeColours[ColourAccent30];
  BindControlsAtlas();
  FillCircle(cx, cy, 10.0f, fill[0], fill[1], fill[2], fill[3]);
  DrawCircle(cx, cy, 10.0f, outline[0], outline[1], outline[2], outline[3] * 0.5f);
  // The four cross hairs stop 3.3 units short of the centre, so the vertex or edge being aimed at
  // stays visible.
  for (const float d : {1.0f, -1.0f}) {
    DrawLine(cx + 10.0f * d, cy, cx + 3.3f * d, cy, outline[0], outline[1], outline[2], outline[3] * 0.5f);
    DrawLine(cx, cy + 10.0f * d, cx, cy + 3.3f * d, outline[0], outline[1], outline[2], outline[3] * 0.5f);
  }

  // Placed while drawing, so the handle's rectangle and offsets match what is on screen.
  PlaceTouchHandle();
  const float hx = handle.centreX, hy = handle.centreY;
  const float len = std::hypot(hx - cx, hy - cy);
  // The line starts on the cursor's circle of radius 10, so a handle centre inside it needs none.
  // The test also keeps the division by len away from zero.
  if (len > 10.0f) {
    glLineWidth(2.0f);
    DrawLine(cx + (hx - cx) / len * 10.0f, cy + (hy - cy) / len * 10.0f, hx, hy, outline[0], outline[1], outline[2],
             outline[3]);
    // The line width is GL state that outlasts this call, so it is put back for whatever is drawn
    // next.
    glLineWidth(1.0f);
  }
  DrawPlainFill(handle.left, handle.top, handle.right, handle.bottom, ThemeColours[ColourButton]);
  DrawRectOutline(handle.left, handle.top, handle.right, handle.bottom, outline[0], outline[1], outline[2],
                  outline[3] * 0.5f);
  const float* grip = ThemeColours[ColourButtonText];
  // Three grip lines, each half the handle's width and 0.15 of it apart: on a handle 40 wide they
  // are 20 long and 6 apart.
  const float hw = (handle.right - handle.left) * 0.25f;
  for (const float off : {-0.15f, 0.0f, 0.15f}) {
    const float y = hy + off * (handle.right - handle.left);
    DrawLine(hx - hw, y, hx + hw, y, grip[0], grip[1], grip[2], grip[3]);
  }
}
