// The design view's writes of the working copy against a thread that reads
// it as the recorded-animation thread does, under the design's lock: the
// starting-ratios block, its W, L and H edits, "X" and "OK".

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <thread>

#include "framework/ui/UIImageSelector.h"
#include "framework/ui/UINumericEdit.h"
#include "tests/editor/DesignViewTestSupport.h"

namespace {

using editortest::DesignViewFixture;

TEST_F(DesignViewFixture, StartingRatioEditsAndXAgainstAReaderOfTheWorkingCopy) {
  DesignView& v = *view;
  Mast();
  std::atomic<bool> stop{false};
  std::atomic<long> reads{0};
  std::thread reader([&] {
    while (!stop.load(std::memory_order_acquire)) {
      GemDesign* current = CurrentDesign;
      float sum = 0;
      {
        std::lock_guard lock(*current);
        if (current->workingCopy) {
          for (const Triangle& t : current->workingCopy->triangles) sum += t.corners[0].x + t.corners[2].z;
        }
      }
      if (sum != 12345.0f) reads.fetch_add(1, std::memory_order_relaxed);
      std::this_thread::yield();
    }
  });

  while (reads.load() == 0) std::this_thread::yield();  // the reader is running
  for (int round = 0; round < 20; ++round) {
    v.OnNotify(v.startingRatiosButton, UIEvents::Pressed);
    for (UINumericEdit* e : {v.widthEdit, v.lengthEdit, v.heightEdit}) {
      e->SetValue(0.5f + 0.1f * static_cast<float>(round % 7));
      v.OnNotify(e, UIEvents::Pressed);
    }
    v.OnNotify(v.cancelButton, UIEvents::Pressed);
  }
  v.OnNotify(v.startingRatiosButton, UIEvents::Pressed);
  v.OnNotify(v.okButton, UIEvents::Pressed);
  stop.store(true, std::memory_order_release);
  reader.join();
  EXPECT_EQ(design->tiers.size(), 4u);
}

}  // namespace
