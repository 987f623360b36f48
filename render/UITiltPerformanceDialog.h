#pragma once
// The Tilt Performance dialog: rocks the current design through a range of
// tilts, first about X and then about Y, one degree a step, renders each pose
// with the ray tracer and plots the stone's and the table's average ISO, COS,
// window and head-shadow shares against the tilt, beside a live preview of
// the pose being rendered. The sweep keeps cycling while the dialog is shown
// and overwrites the tilt table with fresh results.
//
// "Save graph results" writes the graph as shown (a PNG read from the frame
// buffer) and, with PERFORMANCE_TILT_EXPORT_GRAPH_VALUES on, the tilt table
// as a tab-separated text file beside it.
// Main thread only.

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "framework/gl/DrawPrimitives.h"
#include "framework/ui/ProgressMonitorable.h"
#include "framework/ui/UIDialog.h"

class UIImageSelector;
class UIPropertyCheckbox;
class UIPropertySlider;

class UITiltPerformanceDialog : public UIDialog, public ProgressMonitorable {
 public:
  static constexpr int kRows = 180;
  // The tilt table's columns: each measure over the stone, then over the table.
  enum Column : int { ISO = 0, T_ISO, COS, T_COS, WINDOW, T_WINDOW, HEADSHADOW, T_HEADSHADOW, kColumns };
  static constexpr int kMeasures = 4;  // ISO, COS, WINDOW, HEADSHADOW

  explicit UITiltPerformanceDialog(UIControl* parent);
  ~UITiltPerformanceDialog() override;

  // Cancels every engine job, clears the table and curves and starts the
  // sweep at tilt X = -range.
  void Show() override;
  // Stores the range and the five check boxes, cancels every engine job.
  void Hide() override;
  void Draw() override;
  bool OnNotify(UIControl* sender, int event) override;
  UIControl* HitTest(int pointerId, float x, float y) override;
  bool OnPointerDown(int pointerId, float x, float y) override;
  bool OnPointerMove(int pointerId, float x, float y) override;
  bool OnPointerUp(int pointerId, float x, float y) override;

  void Layout(bool recentre);
  // Both textures are made again by the next Draw.
  void ReloadResources();
  void UpdateCurves();

  // No export runs in this build: the progress is always -1.
  float GetProgress() override { return -1.0f; }
  void Cancel() override {}

  // ---- Frame steps (Draw runs them; tests call them alone) ----
  // Takes a finished preview job into its table row and the preview pixels;
  // uploads to the texture only when upload is set. False when none was done.
  bool CollectResult(bool upload);
  // When no preview is in flight: submits the current pose and advances the
  // sweep. A refused submit is tried again next time; a lost one is asked for again.
  void SubmitNextStep();
  // The table row of a pose's tilt tags.
  static int RowOfTilt(float tiltX, float tiltY);
  // The range slider's value, whole degrees.
  int Range() const;

  // Writes the graph image (from the frame buffer: main thread, graph on
  // screen) and, with the flag set, the tilt table file beside it.
  void SaveGraph(const char* path);
  // The table file's path for an image path: a trailing ".png" (any case)
  // becomes ".txt", any other path gets ".txt" appended.
  static std::string TableFilePath(const char* imagePath);
  // The table file's text for the current range and design name.
  std::string TableFileText() const;
  // The proposed image name: "<base name>_graph.png", "Untitled" for an unnamed design.
  static std::string ProposedGraphName();

  // ---- Fields ----
  uint8_t softKeyboardSaveRequest = 0;
  UIRect dialogRect{}, titleBarRect{}, plotRect{}, graphRect{};
  float labelColumnWidth = 0.0f, labelRowHeight = 0.0f;
  float dialogCentreX = 400.0f, dialogCentreY = 0.0f;
  float dragAnchorX = 0.0f, dragAnchorY = 0.0f;
  UIPropertySlider* rangeSlider = nullptr;
  UIImageSelector* exportButton = nullptr;
  // "ISO Brightness", "COS Brightness", "Window", "Head Shadow", "Table Values".
  enum Check : int { CheckIso = 0, CheckCos, CheckWindow, CheckHeadShadow, CheckTable, kChecks };
  UIPropertyCheckbox* checks[kChecks] = {};
  UIImageSelector* saveButton = nullptr;
  std::vector<uint8_t> previewPixels;  // P x P RGBA, rows of stride S
  int32_t previewSide = 0;             // P
  uint32_t previewTexture = 0;
  int32_t previewSize = 128;           // S of the last result
  uint8_t dragging = 0;
  uint8_t texturesStale = 1;
  uint8_t readyForNextStep = 1;
  uint8_t exportGraphValues = 0;
  int32_t sweepPhase = 0;
  float tiltX = 0.0f, tiltY = 0.0f;
  int64_t lastAdvanceMicros = 0;
  uint64_t previewTicket = 0;  // the preview in flight
  float table[kRows][kColumns] = {};
  struct Point {
    float x, y;
  };
  Point curve[kMeasures][kRows] = {};
  Point tableCurve[kMeasures][kRows] = {};
  Point dash[kMeasures][kRows] = {};
  int32_t pointCount = 0;
  uint32_t dashTexture = 0;
  uint8_t dashTextureStale = 1;
  uint8_t noTable = 0;  // the design has no table: "Table Values" hidden
  // Set by Draw: SaveGraph reads the frame after the next Draw has drawn it.
  std::string pendingGraphPath;
  std::mutex lock;

 private:
  void ClearResults();
  void MakeTextures();
  void DrawGraph();
  void DrawControls(float squareBottom, float squareSide);
};
