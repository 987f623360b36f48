/*
 * Shows the ray-traced image of the current design in a panel, docked or maximized, with the
 * controls that set how it is rendered. Control changes set the rerender flag; Draw collects a
 * finished job, draws it and last of all submits a low resolution job for the flag, and a
 * collected low resolution image leaves a high resolution request that goes out the same way. A
 * drag on the image turns the stone and, when armed, is sampled by one thread; a second thread
 * later renders the samples into an animated GIF. That thread shares the ray tracer with the panel
 * but takes only jobs of its own kind. Both threads must end before the ray tracer is deleted.
 */
#include "render/RenderView.h"

#include <GL/gl.h>
#include <lodepng.h>
#include <strings.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "app/MainView.h"
#include "app/Panels.h"
#include "app/Settings.h"
#include "base/AppState.h"
#include "base/DocumentState.h"
#include "base/FrameRequests.h"
#include "base/PlatformBridge.h"
#include "framework/Clock.h"
#include "framework/Color.h"
#include "framework/config/ConfigFile.h"
#include "framework/gl/BitmapFont.h"
#include "framework/gl/ControlsAtlas.h"
#include "framework/gl/UIResources.h"
#include "framework/ui/KeyboardManager.h"
#include "framework/ui/UIColorPicker.h"
#include "framework/ui/UIImageSelector.h"
#include "framework/ui/UINumericEdit.h"
#include "framework/ui/UIProgressDialog.h"
#include "framework/ui/UIPropertyCheckbox.h"
#include "framework/ui/UIPropertyList.h"
#include "framework/ui/UIPropertyListHeader.h"
#include "framework/ui/UIPropertySlider.h"
#include "framework/ui/UISoftKB.h"
#include "framework/ui/UIVerticalScrollbar.h"
#include "model/DesignInfo.h"
#include "model/GemDesign.h"
#include "model/WriterSettings.h"
#include "render/AnimGifWriter.h"
#include "render/RayTracer.h"
#include "render/UIClaritySlider.h"

namespace {

// kLowResCap ends the low resolution slider, kMinRes starts both resolution sliders, and
// kMaxHighRes limits the setting from which the texture side is derived. kDegree is the single
// Latin-1 byte for the degree sign, not its UTF-8 form; InfoLines prints the same code with %c.
constexpr float kPi = 3.1415927f;
constexpr int kLowResCap = 500;
constexpr int kMinRes = 60;
constexpr int kMaxHighRes = 4096;
constexpr char kDegree[] = "\xB0";

// The metric and colour tables are read afresh at each call, so layout and drawing use what the
// tables hold at that moment.
float M(int k) { return UIMetrics[k]; }
const float* T(int k) { return ThemeColours[k]; }

// The HSV value is the largest of the three channels, so a pure blue (0, 0, 1) counts as 1. Draw
// chooses dark or light text by comparing it with 0.5.
float ValueOf(const float* rgba) {
  float v = 0.0f;
  RgbToHsv(rgba, nullptr, nullptr, &v);
  return v;
}

// Both strings go through "%s" so that a format such as "%0.1f" is stored as it stands and not
// expanded here; one too long for the edit's buffer is cut and still terminated.
void SetFormat(UIPropertySlider* s, const char* format, const char* suffix = "") {
  std::snprintf(s->edit->format, sizeof s->edit->format, "%s", format);
  std::snprintf(s->edit->suffix, sizeof s->edit->suffix, "%s", suffix);
}

// Notifications stay off while the first value is set: the panel is still being built, and
// OnNotify must not run on controls that do not exist yet. Afterwards the slider reports every
// change to the panel.
UIPropertySlider* MakeSlider(UIControl* parent, const char* title, float lo, float hi, float value, bool whole,
                             const char* format, const char* suffix = "") {
  auto* s = new UIPropertySlider(parent, title);
  s->min = lo;
  s->max = hi;
  s->integerMode = whole ? 1 : 0;
  SetFormat(s, format, suffix);
  s->notify = 0;
  s->SetValue(value);
  s->notify = 1;
  return s;
}

// A slider set without telling the panel.
void SetQuietly(UIPropertySlider* s, float value) {
  // The earlier flag is put back instead of 1, so a slider that was already silent stays silent.
  const uint8_t saved = s->notify;
  s->notify = 0;
  s->SetValue(value);
  s->notify = saved;
}

void SetWindow(UIImageSelector* b, ControlsAtlas::Sprite sprite) {
  const ControlsAtlas::Window w = ControlsAtlas::SpriteWindow(sprite);
  b->SetFrames(1, w.s0, w.t0, w.s1, w.t1);
}

// A picker's colour from a colour entry of the settings, or the default.
void SetStoredColour(UIColorPicker* picker, const char* key, const float* fallback) {
  // Starts as the fallback, so the picker gets a defined colour also when there is no settings
  // file object.
  float colour[4];
  std::copy(fallback, fallback + 4, colour);
  if (SettingsConfig) SettingsConfig->GetColor(key, fallback, colour);
  picker->SetColour(colour);
}

// All four edges count as inside, so a point on an edge shared by two rectangles is in both.
bool Inside(const UIRect& r, float x, float y) { return x >= r.left && x <= r.right && y >= r.top && y <= r.bottom; }

// Moves each edge on its own: t = 0 gives a, t = 1 gives b, and a left edge going from 100 to 20
// stands at 60 for t = 0.5.
UIRect Lerp(const UIRect& a, const UIRect& b, float t) {
  return {a.left + (b.left - a.left) * t, a.top + (b.top - a.top) * t, a.right + (b.right - a.right) * t,
          a.bottom + (b.bottom - a.bottom) * t};
}

// Cuts off the fraction and limits the range: 0.5 gives 127, 1 or more gives 255, 0 or less gives
// 0. A NaN fails both comparisons and gives 0, so the cast never sees a value outside the byte's
// range.
uint8_t ToByte(float v) {
  const float scaled = v * 255.0f;
  return scaled >= 255.0f ? 255 : scaled > 0.0f ? static_cast<uint8_t>(scaled) : 0;
}

}  // namespace

// The setting can hold any number; limiting it to 60 to 4096 here keeps the slider ranges and the
// texture side, which are both derived from it, in agreement.
int RenderHighResMax() {
  return std::clamp(ReadSetting(Settings::kRenderHighResMax), kMinRes, kMaxHighRes);
}

// Fills the two geometry fields of a request, which belong together: the triangles turned by the
// two angles and the squared radius that encloses them. The angles are in radians, so callers
// convert from degrees. The editor's working copy is used when there is one.
void FillDesignTriangles(RenderJob& r, GemDesign& design, float a, float b) {
  design.lock();
  if (GemDesign* copy = design.workingCopy.get()) {
    // The working copy, which the editor recuts under the design's lock.
    copy->GetRotatedTriangles(r.triangles, a, b);
    // Read before the unlock, so that the radius belongs to the same cut as the triangles just
    // taken.
    r.bound = copy->boundingRadiusSq;
    design.unlock();
  } else {
    design.unlock();
    design.GetRotatedTriangles(r.triangles, a, b);  // takes the design's own lock
    design.lock();
    r.bound = design.boundingRadiusSq;
    design.unlock();
  }
}

// The smallest power of two that holds the largest image: 60 gives 64, 1500 gives 2048, 4096 gives
// 4096. Smaller images fill only the corner at the texture's origin.
int RenderTextureSide() {
  const int max = RenderHighResMax();
  int side = 1;
  while (side < max) side *= 2;
  return side;
}

// ==== Construction ===========================================================

RenderView::RenderView(UIControl* parentControl) : UIControlCollection(parentControl) {
  const float m9 = M(MetricPanelButton);
  maximizeButton = new UIImageSelector(this, 0.0f, 0.0f, m9, m9, -1.0f, -1.0f);
  SetWindow(maximizeButton, ControlsAtlas::MaximiseIcon);
  AddChild(maximizeButton);

  // The rotation sliders and the property rows are not added as children. DrawProperties draws
  // them and HitTest asks them one by one, because both must be limited to the rectangles the rows
  // are clipped to.
  rotationXSlider = MakeSlider(this, "X Rotation", -180.0f, 180.0f, 0.0f, false, "%0.1f", kDegree);
  rotationYSlider = MakeSlider(this, "Y Rotation", -180.0f, 180.0f, 0.0f, false, "%0.1f", kDegree);
  scrollBar = new UIVerticalScrollbar(this);
  AddChild(scrollBar);

  gemHeader = new UIPropertyListHeader("Gem Properties");
  materialList = new UIPropertyList(this, "Material");
  indexSlider = MakeSlider(this, "Refractive Index", 1.4f, 2.85f, 1.54f, false, "%.02f");
  indexSlider->resolution = 100.0f;
  // MakeSlider set the value before the resolution was changed, so it is set once more under the
  // new resolution.
  SetQuietly(indexSlider, 1.54f);
  dispersionSlider = MakeSlider(this, "Dispersion", 0.0f, 0.28f, 0.0f, false, "%.3f");
  stoneColourPicker = new UIColorPicker(this, "Stone color");
  claritySlider = new UIClaritySlider(this);
  // The bar works in percent from 50 to 100; the ray tracer gets clarityFraction, which runs from
  // 0 to 1.
  claritySlider->minimum = 50.0f;
  claritySlider->maximum = 100.0f;
  claritySlider->value = 100.0f;
  densitySlider = MakeSlider(this, "Color Density", 0.5f, 4.0f, 1.0f, false, "%.02f");
  spacer = new UIPropertyListSpacer(20.0f);
  optionsHeader = new UIPropertyListHeader("Render Options");

  const int highMax = RenderHighResMax();
  // "Low Resolution" never outgrows the texture: it ends at the high maximum too.
  const float lowMax = float(std::min(kLowResCap, highMax));
  lowResSlider =
      MakeSlider(this, "Low Resolution", kMinRes, lowMax, ReadSetting(Settings::kRenderLowRes), true, "%.0f");
  highResSlider = MakeSlider(this, "High Resolution", kMinRes, float(highMax), ReadSetting(Settings::kRenderHighRes),
                             true, "%.0f");
  bouncesSlider =
      MakeSlider(this, "# Bounces", 6, 16, float(ReadSetting(Settings::kRenderNumBounces)), true, "%.0f");

  lightingList = new UIPropertyList(this, "Lighting Model");
  // A false return means that nothing was added to the lists, so the second call after writing the
  // default models cannot produce duplicate rows.
  if (!ListLightingModels()) {
    WriteDefaultLightingModels(LightingModelsFolder());
    ListLightingModels();
  }
  for (size_t i = 0; i < lightingModels.size(); ++i)
    if (strcasecmp(lightingModels[i].name.c_str(), "Random") == 0) {
      lightingList->selected = int32_t(i);
      break;
    }

  backgroundPicker = new UIColorPicker(this, "Background Color");
  SetStoredColour(backgroundPicker, "RENDER_BG_COLOR", T(ColourPanelBackground));
  separateWindowCheck = new UIPropertyCheckbox(this, nullptr, "Use Separate Window Color");
  separateWindowCheck->checked = ReadSetting(Settings::kRenderSeparateWindowColor) ? 1 : 0;
  windowPicker = new UIColorPicker(this, "Window Color");
  SetStoredColour(windowPicker, "RENDER_WINDOW_COLOR", T(ColourPanelBackground));
  // DrawProperties skips invisible rows, so the window colour takes no space in the list until the
  // check box is set.
  windowPicker->visible = separateWindowCheck->checked;
  headShadowAngleSlider =
      MakeSlider(this, "Head Shadow Half-Angle", 0, 45, ReadSetting(Settings::kRenderHeadShadowHalfAngle), true,
                 "%.0f", kDegree);
  headShadowPicker = new UIColorPicker(this, "Head Shadow Color");
  const float black[4] = {0, 0, 0, 1};
  SetStoredColour(headShadowPicker, "RENDER_HEADSHADOW_COLOR", black);

  // The order here is the order on the screen from top to bottom. The list also owns the rows: the
  // destructor deletes what is in it, so a new row has to be entered here to be drawn, to answer
  // the pointer and to be freed.
  propertyRows = {gemHeader,     materialList,  indexSlider,  dispersionSlider, stoneColourPicker,     claritySlider,
                  densitySlider, spacer,        optionsHeader, lowResSlider,    highResSlider,         bouncesSlider,
                  lightingList,  backgroundPicker, separateWindowCheck, windowPicker, headShadowAngleSlider,
                  headShadowPicker};

  // The engine loads "Random" itself; another chosen model (the first one
  // listed when there is no "Random") replaces it.
  RayTracerInstance = new RayTracer();
  // A finished job is collected by the next frame: the shell is woken for it.
  RayTracerInstance->SetJobFinishedListener([] { RequestFrame(); });
  // With no models listed the size test fails and nothing is loaded. The name test avoids loading
  // a map again that the engine's constructor has already loaded.
  const int chosen = lightingList->selected;
  if (chosen < int(lightingModels.size()) &&
      lightingModels[chosen].name != RayTracerInstance->LightingModelName())
    RayTracerInstance->LoadLightingModel(lightingModels[chosen].name.c_str());
  LoadMaterials();

  textureSide = RenderTextureSide();
  // The memory copy of the shown image, four bytes a pixel, from which SaveImage writes. It is
  // made once for the largest side: 2048 takes 16 MiB. CollectFinishedJob checks each job against
  // textureSide before it writes here.
  imagePixels.assign(size_t(textureSide) * textureSide * 4, 0);

  // Not a child either: DrawProperties places and draws it beside the material row only while the
  // Command key is down.
  saveMaterialButton = new UIImageSelector(this, 0.0f, 0.0f, m9, m9, -1.0f, -1.0f);
  SetWindow(saveMaterialButton, ControlsAtlas::SaveIcon);
  saveImageButton = new UIImageSelector(this, 0.0f, 0.0f, 0.0f, 0.0f, -1.0f, -1.0f);
  saveImageButton->SetCaption("Save Image");
  recordButton = new UIImageSelector(this, 0.0f, 0.0f, 0.0f, 0.0f, -1.0f, -1.0f);
  recordButton->SetCaption("Record Animation");
  AddChild(saveImageButton);
  AddChild(recordButton);
  progressDialog = new UIProgressDialog(this, this);
  // 0 would divide by zero in the sample interval and the GIF delay.
  recordingRate = std::clamp(ReadSetting(Settings::kRenderRecordingFps), 1, 100);
  // Comes last because it lays out every child and selects a material, so the controls and the
  // material list must exist.
  ResetToDefaults();
}

RenderView::~RenderView() {
  // Reads the values from the controls and therefore has to run before any of them is deleted.
  SaveSettings();
  // The keyboard outlives this panel and would otherwise go on reporting to a deleted parent.
  if (gSoftKB && gSoftKB->parent == this) gSoftKB->parent = nullptr;
  delete maximizeButton;
  StopThreads();             // they use the ray tracer
  delete RayTracerInstance;  // stops its threads
  RayTracerInstance = nullptr;
  delete rotationXSlider;
  delete rotationYSlider;
  delete scrollBar;
  for (UIStackableControl* row : propertyRows) delete row;
  delete saveMaterialButton;
  delete saveImageButton;
  delete recordButton;
  delete progressDialog;
  if (texture != 0) DeleteTexture(texture);
}

// ==== Settings ===============================================================

void RenderView::SaveSettings() {
  // Stores the render options only; rotation and gem properties are not written. The colour keys
  // are the ones the constructor reads back with SetStoredColour, and the colours are skipped when
  // there is no settings file object.
  WriteSetting(Settings::kRenderLowRes, lowResSlider->GetValue());
  WriteSetting(Settings::kRenderHighRes, highResSlider->GetValue());
  WriteSetting(Settings::kRenderNumBounces, int(bouncesSlider->GetValue()));
  ConfigFile* cfg = SettingsConfig;
  if (cfg) cfg->SetColor("RENDER_BG_COLOR", backgroundPicker->colour);
  WriteSetting(Settings::kRenderSeparateWindowColor, separateWindowCheck->checked != 0);
  if (cfg) cfg->SetColor("RENDER_WINDOW_COLOR", windowPicker->colour);
  WriteSetting(Settings::kRenderHeadShadowHalfAngle, headShadowAngleSlider->GetValue());
  if (cfg) cfg->SetColor("RENDER_HEADSHADOW_COLOR", headShadowPicker->colour);
}

void RenderView::ResetToDefaults() {
  visible = 1;
  maximized = 0;
  RequestRender();
  lastX = lastY = 0.0f;
  rotationX = rotationY = 0.0f;  // the rotation sliders keep their values
  Layout();
  // The name is the outer loop, so a material called "Default" wins over "Quartz" wherever the two
  // stand in the list. If neither exists, a material with index 1.54 and otherwise initial values
  // is applied and the list selection is left alone.
  for (const char* wanted : {"Default", "Quartz"})
    for (size_t i = 0; i < materials.size(); ++i)
      if (strcasecmp(materials[i].name, wanted) == 0) {
        materialList->selected = int32_t(i);
        SelectMaterial(int(i));
        return;
      }
  Material clear;
  clear.refractiveIndex = 1.54f;
  ApplyMaterialValues(clear);
}

void RenderView::SetBackgroundColor(const float* rgba) {
  backgroundPicker->SetColour(rgba);
  RequestRender();
}

// Not silent: the slider reports the change, so OnNotify marks the document modified and requests
// an image.
void RenderView::SetRefractiveIndex(float value) { indexSlider->SetValue(value); }

// Sets the flag before asking for a frame, so the frame that is woken finds it. Several requests
// between two frames merge into one job, because SubmitPending takes the flag once.
void RenderView::RequestRender() {
  rerender.store(1);
  RequestFrame();
}

void RenderView::FillWriterSettings(WriterSettings& settings) const {
  RenderViewValues& v = settings.renderView;
  // A selection outside the list gives an empty name, which keeps the lookup below within the
  // vector.
  const int sel = materialList->selected;
  const char* name = sel >= 0 && sel < int(materials.size()) ? materials[sel].name : "";
  std::snprintf(v.material, sizeof v.material, "%s", name);
  v.refractiveIndex = indexSlider->GetValue();
  v.dispersion = dispersion;
  v.clarity = claritySlider->value;
  v.density = densitySlider->GetValue();
  for (int c = 0; c < 3; ++c) v.color[c] = stoneColour[c];
  if (RayTracerInstance) {
    const std::string model = RayTracerInstance->LightingModelName();
    // A model name longer than the field is cut to leave room for the terminator. Without a ray
    // tracer the field keeps what the caller put there.
    const size_t n = std::min(model.size(), sizeof settings.lightingModel - 1);
    std::memcpy(settings.lightingModel, model.data(), n);
    settings.lightingModel[n] = '\0';
  }
}

// Turns the controls into a request for everything but the geometry and the tilt tags. Callers
// that need another kind or size, such as FinishRecording, overwrite those fields afterwards.
void RenderView::FillRenderParams(RenderJob& r) const {
  r.kind = kRenderKindView;
  r.id = 0;
  r.clarity = clarityFraction;
  r.colourDensity = densitySlider->GetValue();
  // Degrees become a cosine: 45 gives about 0.707 and 0 gives 1, a cone without any width.
  r.headShadowCos = std::cos(headShadowAngleSlider->GetValue() * kPi / 180.0f);
  r.dispersion = dispersion;
  r.refractiveIndex = indexSlider->GetValue();
  if (r.dispersion > 0.0f) {
    // A linear index against wavelength through the index at 589 nm, falling
    // by the dispersion over 257 nm.
    const float k = r.dispersion / -257.0f;
    // For index 1.54 and dispersion 0.0257, k is -0.0001 and b is 1.5989, which gives red 1.5339,
    // green 1.5457 and blue 1.5516. The index rises towards the shorter wavelengths, as it should
    // for blue light to bend most.
    const float b = r.refractiveIndex - 589.0f * k;
    r.indexRed = 650.0f * k + b;
    r.indexGreen = 532.0f * k + b;
    r.indexBlue = 473.0f * k + b;
  }
  // The quick image comes first; CollectFinishedJob replaces this size by the high resolution when
  // it prepares the refinement.
  r.size = int32_t(lowResSlider->GetValue());
  r.bounces = int32_t(bouncesSlider->GetValue());
  const float* bg = backgroundPicker->colour;
  r.backgroundColour = {bg[0], bg[1], bg[2]};
  // While the check box is off, light that leaks out below takes the background colour.
  const float* window = separateWindowCheck->checked ? windowPicker->colour : bg;
  r.windowColour = {window[0], window[1], window[2]};
  r.stoneColour = {stoneColour[0], stoneColour[1], stoneColour[2]};
  r.eye = Vec3f{0.0f, 0.0f, 65.0f};
  const float* hs = headShadowPicker->colour;
  r.headShadowColour = {hs[0], hs[1], hs[2]};
}

// ==== Lighting models ========================================================

bool RenderView::ListLightingModels() {
  // Appends to lightingModels and to the list control in step, so that the row selected in the
  // control is also the index into the vector; OnNotify depends on this. An unreadable folder and
  // an empty one both return false with nothing added.
  std::vector<LightingModelFile> found;
  if (!ListLightingModelFiles(LightingModelsFolder(), found)) return false;
  for (const LightingModelFile& f : found) {
    lightingModels.push_back(f);
    lightingList->AddItem(f.name.c_str());
  }
  return !found.empty();
}

// ==== Materials ==============================================================

bool RenderView::LoadMaterials() {
  // Read into a local list first, so a file that fails to load leaves the materials and the rows
  // unchanged.
  std::vector<Material> read;
  unsigned version = 0;
  if (!LoadMaterialsFile(MaterialsPath(), read, version)) return false;
  if (version > 1100 && MainViewInstance) MainViewInstance->WarnNewerFileVersion();
  materials.insert(materials.end(), read.begin(), read.end());
  // Adds a row for each entry of materials, including those that were there before the call. The
  // control's items must therefore be empty when this runs, or the earlier rows would appear
  // twice; both callers that reload clear them first.
  for (const Material& m : materials) materialList->AddItem(m.name);
  return true;
}

bool RenderView::SaveMaterials() { return SaveMaterialsFile(MaterialsPath(), materials); }

// Adds to the vector only. The keyboard branch of OnNotify then saves the file, empties both lists
// and reads them back, which is what makes the new row appear.
void RenderView::AddMaterial(const char* name) {
  Material m;
  m.SetName(name);
  m.refractiveIndex = indexSlider->GetValue();
  m.dispersion = dispersionSlider->GetValue();
  std::copy(stoneColourPicker->colour, stoneColourPicker->colour + 3, m.colour);
  m.colour[3] = 1.0f;
  m.clarity = claritySlider->value;
  m.colourDensity = densitySlider->GetValue();
  materials.push_back(m);
}

void RenderView::ApplyMaterialValues(const Material& m) {
  // Each control reports as a user change does: the document is modified
  // and a new image requested.
  indexSlider->SetValue(m.refractiveIndex);
  // This slider's report is what updates the dispersion member that FillRenderParams reads.
  dispersionSlider->SetValue(m.dispersion);
  std::copy(m.colour, m.colour + 3, stoneColour);
  stoneColour[3] = 1.0f;
  stoneColourPicker->SetColour(stoneColour);
  OnNotify(stoneColourPicker, UIEvents::Pressed);
  // The bar can show only its own range: 30 is shown as 50. NaN needs its own case, since
  // std::clamp would return it unchanged; it is shown as the maximum.
  claritySlider->value = std::isnan(m.clarity) ? claritySlider->maximum
                                                : std::clamp(m.clarity, claritySlider->minimum, claritySlider->maximum);
  // Must stay ahead of the next assignment, because OnNotify sets clarityFraction from the bar.
  // For a clarity of 30 it sets 0.5, and the line after corrects that to 0.3.
  OnNotify(claritySlider, UIEvents::Pressed);
  // The material's own clarity, also one the bar cannot show (a design's block).
  clarityFraction = std::isfinite(m.clarity) ? std::clamp(m.clarity, 0.0f, 100.0f) / 100.0f : 1.0f;
  densitySlider->SetValue(m.colourDensity);
  RequestRender();
}

void RenderView::SelectMaterial(int index) {
  if (index < 0 || index >= int(materials.size())) return;
  ApplyMaterialValues(materials[index]);
}

// Finds the library material that a design's block describes: the name regardless of case and
// every value exactly equal. If none fits, the block becomes an entry of its own at the head of
// the list, with the library after it.
void RenderView::MatchDesignMaterial(const RenderProperties& block) {
  for (size_t i = 0; i < materials.size(); ++i) {
    const Material& m = materials[i];
    if (strcasecmp(m.name, block.material) == 0 && m.refractiveIndex == block.refractive_index &&
        m.dispersion == block.dispersion && m.colour[0] == block.color[0] && m.colour[1] == block.color[1] &&
        m.colour[2] == block.color[2] && m.clarity == block.clarity && m.colourDensity == block.density) {
      SelectMaterial(int(i));
      materialList->selected = int32_t(i);
      return;
    }
  }
  // Both lists are emptied together, so that rows and vector indices agree again after the
  // rebuild.
  materials.clear();
  materialList->items.clear();
  Material own;
  own.SetName(kFromFileMaterial);
  own.refractiveIndex = block.refractive_index;
  own.dispersion = block.dispersion;
  for (int c = 0; c < 3; ++c) own.colour[c] = block.color[c];
  own.colour[3] = 1.0f;
  own.clarity = block.clarity;
  own.colourDensity = block.density;
  // Goes in before the library is read, because LoadMaterials appends to the vector and then makes
  // rows for all of it. That puts the design's own material at index 0, which is selected below.
  materials.push_back(own);
  LoadMaterials();
  if (materialList->items.empty()) materialList->AddItem(own.name);  // the library did not read
  SelectMaterial(0);
  materialList->selected = 0;
}

void RenderView::OpenSaveMaterialKeyboard() {
  if (gSoftKB == nullptr) return;
  gSoftKB->ClearText();
  gSoftKB->SetPrompt("Save material as...");
  // The keyboard reports to its parent, so this sends its closing event to the gSoftKB branch of
  // OnNotify.
  gSoftKB->parent = this;
  gSoftKB->Show();
}

// ==== Reactions ==============================================================

bool RenderView::OnNotify(UIControl* sender, int event) {
  // Also keeps the comparison with gSoftKB from matching when there is no keyboard and both
  // pointers are null.
  if (sender == nullptr) return true;
  if (sender == maximizeButton) {
    if (parent) parent->OnNotify(this, UIEvents::Maximise);
  } else if (sender == rotationXSlider) {
    // The slider and the stored angle have opposite signs: 30 on the slider is -30 here.
    // Subtracting from zero gives +0 for 0, where a plain negation would give a value that prints
    // as "-0.0".
    rotationX = 0.0f - rotationXSlider->GetValue();  // never minus zero
    RequestRender();
  } else if (sender == rotationYSlider) {
    rotationY = rotationYSlider->GetValue();
    RequestRender();
  } else if (sender == materialList) {
    if (event != UIEvents::Pressed) return true;  // the pop-up closing
    SetDocumentModified(true, false);
    SelectMaterial(materialList->selected);
  } else if (sender == saveMaterialButton) {
    OpenSaveMaterialKeyboard();
  } else if (sender == indexSlider || sender == densitySlider) {
    SetDocumentModified(true, false);
    RequestRender();
  } else if (sender == dispersionSlider) {
    SetDocumentModified(true, false);
    dispersion = dispersionSlider->GetValue();
    RequestRender();
  } else if (sender == stoneColourPicker) {
    SetDocumentModified(true, false);
    std::copy(stoneColourPicker->colour, stoneColourPicker->colour + 4, stoneColour);
    RequestRender();
  } else if (sender == claritySlider) {
    SetDocumentModified(true, false);
    clarityFraction = claritySlider->value / 100.0f;
    RequestRender();
  } else if (sender == bouncesSlider || sender == backgroundPicker || sender == windowPicker ||
             sender == headShadowAngleSlider || sender == headShadowPicker) {
    RequestRender();
  } else if (sender == lightingList) {
    if (event != UIEvents::Pressed) return true;
    const int sel = lightingList->selected;
    if (RayTracerInstance && sel >= 0 && sel < int(lightingModels.size()))
      RayTracerInstance->LoadLightingModel(lightingModels[sel].name.c_str());
    // Requested after the load, since the engine uses a new map only from the next job on. A load
    // that fails leaves the old map in place, and the new image then looks the same.
    RequestRender();
  } else if (sender == separateWindowCheck) {
    // scrollExtent is shared with DrawProperties, which takes the same lock.
    std::lock_guard<std::mutex> lock(panelLock);
    // Keep the rows above where they are on the screen while the extent changes.
    const float oldExtent = scrollExtent;
    // The scroll value is a fraction of the extent, so it has to change when the extent does. With
    // the list top at 100, extent 400 and value 0.5, the first row is at -100; a new row of 20
    // makes the extent 420 and the value 200 / 420, and the first row stays at -100.
    const float firstRowY = listRect.top - scrollBar->GetValue() * oldExtent;
    const float rowHeight = windowPicker->GetRowHeight();
    scrollExtent += separateWindowCheck->checked ? rowHeight : -rowHeight;
    if (scrollExtent > 0.0f) scrollBar->SetValue((listRect.top - firstRowY) / scrollExtent);
    windowPicker->visible = separateWindowCheck->checked;
    RequestRender();
  } else if (sender == gSoftKB) {
    if (event == UIEvents::DialogClosed && gSoftKB->HasTypedText()) {
      // Saved and read back instead of only appended, so that the rows show what the file holds.
      AddMaterial(gSoftKB->GetText());
      SaveMaterials();
      materials.clear();
      materialList->items.clear();
      LoadMaterials();
    }
  } else if (sender == saveImageButton && event == UIEvents::Pressed) {
    char folder[kPathCapacity];
    char path[kPathCapacity] = {};
    const char* name = CurrentDesign && CurrentDesign->fileBaseName[0] ? CurrentDesign->fileBaseName : "Untitled";
    const int n = std::snprintf(folder, sizeof folder, "%sDesigns/", AppDataFolder);
    // A folder path that did not fit is not used: snprintf then returns at least the buffer size
    // and the save panel does not open.
    if (n > 0 && size_t(n) < sizeof folder && ShowSavePanel("Save image as...", path, name, folder, "png") != 0)
      SaveImage(path);
  } else if (sender == recordButton && event == UIEvents::Pressed) {
    // Only arms the recorder. Sampling starts with the next press on the image, in OnPointerDown.
    if (!animationRunning.load() && !recording.load()) recordArmed.store(1);
  }
  return true;
}

// Writes the image collected last, not a new rendering, as an opaque 24-bit PNG. Pixels with alpha
// 0 take the background that belongs to that image; all others keep their colour without blending.
void RenderView::SaveImage(const char* path) const {
  const int s = shownSize;
  if (!path || s < 1) return;
  std::vector<uint8_t> rgb(size_t(s) * s * 3);
  const uint8_t bg[3] = {uint8_t(imageBackground[0] * 255.0f), uint8_t(imageBackground[1] * 255.0f),
                         uint8_t(imageBackground[2] * 255.0f)};
  // The pixels are packed at the shown size, with no gap between rows, so one index runs through
  // the whole square whatever the texture side is.
  for (size_t i = 0; i < size_t(s) * s; ++i) {
    const uint8_t* p = &imagePixels[i * 4];
    const uint8_t* c = p[3] == 0 ? bg : p;
    rgb[i * 3] = c[0];
    rgb[i * 3 + 1] = c[1];
    rgb[i * 3 + 2] = c[2];
  }
  lodepng_encode24_file(path, rgb.data(), unsigned(s), unsigned(s));  // a failed write is not reported
}

// ==== Layout =================================================================

UIRect RenderView::DockedRect() const {
  return {M(MetricLeftColumnRight), M(MetricViewSplit), M(MetricRightColumnLeft) - M(MetricMargin),
          M(MetricPanelsBottom)};
}

// Has the same right and bottom edges as the docked rectangle, so the slide moves only the left
// and top edges.
UIRect RenderView::MaximizedRect() const {
  return {M(MetricMargin), M(MetricPanelsTop), M(MetricRightColumnLeft) - M(MetricMargin), M(MetricPanelsBottom)};
}

void RenderView::SetInsetHost(const UIControl* host, std::function<bool()> hostMaximized) {
  // The host is kept as a plain pointer and not owned. Draw reads its bounds in each inset frame,
  // so it must stay alive as long as it is set here.
  insetHost_ = host;
  insetHostMaximized_ = std::move(hostMaximized);
}

bool RenderView::IsInset() const { return insetHost_ != nullptr && insetHostMaximized_ && insetHostMaximized_(); }

UIRect RenderView::ImageRect() const {
  if (IsInset()) return panel;
  const float m0 = M(MetricMargin), m9 = M(MetricPanelButton), m15 = M(MetricDialogText);
  const float w = panel.right - panel.left, h = panel.bottom - panel.top;
  float side, x0;
  if (maximized) {
    // The image is a square in the middle of the panel's left half, as the list takes the right
    // half. With w = 1000, h = 600 and m9 = 20 the side is min(500, 510) - 80 = 420, and the image
    // starts 250 - 210 = 40 from the left.
    side = std::min(0.5f * w, 0.85f * h) - 4.0f * m9;
    x0 = panel.left + 0.25f * w - 0.5f * side;
  } else {
    side = h - m9;
    // Centred on the left half as well, but never closer to the panel's left edge than the margin.
    x0 = std::max(panel.left + m0, panel.left + 0.25f * w - 0.5f * side);
  }
  const float y0 = panel.top + m15 + m0;
  return {x0, y0, x0 + side, y0 + side};
}

void RenderView::PlaceChildren() {
  const float m0 = M(MetricMargin), m9 = M(MetricPanelButton), m10 = M(MetricScrollBar), m12 = M(MetricSmallButton),
              m13 = M(MetricUnit);
  // Everything below is derived from panel, so panel has to be set before the call; during a slide
  // Draw repeats both for each frame.
  const float w = panel.right - panel.left;
  SetBounds(panel.left, panel.top, panel.right, panel.bottom);
  listRect = {panel.right - 0.5f * w, panel.top + m9 + m0, panel.right - m10 - m0, panel.bottom - m0};
  scrollBar->SetBounds(panel.right - m10 - m0, panel.top + m9 + m0, panel.right - m0, panel.bottom - m0);
  rotationRect = {panel.left + m0, panel.bottom - 4.0f * m13 - 2.0f * m0, listRect.left - 0.5f * m9,
                  panel.bottom - m0};
  maximizeButton->SetPosition(panel.right - 0.5f * m9 - 0.5f * m0, panel.top + 0.5f * m9 + 0.5f * m0, m9, m9);
  // The two buttons stand in a row over the rotation rows, from their left
  // edge to m0 + 8 m12 right of it. Where the window is small the rotation
  // rows are narrower than that: both buttons and their captions are then
  // drawn smaller by one factor, so that they end where the rows end and keep
  // clear of the property list.
  const float rowWidth = rotationRect.right - rotationRect.left;
  // With m0 = 4 and m12 = 24 the full width is 196; rows 98 wide give a scale of 0.5, and wider
  // rows leave it at 1.
  buttonScale = std::clamp(rowWidth / (m0 + 8.0f * m12), 0.0f, 1.0f);
  const float b = m12 * buttonScale;
  const float buttonY = rotationRect.top - 2.0f * m0 - 0.5f * b;
  saveImageButton->SetPosition(rotationRect.left + 2.0f * b, buttonY, 4.0f * b, b);
  recordButton->SetPosition(rotationRect.left + (m0 + 6.0f * m12) * buttonScale, buttonY, 4.0f * b, b);
  scrollBar->visible = maximized;
  saveImageButton->visible = maximized;
  recordButton->visible = maximized;
  imageRect = ImageRect();
}

// Puts the panel in its place at once. Start, target and progress are set to a finished slide, so
// that the next Draw does not move it.
void RenderView::Layout() {
  panel = maximized ? MaximizedRect() : DockedRect();
  slideStart = slideTarget = panel;
  slideProgress = 1.0f;
  PlaceChildren();
}

// Starts from where the panel is now, so a second call during a slide turns it round without a
// jump. The flag changes at once, while the rectangle follows over the next frames.
void RenderView::SetMaximized(bool flag) {
  maximized = flag ? 1 : 0;
  slideProgress = 0.0f;
  slideStart = panel;
  slideTarget = maximized ? MaximizedRect() : DockedRect();
}

// Draw builds a new, blank texture when it sees textureInvalid, so a new image is requested to
// fill it. Until that image arrives the panel has the theme's background.
void RenderView::ReloadResources() {
  std::copy(T(ColourPanelBackground), T(ColourPanelBackground) + 4, imageBackground);
  textureInvalid = 1;
  RequestRender();
}

// ==== Pointer ================================================================

UIControl* RenderView::HitTest(int id, float x, float y) {
  if (!visible) return nullptr;
  if (!IsInset()) {
    // The children only: the collection's own test would answer the panel
    // itself before the rows below are asked.
    for (UIControl* child : children)
      if (UIControl* hit = child->HitTest(id, x, y)) return hit;
    // The button exists on the screen only while the key is held, so it answers only then.
    if (gKeyboardManager && gKeyboardManager->IsKeyDown(KeyCodes::Command))
      if (UIControl* hit = saveMaterialButton->HitTest(id, x, y)) return hit;
    // Rows answer only inside the rectangles they are clipped to.
    if (maximized && Inside(listRect, x, y))
      for (UIStackableControl* row : propertyRows)
        if (UIControl* hit = row->HitTest(id, x, y)) return hit;
    if (maximized && Inside(rotationRect, x, y)) {
      if (UIControl* hit = rotationXSlider->HitTest(id, x, y)) return hit;
      if (UIControl* hit = rotationYSlider->HitTest(id, x, y)) return hit;
    }
  }
  // What no control claimed goes to the panel itself, which is how presses on the image reach
  // OnPointerDown. As an inset, the panel is the only thing that answers.
  return Inside(panel, x, y) ? this : nullptr;
}

bool RenderView::OnPointerDown(int id, float x, float y) {
  if (!Inside(imageRect, x, y)) return true;
  // A new recording starts only when it is armed, no animation is being saved and the last
  // sampling thread has been joined, since a thread still joinable must not be assigned over.
  if (recordArmed.load() && !recording.load() && !animationRunning.load() && !recordThread.joinable()) {
    // The pose and the flag are set before the thread starts: its first sample reads the pose, and
    // its loop ends as soon as it finds the flag at 0.
    recordRotationX.store(rotationX);
    recordRotationY.store(rotationY);
    recording.store(1);
    blinkTimer = 0.0f;  // the cue starts lit
    recordThread = StartWorkerThread([this] { RecordSamples(); });
  }
  if (IsDoubleClick(doubleClick, id, x, y)) {
    // Set silently, so the two resets lead to the single request below.
    SetQuietly(rotationXSlider, 0.0f);
    SetQuietly(rotationYSlider, 0.0f);
    rotationX = rotationY = 0.0f;
    // The second press of a double click starts no drag, so small movements before the release do
    // not turn the stone again.
    dragState = 0;
    RequestRender();
  } else {
    dragState = 1;
    lastX = x;
    lastY = y;
  }
  return true;
}

// The reverse of what OnNotify does with the slider values, silent so that a drag does not come
// back as a slider change.
void RenderView::SetRotationSliders() {
  SetQuietly(rotationXSlider, 0.0f - rotationX);  // never minus zero
  SetQuietly(rotationYSlider, rotationY);
}

bool RenderView::OnPointerMove(int, float x, float y) {
  if (dragState != 1) return true;
  // Keeps an angle within -180 to 180: 190 becomes -170 and -190 becomes 170. A value beyond a
  // full turn is reset, so 370 becomes 0.
  auto wrap = [](float a) {
    if (a > 360.0f || a < -360.0f) a = 0.0f;
    if (a > 180.0f) a -= 360.0f;
    if (a < -180.0f) a += 360.0f;
    return a;
  };
  // Half a degree for each unit of pointer movement: 100 units down add 50 degrees to the X
  // rotation.
  rotationX = wrap(rotationX + (y - lastY) * 0.5f);
  rotationY = wrap(rotationY + (x - lastX) * 0.5f);
  // The sampling thread reads only these atomic copies, never rotationX and rotationY themselves.
  recordRotationX.store(rotationX);
  recordRotationY.store(rotationY);
  lastX = x;
  lastY = y;
  SetRotationSliders();
  RequestRender();
  return true;
}

bool RenderView::OnPointerUp(int, float, float) {
  dragState = 0;
  if (recording.load()) {
    char folder[kPathCapacity];
    char path[kPathCapacity] = {};
    const char* name = CurrentDesign ? CurrentDesign->fileBaseName : "";
    // Sampling ends before the save panel opens, so the time spent choosing a file adds no
    // samples.
    recording.store(0);
    if (recordThread.joinable()) recordThread.join();
    const int n = std::snprintf(folder, sizeof folder, "%sAnimations/", AppDataFolder);
    const bool chosen =
        n > 0 && size_t(n) < sizeof folder && ShowSavePanel("Save animation as...", path, name, folder, "gif") != 0;
    // Called for a cancelled panel too: the null path saves nothing, but the recorder is still
    // disarmed.
    FinishRecording(chosen ? path : nullptr);
  }
  return true;
}

// ==== Recording ===============================================================

void RenderView::RecordSamples() {
  // Only this thread writes samples while it runs; the other code reads them after joining it.
  samples.clear();
  // At 25 frames a second the interval is 40 ms. The starting time is set back by 100000 / 25 =
  // 4000 microseconds, which leaves 36 ms to the first sample.
  const int64_t f = recordingRate;
  // The first sample comes 0.9 of an interval after the press.
  int64_t last = GetTimeMicroseconds() - 100000 / f;
  while (recording.load()) {
    const int64_t t = GetTimeMicroseconds();
    const double d = double(t - last) * 1e-6;
    if (d >= 1.0 / double(f)) {
      // The measured gap is stored with the pose, because the loop wakes about once a millisecond
      // and a gap can exceed the interval. It later becomes the frame's delay in the GIF.
      samples.push_back({recordRotationX.load(), recordRotationY.load(), float(d)});
      last = t;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  recordArmed.store(0);
}

void RenderView::FinishRecording(const char* path) {
  recording.store(0);
  if (recordThread.joinable()) recordThread.join();
  recordArmed.store(0);
  if (!path || !*path || animationRunning.load()) return;
  // The previous animation thread has finished its work but may not have been joined yet, which
  // must happen before the member is assigned again.
  if (animationThread.joinable()) animationThread.join();
  animationPath = path;
  animationRequest.triangles.clear();
  // The controls are read here, on the calling thread, and the animation thread works from this
  // copy. Moving a slider while the file is being written does not change its frames.
  FillRenderParams(animationRequest);
  animationRequest.kind = kRenderKindAnimationFrame;
  animationRequest.id = 0;
  animationRequest.size = int32_t(highResSlider->GetValue());
  // All flags and the progress state are set before the thread starts, so that a very short
  // animation cannot have its end overwritten.
  animationFinished.store(0);
  progressState.Begin();
  animationRunning.store(1);
  progressDialog->title = "Saving animation...";
  progressDialog->Show();
  animationThread = StartWorkerThread([this] { RenderAnimation(); });
}

void RenderView::RenderAnimation() {
  // Without samples, a ray tracer or a design no file is opened, but the lines at the end still
  // run, so the progress dialog is closed.
  if (!samples.empty() && RayTracerInstance && CurrentDesign) {
    RayTracer& tracer = *RayTracerInstance;
    const int s = std::max(animationRequest.size, 1);
    AnimGifWriter writer;
    // GIF delays count hundredths of a second: a rate of 25 gives 4, and 30 gives 3.
    AnimGifOpen(writer, animationPath.c_str(), uint32_t(s), uint32_t(s), uint32_t(100 / recordingRate));
    std::vector<uint8_t> rgba(size_t(s) * s * 4);
    for (size_t i = 0; i < samples.size() && !progressState.CancelRequested(); ++i) {
      RenderJob& r = animationRequest;
      FillDesignTriangles(r, *CurrentDesign, samples[i].rotationX * kPi / 180.0f, samples[i].rotationY * kPi / 180.0f);
      // Clears every slot that is not held, the panel's own priority job included, so that no
      // other job's rows come before this frame.
      tracer.CancelJobs(-1, -1);
      // Only this kind is taken; a refused, dropped or overwritten request is
      // queued again, and Cancel ends the wait.
      uint64_t ticket = 0;
      RenderJob* job = nullptr;
      while (!progressState.CancelRequested()) {
        if (ticket == 0 || tracer.IsLost(ticket)) ticket = tracer.QueueJob(r);
        job = tracer.GetFinishedJob(kRenderKindAnimationFrame);
        // The kind alone is not enough: the ticket makes sure that the pixels are those of this
        // sample and not of an earlier submit.
        if (job && job->ticket == ticket && job->size == s) break;
        if (job) {
          // A finished job that is not the wanted one must still be given back, as its slot stays
          // held until then.
          tracer.ReleaseJob(job);
          job = nullptr;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
      }
      // The wait ends without a job only after a cancel.
      if (!job) break;
      for (size_t p = 0; p < size_t(s) * s; ++p) {
        rgba[p * 4] = ToByte(job->pixels[p].red);
        rgba[p * 4 + 1] = ToByte(job->pixels[p].green);
        rgba[p * 4 + 2] = ToByte(job->pixels[p].blue);
        rgba[p * 4 + 3] = 255;
      }
      tracer.ReleaseJob(job);
      // The sample's own gap in hundredths, cut to a whole number: 0.041 s gives 4.
      AnimGifAddFrame(writer, rgba.data(), uint32_t(s), uint32_t(s), uint32_t(samples[i].seconds * 100.0f), 8, false);
      progressState.SetProgress(float(i) / float(samples.size()));
      if (animationFrameWritten) animationFrameWritten(i + 1);
    }
    // Drops the frame that may still be queued or running when the user cancels, so it does not
    // remain as an uncollected job.
    if (progressState.CancelRequested()) tracer.CancelJobsOfKind(kRenderKindAnimationFrame);
    AnimGifClose(writer);
  }
  progressState.End();
  animationRunning.store(0);
  // Set last, because HandOverAnimation joins the thread as soon as it sees this flag; by then
  // only the return is left.
  animationFinished.store(1);
}

void RenderView::HandOverAnimation() {
  // The exchange lets the hand-over run once for each animation. It is called from Draw, so the
  // dialog is hidden there and not on the animation thread.
  if (animationFinished.exchange(0) == 0) return;
  if (animationThread.joinable()) animationThread.join();
  if (progressDialog->IsShown()) progressDialog->Hide();
  RequestRender();  // the animation dropped the panel's own image
}

void RenderView::StopThreads() {
  recording.store(0);
  if (recordThread.joinable()) recordThread.join();
  // RenderAnimation looks at the cancel request before each frame and in its wait loop, which
  // sleeps 10 ms at a time, so the join below does not wait for the remaining samples.
  progressState.RequestCancel();
  if (animationThread.joinable()) animationThread.join();
}

void RenderView::OnScroll(int steps, float x, float y) {
  if (maximized && Inside(listRect, x, y)) scrollBar->SetValue(scrollBar->GetValue() + float(steps) * 0.05f);
}

// ==== Frame ==================================================================

bool RenderView::CollectFinishedJob(bool upload) {
  if (RayTracerInstance == nullptr) return false;
  // The job is held from here on and must reach ReleaseJob on every path, or the priority slot
  // would refuse all later requests.
  RenderJob* job = RayTracerInstance->GetFinishedJob(kRenderKindView);
  if (job == nullptr) return false;
  const int s = job->size;
  // An image that does not fit the texture is not copied, but the job is still released below.
  if (s >= 1 && s <= textureSide && job->pixels != nullptr) {
    shownSize = s;
    const RenderPixel* px = job->pixels;
    for (int row = 0; row < s; ++row)
      for (int col = 0; col < s; ++col) {
        const RenderPixel& p = px[size_t(row) * s + col];
        // Rows are packed at the job's own width, which is the layout glTexSubImage2D expects for
        // an s x s upload.
        uint8_t* out = &imagePixels[(size_t(row) * s + col) * 4];
        out[0] = ToByte(p.red);
        out[1] = ToByte(p.green);
        out[2] = ToByte(p.blue);
        out[3] = ToByte(p.alpha);
      }
    if (upload && texture != 0) {
      BindTexture(texture);
      glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, s, s, GL_RGBA, GL_UNSIGNED_BYTE, imagePixels.data());
      BindControlsAtlas();
    }
    // Taken from the job and not from the picker, so the panel's fill changes together with the
    // image that was rendered on it.
    imageBackground[0] = job->backgroundColour.r;
    imageBackground[1] = job->backgroundColour.g;
    imageBackground[2] = job->backgroundColour.b;
    imageBackground[3] = 1.0f;
  }
  // The refinement is a copy of the finished request, taken before the slot
  // goes back to the engine: once released, the slot may hold another job.
  const int low = int(lowResSlider->GetValue()), high = int(highResSlider->GetValue());
  // With low 200 and high 800, a job of 200 leads to one of 800, and that one matches low no
  // longer, so the chain ends there. Nothing follows when both sliders are equal.
  const bool refine = s == low && low != high;
  if (refine) {
    RenderJob& r = refineRequest;
    r.refractiveIndex = job->refractiveIndex;
    r.dispersion = job->dispersion;
    r.clarity = job->clarity;
    r.colourDensity = job->colourDensity;
    r.bounces = job->bounces;
    r.stoneColour = job->stoneColour;
    r.backgroundColour = job->backgroundColour;
    r.eye = job->eye;
    r.headShadowColour = job->headShadowColour;
    r.windowColour = job->windowColour;
    r.indexRed = job->indexRed;
    r.indexGreen = job->indexGreen;
    r.indexBlue = job->indexBlue;
    r.headShadowCos = job->headShadowCos;
    r.tiltX = job->tiltX;
    r.tiltY = job->tiltY;
    r.kind = job->kind;
    r.id = job->id;
    r.bound = job->bound;
    // The finished job's own triangles, so the refinement shows the same pose as the image it
    // replaces.
    r.triangles = job->triangles;
    r.size = high;
  }
  RayTracerInstance->ReleaseJob(job);
  refinePending = refine ? 1 : 0;
  return true;
}

void RenderView::SubmitPending() {
  if (RayTracerInstance == nullptr) return;
  // The flag is taken before the controls are read, so a request that arrives during the work
  // below stays set for the next frame.
  if (rerender.exchange(0) != 0) {
    // A new pose or material supersedes a waiting refinement.
    refinePending = 0;
    request_.triangles.clear();
    RenderJob& r = request_;
    // The request object is reused, and FillRenderParams leaves some fields alone, such as the
    // channel indices without dispersion. Resetting them keeps values of an earlier job out of
    // this one.
    r.refractiveIndex = r.dispersion = r.clarity = 0.0f;
    r.colourDensity = 1.0f;
    r.indexRed = r.indexGreen = r.indexBlue = r.headShadowCos = r.tiltX = r.tiltY = r.bound = 0.0f;
    FillRenderParams(r);
    FillDesignTriangles(r, *CurrentDesign, rotationX * kPi / 180.0f, rotationY * kPi / 180.0f);
    // The engine lets a smaller request replace a running larger one, so during a drag a new pose
    // at 200 stops a refinement at 800. A running job of the same size is finished first.
    imageTicket = RayTracerInstance->SubmitPriorityJob(r);
    // Refused (a larger job runs, or the slot is held): asked again next frame.
    if (imageTicket == 0) rerender.store(1);
    return;
  }
  if (refinePending) {
    imageTicket = RayTracerInstance->SubmitPriorityJob(refineRequest);
    // A refused refinement stays pending and is offered again in the next frame.
    if (imageTicket != 0) refinePending = 0;
  }
}

void RenderView::DrawProperties() {
  std::lock_guard<std::mutex> lock(panelLock);
  const float m0 = M(MetricMargin), m9 = M(MetricPanelButton), m13 = M(MetricUnit);
  const float listWidth = listRect.right - listRect.left;
  PushClipRect(listRect);
  DrawPlainFill(listRect, T(ColourListBackground));
  const bool command = gKeyboardManager && gKeyboardManager->IsKeyDown(KeyCodes::Command);
  // A scroll value of 0 puts the first row at the top of the list, and 1 moves it up by the whole
  // extent.
  float y = listRect.top - scrollBar->GetValue() * scrollExtent;
  const float firstY = y;
  for (UIStackableControl* row : propertyRows) {
    if (!row->visible) continue;
    const bool narrow = command && row == materialList;
    row->DrawRow(listRect.left, y, narrow ? listWidth - m9 - m0 : listWidth);
    const float h = row->GetRowHeight();
    if (narrow) {
      saveMaterialButton->SetPosition(listRect.right - 0.5f * m9 - m0, y + h - 0.5f * m9, m9, m9);
      saveMaterialButton->SetColour(T(ColourLabelText));
      saveMaterialButton->Draw();
    }
    y += h;
  }
  // The part of the rows that does not fit, plus a little room at the end: rows of 900 in a list
  // of 500 with m13 = 20 give 420. It is measured while drawing, so a change in row heights
  // affects scrolling from the next frame on.
  scrollExtent = (y - firstY) - (listRect.bottom - listRect.top) + m13;
  PopClipRect();

  PushClipRect(rotationRect);
  DrawPlainFill(rotationRect, T(ColourListBackground));
  const float rw = rotationRect.right - rotationRect.left;
  rotationXSlider->DrawRow(rotationRect.left, rotationRect.top, rw);
  rotationYSlider->DrawRow(rotationRect.left, rotationRect.top + rotationXSlider->GetRowHeight(), rw);
  PopClipRect();
}

std::vector<std::string> RenderView::InfoLines() const {
  char line[5][64];
  const float index = indexSlider->GetValue();
  std::snprintf(line[0], sizeof line[0], "X: %0.1f", rotationX);
  std::snprintf(line[1], sizeof line[1], "Y: %0.1f", rotationY);
  std::snprintf(line[2], sizeof line[2], "R.I. = %0.2f", index);
  std::snprintf(line[3], sizeof line[3], "Disp. = %0.3f", dispersion);
  // The angle beyond which light is totally reflected inside the stone, asin(1 / n): about 40.5
  // degrees for 1.54.
  std::snprintf(line[4], sizeof line[4], "Critical angle: %.01f%c", std::asin(1.0f / index) * 180.0f / kPi, 0xB0);
  return {line[0], line[1], line[2], line[3], line[4]};
}

void RenderView::DrawImage() {
  imageRect = ImageRect();
  // The image covers only part of the texture: 500 of 2048 gives 0.244. The small inset at the
  // edges keeps linear filtering from mixing in texels outside the image.
  const float su = textureSide > 0 ? float(shownSize) / float(textureSide) : 0.0f;
  BindTexture(texture);
  DrawTexturedQuad(imageRect.left, imageRect.top, imageRect.right, imageRect.bottom, 0.001f, 0.001f, su - 0.001f,
                   su - 0.001f, 1.0f, 1.0f, 1.0f, 1.0f);
  BindControlsAtlas();
}

void RenderView::DrawRecordingCue() {
  const UIRect image = ImageRect();
  const UIRect cue = {panel.left + 2.0f, panel.top + 2.0f, rotationRect.right, image.bottom};
  if (recording.load()) {
    // Blinks: on for the first half of every second of frame time.
    blinkTimer += FrameDelta;
    if (blinkTimer >= 1.0f) blinkTimer = 0.0f;
    if (blinkTimer < 0.5f) DrawRectOutline(cue.left, cue.top, cue.right, cue.bottom, 1.0f, 0.0f, 0.0f, 1.0f);
  } else if (recordArmed.load()) {
    DrawRectOutline(cue.left, cue.top, cue.right, cue.bottom, 1.0f, 0.0f, 0.0f, 0.75f);
    if (UIFont) {
      UIFont->SetColourRGBA(1.0f, 0.0f, 0.0f, 0.75f);
      UIFont->DrawText("Drag image to begin recording", 0, panel.left + 2.0f * M(MetricMargin),
                       image.bottom - M(MetricLabelText), M(MetricSmallText));
      // The font object is shared, so its colour is put back to opaque black after the hint.
      UIFont->SetColourRGBA(0.0f, 0.0f, 0.0f, 1.0f);
    }
  }
}

void RenderView::DrawInfo(const float* textColour) {
  if (UIFont == nullptr) return;
  const float m0 = M(MetricMargin), m18 = M(MetricSmallestText);
  UIFont->SetColour(textColour);
  const std::vector<std::string> lines = InfoLines();
  // The first line is placed highest, five text heights above the bottom, and the last one lowest.
  // The count has to match the number of lines InfoLines returns.
  for (int k = 5; k >= 1; --k)
    UIFont->DrawText(lines[5 - k].c_str(), 2, panel.right - m0, panel.bottom - float(k) * m18 - 0.5f * m0, m18);
  UIFont->SetColourRGBA(0.0f, 0.0f, 0.0f, 1.0f);
}

// Tells whether another Draw could change what is seen or has work to do. Its conditions follow
// those of Draw, so something new that Draw animates or waits for needs an entry here too.
bool RenderView::OwnStateMayChange() {
  if (animationFinished.load() || textureInvalid || slideProgress < 1.0f) return true;
  // The recording cue blinks while recording (armed, it stands still).
  if (recording.load()) return true;
  // A request without a ready design does not count, because Draw would not submit it.
  const bool ready = CurrentDesign != nullptr && CurrentDesign->geometryValid != 0;
  if (ready && (rerender.load() || refinePending)) return true;
  if (ready && RayTracerInstance && RayTracerInstance->HasUncollectedJobs()) return true;
  if (maximized && !IsInset()) {
    if (AnyMayChangeIn(propertyRows) || AnyMayChange({rotationXSlider, rotationYSlider, saveMaterialButton}))
      return true;
  }
  return false;
}

void RenderView::Draw() {
  // Runs before the test for visibility, so a finished animation is closed also while the panel is
  // hidden.
  HandOverAnimation();
  // 1. The texture, made once at its largest size.
  if (textureInvalid) {
    textureInvalid = 0;
    if (texture != 0) DeleteTexture(texture);
    glGenTextures(1, &texture);
    BindTexture(texture);
    std::vector<uint8_t> zero(size_t(textureSide) * textureSide * 4, 0);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, textureSide, textureSide, 0, GL_RGBA, GL_UNSIGNED_BYTE, zero.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    // The new texture is blank, so no part of it counts as an image until a job is collected.
    shownSize = 0;
    BindControlsAtlas();
  }
  if (!visible) return;

  // 3. The slide between docked and maximized.
  if (slideProgress < 1.0f) {
    // The slide takes a twentieth of a second: at 60 frames a second each frame adds about a
    // third.
    slideProgress = std::clamp(slideProgress + FrameDelta * 20.0f, 0.0f, 1.0f);
    panel = Lerp(slideStart, slideTarget, slideProgress);
    PlaceChildren();
  }

  // 4. The frame.
  const bool inset = IsInset();
  if (inset) {
    const float h = insetHost_->bottom - insetHost_->top;
    // A square of 0.3 of the host's height in its lower left corner, 300 for a host 1000 high. It
    // replaces any rectangle the slide has just set.
    panel = {insetHost_->left, insetHost_->bottom - 0.3f * h, insetHost_->left + 0.3f * h, insetHost_->bottom};
    SetBounds(panel.left, panel.top, panel.right, panel.bottom);
    imageRect = panel;
  } else {
    BindControlsAtlas();
    // Filled with the background of the shown image, so the square image has no visible border
    // against the panel.
    DrawPlainFill(panel, imageBackground);
    DrawRecordingCue();
  }
  // 5. Text that reads on the image background.
  const float* textColour = T(ValueOf(imageBackground) > 0.5f ? ColourContrastOnLight : ColourContrastOnDark);

  // 6. The property list and the rotation rows.
  if (maximized && !inset) DrawProperties();

  // 7. Nothing is rendered until a design is ready; the request stays.
  const bool ready = CurrentDesign != nullptr && CurrentDesign->geometryValid != 0;
  if (ready) {
    // 8. Collect.
    CollectFinishedJob(true);
    // 9. The image.
    DrawImage();
  }

  // 11, 12. Buttons, title and texts.
  float buttonTint[4] = {textColour[0], textColour[1], textColour[2], 0.5f * textColour[3]};
  maximizeButton->SetColour(buttonTint);
  if (inset) {
    DrawRectOutline(panel.left, panel.top, panel.right, panel.bottom, T(ColourContrastOnDark)[0],
                    T(ColourContrastOnDark)[1], T(ColourContrastOnDark)[2], T(ColourContrastOnDark)[3]);
  } else {
    if (maximized) {
      for (UIImageSelector* b : {saveImageButton, recordButton}) {
        b->captionSize = M(MetricSmallText) * buttonScale;
        std::copy(T(ColourButtonText), T(ColourButtonText) + 4, b->captionColour);
        b->SetColour(T(ColourButton));
      }
      // Saving waits for the refined image; while only the low resolution image is shown the
      // button is disabled.
      saveImageButton->SetEnabled(shownSize == int(highResSlider->GetValue()) ? 1 : 0);
      saveImageButton->disabledAlpha = 0.5f;
    }
    UIControlCollection::Draw();
    if (UIFont) {
      UIFont->SetColour(textColour);
      UIFont->DrawText("Render", 0, panel.left + 8.0f, panel.top + 5.0f, M(MetricDialogText));
      UIFont->SetColourRGBA(0.0f, 0.0f, 0.0f, 1.0f);
    }
    if (!maximized) DrawInfo(textColour);
  }

  // 13. A new image when asked for, and a refinement waiting for the engine.
  if (ready) SubmitPending();
}
