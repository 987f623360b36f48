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
// as a tab-separated text file beside it. "Export high resolution animation"
// renders the sweep once more at the render view's high resolution on a
// thread of its own; the results dialog then plays the frames and saves them
// as an animated GIF.
// Main thread only, except the export thread, which touches only the export
// state (frames, progress, finished flag) and the ray tracer.

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "render/RenderJob.h"

#include "render/TiltGraph.h"
#include "framework/gl/DrawPrimitives.h"
#include "framework/ui/ProgressMonitorable.h"
#include "framework/ui/UIMovableDialog.h"

class UIImageSelector;
class UIProgressDialog;
class UIPropertyCheckbox;
class UIPropertySlider;
class UITiltPerformanceResultsDialog;

// One frame of the exported animation: S x S RGBA pixels, rows from the top.
struct TiltFrame {
  std::vector<uint8_t> pixels;
  float tiltX = 0.0f, tiltY = 0.0f;
};

// A new side x side RGBA texture from texels of that type, with those
// filters and wrapping, modulating; deletes the old one (0: none).
uint32_t MakeRgbaTexture(uint32_t old, int side, unsigned type, const void* texels, int filter, int wrap);

// PERFORMANCE_TILT_ANGLE_RANGE as the dialog's range slider holds it: whole
// degrees from 0 to kTiltRangeMax (a value that is not a number reads as 0).
// The manual optimizer's graph reads it the same way.
inline constexpr float kTiltRangeMax = 90.0f;
float TiltAngleRangeSetting();

// The frame both tilt dialogs draw over the dimmed view beneath: the body,
// the title bar with its title, the outline, and the close button placed.
void DrawToolDialogFrame(const UIRect& dialog, const UIRect& titleBar, UIImageSelector* closeButton,
                         const char* title);

class UITiltPerformanceDialog : public UIMovableDialog, public ProgressMonitorable {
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
  // The sweep cycles for as long as the dialog is shown.
  bool OwnStateMayChange() override { return true; }
  bool OnNotify(UIControl* sender, int event) override;
  // A drag moves the dialog (UIMovableDialog) and the curves with it.
  bool OnPointerMove(int pointerId, float x, float y) override;

  // The dialog's size and place for this frame (kept on screen unless dragged).
  void Layout();
  // Both textures are made again by the next Draw.
  void ReloadResources();
  void UpdateCurves();

  // The export's progress: -1 while none runs.
  float GetProgress() override { return exportState.Progress(); }
  // Asks the export to stop and cancels its jobs, which ends its wait.
  void Cancel() override;

  // Starts the export (progress dialog shown). Does nothing while the export
  // thread or the results dialog's GIF thread still runs.
  void StartExport();
  // Cancels the export and the results dialog's GIF writing and joins both
  // threads; the owner calls it before the ray tracer goes.
  void StopThreads();
  bool ExportRunning() const { return exportRunning.load() != 0; }
  // The main thread's side of an export's end (Draw runs it): hides the
  // progress dialog, resumes the sweep, shows the results unless cancelled.
  void HandOverExport();
  // Frees every frame.
  void FreeFrames();
  // The largest export allowed, in bytes of frames: half the physical memory.
  static uint64_t ExportMemoryLimit();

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
  UIRect dialogRect{}, plotRect{}, graphRect{};
  float labelColumnWidth = 0.0f, labelRowHeight = 0.0f;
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
  uint8_t texturesStale = 1;
  uint8_t readyForNextStep = 1;
  uint8_t exportGraphValues = 0;
  int32_t sweepPhase = 0;
  float tiltX = 0.0f, tiltY = 0.0f;
  int64_t lastAdvanceMicros = 0;
  uint64_t previewTicket = 0;  // the preview in flight
  float table[kRows][kColumns] = {};
  using Point = GraphPoint;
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

  // ---- Export ----
  // Written by the export thread while it runs, read by the main thread
  // after it ended (the finished flag, then the join).
  std::vector<TiltFrame> frames;
  int32_t frameSize = 0;  // S
  ProgressMonitorState exportState;
  std::atomic<uint8_t> exportFinished{0};
  std::atomic<uint8_t> exportRunning{0};
  uint8_t exportFailed = 0;     // the frames did not fit: ended as cancelled
  uint64_t memoryLimit = 0;     // bytes of frames allowed; 0: ExportMemoryLimit
  RenderJob exportRequest;      // filled on the main thread before the thread starts
  int32_t exportRange = 0;
  std::thread exportThread;
  UITiltPerformanceResultsDialog* results = nullptr;  // owned
  UIProgressDialog* progressDialog = nullptr;         // owned

 private:
  void ExportAnimation();
  void ClearResults();
  void MakeTextures();
  void DrawGraph();
  void DrawControls(float squareBottom, float squareSide);
};
