#pragma once
// The rendering engine: a job table of one priority slot and 256 queued
// slots, and N worker threads that render the jobs row by row. A worker
// takes the next row of the job in hand from that job's counter; when a
// job has no row left it takes the next job (the priority slot first, then
// the oldest running job with rows left, then the oldest queued job, by
// ticket), so consecutive jobs overlap and no worker waits between them.
// Which worker traces a pixel never changes its value.
//
// Callers fill a RenderJob request and submit it; each submit returns a
// ticket (0 when the request was refused). The submitting thread lays the
// job's triangles out for the search before the job is queued (keeping the
// layout it has when the triangles are the same), and idle workers spin
// meanwhile, so the workers start at once. A waiter whose job is in its
// last rows spins instead of sleeping. A caller either asks once a frame for a finished
// job of its own kind, or waits for its ticket; it reads the pixels and
// releases the job. A job handed out by GetFinishedJob or TakeFinishedJob is
// held for its owner: no cancel and no submit changes it until ReleaseJob,
// and the holder releases it before it makes any other call on the engine.
//
// The environment map (the lighting model) is 256 x 256 texels of four
// floats, white until a model loads; a newly loaded map takes effect from
// the next job on, so a running job keeps the map it began with.

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "base/AppState.h"
#include "render/RenderJob.h"
#include "render/TraceScene.h"

inline constexpr int kMaxRenderWorkers = 16;
inline constexpr int kQueuedSlotCount = 256;
inline constexpr int kEnvironmentSide = 256;

class RayTracer {
 public:
  // Both constructors start with a white map, then load the model "Random"
  // when AppDataFolder is set and holds it.
  // Worker count from the setting NUM_RAYTRACER_WORKERS (default 2).
  RayTracer();
  // Worker count given; 0 or less gives 1, 17 or more gives 16.
  explicit RayTracer(int workerCount);
  ~RayTracer();
  RayTracer(const RayTracer&) = delete;
  RayTracer& operator=(const RayTracer&) = delete;

  // Ends every worker and joins them. A job running then is left
  // unfinished (its slot is freed). Idempotent.
  void Stop();

  // Fills the priority slot. While it runs, a request at least as large is
  // refused; a smaller one cancels the running job, waits for it and takes
  // the slot. A held priority slot refuses every request. Refused also: a
  // size below 1, or a pixel buffer that cannot be allocated.
  uint64_t SubmitPriorityJob(const RenderJob& request);
  // Fills the first free queued slot; refused when none is free or for the
  // sizes SubmitPriorityJob refuses.
  uint64_t QueueJob(const RenderJob& request);

  // The priority slot when it is done and of that kind, else the first done
  // queued slot of that kind in slot order, else null. The slot is then held
  // for the caller until ReleaseJob.
  RenderJob* GetFinishedJob(int32_t kind);
  // The slot holding that ticket's job when it is done, held for the caller
  // until ReleaseJob; else null.
  RenderJob* TakeFinishedJob(uint64_t ticket);
  // Blocks until the ticket's job is done (true) or lost (false; see IsLost).
  bool WaitForJob(uint64_t ticket);
  // Frees a slot handed out by GetFinishedJob or TakeFinishedJob (any other
  // slot is left as it is).
  void ReleaseJob(RenderJob* job);

  // With (-1, -1) frees every slot not held: queued, done, and running ones
  // after cancelling them and waiting. Otherwise frees the queued slots
  // (never the priority slot) whose id lies in [first, last], the same way.
  void CancelJobs(int32_t firstId, int32_t lastId);
  // Frees every slot of that kind not held, the priority slot included.
  void CancelJobsOfKind(int32_t kind);
  // The ticket's request was refused, overwritten or cancelled before its
  // owner took it from GetFinishedJob. False while it waits, runs or is done.
  bool IsLost(uint64_t ticket) const;
  // True while any slot is queued, running, or done and not yet released.
  bool HasUncollectedJobs() const;
  // Called on an engine thread each time a job becomes done (after it can
  // be taken); an empty function calls nothing. The listener must return at
  // once and make no call on the engine.
  void SetJobFinishedListener(std::function<void()> listener);

  // Loads AppDataFolder + "LightingModels/" + name + ".png": a regular file
  // holding a 256 x 256 PNG. False, with the map and the name unchanged,
  // for anything else.
  bool LoadLightingModel(const char* name);
  // The name of the model loaded last ("" before any), copied out under the
  // lock that guards it, so a load on another thread never tears it.
  std::string LightingModelName() const;

  int WorkerCount() const { return workerCount_; }

  // Test and benchmark hooks: the queued slot with that index, and the priority slot.
  RenderJob& QueuedSlot(int index) { return queued_[index]; }
  RenderJob& PrioritySlot() { return priority_; }

 private:
  using EnvironmentMap = std::shared_ptr<const float[]>;

  // What the engine keeps beside each slot while its job waits and runs.
  struct SlotRun {
    TraceScene scene;            // laid out by the submitting thread
    EnvironmentMap environment;  // the map the job began with
    std::atomic<int32_t> nextRow{0};
    std::atomic<int32_t> size{0};  // rows of the job, set when it starts
    int32_t active = 0;          // workers in the job (under jobLock_)
    int32_t rowsDone = 0;        // rows traced to the end (under jobLock_)
  };
  // A request laid out before it is queued: its triangles and their scene.
  struct Prepared {
    std::vector<Triangle> triangles;
    TraceScene scene;
  };
  // One cache line of its own at least, so that workers writing their
  // hints never share a line.
  struct alignas(64) Worker {
    std::thread thread;
    TraceHints hints;
  };

  void Start(int workerCount);
  void WorkerMain(int index);
  // Picks the job a free worker joins next, or null; under jobLock_.
  RenderJob* PickJobLocked();
  // Renders rows of job until it has none left, it is stopped, or the
  // priority slot has rows waiting (for a job that is not it). Returns
  // the number of rows traced to the end.
  int32_t RenderRows(Worker& worker, RenderJob& job, SlotRun& run);
  // A worker leaves job; the last one out of a finished or stopped job
  // sets its final state (whose waiters the caller then wakes).
  enum class Leaving { kStillRunning, kDone, kEnded };
  Leaving LeaveJobLocked(RenderJob& job, SlotRun& run, int32_t rows);
  // Lets go of jobLock_ and wakes the idle workers a job of that many rows can use.
  void WakeWorkersAndUnlock(std::unique_lock<std::mutex>& lock, int32_t rows);
  bool StopRequested(const RenderJob& job) const;
  bool PriorityHasRows() const;
  void SignalStateChange();
  SlotRun& RunOf(const RenderJob& slot);
  // The slot's place in live_ and slotTickets_: 0 the priority slot, 1 + i queued slot i.
  int SlotIndex(const RenderJob& slot) const;
  RenderJob& SlotAt(int index) { return index == 0 ? priority_ : queued_[index - 1]; }
  void SetLiveLocked(const RenderJob& slot, bool live);
  void NotifyFinished();

  // Slot changes, all under jobLock_.
  uint64_t FillSlotLocked(RenderJob& slot, const RenderJob& request, RenderPixel* newPixels,
                          Prepared* prepared);
  void CancelRunningLocked(RenderJob& slot, std::unique_lock<std::mutex>& lock);
  void FreeSlotLocked(RenderJob& slot, std::unique_lock<std::mutex>& lock);
  void MarkLostLocked(uint64_t ticket);
  bool TicketSettledLocked(uint64_t ticket, RenderJob** done) const;
  // Allocates the buffer a request needs in slot, or nothing when the slot's
  // buffer is large enough. False when the size is refused.
  static bool PrepareBuffer(const RenderJob& slot, const RenderJob& request, RenderPixel*& out);
  // Lays out a request's triangles in the calling thread's scratch; the
  // layout in hand is kept where the request's triangles (and, for the eye
  // tiles, its size and eye) are the same to the bit.
  static Prepared& Prepare(const RenderJob& request);
  static Prepared& ThreadPrepared();
  static bool UsesPlainWalk(const RenderJob& request);
  static bool HoldsLayoutOf(const Prepared& prepared, const RenderJob& request);
  static bool HoldsTilesOf(const Prepared& prepared, const RenderJob& request);
  // Whether Prepare has a layout to build for the request.
  static bool LayoutToBuild(const RenderJob& request);
  // Under jobLock_: a layout of a job of that many rows is being built;
  // wakes idle workers to spin until it is queued.
  void AnnounceLayoutLocked(int32_t rows);
  // Ends an announced layout when the submit returns.
  struct LayoutDone {
    std::atomic<int32_t>& count;
    bool announced;
    ~LayoutDone() {
      if (announced) count.fetch_sub(1, std::memory_order_acq_rel);
    }
  };
  // The row whose handing out starts a job's last rows, from when its waiter
  // spins: the second half, two rows per worker at least (the last rows of
  // a picture are often all background, traced in no time, and a sleeping
  // waiter takes longer to wake than they take).
  int32_t EndingRow(int32_t size) const { return std::max(0, std::min(size / 2, size - 2 * workerCount_)); }
  // Under jobLock_: the ticket's job is running with its last rows handed out.
  bool InLastRowsLocked(uint64_t ticket) const;

  Worker workers_[kMaxRenderWorkers];
  int workerCount_ = 1;
  std::atomic<uint8_t> quit_{0};
  RenderJob priority_;
  RenderJob queued_[kQueuedSlotCount];
  SlotRun runs_[kQueuedSlotCount + 1];  // runs_[0] beside the priority slot
  mutable std::mutex jobLock_;
  std::condition_variable workCv_;   // a job to work on, or quit
  int idleWorkers_ = 0;              // waiting on workCv_ (under jobLock_)
  int spinningWorkers_ = 0;          // looking for work before they sleep (under jobLock_)
  int claimedSpinners_ = 0;          // of those, the ones a submit counts on to take its rows
  std::atomic<int32_t> layingOut_{0};  // submits laying out a job now
  uint64_t layoutNotices_ = 0;       // grows with each wake for a layout (under jobLock_)
  // Under jobLock_, so that a free worker and a waiter look at few slots:
  // one bit per slot that is queued or running, and each slot's ticket.
  static constexpr int kSlotCount = kQueuedSlotCount + 1;
  static constexpr int kLiveWords = (kSlotCount + 63) / 64;
  uint64_t live_[kLiveWords] = {};
  uint64_t slotTickets_[kSlotCount] = {};
  std::atomic<uint64_t> submits_{0};       // grows with every job queued
  std::atomic<uint64_t> stateChanges_{0};  // grows with every wake of stateCv_
  std::condition_variable stateCv_;  // a slot left the running state, or a ticket settled
  std::atomic<bool> stopped_{false};

  // Tickets: one lost bit per ticket issued, ticket t at lost_[t - 1].
  uint64_t nextTicket_ = 1;
  std::vector<bool> lost_;

  // The latest map and its name; a job takes the map when it starts.
  mutable std::mutex mapLock_;
  EnvironmentMap environment_;
  std::string lightingModelName_;

  std::mutex listenerLock_;
  std::function<void()> listener_;
};
