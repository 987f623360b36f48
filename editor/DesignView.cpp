// DesignView: construction, state, layout, camera, pointer input and drawing.

#include "editor/DesignView.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <vector>

#include "app/Panels.h"
#include "app/Settings.h"
#include "base/AppState.h"
#include "editor/CutCalculator.h"
#include "editor/EdgeMeetpointDialog.h"
#include "editor/InstructionsView.h"
#include "framework/Clock.h"
#include "framework/Color.h"
#include "framework/GLHelpers.h"
#include "framework/gl/BitmapFont.h"
#include "framework/gl/ControlsAtlas.h"
#include "framework/gl/DrawPrimitives.h"
#include "framework/gl/UIResources.h"
#include "framework/ui/UIImageSelector.h"
#include "framework/ui/UINumericEdit.h"
#include "model/GemDesign.h"

// ---------------------------------------------------------------------------
// Free helpers
// ---------------------------------------------------------------------------

float MinZoomForRatio(float ratio) {
  // Below 2/3 the minimum zoom would pass the maximum of 1.5.
  if (!std::isfinite(ratio) || ratio < 2.0f / 3.0f) ratio = DesignView::kDefaultZoomRatio;
  // A larger ratio allows a smaller zoom value, which is a closer view: ratio 2 gives 0.5, and 2/3
  // gives exactly the maximum of 1.5.
  return 1.0f / ratio;
}

std::vector<std::string> IndexMarkerLabels(int teeth) {
  // Takes the largest divisor of the gear up to 16, so that the labels fall on whole teeth. 96
  // teeth give 16 labels 6 apart, 77 give 11 labels 7 apart; a prime above 16, or no teeth, leaves
  // the single label for index 0.
  int n = 1;
  for (int d = 16; d >= 2 && teeth > 0; --d) {
    if (teeth % d == 0) {
      n = d;
      break;
    }
  }
  std::vector<std::string> labels;
  char text[32];
  for (int i = 0; i < n; ++i) {
    if (i == 0) std::snprintf(text, sizeof text, "<%d>", teeth);
    else std::snprintf(text, sizeof text, "%d", i * (teeth / n));
    labels.emplace_back(text);
  }
  return labels;
}

float IndexMarkerVisibility(int side, float tilt) {
  float d;
  // The crown is seen from above at tilt 0 or 360, the pavilion from below at 180. The crown
  // branch shifts the angle by half a turn so that 355 and 5 both come out 5 degrees off.
  if (side == CutCalculator::Crown) {
    float t = tilt - 180.0f;
    if (t < 0.0f) t += 360.0f;
    d = std::fabs(t - 180.0f);
  } else {
    d = std::fabs(tilt - 180.0f);
  }
  if (d < 10.0f) return 1.0f;
  // Linear fade between 10 and 15 degrees: 12.5 off gives 0.5.
  if (d < 15.0f) return 1.0f - (d - 10.0f) / 5.0f;
  return 0.0f;
}

float EdgeFractionNearestRay(const Vec3f& origin, const Vec3f& direction, const Vec3f& a, const Vec3f& b) {
  // Closest points of the two lines a + t u and origin + s v.
  const Vec3f u = b - a;
  const float uu = Dot(u, u);
  // An edge of no length has no direction; its start stands for the whole of it.
  if (uu <= 0.0f) return 0.0f;
  const Vec3f w = a - origin;
  const float uv = Dot(u, direction), vv = Dot(direction, direction);
  const float uw = Dot(u, w), vw = Dot(direction, w);
  const float denom = uu * vv - uv * uv;
  float t;
  // denom is uu * vv times the squared sine of the angle between the lines, so the limit is scaled
  // by uu * vv to test the angle and not the lengths. For parallel lines the ray's origin is
  // projected onto the edge instead.
  if (vv <= 0.0f || denom <= 1e-12f * uu * vv) t = -uw / uu;  // parallel (or no direction)
  else t = (uv * vw - vv * uw) / denom;
  // Clamping keeps the point on the edge, 0 at a and 1 at b. Edge (0, 0, 0) to (2, 0, 0) with a
  // ray from (0.5, 0, 5) along -z: uu = 4, vv = 1, uv = 0, uw = -1, so t = 1 / 4.
  return std::clamp(t, 0.0f, 1.0f);
}

namespace {

float Distance(float x0, float y0, float x1, float y1) { return std::hypot(x1 - x0, y1 - y0); }

// One addition or subtraction of 360 brings an angle back into [0, 360).
float Wrap360(float a) {
  if (a >= 360.0f) return a - 360.0f;
  if (a < 0.0f) return a + 360.0f;
  return a;
}

GemDesign* WorkingCopy() {
  // The design keeps ownership; callers fetch the pointer anew for each use and must expect null.
  return CurrentDesign && CurrentDesign->workingCopy ? CurrentDesign->workingCopy.get() : nullptr;
}

// The unit octahedron scaled by s at p, in the current colour.
void DrawOctahedron(const Vec3d& p, float s) {
  static const float v[6][3] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
  static const int tri[8][3] = {{0, 2, 4}, {2, 1, 4}, {1, 3, 4}, {3, 0, 4},
                                {2, 0, 5}, {1, 2, 5}, {3, 1, 5}, {0, 3, 5}};
  // Sends positions only, without normals or texture coordinates, so lighting and texturing have
  // to be off, as they are where Draw3D places its markers.
  glBegin(GL_TRIANGLES);
  for (const auto& t : tri) {
    for (int k : t) {
      glVertex3f(static_cast<float>(p.x) + v[k][0] * s, static_cast<float>(p.y) + v[k][1] * s,
                 static_cast<float>(p.z) + v[k][2] * s);
    }
  }
  glEnd();
}

void ColourWithAlpha(const float* c, float alpha) { glColor4f(c[0], c[1], c[2], alpha); }

}  // namespace

// ---------------------------------------------------------------------------
// Construction
// ---------------------------------------------------------------------------

DesignView::DesignView(UIControl* parentControl) : UIControlCollection(parentControl) {
  auto button = [this](const char* text) {
    auto* b = new UIImageSelector(this, 0.0f, 0.0f, 0.0f, 0.0f, -1.0f, -1.0f);
    b->SetCaption(text);
    AddChild(b);
    return b;
  };
  // Unlike the button helper this one does not add the control as a child; the loop after the last
  // button does.
  auto edit = [this] {
    auto* e = new UINumericEdit(this);
    std::snprintf(e->format, sizeof e->format, "%s", "%.02f");
    e->flags = UINumericEdit::AllowPoint;  // the number pad offers no minus key
    e->visible = 0;
    return e;
  };

  renderInset = new UIProxyRect();
  renderInset->enabled = 1;
  AddChild(renderInset);
  maximizeButton = button(nullptr);
  const ControlsAtlas::Window max = ControlsAtlas::SpriteWindow(ControlsAtlas::MaximiseIcon);
  maximizeButton->SetFrames(1, max.s0, max.t0, max.s1, max.t1);
  solidButton = button("Solid");
  wireframeButton = button("Wireframe");
  hiddenLinesButton = button("Hidden|Lines");
  hiddenLinesButton->disabledAlpha = 0.25f;
  addMeetButton = button("Add Meet");
  clearMeetsButton = button(nullptr);
  addButton = button("Add");
  deleteFacetButton = button("Delete|Facet");
  frostFacetButton = button("Frost|Facet");
  edgeDialog = new UISelectEdgeMeetpointDialog(this);
  startingRatiosButton = button("Set Starting Ratios...");
  cancelButton = button("X");
  okButton = button("OK");
  widthEdit = edit();
  lengthEdit = edit();
  heightEdit = edit();
  for (UINumericEdit* e : {widthEdit, lengthEdit, heightEdit}) AddChild(e);
  // The fields join the parent's focus order, which is why the destructor has to take them out
  // again.
  if (auto* owner = dynamic_cast<UIControlCollection*>(parentControl)) {
    for (UINumericEdit* e : {widthEdit, lengthEdit, heightEdit}) owner->AddToFocusOrder(e);
  }

  zoom = kResetZoom;
  minZoom = MinZoomForRatio(ReadSetting(Settings::kMaxZoomRatio));
  // Has to come last, because it ends in Layout, which positions the buttons created above.
  ResetState();
}

DesignView::~DesignView() {
  if (auto* owner = dynamic_cast<UIControlCollection*>(parent)) {
    for (UIControl* e : {static_cast<UIControl*>(widthEdit), static_cast<UIControl*>(lengthEdit),
                         static_cast<UIControl*>(heightEdit)}) {
      // The parent can outlive this view, so both its focus list and its last-focused pointer must
      // let go of the fields before they are deleted.
      std::erase(owner->focusOrder, e);
      if (owner->lastFocused == e) owner->lastFocused = nullptr;
    }
  }
  delete edgeDialog;
  std::vector<UIControl*> owned;
  // The list is emptied before the deletes, so nothing that runs during them can reach a freed
  // control through children.
  owned.swap(children);
  for (UIControl* c : owned) delete c;
}

// ---------------------------------------------------------------------------
// State and layout
// ---------------------------------------------------------------------------

void DesignView::ResetState() {
  visible = 1;
  previewTimer = 0.0f;
  dragMode = DragNone;
  // Side view with the stone's z axis pointing up the screen. The value lies outside [0, 360)
  // until the first drag, where Wrap360 turns it into 270.
  tilt = -90.0f;
  spin = 0.0f;
  maximized = 0;
  startingRatiosMode = 0;
  zoom = kResetZoom;
  pinchRatio = 1.0f;
  pinching = 0;
  pointersDown = 0;
  // -1 marks a free slot. A finger still down at this moment then matches neither slot, so its
  // later moves and release are ignored.
  firstPointer = secondPointer = -1;
  Layout();
}

ViewRect DesignView::LayoutRect(bool maximizedLayout) const {
  // Top and right edge are the same in both layouts, so maximizing moves only the left and the
  // bottom edge.
  const float m0 = UIMetrics[MetricMargin];
  ViewRect r;
  if (maximizedLayout) {
    r.Set(m0, UIMetrics[MetricPanelsTop], UIMetrics[MetricRightColumnLeft] - m0, UIMetrics[MetricPanelsBottom]);
  } else {
    r.Set(UIMetrics[MetricLeftColumnRight], UIMetrics[MetricPanelsTop], UIMetrics[MetricRightColumnLeft] - m0,
          UIMetrics[MetricViewSplit] - m0);
  }
  return r;
}

void DesignView::Layout() {
  // Jumps to the final place: with equal start and target and a progress of 1, UpdateFrame has no
  // slide to run.
  view = slideStart = slideTarget = LayoutRect(maximized != 0);
  slideProgress = 1.0f;
  LayoutToolbar();
}

void DesignView::SetMaximized(bool flag) {
  maximized = flag ? 1 : 0;
  // Starts from the rectangle shown now, so a toggle in the middle of a slide turns round without
  // a jump.
  slideStart = view;
  slideTarget = LayoutRect(flag);
  slideProgress = 0.0f;
  // The render view, inset while this view was maximized, docks again.
  if (!flag && renderView) renderView->SetMaximized(false);
}

void DesignView::LayoutToolbar() {
  SetBounds(view.left, view.top, view.right, view.bottom);
  const float m0 = UIMetrics[MetricMargin], m9 = UIMetrics[MetricPanelButton];
  maximizeButton->SetPosition(view.right - m9 * 0.5f - m0 * 0.5f, view.top + m9 * 0.5f + m0 * 0.5f, m9, m9);
  for (UIImageSelector* b : {solidButton, wireframeButton, hiddenLinesButton, deleteFacetButton, frostFacetButton})
    b->visible = maximized;
  // The inner max keeps the upper limit from falling below the lower one in a collapsed view,
  // which std::clamp does not allow.
  cursorX = std::clamp(cursorX, view.left, std::max(view.left, view.right));
  cursorY = std::clamp(cursorY, view.top, std::max(view.top, view.bottom));
}

float DesignView::Top3() const { return view.top + UIMetrics[MetricPanelButton]; }

float DesignView::Bottom3() const {
  return view.bottom - UIMetrics[MetricSmallButton] - UIMetrics[MetricMargin];
}

bool DesignView::HasDrawArea() const {
  // Draw3D divides by this height, by the view's height and by the window and virtual screen
  // sizes, so Draw calls it only when this test passes.
  const float w = view.right - view.left, h = Bottom3() - Top3();
  return w > 0.0f && h > 0.0f && std::isfinite(w) && std::isfinite(h) && WindowPixelWidth > 0 &&
         WindowPixelHeight > 0 && VirtualScreenWidth > 0.0f && VirtualScreenHeight > 0.0f;
}

// ---------------------------------------------------------------------------
// Pointer input
// ---------------------------------------------------------------------------

UIControl* DesignView::HitTest(int id, float x, float y) {
  if (!visible) return nullptr;
  // The lower-left square is the render view's while it is drawn there.
  renderInset->target = maximized && renderView ? renderView->InsetControl() : nullptr;
  // Children come first; the view takes what they leave, measured against view, the rectangle that
  // the slide moves.
  if (UIControl* hit = UIControlCollection::HitTest(id, x, y)) return hit;
  if (x >= view.left && x <= view.right && y >= view.top && y <= view.bottom) return this;
  return nullptr;
}

void DesignView::OnPointerEnter(float, float) { cursorShown = 1; }

void DesignView::OnPointerHover(float x, float y) {
  cursorX = x;
  cursorY = y;
}

void DesignView::OnPointerLeave(float, float) { cursorShown = 0; }

bool DesignView::OnPointerDown(int id, float x, float y) {
  if (x < view.left || x > view.right || y < view.top || y > view.bottom) return true;
  // A double press turns the stone to face the side being cut and takes no pointer slot, so its
  // release is ignored and cannot pick a facet.
  if (IsDoubleClick(doubleClick, id, x, y)) {
    const bool pavilion = !CurrentCutCalculator || CurrentCutCalculator->side == CutCalculator::Pavilion;
    // Turning tilt and spin together keeps the model's y axis pointing up the screen in both
    // views, so index 0, on the -y side, stays at the bottom. Without a calculator the pavilion is
    // assumed.
    tilt = spin = pavilion ? 180.0f : 0.0f;
    dragMode = DragNone;
    return true;
  }
  if (firstPointer == -1) {
    firstPointer = id;
    firstX = x, firstY = y;
  } else if (secondPointer == -1 && id != firstPointer) {
    secondPointer = id;
    secondX = x, secondY = y;
  } else {
    return true;  // a third finger
  }
  pointersDown = (firstPointer != -1 ? 1u : 0u) + (secondPointer != -1 ? 1u : 0u);
  if (!pinching && pointersDown == 2) {
    // Stays 0 until the last finger is up, so that neither finger of a pinch picks something when
    // it lifts.
    tapAllowed = 0;
    pinching = 1;
    pinchStartDistance = Distance(firstX, firstY, secondX, secondY);
    pinchRatio = 1.0f;
  }
  if (!pinching) {
    if (TouchScreenMode && addMeetMode && x >= handle.left && x <= handle.right && y >= handle.top &&
        y <= handle.bottom) {
      dragMode = DragTouchCursor;
    } else {
      dragMode = DragRotate;
      pressX = lastX = x;
      pressY = lastY = y;
      // Sums the whole path and not the distance from the press, so a drag that returns to its
      // start is still no tap.
      dragDistance = 0.0f;
    }
  }
  return true;
}

bool DesignView::OnPointerMove(int id, float x, float y) {
  if (id == firstPointer) firstX = x, firstY = y;
  else if (id == secondPointer) secondX = x, secondY = y;
  else return true;  // a third finger, or a press the view ignored
  if (pinching) {
    // Pointers at one spot would give 0 or NaN: the last ratio stays.
    const float current = Distance(firstX, firstY, secondX, secondY);
    // Spreading the fingers from 100 to 200 gives 0.5, a closer view. zoom itself stays as it was
    // until a finger lifts, so each move is measured against the start of the pinch and no error
    // builds up.
    if (pinchStartDistance >= 1.0f && current >= 1.0f) pinchRatio = pinchStartDistance / current;
  } else if (dragMode == DragTouchCursor) {
    // The offset keeps the cursor clear of the finger that drags its handle.
    cursorX = x - handleOffsetX;
    cursorY = y - handleOffsetY;
  } else if (dragMode == DragRotate) {
    const float dx = x - lastX, dy = y - lastY;
    dragDistance += std::fabs(dx) + std::fabs(dy);
    lastX = x, lastY = y;
    // Half a degree per unit at zoom 1, scaled by zoom so that a close view turns more finely: a
    // move of 10 at zoom 0.5 turns by 2.5 degrees.
    tilt = Wrap360(tilt + dy * zoom * 0.5f);
    spin = Wrap360(spin + dx * zoom * 0.5f);
  }
  return true;
}

bool DesignView::OnPointerUp(int id, float x, float y) {
  // The slot is freed before the count below, so pointersDown holds only the fingers still down.
  if (id == firstPointer) firstPointer = -1;
  else if (id == secondPointer) secondPointer = -1;
  else return true;  // a third finger, or a press the view ignored (a double press)
  pointersDown = (firstPointer != -1 ? 1u : 0u) + (secondPointer != -1 ? 1u : 0u);
  if (pinching && pointersDown < 2) {
    // The pinch becomes permanent here: zoom 1.0 with ratio 0.5 ends at 0.5, if minZoom allows it.
    // The ratio has to return to 1 with it, or it would count again.
    zoom = std::clamp(zoom * pinchRatio, minZoom, kMaxZoom);
    pinchRatio = 1.0f;
    pinching = 0;
  }
  // With a mouse in Add Meet mode a click may end up to 10 from the press; outside that mode the
  // path must stay under 5. On a touch screen in Add Meet mode a release picks nothing.
  if (tapAllowed) {
    if (addMeetMode && !TouchScreenMode) {
      if (Distance(pressX, pressY, x, y) < 10.0f) PickMeetPoint(x, y);
    } else if (!addMeetMode && dragMode == DragRotate && dragDistance < 5.0f) {
      PickFacet(x, y);
    }
  }
  // Reset on each release, also while another finger is still down, so the finger left over from a
  // pinch does not start to turn the stone.
  dragMode = DragNone;
  if (pointersDown == 0) tapAllowed = 1;
  return true;
}

void DesignView::OnScroll(int steps, float x, float y) {
  if (!visible || x < view.left || x > view.right || y < view.top || y > view.bottom) return;
  // Steps are added, not multiplied as in a pinch, so a step changes zoom by 0.1 at any level.
  zoom = std::clamp(zoom + 0.1f * static_cast<float>(steps), minZoom, kMaxZoom);
}

// ---------------------------------------------------------------------------
// Per-frame state
// ---------------------------------------------------------------------------

void DesignView::UpdateFrame() {
  // 1. Rough-block state.
  GemDesign* work = WorkingCopy();
  // A rough block counts as untouched only while its working copy shows no cut facets either, so
  // even a previewed cut ends the starting ratios mode.
  const bool untouched = CurrentDesign && CurrentDesign->IsRoughBlock() && !(work && !work->cutFacets.empty());
  designUntouched = untouched ? 1 : 0;
  if (!untouched) startingRatiosMode = 0;

  // 2. Text colour by the brightness of the view background.
  float value = 0.0f;
  RgbToHsv(ThemeColours[ColourPanelBackground], nullptr, nullptr, &value);
  std::memcpy(textColour, ThemeColours[value <= 0.5f ? ColourContrastOnDark : ColourContrastOnLight],
              sizeof textColour);

  // 3. The maximize slide, then the toolbar.
  if (slideProgress < 1.0f) {
    // The slide takes a twentieth of a second whatever the frame rate, and a long frame cannot
    // carry it past 1.
    slideProgress = std::clamp(slideProgress + 20.0f * FrameDelta, 0.0f, 1.0f);
    auto lerp = [this](float a, float b) { return a + slideProgress * (b - a); };
    if (slideProgress >= 1.0f) view = slideTarget;  // exactly, without rounding
    else view.Set(lerp(slideStart.left, slideTarget.left), lerp(slideStart.top, slideTarget.top),
                  lerp(slideStart.right, slideTarget.right), lerp(slideStart.bottom, slideTarget.bottom));
    // Runs on each frame of the slide, because control bounds, the maximize button and the cursor
    // limits all follow view.
    LayoutToolbar();
  }
  PlaceToolbar();
  const float side = 0.3f * (view.bottom - view.top);
  renderInset->SetBounds(view.left, view.bottom - side, view.left + side, view.bottom);

  // Preview timer: held at 2 in Add Meet mode, else it fades out in 6 s.
  if (addMeetMode) previewTimer = 2.0f;
  else previewTimer = std::max(0.0f, previewTimer - FrameDelta / 3.0f);
}

// ---------------------------------------------------------------------------
// Drawing
// ---------------------------------------------------------------------------

void DesignView::Draw() {
  if (!visible) return;
  // Goes first, as the drawing below uses the view rectangle, text colour and rough-block flag it
  // sets. A hidden view returns earlier, so its slide and preview timer stand still.
  UpdateFrame();

  BindControlsAtlas();
  DrawPlainFill(view.left, view.top, view.right, view.bottom, ThemeColours[ColourPanelBackground]);
  maximizeButton->SetColour(textColour[0], textColour[1], textColour[2], textColour[3] * 0.5f);
  if (UIFont) {
    UIFont->SetColour(textColour);
    UIFont->DrawText("Design", 0, view.left + 8.0f, view.top + 5.0f, UIMetrics[MetricDialogText]);
  }
  DrawTexts();
  // The stone is drawn over the background and texts but under the touch cursor and the controls,
  // which come after it.
  if (HasDrawArea()) Draw3D();
  DrawTouchCursor();
  UIControlCollection::Draw();
  if (UIFont) UIFont->SetColourRGBA(0, 0, 0, 1);
}

void DesignView::DrawTexts() {
  if (!UIFont) return;
  const float m0 = UIMetrics[MetricMargin], m17 = UIMetrics[MetricSmallText], m18 = UIMetrics[MetricSmallestText];
  const GemDesign* work = WorkingCopy();
  const bool normalHidden = !maximized && addMeetMode && TouchScreenMode;
  if (work && !designUntouched && !normalHidden) {
    const DesignMeasurements& m = work->measurements;
    const float x = view.right - m0;
    char text[96];
    UIFont->SetColour(textColour);
    const int lines = maximized ? 3 : 2;
    std::snprintf(text, sizeof text, "L/W = %0.3f", m.lengthRatio);
    UIFont->DrawText(text, 2, x, view.bottom - static_cast<float>(lines) * m18 - m0 * 0.5f, m18);
    if (maximized) {
      // 179 is the superscript three in Latin-1, passed as a single byte and not as UTF-8.
      std::snprintf(text, sizeof text, "Vol/W%c = %0.3f", static_cast<char>(179), m.volumeRatio);
      UIFont->DrawText(text, 2, x, view.bottom - 2.0f * m18 - m0 * 0.5f, m18);
      std::snprintf(text, sizeof text, "%d + %d girdles = %d facets", m.pavilionFacets + m.crownFacets,
                    m.girdleFacets, m.pavilionFacets + m.crownFacets + m.girdleFacets);
    } else {
      std::snprintf(text, sizeof text, "%d facets", m.girdleFacets + m.pavilionFacets + m.crownFacets);
    }
    UIFont->DrawText(text, 2, x, view.bottom - m18 - m0 * 0.5f, m18);
  }
  if (addMeetMode) {
    const float* c = ThemeColours[ColourAccent30];
    UIFont->SetColourRGBA(c[0], c[1], c[2], std::min(1.0f, c[3] * 5.0f));
    // Starts to the right of the render inset when maximized; the 0.3 has to match the square that
    // UpdateFrame gives renderInset.
    const float x = maximized ? view.left + 0.3f * (view.bottom - view.top) + m0 : view.left + m0;
    UIFont->DrawText("Select point or edge", 0, x, view.bottom - m17 * 0.5f - 2.0f * m0, m17);
  }
  if (startingRatiosMode) {
    const float b = UIMetrics[MetricSmallButton] - 2.0f * m0;
    const float x0 = view.right - m0 - 3.0f * m0;
    const float y = view.bottom - m0 - b * 0.5f - m18 * 0.5f;
    UIFont->SetColour(textColour);
    UIFont->DrawText("W", 0, x0 - 10.0f * b, y, m18);
    UIFont->DrawText("L", 0, x0 - 7.5f * b, y, m18);
    UIFont->DrawText("H", 0, x0 - 5.0f * b, y, m18);
  }
}

void DesignView::Draw3D() {
  const float top3 = Top3(), bottom3 = Bottom3();
  // Converts from virtual screen units to window pixels, which is what glViewport expects.
  const float vw = (view.right - view.left) * static_cast<float>(WindowPixelWidth) / VirtualScreenWidth;
  const float vh = (bottom3 - top3) * static_cast<float>(WindowPixelHeight) / VirtualScreenHeight;
  const float viewHeight = view.bottom - view.top;

  GLMatrixSnapshot projection;
  projection.which = GL_PROJECTION_MATRIX;
  projection.Capture();
  // OpenGL counts y from the bottom of the window, the layout from the top: with a window 800
  // high, a virtual screen 400 high and bottom3 at 300, the viewport starts at 800 - 600 = 200
  // pixels.
  glViewport(static_cast<int>(view.left * static_cast<float>(WindowPixelWidth) / VirtualScreenWidth),
             static_cast<int>(static_cast<float>(WindowPixelHeight) -
                              bottom3 * static_cast<float>(WindowPixelHeight) / VirtualScreenHeight),
             static_cast<int>(vw), static_cast<int>(vh));
  // The width follows the viewport's proportions, so a unit is equally long both ways: 600 by 400
  // pixels give hw = 1.5 hh.
  const float hh = HalfHeight(), hw = hh * vw / vh;
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glOrtho(-hw, hw, -hh, hh, -20.0, 20.0);
  glMatrixMode(GL_MODELVIEW);
  glPushMatrix();
  glLoadIdentity();
  glTranslatef(0.0f, 0.0f, -7.5f);
  auto rotate = [this] {
    glRotatef(tilt, 1.0f, 0.0f, 0.0f);
    glRotatef(spin, 0.0f, 0.0f, 1.0f);
  };
  // Moves towards the viewer by d before the rotation (view space).
  auto towardsViewer = [rotate](float d) {
    glLoadIdentity();
    glTranslatef(0.0f, 0.0f, -7.5f + d);
    rotate();
  };
  // Only depth is cleared, so the background and texts already drawn remain.
  glClear(GL_DEPTH_BUFFER_BIT);
  glEnable(GL_LIGHTING);
  glEnable(GL_LIGHT0);
  glEnable(GL_NORMALIZE);
  glEnable(GL_COLOR_MATERIAL);
  const float emission[4] = {0.05f, 0.05f, 0.05f, 1.0f};
  glMaterialfv(GL_FRONT_AND_BACK, GL_EMISSION, emission);
  const float lightDir[4] = {0.3f, 0.6f, 1.0f, 0.0f};
  // The position is transformed by the matrix of this moment, which has no rotation yet, so the
  // light stays with the viewer while the stone turns. The last component 0 makes it a direction.
  glLightfv(GL_LIGHT0, GL_POSITION, lightDir);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);

  GemDesign* design = CurrentDesign;
  if (!design) {
    SetFullWindowViewport();
    glPopMatrix();
    projection.Restore();
    glMatrixMode(GL_MODELVIEW);
    return;
  }
  // Held so that the working copy cannot change between the passes. The pick query and the
  // calculator's DrawPreview below run with the lock held.
  std::unique_lock designLock(*design);  // the whole 3-D pass
  GemDesign* work = design->workingCopy.get();
  // Grows with zoom to keep markers about the same size on screen: at UIScale 1 with a view 400
  // high and a window 1024 wide it is 0.05 at zoom 1 and 0.025 at zoom 0.5.
  const float markerSize = UIScale * 0.05f * zoom / viewHeight * 400.0f / static_cast<float>(WindowPixelWidth) * 1024.0f;
  if (work) {
    rotate();
    const float* surface = ThemeColours[ColourDesignSurface];
    const float* accent = ThemeColours[ColourAccent];
    BindControlsAtlas();
    if (solid) {
      glColor4fv(surface);
      work->DrawMesh();
      // Cut facets take 65 percent surface colour and 35 percent accent, which sets them apart
      // from both the stone and the primary facet in full accent.
      glColor4f(0.65f * surface[0] + 0.35f * accent[0], 0.65f * surface[1] + 0.35f * accent[1],
                0.65f * surface[2] + 0.35f * accent[2], 0.65f * surface[3] + 0.35f * accent[3]);
      work->DrawCutFacets();
      glColor4fv(accent);
      work->DrawPrimaryCutFacets();
    }
    glDisable(GL_LIGHTING);
    glDisable(GL_COLOR_MATERIAL);
    if (solid) {
      towardsViewer(0.005f);
      glEnable(GL_LIGHTING);
      glColor4fv(surface);
      work->DrawFrostedFacets();
      glDisable(GL_LIGHTING);
      BindControlsAtlas();
      // The tier of the row selected in the instructions view, over the
      // stone; its picked facet stronger.
      const int selectedTier = InstructionsViewInstance ? InstructionsViewInstance->SelectedTier() : -1;
      // Tier 0 is a valid selection; negative values stand for none.
      if (selectedTier >= 0) {
        towardsViewer(0.01f);
        const float* lit = ThemeColours[ColourAccent30];
        const float picked[4] = {lit[0], lit[1], lit[2], std::min(5.0f * lit[3], 0.8f)};
        work->DrawTierFacets(selectedTier, lit, picked);
      }
    }
    towardsViewer(0.015f);
    glDisable(GL_TEXTURE_2D);
    const float* lines = ThemeColours[ColourDesignLines];
    // Edges are first drawn at a quarter of their alpha without a depth test, then the visible
    // ones again at full strength, so hidden edges show through faintly. hiddenLines has no effect
    // without wireframe.
    if (wireframe && hiddenLines) {
      glDisable(GL_DEPTH_TEST);
      ColourWithAlpha(lines, lines[3] * 0.25f);
      work->DrawFacetOutlines();
      work->DrawCutFacetOutlines();
      glEnable(GL_DEPTH_TEST);
    }
    if (wireframe) {
      glColor4fv(lines);
      work->DrawFacetOutlines();
      work->DrawCutFacetOutlines();
    }
    // Lines and markers carry no texture coordinates; the array is switched on again before text
    // and plane markers are drawn.
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);

    // Markers: the nearest meet, the meet points, the edge point.
    const float* pick = ThemeColours[ColourAccent30];
    if (CurrentCutCalculator) {
      const CutCalculator& calc = *CurrentCutCalculator;
      // kNoMeet means the search found nothing, and nearestMeetVertex may then still hold an older
      // point, so it must not be drawn.
      if (previewTimer > 0.0f && calc.nearestMeetDistance < CutCalculator::kNoMeet) {
        ColourWithAlpha(surface, std::min(previewTimer, 1.0f));
        DrawOctahedron(calc.nearestMeetVertex, 0.8f * markerSize);
        ColourWithAlpha(lines, std::min(previewTimer, 1.0f) * 0.5f);
        DrawOctahedron(calc.nearestMeetVertex, markerSize);
      }
      for (int i = 0; i < calc.meetPointCount && i < CutCalculator::kMaxMeetPoints; ++i) {
        ColourWithAlpha(pick, 0.5f);
        DrawOctahedron(calc.meetPoints[i], markerSize);
      }
    }
    if (edgePointShown) {
      glColor4fv(lines);
      DrawOctahedron(ToVec3d(edgePoint), 0.3f * markerSize);
      ColourWithAlpha(pick, 0.4f);
      DrawOctahedron(ToVec3d(edgePoint), markerSize);
    }

    // Hover snap: what "Add" or a click would pick now.
    if (cursorShown && addMeetMode && (dragMode == DragNone || dragMode == DragTouchCursor)) {
      Vec3f origin, direction, a, b;
      int32_t kind = 2;
      // The snap distance is scaled by zoom, so it covers the same stretch of the screen at each
      // level.
      if (PickRay(cursorX, cursorY, origin, direction) &&
          design->SnapToVertexOrEdge(origin, direction, a, b, kind, VisibleOnly(), 0.02f * zoom)) {
        ColourWithAlpha(pick, 1.0f);
        // Kind 1 is a vertex, given in a alone; kind 2 is an edge from a to b.
        if (kind == 1) {
          DrawOctahedron(ToVec3d(a), 1.1f * markerSize);
        } else if (kind == 2) {
          // Drawn without a depth test, so an edge on the far side of the stone is highlighted in
          // full.
          glDisable(GL_DEPTH_TEST);
          glLineWidth(3.0f);
          glBegin(GL_LINES);
          glVertex3f(a.x, a.y, a.z);
          glVertex3f(b.x, b.y, b.z);
          glEnd();
          glLineWidth(LineWidth);
          glEnable(GL_DEPTH_TEST);
        }
      }
    }

    // Index ticks and labels, faded in when looking at the side being cut.
    const int side = CurrentCutCalculator ? CurrentCutCalculator->side : CutCalculator::Pavilion;
    const float v = indexMarkers ? IndexMarkerVisibility(side, tilt) : 0.0f;
    const std::vector<std::string> labels = IndexMarkerLabels(design->gearTeeth);
    const int n = static_cast<int>(labels.size());
    constexpr float kDegrees = 3.1415927f / 180.0f;
    if (v > 0.0f) {
      glLoadIdentity();
      glTranslatef(0.0f, 0.0f, -7.5f);
      rotate();
      ColourWithAlpha(textColour, textColour[3] * v);
      glBegin(GL_LINES);
      for (int i = 0; i < n; ++i) {
        // There is at least one label, so n is never 0. The ticks need no sign for the side: an
        // evenly spaced ring mirrored left to right is the same ring.
        const float th = static_cast<float>(i) * 360.0f / static_cast<float>(n) * kDegrees;
        glVertex3f(1.12f * std::sin(th), -1.12f * std::cos(th), 0.0f);
        glVertex3f(1.17f * std::sin(th), -1.17f * std::cos(th), 0.0f);
      }
      glEnd();
      glEnableClientState(GL_TEXTURE_COORD_ARRAY);
      glEnable(GL_TEXTURE_2D);
      // The labels stand outside the girdle: a stone corner in front of one
      // must not cut it in half.
      glDisable(GL_DEPTH_TEST);
      if (UIFont) {
        // Indexes run the opposite way round on the pavilion, as in CutFacetNormal. On a 96 gear
        // the label 24 has th = 90 degrees on the crown, at x = 1.25, and -90 on the pavilion, at
        // x = -1.25.
        const float s = side == CutCalculator::Crown ? 1.0f : -1.0f;
        // Not scaled by zoom, so the labels grow with the stone, unlike the markers. The sign here
        // and the one in glScalef below change together with the side; altering just one would
        // flip the text.
        const float size = -40.0f * s * UIScale * 1024.0f / (viewHeight * static_cast<float>(WindowPixelWidth));
        UIFont->SetColourRGBA(textColour[0], textColour[1], textColour[2], textColour[3] * v);
        for (int i = 0; i < n; ++i) {
          const float th = static_cast<float>(i) * s * 360.0f / static_cast<float>(n) * kDegrees;
          glLoadIdentity();
          glTranslatef(0.0f, 0.0f, -7.5f);
          rotate();
          glTranslatef(1.25f * std::sin(th), -1.25f * std::cos(th), 0.0f);
          // Takes back the spin about the label's own position, so the text stays upright while
          // its place moves round with the stone.
          glRotatef(-spin, 0.0f, 0.0f, 1.0f);
          glScalef(-s, 1.0f, 1.0f);
          UIFont->DrawText(labels[static_cast<size_t>(i)].c_str(), 1, 0.0f, -size * 0.5f, size);
        }
      }
      glEnable(GL_DEPTH_TEST);
    }
    // Repeated here because the label block, which also switches these on, is skipped when the
    // markers are faded out.
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glEnable(GL_TEXTURE_2D);
    BindControlsAtlas();

    if (previewTimer > 0.0f && CurrentCutCalculator) {
      // Back to the plain rotated model matrix, without the shift towards the viewer, because
      // DrawPreview works in model space.
      glLoadIdentity();
      glTranslatef(0.0f, 0.0f, -7.5f);
      rotate();
      CurrentCutCalculator->DrawPreview(previewTimer);
    }
  }
  // Puts back the state that the flat interface drawing after this pass relies on: white, no depth
  // test or lighting, textures on.
  glColor4f(1, 1, 1, 1);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_LIGHTING);
  glDisable(GL_COLOR_MATERIAL);
  glDisable(GL_NORMALIZE);
  glEnable(GL_TEXTURE_2D);
  glEnableClientState(GL_TEXTURE_COORD_ARRAY);
  SetFullWindowViewport();
  // Released once the last use of the design is over; what follows touches only OpenGL state.
  designLock.unlock();
  // Each matrix mode has its own stack, so the model-view mode must be selected for the pop to
  // match the push made at the start.
  glMatrixMode(GL_MODELVIEW);
  glPopMatrix();
  projection.Restore();
  glMatrixMode(GL_MODELVIEW);
  BindControlsAtlas();
}
