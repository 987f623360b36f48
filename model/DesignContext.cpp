/*
 * Holds the one installed context behind an atomic pointer, with a do-nothing object as the
 * fallback, and works out from it whether a given design has a tier being re-cut.
 */
#include "model/DesignContext.h"

#include <atomic>

#include "model/GemDesign.h"

namespace {

DesignContext gDoNothingContext;
std::atomic<DesignContext*> gContext{&gDoNothingContext};

}  // namespace

DesignContext& GetDesignContext() { return *gContext.load(std::memory_order_acquire); }

void SetDesignContext(DesignContext* context) {
  // The release store pairs with the acquire load in GetDesignContext: a thread that sees the new
  // pointer also sees the context's earlier setup.
  gContext.store(context != nullptr ? context : &gDoNothingContext, std::memory_order_release);
}

EditedTier FindEditedTier(const GemDesign& design) {
  EditedTier result;
  const DesignContext& context = GetDesignContext();
  if (!context.IsCurrentDesignOnMainThread(design)) return result;
  const int index = context.EditedTierIndex();
  const GemDesign* backup = context.BackupDesign();
  if (backup == nullptr || index < 0 || static_cast<size_t>(index) >= backup->tiers.size())
    return result;
  result.index = index;
  result.backup = backup;
  result.tier = &backup->tiers[static_cast<size_t>(index)];
  return result;
}
