#pragma once
// The rendering engine: a job table of one priority slot and 256 queued
// slots, a dispatcher thread that runs one job at a time, and N worker
// threads that render it together, worker k taking rows k, k + N, ...
//
// Callers fill a RenderJob request and submit it; each submit returns a
// ticket (0 when the request was refused). Once a frame a caller asks for a
// finished job of its own kind, reads its pixels and releases it. A job
// handed out by GetFinishedJob is held for its owner: no cancel and no
// submit changes it until ReleaseJob, and the holder releases it before it
// makes any other call on the engine.
//
// The environment map (the lighting model) is 256 x 256 texels of four
// floats, white until a model loads; a newly loaded map takes effect from
// the next job on, so a running job keeps the map it began with.

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <semaphore>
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

  // Ends the dispatcher and every worker and joins them. A job running then
  // is left unfinished. Idempotent.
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
  // Frees a slot handed out by GetFinishedJob (any other slot is left as it is).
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
  // Called on an engine thread each time a job becomes done (empty: none).
  // It must return at once and make no call on the engine.
  void SetJobFinishedListener(std::function<void()> listener);

  // Loads AppDataFolder + "LightingModels/" + name + ".png": a regular file
  // holding a 256 x 256 PNG. False, with the map and the name unchanged,
  // for anything else.
  bool LoadLightingModel(const char* name);
  const char* LightingModelName() const { return lightingModelName_; }

  int WorkerCount() const { return workerCount_; }

  // Test and benchmark hooks: the queued slot with that index, and the priority slot.
  RenderJob& QueuedSlot(int index) { return queued_[index]; }
  RenderJob& PrioritySlot() { return priority_; }

 private:
  struct Worker {
    RayTracer* engine = nullptr;
    std::atomic<RenderJob*> job{nullptr};
    int index = 0;
    std::counting_semaphore<> done{0};
    std::counting_semaphore<> start{0};
    std::atomic<uint8_t> hasWork{0};
    std::atomic<uint8_t> finished{1};
    std::atomic<uint8_t> exited{0};
    std::thread thread;
  };
  using EnvironmentMap = std::unique_ptr<float[]>;

  void Start(int workerCount);
  void DispatcherMain();
  void WorkerMain(Worker& worker);
  void RenderShare(Worker& worker, RenderJob& job);
  bool StopRequested(const RenderJob& job) const;
  RenderJob* TakeNextJobLocked();

  // Slot changes, all under jobLock_.
  uint64_t FillSlotLocked(RenderJob& slot, const RenderJob& request, RenderPixel* newPixels);
  void CancelRunningLocked(RenderJob& slot);
  void FreeSlotLocked(RenderJob& slot);
  void MarkLostLocked(uint64_t ticket);
  // Allocates the buffer a request needs in slot, or nothing when the slot's
  // buffer is large enough. False when the size is refused.
  static bool PrepareBuffer(const RenderJob& slot, const RenderJob& request, RenderPixel*& out);

  Worker workers_[kMaxRenderWorkers];
  int workerCount_ = 1;
  std::atomic<uint8_t> quit_{0};
  std::atomic<uint8_t> dispatcherRunning_{0};
  RenderJob priority_;
  RenderJob queued_[kQueuedSlotCount];
  std::atomic<RenderJob*> current_{nullptr};
  char lightingModelName_[kPathCapacity] = {};
  mutable std::mutex jobLock_;
  std::counting_semaphore<> wake_{0};  // a submit wakes the idle dispatcher
  std::thread dispatcher_;
  std::atomic<bool> stopped_{false};

  // Tickets: one lost bit per ticket issued, ticket t at lost_[t - 1].
  uint64_t nextTicket_ = 1;
  std::vector<bool> lost_;

  // The map the running job reads (dispatcher only), and one loaded since,
  // waiting for the next job.
  EnvironmentMap environment_;
  std::mutex pendingLock_;
  EnvironmentMap pendingEnvironment_;

  TraceScene scene_;  // the running job's arrays, built by the dispatcher

  std::mutex listenerLock_;
  std::function<void()> jobFinishedListener_;
  void NotifyJobFinished();
};
