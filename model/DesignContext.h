#pragma once
// What the design model reads of the application around it: the tier that
// the application has taken out for re-cutting (with the backup design it
// came from), the render view's re-render request, the warning about a design
// file newer than the program, and whether a design is the application's
// current design. The model installs a context that does nothing, so it
// builds and runs alone; the application installs its own at start-up.

class GemDesign;
struct Tier;

class DesignContext {
 public:
  virtual ~DesignContext() = default;

  // Index of the tier being re-cut, -1 when none.
  virtual int EditedTierIndex() const { return -1; }
  // Copy of the current design taken when the tier was taken out for re-cutting.
  virtual const GemDesign* BackupDesign() const { return nullptr; }
  // True when `design` is the application's current design and the caller
  // runs on the main thread: the re-cut state applies to that design only.
  virtual bool IsCurrentDesignOnMainThread(const GemDesign& /*design*/) const { return false; }
  // Asks the render view to render the current design again on its next
  // frame. Any thread may call it; asking twice before a frame counts once.
  virtual void RequestRender() {}
  // A design file newer than this program was opened for editing.
  virtual void WarnNewerFileVersion() {}
};

// The installed context; never null.
DesignContext& GetDesignContext();
// Installs a context (null restores the do-nothing one). The caller keeps
// ownership and installs it before other threads use the model.
void SetDesignContext(DesignContext* context);

// The re-cut state as it applies to `design`: index -1 and null pointers
// unless `design` is the current design on the main thread and the index
// names a tier of the backup design.
struct EditedTier {
  int index = -1;
  const GemDesign* backup = nullptr;
  const Tier* tier = nullptr;
};
EditedTier FindEditedTier(const GemDesign& design);
