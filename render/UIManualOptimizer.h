#pragma once
// Tools > Manual Optimizer: a full-screen dialog that tries tangent-ratio
// changes of the current design before one is committed. An N x N grid of
// small renders steps through pavilion ratios (columns, left to right) and
// crown ratios (rows, highest at the top); a press on a cell shows that
// variant large, turnable with the pointer, and measures its tilt
// performance into a graph like the Tilt Performance dialog's. A band over
// several cells narrows both ranges to the cells covered; "Apply" commits
// the selected pair to the design (one undo step).
// Main thread only; the ray tracer's workers render the jobs (kind 2: the
// preview id -1, cells 0 to 143, graph rows 1000 to 1060).

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "render/TiltGraph.h"
#include "framework/gl/DrawPrimitives.h"
#include "framework/ui/DoubleClickTracker.h"
#include "framework/ui/UIDialog.h"

class GemDesign;
class UIImageSelector;
class UIMinMaxSlider;
class UIPropertyList;
class UIPropertySlider;
struct RenderJob;

class UIManualOptimizer : public UIDialog {
 public:
  static constexpr int kMaxDivisions = 12;
  static constexpr int kCells = kMaxDivisions * kMaxDivisions;
  static constexpr int kCellTextureSide = 512;
  static constexpr int kGraphRows = 61;  // poses u = -30 .. 30
  static constexpr int kGraphFirstId = 1000;
  static constexpr int kGraphSize = 80;
  static constexpr int kGraphBounces = 16;
  static constexpr int kPreviewId = -1;
  enum Column : int { ISO = 0, T_ISO, COS, T_COS, WINDOW, T_WINDOW, HEADSHADOW, T_HEADSHADOW, kColumns };
  static constexpr int kMeasures = 4;
  enum CurveFlag : int { ShowIso = 0, ShowCos, ShowWindow, ShowHeadShadow, ShowTable, kCurveFlags };
  // Cell designs are built over several frames once a frame has spent this long on them.
  static constexpr int64_t kCellBuildBudgetMicros = 16000;

  struct Cell {
    uint32_t texture = 0;
    uint8_t hasImage = 0;
    uint8_t marked = 0;
    float pavilionRatio = 1.0f, crownRatio = 1.0f;
    UIRect rect{};
  };
  using Point = GraphPoint;

  explicit UIManualOptimizer(UIControl* parent);
  ~UIManualOptimizer() override;

  void ResetToDefaults();
  void Show() override;
  void Hide() override;
  UIControl* HitTest(int pointerId, float x, float y) override;
  bool OnPointerDown(int pointerId, float x, float y) override;
  bool OnPointerMove(int pointerId, float x, float y) override;
  bool OnPointerUp(int pointerId, float x, float y) override;
  bool OnNotify(UIControl* sender, int event) override;
  void Draw() override;
  // Jobs still to submit (the cells over several frames) or in the engine
  // (the render view's are cancelled on Show), a cell image still to place,
  // curves or textures to make; the rows are children.
  bool OwnStateMayChange() override;
  void ReloadResources();
  void InvalidateCurves() { curvesStale = 1; }

  // ---- Frame steps (Draw runs them; tests call them alone, without GL) ----
  // The rectangles of this frame.
  void Layout();
  // Takes finished kind-2 jobs: every waiting cell and graph row, and at
  // most one preview. upload: write the pixels into the textures. False when none.
  bool CollectResults(bool upload);
  // The submissions of the dirty flags, in order.
  void SubmitJobs();
  void SubmitPreview();
  // Builds and queues cell jobs from the cursor on; false while some remain
  // for later frames (the frame's budget ran out).
  bool SubmitCells(int64_t budgetMicros);
  void SubmitGraph();
  void UpdateCurves();
  void SelectCellsInBand();
  void ZoomToMarkedCells();
  void ClearCellMarks();
  // The ratios of the grid from the two range sliders and N.
  void ComputeRatios();
  static int CellRenderSizeFor(int divisions);
  // The job fields every optimizer request shares: the render view's panel,
  // then the "Refractive Index" value (the channel indices follow it for a
  // dispersive material), kind 2.
  void FillRequest(RenderJob& request) const;

  // ---- Fields ----
  UIRect dialogRect{}, gridRect{}, previewRect{}, plotRect{}, graphRect{};
  float labelColumnWidth = 0.0f, labelRowHeight = 0.0f;
  float tiltRange = 30.0f;  // R
  int32_t pointerMode = 0;  // 0 none, 1 band, 2 turning
  float bandX0 = 0.0f, bandY0 = 0.0f, bandX1 = 0.0f, bandY1 = 0.0f;
  UIMinMaxSlider* pavilionRange = nullptr;
  UIMinMaxSlider* crownRange = nullptr;
  UIPropertyList* lightingList = nullptr;
  UIPropertySlider* indexSlider = nullptr;
  UIPropertySlider* divisionsSlider = nullptr;
  UIImageSelector* applyButton = nullptr;
  UIImageSelector* previewButton = nullptr;
  UIImageSelector* graphButton = nullptr;
  std::vector<uint8_t> previewPixels;  // P x P RGBA
  int32_t previewSide = 0;             // P
  int32_t cellRenderSize = 200;
  Cell cells[kCells];
  float columnRatios[kMaxDivisions] = {};
  float rowRatios[kMaxDivisions] = {};
  char savedLightingModel[260] = {};
  int32_t divisions = 5;
  int32_t previewSize = 300;
  uint32_t previewTexture = 0;
  int32_t selectedCell = -1;
  uint8_t hasPreview = 0, texturesStale = 1, cellsDirty = 0, previewDirty = 0, graphDirty = 0, curvesStale = 0;
  uint8_t reselectLightingModel = 1, wideLayout = 1;
  int32_t viewMode = 1;  // narrow layout: 1 preview, 0 graph
  uint8_t curveFlags[kCurveFlags] = {};
  float anchorX = 0.0f, anchorY = 0.0f;
  float rotationX = 0.0f, rotationY = 0.0f;
  float table[kGraphRows][kColumns] = {};
  Point curve[kMeasures][kGraphRows] = {};
  Point tableCurve[kMeasures][kGraphRows] = {};
  Point dash[kMeasures][kGraphRows] = {};
  int32_t pointCount = 0;
  uint32_t dashTexture = 0;
  uint8_t dashTextureStale = 1;
  std::mutex lock;
  DoubleClickTracker doubleClick{5.0f};
  // The lighting models' full names, in list order (the list shows them cut to fit).
  std::vector<std::string> modelNames;
  GemDesign* ownDesign = nullptr;  // owned: the current design with the selected cell's ratios
  int32_t nextCell = 0;            // the next cell job to build while cellsDirty is set

 private:
  const char* SelectedModelName() const;
  void MakeTextures();
  void ClearResults();
  void TakeGraphRow(RenderJob* job);
  void TakeImage(RenderJob* job, bool upload);
  void DrawGraph();
  void DrawGrid();
  void PlaceButtons();
};
