#pragma once
// The design view on the editor fixture: an 800 x 480 window (pixels and
// virtual units coincide), the view laid out in the normal layout and
// published as DesignViewInstance, a press clock the tests set, and the
// forward projection of the camera for aiming at points of the design.

#include <cmath>
#include <memory>

#include "base/AppState.h"
#include "editor/DesignView.h"
#include "editor/EdgeMeetpointDialog.h"
#include "framework/Clock.h"
#include "framework/gl/UIResources.h"
#include "framework/ui/UIClock.h"
#include "tests/editor/EditorTestSupport.h"

namespace editortest {

inline float gPressTime = 100.0f;
inline float TestPressClock() { return gPressTime; }

class DesignViewFixture : public EditorFixture {
 protected:
  void SetUp() override {
    WindowPixelWidth = 800;
    WindowPixelHeight = 480;
    VirtualScreenHeight = 480.0f;
    TouchScreenMode = 0;
    UIMetrics = UIMetricsTable{};
    UIPressClock = TestPressClock;
    gPressTime = 100.0f;
    EditorFixture::SetUp();
    view = std::make_unique<DesignView>(nullptr);
    DesignViewInstance = view.get();
  }
  void TearDown() override {
    if (view && view->edgeDialog->IsShown()) view->edgeDialog->Hide();
    if (DesignViewInstance == view.get()) DesignViewInstance = nullptr;
    view.reset();
    UIPressClock = GetSecondsInHour;
    TouchScreenMode = 0;
    EditorFixture::TearDown();
  }

  // Where a design point appears on the virtual screen, through the camera
  // (tilt about x after spin about z, orthographic box of half height zoom).
  void Project(const Vec3d& p, float& x, float& y, float& depth) const {
    const DesignView& v = *view;
    constexpr double kDeg = 3.14159265358979323846 / 180.0;
    const double cs = std::cos(v.spin * kDeg), ss = std::sin(v.spin * kDeg);
    const double ct = std::cos(v.tilt * kDeg), st = std::sin(v.tilt * kDeg);
    const double x1 = cs * p.x - ss * p.y, y1 = ss * p.x + cs * p.y, z1 = p.z;
    const double y2 = ct * y1 - st * z1, z2 = st * y1 + ct * z1;
    const float top3 = v.Top3(), bottom3 = v.Bottom3();
    const float w = v.view.right - v.view.left, h = bottom3 - top3;
    const double hh = v.zoom, hw = hh * w / h;  // window pixels equal virtual units
    x = static_cast<float>(v.view.centreX + x1 / hw * w * 0.5);
    y = static_cast<float>((top3 + bottom3) * 0.5 - y2 / hh * h * 0.5);
    depth = static_cast<float>(z2);  // towards the viewer
  }

  // A press and release by pointer 0, moving by (dx, dy) in between.
  void Tap(float x, float y, float dx = 0, float dy = 0) {
    gPressTime += 1.0f;  // never a double click
    view->OnPointerDown(0, x, y);
    if (dx != 0 || dy != 0) view->OnPointerMove(0, x + dx, y + dy);
    view->OnPointerUp(0, x + dx, y + dy);
  }

  void Notify(UIControl* sender) { view->OnNotify(sender, UIEvents::Pressed); }

  std::unique_ptr<DesignView> view;
};

}  // namespace editortest
