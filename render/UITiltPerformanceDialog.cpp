/*
 * Sweeps the current gem design through tilt angles, renders a preview per pose and plots how
 * brightness, window and head shadow change with the angle. Draw drives the work: it places the
 * rectangles, averages a finished preview into a row of the table, rebuilds the curves, draws,
 * then submits the next pose. A high-resolution export runs on its own thread, pauses the sweep
 * and signals its end with a flag that Draw polls before opening the results dialog. Saving reads
 * the graph back from the frame buffer, so it has to follow the drawing.
 */
#include "render/UITiltPerformanceDialog.h"

#include <GL/gl.h>
#include <lodepng.h>
#include <strings.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>

#include "app/Panels.h"
#include "app/Settings.h"
#include "base/AppState.h"
#include "base/FrameRequests.h"
#include "base/PlatformBridge.h"
#include "framework/Clock.h"
#include "framework/gl/BitmapFont.h"
#include "framework/gl/UIResources.h"
#include "framework/ui/UIImageSelector.h"
#include "framework/ui/UINumericEdit.h"
#include "framework/ui/UIProgressDialog.h"
#include "framework/ui/UIPropertyCheckbox.h"
#include "framework/ui/UIPropertySlider.h"
#include "framework/ui/UIRangeMath.h"
#include "framework/ui/UISoftKB.h"
#include "model/GemDesign.h"
#include "render/RayTracer.h"
#include "render/RenderJob.h"
#include "render/RenderView.h"
#include "render/UITiltPerformanceResultsDialog.h"

namespace {

constexpr float kPi = 3.1415927f;
constexpr int64_t kStepMicros = 33333;  // the sweep advances at most 30 degrees a second

float M(int k) { return UIMetrics[k]; }
const float* T(int k) { return ThemeColours[k]; }

// Ties a stored setting to the label and colour of its check box. The constructor reads the
// settings and Hide writes them back by the same index, so the row order must match the Check...
// indices used while drawing.
struct CheckRow {
  const Setting<bool>& setting;
  const char* label;
  int colour;
};
// The five check boxes, in child order.
const CheckRow kCheckSettings[UITiltPerformanceDialog::kChecks] = {
    {Settings::kTiltShowIso, "ISO Brightness", ColourGraphCurve1},
    {Settings::kTiltShowCos, "COS Brightness", ColourGraphCurve2},
    {Settings::kTiltShowWindow, "Window", ColourGraphCurve3},
    {Settings::kTiltShowHeadShadow, "Head Shadow", ColourGraphCurve4},
    {Settings::kTiltShowTableCurves, "Table Values", ColourGraphCurve1},
};

// Scales 0..1 to 0..255 and cuts off the fraction: 0.5 gives 127.5 and so 127. Values of 1 and
// above give 255; negative values and NaN fail both comparisons and give 0, which keeps the cast
// in range.
uint8_t ToByte(float v) {
  const float scaled = v * 255.0f;
  return scaled >= 255.0f ? 255 : scaled > 0.0f ? static_cast<uint8_t>(scaled) : 0;
}

// Falls back to "Untitled" both without a design and for a design whose base name is empty, so
// file names built from it never start with nothing.
const char* DesignBaseName() {
  return CurrentDesign && CurrentDesign->fileBaseName[0] ? CurrentDesign->fileBaseName : "Untitled";
}

}  // namespace

// Replaces a square texture: a nonzero old id is deleted first, and the caller must store the
// returned one. Only level 0 is filled, so filter must be one that needs no mipmaps. The new
// texture stays bound on return; MakeTextures binds the controls atlas again for that reason.
uint32_t MakeRgbaTexture(uint32_t old, int side, unsigned type, const void* texels, int filter, int wrap) {
  if (old != 0) DeleteTexture(old);
  GLuint id = 0;
  glGenTextures(1, &id);
  BindTexture(id);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, side, side, 0, GL_RGBA, type, texels);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
  glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
  return id;
}

void DrawToolDialogFrame(const UIRect& dialog, const UIRect& titleBar, UIImageSelector* closeButton,
                         const char* title) {
  const float m = M(MetricMargin), t = M(MetricDialogText), b = M(MetricButton);
  // SetPosition takes the button's centre, hence the half button size: the button's edges end up
  // one margin inside the dialog's top and right edges.
  closeButton->SetPosition(dialog.right - 0.5f * b - m, dialog.top + 0.5f * b + m, b, b);
  DrawPlainFill(dialog, T(ColourDialogPanel));
  DrawPlainFill(titleBar, T(ColourDialogTitleBar));
  DrawRectOutlineV(dialog, T(ColourOutline));
  if (UIFont) {
    UIFont->SetColour(T(ColourDialogText));
    UIFont->DrawText(title, 0, dialog.left + 2.0f * m, dialog.top + 0.5f * t - m, t);
  }
}

float TiltAngleRangeSetting() {
  // Clamps before rounding to the nearest whole degree, so a stored value outside the limits
  // cannot reach the slider. Within them 12.4 becomes 12 and 12.5 becomes 13.
  return std::floor(ClampToRange(ReadSetting(Settings::kTiltAngleRange), 0.0f, kTiltRangeMax) + 0.5f);
}

UITiltPerformanceDialog::UITiltPerformanceDialog(UIControl* parentControl) : UIMovableDialog(parentControl) {
  const float range = TiltAngleRangeSetting();
  rangeSlider = new UIPropertySlider(this, "Range (degrees)");
  rangeSlider->integerMode = 1;
  rangeSlider->min = 0.0f;
  rangeSlider->max = kTiltRangeMax;
  std::snprintf(rangeSlider->edit->format, sizeof rangeSlider->edit->format, "%s", "%.00f");
  // Notification is off while the stored value is put in, so that setting up the slider is not
  // taken for a change by the user.
  rangeSlider->notify = 0;
  rangeSlider->SetValue(range);
  rangeSlider->notify = 1;
  AddChild(rangeSlider);

  exportButton = new UIImageSelector(this, 0.0f, 0.0f, 0.0f, 0.0f, -1.0f, -1.0f);
  exportButton->SetCaption("Export high resolution animation");
  AddChild(exportButton);

  for (int i = 0; i < kChecks; ++i) {
    const CheckRow& s = kCheckSettings[i];
    checks[i] = new UIPropertyCheckbox(this, nullptr, s.label);
    checks[i]->checked = ReadSetting(s.setting) ? 1 : 0;
    checks[i]->textColour = s.colour;
    AddChild(checks[i]);
  }

  saveButton = new UIImageSelector(this, 0.0f, 0.0f, 0.0f, 0.0f, -1.0f, -1.0f);
  saveButton->SetCaption("Save graph results");
  AddChild(saveButton);

  previewSide = RenderTextureSide();
  // The buffer holds four bytes for a full texture of pixels. Smaller previews are packed at its
  // start, and CollectResult limits the size it copies to previewSide so that it cannot run past
  // the end.
  previewPixels.assign(size_t(previewSide) * previewSide * 4, 0);
  results = new UITiltPerformanceResultsDialog(this);
  progressDialog = new UIProgressDialog(this, this);
  progressDialog->title = "Exporting...";
  exportGraphValues = ReadSetting(Settings::kTiltExportGraphValues) ? 1 : 0;
  ClearResults();
}

UITiltPerformanceDialog::~UITiltPerformanceDialog() {
  // The threads have to end before anything is freed: the export writes into frames and members of
  // this object, and StopThreads still needs the results dialog.
  StopThreads();
  FreeFrames();
  // The soft keyboard outlives this dialog, so its parent pointer is cleared where it points here
  // and would otherwise dangle.
  if (gSoftKB && gSoftKB->parent == this) gSoftKB->parent = nullptr;
  delete results;
  delete progressDialog;
  delete rangeSlider;
  delete exportButton;
  for (UIPropertyCheckbox* c : checks) delete c;
  delete saveButton;
  if (previewTexture != 0) DeleteTexture(previewTexture);
  if (dashTexture != 0) DeleteTexture(dashTexture);
}

int UITiltPerformanceDialog::Range() const { return int(rangeSlider->GetValue()); }

// Zeroes the measurements and empties the curves. An ISO value of 0 marks a row as not measured
// yet, which UpdateCurves relies on to skip it.
void UITiltPerformanceDialog::ClearResults() {
  std::memset(table, 0, sizeof table);
  pointCount = 0;
  for (int m = 0; m < kMeasures; ++m)
    for (int r = 0; r < kRows; ++r) curve[m][r] = tableCurve[m][r] = dash[m][r] = {-1.0f, -1.0f};
}

void UITiltPerformanceDialog::Show() {
  // A second call while the dialog is open must not wipe the measurements or restart the sweep.
  if (shown) return;
  if (RayTracerInstance) RayTracerInstance->CancelJobs(-1, -1);
  lastAdvanceMicros = GetTimeMicroseconds();
  ClearResults();
  // Starts at the left end of the graph in phase 1, where tiltX climbs towards 0. With a range of
  // 30 the first pose is -30 degrees about x and 0 about y.
  tiltX = -float(Range());
  tiltY = 0.0f;
  sweepPhase = 1;
  readyForNextStep = 1;
  // A ticket of 0 stands for no preview in the engine; one left from before would make
  // SubmitNextStep ask after a job that was just cancelled.
  previewTicket = 0;
  UIDialog::Show();
}

// Stores the range and check boxes, then drops the engine's jobs under the lock that Draw also
// holds. The mutex is not recursive, so this must not be called from within Draw's locked block.
void UITiltPerformanceDialog::Hide() {
  if (!shown) return;
  WriteSetting(Settings::kTiltAngleRange, rangeSlider->GetValue());
  for (int i = 0; i < kChecks; ++i) WriteSetting(kCheckSettings[i].setting, checks[i]->checked != 0);
  {
    std::lock_guard<std::mutex> guard(lock);
    if (RayTracerInstance) RayTracerInstance->CancelJobs(-1, -1);
  }
  UIDialog::Hide();
}

// Only marks the textures as stale; MakeTextures creates them during the next Draw.
void UITiltPerformanceDialog::ReloadResources() {
  texturesStale = 1;
  dashTextureStale = 1;
  if (results) results->ReloadResources();
}

// ==== The sweep ================================================================

int UITiltPerformanceDialog::RowOfTilt(float x, float y) {
  // Row 90 is the upright pose; tilts about x go to the rows below it and tilts about y to those
  // above, whatever their sign. So x = -30 gives row 60 and y = 30 gives row 120. If both are
  // nonzero x wins, but the sweep keeps one of them at 0.
  float row = 90.0f;
  if (x != 0.0f) row = 90.0f - std::fabs(x);
  else if (y != 0.0f) row = 90.0f + std::fabs(y);
  return std::clamp(int(row), 0, kRows - 1);
}

// Takes at most one finished preview, turns it into bytes for display and into eight averages for
// its table row, then frees the sweep for the next pose. Returns false when there is no engine or
// nothing is finished. With upload false the measurements are made without touching GL.
bool UITiltPerformanceDialog::CollectResult(bool upload) {
  if (!RayTracerInstance) return false;
  RenderJob* job = RayTracerInstance->GetFinishedJob(kRenderKindTiltPreview);
  if (!job) return false;
  const int s = std::min(job->size, previewSide);
  previewSize = s;
  float stone[kMeasures] = {}, inTable[kMeasures] = {};
  int stoneCount = 0, tableCount = 0;
  for (int y = 0; y < s; ++y)
    for (int x = 0; x < s; ++x) {
      // The job's rows are job->size pixels apart, while the output is packed at s per row, as
      // glTexSubImage2D reads it below. The two differ when the job is larger than the preview
      // texture.
      const RenderPixel& p = job->pixels[size_t(y) * job->size + x];
      uint8_t* out = &previewPixels[(size_t(y) * s + x) * 4];
      out[0] = ToByte(p.red);
      out[1] = ToByte(p.green);
      out[2] = ToByte(p.blue);
      out[3] = 255;
      // A negative ISO value marks a pixel that takes no part in the averages, though its colour
      // was already written. The negated test also rejects NaN, which would spoil a whole sum.
      if (!(p.iso >= 0.0f)) continue;
      const float v[kMeasures] = {p.iso, p.cos, p.window, p.headShadow};
      for (int m = 0; m < kMeasures; ++m) stone[m] += v[m];
      ++stoneCount;
      if (p.tableFlag > 0.0f) {
        for (int m = 0; m < kMeasures; ++m) inTable[m] += v[m];
        ++tableCount;
      }
    }
  // At least 1 is used as divisor, so a pose without stone or table pixels averages to 0 instead
  // of dividing by zero. For example, 200 stone pixels with an ISO sum of 120 give 0.6.
  const float ns = float(std::max(stoneCount, 1)), nt = float(std::max(tableCount, 1));
  // The row comes from the tilt stored in the job, not from tiltX and tiltY, which SubmitNextStep
  // has already moved on. Even columns take the stone averages and odd columns the table averages
  // of the same measure.
  float* row = table[RowOfTilt(job->tiltX, job->tiltY)];
  for (int m = 0; m < kMeasures; ++m) {
    row[2 * m] = stone[m] / ns;
    row[2 * m + 1] = inTable[m] / nt;
  }
  if (upload && previewTexture != 0) {
    BindTexture(previewTexture);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, s, s, GL_RGBA, GL_UNSIGNED_BYTE, previewPixels.data());
    BindControlsAtlas();
  }
  UpdateCurves();
  // The job goes back only now, after its pixels and tilt have been read for the last time.
  RayTracerInstance->ReleaseJob(job);
  previewTicket = 0;
  readyForNextStep = 1;
  return true;
}

// Keeps one preview in flight: submits the current pose, then moves the pose for the following
// call. The phases run tiltX from -range to 0, tiltY from 0 to range and back, and tiltX back to
// -range, so a full round at range 30 is 120 one-degree steps.
void UITiltPerformanceDialog::SubmitNextStep() {
  if (!RayTracerInstance || !CurrentDesign || !RenderViewInstance) return;
  // A preview the engine dropped or overwrote is asked for again.
  if (!readyForNextStep && previewTicket != 0 && RayTracerInstance->IsLost(previewTicket)) readyForNextStep = 1;
  // The sweep rests during an export, whose thread cancels the engine's jobs when it starts.
  // HandOverExport sets readyForNextStep again afterwards.
  if (!readyForNextStep || exportState.Progress() != -1.0f || ExportRunning()) return;
  readyForNextStep = 0;

  RenderJob job;
  RenderViewInstance->FillRenderParams(job);
  job.bounces = 16;
  job.kind = kRenderKindTiltPreview;
  job.tiltX = tiltX;
  job.tiltY = tiltY;
  FillDesignTriangles(job, *CurrentDesign, tiltX * kPi / 180.0f, tiltY * kPi / 180.0f);
  previewTicket = RayTracerInstance->SubmitPriorityJob(job);
  if (previewTicket == 0) {
    // Refused: the same pose is asked for on the next frame.
    readyForNextStep = 1;
    return;
  }

  float step = 0.0f;
  const int64_t now = GetTimeMicroseconds();
  // When frames come faster than the step time the step stays 0 and the same pose is rendered
  // again; slow frames still advance by one degree, so no angle is jumped over.
  if (now - lastAdvanceMicros >= kStepMicros) {
    step = 1.0f;
    lastAdvanceMicros = now;
  }
  const float range = float(Range());
  // The limits are tested even with a step of 0, so a range of 0 keeps passing through the phases
  // at the upright pose. Reaching a limit sets the tilt exactly to it, which also pulls the pose
  // in when the range was made smaller during an outward phase.
  switch (sweepPhase) {
    case 0:
      tiltX -= step;
      if (tiltX <= -range) tiltX = -range, sweepPhase = 1;
      break;
    case 1:
      tiltX += step;
      if (tiltX >= 0.0f) tiltX = 0.0f, sweepPhase = 2;
      break;
    case 2:
      tiltY += step;
      if (tiltY >= range) tiltY = range, sweepPhase = 3;
      break;
    default:
      tiltY -= step;
      if (tiltY <= 0.0f) tiltY = 0.0f, sweepPhase = 0;
      break;
  }
}

// Turns the measured rows within the range into screen points, with 0 at the plot's bottom and 1
// at its top. The points depend on plotRect and the range, so this must run again after either
// changes.
void UITiltPerformanceDialog::UpdateCurves() {
  const int range = Range();
  const float width = plotRect.right - plotRect.left, height = plotRect.bottom - plotRect.top;
  // A range of 0 has only the upright pose, drawn at the plot centre.
  const int first = range == 0 ? 90 : std::max(std::min(90 - range, 89), 0);
  const int end = range == 0 ? 91 : std::max(std::min(range + 91, kRows), 90);
  int n = 0;
  for (int r = first; r < end; ++r) {
    const float* row = table[r];
    // Rows without a measurement are left out and the points packed together, so n counts points,
    // not rows, and a line joins the neighbours across a gap.
    if (row[ISO] == 0.0f) continue;
    const float x = range == 0 ? 0.5f * (plotRect.left + plotRect.right)
                               : plotRect.left + float(r - first) * (width / float(2 * range));
    for (int m = 0; m < kMeasures; ++m) {
      curve[m][n] = {x, plotRect.bottom - row[2 * m] * height};
      tableCurve[m][n] = {x, plotRect.bottom - row[2 * m + 1] * height};
    }
    ++n;
  }
  for (int m = 0; m < kMeasures; ++m) DashCoordinates(tableCurve[m], dash[m], n);
  pointCount = n;
}

// ==== Layout, input ============================================================

void UITiltPerformanceDialog::Layout() {
  // The height follows the unit metric but stays within the screen; the width is 1.45 times that,
  // at most the 800 units of the virtual screen's width. A height of 400 gives 580.
  const float h = std::min(22.0f * M(MetricUnit), VirtualScreenHeight);
  PlacePanel(std::min(1.45f * h, 800.0f), h);
  dialogRect = {left, top, right, bottom};
  titleBar = {left, top, right, top + 3.0f * M(MetricMargin) + M(MetricDialogText)};
}

bool UITiltPerformanceDialog::OnPointerMove(int pointer, float x, float y) {
  const float oldX = centreX, oldY = centreY;
  UIMovableDialog::OnPointerMove(pointer, x, y);
  if (dragging) {
    // The curves are stored in screen coordinates and otherwise rebuilt only with a new result, so
    // a drag has to move the plot and recompute them or they would lag behind the dialog.
    const float dx = centreX - oldX, dy = centreY - oldY;
    plotRect = {plotRect.left + dx, plotRect.top + dy, plotRect.right + dx, plotRect.bottom + dy};
    graphRect = {graphRect.left + dx, graphRect.top + dy, graphRect.right + dx, graphRect.bottom + dy};
    UpdateCurves();
  }
  return true;
}

bool UITiltPerformanceDialog::OnNotify(UIControl* sender, int event) {
  if (sender == closeButton) {
    Hide();
  } else if (sender == exportButton && event == UIEvents::Pressed) {
    StartExport();
  } else if (sender == saveButton && event == UIEvents::Pressed) {
    char folder[kPathCapacity];
    char name[kPathCapacity];
    char path[kPathCapacity] = {};
    const int n = std::snprintf(folder, sizeof folder, "%sDesigns/", AppDataFolder);
    const int k = std::snprintf(name, sizeof name, "%s_graph.png", DesignBaseName());
    // snprintf returns the length it needed, so a result at or above the buffer size means a
    // cut-off folder or name, and the panel is not opened with it.
    if (n > 0 && size_t(n) < sizeof folder && k > 0 && size_t(k) < sizeof name &&
        ShowSavePanel("Save graph image as...", path, name, folder, "png") >= 1) {
      // The frame buffer is read once the next frame has drawn the graph.
      pendingGraphPath = path;
    }
  } else if (gSoftKB && sender == gSoftKB) {
    // Only a flag is set here; Draw does the saving after it has drawn the graph, as with
    // pendingGraphPath.
    if (event == UIEvents::DialogClosed && gSoftKB->HasTypedText()) softKeyboardSaveRequest = 1;
  }
  return true;
}

// ==== Drawing ==================================================================

void UITiltPerformanceDialog::MakeTextures() {
  if (texturesStale) {
    // Starting from zeros avoids showing undefined texture memory before the first preview is
    // uploaded.
    const std::vector<uint8_t> zeros(size_t(previewSide) * previewSide * 4, 0);
    previewTexture = MakeRgbaTexture(previewTexture, previewSide, GL_UNSIGNED_BYTE, zeros.data(), GL_LINEAR,
                                 GL_CLAMP_TO_EDGE);
    texturesStale = 0;
  }
  if (dashTextureStale) {
    // Half of each repeat drawn, half left out.
    const float texels[16] = {1, 1, 1, 0, 1, 1, 1, 1, 1, 1, 1, 0, 1, 1, 1, 1};
    // Nearest filtering keeps the dash ends sharp, and repeat wrapping carries the pattern along
    // the whole curve as the dash coordinate grows.
    dashTexture = MakeRgbaTexture(dashTexture, 2, GL_FLOAT, texels, GL_NEAREST, GL_REPEAT);
    dashTextureStale = 0;
  }
  BindControlsAtlas();
}

void UITiltPerformanceDialog::DrawGraph() {
  const float m17 = M(MetricSmallText), m18 = M(MetricSmallestText);
  const int range = Range();
  // The background goes on below graphRect down to the dialog's edge, because the check boxes
  // stand on it and SaveGraph includes two of their rows in the image.
  DrawPlainFill(graphRect.left, graphRect.top, graphRect.right, dialogRect.bottom - M(MetricMargin),
                T(ColourGraphBackground));
  PushClipRect(graphRect);
  const float pw = plotRect.right - plotRect.left, ph = plotRect.bottom - plotRect.top;
  const float cx = 0.5f * (plotRect.left + plotRect.right);
  const float* grid = T(ColourGraphGrid);
  const float* axes = T(ColourGraphAxes);
  char text[16];
  // Ten lines from 100% at the top to 10%; the zero line is the bottom edge of the plot outline
  // drawn later.
  for (int i = 0; i < 10; ++i) {
    const float y = plotRect.top + float(i) * ph / 10.0f;
    DrawLine(plotRect.left, y, plotRect.right, y, grid[0], grid[1], grid[2], grid[3]);
    if (UIFont) {
      std::snprintf(text, sizeof text, "%d%%", 100 - 10 * i);
      UIFont->SetColour(axes);
      UIFont->DrawText(text, 1, graphRect.left + 1.25f * m17, y - 0.5f * m18 + 1.0f, m18);
      UIFont->DrawText(text, 1, graphRect.right - 1.25f * m17, y - 0.5f * m18 + 1.0f, m18);
    }
  }
  DrawTiltAxes(plotRect, range, m17, m18);
  // Phases 0 and 1 move tiltX and the others tiltY, so the marker follows the one that is moving.
  // At range 30 a tiltX of -15 lies a quarter of the plot's width from the left; range 0 takes the
  // centre to avoid dividing by zero.
  const float a = sweepPhase <= 1 ? tiltX : tiltY;
  const float marker = range == 0 ? cx : cx + 0.5f * pw * a / float(range);
  DrawLine(marker, plotRect.top, marker, plotRect.bottom, axes[0], axes[1], axes[2], axes[3]);

  const GraphPoint* curves[kMeasures] = {curve[0], curve[1], curve[2], curve[3]};
  const GraphPoint* tableCurves[kMeasures] = {tableCurve[0], tableCurve[1], tableCurve[2], tableCurve[3]};
  const GraphPoint* dashes[kMeasures] = {dash[0], dash[1], dash[2], dash[3]};
  bool curveShown[kMeasures];
  for (int i = 0; i < kMeasures; ++i) curveShown[i] = checks[i]->checked != 0;
  DrawGraphCurves(curves, tableCurves, dashes, pointCount, curveShown,
                  checks[CheckTable]->checked && checks[CheckTable]->visible, dashTexture);
  DrawRectOutline(plotRect.left, plotRect.top, plotRect.right, plotRect.bottom, axes[0], axes[1], axes[2], axes[3]);
  PopClipRect();
}

void UITiltPerformanceDialog::DrawControls(float squareBottom, float side) {
  const float m = M(MetricMargin), b = M(MetricButton);
  const float rowY = squareBottom + 2.0f * m;
  rangeSlider->DrawRow(dialogRect.left + m, rowY, side);
  const float buttonY = rowY + rangeSlider->GetRowHeight() + M(MetricUnit) + 0.5f * b;
  const float gw = graphRect.right - graphRect.left;
  exportButton->SetPosition(dialogRect.left + m + 0.5f * side, buttonY, side, b);
  saveButton->SetPosition(graphRect.left + 0.75f * gw, buttonY, 0.5f * gw - m, b);
  for (UIImageSelector* button : {exportButton, saveButton}) {
    button->captionSize = M(MetricSmallText);
    std::copy(T(ColourButtonText), T(ColourButtonText) + 4, button->captionColour);
    button->SetColour(T(ColourButton));
  }

  char headShadow[UIPropertyCheckbox::kTextSize];
  const float halfAngle = RenderViewInstance && RenderViewInstance->headShadowAngleSlider
                              ? RenderViewInstance->headShadowAngleSlider->GetValue()
                              : 0.0f;
  // The byte B0 is the degree sign in Latin-1. The closing bracket also ends the hex escape: a hex
  // digit placed right after it would be read as part of the character.
  std::snprintf(headShadow, sizeof headShadow, "Head Shadow (%.00f\xB0)", halfAngle);
  checks[CheckHeadShadow]->SetLabel(headShadow);

  const float half = 0.5f * gw;
  const float gcx = 0.5f * (graphRect.left + graphRect.right);
  // Each box's label keeps to its half of the graph's width: where one is
  // too long (a small window) all five are drawn smaller by one factor.
  const float labelRoom = half - M(MetricUnit) - 3.0f * m;
  float labelSize = M(MetricLabelText);
  for (const UIPropertyCheckbox* c : checks) {
    if (UIFont) labelSize = std::min(labelSize, UIFont->FittedSize(c->text, M(MetricLabelText), labelRoom));
  }
  for (UIPropertyCheckbox* c : checks) c->textSize = labelSize;
  float y = graphRect.bottom + 2.0f * m;
  const float rowH = checks[CheckIso]->GetRowHeight();
  checks[CheckIso]->DrawRow(graphRect.left + m, y, half);
  checks[CheckCos]->DrawRow(gcx + m, y, half);
  y += rowH;
  checks[CheckWindow]->DrawRow(graphRect.left + m, y, half);
  checks[CheckHeadShadow]->DrawRow(gcx + m, y, half);
  y += rowH;
  // Without a table the box is hidden and a faded note takes its place. DrawGraph tests the
  // visible flag as well as checked, so a box left checked draws no table curves while hidden.
  noTable = CurrentDesign && CurrentDesign->measurements.tableRatio > 0.0 ? 0 : 1;
  checks[CheckTable]->visible = noTable ? 0 : 1;
  if (!noTable) {
    checks[CheckTable]->DrawRow(graphRect.left + m, y, half);
  } else if (UIFont) {
    const float* c = T(ColourGraphCurve1);
    UIFont->SetColourRGBA(c[0], c[1], c[2], 0.5f * c[3]);
    UIFont->DrawText("No table", 0, graphRect.left + 2.0f * m, y + 0.5f * M(MetricLabelText), M(MetricLabelText));
  }
}

// The order matters: the rectangles come before CollectResult, whose curves use plotRect, and the
// textures before its upload. SubmitNextStep comes last, so a preview collected in this frame is
// followed by a new request at once.
void UITiltPerformanceDialog::Draw() {
  {
    std::lock_guard<std::mutex> guard(lock);
    const float m = M(MetricMargin), t = M(MetricDialogText), b = M(MetricButton), m16 = M(MetricLabelText);
    const float m17 = M(MetricSmallText);
    labelColumnWidth = 2.5f * m17;
    labelRowHeight = m17;
    Layout();
    DrawViewBeneath(true);
    DrawToolDialogFrame(dialogRect, titleBar, closeButton, "Tilt Performance");

    // A row height of 0 would make the preview square too tall, so two units stand in until the
    // slider reports a real height.
    float sliderRow = rangeSlider->GetRowHeight();
    if (sliderRow <= 0.0f) sliderRow = 2.0f * M(MetricUnit);
    const float bodyTop = dialogRect.top + 3.0f * m + t;
    // The square takes the height left after the heading, slider row, buttons and margins.
    const float side = (dialogRect.bottom - bodyTop) - (2.0f * b + sliderRow + 2.0f * m + m16);
    const UIRect square = {dialogRect.left + m, bodyTop + m16 + 2.0f * m, dialogRect.left + m + side,
                           bodyTop + m16 + 2.0f * m + side};
    graphRect = {dialogRect.left + 2.0f * m + side, square.top, dialogRect.right - m, square.bottom - 2.0f * m};
    plotRect = {graphRect.left + labelColumnWidth, graphRect.top + labelRowHeight, graphRect.right - labelColumnWidth,
                graphRect.bottom - labelRowHeight};

    MakeTextures();
    CollectResult(true);

    BindTexture(previewTexture);
    // Just the corner of the texture that the preview fills is shown. A 300 pixel preview in a 512
    // texture ends at about 0.586, less 0.001 to keep the filter from reaching unused texels.
    const float st = float(previewSize) / float(previewSide) - 0.001f;
    DrawTexturedQuad(square.left, square.top, square.right, square.bottom, 0.001f, 0.001f, st, st, 1, 1, 1, 1);
    BindControlsAtlas();
    if (UIFont) {
      UIFont->SetColour(T(ColourDialogText));
      UIFont->DrawText("Preview", 0, dialogRect.left + m, bodyTop + 2.0f * m, m16);
    }
    DrawGraph();
    DrawControls(square.bottom, side);
    UIDialog::Draw();
    SubmitNextStep();
  }
  // Runs after the lock is released, since it may hide the progress dialog and open the results.
  HandOverExport();
  if (!pendingGraphPath.empty()) {
    const std::string path = std::move(pendingGraphPath);
    // A moved-from string has no specified content, so it is cleared explicitly to keep the save
    // from repeating on the next frame.
    pendingGraphPath.clear();
    SaveGraph(path.c_str());
  }
  if (softKeyboardSaveRequest) {
    softKeyboardSaveRequest = 0;
    char path[kPathCapacity];
    const int n = std::snprintf(path, sizeof path, "%sDesigns/%s.png", AppDataFolder, gSoftKB->GetText());
    // A name that does not fit would name another file: refused.
    if (n > 0 && size_t(n) < sizeof path) SaveGraph(path);
  }
}

// ==== Saving the graph ===========================================================

std::string UITiltPerformanceDialog::TableFilePath(const char* imagePath) {
  std::string path = imagePath ? imagePath : "";
  // Replaces a .png ending in any letter case: "a.PNG" gives "a.txt", while "a.jpg" keeps its
  // ending and gives "a.jpg.txt".
  if (path.size() >= 4 && strcasecmp(path.c_str() + path.size() - 4, ".png") == 0) path.resize(path.size() - 4);
  return path + ".txt";
}

std::string UITiltPerformanceDialog::ProposedGraphName() { return std::string(DesignBaseName()) + "_graph.png"; }

std::string UITiltPerformanceDialog::TableFileText() const {
  std::string text = DesignBaseName();
  text += "\nANGLE\tISO\tCOS\tWINDOW\tHEADSHADOW\tT_ISO\tT_COS\tT_WINDOW\tT_HEADSHADOW\n";
  const int range = Range();
  char line[160];
  // Writes one line per degree, 61 for a range of 30, with angle 0 from row 90. Values become
  // percentages, so 0.456 is written as 45.6, and poses not yet measured appear as 0.0. The stone
  // columns come first and then the table columns, unlike the interleaved order in the table.
  for (int a = -range; a <= range; ++a) {
    const float* r = table[std::clamp(a + 90, 0, kRows - 1)];
    std::snprintf(line, sizeof line, "%d\t%.1f\t%.1f\t%.1f\t%.1f\t%.1f\t%.1f\t%.1f\t%.1f\n", a, r[ISO] * 100.0f,
                  r[COS] * 100.0f, r[WINDOW] * 100.0f, r[HEADSHADOW] * 100.0f, r[T_ISO] * 100.0f, r[T_COS] * 100.0f,
                  r[T_WINDOW] * 100.0f, r[T_HEADSHADOW] * 100.0f);
    text += line;
  }
  return text;
}

void UITiltPerformanceDialog::SaveGraph(const char* path) {
  if (!path || !*path) return;
  const float wp = float(WindowPixelWidth), hp = float(WindowPixelHeight), vh = VirtualScreenHeight;
  const float m = M(MetricMargin), h = checks[CheckIso]->GetRowHeight();
  const float yb = graphRect.bottom + 2.0f * m + 2.0f * h;
  const int x0 = int(graphRect.left * wp / 800.0f + 0.5f);
  // GL counts pixels up from the bottom of the window while the layout counts down from the top,
  // so the lower edge yb, below the second row of check boxes, gives the start row.
  const int y0 = int(hp - yb * hp / vh + 0.5f);
  int w = int(float(int((graphRect.right - graphRect.left) * wp / 800.0f + float(x0) + 0.5f)) - float(x0));
  // The width is rounded down to a multiple of four: 403 pixels become 400.
  w -= w % 4;
  const int n = int(float(int((yb - graphRect.top) * hp / vh + float(y0) + 0.5f)) - float(y0));
  if (w > 0 && n > 0) {
    std::vector<uint8_t> read(size_t(n + 1) * w * 3), rows(size_t(n) * w * 3);
    // With an alignment of 1 GL adds no padding between rows, which matches the w * 3 bytes per
    // row used for the buffers.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(x0, y0, w, n, GL_RGB, GL_UNSIGNED_BYTE, read.data());
    // GL delivers the bottom row first and PNG wants the top one first, so the rows are copied in
    // reverse.
    for (int y = 0; y < n; ++y)
      std::memcpy(&rows[size_t(y) * w * 3], &read[size_t(n - 1 - y) * w * 3], size_t(w) * 3);
    lodepng_encode24_file(path, rows.data(), unsigned(w), unsigned(n));
  }
  if (!exportGraphValues) return;
  const std::string textPath = TableFilePath(path);
  std::FILE* f = std::fopen(textPath.c_str(), "w");
  if (!f) return;
  const std::string text = TableFileText();
  std::fwrite(text.data(), 1, text.size(), f);
  std::fclose(f);
}

// ==== The high-resolution export ===================================================

uint64_t UITiltPerformanceDialog::ExportMemoryLimit() {
  const long pages = sysconf(_SC_PHYS_PAGES), pageSize = sysconf(_SC_PAGESIZE);
  if (pages <= 0 || pageSize <= 0) return uint64_t(1) << 30;
  return uint64_t(pages) * uint64_t(pageSize) / 2;
}

void UITiltPerformanceDialog::FreeFrames() {
  frames.clear();
  frames.shrink_to_fit();
}

void UITiltPerformanceDialog::StartExport() {
  // The frames are in use while either thread runs: a second start waits.
  if (ExportRunning() || (results && results->GifRunning())) return;
  if (!RayTracerInstance || !RenderViewInstance || !CurrentDesign) return;
  // An earlier export thread that has finished is still joinable, and assigning a new thread over
  // it would terminate the program.
  if (exportThread.joinable()) exportThread.join();
  exportRequest.triangles.clear();
  RenderViewInstance->FillRenderParams(exportRequest);
  exportRequest.kind = kRenderKindTiltExport;
  exportRequest.size = int32_t(RenderViewInstance->highResSlider->GetValue());
  // The range is copied for the thread, so moving the slider during the export cannot change the
  // number of frames.
  exportRange = int(rangeSlider->GetValue() + 0.5f);
  exportFailed = 0;
  exportFinished.store(0);
  exportState.Begin();
  // Set before the thread exists, so a second start or the sweep sees the export as running from
  // the first moment.
  exportRunning.store(1);
  progressDialog->Show();
  exportThread = StartWorkerThread([this] { ExportAnimation(); });
}

// Renders the poses and stores them as a closed loop: upright to -range about x, back, to range
// about y, and back. The loop has 4 * range frames but 2 * range + 1 different poses, so most
// renders serve two frames.
void UITiltPerformanceDialog::ExportAnimation() {
  const int s = std::max(exportRequest.size, 1), range = exportRange;
  const uint64_t frameBytes = uint64_t(s) * uint64_t(s) * 4;
  const uint64_t count = std::max<uint64_t>(4 * uint64_t(range), 1);
  const uint64_t limit = memoryLimit != 0 ? memoryLimit : ExportMemoryLimit();
  FreeFrames();
  frameSize = s;
  std::vector<uint8_t> scratch;
  // One extra frame is counted for the scratch buffer. At range 30 and 512 pixels a side, 121
  // buffers of 1 MiB are needed. Allocation can still fail below the limit, hence the catch.
  bool fits = (count + 1) * frameBytes <= limit;
  if (fits) {
    try {
      frames.resize(count);
      for (TiltFrame& f : frames) f.pixels.resize(frameBytes);
      scratch.resize(frameBytes);
    } catch (const std::bad_alloc&) {
      fits = false;
    }
  }
  if (!fits) {
    // Too large for this machine: ends as a cancelled export.
    FreeFrames();
    exportFailed = 1;
    exportState.RequestCancel();
  } else {
    RayTracer& tracer = *RayTracerInstance;
    tracer.CancelJobs(-1, -1);  // also drops the sweep's preview
    const int poses = 2 * range + 1;
    auto tiltOf = [range](int i, float& tx, float& ty) {
      const bool phaseX = i <= range;
      const int j = phaseX ? i : i - range;
      tx = phaseX ? -float(j) : 0.0f;
      ty = phaseX ? 0.0f : float(j);
    };
    // A few poses in flight at once, so that the workers go from one frame
    // to the next without waiting; each is taken by its own ticket, in order.
    // A request refused (the queue full) goes to the priority slot, and one
    // refused there too is asked for again a millisecond later.
    std::vector<uint64_t> tickets(size_t(poses), 0);
    auto submit = [&](int i) {
      RenderJob& r = exportRequest;
      tiltOf(i, r.tiltX, r.tiltY);
      r.id = i;
      FillDesignTriangles(r, *CurrentDesign, r.tiltX * kPi / 180.0f, r.tiltY * kPi / 180.0f);
      uint64_t ticket = tracer.QueueJob(r);
      if (ticket == 0) ticket = tracer.SubmitPriorityJob(r);
      tickets[size_t(i)] = ticket;
    };
    constexpr int kInFlight = 3;
    int submitted = 0;
    for (int i = 0; i < poses && !exportState.CancelRequested(); ++i) {
      // Keeps up to three poses submitted, from the one awaited onwards, so pose 0 is waited for
      // with poses 1 and 2 already queued.
      for (; submitted < poses && submitted < i + kInFlight; ++submitted) submit(submitted);
      RenderJob* job = nullptr;
      // A request dropped or cancelled is submitted again; Cancel cancels
      // this export's jobs, which ends the wait.
      while (!exportState.CancelRequested()) {
        const uint64_t ticket = tickets[size_t(i)];
        if (ticket != 0 && tracer.WaitForJob(ticket) && (job = tracer.TakeFinishedJob(ticket)) != nullptr) break;
        // Checked again before resubmitting: the wait may have ended because Cancel dropped the
        // jobs, and a new request would then be pointless.
        if (exportState.CancelRequested()) break;
        if (ticket == 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        submit(i);
      }
      if (!job) break;
      for (size_t p = 0; p < size_t(s) * size_t(s); ++p) {
        const RenderPixel& px = job->pixels[p];
        scratch[p * 4] = ToByte(px.red);
        scratch[p * 4 + 1] = ToByte(px.green);
        scratch[p * 4 + 2] = ToByte(px.blue);
        scratch[p * 4 + 3] = 255;
      }
      tracer.ReleaseJob(job);
      float tx, ty;
      tiltOf(i, tx, ty);
      const bool phaseX = i <= range;
      const int j = phaseX ? i : i - range;
      // For range 30, pose 10 fills frames 10 and 50, and pose 31 (tiltY 1) fills 61 and 119. The
      // turning points, poses 30 and 60, get the same index twice, 30 and 90.
      const size_t a = phaseX ? size_t(j) : size_t(2 * range + j);
      const size_t b = phaseX ? size_t(2 * range - j) : size_t(4 * range - j);
      for (size_t k : {a, b}) {
        if (k >= frames.size()) continue;
        std::memcpy(frames[k].pixels.data(), scratch.data(), scratch.size());
        frames[k].tiltX = tx;
        frames[k].tiltY = ty;
      }
      exportState.SetProgress(float(i) / float(poses));
    }
    if (exportState.CancelRequested()) tracer.CancelJobsOfKind(kRenderKindTiltExport);
  }
  exportState.End();
  exportRunning.store(0);
  // Set last, so that HandOverExport finds the frames and exportFailed final and its join returns
  // almost at once.
  exportFinished.store(1);
}

void UITiltPerformanceDialog::Cancel() {
  // The request is set before the jobs are cancelled; in the other order the thread could wake
  // from its wait, see no cancel and submit the pose again.
  exportState.RequestCancel();
  if (ExportRunning() && RayTracerInstance) RayTracerInstance->CancelJobsOfKind(kRenderKindTiltExport);
}

void UITiltPerformanceDialog::HandOverExport() {
  // The exchange clears the flag as it reads it, so one finished export is handed over once
  // although Draw calls this every frame.
  if (exportFinished.exchange(0) == 0) return;
  if (exportThread.joinable()) exportThread.join();
  // The export cancelled the sweep's preview when it began, so the sweep is released here rather
  // than left waiting for that result.
  readyForNextStep = 1;
  if (progressDialog->IsShown()) progressDialog->Hide();
  if (exportFailed) FreeFrames();
  if (!exportState.CancelRequested() && !exportFailed && !frames.empty()) results->Show();
}

void UITiltPerformanceDialog::StopThreads() {
  // The cancel request comes before the join, which would otherwise wait for all remaining poses.
  exportState.RequestCancel();
  if (exportThread.joinable()) exportThread.join();
  if (results) results->StopThread();
}
