// The composition unit: what MainView creates, published and connected.
//
// Adding a panel or dialog X of a subsystem library:
//  1. The panel's own folder holds X (e.g. editor/IndexWheelView.{h,cpp}) and
//     its tests are in tests/<subsystem>/. It includes what lies below it:
//     app/MainView.h for PushUndo, SetEditedTier and the other commands,
//     base/DocumentState.h, model/GemDesign.h (CurrentDesign), app/Panels.h.
//  2. Here, the one place: fill X's create hook in AppWiring below. It
//     creates X with the MainView as parent, publishes X's global pointer of
//     app/Panels.h if it has one, hands X the interfaces of the panels made
//     before it that X calls across (or hands itself to them), and returns
//     X's link (app/PanelWiring.h) with the control, a destroy hook that
//     deletes X and clears its pointer, and one hook per call that MainView
//     makes into X. A first panel of a library adds that library to LIBS in
//     wiring/CMakeLists.txt.
//  Nothing in app changes: the link already lists what MainView calls, and
//  MainView calls it at its place.
//
// A sketch, for the index wheel:
//
//   wiring.createIndexWheel = [](MainView& view) {
//     auto* wheel = new IndexWheelView(&view);
//     IndexWheelViewInstance = wheel;
//     IndexWheelLink link;
//     link.control = wheel;
//     link.destroy = [wheel] { delete wheel; IndexWheelViewInstance = nullptr; };
//     link.Layout = [wheel] { wheel->Layout(); };
//     link.ResetState = [wheel] { wheel->ResetState(); };
//     ...
//     return link;
//   };
//
// A call that goes up across libraries (the design view handing presses to
// the render view's inset, the instructions view showing the falling-gems
// game) goes through a small interface that the lower library declares (say
// editor/RenderInset.h) and the higher panel implements; the higher panel's
// create hook here hands it over (DesignViewInstance->renderInset = render).

#include "wiring/AppWiring.h"

#include "app/MainView.h"
#include "app/PanelWiring.h"
#include "app/Panels.h"
#include "render/RenderView.h"
#include "render/UITiltPerformanceDialog.h"

namespace {

PanelWiring BuildAppWiring() {
  PanelWiring wiring;
  // The hooks are filled here in the order of PanelWiring's fields, which is
  // the order MainView creates them; an unset hook leaves that panel out.

  wiring.createRenderView = [](MainView& view) {
    auto* render = new RenderView(&view);  // makes RayTracerInstance
    RenderViewInstance = render;
    RenderViewLink link;
    link.control = render;
    link.destroy = [render] {
      delete render;  // saves the settings and stops the ray tracer
      RenderViewInstance = nullptr;
    };
    link.Layout = [render] { render->Layout(); };
    link.ReloadResources = [render] { render->ReloadResources(); };
    link.ResetToDefaults = [render] { render->ResetToDefaults(); };
    link.SetMaximized = [render](bool flag) { render->SetMaximized(flag); };
    link.IsMaximized = [render] { return render->IsMaximized(); };
    link.MatchDesignMaterial = [render](const RenderProperties& block) { render->MatchDesignMaterial(block); };
    link.SetBackgroundColor = [render](const float* rgba) { render->SetBackgroundColor(rgba); };
    link.SaveSettings = [render] { render->SaveSettings(); };
    link.RequestRender = [render] { render->RequestRender(); };
    link.FillWriterSettings = [render](WriterSettings& settings) { render->FillWriterSettings(settings); };
    return link;
  };

  wiring.createTiltPerformance = [](MainView& view) {
    auto* tilt = new UITiltPerformanceDialog(&view);
    TiltPerformanceLink link;
    link.control = tilt;
    link.dialog = tilt;
    link.destroy = [tilt] { delete tilt; };
    link.ReloadResources = [tilt] { tilt->ReloadResources(); };
    return link;
  };

  return wiring;
}

}  // namespace

const PanelWiring& AppWiring() {
  static const PanelWiring wiring = BuildAppWiring();
  return wiring;
}

void InstallAppWiring() { SetPanelWiring(&AppWiring()); }
