#pragma once
// A design context for tests: an edited tier with its backup design, one
// current design owned by the thread that installed the context, and a
// count of re-render requests. Installed for the life of the object.

#include <atomic>
#include <thread>

#include "model/DesignContext.h"
#include "model/GemDesign.h"

namespace testutil {

class TestDesignContext : public DesignContext {
 public:
  TestDesignContext() : mainThread(std::this_thread::get_id()) { SetDesignContext(this); }
  ~TestDesignContext() override { SetDesignContext(nullptr); }
  TestDesignContext(const TestDesignContext&) = delete;
  TestDesignContext& operator=(const TestDesignContext&) = delete;

  int EditedTierIndex() const override { return editedTier; }
  const GemDesign* BackupDesign() const override { return backup; }
  bool IsCurrentDesignOnMainThread(const GemDesign& design) const override {
    return &design == current && std::this_thread::get_id() == mainThread;
  }
  void RequestRender() override { renderRequests.fetch_add(1, std::memory_order_relaxed); }

  int editedTier = -1;
  const GemDesign* backup = nullptr;
  const GemDesign* current = nullptr;
  std::thread::id mainThread;
  std::atomic<int> renderRequests{0};
};

}  // namespace testutil
