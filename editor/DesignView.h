#pragma once
// DesignView: the 3-D view of the design being edited, in the middle column
// above the render view (the left and middle columns in the Design layout).
// It draws the design's working copy shaded and/or as a wireframe, the cut
// the current calculator proposes with its plane markers, the meet points,
// index markers round the girdle and the key measurements. Dragging turns
// it, the wheel and two fingers zoom, a double press looks straight at the
// side being cut.
//
// Its tools: a tap selects a facet; Add Meet picks a vertex (or an edge,
// through the edge meetpoint dialog) as a meet point of the current cut
// calculator; Delete and Frost act on the selected facet; the starting-ratios
// mode replaces the untouched rough block by a block of chosen proportions.
//
// One instance, made by the panel wiring and reached through
// DesignViewInstance (app/Panels.h). Files: DesignView.cpp (state, camera,
// input, drawing), DesignViewTools.cpp (pick ray, picks, toolbar, touch
// cursor). Main thread only.
//
// Locking: the 3-D pass holds CurrentDesign's lock and draws its working
// copy (whose drawing calls lock the copy: owner, then copy). Every write of
// the working copy made here (restore, starting block) holds the owner's
// lock too, since the recorded-animation thread reads the working copy under
// it.

#include <cstdint>
#include <string>
#include <vector>

#include "app/Settings.h"
#include "framework/ui/DoubleClickTracker.h"
#include "framework/ui/UIControl.h"
#include "editor/RenderInset.h"
#include "model/Vec3.h"

class UIImageSelector;
class UINumericEdit;
class UISelectEdgeMeetpointDialog;

// A rectangle with its centre, as the view keeps its three.
struct ViewRect {
  float left = 0, top = 0, right = 0, bottom = 0, centreX = 0, centreY = 0;
  void Set(float l, float t, float r, float b) {
    left = l, top = t, right = r, bottom = b;
    centreX = (l + r) * 0.5f;
    centreY = (t + b) * 0.5f;
  }
};

class DesignView : public UIControlCollection {
 public:
  enum DragMode : uint32_t { DragNone = 0, DragRotate = 1, DragTouchCursor = 2 };
  static constexpr float kResetZoom = 1.4f;
  static constexpr float kMaxZoom = 1.5f;
  // What MAX_ZOOM_RATIO gives when it is missing or unusable.
  static constexpr float kDefaultZoomRatio = Settings::kMaxZoomRatio.defaultValue;

  explicit DesignView(UIControl* parent);
  ~DesignView() override;

  // ==== State, layout, camera and input (DesignView.cpp) =====================

  void ResetState();
  void Layout();
  void SetMaximized(bool flag);
  void LayoutToolbar();
  void ReloadResources() {}

  // The 3-D area (the view rectangle less the title and toolbar strips).
  float Top3() const;
  float Bottom3() const;
  // True when the 3-D area has a positive width and height: otherwise the
  // 3-D pass and the picks are skipped.
  bool HasDrawArea() const;
  // Half sizes of the drawn box (with the pinch ratio) for this frame.
  float HalfHeight() const { return zoom * pinchRatio; }

  UIControl* HitTest(int pointerId, float x, float y) override;
  void OnPointerEnter(float x, float y) override;
  void OnPointerHover(float x, float y) override;
  void OnPointerLeave(float x, float y) override;
  bool OnPointerDown(int pointerId, float x, float y) override;
  bool OnPointerMove(int pointerId, float x, float y) override;
  bool OnPointerUp(int pointerId, float x, float y) override;
  void OnScroll(int steps, float x, float y) override;
  void Draw() override;
  // The maximize slide, and the preview fading out (held in Add Meet mode).
  bool OwnStateMayChange() override { return slideProgress < 1.0f || (!addMeetMode && previewTimer > 0.0f); }

  // The per-frame state that needs no GL: the rough-block test, the slide
  // step, the toolbar's captions, colours, visibility and places, and the
  // preview timer. Draw runs it first.
  void UpdateFrame();

  // ==== Tools (DesignViewTools.cpp) ==========================================

  // The pick ray through a virtual-screen point, in design coordinates: the
  // exact inverse of the camera (pinch ratio not applied). False, with
  // nothing written, when the 3-D area is empty.
  bool PickRay(float x, float y, Vec3f& origin, Vec3f& direction) const;
  // A vertex or an edge under the point as a meet point; ends Add Meet mode.
  void PickMeetPoint(float x, float y);
  // A tap outside Add Meet mode: the facet under the point becomes selected.
  void PickFacet(float x, float y);
  bool OnNotify(UIControl* sender, int event) override;
  void DrawTouchCursor();
  // The touch cursor's drag handle: in a handle drag where the offset keeps
  // it, else towards the middle of the view from the cursor's third of it.
  void PlaceTouchHandle();
  // The clear-meets caption for a count of meet points.
  static std::string ClearMeetsCaption(int count);

  // ==== Fields ================================================================

  UIProxyRect* renderInset = nullptr;  // hands presses in the lower-left square on
  RenderInset* renderView = nullptr;   // the render view, handed over by the composition unit
  UIImageSelector* maximizeButton = nullptr;
  UIImageSelector* solidButton = nullptr;
  UIImageSelector* wireframeButton = nullptr;
  UIImageSelector* hiddenLinesButton = nullptr;
  UIImageSelector* addMeetButton = nullptr;
  UIImageSelector* clearMeetsButton = nullptr;
  UIImageSelector* addButton = nullptr;
  UIImageSelector* deleteFacetButton = nullptr;
  UIImageSelector* frostFacetButton = nullptr;
  UIImageSelector* startingRatiosButton = nullptr;
  UIImageSelector* cancelButton = nullptr;  // "X"
  UIImageSelector* okButton = nullptr;

  uint32_t dragMode = DragNone;
  float lastX = 0, lastY = 0;
  float tilt = -90.0f, spin = 0.0f;
  float zoom = kResetZoom;
  float minZoom = 1.0f / kDefaultZoomRatio;
  float dragDistance = 0;
  float pressX = 0, pressY = 0;
  float previewTimer = 0;
  uint8_t maximized = 0;
  uint8_t cursorShown = 0;
  uint8_t addMeetMode = 0;
  uint8_t edgePointShown = 0;
  Vec3f edgePoint;
  float cursorX = 0, cursorY = 0;
  ViewRect handle;
  float handleOffsetX = 0, handleOffsetY = 0;
  ViewRect view, slideStart, slideTarget;
  float slideProgress = 1.0f;
  uint8_t tapAllowed = 1;
  uint8_t pinching = 0;
  uint32_t pointersDown = 0;
  int32_t firstPointer = -1, secondPointer = -1;
  float pinchStartDistance = 0, pinchRatio = 1.0f;
  float firstX = 0, firstY = 0, secondX = 0, secondY = 0;
  DoubleClickTracker doubleClick{5.0f};
  uint8_t solid = 1, wireframe = 1, hiddenLines = 0, indexMarkers = 1;
  uint8_t startingRatiosMode = 0;
  UISelectEdgeMeetpointDialog* edgeDialog = nullptr;
  UINumericEdit* widthEdit = nullptr;   // "W"
  UINumericEdit* lengthEdit = nullptr;  // "L"
  UINumericEdit* heightEdit = nullptr;  // "H"

  // Set by UpdateFrame: the design is the untouched rough block this frame.
  uint8_t designUntouched = 0;
  // The view's text colour this frame (theme colour 2 or 3).
  float textColour[4] = {1, 1, 1, 1};
  char clearMeetsCaption[32] = {};

 private:
  // The rectangle of the normal or the maximized layout.
  ViewRect LayoutRect(bool maximizedLayout) const;
  void PlaceToolbar();
  bool VisibleOnly() const { return solid && !hiddenLines; }
  void Draw3D();
  void DrawTexts();
  // The working copy := the design (the "X" of the starting-ratios mode).
  void RestoreWorkingCopy();
  // A block of half sizes x, y, z in the working copy.
  void SetStartingRatios(double x, double y, double z);
  void CommitStartingRatios();
  void ReadStartingRatios();
};

// The minimum zoom for a MAX_ZOOM_RATIO setting: its reciprocal, with 0, a
// negative, a non-finite value or one below 2/3 (which would put the
// minimum above the maximum zoom of 1.5) taken as 10.
float MinZoomForRatio(float ratio);

// The index markers round the girdle for a gear: as many as the largest
// divisor of the tooth count from 2 to 16 (one when there is none), labelled
// "<teeth>" and then by their tooth numbers.
std::vector<std::string> IndexMarkerLabels(int teeth);
// Opacity of the index markers for the side being cut (0 pavilion, 1 crown)
// and the view's tilt: 1 within 10 degrees of looking straight at that side,
// fading to 0 at 15.
float IndexMarkerVisibility(int side, float tilt);

// The fraction t in [0, 1] of the point A + t (B - A) of segment AB nearest
// to the line through origin along direction; 0 when A equals B. With AB
// parallel to the line, the point nearest to the origin.
float EdgeFractionNearestRay(const Vec3f& origin, const Vec3f& direction, const Vec3f& a, const Vec3f& b);
