#include "render/RayTracer.h"

#include <algorithm>
#include <cassert>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>

#include "base/AppState.h"
#include "framework/config/ConfigFile.h"
#include "render/LightingModels.h"
#include "render/PngDecode.h"

namespace {

constexpr size_t kEnvironmentFloats = size_t(kEnvironmentSide) * kEnvironmentSide * 4;

// Jobs whose pixels times triangles stay below this walk the list as the
// plain search does: any layout would cost more to build than it saves.
constexpr double kPlainWork = 20000;

inline void Pause() {
#if defined(__x86_64__) || defined(__i386__)
  __builtin_ia32_pause();
#else
  std::this_thread::yield();
#endif
}

// Takes the lock, trying a while before it blocks: workers finishing or
// starting together each hold it for a moment only, and a thread put to
// sleep on it takes far longer to wake than the wait.
void LockSpinning(std::unique_lock<std::mutex>& lock) {
  for (int i = 0; i < 4000; ++i) {
    if (lock.try_lock()) return;
    Pause();
  }
  lock.lock();
}

// Spins a few tens of microseconds at most for the counter to change; true
// when it did.
bool SpinUntilChanged(const std::atomic<uint64_t>& counter, uint64_t seen) {
  for (int i = 0; i < 2000; ++i) {
    if (counter.load(std::memory_order_acquire) != seen) return true;
    Pause();
  }
  return counter.load(std::memory_order_acquire) != seen;
}

// A worker with nothing to do spins this many rounds of SpinUntilChanged at
// most before it sleeps (a few tenths of a millisecond: the next job of a
// stream, a sweep or a re-render, often follows), and up to
// kLayoutSpinRounds (a few milliseconds) while a submitting thread lays out
// a job: the job then finds it awake.
constexpr int kIdleSpinRounds = 4;
constexpr int kLayoutSpinRounds = 60;

// A waiter spins this many rounds at most for a job in its last rows.
constexpr int kEndingSpinRounds = 40;

// The same triangles, field by field as stored (padding left out): a
// layout built from one list serves the other.
bool SameTriangles(const std::vector<Triangle>& a, const std::vector<Triangle>& b) {
  if (a.size() != b.size()) return false;
  constexpr size_t kBytes = offsetof(Triangle, isTable) + sizeof(Triangle::isTable);
  for (size_t i = 0; i < a.size(); ++i)
    if (std::memcmp(&a[i], &b[i], kBytes) != 0) return false;
  return true;
}

bool SameBits(const Vec3f& a, const Vec3f& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

int ClampWorkerCount(int n) { return n < 1 ? 1 : n > kMaxRenderWorkers ? kMaxRenderWorkers : n; }

int WorkerCountSetting() {
  return SettingsConfig != nullptr ? SettingsConfig->GetInt("NUM_RAYTRACER_WORKERS", 2) : 2;
}

}  // namespace

// ==== Life ===================================================================

RayTracer::RayTracer() { Start(WorkerCountSetting()); }

RayTracer::RayTracer(int workerCount) { Start(workerCount); }

void RayTracer::Start(int workerCount) {
  std::shared_ptr<float[]> white(new float[kEnvironmentFloats]);
  std::fill(white.get(), white.get() + kEnvironmentFloats, 1.0f);
  environment_ = std::move(white);
  // The default model when the data folder has it; else the light stays white.
  if (AppDataFolder[0] != '\0') LoadLightingModel("Random");
  workerCount_ = ClampWorkerCount(workerCount);
  for (int k = 0; k < workerCount_; ++k) workers_[k].thread = std::thread([this, k] { WorkerMain(k); });
}

RayTracer::~RayTracer() {
  Stop();
  delete[] priority_.pixels;
  for (RenderJob& slot : queued_) delete[] slot.pixels;
}

void RayTracer::Stop() {
  if (stopped_.exchange(true)) return;
  {
    std::lock_guard<std::mutex> lock(jobLock_);
    quit_.store(1);
  }
  // Workers leave the job in hand at its next pixel.
  workCv_.notify_all();
  for (int k = 0; k < workerCount_; ++k)
    if (workers_[k].thread.joinable()) workers_[k].thread.join();
  {
    std::lock_guard<std::mutex> lock(jobLock_);
    // A job that every worker had left for the priority slot stays unfinished.
    auto end = [this](RenderJob& slot) {
      if (slot.state.load() == kJobRunning) slot.state.store(kJobFree);
      if (slot.state.load() != kJobQueued) SetLiveLocked(slot, false);
    };
    end(priority_);
    for (RenderJob& slot : queued_) end(slot);
  }
  SignalStateChange();
}

// ==== Workers ================================================================

RayTracer::SlotRun& RayTracer::RunOf(const RenderJob& slot) { return runs_[SlotIndex(slot)]; }

int RayTracer::SlotIndex(const RenderJob& slot) const {
  return &slot == &priority_ ? 0 : 1 + static_cast<int>(&slot - queued_);
}

void RayTracer::SetLiveLocked(const RenderJob& slot, bool live) {
  const int i = SlotIndex(slot);
  const uint64_t bit = uint64_t(1) << (i % 64);
  live_[i / 64] = live ? live_[i / 64] | bit : live_[i / 64] & ~bit;
}

bool RayTracer::StopRequested(const RenderJob& job) const {
  return quit_.load(std::memory_order_relaxed) != 0 ||
         job.cancel.load(std::memory_order_relaxed) != 0;
}

bool RayTracer::PriorityHasRows() const {
  const int32_t state = priority_.state.load(std::memory_order_relaxed);
  if (state == kJobQueued) return true;
  return state == kJobRunning && priority_.cancel.load(std::memory_order_relaxed) == 0 &&
         runs_[0].nextRow.load(std::memory_order_relaxed) < runs_[0].size.load(std::memory_order_relaxed);
}

RenderJob* RayTracer::PickJobLocked() {
  auto start = [&](RenderJob& slot) {
    SlotRun& run = RunOf(slot);
    run.nextRow.store(0);
    run.size.store(slot.size);
    run.rowsDone = 0;
    run.active = 0;
    {
      // A lighting model loaded before the job started is the one it sees;
      // one loaded from now on waits for the next job.
      std::lock_guard<std::mutex> mapLock(mapLock_);
      run.environment = environment_;
    }
    slot.state.store(kJobRunning);
  };
  auto open = [&](RenderJob& slot) {
    const SlotRun& run = RunOf(slot);
    return slot.state.load() == kJobRunning && slot.cancel.load() == 0 && run.nextRow.load() < slot.size;
  };
  // The oldest live queued slot (by ticket) that passes the test: jobs run
  // in the order they were submitted, so that a caller taking them in that
  // order (a sweep, an export) finds each done as soon as can be.
  auto first = [&](auto test) -> RenderJob* {
    RenderJob* oldest = nullptr;
    uint64_t oldestTicket = 0;
    for (int w = 0; w < kLiveWords; ++w) {
      uint64_t bits = live_[w] & (w == 0 ? ~uint64_t(1) : ~uint64_t(0));
      while (bits != 0) {
        const int i = w * 64 + __builtin_ctzll(bits);
        bits &= bits - 1;
        RenderJob& slot = SlotAt(i);
        if ((oldest == nullptr || slotTickets_[i] < oldestTicket) && test(slot)) {
          oldest = &slot;
          oldestTicket = slotTickets_[i];
        }
      }
    }
    return oldest;
  };
  RenderJob* job = nullptr;
  if (priority_.state.load() == kJobQueued) {
    start(priority_);
    job = &priority_;
  } else if (open(priority_)) {
    job = &priority_;
  } else {
    job = first(open);
    if (job == nullptr) {
      job = first([](RenderJob& slot) { return slot.state.load() == kJobQueued; });
      if (job != nullptr) start(*job);
    }
  }
  if (job != nullptr) ++RunOf(*job).active;
  return job;
}

int32_t RayTracer::RenderRows(Worker& worker, RenderJob& job, SlotRun& run) {
  TraceInputs in;
  in.job = &job;
  in.scene = &run.scene;
  in.environment = run.environment.get();
  in.hints = &worker.hints;
  const int32_t size = job.size;
  int32_t rows = 0;
  for (;;) {
    // A waiting priority job takes the workers at the next row.
    if (&job != &priority_ && PriorityHasRows()) break;
    const int32_t y = run.nextRow.fetch_add(1, std::memory_order_relaxed);
    if (y >= size) break;
    // The job's last rows are handed out: its waiter may start looking.
    if (y == EndingRow(size)) SignalStateChange();
    RenderPixel* row = job.pixels + size_t(y) * size_t(size);
    // Two pixels at a time: neighbours' paths mostly meet the same facets.
    int32_t x = 0;
    for (; x + 1 < size; x += 2) {
      if (StopRequested(job)) return rows;
      TracePixelPair(in, x, y, row + x);
    }
    if (x < size) {
      if (StopRequested(job)) return rows;
      TracePixel(in, x, y, row[x]);
    }
    ++rows;
  }
  return rows;
}

RayTracer::Leaving RayTracer::LeaveJobLocked(RenderJob& job, SlotRun& run, int32_t rows) {
  run.rowsDone += rows;
  if (--run.active > 0) return Leaving::kStillRunning;
  // A cancelled job (or one cut short by quit) is not done either.
  const bool cut = job.cancel.load() != 0 || quit_.load() != 0;
  if (!cut && run.rowsDone < job.size) return Leaving::kStillRunning;  // rows left for whoever comes next
  run.environment.reset();
  job.state.store(cut ? kJobFree : kJobDone);
  SetLiveLocked(job, false);
  return cut ? Leaving::kEnded : Leaving::kDone;
}

void RayTracer::SignalStateChange() {
  stateChanges_.fetch_add(1, std::memory_order_release);
  stateCv_.notify_all();
}

void RayTracer::WakeWorkersAndUnlock(std::unique_lock<std::mutex>& lock, int32_t rows) {
  // A job of few rows wakes only as many idle workers as it has rows; the
  // workers still looking for work that no other submit counts on take it
  // before they sleep, so they count as woken already.
  const int spinners = std::min(spinningWorkers_ - claimedSpinners_, rows);
  claimedSpinners_ += spinners;
  const int wake = std::min(idleWorkers_, rows - spinners);
  const bool all = wake >= idleWorkers_;
  submits_.fetch_add(1, std::memory_order_release);
  lock.unlock();
  if (wake == 0) return;
  if (all) {
    workCv_.notify_all();
  } else {
    for (int i = 0; i < wake; ++i) workCv_.notify_one();
  }
}

void RayTracer::NotifyFinished() {
  std::lock_guard<std::mutex> lock(listenerLock_);
  if (listener_) listener_();
}

void RayTracer::WorkerMain(int index) {
  Worker& worker = workers_[index];
  std::unique_lock<std::mutex> lock(jobLock_);
  for (;;) {
    RenderJob* job = nullptr;
    if (quit_.load() == 0 && (job = PickJobLocked()) == nullptr) {
      // Work often follows within microseconds (the next job of a sweep),
      // and surely once a job being laid out is queued: look again a while
      // before sleeping.
      const uint64_t seen = submits_.load(std::memory_order_acquire);
      ++spinningWorkers_;
      lock.unlock();
      for (int round = 1; !SpinUntilChanged(submits_, seen); ++round) {
        const bool layingOut = layingOut_.load(std::memory_order_acquire) != 0;
        if (quit_.load() != 0 || round >= (layingOut ? kLayoutSpinRounds : kIdleSpinRounds)) break;
      }
      LockSpinning(lock);
      // It looks for work now: a submit's claim on one spinner goes with it.
      --spinningWorkers_;
      claimedSpinners_ = std::min(claimedSpinners_, spinningWorkers_);
      job = quit_.load() == 0 ? PickJobLocked() : nullptr;
    }
    if (quit_.load() == 0 && job == nullptr) {
      ++idleWorkers_;
      const uint64_t notices = layoutNotices_;
      workCv_.wait(lock, [&] {
        return quit_.load() != 0 || (job = PickJobLocked()) != nullptr || layoutNotices_ != notices;
      });
      --idleWorkers_;
      // Woken for a job being laid out: spin until it comes.
      if (job == nullptr && quit_.load() == 0) continue;
    }
    if (job == nullptr) break;
    SlotRun& run = RunOf(*job);
    lock.unlock();
    const int32_t rows = RenderRows(worker, *job, run);
    LockSpinning(lock);
    const Leaving left = LeaveJobLocked(*job, run, rows);
    if (left != Leaving::kStillRunning) {
      // Told after the lock is let go, so that a waiter woken finds it free.
      lock.unlock();
      SignalStateChange();
      if (left == Leaving::kDone) NotifyFinished();
      LockSpinning(lock);
    }
  }
}

// ==== Job table ==============================================================

bool RayTracer::PrepareBuffer(const RenderJob& slot, const RenderJob& request, RenderPixel*& out) {
  out = nullptr;
  const int32_t size = request.size;
  if (size < 1) return false;
  if (size <= slot.allocatedSize) return true;
  // S x S x 36 bytes in 64 bits; a side whose square overflows is refused too.
  const uint64_t count = uint64_t(size) * uint64_t(size);
  if (count > SIZE_MAX / sizeof(RenderPixel)) return false;
  out = new (std::nothrow) RenderPixel[count];  // each (0, 0, 0, 1, 0, 0, 0, 0, 0)
  return out != nullptr;
}

RayTracer::Prepared& RayTracer::ThreadPrepared() {
  // Kept per submitting thread, so that the next request of the same size
  // allocates nothing (the slot's old layout comes back here).
  thread_local Prepared prepared;
  return prepared;
}

bool RayTracer::UsesPlainWalk(const RenderJob& request) {
  const double work = double(request.size) * double(request.size) * double(request.triangles.size());
  return request.size < 1 || work <= kPlainWork;
}

bool RayTracer::HoldsLayoutOf(const Prepared& prepared, const RenderJob& request) {
  return prepared.scene.hasBlocks && prepared.scene.triangles == prepared.triangles.data() &&
         SameTriangles(prepared.triangles, request.triangles);
}

bool RayTracer::HoldsTilesOf(const Prepared& prepared, const RenderJob& request) {
  const TraceScene& scene = prepared.scene;
  return scene.tileImageSize == request.size && SameBits(scene.tileEye, request.eye) &&
         std::memcmp(&scene.tileViewTangent, &kViewTangent, sizeof kViewTangent) == 0;
}

bool RayTracer::LayoutToBuild(const RenderJob& request) {
  const Prepared& prepared = ThreadPrepared();
  return !UsesPlainWalk(request) && !(HoldsLayoutOf(prepared, request) && HoldsTilesOf(prepared, request));
}

RayTracer::Prepared& RayTracer::Prepare(const RenderJob& request) {
  Prepared& prepared = ThreadPrepared();
  if (UsesPlainWalk(request)) {
    prepared.triangles = request.triangles;
    BuildPlainTraceScene(prepared.scene, prepared.triangles);
    return prepared;
  }
  // The same triangles as the layout in hand (a re-render of an unchanged
  // stone, the next resolution of the same view): only what differs is built.
  const bool sameLayout = HoldsLayoutOf(prepared, request);
  if (!sameLayout) {
    prepared.triangles = request.triangles;
    BuildTraceScene(prepared.scene, prepared.triangles);
  }
  if (!sameLayout || !HoldsTilesOf(prepared, request))
    BuildEyeTiles(prepared.scene, request.size, request.eye, kViewTangent);
  return prepared;
}

void RayTracer::AnnounceLayoutLocked(int32_t rows) {
  layingOut_.fetch_add(1, std::memory_order_acq_rel);
  if (idleWorkers_ == 0) return;
  ++layoutNotices_;
  if (rows >= idleWorkers_) {
    workCv_.notify_all();
  } else {
    for (int i = 0; i < rows; ++i) workCv_.notify_one();
  }
}

uint64_t RayTracer::FillSlotLocked(RenderJob& slot, const RenderJob& request, RenderPixel* newPixels,
                                   Prepared* prepared) {
  slot.cancel.store(0);
  if (newPixels != nullptr) {
    delete[] slot.pixels;
    slot.pixels = newPixels;
    slot.allocatedSize = request.size;
  }
  if (&request != &slot) {
    slot.refractiveIndex = request.refractiveIndex;
    slot.dispersion = request.dispersion;
    slot.clarity = request.clarity;
    slot.colourDensity = request.colourDensity;
    slot.bounces = request.bounces;
    slot.stoneColour = request.stoneColour;
    slot.backgroundColour = request.backgroundColour;
    slot.eye = request.eye;
    slot.headShadowColour = request.headShadowColour;
    slot.windowColour = request.windowColour;
    slot.indexRed = request.indexRed;
    slot.indexGreen = request.indexGreen;
    slot.indexBlue = request.indexBlue;
    slot.headShadowCos = request.headShadowCos;
    slot.tiltX = request.tiltX;
    slot.tiltY = request.tiltY;
    slot.kind = request.kind;
    slot.id = request.id;
    slot.size = request.size;
    slot.bound = request.bound;
  }
  SlotRun& run = RunOf(slot);
  if (prepared != nullptr) {
    // The layout made from a copy of the request's triangles moves in whole.
    slot.triangles.swap(prepared->triangles);
    std::swap(run.scene, prepared->scene);
  } else {
    if (&request != &slot) slot.triangles = request.triangles;
    BuildTraceScene(run.scene, slot.triangles);
    BuildEyeTiles(run.scene, slot.size, slot.eye, kViewTangent);
  }
  slot.pixelStepX = 1.0f / static_cast<float>(slot.size);
  slot.pixelStepY = slot.pixelStepX;
  slot.viewTangent = kViewTangent;
  slot.held = 0;
  slot.ticket = nextTicket_++;
  slotTickets_[SlotIndex(slot)] = slot.ticket;
  lost_.push_back(false);
  slot.state.store(kJobQueued);
  SetLiveLocked(slot, true);
  return slot.ticket;
}

void RayTracer::MarkLostLocked(uint64_t ticket) {
  if (ticket != 0 && ticket < nextTicket_) lost_[ticket - 1] = true;
}

void RayTracer::CancelRunningLocked(RenderJob& slot, std::unique_lock<std::mutex>& lock) {
  if (slot.state.load() != kJobRunning) return;
  slot.cancel.store(1);
  SlotRun& run = RunOf(slot);
  if (run.active == 0) {
    // Every worker had left it (for the priority slot): it ends here.
    run.environment.reset();
    slot.state.store(kJobFree);
    SetLiveLocked(slot, false);
    SignalStateChange();
    return;
  }
  // The lock is let go while the workers leave the job; the last one ends it.
  stateCv_.wait(lock, [&] { return slot.state.load() != kJobRunning; });
}

void RayTracer::FreeSlotLocked(RenderJob& slot, std::unique_lock<std::mutex>& lock) {
  if (slot.held != 0) return;  // its owner reads it; ReleaseJob frees it
  const uint64_t ticket = slot.ticket;
  CancelRunningLocked(slot, lock);
  // Filled again by another caller while this one waited: that job stays.
  if (slot.ticket != ticket || slot.held != 0) return;
  MarkLostLocked(ticket);
  slot.ticket = 0;
  slotTickets_[SlotIndex(slot)] = 0;
  slot.state.store(kJobFree);
  SetLiveLocked(slot, false);
  SignalStateChange();
}

bool RayTracer::TicketSettledLocked(uint64_t ticket, RenderJob** done) const {
  *done = nullptr;
  if (ticket == 0 || ticket >= nextTicket_ || lost_[ticket - 1]) return true;
  // A ticket is in the slot it was filled into, or nowhere.
  int found = 0;
  const RenderJob* where = nullptr;
  for (int i = 0; i < kSlotCount; ++i)
    if (slotTickets_[i] == ticket) {
      where = i == 0 ? &priority_ : &queued_[i - 1];
      const int32_t state = where->state.load();
      found = state == kJobDone ? 2 : state == kJobQueued || state == kJobRunning ? 1 : 0;
      break;
    }
  if (found == 2) *done = const_cast<RenderJob*>(where);
  // Waiting or running: not yet, unless the engine has stopped. Nowhere: done
  // and already taken by its owner.
  return found != 1 || stopped_.load();
}

uint64_t RayTracer::SubmitPriorityJob(const RenderJob& request) {
  if (request.size < 1) return 0;
  bool announced = false;
  {
    // A request that would be refused is refused before it is laid out.
    std::lock_guard<std::mutex> lock(jobLock_);
    if (stopped_.load() || priority_.held != 0 ||
        (priority_.state.load() == kJobRunning && request.size >= priority_.size))
      return 0;
    if (&request != &priority_ && LayoutToBuild(request)) AnnounceLayoutLocked(request.size), announced = true;
  }
  const LayoutDone layoutDone{layingOut_, announced};
  Prepared* prepared = &request == &priority_ ? nullptr : &Prepare(request);
  std::unique_lock<std::mutex> lock(jobLock_);
  RenderPixel* pixels = nullptr;
  for (;;) {
    const bool running = priority_.state.load() == kJobRunning;
    if (stopped_.load() || priority_.held != 0 || (running && request.size >= priority_.size)) {
      delete[] pixels;
      return 0;
    }
    delete[] pixels;
    if (!PrepareBuffer(priority_, request, pixels)) return 0;
    if (!running) break;
    // The lock is let go while it waits: everything is checked again.
    CancelRunningLocked(priority_, lock);
  }
  MarkLostLocked(priority_.ticket);  // a queued or unread done request is replaced
  const uint64_t ticket = FillSlotLocked(priority_, request, pixels, prepared);
  WakeWorkersAndUnlock(lock, request.size);
  return ticket;
}

uint64_t RayTracer::QueueJob(const RenderJob& request) {
  if (request.size < 1) return 0;
  const bool own = &request == &priority_ || (&request >= queued_ && &request < queued_ + kQueuedSlotCount);
  bool announced = false;
  {
    // A request that would be refused is refused before it is laid out.
    std::lock_guard<std::mutex> lock(jobLock_);
    if (stopped_.load()) return 0;
    bool free = false;
    for (const RenderJob& slot : queued_) free = free || slot.state.load() == kJobFree;
    if (!free) return 0;
    if (!own && LayoutToBuild(request)) AnnounceLayoutLocked(request.size), announced = true;
  }
  const LayoutDone layoutDone{layingOut_, announced};
  Prepared* prepared = own ? nullptr : &Prepare(request);
  std::unique_lock<std::mutex> lock(jobLock_);
  if (stopped_.load()) return 0;
  for (RenderJob& slot : queued_) {
    if (slot.state.load() != kJobFree) continue;
    RenderPixel* pixels = nullptr;
    if (!PrepareBuffer(slot, request, pixels)) return 0;
    const uint64_t ticket = FillSlotLocked(slot, request, pixels, prepared);
    WakeWorkersAndUnlock(lock, request.size);
    return ticket;
  }
  return 0;
}

RenderJob* RayTracer::GetFinishedJob(int32_t kind) {
  std::lock_guard<std::mutex> lock(jobLock_);
  auto take = [&](RenderJob& slot) {
    if (slot.state.load() != kJobDone || slot.kind != kind || slot.held != 0) return false;
    slot.held = 1;
    return true;
  };
  if (take(priority_)) return &priority_;
  for (RenderJob& slot : queued_)
    if (take(slot)) return &slot;
  return nullptr;
}

RenderJob* RayTracer::TakeFinishedJob(uint64_t ticket) {
  std::lock_guard<std::mutex> lock(jobLock_);
  RenderJob* done = nullptr;
  TicketSettledLocked(ticket, &done);
  if (done == nullptr || done->held != 0) return nullptr;
  done->held = 1;
  return done;
}

bool RayTracer::InLastRowsLocked(uint64_t ticket) const {
  for (int w = 0; w < kLiveWords; ++w)
    for (uint64_t bits = live_[w]; bits != 0; bits &= bits - 1) {
      const int i = w * 64 + __builtin_ctzll(bits);
      if (slotTickets_[i] != ticket) continue;
      const RenderJob& slot = i == 0 ? priority_ : queued_[i - 1];
      return slot.state.load() == kJobRunning &&
             runs_[i].nextRow.load(std::memory_order_relaxed) > EndingRow(slot.size);
    }
  return false;
}

bool RayTracer::WaitForJob(uint64_t ticket) {
  std::unique_lock<std::mutex> lock(jobLock_);
  RenderJob* done = nullptr;
  // A short job is often done within microseconds, and one whose last rows
  // are handed out soon will be: the waiter looks again a while instead of
  // sleeping, since a wake costs far more than the spin on a busy machine.
  int quick = 4;                      // rounds while the state keeps changing
  int ending = kEndingSpinRounds;     // rounds for a job in its last rows
  while (!TicketSettledLocked(ticket, &done)) {
    const bool spin = quick > 0 || (ending > 0 && InLastRowsLocked(ticket));
    if (!spin) {
      // Woken when the ticket settles or the job reaches its last rows.
      stateCv_.wait(lock, [&] {
        return TicketSettledLocked(ticket, &done) || (ending > 0 && InLastRowsLocked(ticket));
      });
      continue;
    }
    const uint64_t seen = stateChanges_.load(std::memory_order_acquire);
    lock.unlock();
    const bool changed = SpinUntilChanged(stateChanges_, seen);
    LockSpinning(lock);
    if (quick > 0) {
      quick = changed ? quick - 1 : 0;
    } else {
      --ending;
    }
  }
  return done != nullptr || (ticket != 0 && ticket < nextTicket_ && !lost_[ticket - 1] && !stopped_.load());
}

void RayTracer::ReleaseJob(RenderJob* job) {
  if (job == nullptr) return;
  std::lock_guard<std::mutex> lock(jobLock_);
  // Only a slot handed out by GetFinishedJob is released; freeing any other
  // (a running one above all) would take it from under the engine.
  assert(job->held != 0 && "ReleaseJob of a job not taken with GetFinishedJob");
  const int index = SlotIndex(*job);
  if (job->held == 0 || index < 0 || index >= kSlotCount) return;
  job->held = 0;
  job->ticket = 0;
  slotTickets_[index] = 0;
  job->state.store(kJobFree);
  SetLiveLocked(*job, false);
}

void RayTracer::CancelJobs(int32_t firstId, int32_t lastId) {
  std::unique_lock<std::mutex> lock(jobLock_);
  const bool all = firstId == -1 && lastId == -1;
  if (all) FreeSlotLocked(priority_, lock);
  for (RenderJob& slot : queued_)
    if (all || (slot.id >= firstId && slot.id <= lastId)) FreeSlotLocked(slot, lock);
}

void RayTracer::CancelJobsOfKind(int32_t kind) {
  std::unique_lock<std::mutex> lock(jobLock_);
  if (priority_.kind == kind) FreeSlotLocked(priority_, lock);
  for (RenderJob& slot : queued_)
    if (slot.kind == kind) FreeSlotLocked(slot, lock);
}

bool RayTracer::IsLost(uint64_t ticket) const {
  std::lock_guard<std::mutex> lock(jobLock_);
  if (ticket == 0 || ticket >= nextTicket_) return true;  // refused, or never issued
  return lost_[ticket - 1];
}

bool RayTracer::HasUncollectedJobs() const {
  std::lock_guard<std::mutex> lock(jobLock_);
  if (priority_.state.load() != kJobFree) return true;
  for (const RenderJob& slot : queued_)
    if (slot.state.load() != kJobFree) return true;
  return false;
}

void RayTracer::SetJobFinishedListener(std::function<void()> listener) {
  std::lock_guard<std::mutex> lock(listenerLock_);
  listener_ = std::move(listener);
}

// ==== Lighting model =========================================================

bool RayTracer::LoadLightingModel(const char* name) {
  // The model is the file listed under that name, whatever the case of its
  // extension; a name that is not listed (one reaching elsewhere with a '/')
  // loads nothing. The name is looked up without listing the folder, and
  // the header is checked before the rest of the file is read.
  if (name == nullptr || name[0] == '\0') return false;
  if (std::strlen(name) >= kPathCapacity) return false;
  std::vector<uint8_t> file;
  if (!ReadListedLightingModel(LightingModelsFolder(), name, file)) return false;
  std::vector<uint8_t> rgba;
  uint64_t width = 0, height = 0;
  if (DecodePng(rgba, width, height, file.data(), file.size(), false, true) != 0) return false;
  if (width != kEnvironmentSide || height != kEnvironmentSide || rgba.size() < kEnvironmentFloats)
    return false;

  std::shared_ptr<float[]> map(new (std::nothrow) float[kEnvironmentFloats]);
  if (!map) return false;
  for (size_t i = 0; i < size_t(kEnvironmentSide) * kEnvironmentSide; ++i) {
    map[i * 4 + 0] = rgba[i * 4 + 0] / 128.0f;
    map[i * 4 + 1] = rgba[i * 4 + 1] / 128.0f;
    map[i * 4 + 2] = rgba[i * 4 + 2] / 128.0f;
    map[i * 4 + 3] = 1.0f;
  }
  // The map and its name change together, under the lock that every reader
  // of either takes.
  std::lock_guard<std::mutex> lock(mapLock_);
  environment_ = std::move(map);
  lightingModelName_ = name;
  return true;
}

std::string RayTracer::LightingModelName() const {
  std::lock_guard<std::mutex> lock(mapLock_);
  return lightingModelName_;
}
