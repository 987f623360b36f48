// The Tilt Performance dialog in the wired core, without GL: the sweep's
// poses and table rows, the curves' extent, a lost preview, the stored
// settings and the graph's table file; the export's frames, its cancel and
// memory bound, the results dialog's playback and GIF, and quitting while
// their threads run.
#include <gif_lib.h>
#include <gtest/gtest.h>

#include <chrono>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/AppEntry.h"
#include "app/MainView.h"
#include "app/PanelWiring.h"
#include "app/Panels.h"
#include "framework/ui/UIPropertyCheckbox.h"
#include "framework/ui/UIPropertySlider.h"
#include "model/GemDesign.h"
#include "model/WriterSettings.h"
#include "render/RayTracer.h"
#include "render/RenderView.h"
#include "render/UITiltPerformanceDialog.h"
#include "render/UITiltPerformanceResultsDialog.h"
#include "tests/app/CoreTestSupport.h"
#include "tests/base/Wait.h"
#include "tests/render/OpenBrilliant.h"
#include "tests/model/RoundBrilliant.h"
#include "wiring/AppWiring.h"

namespace {

// The sweep's previews at the render view's smallest low resolution: the
// tests measure rows and poses, not pictures.
struct TiltCore {
  TiltCore() {
    InstallAppWiring();
    app = std::make_unique<coretest::CoreApp>("F RENDER_LOW_RES 60\n");
    EXPECT_TRUE(rendertest::OpenRoundBrilliant(*app));
    dialog = static_cast<UITiltPerformanceDialog*>(MainViewInstance->tiltPerformance.dialog);
    dialog->plotRect = {100.0f, 100.0f, 400.0f, 300.0f};
  }
  ~TiltCore() {
    app.reset();
    SetPanelWiring(nullptr);
  }
  // Submits the next pose (the sweep always due to advance) and waits for
  // its result; returns the pose asked for.
  std::pair<float, float> Step() {
    const std::pair<float, float> pose{dialog->tiltX, dialog->tiltY};
    dialog->lastAdvanceMicros = 0;
    dialog->SubmitNextStep();
    testwait::Until("the pose's preview", [this] { return dialog->CollectResult(false); });
    return pose;
  }

  std::unique_ptr<coretest::CoreApp> app;
  UITiltPerformanceDialog* dialog = nullptr;
};

TEST(TiltPerformance, SweepPosesRowsAndCurves) {
  TiltCore core;
  UITiltPerformanceDialog* d = core.dialog;
  ASSERT_NE(nullptr, d);
  d->rangeSlider->SetValue(30.0f);
  HandleMenuCommand(3, 0);  // Tools > Tilt Performance
  ASSERT_TRUE(d->IsShown());

  std::vector<std::pair<float, float>> poses;
  for (int i = 0; i < 92; ++i) poses.push_back(core.Step());
  EXPECT_EQ(std::make_pair(-30.0f, 0.0f), poses[0]);
  EXPECT_EQ(std::make_pair(-29.0f, 0.0f), poses[1]);
  EXPECT_EQ(std::make_pair(0.0f, 0.0f), poses[30]);   // upright after 31 results
  EXPECT_EQ(std::make_pair(0.0f, 30.0f), poses[60]);  // tilt Y 30 after 61
  EXPECT_EQ(std::make_pair(0.0f, 0.0f), poses[90]);   // upright again after 91
  EXPECT_EQ(std::make_pair(-1.0f, 0.0f), poses[91]);

  for (int r = 60; r <= 120; ++r) EXPECT_GT(d->table[r][UITiltPerformanceDialog::ISO], 0.0f) << r;
  EXPECT_EQ(0.0f, d->table[59][UITiltPerformanceDialog::ISO]);
  EXPECT_GT(d->table[90][UITiltPerformanceDialog::T_ISO], 0.0f);  // the brilliant has a table
  ASSERT_EQ(61, d->pointCount);
  EXPECT_FLOAT_EQ(100.0f, d->curve[0][0].x);
  EXPECT_FLOAT_EQ(400.0f, d->curve[0][60].x);
  for (int i = 0; i < 61; ++i) {
    EXPECT_LE(d->curve[0][i].y, 300.0f);
    EXPECT_GE(d->curve[0][i].y, 100.0f);
  }
  EXPECT_EQ(0.0f, d->dash[0][0].x);
  EXPECT_GT(d->dash[0][60].x, d->dash[0][59].x);

  // A lower range draws fewer rows; range 0 draws the upright row at the centre.
  d->rangeSlider->SetValue(10.0f);
  d->UpdateCurves();
  EXPECT_EQ(21, d->pointCount);
  EXPECT_FLOAT_EQ(400.0f, d->curve[0][20].x);
  d->rangeSlider->SetValue(0.0f);
  d->UpdateCurves();
  ASSERT_EQ(1, d->pointCount);
  EXPECT_FLOAT_EQ(250.0f, d->curve[0][0].x);
  d->Hide();
}

TEST(TiltPerformance, RowsOfTilts) {
  struct Case {
    float x, y;
    int row;
  } cases[] = {{-30, 0, 60}, {0, 0, 90}, {0, 30, 120}, {-90, 0, 0}, {0, 89, 179}, {0, 90, 179}, {30, 0, 60},
               {-0.5f, 0, 89}, {0, 0.5f, 90}};
  for (const Case& c : cases)
    EXPECT_EQ(c.row, UITiltPerformanceDialog::RowOfTilt(c.x, c.y)) << c.x << ", " << c.y;
}

TEST(TiltPerformance, LostPreviewIsAskedForAgain) {
  TiltCore core;
  UITiltPerformanceDialog* d = core.dialog;
  HandleMenuCommand(3, 0);
  d->SubmitNextStep();
  const uint64_t first = d->previewTicket;
  ASSERT_NE(0u, first);
  RayTracerInstance->CancelJobs(-1, -1);  // drops the preview in flight
  ASSERT_TRUE(RayTracerInstance->IsLost(first));
  d->SubmitNextStep();
  EXPECT_NE(first, d->previewTicket);
  EXPECT_NE(0u, d->previewTicket);
  // and the sweep goes on
  core.Step();
  EXPECT_NE(0, d->pointCount);
  d->Hide();
}

TEST(TiltPerformance, HideStoresRangeAndCheckBoxes) {
  TiltCore core;
  UITiltPerformanceDialog* d = core.dialog;
  HandleMenuCommand(3, 0);
  d->rangeSlider->SetValue(45.0f);
  d->checks[UITiltPerformanceDialog::CheckCos]->checked = 0;
  d->checks[UITiltPerformanceDialog::CheckTable]->checked = 1;
  d->Hide();
  UITiltPerformanceDialog later(nullptr);
  EXPECT_FLOAT_EQ(45.0f, later.rangeSlider->GetValue());
  EXPECT_EQ(1, later.checks[UITiltPerformanceDialog::CheckIso]->checked);
  EXPECT_EQ(0, later.checks[UITiltPerformanceDialog::CheckCos]->checked);
  EXPECT_EQ(1, later.checks[UITiltPerformanceDialog::CheckTable]->checked);
}

TEST(TiltPerformance, TableFileNameAndText) {
  struct Case {
    const char* image;
    const char* table;
  } cases[] = {{"/d/x.png", "/d/x.txt"}, {"x.PNG", "x.txt"}, {"x", "x.txt"}, {"a.png.bak", "a.png.bak.txt"},
               {"pic.Png", "pic.txt"}};
  for (const Case& c : cases) EXPECT_EQ(c.table, UITiltPerformanceDialog::TableFilePath(c.image)) << c.image;

  TiltCore core;
  CurrentDesign->fileBaseName[0] = '\0';
  EXPECT_EQ("Untitled_graph.png", UITiltPerformanceDialog::ProposedGraphName());
  UITiltPerformanceDialog* d = core.dialog;
  d->rangeSlider->SetValue(3.0f);
  d->table[90][UITiltPerformanceDialog::ISO] = 0.5f;
  d->table[90][UITiltPerformanceDialog::T_HEADSHADOW] = 0.125f;
  std::istringstream text(d->TableFileText());
  std::vector<std::string> lines;
  for (std::string line; std::getline(text, line);) lines.push_back(line);
  ASSERT_EQ(2u + 7u, lines.size());
  EXPECT_EQ("Untitled", lines[0]);
  EXPECT_EQ("ANGLE\tISO\tCOS\tWINDOW\tHEADSHADOW\tT_ISO\tT_COS\tT_WINDOW\tT_HEADSHADOW", lines[1]);
  EXPECT_EQ("-3\t0.0\t0.0\t0.0\t0.0\t0.0\t0.0\t0.0\t0.0", lines[2]);
  EXPECT_EQ("0\t50.0\t0.0\t0.0\t0.0\t0.0\t0.0\t0.0\t12.5", lines[5]);
}

}  // namespace

namespace {

// Ends an export the way Draw does, once the thread is done.
void FinishExport(UITiltPerformanceDialog* d) {
  testwait::Until("the export's end", [d] { return !d->ExportRunning() && !d->exportFinished.load(); }, [d] {
    d->HandOverExport();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  });
}

void FinishGif(UITiltPerformanceResultsDialog* r) {
  testwait::Until("the GIF's end", [r] { return !r->GifRunning() && !r->gifFinished.load(); }, [r] {
    r->HandOverGif();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  });
}

// An export at the smallest high resolution, fast enough for tests.
struct ExportCore : TiltCore {
  ExportCore() {
    RenderViewInstance->highResSlider->SetValue(60.0f);
    HandleMenuCommand(3, 0);
  }
};

TEST(TiltPerformanceExport, FramesPosesAndResults) {
  ExportCore core;
  UITiltPerformanceDialog* d = core.dialog;
  d->rangeSlider->SetValue(30.0f);
  d->StartExport();
  // A second start while the thread runs changes nothing.
  d->rangeSlider->SetValue(5.0f);
  d->StartExport();
  EXPECT_EQ(30, d->exportRange);
  // The render view asks for images and the mast recuts the design meanwhile:
  // the export neither waits for those images nor takes them, and reads the
  // working copy under the design's lock.
  for (int i = 0; i < 20 && d->ExportRunning(); ++i) {
    CurrentDesign->Recut(false, true);
    RenderViewInstance->RequestRender();
    RenderViewInstance->SubmitPending();
    RenderViewInstance->CollectFinishedJob(false);
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  FinishExport(d);
  ASSERT_EQ(120u, d->frames.size());
  EXPECT_EQ(60, d->frameSize);
  struct Pose {
    size_t frame;
    float x, y;
  } poses[] = {{0, 0, 0}, {60, 0, 0}, {30, -30, 0}, {90, 0, 30}, {1, -1, 0}, {59, -1, 0}, {119, 0, 1}};
  for (const Pose& p : poses) {
    EXPECT_EQ(p.x, d->frames[p.frame].tiltX) << p.frame;
    EXPECT_EQ(p.y, d->frames[p.frame].tiltY) << p.frame;
  }
  EXPECT_EQ(d->frames[1].pixels, d->frames[59].pixels);
  EXPECT_NE(d->frames[0].pixels, d->frames[30].pixels);
  EXPECT_EQ(255, d->frames[0].pixels[3]);
  EXPECT_EQ(1, d->readyForNextStep);

  UITiltPerformanceResultsDialog* r = d->results;
  ASSERT_TRUE(r->IsShown());
  EXPECT_EQ(0.0f, r->frameSlider->min);
  EXPECT_EQ(119.0f, r->frameSlider->max);
  EXPECT_EQ(1, r->playing);
  // Playback wraps from the last frame to the first.
  r->shownFrame = 119;
  r->lastAdvanceMicros = 0;
  r->AdvancePlayback();
  EXPECT_EQ(0, r->wantedFrame);
  r->shownFrame = 41;
  r->lastAdvanceMicros = 0;
  r->AdvancePlayback();
  EXPECT_EQ(42, r->wantedFrame);
  r->Hide();

  // A shorter export: the slider and the wanted frame stay within its frames.
  r->frameSlider->SetValue(100.0f);
  d->rangeSlider->SetValue(0.0f);
  d->StartExport();
  FinishExport(d);
  ASSERT_EQ(1u, d->frames.size());
  EXPECT_EQ(0.0f, d->frames[0].tiltX);
  ASSERT_TRUE(r->IsShown());
  EXPECT_EQ(0.0f, r->frameSlider->max);
  EXPECT_EQ(0, r->wantedFrame);
  r->Hide();
  d->Hide();
}

TEST(TiltPerformanceExport, CancelAndOversizeEndWithoutResults) {
  ExportCore core;
  UITiltPerformanceDialog* d = core.dialog;
  d->rangeSlider->SetValue(90.0f);
  {
    // The export's first pose waits for the design: the cancel lands first.
    std::lock_guard hold(*CurrentDesign);
    d->StartExport();
    d->Cancel();
  }
  FinishExport(d);
  EXPECT_FALSE(d->results->IsShown());
  EXPECT_EQ(1, d->readyForNextStep);
  EXPECT_EQ(-1.0f, d->GetProgress());

  // Frames beyond the memory allowed: no allocation, nothing shown.
  d->memoryLimit = 100000;
  d->rangeSlider->SetValue(30.0f);
  d->StartExport();
  FinishExport(d);
  EXPECT_EQ(1, d->exportFailed);
  EXPECT_TRUE(d->frames.empty());
  EXPECT_FALSE(d->results->IsShown());
  d->Hide();
}

TEST(TiltPerformanceExport, AnimatedGifOfTheFrames) {
  ExportCore core;
  UITiltPerformanceDialog* d = core.dialog;
  d->rangeSlider->SetValue(3.0f);
  d->StartExport();
  FinishExport(d);
  ASSERT_EQ(12u, d->frames.size());
  UITiltPerformanceResultsDialog* r = d->results;
  const std::string path = core.app->Temp("tilt.gif");
  r->StartGif(path);
  d->StartExport();  // refused while the GIF thread reads the frames
  FinishGif(r);
  EXPECT_EQ(12u, d->frames.size());
  EXPECT_EQ(-1.0f, r->GetProgress());
  int error = 0;
  GifFileType* g = DGifOpenFileName(path.c_str(), &error);
  ASSERT_NE(nullptr, g);
  ASSERT_EQ(GIF_OK, DGifSlurp(g));
  EXPECT_EQ(12, g->ImageCount);
  EXPECT_EQ(60, g->SWidth);
  GraphicsControlBlock gcb;
  ASSERT_EQ(GIF_OK, DGifSavedExtensionToGCB(g, 11, &gcb));
  EXPECT_EQ(3, gcb.DelayTime);
  DGifCloseFile(g, &error);

  // Cancelled once a frame is in: still a whole file, of the frames written.
  const std::string cut = core.app->Temp("cut.gif");
  r->StartGif(cut);
  testwait::Until("a frame of the GIF written, or its end",
                  [r] { return !r->GifRunning() || r->GetProgress() > 0.0f; }, [] { std::this_thread::yield(); });
  r->Cancel();
  FinishGif(r);
  g = DGifOpenFileName(cut.c_str(), &error);
  ASSERT_NE(nullptr, g);
  EXPECT_EQ(GIF_OK, DGifSlurp(g));
  EXPECT_GE(g->ImageCount, 1);
  EXPECT_LE(g->ImageCount, 12);
  DGifCloseFile(g, &error);
  r->Hide();
  d->Hide();
}

// Quitting while the threads run: the core's teardown cancels and joins them
// before the ray tracer goes.
TEST(TiltPerformanceExport, QuitDuringExportAndGif) {
  {
    ExportCore core;
    core.dialog->rangeSlider->SetValue(90.0f);
    core.dialog->StartExport();
  }
  ExportCore core;
  UITiltPerformanceDialog* d = core.dialog;
  d->rangeSlider->SetValue(10.0f);
  d->StartExport();
  FinishExport(d);
  d->results->StartGif(core.app->Temp("quit.gif"));
}

}  // namespace
