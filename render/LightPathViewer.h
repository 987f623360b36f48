#pragma once
// Tools > Light Path Viewer: the modal dialog that shows the current design
// as a shaded solid in a small 3-D view and follows single rays of light
// through it. A Ctrl-click (or a click after "Fire|Ray") on the stone fires
// a ray from the camera: it refracts on entry, reflects inside for as long
// as total internal reflection holds and leaves through the first facet it
// refracts through. Every facet hit gets an arrowhead and, optionally, the
// escape cone of the material's critical angle. Main thread only.

#include <cstdint>
#include <mutex>
#include <vector>

#include "framework/gl/DrawPrimitives.h"
#include "framework/ui/DoubleClickTracker.h"
#include "framework/ui/UIMovableDialog.h"
#include "model/Triangle.h"
#include "model/Vec3.h"

class UIImageSelector;
class UIPropertyCheckbox;

// One vertex of a ray: point 0 the polyline vertex P; at a facet hit also
// points 1 to 6 the arrowhead at P (a fan) and 7 to 39 the escape cone (apex
// P, then a closed rim of 32 points). Start and end points fill point 0 only.
struct LightPathPoint {
  static constexpr int kCount = 40;
  Vec3f points[kCount] = {};
};

struct LightPath {
  std::vector<LightPathPoint> points;  // start outside, entry, later hits, end
};

// Rodrigues rotation of v about the unit axis by angle radians.
void RotateAboutAxis(Vec3f& v, const Vec3f& axis, float angle);

// Follows rays through a triangle list (the tracing half of the viewer; no GL).
struct LightPathTracer {
  // A ray caught on a closed path of internal reflections ends here.
  static constexpr int kMaxSegments = 100;

  const std::vector<Triangle>* triangles = nullptr;
  float criticalAngle = 40.0f;  // degrees, for the escape cones

  // Appends the points of the segment from origin along the unit direction
  // and of every segment after it.
  void TraceRay(LightPath& ray, Vec3f origin, Vec3f direction, const Triangle* previous, int depth, bool inside,
                bool first, float refractiveIndex, float weight) const;
  // Points 1 to 39 of p for a hit at P with incoming d and facing normal n.
  void ComputeTransmissionFrame(LightPathPoint& p, const Vec3f& d, const Vec3f& n) const;
};

class UILightrayViewer : public UIMovableDialog {
 public:
  explicit UILightrayViewer(UIControl* parent);
  ~UILightrayViewer() override;

  // Clears the rays, takes the working copy's triangles and the critical
  // angle of the render view's refractive index.
  void Show() override;
  bool OnNotify(UIControl* sender, int event) override;
  UIControl* HitTest(int pointerId, float x, float y) override;
  bool OnPointerDown(int pointerId, float x, float y) override;
  bool OnPointerMove(int pointerId, float x, float y) override;
  bool OnPointerUp(int pointerId, float x, float y) override;
  void OnScroll(int steps, float x, float y) override;
  bool OnKey(KeyCode code) override;
  void Draw() override;
  // The camera easing towards its target view.
  bool OwnStateMayChange() override { return rotationX != targetX || rotationZ != targetZ; }

  void ClearRays();
  // Traces the camera ray of a view-area point; keeps it when it met the stone.
  void FireRay(float x, float y);
  void ScreenPointToRay(Vec3f& origin, Vec3f& direction, float x, float y) const;
  // Window, title bar, view area and control places; needs no GL.
  void LayoutWindow();
  // Shown rotations a frame's step toward the targets.
  void StepCamera(float frameDelta);
  void ResetView();
  void SetTargetRotation(float x, float z);
  bool InViewArea(float x, float y) const;

  std::vector<LightPath> rays;
  int32_t rotating = 0;
  float lastRotate[2] = {};
  float rotationX = 0.0f, targetX = 0.0f;
  float rotationZ = 0.0f, targetZ = 0.0f;
  float zoom = 1.5f;
  float criticalAngle = 0.0f;
  UIRect window = {0.0f, 0.0f, 0.0f, 0.0f};
  UIRect viewArea = {0.0f, 0.0f, 0.0f, 0.0f};
  UIImageSelector* fireButton = nullptr;
  UIImageSelector* clearButton = nullptr;
  UIPropertyCheckbox* transmissionCheck = nullptr;  // "Show transmission angle"
  UIImageSelector* topButton = nullptr;
  UIImageSelector* frontButton = nullptr;
  UIImageSelector* sideButton = nullptr;
  uint8_t fireArmed = 0;
  DoubleClickTracker doubleClick{5.0f};
  std::vector<Triangle> triangles;
  std::mutex raysMutex;

 private:
  void DrawScene();
  void DrawRays();
  float ViewportAspect() const;
};
