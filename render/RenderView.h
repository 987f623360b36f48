#pragma once
// The render panel: the current design ray-traced for a material and a
// lighting model, with the "Gem Properties" and "Render Options" rows, the
// two rotation sliders and the maximize button. It owns the RayTracer
// (RayTracerInstance), the material library and the lighting-model list that
// the other rendering tools take from it.
//
// Three states: docked below the design view, maximized (layout "Render",
// with the property list, the rotation rows and the "Save Image" and
// "Record Animation" buttons), or an inset in the lower-left corner of the
// maximized design view (the inset host). Each frame Draw collects the
// finished image, refines a low-resolution image once at the high
// resolution, and submits a new image when the re-render flag is up.
// Main thread only, except RequestRender and FillRenderParams.

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "framework/gl/DrawPrimitives.h"
#include "framework/ui/DoubleClickTracker.h"
#include "framework/ui/ProgressMonitorable.h"
#include "editor/RenderInset.h"
#include "framework/ui/UIControl.h"
#include "render/LightingModels.h"
#include "render/Materials.h"
#include "render/RenderJob.h"

class GemDesign;
class RayTracer;
class UIClaritySlider;
class UIColorPicker;
class UIImageSelector;
class UIProgressDialog;
class UIPropertyCheckbox;
class UIPropertyList;
class UIPropertyListHeader;
class UIPropertyListSpacer;
class UIPropertySlider;
class UIStackableControl;
class UIVerticalScrollbar;
struct RenderProperties;
struct WriterSettings;

// RENDER_HIGH_RES_MAX, limited to 60..4096 when read (never written back):
// the upper end of "High Resolution" and of every high-resolution render.
int RenderHighResMax();
// The side P of the image texture: the smallest power of two not below RenderHighResMax.
int RenderTextureSide();
// A job's triangles and bound: the design's working copy (when it has one,
// read under the design's lock, which recuts take) or else the design,
// rotated by a about X and b about Y (radians).
void FillDesignTriangles(RenderJob& request, GemDesign& design, float a, float b);

class RenderView : public UIControlCollection, public ProgressMonitorable, public RenderInset {
 public:
  static constexpr int kGlareCells = 24;

  explicit RenderView(UIControl* parent);
  ~RenderView() override;

  // ---- Controller calls (MainView, the tools) ----
  void Layout();
  void SetMaximized(bool flag) override;
  bool IsMaximized() const { return maximized != 0; }
  void ReloadResources();
  void ResetToDefaults();
  void SaveSettings();
  void SetBackgroundColor(const float* rgba);
  void SetRefractiveIndex(float value);
  // Any thread: the next Draw submits a new image (a frame is asked for).
  void RequestRender();
  // The selected material's full name and values, and the lighting model.
  void FillWriterSettings(WriterSettings& settings) const;
  // Material fields, size, colours and eye of a render job from the panel
  // (kind 0, id 0); tilt tags, bound and triangles are left as they are.
  void FillRenderParams(RenderJob& request) const;

  // ---- Lighting models ----
  // Fills the "Lighting Model" list (and the file behind each name) from
  // the models folder; true when at least one model was listed.
  bool ListLightingModels();
  const std::vector<LightingModelFile>& LightingModels() const { return lightingModels; }

  // ---- Materials ----
  bool LoadMaterials();
  bool SaveMaterials();
  void AddMaterial(const char* name);
  void SelectMaterial(int index);
  void MatchDesignMaterial(const RenderProperties& block);
  const std::vector<Material>& Materials() const { return materials; }

  // ---- The inset ----
  // While the host answers true, the panel is drawn over the lower-left
  // square of the host's rectangle (the maximized design view).
  void SetInsetHost(const UIControl* host, std::function<bool()> hostMaximized);
  bool IsInset() const;
  UIControl* InsetControl() override { return this; }

  // ---- Control slots ----
  bool OnNotify(UIControl* sender, int event) override;
  UIControl* HitTest(int pointerId, float x, float y) override;
  bool OnPointerDown(int pointerId, float x, float y) override;
  bool OnPointerMove(int pointerId, float x, float y) override;
  bool OnPointerUp(int pointerId, float x, float y) override;
  void OnScroll(int steps, float x, float y) override;
  void Draw() override;
  // A slide, a request or refinement to submit, a render job in the engine
  // (the panel collects it; the other tools drawn with it answer for theirs
  // too), a recording, an animation's end to hand over, and the rows the
  // maximized panel draws.
  bool OwnStateMayChange() override;

  float GetProgress() override { return progressState.Progress(); }
  void Cancel() override { progressState.RequestCancel(); }

  // ---- Frame steps (Draw runs them; tests call them alone) ----
  // Takes a finished kind-0 job, shows it and queues its refinement; false
  // when there was none. Uploads to the texture only when upload is set.
  bool CollectFinishedJob(bool upload);
  // Submits the pending refinement or, when the flag is up, a new image.
  void SubmitPending();
  // The rectangles for the present state and panel rectangle.
  UIRect DockedRect() const;
  UIRect MaximizedRect() const;
  UIRect ImageRect() const;
  // Ends the recording (joining its thread) and, when a path is given and
  // samples were taken, starts the animation thread. A start while the
  // animation thread runs does nothing.
  void FinishRecording(const char* path);
  // The main thread's side of the animation's end: the progress dialog hidden.
  void HandOverAnimation();
  // Cancels the animation, ends a recording and joins both threads.
  void StopThreads();
  // Writes the image on show (S x S) as an RGB PNG; pixels the eye ray
  // missed (alpha 0) get the image background. A failed write is not reported.
  void SaveImage(const char* path) const;
  // The docked panel's five lines (rotations, index, dispersion, critical angle).
  std::vector<std::string> InfoLines() const;

  // ---- Fields ----
  UIImageSelector* maximizeButton = nullptr;
  std::vector<Material> materials;
  std::vector<LightingModelFile> lightingModels;
  int32_t dragState = 0;  // 0 idle, 1 rotating
  uint32_t texture = 0;
  float lastX = 0.0f, lastY = 0.0f;
  float rotationX = 0.0f, rotationY = 0.0f;  // degrees
  std::vector<uint8_t> imagePixels;          // P x P RGBA
  int32_t textureSide = 0;                   // P
  int32_t shownSize = 0;                     // S of the image on show
  uint8_t textureInvalid = 1;
  uint8_t maximized = 0;
  std::atomic<uint8_t> rerender{1};
  UIRect panel{}, slideStart{}, slideTarget{};
  float slideProgress = 1.0f;
  UIRect imageRect{}, rotationRect{}, listRect{};
  UIVerticalScrollbar* scrollBar = nullptr;
  float scrollExtent = 100.0f;

  UIPropertyListHeader* gemHeader = nullptr;
  UIPropertyList* materialList = nullptr;
  UIPropertySlider* indexSlider = nullptr;
  UIPropertySlider* dispersionSlider = nullptr;
  UIColorPicker* stoneColourPicker = nullptr;
  UIClaritySlider* claritySlider = nullptr;
  UIPropertySlider* densitySlider = nullptr;
  UIPropertyListSpacer* spacer = nullptr;
  UIPropertyListHeader* optionsHeader = nullptr;
  UIPropertySlider* lowResSlider = nullptr;
  UIPropertySlider* highResSlider = nullptr;
  UIPropertySlider* bouncesSlider = nullptr;
  UIPropertyList* lightingList = nullptr;
  UIColorPicker* backgroundPicker = nullptr;
  UIPropertyCheckbox* separateWindowCheck = nullptr;
  UIColorPicker* windowPicker = nullptr;
  UIPropertySlider* headShadowAngleSlider = nullptr;
  UIColorPicker* headShadowPicker = nullptr;
  UIPropertySlider* rotationXSlider = nullptr;
  UIPropertySlider* rotationYSlider = nullptr;
  std::vector<UIStackableControl*> propertyRows;
  UIImageSelector* saveMaterialButton = nullptr;

  float imageBackground[4] = {1.0f, 1.0f, 1.0f, 1.0f};
  float stoneColour[4] = {1.0f, 1.0f, 1.0f, 1.0f};
  float dispersion = 0.0f;
  float clarityFraction = 1.0f;
  int32_t bouncesDefault = 6;
  DoubleClickTracker doubleClick{5.0f};
  UIImageSelector* saveImageButton = nullptr;
  UIImageSelector* recordButton = nullptr;
  // The factor (at most 1) by which both buttons and their captions are
  // drawn smaller to fit over the rotation rows.
  float buttonScale = 1.0f;
  // Recording ("Record Animation"): armed by the button, recording from a
  // press on the image to its release, then the animation thread renders
  // every sample at the high resolution into a GIF.
  struct RecordedSample {
    float rotationX, rotationY;  // degrees
    float seconds;               // since the sample before
  };
  std::atomic<uint8_t> recordArmed{0};
  std::atomic<uint8_t> recording{0};
  int32_t recordingRate = 20;  // samples a second, 1..100
  // The rotations as the recording thread reads them (the main thread stores).
  std::atomic<float> recordRotationX{0.0f}, recordRotationY{0.0f};
  std::vector<RecordedSample> samples;  // the recording thread's until it is joined
  std::thread recordThread;
  std::thread animationThread;
  std::atomic<uint8_t> animationRunning{0};
  std::atomic<uint8_t> animationFinished{0};
  RenderJob animationRequest;  // filled on the main thread before the animation starts
  std::string animationPath;
  // Test hook, set before an animation starts: called on the animation thread
  // after each frame is written, with the count written so far.
  std::function<void(size_t written)> animationFrameWritten;
  float blinkTimer = 0.0f;
  ProgressMonitorState progressState;
  UIProgressDialog* progressDialog = nullptr;
  std::mutex panelLock;

  // The engine's tickets of the last image and refinement submitted.
  uint64_t imageTicket = 0;
  // A refinement waiting for the engine to take it: a copy of the finished
  // low-resolution request, triangles included.
  RenderJob refineRequest;
  uint8_t refinePending = 0;

 private:
  void PlaceChildren();
  void DrawProperties();
  void DrawImage();
  // The red outline while recording (blinking) or armed (with the hint).
  void DrawRecordingCue();
  void DrawInfo(const float* textColour);
  void SetRotationSliders();
  void ApplyMaterialValues(const Material& m);
  void OpenSaveMaterialKeyboard();
  void RecordSamples();
  void RenderAnimation();

  RenderJob request_;  // the job Draw fills and submits, reused
  const UIControl* insetHost_ = nullptr;
  std::function<bool()> insetHostMaximized_;
};
