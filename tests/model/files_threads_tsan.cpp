// The design files and a design shared between threads, for the thread
// sanitizer: the main thread loads, saves and exports the current design
// while a render worker reads its triangles, tiers and measurements under
// the design's lock, and a browser thread loads previews into a design of
// its own.

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <string>
#include <thread>

#include "model/GemDesign.h"
#include "model/WriterSettings.h"
#include "tests/model/FilesTestUtil.h"
#include "tests/model/RoundBrilliant.h"

namespace {

TEST(FilesThreads, LoadSaveAndExportWhileAWorkerReads) {
  TempFolder folder;
  GemDesign d;
  testutil::CutRoundBrilliant(d);
  const WriterSettings settings = WriterSettingsFromDesign(d);
  const std::string brl = folder / "round.brl", gem = folder / "round.gem", asc = folder / "round.asc";
  ASSERT_EQ(d.WriteBrl(brl.c_str(), settings), 0);
  ASSERT_EQ(d.WriteGem(gem.c_str(), settings), 0);
  ASSERT_EQ(d.WriteAsc(asc.c_str(), settings), 0);

  std::atomic<bool> stop{false};
  std::atomic<int> reads{0};
  std::thread renderer([&] {
    double sink = 0;
    while (!stop.load()) {
      {
        std::lock_guard lock(d);
        for (const Triangle& t : d.triangles) sink += t.corners[0].x + t.normal.z;
        for (const Tier& t : d.tiers) sink += t.depth + static_cast<double>(t.facets.size());
        sink += d.measurements.width + d.geometryValid + d.fileBaseName[0];
      }
      reads.fetch_add(1);
    }
    EXPECT_GE(sink, -1e300);  // keeps the reads from being optimised away
  });
  std::thread browser([&] {
    GemDesign preview;
    for (int i = 0; i < 2; ++i)
      for (const std::string* path : {&brl, &gem, &asc}) EXPECT_TRUE(preview.LoadFile(path->c_str(), false));
  });

  for (int i = 0; i < 2; ++i) {
    for (const std::string* path : {&brl, &gem, &asc}) EXPECT_TRUE(d.LoadFile(path->c_str(), true));
    EXPECT_EQ(d.WriteBrl((folder / "saved.brl").c_str(), settings), 0);
    EXPECT_EQ(d.WriteAsc((folder / "saved.asc").c_str(), settings), 0);
    EXPECT_EQ(d.ExportStl((folder / "saved.stl").c_str()), 0);
    EXPECT_EQ(d.ExportObj((folder / "saved.obj").c_str()), 0);
    EXPECT_EQ(d.ExportDxf((folder / "saved.dxf").c_str()), 0);
  }
  browser.join();
  while (reads.load() < 10) std::this_thread::yield();
  stop.store(true);
  renderer.join();
}

}  // namespace
