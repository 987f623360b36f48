// The light path viewer: ray tracing through the stone's triangles, the
// camera, input, layout and drawing.

#include "render/LightPathViewer.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>

#include "app/Panels.h"
#include "base/AppState.h"
#include "framework/Clock.h"
#include "framework/GLHelpers.h"
#include "framework/gl/BitmapFont.h"
#include "framework/gl/UIResources.h"
#include "framework/ui/KeyCodes.h"
#include "framework/ui/KeyboardManager.h"
#include "framework/ui/UIImageSelector.h"
#include "framework/ui/UIPropertyCheckbox.h"
#include "framework/ui/UIPropertySlider.h"
#include "model/GemDesign.h"
#include "model/Geometry.h"
#include "render/RenderView.h"
#include "render/ToolView.h"

namespace {

constexpr float kPi = 3.14159265358979f;
constexpr float kCameraRestDegrees = 0.001f;

// Divides by the length only when it is above zero, so a zero vector comes back as it is instead
// of turning into NaNs.
Vec3f Normalized(Vec3f v) {
  const float l2 = LengthSq(v);
  return l2 > 0.0f ? v * (1.0f / std::sqrt(l2)) : v;
}

// A unit vector at right angles to d: d x (1, 1, 0)/sqrt 2, or d x z when d
// lies too near that diagonal.
Vec3f Perpendicular(const Vec3f& d) {
  // For a unit d the length of this cross product is the sine of the angle to the diagonal, so
  // 0.01 means within about 0.6 degrees of it. There d is nearly at right angles to z, which makes
  // the second cross product long enough to normalize.
  Vec3f p = Cross(d, Vec3f{0.70710677f, 0.70710677f, 0.0f});
  if (Length(p) < 0.01f) p = Cross(d, Vec3f{0.0f, 0.0f, 1.0f});
  return Normalized(p);
}

// Read anew for every ray in FireRay and once in Show for the critical angle. 1.54 stands in while
// there is no render view or it has no index slider.
float RenderIndex() {
  return RenderViewInstance && RenderViewInstance->indexSlider ? RenderViewInstance->indexSlider->GetValue() : 1.54f;
}

// The stone the viewer shows: the working copy (the design as last recut),
// or the design itself while no working copy holds triangles.
GemDesign* ShownDesign() {
  // Null when no design is open, so the caller has to test the result.
  if (!CurrentDesign) return nullptr;
  GemDesign& copy = CurrentDesign->EnsureWorkingCopy();
  return copy.triangles.empty() ? CurrentDesign : &copy;
}

bool CommandHeld() { return gKeyboardManager && gKeyboardManager->IsKeyDown(KeyCodes::Command); }

UIImageSelector* MakeButton(UIControl* parent, const char* caption) {
  auto* b = new UIImageSelector(parent, 0.0f, 0.0f, 0.0f, 0.0f, -1.0f, -1.0f);
  b->SetCaption(caption);
  return b;
}

}  // namespace

// The axis must have unit length, or the result is scaled as well as turned. Example: v = (1, 0,
// 0) about z by 90 degrees has c = 0 and s = 1, which leaves z x v = (0, 1, 0).
void RotateAboutAxis(Vec3f& v, const Vec3f& axis, float angle) {
  const float c = std::cos(angle), s = std::sin(angle);
  v = v * c + Cross(axis, v) * s + axis * (Dot(axis, v) * (1.0f - c));
}

// ---------------------------------------------------------------------------
// Tracing
// ---------------------------------------------------------------------------

void LightPathTracer::ComputeTransmissionFrame(LightPathPoint& p, const Vec3f& d, const Vec3f& n) const {
  // Point 0 is read here, so the caller has to set it first. The arrowhead is a pyramid with its
  // tip at P and its base 0.1 back along the ray. Its four base corners lie 0.025 from the ray,
  // and a[6] repeats a[2] to close the fan.
  const Vec3f P = p.points[0];
  const Vec3f u = Perpendicular(d) * 0.025f;
  const Vec3f v = Cross(d, Perpendicular(d)) * 0.025f;
  const Vec3f q = P - d * 0.1f;
  Vec3f* a = p.points;
  a[1] = P;
  a[2] = q + u;
  a[3] = q + v;
  a[4] = q - u;
  a[5] = q - v;
  a[6] = q + u;
  a[7] = P;
  // The rim lies 0.15 from P along n with radius 0.15 * tan(criticalAngle), so the cone's half
  // angle is the critical angle. For 40.5 degrees the radius is about 0.128. As n faces the
  // incoming ray, the cone opens towards the side the ray came from.
  const Vec3f rim = Perpendicular(n) * (0.15f * std::tan(criticalAngle * kPi / 180.0f));
  for (int k = 0; k < 32; ++k) {
    // Every step starts again from the unrotated rim vector, so rounding does not add up around
    // the circle. One step is 11.25 degrees.
    Vec3f r = rim;
    RotateAboutAxis(r, n, static_cast<float>(k) * kPi / 16.0f);
    a[8 + k] = P + n * 0.15f + r;
  }
  // The last rim point becomes a copy of the first, which closes the triangle fan without a gap.
  a[39] = a[8];
}

// Follows one path, not a tree: each call appends its hit and goes on with either the refracted or
// the reflected ray, so the recursion stays at most kMaxSegments deep. The direction must have
// unit length, since the cosines below are plain dot products with it.
void LightPathTracer::TraceRay(LightPath& ray, Vec3f origin, Vec3f direction, const Triangle* previous, int depth,
                               bool inside, bool first, float n, float weight) const {
  // Gives a ray with nothing more to hit a visible tail half a unit long.
  auto endStub = [&] {
    LightPathPoint end;
    end.points[0] = origin + direction * 0.5f;
    ray.points.push_back(end);
  };
  // Outside and not the first segment means that the light has just left the stone. It is not
  // tested against the stone again, so it cannot re-enter through another facet.
  if ((!inside && !first) || !triangles || triangles->empty()) {
    endStub();
    return;
  }
  // A ray trapped by internal reflections ends at its last hit.
  if (depth >= kMaxSegments) return;
  const Triangle* hit = nullptr;
  float best = 1e8f;
  for (const Triangle& t : *triangles) {
    // The ray starts on this triangle, and rounding could otherwise find it again at a distance
    // near zero.
    if (&t == previous) continue;
    // Relies on triangle normals that point out of the stone. From outside no triangle is skipped
    // for its facing; the nearest hit wins.
    if (inside && Dot(t.normal, direction) < 0.0f) continue;  // only exits
    float d = 0.0f;
    if (IntersectRayTriangle(origin, direction, t.corners[0], t.corners[1], t.corners[2], d) && d >= 0.0f &&
        d < best) {
      best = d;
      hit = &t;
    }
  }
  // A first ray that misses the stone ends here with just its start and the stub, and FireRay
  // drops it for having fewer than three points.
  if (!hit) {
    endStub();
    return;
  }
  const Vec3f P = origin + direction * best;
  Vec3f N = hit->normal;
  // Turned against the ray, so that c below is not negative and the same formulas serve for
  // entering and leaving.
  if (Dot(N, direction) > 0.0f) N = -N;
  const float from = inside ? n : 1.0f, to = inside ? 1.0f : n;
  const float eta = from / to;
  LightPathPoint point;
  point.points[0] = P;
  ComputeTransmissionFrame(point, direction, N);
  ray.points.push_back(point);

  // c is the cosine of the angle of incidence and k, by Snell's law, the squared sine of the
  // refracted angle. Above 1 there is no refracted ray. Example: leaving index 1.54 at 45 degrees
  // gives k = 2.37 * 0.5 = 1.19, a total reflection.
  const float c = -Dot(N, direction);
  const float k = eta * eta * (1.0f - c * c);
  float R = 1.0f;
  const bool total = from > to && k > 1.0f;
  if (!total) {
    // Schlick's approximation of the reflected share, taken with the cosine on the side of the
    // lower index: the incident one on entry, the refracted one on leaving. Index 1.54 gives r0 =
    // (0.54 / 2.54)^2, about 0.045. The root is real because k is at most 1 here.
    const float cosine = from <= to ? c : std::sqrt(1.0f - k);
    const float r0 = ((from - to) / (from + to)) * ((from - to) / (from + to));
    R = r0 + (1.0f - r0) * std::pow(1.0f - cosine, 5.0f);
  }
  // Whenever a fair share can pass through, the path refracts and the partial reflection is not
  // followed. The hit is already stored, so a return on the 4 percent limit leaves the path ending
  // at P.
  if (R < 0.999f && !total) {
    if (weight * (1.0f - R) <= 0.04f) return;
    // !inside flips the medium: after entry the search looks for exits, and after leaving the next
    // call adds the stub and stops.
    const Vec3f refracted = Normalized(direction * eta + N * (eta * c - std::sqrt(1.0f - k)));
    TraceRay(ray, P, refracted, hit, depth + 1, !inside, false, n, 1.0f - R);
  } else {
    if (weight * R <= 0.04f) return;
    // Mirrors the direction at the facet. The ray stays in the same medium, so inside is passed on
    // unchanged.
    const Vec3f reflected = direction - N * (2.0f * Dot(N, direction));
    TraceRay(ray, P, reflected, hit, depth + 1, inside, false, n, total ? 1.0f : R);
  }
}

// ---------------------------------------------------------------------------
// Construction and showing
// ---------------------------------------------------------------------------

UILightrayViewer::UILightrayViewer(UIControl* parentControl) : UIMovableDialog(parentControl) {
  fireButton = MakeButton(this, "Fire|Ray");
  clearButton = MakeButton(this, "Clear|Rays");
  transmissionCheck = new UIPropertyCheckbox(this, nullptr, "Show transmission angle");
  topButton = MakeButton(this, "Top|View");
  frontButton = MakeButton(this, "Front|View");
  sideButton = MakeButton(this, "Side|View");
  for (UIControl* c : {static_cast<UIControl*>(fireButton), static_cast<UIControl*>(clearButton),
                       static_cast<UIControl*>(transmissionCheck), static_cast<UIControl*>(topButton),
                       static_cast<UIControl*>(frontButton), static_cast<UIControl*>(sideButton)})
    AddChild(c);
}

// The viewer owns the six controls its constructor made; closeButton is not one of them.
UILightrayViewer::~UILightrayViewer() {
  delete fireButton;
  delete clearButton;
  delete transmissionCheck;
  delete topButton;
  delete frontButton;
  delete sideButton;
}

// Takes raysMutex, which Draw holds while it draws the scene. The mutex is not recursive, so this
// must not be called from DrawScene or DrawRays.
void UILightrayViewer::ClearRays() {
  std::lock_guard lock(raysMutex);
  rays.clear();
}

void UILightrayViewer::Show() {
  // A second call while the dialog is open changes nothing, so the rays fired so far stay.
  if (IsShown()) return;
  ClearRays();
  triangles.clear();
  if (CurrentDesign) {
    // The working copy may be recut on another thread: its owner's lock first.
    std::unique_lock lock(*CurrentDesign);
    GemDesign& copy = CurrentDesign->EnsureWorkingCopy();
    if (!copy.triangles.empty()) {
      // Rotation by zero fetches the triangles as they lie. The tracer works on this list until
      // the dialog is next shown.
      copy.GetRotatedTriangles(triangles, 0.0f, 0.0f);
    } else {
      lock.unlock();
      CurrentDesign->GetRotatedTriangles(triangles, 0.0f, 0.0f);
    }
  }
  const float n = RenderIndex();
  // At an index of 1 or less there is no total reflection and asin(1 / n) may have no value, hence
  // 90 degrees. The angle shapes the cones alone; TraceRay decides total reflection from the index
  // itself. 1.54 gives about 40.5 degrees.
  criticalAngle = n > 1.0f ? std::asin(1.0f / n) * 180.0f / kPi : 90.0f;
  LayoutWindow();
  UIDialog::Show();
}

// Sets the goal only; StepCamera brings the shown rotation there over the next frames.
void UILightrayViewer::SetTargetRotation(float x, float z) {
  targetX = x;
  targetZ = z;
}

// Sets shown and target rotation together, so the view jumps without easing.
void UILightrayViewer::ResetView() {
  rotating = 0;
  lastRotate[0] = lastRotate[1] = 0.0f;
  rotationX = targetX = rotationZ = targetZ = 0.0f;
}

// An x rotation of -90 degrees turns the stone's z axis upright on the screen, and the side view
// adds a quarter turn about that axis. A second press of the fire button disarms it.
bool UILightrayViewer::OnNotify(UIControl* sender, int) {
  if (sender == closeButton) Hide();
  else if (sender == topButton) SetTargetRotation(0.0f, 0.0f);
  else if (sender == frontButton) SetTargetRotation(-90.0f, 0.0f);
  else if (sender == sideButton) SetTargetRotation(-90.0f, 90.0f);
  else if (sender == fireButton) fireArmed = fireArmed ? 0 : 1;
  else if (sender == clearButton) ClearRays();
  return true;
}

// ---------------------------------------------------------------------------
// Camera and firing
// ---------------------------------------------------------------------------

float UILightrayViewer::ViewportAspect() const {
  const float w = viewArea.right - viewArea.left, h = viewArea.bottom - viewArea.top;
  return h > 0.0f ? w / h : 1.0f;
}

void UILightrayViewer::StepCamera(float frameDelta) {
  // s is the part of the remaining angle that is kept in this frame. A frameDelta of 0.05 gives
  // about 0.57; below about 0.033 it stays at 0.7 and from about 0.1 on at 0.2, so a long frame
  // cannot overshoot the target.
  const float s = std::clamp(0.9462687f - 7.4626865f * frameDelta, 0.2f, 0.7f);
  rotationX = targetX + (rotationX - targetX) * s;
  rotationZ = targetZ + (rotationZ - targetZ) * s;
  // Within a thousandth of a degree the camera lands on its target and comes
  // to rest (easing towards 0 would otherwise go on in ever smaller steps).
  if (std::fabs(rotationX - targetX) < kCameraRestDegrees) rotationX = targetX;
  // OwnStateMayChange compares shown and target angles for equality, so it reports rest only once
  // both have landed exactly.
  if (std::fabs(rotationZ - targetZ) < kCameraRestDegrees) rotationZ = targetZ;
}

void UILightrayViewer::ScreenPointToRay(Vec3f& origin, Vec3f& direction, float x, float y) const {
  const float w = viewArea.right - viewArea.left, h = viewArea.bottom - viewArea.top;
  const float cx = 0.5f * (viewArea.left + viewArea.right), cy = 0.5f * (viewArea.top + viewArea.bottom);
  // Parallel projection: the pointer moves the origin, and the direction is the same for the whole
  // view. In a square view at zoom 1.5 the right edge gives u = 1.5. v is reversed because screen
  // y grows downwards.
  const float u = w > 0.0f ? 2.0f * zoom * ViewportAspect() * (x - cx) / w : 0.0f;
  const float v = h > 0.0f ? 2.0f * zoom * (cy - y) / h : 0.0f;
  origin = {u, v, 10.0f};
  direction = {0.0f, 0.0f, -1.0f};
  // Undoes the rotations of DrawScene with negated angles, x before z. The order matters, because
  // there the z rotation acts on the stone first. The copies q and r are needed as each new
  // coordinate uses two old ones.
  const float a = -rotationX * kPi / 180.0f, b = -rotationZ * kPi / 180.0f;
  for (Vec3f* p : {&origin, &direction}) {
    const Vec3f q = *p;
    *p = {q.x, q.y * std::cos(a) - q.z * std::sin(a), q.y * std::sin(a) + q.z * std::cos(a)};
    const Vec3f r = *p;
    *p = {r.x * std::cos(b) - r.y * std::sin(b), r.x * std::sin(b) + r.y * std::cos(b), r.z};
  }
}

void UILightrayViewer::FireRay(float x, float y) {
  Vec3f origin, direction;
  ScreenPointToRay(origin, direction, x, y);
  LightPath ray;
  LightPathPoint start;
  start.points[0] = origin;
  ray.points.push_back(start);
  LightPathTracer tracer{&triangles, criticalAngle};
  tracer.TraceRay(ray, origin, direction, nullptr, 0, false, true, RenderIndex(), 1.0f);
  // The trace began 10 units in front of the view, so the drawn start is moved to 1.25 before the
  // first hit. This must follow the trace, which supplies that hit.
  if (ray.points.size() > 1) ray.points[0].points[0] = ray.points[1].points[0] - direction * 1.25f;
  // Three points are the start, the entry and at least one more, so misses are not kept. The
  // button is disarmed either way.
  if (ray.points.size() >= 3) rays.push_back(std::move(ray));
  fireArmed = 0;
}

// ---------------------------------------------------------------------------
// Input
// ---------------------------------------------------------------------------

bool UILightrayViewer::InViewArea(float x, float y) const {
  return x >= viewArea.left && x <= viewArea.right && y >= viewArea.top && y <= viewArea.bottom;
}

UIControl* UILightrayViewer::HitTest(int pointer, float x, float y) {
  for (UIControl* child : children)
    if (UIControl* hit = child->HitTest(pointer, x, y)) return hit;
  const bool inside = x >= window.left && x <= window.right && y >= window.top && y <= window.bottom;
  return inside ? this : nullptr;
}

bool UILightrayViewer::OnPointerDown(int pointer, float x, float y) {
  // The order decides: a title bar drag comes first, then presses outside the view are swallowed,
  // then a double click resets the view, even with the fire button armed. What is left turns the
  // stone or fires.
  if (BeginDrag(x, y)) return true;
  if (!InViewArea(x, y)) return true;
  if (IsDoubleClick(doubleClick, pointer, x, y)) {
    SetTargetRotation(0.0f, 0.0f);
    rotating = 0;
  } else if (!fireArmed && !CommandHeld()) {
    rotating = 1;
    lastRotate[0] = x;
    lastRotate[1] = y;
  } else {
    FireRay(x, y);
  }
  return true;
}

bool UILightrayViewer::OnPointerMove(int pointer, float x, float y) {
  if (dragging) return UIMovableDialog::OnPointerMove(pointer, x, y);
  if (rotating) {
    // Half a degree per unit of pointer travel, scaled by zoom so that a closer view turns more
    // slowly: 10 units at zoom 1.5 make 7.5 degrees. The target moves and the shown view eases
    // after it.
    targetX += (y - lastRotate[1]) * 0.5f * zoom;
    targetZ += (x - lastRotate[0]) * 0.5f * zoom;
    lastRotate[0] = x;
    lastRotate[1] = y;
  }
  return true;
}

bool UILightrayViewer::OnPointerUp(int pointer, float x, float y) {
  rotating = 0;
  return UIMovableDialog::OnPointerUp(pointer, x, y);
}

void UILightrayViewer::OnScroll(int steps, float x, float y) {
  // zoom is the half height of the view in stone units, so a smaller value shows the stone larger.
  if (InViewArea(x, y)) zoom = std::clamp(zoom + 0.1f * static_cast<float>(steps), 0.1f, 1.5f);
}

bool UILightrayViewer::OnKey(KeyCode code) {
  switch (code) {
    case '1': SetTargetRotation(0.0f, 0.0f); return true;
    case '2': SetTargetRotation(-90.0f, 0.0f); return true;
    case '3': SetTargetRotation(-90.0f, 90.0f); return true;
    case 'D':
    case 'd':
      if (CommandHeld()) ClearRays();
      return false;  // the key goes on up the parent chain
    default: return false;
  }
}

// ---------------------------------------------------------------------------
// Layout and drawing
// ---------------------------------------------------------------------------

void UILightrayViewer::LayoutWindow() {
  // Runs on showing and again in every Draw, so the rectangles used for hit tests follow changes
  // of the metrics or the screen height.
  const float m = UIMetrics[MetricMargin], u = UIMetrics[MetricUnit], m9 = UIMetrics[MetricPanelButton];
  const float m11 = UIMetrics[MetricButton];
  const float w = std::min(38.0f * u, 800.0f), h = std::min(30.0f * u, VirtualScreenHeight);
  PlacePanel(w, h);
  window = {left, top, right, bottom};
  titleBar = {left, top, right, top + 3.0f * m + UIMetrics[MetricDialogText]};
  // The view is a square of 0.7 of the window's width, moved down by half the title bar's height
  // to sit centred in the space below it.
  const float side = 0.7f * w, vx = centreX, vy = centreY + 0.5f * (titleBar.bottom - titleBar.top);
  viewArea = {vx - 0.5f * side, vy - 0.5f * side, vx + 0.5f * side, vy + 0.5f * side};
  const float L = left, T = top, R = right, bw = 2.5f * m11;
  fireButton->SetPosition(L + 1.5f * m11, T + m9 + m11, bw, m11);
  clearButton->SetPosition(L + 1.5f * m11, T + m9 + 2.5f * m11, bw, m11);
  const float vxr = R - m - 1.25f * m11;
  topButton->SetPosition(vxr, T + m9 + m11, bw, m11);
  frontButton->SetPosition(vxr, T + m9 + 2.5f * m11, bw, m11);
  sideButton->SetPosition(vxr, T + m9 + 4.0f * m11, bw, m11);
  closeButton->SetPosition(R - 0.5f * m11 - m, T + 0.5f * m11 + m, m11, m11);
  // Draw passes the same place and width to DrawRow; change both together, or the row is drawn
  // where it does not react.
  transmissionCheck->PlaceRow(L + m, bottom - 2.0f * u, 0.33f * w);
}

void UILightrayViewer::DrawRays() {
  // Expects the camera set by DrawScene and raysMutex held by Draw. The arrays here supply
  // positions without texture coordinates, so texturing is off until the end.
  glClear(GL_DEPTH_BUFFER_BIT);  // the rays lie over the stone
  glDisable(GL_TEXTURE_2D);
  glDisableClientState(GL_TEXTURE_COORD_ARRAY);
  std::vector<Vec3f> strip;
  for (const LightPath& ray : rays) {
    strip.clear();
    // Point 0 of each vertex is copied out because the 40 points of a LightPathPoint lie between
    // one and the next.
    for (const LightPathPoint& p : ray.points) strip.push_back(p.points[0]);
    glLineWidth(2.0f);
    glColor4fv(ThemeColours[ColourGraphCurve3]);
    glVertexPointer(3, GL_FLOAT, 0, strip.data());
    glDrawArrays(GL_LINE_STRIP, 0, static_cast<GLsizei>(strip.size()));
    glLineWidth(LineWidth);
    // Leaves out the first and last point, whose frames may be unfilled. A path of start, entry,
    // bounce, exit and stub gets arrowheads at 1, 2 and 3.
    for (size_t i = 1; i + 1 < ray.points.size(); ++i) {
      const LightPathPoint& p = ray.points[i];
      glColor4fv(ThemeColours[ColourOutline]);
      glVertexPointer(3, GL_FLOAT, 0, &p.points[1]);
      glDrawArrays(GL_TRIANGLE_FAN, 0, 6);
      // No cone at the entry, index 1. The cones are added to the picture without writing depth,
      // so that overlapping ones do not hide each other; blending and depth writes are then put
      // back.
      if (transmissionCheck->checked && i > 1) {
        glBlendFunc(GL_ONE, GL_ONE);
        glDepthMask(GL_FALSE);
        glColor4fv(ThemeColours[ColourGraphGrid]);
        glVertexPointer(3, GL_FLOAT, 0, &p.points[7]);
        glDrawArrays(GL_TRIANGLE_FAN, 0, 33);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glDepthMask(GL_TRUE);
      }
    }
  }
  glEnable(GL_TEXTURE_2D);
  glEnableClientState(GL_TEXTURE_COORD_ARRAY);
}

void UILightrayViewer::DrawScene() {
  if (!BeginToolView(viewArea, zoom, 10.0)) return;
  auto camera = [&](float towardViewer) {
    glLoadIdentity();
    glTranslatef(0.0f, 0.0f, -7.5f + towardViewer);
    glRotatef(rotationX, 1.0f, 0.0f, 0.0f);
    glRotatef(rotationZ, 0.0f, 0.0f, 1.0f);
    glTranslatef(0.0f, 0.0f, 0.1f);
  };
  camera(0.0f);
  glClear(GL_DEPTH_BUFFER_BIT);
  glEnable(GL_DEPTH_TEST);
  GemDesign* design = ShownDesign();
  if (design) {
    glEnable(GL_LIGHTING);
    glEnable(GL_LIGHT0);
    glEnable(GL_COLOR_MATERIAL);
    glColor4fv(ThemeColours[ColourDesignSurface]);
    design->DrawMesh();
    glDisable(GL_COLOR_MATERIAL);
    glDisable(GL_LIGHT0);
    glDisable(GL_LIGHTING);
    // The outlines lie in the facets' own planes. Moving them 0.02 towards the viewer keeps the
    // depth test from breaking them up.
    camera(0.02f);
    const float* lines = ThemeColours[ColourDesignLines];
    // Two passes: without the depth test all edges appear at a quarter of their opacity, then the
    // visible ones are drawn over them in full. Hidden edges thus stay faint.
    glDisable(GL_DEPTH_TEST);
    glColor4f(lines[0], lines[1], lines[2], 0.25f * lines[3]);
    design->DrawFacetOutlines();
    glEnable(GL_DEPTH_TEST);
    glColor4fv(lines);
    design->DrawFacetOutlines();
  }
  DrawRays();
  EndToolView();
  glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
  glDisable(GL_DEPTH_TEST);
}

void UILightrayViewer::Draw() {
  StepCamera(FrameDelta);
  LayoutWindow();
  const float m = UIMetrics[MetricMargin], u = UIMetrics[MetricUnit];
  const float m15 = UIMetrics[MetricDialogText], m17 = UIMetrics[MetricSmallText], m18 = UIMetrics[MetricSmallestText];
  for (UIImageSelector* b : {fireButton, clearButton, topButton, frontButton, sideButton}) {
    // The same condition as in OnPointerDown, so the button lights up whenever a click in the view
    // would fire.
    const bool lit = b == fireButton && (fireArmed || CommandHeld());
    b->SetColour(ThemeColours[lit ? ColourAccent75 : ColourButton]);
    for (int i = 0; i < 4; ++i) b->captionColour[i] = ThemeColours[ColourButtonText][i];
    b->captionSize = m18;
    b->captionOffsetY = -0.5f * m18;
  }

  DrawViewBeneath(true);
  DrawPlainFill(window.left, window.top, window.right, window.bottom, ThemeColours[ColourDialogPanel]);
  DrawPlainFill(titleBar, ThemeColours[ColourDialogTitleBar]);
  DrawRectOutlineV(window, ThemeColours[ColourOutline]);
  if (UIFont) {
    UIFont->SetColour(ThemeColours[ColourDialogText]);
    UIFont->DrawText("Light Path Viewer", 0, window.left + 2.0f * m, window.top + 0.5f * m15 - m, m15);
  }
  {
    // Rays run off to the view's edges: they stay inside the view and below
    // the title bar.
    std::lock_guard lock(raysMutex);
    PushClipRect({window.left, titleBar.bottom, window.right, window.bottom});
    PushClipRect(viewArea);
    DrawScene();
    PopClipRect();
    PopClipRect();
  }
  BindControlsAtlas();
  UIDialog::Draw();
  transmissionCheck->DrawRow(window.left + m, window.bottom - 2.0f * u, 0.33f * (window.right - window.left));
  if (UIFont) {
    UIFont->SetColour(ThemeColours[ColourLabelText]);
    UIFont->DrawText("Tip: Ctrl-click to add rays, Ctrl-D to clear.", 2, window.right - 2.0f * m,
                     window.bottom - 2.0f * m17, m17);
    // The font is shared, so its colour is set back to black for whoever draws next.
    UIFont->SetColourRGBA(0.0f, 0.0f, 0.0f, 1.0f);
  }
}
