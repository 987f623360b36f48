// The job table, the dispatcher and the workers: worker counts, slot
// filling, priority and queued submits, cancels, collection by kind,
// tickets, and stopping.

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include "framework/config/ConfigFile.h"
#include "tests/render/RenderTestUtil.h"

using namespace rendertest;

namespace {

// A request with no triangles: every pixel is background, done at once.
void FillEmpty(RenderJob& r, int size, int kind = 0, int id = 0) {
  FillMaterial(r, size);
  r.kind = kind;
  r.id = id;
}

}  // namespace

TEST(RenderEngine, WorkerCountIsClampedAndReadFromTheSettings) {
  struct Case {
    int asked, used;
  };
  for (Case c : {Case{0, 1}, Case{-3, 1}, Case{1, 1}, Case{16, 16}, Case{40, 16}}) {
    RayTracer rt(c.asked);
    EXPECT_EQ(c.used, rt.WorkerCount()) << c.asked;
  }
  ConfigFile* saved = SettingsConfig;
  SettingsConfig = nullptr;
  EXPECT_EQ(2, RayTracer().WorkerCount());
  ConfigFile config(false, ConfigFile::TypeNone);
  const char text[] = "I NUM_RAYTRACER_WORKERS 5\n";
  ASSERT_TRUE(config.Parse(text, sizeof text - 1));
  SettingsConfig = &config;
  EXPECT_EQ(5, RayTracer().WorkerCount());
  SettingsConfig = saved;
}

TEST(RenderEngine, FinishedJobKeepsTagsKindAndIdAndHasFreshBufferValues) {
  RayTracer rt(8);
  RenderJob r;
  FillEmpty(r, 3, kRenderKindOptimizer, 17);
  r.tiltX = 12.5f;
  r.tiltY = -3.25f;
  const uint64_t ticket = rt.QueueJob(r);
  ASSERT_NE(0u, ticket);
  RenderJob* job = WaitFinished(rt, kRenderKindOptimizer);
  ASSERT_NE(nullptr, job);
  EXPECT_EQ(ticket, job->ticket);
  EXPECT_EQ(17, job->id);
  EXPECT_EQ(12.5f, job->tiltX);
  EXPECT_EQ(-3.25f, job->tiltY);
  EXPECT_EQ(3, job->size);
  EXPECT_EQ(3, job->allocatedSize);
  EXPECT_EQ(1.0f / 3, job->pixelStepX);
  EXPECT_EQ(1.0f / 3, job->pixelStepY);
  EXPECT_EQ(kViewTangent, job->viewTangent);
  // Eight workers on three rows: five have nothing to do and still finish.
  for (int i = 0; i < 9; ++i) {
    EXPECT_EQ(0.0f, job->pixels[i].alpha);
    EXPECT_EQ(-1.0f, job->pixels[i].iso);
    EXPECT_EQ(r.backgroundColour.g, job->pixels[i].green);
  }
  EXPECT_FALSE(rt.IsLost(ticket));
  rt.ReleaseJob(job);
  EXPECT_FALSE(rt.IsLost(ticket));
  EXPECT_EQ(kJobFree, rt.QueuedSlot(0).state.load());
}

TEST(RenderEngine, RefusesSizesBelowOneAndBuffersThatCannotBeAllocated) {
  RayTracer rt(1);
  RenderJob r;
  for (int size : {0, -5, 2000000000}) {
    FillEmpty(r, size);
    EXPECT_EQ(0u, rt.QueueJob(r)) << size;
    EXPECT_EQ(0u, rt.SubmitPriorityJob(r)) << size;
  }
  EXPECT_TRUE(rt.IsLost(0));
  EXPECT_EQ(kJobFree, rt.PrioritySlot().state.load());
  EXPECT_EQ(kJobFree, rt.QueuedSlot(0).state.load());
  FillEmpty(r, 1);
  ASSERT_NE(0u, rt.SubmitPriorityJob(r));  // size 1: one pixel
  RenderJob* job = WaitFinished(rt, 0);
  ASSERT_NE(nullptr, job);
  EXPECT_EQ(0.0f, job->pixels[0].alpha);
  rt.ReleaseJob(job);
}

TEST(RenderEngine, NewBufferStartsFreshAndAShrinkingJobKeepsIt) {
  RayTracer rt(2);
  RenderJob slow, r;
  FillBlockingJob(slow);
  ASSERT_NE(0u, rt.SubmitPriorityJob(slow));
  ASSERT_TRUE(WaitState(rt.PrioritySlot(), kJobRunning));
  // Queued behind the running priority job: the slot's new buffer is untouched.
  FillEmpty(r, 4);
  ASSERT_NE(0u, rt.QueueJob(r));
  const RenderJob& slot = rt.QueuedSlot(0);
  ASSERT_EQ(kJobQueued, slot.state.load());
  for (int i = 0; i < 16; ++i) {
    const float* v = &slot.pixels[i].red;
    const float fresh[9] = {0, 0, 0, 1, 0, 0, 0, 0, 0};
    for (int k = 0; k < 9; ++k) ASSERT_EQ(fresh[k], v[k]);
  }
  rt.CancelJobs(-1, -1);
  // The same slot for a smaller job: same buffer, only the first 2 x 2 written.
  FillBrilliant(r, 8, 16);
  ASSERT_NE(0u, rt.QueueJob(r));
  RenderJob* job = WaitFinished(rt, 0);
  ASSERT_EQ(&rt.QueuedSlot(0), job);
  RenderPixel* buffer = job->pixels;
  rt.ReleaseJob(job);
  FillBrilliant(r, 8, 2);
  ASSERT_NE(0u, rt.QueueJob(r));
  job = WaitFinished(rt, 0);
  ASSERT_NE(nullptr, job);
  EXPECT_EQ(buffer, job->pixels);
  EXPECT_EQ(16, job->allocatedSize);
  EXPECT_EQ(2, job->size);
  rt.ReleaseJob(job);
}

TEST(RenderEngine, SmallerPriorityJobReplacesARunningOneAndLargerIsDropped) {
  RayTracer rt(1);
  RenderJob big, small;
  FillBlockingJob(big);
  FillBlockingJob(small, kBlockingSize / 2);
  const uint64_t first = rt.SubmitPriorityJob(big);
  ASSERT_NE(0u, first);
  ASSERT_TRUE(WaitState(rt.PrioritySlot(), kJobRunning));
  const uint64_t second = rt.SubmitPriorityJob(small);
  ASSERT_NE(0u, second);
  EXPECT_TRUE(rt.IsLost(first));  // cancelled, never done
  EXPECT_FALSE(rt.IsLost(second));
  ASSERT_TRUE(WaitState(rt.PrioritySlot(), kJobRunning));
  EXPECT_EQ(kBlockingSize / 2, rt.PrioritySlot().size);
  EXPECT_EQ(0u, rt.SubmitPriorityJob(big));  // not smaller than the running one
  EXPECT_EQ(0u, rt.SubmitPriorityJob(small));  // nor equal
  EXPECT_EQ(second, rt.PrioritySlot().ticket);
  rt.CancelJobs(-1, -1);
  EXPECT_TRUE(rt.IsLost(second));
  EXPECT_EQ(kJobFree, rt.PrioritySlot().state.load());
}

TEST(RenderEngine, QueueHoldsTwoHundredFiftySixJobs) {
  RayTracer rt(1);
  RenderJob r;
  FillEmpty(r, 1, kRenderKindGameFrame);
  std::set<uint64_t> tickets;
  for (int i = 0; i < kQueuedSlotCount; ++i) {
    r.id = i;
    const uint64_t t = rt.QueueJob(r);
    ASSERT_NE(0u, t) << i;
    tickets.insert(t);
  }
  EXPECT_EQ(size_t(kQueuedSlotCount), tickets.size());
  EXPECT_EQ(0u, rt.QueueJob(r));  // none released: the 257th is dropped
  // Collected by kind in slot order.
  for (int i = 0; i < kQueuedSlotCount; ++i) {
    RenderJob* job = WaitFinished(rt, kRenderKindGameFrame);
    ASSERT_NE(nullptr, job);
    EXPECT_EQ(i, job->id);
    rt.ReleaseJob(job);
  }
}

// Every slot filled at once with one-pixel jobs for eight workers, taken by
// ticket from the last to the first, three times over the same slots: each
// ticket finds its own job once, whichever worker took it and however few
// sleepers the submits woke.
TEST(RenderEngine, BurstsOfOnePixelJobsAreEachTakenByTheirTicket) {
  RayTracer rt(8);
  RenderJob r;
  FillEmpty(r, 1, kRenderKindGameFrame);
  for (int round = 0; round < 3; ++round) {
    std::vector<uint64_t> tickets;
    for (int i = 0; i < kQueuedSlotCount; ++i) {
      r.id = round * 1000 + i;
      tickets.push_back(rt.QueueJob(r));
      ASSERT_NE(0u, tickets.back()) << round << " " << i;
    }
    for (int i = kQueuedSlotCount - 1; i >= 0; --i) {
      ASSERT_TRUE(rt.WaitForJob(tickets[size_t(i)])) << round << " " << i;
      RenderJob* job = rt.TakeFinishedJob(tickets[size_t(i)]);
      ASSERT_NE(nullptr, job) << round << " " << i;
      EXPECT_EQ(round * 1000 + i, job->id);
      EXPECT_EQ(nullptr, rt.TakeFinishedJob(tickets[size_t(i)]));
      rt.ReleaseJob(job);
      EXPECT_FALSE(rt.IsLost(tickets[size_t(i)]));
    }
    EXPECT_FALSE(rt.HasUncollectedJobs());
  }
}

TEST(RenderEngine, FinishedJobsAreCollectedByKindAndHeldUntilReleased) {
  RayTracer rt(2);
  RenderJob r;
  FillEmpty(r, 2, kRenderKindAnimationFrame, 1);
  const uint64_t animation = rt.QueueJob(r);
  FillEmpty(r, 2, kRenderKindGameFrame, 2);
  const uint64_t game = rt.QueueJob(r);
  ASSERT_NE(0u, animation);
  ASSERT_NE(0u, game);
  ASSERT_TRUE(WaitState(rt.QueuedSlot(1), kJobDone));
  // The unread animation frame in slot 0 does not hide the game frame.
  RenderJob* job = rt.GetFinishedJob(kRenderKindGameFrame);
  ASSERT_NE(nullptr, job);
  EXPECT_EQ(game, job->ticket);
  EXPECT_EQ(nullptr, rt.GetFinishedJob(kRenderKindGameFrame));  // held, not handed out twice
  EXPECT_EQ(nullptr, rt.GetFinishedJob(kRenderKindView));
  // A held slot survives every cancel.
  rt.CancelJobs(-1, -1);
  rt.CancelJobsOfKind(kRenderKindGameFrame);
  EXPECT_EQ(kJobDone, job->state.load());
  EXPECT_EQ(2, job->id);
  EXPECT_FALSE(rt.IsLost(game));
  EXPECT_TRUE(rt.IsLost(animation));  // done but unread, freed by the cancel
  rt.ReleaseJob(job);
  EXPECT_EQ(kJobFree, job->state.load());
  EXPECT_FALSE(rt.IsLost(game));
}

TEST(RenderEngine, HeldPriorityResultRefusesPrioritySubmits) {
  RayTracer rt(2);
  RenderJob r;
  FillEmpty(r, 2);
  const uint64_t first = rt.SubmitPriorityJob(r);
  RenderJob* job = WaitFinished(rt, kRenderKindView);
  ASSERT_EQ(&rt.PrioritySlot(), job);
  EXPECT_EQ(0u, rt.SubmitPriorityJob(r));
  EXPECT_EQ(first, job->ticket);
  rt.ReleaseJob(job);
  // Unheld, an unread done priority result is overwritten and its ticket lost.
  const uint64_t second = rt.SubmitPriorityJob(r);
  ASSERT_NE(0u, second);
  ASSERT_TRUE(WaitState(rt.PrioritySlot(), kJobDone));
  const uint64_t third = rt.SubmitPriorityJob(r);
  ASSERT_NE(0u, third);
  EXPECT_TRUE(rt.IsLost(second));
  EXPECT_FALSE(rt.IsLost(first));  // taken by its owner before
  job = WaitFinished(rt, kRenderKindView);
  ASSERT_NE(nullptr, job);
  EXPECT_EQ(third, job->ticket);
  rt.ReleaseJob(job);
}

TEST(RenderEngine, CancelsByIdRangeAndByKind) {
  RayTracer rt(1);
  RenderJob slow, r;
  FillBlockingJob(slow);
  const uint64_t blocker = rt.SubmitPriorityJob(slow);
  ASSERT_TRUE(WaitState(rt.PrioritySlot(), kJobRunning));
  std::vector<uint64_t> tickets;
  for (int i = 0; i < 100; ++i) {
    FillEmpty(r, 1, i < 80 ? kRenderKindGameFrame : kRenderKindAnimationFrame, i);
    tickets.push_back(rt.QueueJob(r));
    ASSERT_NE(0u, tickets.back());
  }
  rt.CancelJobs(0, 63);
  for (int i = 0; i < 100; ++i) {
    EXPECT_EQ(i < 64 ? kJobFree : kJobQueued, rt.QueuedSlot(i).state.load()) << i;
    EXPECT_EQ(i < 64, rt.IsLost(tickets[i])) << i;
  }
  EXPECT_EQ(kJobRunning, rt.PrioritySlot().state.load());  // the priority slot is not in any range
  EXPECT_FALSE(rt.IsLost(blocker));
  rt.CancelJobsOfKind(kRenderKindGameFrame);
  for (int i = 64; i < 100; ++i) {
    EXPECT_EQ(i < 80 ? kJobFree : kJobQueued, rt.QueuedSlot(i).state.load()) << i;
    EXPECT_EQ(i < 80, rt.IsLost(tickets[i])) << i;
  }
  // The running job of a kind is cancelled and waited for.
  rt.CancelJobsOfKind(kRenderKindView);
  EXPECT_EQ(kJobFree, rt.PrioritySlot().state.load());
  EXPECT_TRUE(rt.IsLost(blocker));
  for (int i = 80; i < 100; ++i) {
    RenderJob* job = WaitFinished(rt, kRenderKindAnimationFrame);
    ASSERT_NE(nullptr, job);
    EXPECT_EQ(i, job->id);
    rt.ReleaseJob(job);
  }
}

TEST(RenderEngine, StopEndsEveryThreadIdleOrBusy) {
  {
    RayTracer idle(4);
    idle.Stop();
    idle.Stop();
    RenderJob r;
    FillEmpty(r, 1);
    EXPECT_EQ(0u, idle.QueueJob(r));  // nothing runs any more
  }
  // Create, submit, destroy mid-job, again and again: never hangs.
  for (int cycle = 0; cycle < 200; ++cycle) {
    RayTracer rt(1 + cycle % 4);
    RenderJob r;
    FillBrilliant(r, 8, 32);
    rt.SubmitPriorityJob(r);
    if (cycle % 3 == 0) rt.QueueJob(r);
    if (cycle % 2 == 0) std::this_thread::sleep_for(std::chrono::microseconds(300));
  }
}

TEST(RenderEngine, WaitForJobTellsDoneFromLost) {
  RayTracer rt(2);
  RenderJob r;
  FillEmpty(r, 4, kRenderKindTiltExport, 7);
  const uint64_t ticket = rt.QueueJob(r);
  ASSERT_NE(0u, ticket);
  EXPECT_TRUE(rt.WaitForJob(ticket));
  RenderJob* job = rt.TakeFinishedJob(ticket);
  ASSERT_NE(nullptr, job);
  EXPECT_EQ(ticket, job->ticket);
  EXPECT_EQ(7, job->id);
  EXPECT_EQ(nullptr, rt.TakeFinishedJob(ticket));  // held, not handed out twice
  rt.ReleaseJob(job);
  EXPECT_TRUE(rt.WaitForJob(ticket));  // done and taken: nothing to wait for
  EXPECT_EQ(nullptr, rt.TakeFinishedJob(ticket));

  EXPECT_FALSE(rt.WaitForJob(0));  // a refused request
  FillEmpty(r, 0);
  EXPECT_FALSE(rt.WaitForJob(rt.QueueJob(r)));
  // Cancelled while it waits behind a long job, and a running priority job
  // replaced by a smaller one.
  RenderJob slow;
  FillBlockingJob(slow);
  const uint64_t replaced = rt.SubmitPriorityJob(slow);
  ASSERT_TRUE(WaitState(rt.PrioritySlot(), kJobRunning));
  FillEmpty(r, 2);
  const uint64_t queued = rt.QueueJob(r);
  ASSERT_NE(0u, queued);
  FillBlockingJob(slow, kBlockingSize / 2);
  const uint64_t smaller = rt.SubmitPriorityJob(slow);
  ASSERT_NE(0u, smaller);
  EXPECT_FALSE(rt.WaitForJob(replaced));
  rt.CancelJobs(-1, -1);
  EXPECT_FALSE(rt.WaitForJob(queued));
  EXPECT_FALSE(rt.WaitForJob(smaller));
  EXPECT_TRUE(rt.IsLost(queued));
}

TEST(RenderEngine, StopWakesAThreadWaitingForAJob) {
  RayTracer rt(1);
  RenderJob slow, r;
  FillSlowJob(slow, 200);
  ASSERT_NE(0u, rt.SubmitPriorityJob(slow));
  FillEmpty(r, 3);
  const uint64_t ticket = rt.QueueJob(r);
  ASSERT_NE(0u, ticket);
  std::atomic<int> result{-1};
  std::thread waiter([&] { result = rt.WaitForJob(ticket) ? 1 : 0; });
  rt.Stop();
  waiter.join();  // returns once the engine has stopped, done or not
  EXPECT_NE(-1, result.load());
}

TEST(RenderEngine, TakeFinishedJobTakesItsTicketAmongJobsOfOneKind) {
  RayTracer rt(3);
  RenderJob r;
  uint64_t tickets[3];
  for (int i = 0; i < 3; ++i) {
    FillEmpty(r, 2 + i, kRenderKindTiltExport, i);
    tickets[i] = rt.QueueJob(r);
    ASSERT_NE(0u, tickets[i]);
  }
  for (uint64_t t : tickets) ASSERT_TRUE(rt.WaitForJob(t));
  RenderJob* middle = rt.TakeFinishedJob(tickets[1]);
  ASSERT_NE(nullptr, middle);
  EXPECT_EQ(1, middle->id);
  EXPECT_EQ(3, middle->size);
  // The others by kind, in slot order, the taken one left out.
  RenderJob* first = rt.GetFinishedJob(kRenderKindTiltExport);
  RenderJob* last = rt.GetFinishedJob(kRenderKindTiltExport);
  ASSERT_NE(nullptr, first);
  ASSERT_NE(nullptr, last);
  EXPECT_EQ(0, first->id);
  EXPECT_EQ(2, last->id);
  EXPECT_EQ(nullptr, rt.GetFinishedJob(kRenderKindTiltExport));
  for (RenderJob* job : {middle, first, last}) rt.ReleaseJob(job);
}

TEST(RenderEngine, UncollectedJobsAndTheFinishedListener) {
  RayTracer rt(3);
  std::mutex lock;
  std::condition_variable changed;
  int finished = 0;
  rt.SetJobFinishedListener([&] {
    std::lock_guard<std::mutex> guard(lock);
    ++finished;
    changed.notify_all();
  });
  auto waitFinished = [&](int count) {
    std::unique_lock<std::mutex> guard(lock);
    changed.wait(guard, [&] { return finished >= count; });
  };
  EXPECT_FALSE(rt.HasUncollectedJobs());
  RenderJob r;
  FillBrilliant(r, 8, 24);
  for (int i = 0; i < 5; ++i) {
    r.id = i;
    ASSERT_NE(0u, rt.QueueJob(r));
  }
  EXPECT_TRUE(rt.HasUncollectedJobs());
  waitFinished(5);  // one call per job done
  EXPECT_TRUE(rt.HasUncollectedJobs());  // done, not yet released
  std::vector<RenderJob*> jobs;
  while (RenderJob* job = rt.GetFinishedJob(0)) jobs.push_back(job);
  ASSERT_EQ(5u, jobs.size());
  for (size_t i = 0; i + 1 < jobs.size(); ++i) rt.ReleaseJob(jobs[i]);
  EXPECT_TRUE(rt.HasUncollectedJobs());  // one held
  rt.ReleaseJob(jobs.back());
  EXPECT_FALSE(rt.HasUncollectedJobs());
  // A cancelled job is not done: no call; an empty listener calls nothing.
  RenderJob slow;
  FillBlockingJob(slow);
  ASSERT_NE(0u, rt.SubmitPriorityJob(slow));
  ASSERT_TRUE(WaitState(rt.PrioritySlot(), kJobRunning));
  rt.CancelJobs(-1, -1);
  EXPECT_FALSE(rt.HasUncollectedJobs());
  rt.SetJobFinishedListener({});
  const uint64_t ticket = rt.QueueJob(r);
  ASSERT_TRUE(rt.WaitForJob(ticket));
  std::lock_guard<std::mutex> guard(lock);
  EXPECT_EQ(5, finished);
}

TEST(RenderEngine, APriorityJobIsDoneBeforeAnyQueuedJobStarts) {
  // One worker, held in the finished-listener of a first job while three
  // more are queued and a priority job is submitted: let go, it renders the
  // priority job whole before it takes any of the three.
  RayTracer rt(1);
  std::mutex lock;
  std::condition_variable changed;
  bool holding = false, released = false;
  int queuedWhenPriorityDone = -1;
  rt.SetJobFinishedListener([&] {
    std::unique_lock<std::mutex> guard(lock);
    if (!released) {
      holding = true;
      changed.notify_all();
      changed.wait(guard, [&] { return released; });
      return;
    }
    // The first job done after the first one: the priority job.
    if (queuedWhenPriorityDone < 0) {
      queuedWhenPriorityDone = 0;
      for (int i = 1; i <= 3; ++i) queuedWhenPriorityDone += rt.QueuedSlot(i).state.load() == kJobQueued;
      changed.notify_all();
    }
  });
  RenderJob r;
  FillBrilliant(r, 8, 24);
  ASSERT_NE(0u, rt.QueueJob(r));
  {
    std::unique_lock<std::mutex> guard(lock);
    changed.wait(guard, [&] { return holding; });
  }
  for (int i = 1; i <= 3; ++i) {
    r.id = i;
    ASSERT_NE(0u, rt.QueueJob(r));
  }
  const uint64_t ticket = rt.SubmitPriorityJob(r);
  ASSERT_NE(0u, ticket);
  {
    std::lock_guard<std::mutex> guard(lock);
    released = true;
  }
  changed.notify_all();
  {
    std::unique_lock<std::mutex> guard(lock);
    changed.wait(guard, [&] { return queuedWhenPriorityDone >= 0; });
  }
  EXPECT_TRUE(rt.WaitForJob(ticket));
  rt.CancelJobs(-1, -1);
  rt.SetJobFinishedListener({});
  std::lock_guard<std::mutex> guard(lock);
  EXPECT_EQ(3, queuedWhenPriorityDone);
}

TEST(RenderEngine, QueuedJobsRunInTheOrderTheyWereSubmitted) {
  // One worker, held in the finished-listener of a first job while a second
  // job takes slot 1 and, once the first is released, a third takes slot 0.
  // Let go, the worker renders the second job (the older) first.
  RayTracer rt(1);
  std::mutex lock;
  std::condition_variable changed;
  int done = 0, allowed = 0;  // the listener's n-th call returns once allowed >= n
  rt.SetJobFinishedListener([&] {
    std::unique_lock<std::mutex> guard(lock);
    const int call = ++done;
    changed.notify_all();
    changed.wait(guard, [&] { return allowed >= call; });
  });
  auto waitDone = [&](int count) {
    std::unique_lock<std::mutex> guard(lock);
    changed.wait(guard, [&] { return done >= count; });
  };
  auto allow = [&](int count) {
    {
      std::lock_guard<std::mutex> guard(lock);
      allowed = count;
    }
    changed.notify_all();
  };
  RenderJob r;
  FillBrilliant(r, 8, 24);
  const uint64_t first = rt.QueueJob(r);
  ASSERT_NE(0u, first);
  waitDone(1);  // the worker is held
  const uint64_t second = rt.QueueJob(r);
  ASSERT_NE(0u, second);
  RenderJob* job = rt.TakeFinishedJob(first);
  ASSERT_EQ(&rt.QueuedSlot(0), job);
  rt.ReleaseJob(job);
  const uint64_t third = rt.QueueJob(r);
  ASSERT_NE(0u, third);
  EXPECT_EQ(third, rt.QueuedSlot(0).ticket);
  EXPECT_EQ(second, rt.QueuedSlot(1).ticket);
  allow(1);
  waitDone(2);  // held again, in the next job's listener
  EXPECT_EQ(kJobDone, rt.QueuedSlot(1).state.load());
  EXPECT_EQ(kJobQueued, rt.QueuedSlot(0).state.load());
  allow(1000);
  EXPECT_TRUE(rt.WaitForJob(third));
  rt.CancelJobs(-1, -1);
  rt.SetJobFinishedListener({});
}
