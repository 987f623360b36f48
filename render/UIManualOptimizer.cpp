/*
 * Lets the user compare variants of the current design in a grid of small renders, one for each
 * pair of pavilion and crown ratios, with a larger preview and a tilt graph for the selected cell.
 * Input handlers update the state and set dirty flags. Draw lays everything out, collects finished
 * jobs, paints, and at its end lets SubmitJobs turn the flags into new jobs. The job id leads each
 * result back to its cell, to the preview or to a graph row. Variants are built on copies;
 * CurrentDesign itself changes only through the Apply button.
 */
#include "render/UIManualOptimizer.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "app/MainView.h"
#include "app/Panels.h"
#include "app/Settings.h"
#include "base/DocumentState.h"
#include "framework/Clock.h"
#include "framework/gl/BitmapFont.h"
#include "framework/gl/UIResources.h"
#include "framework/ui/UIImageSelector.h"
#include "framework/ui/UIMinMaxSlider.h"
#include "framework/ui/UINumericEdit.h"
#include "framework/ui/UIPropertyList.h"
#include "framework/ui/UIPropertySlider.h"
#include "model/GemDesign.h"
#include "render/RayTracer.h"
#include "render/RenderJob.h"
#include "render/RenderView.h"
#include "render/UITiltPerformanceDialog.h"

namespace {

constexpr float kPi = 3.1415927f;

float M(int k) { return UIMetrics[k]; }
const float* T(int k) { return ThemeColours[k]; }


// Truncates, so 0.5 becomes 127. Both limits are tested before the cast, because casting a float
// outside the byte range is undefined; a NaN fails both tests and gives 0.
uint8_t ToByte(float v) {
  const float scaled = v * 255.0f;
  return scaled >= 255.0f ? 255 : scaled > 0.0f ? static_cast<uint8_t>(scaled) : 0;
}

// The design with the tangent ratios applied (false: its girdle allows none).
bool ApplyRatios(GemDesign& design, float pavilion, float crown) {
  // On false nothing has been applied, and the Apply button then neither rebuilds the triangles
  // nor marks the document as modified.
  if (!design.BeginTangentRatio()) return false;
  design.PreviewTangentRatio(pavilion, crown);
  design.ApplyTangentRatio();
  return true;
}

// A copy of a finished job's request, so that it can be submitted again
// after the slot went back to the engine.
void CopyRequest(RenderJob& to, const RenderJob& from) {
  // The fields are copied one by one, so a request field added to RenderJob must be added here
  // too, or the fine preview would be rendered without it.
  to.refractiveIndex = from.refractiveIndex;
  to.dispersion = from.dispersion;
  to.clarity = from.clarity;
  to.colourDensity = from.colourDensity;
  to.bounces = from.bounces;
  to.stoneColour = from.stoneColour;
  to.backgroundColour = from.backgroundColour;
  to.eye = from.eye;
  to.headShadowColour = from.headShadowColour;
  to.windowColour = from.windowColour;
  to.indexRed = from.indexRed;
  to.indexGreen = from.indexGreen;
  to.indexBlue = from.indexBlue;
  to.headShadowCos = from.headShadowCos;
  to.tiltX = from.tiltX;
  to.tiltY = from.tiltY;
  to.kind = from.kind;
  to.id = from.id;
  to.size = from.size;
  to.bound = from.bound;
  to.triangles = from.triangles;
}

}  // namespace

UIManualOptimizer::UIManualOptimizer(UIControl* parentControl) : UIDialog(parentControl) {
  // Holds the selected cell's variant for the preview and the graph, apart from CurrentDesign.
  ownDesign = new GemDesign(false);
  pavilionRange = new UIMinMaxSlider(this, "Pavilion range");
  AddChild(pavilionRange);
  crownRange = new UIMinMaxSlider(this, "Crown range");
  crownRange->vertical = true;
  AddChild(crownRange);
  lightingList = new UIPropertyList(this, "Lighting Model");
  if (RenderViewInstance)
    for (const LightingModelFile& f : RenderViewInstance->LightingModels()) {
      // modelNames and the list are filled in step, since SelectedModelName uses the list's index
      // to look up the name.
      modelNames.push_back(f.name);
      lightingList->AddItem(f.name.c_str());
    }
  AddChild(lightingList);
  indexSlider = new UIPropertySlider(this, "Refractive Index");
  indexSlider->min = 1.4f;
  indexSlider->max = 2.85f;
  indexSlider->resolution = 100.0f;
  // Notification is off while the preset goes in, so that a value set by code is not handled like
  // a change by the user. The same pattern returns wherever a slider is set from here.
  indexSlider->notify = 0;
  indexSlider->SetValue(1.54f);
  indexSlider->notify = 1;
  AddChild(indexSlider);
  divisionsSlider = new UIPropertySlider(this, "Grid Divisions");
  divisionsSlider->min = 3.0f;
  divisionsSlider->max = 12.0f;
  divisionsSlider->integerMode = 1;
  std::snprintf(divisionsSlider->edit->format, sizeof divisionsSlider->edit->format, "%s", "%.0f");
  divisionsSlider->notify = 0;
  divisionsSlider->SetValue(5.0f);
  divisionsSlider->notify = 1;
  AddChild(divisionsSlider);
  applyButton = new UIImageSelector(this, 0.0f, 0.0f, 0.0f, 0.0f, -1.0f, -1.0f);
  applyButton->SetCaption("Apply");
  AddChild(applyButton);
  // The close button is the plain "Cancel" button (the atlas's white patch).
  closeButton->SetFrames(1, 0.0234375f, 0.046875f, 0.03515625f, 0.0703125f);
  closeButton->SetCaption("Cancel");
  previewButton = new UIImageSelector(this, 0.0f, 0.0f, 0.0f, 0.0f, -1.0f, -1.0f);
  previewButton->SetCaption("Preview");
  AddChild(previewButton);
  graphButton = new UIImageSelector(this, 0.0f, 0.0f, 0.0f, 0.0f, -1.0f, -1.0f);
  graphButton->SetCaption("Graph");
  AddChild(graphButton);
  // The side is fixed here for both the pixel buffer and the preview texture; TakeImage crops
  // larger images to it, so the three must stay in agreement.
  previewSide = RenderTextureSide();
  previewPixels.assign(size_t(previewSide) * previewSide * 4, 0);
  ClearResults();
  ResetToDefaults();
}

UIManualOptimizer::~UIManualOptimizer() {
  {
    // The lock is held only for the cancel, which comes before the buffers and textures that
    // results are written to go away.
    std::lock_guard<std::mutex> guard(lock);
    if (RayTracerInstance) RayTracerInstance->CancelJobsOfKind(kRenderKindOptimizer);
  }
  // Exactly the controls created in the constructor; closeButton was not created there and is not
  // deleted here.
  for (UIControl* c : std::initializer_list<UIControl*>{pavilionRange, crownRange, lightingList, indexSlider,
                                                        divisionsSlider, applyButton, previewButton, graphButton})
    delete c;
  if (previewTexture != 0) DeleteTexture(previewTexture);
  for (Cell& c : cells)
    if (c.texture != 0) DeleteTexture(c.texture);
  if (dashTexture != 0) DeleteTexture(dashTexture);
  delete ownDesign;
}

const char* UIManualOptimizer::SelectedModelName() const {
  const int i = lightingList->selected;
  // Null when nothing is selected or the index has no name, so callers test it before loading a
  // model.
  return i >= 0 && size_t(i) < modelNames.size() ? modelNames[size_t(i)].c_str() : nullptr;
}

// The more cells, the fewer pixels each: 3 divisions render at 300, 4 to 8 at 200, and 9 or more
// at 100.
int UIManualOptimizer::CellRenderSizeFor(int n) { return n < 4 ? 300 : n < 9 ? 200 : 100; }

// Sets the state without asking for any rendering; Show raises the flags when the dialog opens.
// The refractive index is left as it is.
void UIManualOptimizer::ResetToDefaults() {
  reselectLightingModel = 1;
  divisions = 5;
  divisionsSlider->notify = 0;
  divisionsSlider->SetValue(5.0f);
  divisionsSlider->notify = 1;
  previewSize = 300;
  cellRenderSize = CellRenderSizeFor(divisions);
  rotationX = rotationY = 0.0f;
  anchorX = anchorY = 0.0f;
  for (UIMinMaxSlider* s : {pavilionRange, crownRange}) {
    s->notifyParent = false;
    s->SetHighValue(120.0f);
    s->SetLowValue(80.0f);
    s->notifyParent = true;
  }
  lightingList->selected = 0;
  ComputeRatios();
}

void UIManualOptimizer::ClearResults() {
  // A zero in the ISO column marks a row as not measured yet, and UpdateCurves skips it.
  std::memset(table, 0, sizeof table);
  pointCount = 0;
  for (int m = 0; m < kMeasures; ++m)
    for (int r = 0; r < kGraphRows; ++r) curve[m][r] = tableCurve[m][r] = dash[m][r] = {-1.0f, -1.0f};
}

void UIManualOptimizer::ClearCellMarks() {
  for (Cell& c : cells) c.marked = 0;
  selectedCell = -1;
}

// Spreads the ratios evenly, both ends included. With 5 divisions and 80 to 120 the columns are
// 0.8, 0.9, 1.0, 1.1 and 1.2 from left to right, while the rows run from 1.2 at the top down to
// 0.8. At least 3 divisions keep n - 1 from being zero.
void UIManualOptimizer::ComputeRatios() {
  const int n = std::clamp(divisions, 3, kMaxDivisions);
  const float pl = pavilionRange->low / 100.0f, ph = pavilionRange->high / 100.0f;
  const float cl = crownRange->low / 100.0f, ch = crownRange->high / 100.0f;
  for (int j = 0; j < n; ++j) columnRatios[j] = pl + float(j) * (ph - pl) / float(n - 1);
  for (int i = 0; i < n; ++i) rowRatios[i] = ch - float(i) * (ch - cl) / float(n - 1);
}

void UIManualOptimizer::Show() {
  pointerMode = 0;
  RayTracer* tracer = RayTracerInstance;
  // Saved before the dialog loads a model of its own, because Hide needs the name to restore it.
  std::snprintf(savedLightingModel, sizeof savedLightingModel, "%s", tracer ? tracer->LightingModelName().c_str() : "");
  if (tracer) tracer->CancelJobs(-1, -1);
  // Only the first opening after a reset takes over the tracer's model; later openings keep what
  // was last chosen in this list.
  if (reselectLightingModel) {
    reselectLightingModel = 0;
    for (int i = 0; i < lightingList->ItemCount(); ++i)
      if (size_t(i) < modelNames.size() && modelNames[size_t(i)] == savedLightingModel) lightingList->selected = i;
  }
  curveFlags[ShowIso] = ReadSetting(Settings::kTiltShowIso) ? 1 : 0;
  curveFlags[ShowCos] = ReadSetting(Settings::kTiltShowCos) ? 1 : 0;
  curveFlags[ShowWindow] = ReadSetting(Settings::kTiltShowWindow) ? 1 : 0;
  curveFlags[ShowHeadShadow] = ReadSetting(Settings::kTiltShowHeadShadow) ? 1 : 0;
  curveFlags[ShowTable] = ReadSetting(Settings::kTiltShowTableCurves) ? 1 : 0;
  ClearResults();
  for (Cell& c : cells) {
    c.hasImage = c.marked = 0;
    // An empty rectangle keeps a cell from being selected until an image has arrived and Layout
    // has placed it.
    c.rect = {};
  }
  // A fresh copy, so that no ratios tried in an earlier session remain in it.
  if (CurrentDesign) *ownDesign = *CurrentDesign;
  if (tracer) {
    if (const char* name = SelectedModelName()) tracer->LoadLightingModel(name);
  }
  if (RenderViewInstance) {
    indexSlider->notify = 0;
    indexSlider->SetValue(RenderViewInstance->indexSlider->GetValue());
    indexSlider->notify = 1;
  }
  ComputeRatios();
  cellsDirty = 1;
  nextCell = 0;
  previewDirty = 0;
  graphDirty = 0;
  selectedCell = -1;
  hasPreview = 0;
  // Read once per opening, so that the jobs and the axes of the graph use the same range
  // throughout.
  tiltRange = TiltAngleRangeSetting();
  UIDialog::Show();
}

void UIManualOptimizer::Hide() {
  {
    // Draw holds this same mutex, which is not recursive, so Hide must not be called from inside
    // Draw. The block ends the lock before the base class runs.
    std::lock_guard<std::mutex> guard(lock);
    if (RayTracerInstance) {
      RayTracerInstance->CancelJobs(-1, -1);
      // The render view gets its model back.
      if (savedLightingModel[0]) RayTracerInstance->LoadLightingModel(savedLightingModel);
    }
  }
  UIDialog::Hide();
}

void UIManualOptimizer::ReloadResources() {
  // Only marks the textures; MakeTextures creates them during the next Draw.
  texturesStale = 1;
  dashTextureStale = 1;
}

// ==== Input ======================================================================

UIControl* UIManualOptimizer::HitTest(int pointer, float x, float y) {
  // Returns the dialog for every point that no child takes, so a press never reaches what lies
  // behind it.
  if (UIControl* child = UIControlCollection::HitTest(pointer, x, y); child && child != this) return child;
  return this;
}

static bool InRect(const UIRect& r, float x, float y) {
  return x >= r.left && x <= r.right && y >= r.top && y <= r.bottom;
}

bool UIManualOptimizer::OnPointerDown(int pointer, float x, float y) {
  const UIRect& shownPreview = previewRect;
  // In the narrow layout the preview and the graph share one rectangle, and viewMode tells which
  // of them is there to be turned.
  const bool previewShown = wideLayout || viewMode == 1;
  if (selectedCell >= 0 && previewShown && InRect(shownPreview, x, y)) {
    if (IsDoubleClick(doubleClick, pointer, x, y)) {
      rotationX = rotationY = 0.0f;
      previewDirty = 1;
      pointerMode = 0;
    } else {
      pointerMode = 2;
      anchorX = x;
      anchorY = y;
    }
  } else if (InRect(gridRect, x, y)) {
    pointerMode = 1;
    bandX0 = bandX1 = x;
    bandY0 = bandY1 = y;
    // Selecting at once lets a plain press without any movement pick a cell.
    SelectCellsInBand();
  }
  return true;
}

bool UIManualOptimizer::OnPointerMove(int, float x, float y) {
  if (pointerMode == 1) {
    bandX1 = x;
    bandY1 = y;
    SelectCellsInBand();
  } else if (pointerMode == 2) {
    rotationX += 0.5f * (y - anchorY);
    rotationY += 0.5f * (x - anchorX);
    for (float* r : {&rotationX, &rotationY}) {
      // Keeps the angle within -180 to 180: a drag of 40 units adds 20 degrees, so 170 becomes 190
      // and then -170. Only a single jump that passes 360 falls back to 0.
      if (*r > 360.0f || *r < -360.0f) *r = 0.0f;
      else if (*r > 180.0f) *r -= 360.0f;
      else if (*r < -180.0f) *r += 360.0f;
    }
    anchorX = x;
    anchorY = y;
    previewDirty = 1;
  }
  return true;
}

bool UIManualOptimizer::OnPointerUp(int, float, float) {
  // The zoom waits for the release, since the band may still grow or shrink until then.
  if (pointerMode == 1) ZoomToMarkedCells();
  pointerMode = 0;
  return true;
}

void UIManualOptimizer::SelectCellsInBand() {
  float l = std::min(bandX0, bandX1), r = std::max(bandX0, bandX1);
  float t = std::min(bandY0, bandY1), b = std::max(bandY0, bandY1);
  if (r - l <= 0.0f) r = l + 1.0f;
  if (b - t <= 0.0f) b = t + 1.0f;
  int count = 0, last = -1;
  const int n = divisions * divisions;
  for (int k = 0; k < kCells; ++k) {
    Cell& c = cells[k];
    // Edges count as inside, so a band ending on a shared border marks both cells. Cells beyond
    // the current grid and cells not yet placed are never marked, which also clears marks left
    // from a larger grid.
    const bool meets = k < n && c.rect.right > c.rect.left && c.rect.left <= r && c.rect.right >= l &&
                       c.rect.top <= b && c.rect.bottom >= t;
    c.marked = meets ? 1 : 0;
    if (meets) ++count, last = k;
  }
  if (count == 1) {
    // The band is tested again on each movement; without this check every one of them would
    // request a new preview and graph for the same cell.
    if (last != selectedCell) {
      selectedCell = last;
      // Starts from the unchanged design each time, otherwise the ratios of successive selections
      // would multiply up in ownDesign.
      if (CurrentDesign) {
        *ownDesign = *CurrentDesign;
        ApplyRatios(*ownDesign, cells[last].pavilionRatio, cells[last].crownRatio);
      }
      previewDirty = 1;
      graphDirty = 1;
    }
  } else {
    selectedCell = -1;
    hasPreview = 0;
  }
}

void UIManualOptimizer::ZoomToMarkedCells() {
  float pl = 1e9f, ph = -1e9f, cl = 1e9f, ch = -1e9f;
  int count = 0;
  for (int k = 0; k < divisions * divisions; ++k) {
    const Cell& c = cells[k];
    if (!c.marked) continue;
    ++count;
    pl = std::min(pl, c.pavilionRatio);
    ph = std::max(ph, c.pavilionRatio);
    cl = std::min(cl, c.crownRatio);
    ch = std::max(ch, c.crownRatio);
  }
  // Cells of a single row or column span no range on one axis, and a single cell on neither, so
  // the ranges stay and the marks remain. The exact comparison works because the ratios are copies
  // of the same array entries. In the default grid, marking columns 0.9 to 1.1 and rows 1.0 to 1.1
  // sets the sliders to 90 to 110 and 100 to 110.
  if (count == 0 || pl == ph || cl == ch) return;
  // Each pair set so that the low bound never meets the old high one.
  auto setRange = [](UIMinMaxSlider* s, float lo, float hi) {
    s->SetLowValue(s->rangeMin);
    s->SetHighValue(hi);
    s->SetLowValue(lo);
  };
  setRange(pavilionRange, 100.0f * pl, 100.0f * ph);
  setRange(crownRange, 100.0f * cl, 100.0f * ch);
  ClearCellMarks();
  hasPreview = 0;
}

bool UIManualOptimizer::OnNotify(UIControl* sender, int) {
  if (sender == closeButton) {
    Hide();
  } else if (sender == applyButton) {
    if (selectedCell >= 0 && CurrentDesign) {
      const Cell& c = cells[selectedCell];
      // The undo step has to be taken before the ratios change the design.
      if (MainViewInstance) MainViewInstance->PushUndo();
      if (ApplyRatios(*CurrentDesign, c.pavilionRatio, c.crownRatio)) {
        CurrentDesign->EnsureWorkingCopy().BuildTrianglesLocked();
        // The change is unsaved work: quitting asks first.
        SetDocumentModified(true, false);
      }
      Hide();
    }
  } else if (sender == pavilionRange || sender == crownRange) {
    // While a bound is still being dragged nothing is rebuilt. Afterwards every cell stands for
    // other ratios, so the selection goes and the grid starts again from its first cell.
    if (!static_cast<UIMinMaxSlider*>(sender)->pressed) {
      ClearCellMarks();
      hasPreview = 0;
      ComputeRatios();
      cellsDirty = 1;
      nextCell = 0;
    }
  } else if (sender == lightingList) {
    if (const char* name = SelectedModelName(); name && RayTracerInstance) RayTracerInstance->LoadLightingModel(name);
    // The ratios stay the same, so the selection survives, but every image and the graph were
    // rendered with the old model and are requested again.
    cellsDirty = 1;
    nextCell = 0;
    if (selectedCell >= 0) previewDirty = graphDirty = 1;
  } else if (sender == indexSlider) {
    cellsDirty = 1;
    nextCell = 0;
    if (selectedCell >= 0) previewDirty = graphDirty = 1;
  } else if (sender == divisionsSlider) {
    const int n = std::clamp(int(divisionsSlider->GetValue()), 3, kMaxDivisions);
    // The slider's value is cut to a whole number, and one that gives the same count must not
    // throw away a finished grid.
    if (n != divisions) {
      divisions = n;
      ClearCellMarks();
      hasPreview = 0;
      cellRenderSize = CellRenderSizeFor(n);
      ComputeRatios();
      cellsDirty = 1;
      nextCell = 0;
    }
  } else if (sender == graphButton) {
    // Only the narrow layout looks at viewMode: 0 shows the graph and 1 the preview.
    viewMode = 0;
  } else if (sender == previewButton) {
    viewMode = 1;
  }
  return true;
}

// ==== Jobs ========================================================================

void UIManualOptimizer::FillRequest(RenderJob& r) const {
  // The render view's settings go in first, so that the dialog's own index and job kind replace
  // them. Callers then add the id, tilt and triangles.
  if (RenderViewInstance) RenderViewInstance->FillRenderParams(r);
  r.refractiveIndex = indexSlider->GetValue();
  if (r.dispersion > 0.0f) {
    // The channel indices follow the chosen index as the render view derives them.
    const float k = r.dispersion / -257.0f;
    // A straight line through the chosen index at 589. For index 1.54 and dispersion 0.0257, k is
    // -0.0001 and b is 1.5989, which gives red 1.5339, green 1.5457 and blue 1.5516.
    const float b = r.refractiveIndex - 589.0f * k;
    r.indexRed = 650.0f * k + b;
    r.indexGreen = 532.0f * k + b;
    r.indexBlue = 473.0f * k + b;
  }
  r.kind = kRenderKindOptimizer;
}

void UIManualOptimizer::SubmitPreview() {
  if (!RayTracerInstance) return;
  RenderJob r;
  FillRequest(r);
  r.id = kPreviewId;
  r.tiltX = rotationX;
  r.tiltY = rotationY;
  // The job stores its tilt in degrees, while the triangles are turned by radians.
  FillDesignTriangles(r, *ownDesign, rotationX * kPi / 180.0f, rotationY * kPi / 180.0f);
  RayTracerInstance->SubmitPriorityJob(r);
}

// Queues cells from nextCell onwards and returns whether the grid is done. On false, nextCell
// stays at the first cell not built and the next frame goes on from there. A budget of zero or
// less means no limit. Without a tracer or a design it returns true, so that the caller drops the
// request.
bool UIManualOptimizer::SubmitCells(int64_t budgetMicros) {
  if (!RayTracerInstance || !CurrentDesign) return true;
  const int64_t start = GetTimeMicroseconds();
  const int n = divisions;
  RenderJob r;
  FillRequest(r);
  r.size = cellRenderSize;
  const float currentBound = CurrentDesign->boundingRadiusSq;
  // Every call builds at least one cell, so that the grid always advances.
  for (int built = 0; nextCell < n * n; ++nextCell, ++built) {
    if (budgetMicros > 0 && built > 0 && GetTimeMicroseconds() - start > budgetMicros) return false;
    // Cells are numbered row by row: in a grid of 5, cell 7 is row 1, column 2, and with the
    // default ranges gets pavilion 1.0 and crown 1.1.
    const int i = nextCell / n, j = nextCell % n;
    Cell& c = cells[nextCell];
    // The old image no longer fits the ratios set below, so the cell stays blank until its new one
    // is collected.
    c.hasImage = 0;
    c.pavilionRatio = columnRatios[j];
    c.crownRatio = rowRatios[i];
    GemDesign variant(false);
    variant = *CurrentDesign;
    ApplyRatios(variant, c.pavilionRatio, c.crownRatio);
    FillDesignTriangles(r, variant, 0.0f, 0.0f);
    // A taller variant must not be cut off by the unchanged design's bound.
    r.bound = std::max(r.bound, currentBound);
    r.id = nextCell;
    r.tiltX = r.tiltY = 0.0f;
    RayTracerInstance->QueueJob(r);
  }
  return true;
}

void UIManualOptimizer::SubmitGraph() {
  if (!RayTracerInstance) return;
  // Rows measured for an earlier selection must not mix with the new ones, which arrive one by
  // one.
  ClearResults();
  RayTracerInstance->CancelJobs(kGraphFirstId, kGraphFirstId + kGraphRows);
  RenderJob r;
  FillRequest(r);
  r.size = kGraphSize;
  r.bounces = kGraphBounces;
  // Queues 61 tilts in one sweep: the negative half turns about X, the rest about Y, and row 30 is
  // the untilted stone. With a tiltRange of 60, u = -30 gives tiltX -60 in row 0 and u = 15 gives
  // tiltY 30 in row 45.
  for (int u = -30; u <= 30; ++u) {
    const float a = float(u) * tiltRange / 30.0f;
    r.id = kGraphFirstId + u + 30;
    r.tiltX = u < 0 ? a : 0.0f;
    r.tiltY = u < 0 ? 0.0f : a;
    FillDesignTriangles(r, *ownDesign, r.tiltX * kPi / 180.0f, r.tiltY * kPi / 180.0f);
    RayTracerInstance->QueueJob(r);
  }
}

void UIManualOptimizer::SubmitJobs() {
  // Cancels only when the grid starts afresh, not when it goes on in a later frame. It must come
  // before the submissions below, or it would remove the preview and graph jobs just made.
  if (cellsDirty && nextCell == 0 && RayTracerInstance) RayTracerInstance->CancelJobs(-1, -1);
  if (previewDirty) {
    if (selectedCell >= 0) SubmitPreview();
    previewDirty = 0;
  }
  if (cellsDirty && SubmitCells(kCellBuildBudgetMicros)) {
    cellsDirty = 0;
    nextCell = 0;
  }
  if (graphDirty) {
    // Without a selected cell the request is simply dropped; selecting a cell raises the flag
    // again.
    if (selectedCell >= 0) SubmitGraph();
    graphDirty = 0;
  }
  if (curvesStale) {
    UpdateCurves();
    curvesStale = 0;
  }
}

// ==== Results =====================================================================

void UIManualOptimizer::TakeGraphRow(RenderJob* job) {
  const int row = job->id - kGraphFirstId;
  if (row >= 0 && row < kGraphRows) {
    float stone[kMeasures] = {}, inTable[kMeasures] = {};
    int stoneCount = 0, tableCount = 0;
    const size_t count = size_t(job->size) * size_t(job->size);
    for (size_t p = 0; p < count; ++p) {
      const RenderPixel& px = job->pixels[p];
      // A negative iso marks a pixel that does not count. The negated test also skips a NaN, which
      // would spoil the sums of the whole row.
      if (!(px.iso >= 0.0f)) continue;
      const float v[kMeasures] = {px.iso, px.cos, px.window, px.headShadow};
      for (int m = 0; m < kMeasures; ++m) stone[m] += v[m];
      ++stoneCount;
      if (px.tableFlag > 0.0f) {
        for (int m = 0; m < kMeasures; ++m) inTable[m] += v[m];
        ++tableCount;
      }
    }
    // At least 1, so that a view without any counted pixel gives means of zero and not a division
    // by zero.
    const float ns = float(std::max(stoneCount, 1)), nt = float(std::max(tableCount, 1));
    float* out = table[row];
    for (int m = 0; m < kMeasures; ++m) {
      // Each measure takes two neighbouring columns: the mean over the whole stone, then the mean
      // over its table. UpdateCurves reads them in the same order.
      out[2 * m] = stone[m] / ns;
      out[2 * m + 1] = inTable[m] / nt;
    }
    // A measured row always counts as measured.
    out[ISO] = std::max(out[ISO], 0.000001f);
  }
  RayTracerInstance->ReleaseJob(job);
}

void UIManualOptimizer::TakeImage(RenderJob* job, bool upload) {
  RayTracer& tracer = *RayTracerInstance;
  const bool preview = job->id == kPreviewId;
  const int limit = preview ? previewSide : kCellTextureSide;
  // An image larger than its texture is cropped to the first s rows and columns, which keeps the
  // copy and the upload within their buffers.
  const int s = std::min(job->size, limit);
  std::vector<uint8_t> cellPixels;
  uint8_t* rgba = previewPixels.data();
  if (!preview) {
    cellPixels.resize(size_t(s) * s * 4);
    rgba = cellPixels.data();
  }
  for (int y = 0; y < s; ++y)
    for (int x = 0; x < s; ++x) {
      // The job's rows are job->size pixels long and the copy's rows s pixels, so the two offsets
      // differ once an image is cropped.
      const RenderPixel& p = job->pixels[size_t(y) * job->size + x];
      uint8_t* o = &rgba[(size_t(y) * s + x) * 4];
      o[0] = ToByte(p.red);
      o[1] = ToByte(p.green);
      o[2] = ToByte(p.blue);
      o[3] = 255;
    }
  const uint32_t texture = preview ? previewTexture : cells[job->id].texture;
  // Without an upload the job is still consumed and the image marked as present. The atlas is
  // bound again afterwards because the drawing code counts on it.
  if (upload && texture != 0) {
    BindTexture(texture);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, s, s, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    BindControlsAtlas();
  }
  if (!preview) {
    cells[job->id].hasImage = 1;
    tracer.ReleaseJob(job);
    return;
  }
  previewSize = s;
  hasPreview = 1;
  // The coarse preview is followed by a fine one, when the two sizes differ.
  const int lowRes = RenderViewInstance ? int(RenderViewInstance->lowResSlider->GetValue()) : job->size;
  const int highRes = RenderViewInstance ? int(RenderViewInstance->highResSlider->GetValue()) : job->size;
  // Ends after one repeat: with sizes 200 and 600, the 200 image asks for a 600 one, and that one
  // no longer matches lowRes. Each path releases the job exactly once.
  if (job->size == lowRes && highRes != lowRes) {
    RenderJob again;
    CopyRequest(again, *job);  // before the slot goes back to the engine
    again.size = highRes;
    tracer.ReleaseJob(job);
    tracer.SubmitPriorityJob(again);
  } else {
    tracer.ReleaseJob(job);
  }
}

bool UIManualOptimizer::CollectResults(bool upload) {
  RayTracer* tracer = RayTracerInstance;
  if (!tracer) return false;
  // Every waiting graph row and cell at once, so that a grid refreshes as
  // fast as the engine renders it; at most one preview, since taking one can
  // ask for its fine version.
  bool collected = false;
  while (RenderJob* job = tracer->GetFinishedJob(kRenderKindOptimizer)) {
    collected = true;
    // The ids share one number range: cells use their index and graph rows start at kGraphFirstId.
    // kPreviewId must therefore lie below the graph rows and outside the cells, or its images
    // would go to the wrong place.
    if (job->id >= kGraphFirstId) {
      TakeGraphRow(job);
      curvesStale = 1;
    } else if (job->id >= 0 && job->id < kCells) {
      TakeImage(job, upload);
    } else if (job->id == kPreviewId) {
      TakeImage(job, upload);
      break;
    } else {
      // A job nobody expects still has to give its slot back to the engine.
      tracer->ReleaseJob(job);
    }
  }
  return collected;
}

void UIManualOptimizer::UpdateCurves() {
  const float width = plotRect.right - plotRect.left, height = plotRect.bottom - plotRect.top;
  int n = 0;
  for (int r = 0; r < kGraphRows; ++r) {
    const float* row = table[r];
    // Rows can arrive in any order. The measured ones are packed to the front, so the curve joins
    // the rows it has and closes the gaps.
    if (!(row[ISO] > 0.0f)) continue;
    // The position comes from the row number and not from n, so a point keeps its place while
    // others are missing: row 0 is the left edge, 30 the middle and 60 the right edge.
    const float x = plotRect.left + float(r) * width / 60.0f;
    for (int m = 0; m < kMeasures; ++m) {
      curve[m][n] = {x, plotRect.bottom - row[2 * m] * height};
      tableCurve[m][n] = {x, plotRect.bottom - row[2 * m + 1] * height};
    }
    ++n;
  }
  for (int m = 0; m < kMeasures; ++m) DashCoordinates(tableCurve[m], dash[m], n);
  pointCount = n;
}

// ==== Layout and drawing ==========================================================

void UIManualOptimizer::Layout() {
  const float m = M(MetricMargin), t = M(MetricDialogText), u = M(MetricUnit), m17 = M(MetricSmallText);
  const float vh = VirtualScreenHeight;
  dialogRect = {0.0f, 0.0f, 800.0f, vh};
  SetBounds(0.0f, 0.0f, 800.0f, vh);
  labelColumnWidth = 1.5f * m17;
  labelRowHeight = m17;
  const float lw = UIFont ? UIFont->GetTextWidth("200", M(MetricSmallestText)) : 3.0f * M(MetricSmallestText);
  // Limited by the height left over, and never below 1, so that a tiny window gives no negative
  // rectangle.
  const float s = std::max(std::min(vh - 3.0f * m - t - 3.0f * u, 480.00003f), 1.0f);
  gridRect = {m + lw, 2.0f * m + t + m17, m + lw + s, 2.0f * m + t + s};
  const float a = (800.0f - 2.0f * m) - (gridRect.right + 2.0f * m + 3.0f * u);
  const float v = (gridRect.bottom - gridRect.top) - 6.0f * u;
  // The smallest of the free width, the free height and 240 wins, and again never less than 1.
  const float p = std::max(std::min({a, v, 240.0f}), 1.0f);
  previewRect = {800.0f - 2.0f * m - p, gridRect.top, 800.0f - 2.0f * m, gridRect.top + p};
  graphRect = {previewRect.left, previewRect.bottom + 0.5f * u, previewRect.right,
               previewRect.bottom + std::min(0.58f * p, 8.0f * u)};
  // Tells whether the graph fits below the preview with the rows under it. With u = 20 and p = 240
  // the graph is 139.2 high: a height of 600 leaves 220.8, short of the 230 needed, while 620
  // leaves 240.8.
  wideLayout = (vh - p) - (graphRect.bottom - graphRect.top) > 11.5f * u ? 1 : 0;
  if (!wideLayout) graphRect = previewRect;
  plotRect = {graphRect.left + 1.5f * m17, graphRect.top + m17, graphRect.right - 1.5f * m17,
              graphRect.bottom - m17};
  const int n = divisions;
  const float c = (gridRect.right - gridRect.left) / float(n);
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j) {
      Cell& cell = cells[n * i + j];
      // A cell waiting for a new image keeps its former rectangle and can still be selected.
      if (cell.hasImage)
        cell.rect = {gridRect.left + float(j) * c, gridRect.top + float(i) * c, gridRect.left + float(j + 1) * c,
                     gridRect.top + float(i + 1) * c};
    }
  PlaceButtons();
  pavilionRange->PlaceAt(gridRect.left, gridRect.bottom + 4.0f * m, gridRect.right - gridRect.left);
  crownRange->PlaceAt(gridRect.right + m, gridRect.top - u - m, gridRect.bottom - gridRect.top);
}

void UIManualOptimizer::PlaceButtons() {
  const float m = M(MetricMargin), b12 = M(MetricSmallButton), u = M(MetricUnit), m16 = M(MetricLabelText);
  const float vh = VirtualScreenHeight;
  const float y = vh - 0.5f * b12 - 2.0f * m;
  // Apply needs exactly one selected cell, as its ratios are the ones applied.
  const bool enabled = selectedCell >= 0;
  applyButton->SetEnabled(enabled ? 1 : 0);
  applyButton->SetPosition(800.0f - 4.5f * b12, y, 2.5f * b12, b12);
  applyButton->captionSize = M(MetricSmallText);
  std::copy(T(enabled ? ColourButtonTextOn : ColourButtonTextDim), T(enabled ? ColourButtonTextOn : ColourButtonTextDim) + 4,
            applyButton->captionColour);
  applyButton->SetColour(T(enabled ? ColourAccent : ColourButtonIdle));
  closeButton->SetPosition(800.0f - 1.5f * b12, y, 2.5f * b12, b12);
  closeButton->captionSize = M(MetricSmallText);
  std::copy(T(ColourButtonText), T(ColourButtonText) + 4, closeButton->captionColour);
  closeButton->SetColour(T(ColourButton));

  const float p = previewRect.right - previewRect.left;
  previewButton->visible = graphButton->visible = wideLayout ? 0 : 1;
  if (!wideLayout) {
    const float by = gridRect.top - 0.55f * u;
    // Each button is 0.3 p wide, the pair ending 0.017 p short of the
    // preview's right edge with 0.033 p between them. Where a caption needs
    // more (a small window), both buttons widen to the left as far as the
    // preview's left edge and the crown range's label allow; a caption that
    // still does not fit is drawn smaller.
    const float pairRight = 800.0f - 2.0f * m - 0.017f * p, gap = 0.033f * p;
    float width = 0.3f * p;
    if (UIFont) {
      const float needed = std::max(UIFont->GetTextWidth(previewButton->caption, m16),
                                    UIFont->GetTextWidth(graphButton->caption, m16)) / 0.85f;
      const float crownLabelRight = gridRect.right + m + UIFont->GetTextWidth(crownRange->labelText, m16);
      const float leftmost = std::max(previewRect.left, crownLabelRight + m);
      // Each button gets at most half of the room left after the gap, and never less than its
      // normal width.
      if (needed > width) width = std::max(width, std::min(needed, 0.5f * (pairRight - leftmost - gap)));
    }
    graphButton->SetPosition(pairRight - 0.5f * width, by, width, 1.1f * u);
    previewButton->SetPosition(pairRight - 1.5f * width - gap, by, width, 1.1f * u);
    const float caption = UIFont ? std::min(UIFont->FittedSize(previewButton->caption, m16, 0.85f * width),
                                            UIFont->FittedSize(graphButton->caption, m16, 0.85f * width))
                                 : m16;
    for (UIImageSelector* button : {previewButton, graphButton}) {
      // True for the preview button in mode 1 and for the graph button in mode 0, so the button of
      // the shown view gets the accent colour.
      const bool current = (button == previewButton) == (viewMode == 1);
      button->captionSize = caption;
      std::copy(T(current ? ColourAccent : ColourButtonText), T(current ? ColourAccent : ColourButtonText) + 4,
                button->captionColour);
      button->SetColour(T(ColourButton));
    }
  }
}

void UIManualOptimizer::MakeTextures() {
  if (texturesStale) {
    // One zero buffer, sized for the larger of the two kinds of texture, fills them all.
    const std::vector<uint8_t> zeros(size_t(std::max(previewSide, kCellTextureSide)) *
                                         std::max(previewSide, kCellTextureSide) * 4,
                                     0);
    previewTexture = MakeRgbaTexture(previewTexture, previewSide, GL_UNSIGNED_BYTE, zeros.data(), GL_LINEAR,
                                     GL_CLAMP_TO_EDGE);
    for (Cell& c : cells)
      c.texture = MakeRgbaTexture(c.texture, kCellTextureSide, GL_UNSIGNED_BYTE, zeros.data(), GL_LINEAR,
                                  GL_CLAMP_TO_EDGE);
    texturesStale = 0;
    hasPreview = 0;
    // The new textures are blank, so no image counts as present any more, and an open dialog has
    // its grid rendered again.
    for (Cell& c : cells) c.hasImage = 0;
    if (shown) cellsDirty = 1, nextCell = 0, previewDirty = selectedCell >= 0 ? 1 : 0;
  }
  if (dashTextureStale) {
    // Two white columns, the left one transparent and the right one opaque. Repeated along a curve
    // they give gaps and dashes, and nearest filtering keeps the ends sharp.
    const float texels[16] = {1, 1, 1, 0, 1, 1, 1, 1, 1, 1, 1, 0, 1, 1, 1, 1};
    dashTexture = MakeRgbaTexture(dashTexture, 2, GL_FLOAT, texels, GL_NEAREST, GL_REPEAT);
    dashTextureStale = 0;
  }
  BindControlsAtlas();
}

void UIManualOptimizer::DrawGrid() {
  const int n = divisions;
  const float c = (gridRect.right - gridRect.left) / float(n);
  // The image fills only the first cellRenderSize texels of its texture; the small inset keeps
  // linear filtering from mixing in what lies beyond.
  const float st = float(cellRenderSize) / float(kCellTextureSide) - 0.003f;
  const float m18 = M(MetricSmallestText);
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j) {
      const Cell& cell = cells[n * i + j];
      if (!cell.hasImage) continue;
      BindTexture(cell.texture);
      DrawTexturedQuad(cell.rect.left, cell.rect.top, cell.rect.right, cell.rect.bottom, 0.001f, 0.001f, st, st,
                       1, 1, 1, 1);
      BindControlsAtlas();
      if (cell.marked) {
        const float* a = T(ColourAccent);
        // Drawn one unit inside the cell, so that a neighbour drawn later does not cover it.
        DrawRectOutline(cell.rect.left + 1.0f, cell.rect.top + 1.0f, cell.rect.right - 1.0f, cell.rect.bottom - 1.0f,
                        a[0], a[1], a[2], a[3]);
      }
    }
  if (!UIFont) return;
  char text[16];
  UIFont->SetColour(T(ColourDialogText));
  for (int i = 0; i < n; ++i) {
    std::snprintf(text, sizeof text, "%.0f", rowRatios[i] * 100.0f);
    UIFont->DrawTextAligned(text, 2, gridRect.left - 2.0f, gridRect.top + (float(i) + 0.5f) * c - 0.5f * m18, m18);
  }
  for (int j = 0; j < n; ++j) {
    std::snprintf(text, sizeof text, "%.0f", columnRatios[j] * 100.0f);
    UIFont->DrawTextAligned(text, 1, gridRect.left + (float(j) + 0.5f) * c, gridRect.top - 1.0f - m18, m18);
  }
}

void UIManualOptimizer::DrawGraph() {
  const float m17 = M(MetricSmallText), m18 = M(MetricSmallestText);
  DrawPlainFill(graphRect, T(ColourGraphBackground));
  PushClipRect(graphRect);
  const float ph = plotRect.bottom - plotRect.top;
  const float* grid = T(ColourGraphGrid);
  const float* axes = T(ColourGraphAxes);
  char text[16];
  const float size = 0.8f * m18;
  // Where the lines stand closer than the labels are high (a short graph),
  // only every second one is labelled: 100, 80, ... 20.
  const int labelStep = ph / 10.0f < size ? 2 : 1;
  for (int i = 0; i < 10; ++i) {
    const float y = plotRect.top + float(i) * ph / 10.0f;
    DrawLine(plotRect.left, y, plotRect.right, y, grid[0], grid[1], grid[2], grid[3]);
    if (UIFont && i % labelStep == 0) {
      std::snprintf(text, sizeof text, "%d", 100 - 10 * i);
      UIFont->SetColour(axes);
      UIFont->DrawTextAligned(text, 1, graphRect.left + 0.75f * m17, y - 0.5f * size + 1.0f, size);
      UIFont->DrawTextAligned(text, 1, graphRect.right - 0.75f * m17, y - 0.5f * size + 1.0f, size);
    }
  }
  DrawTiltAxes(plotRect, int(tiltRange), m17, m18);
  // Without a selection only the axes and grid lines are drawn, even if rows from an earlier cell
  // are still stored.
  if (selectedCell >= 0) {
    const GraphPoint* curves[kMeasures] = {curve[0], curve[1], curve[2], curve[3]};
    const GraphPoint* tableCurves[kMeasures] = {tableCurve[0], tableCurve[1], tableCurve[2], tableCurve[3]};
    const GraphPoint* dashes[kMeasures] = {dash[0], dash[1], dash[2], dash[3]};
    bool curveShown[kMeasures];
    for (int i = 0; i < kMeasures; ++i) curveShown[i] = curveFlags[i] != 0;
    DrawGraphCurves(curves, tableCurves, dashes, pointCount, curveShown, curveFlags[ShowTable] != 0, dashTexture);
  }
  DrawRectOutline(plotRect.left, plotRect.top, plotRect.right, plotRect.bottom, axes[0], axes[1], axes[2], axes[3]);
  PopClipRect();
}

bool UIManualOptimizer::OwnStateMayChange() {
  if (cellsDirty || previewDirty || graphDirty || curvesStale || texturesStale || dashTextureStale) return true;
  // A cell collected in the last frame gets its place in the grid in the next.
  for (int k = 0; k < divisions * divisions && k < kCells; ++k)
    if (cells[k].hasImage && !(cells[k].rect.right > cells[k].rect.left)) return true;
  return RayTracerInstance && RayTracerInstance->HasUncollectedJobs();
}

void UIManualOptimizer::Draw() {
  // Held for the whole frame, including the collecting and submitting of jobs, so nothing called
  // from here may take it again.
  std::lock_guard<std::mutex> guard(lock);
  const float m = M(MetricMargin), t = M(MetricDialogText), u = M(MetricUnit), m16 = M(MetricLabelText);
  Layout();
  DrawPlainFill(dialogRect, T(ColourListBackground));
  if (UIFont) {
    UIFont->SetColour(T(ColourDialogText));
    UIFont->DrawTextAligned("Manual Optimizer", 0, 2.0f * m, 0.5f * t - m, t);
    if (wideLayout) UIFont->DrawTextAligned("Preview", 2, 800.0f - 2.0f * m, gridRect.top - m16 - m, m16);
  }
  // The textures must exist before results are collected, or an image would be marked as present
  // without having been uploaded.
  MakeTextures();
  CollectResults(true);

  if (wideLayout || viewMode == 1) {
    if (!hasPreview) {
      DrawPlainFill(previewRect, T(ColourPanelBackground));
      if (UIFont) {
        // The hint keeps inside the preview: where the preview is narrow it
        // is drawn smaller.
        const float room = previewRect.right - previewRect.left - 2.0f * m;
        const float size = std::min(UIFont->FittedSize("Select a grid square to", m16, room),
                                    UIFont->FittedSize("preview ratio changes", m16, room));
        UIFont->SetColour(T(ColourDialogText));
        UIFont->DrawTextMultiLine("Select a grid square to|preview ratio changes", 1,
                                  0.5f * (previewRect.left + previewRect.right),
                                  0.5f * (previewRect.top + previewRect.bottom) - size, size);
      }
    } else {
      BindTexture(previewTexture);
      // Follows the size of the last image, since the coarse and the fine preview fill different
      // parts of the same texture.
      const float st = float(previewSize) / float(previewSide) - 0.001f;
      DrawTexturedQuad(previewRect.left, previewRect.top, previewRect.right, previewRect.bottom, 0.001f, 0.001f, st,
                       st, 1, 1, 1, 1);
      BindControlsAtlas();
    }
  }
  DrawGrid();
  UIControlCollection::Draw();
  pavilionRange->DrawAt(gridRect.left, gridRect.bottom + 4.0f * m, gridRect.right - gridRect.left);
  crownRange->DrawAt(gridRect.right + m, gridRect.top - u - m, gridRect.bottom - gridRect.top);
  if (wideLayout || viewMode == 0) DrawGraph();
  // The rows go below the graph in the wide layout, and below the shared rectangle in the narrow
  // one.
  const float y0 = wideLayout ? graphRect.bottom : previewRect.bottom;
  const float w = previewRect.right - previewRect.left;
  lightingList->DrawRow(previewRect.left, y0 + 0.5f * u, w);
  indexSlider->DrawRow(previewRect.left, y0 + 2.75f * u, w);
  divisionsSlider->DrawRow(previewRect.left, y0 + 5.0f * u, w);
  // Drawn after everything else, so that the band lies over the cells it marks.
  if (pointerMode == 1)
    DrawPlainFill(std::min(bandX0, bandX1), std::min(bandY0, bandY1), std::max(bandX0, bandX1),
                  std::max(bandY0, bandY1), T(ColourAccent30));
  // Comes last, so that the frame is already painted before time goes into building variants.
  SubmitJobs();
}
