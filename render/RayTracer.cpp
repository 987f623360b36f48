#include "render/RayTracer.h"

#include <cassert>
#include <chrono>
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

void SleepMs(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

int ClampWorkerCount(int n) { return n < 1 ? 1 : n > kMaxRenderWorkers ? kMaxRenderWorkers : n; }

int WorkerCountSetting() {
  return SettingsConfig != nullptr ? SettingsConfig->GetInt("NUM_RAYTRACER_WORKERS", 2) : 2;
}

}  // namespace

// ==== Life ===================================================================

RayTracer::RayTracer() { Start(WorkerCountSetting()); }

RayTracer::RayTracer(int workerCount) { Start(workerCount); }

void RayTracer::Start(int workerCount) {
  environment_.reset(new float[kEnvironmentFloats]);
  std::fill(environment_.get(), environment_.get() + kEnvironmentFloats, 1.0f);
  // The default model when the data folder has it; else the light stays white.
  if (AppDataFolder[0] != '\0') LoadLightingModel("Random");
  workerCount_ = ClampWorkerCount(workerCount);
  // The flags are set before any thread starts, so that a Stop right after
  // construction finds a dispatcher to wait for and no thread reads them unset.
  quit_.store(0);
  dispatcherRunning_.store(1);
  for (int k = 0; k < workerCount_; ++k) {
    workers_[k].engine = this;
    workers_[k].index = k;
  }
  dispatcher_ = std::thread([this] { DispatcherMain(); });
  for (int k = 0; k < workerCount_; ++k)
    workers_[k].thread = std::thread([this, k] { WorkerMain(workers_[k]); });
}

RayTracer::~RayTracer() {
  Stop();
  delete[] priority_.pixels;
  for (RenderJob& slot : queued_) delete[] slot.pixels;
}

void RayTracer::Stop() {
  if (stopped_.exchange(true)) return;
  quit_.store(1);
  // The dispatcher leaves after the job in hand (whose workers stop at their
  // next pixel); only then are the idle workers woken to end.
  if (dispatcher_.joinable()) dispatcher_.join();
  for (int k = 0; k < workerCount_; ++k) workers_[k].start.release();
  for (int k = 0; k < workerCount_; ++k)
    if (workers_[k].thread.joinable()) workers_[k].thread.join();
}

// ==== Dispatcher and workers =================================================

RenderJob* RayTracer::TakeNextJobLocked() {
  RenderJob* job = nullptr;
  if (priority_.state.load() == kJobQueued) {
    job = &priority_;
  } else {
    for (RenderJob& slot : queued_)
      if (slot.state.load() == kJobQueued) {
        job = &slot;
        break;
      }
  }
  if (job != nullptr) job->state.store(kJobRunning);
  return job;
}

void RayTracer::DispatcherMain() {
  while (quit_.load() == 0) {
    RenderJob* job;
    {
      std::lock_guard<std::mutex> lock(jobLock_);
      job = TakeNextJobLocked();
      if (job != nullptr) {
        // A lighting model loaded before the job started running is the one
        // it sees; one loaded from now on waits for the next job.
        std::lock_guard<std::mutex> mapLock(pendingLock_);
        if (pendingEnvironment_) environment_ = std::move(pendingEnvironment_);
      }
    }
    if (job == nullptr) {
      // Idle: a submit wakes us at once; the timeout is the poll for quit.
      wake_.try_acquire_for(std::chrono::milliseconds(1));
      continue;
    }
    current_.store(job);
    BuildTraceScene(scene_, job->triangles);
    for (int k = 0; k < workerCount_; ++k) {
      Worker& w = workers_[k];
      w.job.store(job);
      w.hasWork.store(1);
      w.finished.store(0);
      w.start.release();
    }
    for (int k = 0; k < workerCount_; ++k) workers_[k].done.acquire();
    // Without the lock: a canceller holds it while it waits for this store.
    // A job cut short by quit is not done either.
    const bool cut = job->cancel.load() != 0 || quit_.load() != 0;
    job->state.store(cut ? kJobFree : kJobDone);
    current_.store(nullptr);
    if (!cut) NotifyJobFinished();
  }
  dispatcherRunning_.store(0);
}

void RayTracer::WorkerMain(Worker& worker) {
  worker.exited.store(0);
  for (;;) {
    worker.start.acquire();
    // Work handed over is always answered, even under quit (the share then
    // stops at its first pixel), so the dispatcher never waits for ever.
    if (worker.hasWork.exchange(0) != 0) {
      RenderShare(worker, *worker.job.load());
      worker.finished.store(1);
      worker.done.release();
    }
    if (quit_.load() != 0) break;
  }
  worker.exited.store(1);
}

bool RayTracer::StopRequested(const RenderJob& job) const {
  return quit_.load(std::memory_order_relaxed) != 0 ||
         job.cancel.load(std::memory_order_relaxed) != 0;
}

void RayTracer::RenderShare(Worker& worker, RenderJob& job) {
  TraceInputs in;
  in.job = &job;
  in.scene = &scene_;
  in.environment = environment_.get();
  const int32_t size = job.size;
  for (int32_t y = worker.index; y < size; y += workerCount_) {
    for (int32_t x = 0; x < size; ++x) {
      if (StopRequested(job)) return;
      TracePixel(in, x, y, job.pixels[size_t(y) * size + x]);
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

uint64_t RayTracer::FillSlotLocked(RenderJob& slot, const RenderJob& request, RenderPixel* newPixels) {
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
    slot.triangles = request.triangles;  // keeps the slot's storage when it is large enough
  }
  slot.pixelStepX = 1.0f / static_cast<float>(slot.size);
  slot.pixelStepY = slot.pixelStepX;
  slot.viewTangent = kViewTangent;
  slot.held = 0;
  slot.ticket = nextTicket_++;
  lost_.push_back(false);
  slot.state.store(kJobQueued);
  return slot.ticket;
}

void RayTracer::MarkLostLocked(uint64_t ticket) {
  if (ticket != 0 && ticket < nextTicket_) lost_[ticket - 1] = true;
}

void RayTracer::CancelRunningLocked(RenderJob& slot) {
  if (slot.state.load() != kJobRunning) return;
  slot.cancel.store(1);
  // The lock stays held: the dispatcher ends the job without it.
  while (slot.state.load() == kJobRunning) SleepMs(1);
}

void RayTracer::FreeSlotLocked(RenderJob& slot) {
  if (slot.held != 0) return;  // its owner reads it; ReleaseJob frees it
  CancelRunningLocked(slot);
  MarkLostLocked(slot.ticket);
  slot.ticket = 0;
  slot.state.store(kJobFree);
}

uint64_t RayTracer::SubmitPriorityJob(const RenderJob& request) {
  std::lock_guard<std::mutex> lock(jobLock_);
  if (stopped_.load() || priority_.held != 0) return 0;
  if (priority_.state.load() == kJobRunning && request.size >= priority_.size) return 0;
  RenderPixel* pixels = nullptr;
  if (!PrepareBuffer(priority_, request, pixels)) return 0;
  if (priority_.state.load() == kJobRunning) CancelRunningLocked(priority_);
  MarkLostLocked(priority_.ticket);  // a queued or unread done request is replaced
  const uint64_t ticket = FillSlotLocked(priority_, request, pixels);
  wake_.release();
  return ticket;
}

uint64_t RayTracer::QueueJob(const RenderJob& request) {
  std::lock_guard<std::mutex> lock(jobLock_);
  if (stopped_.load()) return 0;
  for (RenderJob& slot : queued_) {
    if (slot.state.load() != kJobFree) continue;
    RenderPixel* pixels = nullptr;
    if (!PrepareBuffer(slot, request, pixels)) return 0;
    const uint64_t ticket = FillSlotLocked(slot, request, pixels);
    wake_.release();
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

void RayTracer::ReleaseJob(RenderJob* job) {
  if (job == nullptr) return;
  std::lock_guard<std::mutex> lock(jobLock_);
  // Only a slot handed out by GetFinishedJob is released; freeing any other
  // (a running one above all) would take it from under the engine.
  assert(job->held != 0 && "ReleaseJob of a job not taken with GetFinishedJob");
  if (job->held == 0) return;
  job->held = 0;
  job->ticket = 0;
  job->state.store(kJobFree);
}

void RayTracer::CancelJobs(int32_t firstId, int32_t lastId) {
  std::lock_guard<std::mutex> lock(jobLock_);
  const bool all = firstId == -1 && lastId == -1;
  if (all) FreeSlotLocked(priority_);
  for (RenderJob& slot : queued_)
    if (all || (slot.id >= firstId && slot.id <= lastId)) FreeSlotLocked(slot);
}

void RayTracer::CancelJobsOfKind(int32_t kind) {
  std::lock_guard<std::mutex> lock(jobLock_);
  if (priority_.kind == kind) FreeSlotLocked(priority_);
  for (RenderJob& slot : queued_)
    if (slot.kind == kind) FreeSlotLocked(slot);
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
  jobFinishedListener_ = std::move(listener);
}

void RayTracer::NotifyJobFinished() {
  std::lock_guard<std::mutex> lock(listenerLock_);
  if (jobFinishedListener_) jobFinishedListener_();
}

// ==== Lighting model =========================================================

bool RayTracer::LoadLightingModel(const char* name) {
  // The model is the file listed under that name, whatever the case of its
  // extension; a name that is not listed (one reaching elsewhere with a '/')
  // loads nothing. The name is looked up without listing the folder, and
  // the header is checked before the rest of the file is read.
  if (name == nullptr || name[0] == '\0') return false;
  if (std::strlen(name) >= sizeof lightingModelName_) return false;
  std::vector<uint8_t> file;
  if (!ReadListedLightingModel(LightingModelsFolder(), name, file)) return false;
  std::vector<uint8_t> rgba;
  uint64_t width = 0, height = 0;
  if (DecodePng(rgba, width, height, file.data(), file.size(), false, true) != 0) return false;
  if (width != kEnvironmentSide || height != kEnvironmentSide || rgba.size() < kEnvironmentFloats)
    return false;

  EnvironmentMap map(new (std::nothrow) float[kEnvironmentFloats]);
  if (!map) return false;
  for (size_t i = 0; i < size_t(kEnvironmentSide) * kEnvironmentSide; ++i) {
    map[i * 4 + 0] = rgba[i * 4 + 0] / 128.0f;
    map[i * 4 + 1] = rgba[i * 4 + 1] / 128.0f;
    map[i * 4 + 2] = rgba[i * 4 + 2] / 128.0f;
    map[i * 4 + 3] = 1.0f;
  }
  {
    std::lock_guard<std::mutex> lock(pendingLock_);
    pendingEnvironment_ = std::move(map);
  }
  std::memcpy(lightingModelName_, name, std::strlen(name) + 1);
  return true;
}
