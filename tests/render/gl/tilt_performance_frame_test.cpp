// The Tilt Performance dialog in whole frames of the wired core at 1024 x 768:
// a round brilliant swept through a range of 30 degrees until every row of
// the graph is measured, then the graph saved as an image with its table.
#include <GL/gl.h>
#include <gtest/gtest.h>
#include <lodepng.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>

#include "WiredGlCore.h"
#include "app/AppEntry.h"
#include "app/MainView.h"
#include "app/PanelWiring.h"
#include "app/Panels.h"
#include "framework/config/ConfigFile.h"
#include "framework/ui/UIPropertyCheckbox.h"
#include "framework/ui/UIPropertySlider.h"
#include "model/DesignInfo.h"
#include "model/GemDesign.h"
#include "model/WriterSettings.h"
#include "render/RenderView.h"
#include "framework/ui/UIProgressDialog.h"
#include "render/UITiltPerformanceDialog.h"
#include "render/UITiltPerformanceResultsDialog.h"
#include "tests/app/CoreTestSupport.h"
#include "tests/base/TestBuild.h"
#include "tests/base/Wait.h"
#include "tests/model/RoundBrilliant.h"
#include "wiring/AppWiring.h"

namespace {

using wiredframe::DrawUntil;
using wiredframe::Frame;

// Small pictures under a sanitizer, where they only drive the sweep and the
// export; the plain build keeps the sizes a person looks at.
constexpr float kPreviewSize = kSanitizedBuild ? 60.0f : 200.0f;
constexpr float kExportSize = kSanitizedBuild ? 60.0f : 300.0f;

// The core with the graph values file switched on.
struct TiltFrame : rendergl::WiredGlCore {
  TiltFrame() : WiredGlCore("B PERFORMANCE_TILT_EXPORT_GRAPH_VALUES TRUE\n") {}
};

TEST(TiltPerformanceFrame, SweptGraphAndSavedImage) {
  TiltFrame f;
  ASSERT_TRUE(f.context.Ok());
  ASSERT_TRUE(f.OpenRoundBrilliant());
  RenderViewInstance->MatchDesignMaterial(rendergl::Block("Diamond"));

  auto* tilt = static_cast<UITiltPerformanceDialog*>(MainViewInstance->tiltPerformance.dialog);
  ASSERT_NE(nullptr, tilt);
  EXPECT_EQ(1, tilt->exportGraphValues);
  RenderViewInstance->lowResSlider->SetValue(kPreviewSize);
  tilt->rangeSlider->SetValue(30.0f);
  tilt->checks[UITiltPerformanceDialog::CheckTable]->checked = 1;
  HandleMenuCommand(3, 0);
  ASSERT_TRUE(tilt->IsShown());
  // Frames until every row from tilt X 30 to tilt Y 30 is measured, the
  // sweep due to advance a degree at each of them.
  testwait::Until("every row from tilt X 30 to tilt Y 30", [tilt] { return tilt->pointCount >= 61; },
                  [tilt] {
                    tilt->lastAdvanceMicros = 0;
                    Frame();
                    wiredframe::PauseBetweenFrames();
                  });
  ASSERT_EQ(61, tilt->pointCount);
  Frame();
  EXPECT_STREQ("Head Shadow (10\xB0)", tilt->checks[UITiltPerformanceDialog::CheckHeadShadow]->text);
  EXPECT_EQ(0, tilt->noTable);

  // The COS curve (drawn over the ISO one) shows inside the plot in its colour.
  const float* iso = ThemeColours[ColourGraphCurve2];
  const UIRect plot = tilt->plotRect;
  const int curvePixels = rendergl::CountPixelsNear(f.context, plot.left + 2, plot.top + 1, plot.right - 2,
                                                    plot.bottom - 1, iso, 8, 1.0f, 0.75f);
  EXPECT_GT(curvePixels, 100);
  EXPECT_FALSE(f.context.SavePng("tilt_performance_1024x768.png").empty());

  // "Save graph results": the chosen path is written once the next frame is drawn.
  const std::string image = f.app->Temp("graph.PNG");
  f.app->Bridge().savePanelOk = true;
  f.app->Bridge().savePanelPath = image;
  tilt->OnNotify(tilt->saveButton, 0);
  Frame();
  unsigned char* pixels = nullptr;
  unsigned w = 0, h = 0;
  ASSERT_EQ(0u, lodepng_decode24_file(&pixels, &w, &h, image.c_str()));
  std::free(pixels);
  EXPECT_EQ(0u, w % 4);
  EXPECT_GT(w, 300u);
  EXPECT_GT(h, 200u);
  std::ifstream table(f.app->Temp("graph.txt"));
  std::string first, header;
  std::getline(table, first);
  std::getline(table, header);
  EXPECT_EQ("Round", first);
  EXPECT_EQ(0u, header.rfind("ANGLE\t", 0));
  int lines = 0;
  for (std::string line; std::getline(table, line);) ++lines;
  EXPECT_EQ(61, lines);

  tilt->Hide();
  Frame();
}

// An export of range 10 drawn while it runs, then its results dialog.
TEST(TiltPerformanceFrame, ExportAndResults) {
  TiltFrame f;
  ASSERT_TRUE(f.context.Ok());
  ASSERT_TRUE(f.OpenRoundBrilliant());
  RenderViewInstance->MatchDesignMaterial(rendergl::Block("Diamond"));
  RenderViewInstance->lowResSlider->SetValue(kPreviewSize);
  RenderViewInstance->highResSlider->SetValue(kExportSize);
  auto* tilt = static_cast<UITiltPerformanceDialog*>(MainViewInstance->tiltPerformance.dialog);
  tilt->rangeSlider->SetValue(10.0f);
  HandleMenuCommand(3, 0);
  Frame();
  tilt->OnNotify(tilt->exportButton, 0);
  ASSERT_TRUE(tilt->progressDialog->IsShown());
  Frame();
  EXPECT_FALSE(f.context.SavePng("tilt_exporting_1024x768.png").empty());
  UITiltPerformanceResultsDialog* results = tilt->results;
  DrawUntil("the export's results dialog", [results] { return results->IsShown(); });
  ASSERT_TRUE(results->IsShown());
  EXPECT_FALSE(tilt->progressDialog->IsShown());
  ASSERT_EQ(40u, tilt->frames.size());
  // Playback runs (a third of a second of frames, up to 30 a second);
  // pausing it keeps the frame on show.
  wiredframe::Frames(20);
  EXPECT_GT(results->shownFrame, 0);
  results->OnNotify(results->playButton, 0);
  results->frameSlider->SetValue(10.0f);
  Frame();
  Frame();
  EXPECT_EQ(10, results->shownFrame);
  EXPECT_FALSE(f.context.SavePng("tilt_results_1024x768.png").empty());
  results->Hide();
  tilt->Hide();
  Frame();
}

// A design without a table: the "Table Values" box gives way to "No table".
TEST(TiltPerformanceFrame, NoTable) {
  TiltFrame f;
  ASSERT_TRUE(f.context.Ok());
  auto* tilt = static_cast<UITiltPerformanceDialog*>(MainViewInstance->tiltPerformance.dialog);
  CurrentDesign->measurements.tableRatio = 0.0;  // as a design without a table measures
  HandleMenuCommand(3, 0);
  Frame();
  EXPECT_EQ(1, tilt->noTable);
  EXPECT_EQ(0, tilt->checks[UITiltPerformanceDialog::CheckTable]->visible);
  EXPECT_FALSE(f.context.SavePng("tilt_performance_no_table_1024x768.png").empty());
  tilt->Hide();
}

}  // namespace
