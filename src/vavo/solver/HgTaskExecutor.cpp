/*
 * Runs spawned tasks on a fixed set of workers, each owning a deque whose older entries may be
 * stolen while the newer ones stay private. The tail (next task to steal) and the split (end of
 * the stealable part) share one 64-bit word, tail in the high half, so a single atomic operation
 * sees both. sync takes back the newest task and runs it, or, if it was stolen, helps other
 * workers until the thief is done. Workers without work search briefly, then park on a lock-free
 * stack until a task or a stop is handed to them. A reference count decides which thread frees the
 * executor.
 */
#include "vavo/solver/HgTaskExecutor.hpp"

#include <pthread.h>

#include <algorithm>
#include <cstdio>

#include "vavo/io/HgIO.hpp"
#include "vavo/lp_data/HgOptions.hpp"

namespace vavo {

namespace {
using Clock = std::chrono::steady_clock;
// Limits how long a thread polls before it sleeps on a semaphore; kSearchTime below limits how
// long an idle worker looks for a victim before it parks.
constexpr auto kSyncSpinTime = std::chrono::milliseconds(5);
constexpr auto kSearchTime = std::chrono::milliseconds(1);

// A child process holds only the forking thread: the executor it inherits has no workers there,
// so the child's first parallel solve would wait forever. The child drops it (leaking the
// parent's copy) and starts its own on demand.
void dropInheritedExecutor() {
  // These variables are thread-local, and an atfork child handler runs in the thread that called
  // fork, so exactly that thread's copies are cleared.
  HgTaskExecutor::globalExecutorHandle.executor = nullptr;
  HgTaskExecutor::globalExecutorHandle.creator = false;
  HgTaskExecutor::threadLocalWorkerDequePtr = nullptr;
}
// Handlers given to pthread_atfork add up and cannot be removed, so the flag keeps one
// registration however often the scheduler is reset and restarted.
std::once_flag fork_handler_once;

// With more runnable workers than cores a pure pause loop holds the core that the awaited thread
// needs for a whole time slice (four workers on one core: a solve of half a second took a minute).
// Longer spin rounds give the core up once.
inline void spinYield(int round) {
  if (round >= 640) std::this_thread::yield();
}
}  // namespace

thread_local HgTaskExecutor::ExecutorHandle HgTaskExecutor::globalExecutorHandle;
thread_local HgSplitDeque* HgTaskExecutor::threadLocalWorkerDequePtr = nullptr;

// The state word combines a deque address with the kFinished and kCancelled flags. Returns null
// once the task is finished; otherwise the deque whose address is stored, with the flags masked
// off. Call it only for a task known to be stolen: for any other, no address would arrive and the
// loop would not end.
HgSplitDeque* HgTask::getStealerIfUnfinished(bool* cancelled) {
  uintptr_t s = state.load(std::memory_order_acquire);
  if (s & kFinished) return nullptr;
  // The thief has moved the tail past the task but not yet written its address; a thief taken off
  // its core in that gap writes it only once it runs again.
  for (int spins = 0; (s & ~kCancelled) == 0; spins++) {
    linhg::cpuPause();
    if ((spins & 255) == 255) std::this_thread::yield();
    s = state.load(std::memory_order_acquire);
  }
  if (s & kFinished) return nullptr;
  if (cancelled) *cancelled = (s & kCancelled) != 0;
  return reinterpret_cast<HgSplitDeque*>(s & ~(kFinished | kCancelled));
}

// Polls in rounds that double, 10, 20, 40 and so on up to 320 pauses, after which spin is 640 and
// spinYield starts giving up the core. Once kSyncSpinTime has passed it blocks on the condition
// variable instead.
void HgBinarySemaphore::acquire() {
  if (tryAcquire()) return;
  const auto start = Clock::now();
  int spin = 10;
  while (true) {
    for (int i = 0; i < spin; i++) {
      // The plain load comes first so that waiting does not keep writing to the cache line the
      // releasing thread needs.
      if (count.load(std::memory_order_acquire) == 1 && tryAcquire()) return;
      linhg::cpuPause();
    }
    spin *= 2;
    if (Clock::now() - start >= kSyncSpinTime) break;
    spinYield(spin);
  }
  std::unique_lock<std::mutex> lock(mutex);
  acquire(lock);
}

// The caller must already hold the semaphore's mutex through lock. The exchange leaves -1 while
// waiting; if it finds 1, the signal came before the wait and is consumed without sleeping. The
// predicate also covers spurious wakeups.
void HgBinarySemaphore::acquire(std::unique_lock<std::mutex>& lock) {
  const int c = count.exchange(-1, std::memory_order_acq_rel);
  if (c != 1) condvar.wait(lock, [this] { return count.load(std::memory_order_acquire) == 1; });
  count.store(0, std::memory_order_release);
}

// deques points into the executor's own array, which must neither move nor shrink while a worker
// runs. Seeding by index gives the workers different victim sequences.
HgSplitDeque::HgSplitDeque(const std::shared_ptr<WorkerBunk>& bunk,
                           const linhg::cache_aligned::unique_ptr<HgSplitDeque>* deques, int worker_index,
                           int worker_count) {
  owner.bunk = bunk;
  owner.deques = deques;
  owner.random.setSeed(static_cast<uint32_t>(worker_index));
  owner.workerCount = worker_count;
  owner.workerIndex = worker_index;
}

// Pushes w on the idle stack. The low bits hold worker index + 1, with 0 for an empty stack: if
// worker 2 parks first, they become 3, and if worker 0 follows, its nextIdle points to worker 2
// and they become 1.
void HgSplitDeque::WorkerBunk::park(HgSplitDeque* w) {
  uint64_t cur = idleStack.load(std::memory_order_acquire);
  while (true) {
    const uint64_t head = cur & kIndexMask;
    w->idle.nextIdle.store(head ? w->owner.deques[head - 1].get() : nullptr, std::memory_order_release);
    // The tag above the index grows on each push and pop, so a compare-exchange based on an old
    // head fails even if the same worker is on top again.
    const uint64_t next = ((cur & ~kIndexMask) + kAbaIncrement) | uint64_t(w->owner.workerIndex + 1);
    if (idleStack.compare_exchange_weak(cur, next, std::memory_order_acq_rel, std::memory_order_acquire)) return;
  }
}

HgSplitDeque* HgSplitDeque::WorkerBunk::takeIdle(const linhg::cache_aligned::unique_ptr<HgSplitDeque>* deques) {
  uint64_t cur = idleStack.load(std::memory_order_acquire);
  HgSplitDeque* s;
  while (true) {
    const uint64_t head = cur & kIndexMask;
    if (head == 0) return nullptr;
    s = deques[head - 1].get();
    // Another thread may pop s and let it park again meanwhile, which makes this link stale; the
    // changed tag then fails the exchange and the loop reads afresh.
    HgSplitDeque* n = s->idle.nextIdle.load(std::memory_order_acquire);
    const uint64_t next = ((cur & ~kIndexMask) + kAbaIncrement) | uint64_t(n ? n->owner.workerIndex + 1 : 0);
    if (idleStack.compare_exchange_weak(cur, next, std::memory_order_acq_rel, std::memory_order_acquire)) break;
  }
  s->idle.nextIdle.store(nullptr, std::memory_order_release);
  return s;
}

// Hands stealable tasks directly to parked workers; only d's owner may call it, since it reads the
// owner's fields. With tail 3 and split 5, the first worker gets task 3 and the second task 4,
// which equals split - 1 and ends the loop.
void HgSplitDeque::WorkerBunk::publishWork(HgSplitDeque* d) {
  HgSplitDeque* s = takeIdle(d->owner.deques);
  while (s) {
    const uint32_t t =
        static_cast<uint32_t>(d->stealer.tailSplit.fetch_add(uint64_t{1} << 32, std::memory_order_acq_rel) >> 32);
    // The tail was raised before it was known whether a task was left. Until it is put back it
    // lies above the split, so thieves find nothing to take.
    if (t == d->owner.ownSplit) {
      // Nothing stealable after all: undo and put the worker back.
      d->stealer.tailSplit.store((uint64_t(t) << 32) | d->owner.ownSplit, std::memory_order_release);
      if (d->owner.top == d->owner.ownSplit) d->markAllTaken();
      park(s);
      return;
    }
    // The task must be stored before the signal, because the woken worker reads handedTask as soon
    // as it acquires.
    s->stealer.handedTask.store(&d->tasks[t], std::memory_order_release);
    s->stealer.wakeSignal.release();
    if (t == d->owner.ownSplit - 1) {
      if (d->owner.top == d->owner.ownSplit) d->markAllTaken();
      return;
    }
    s = takeIdle(d->owner.deques);
  }
}

// Offers the owner's private tasks to others. While all workers are busy the split moves only if a
// thief has asked through shareRequest; otherwise it moves at once and parked workers are woken.
// The cap at kTaskArraySize keeps the split within the stored slots.
void HgSplitDeque::growShared() {
  const uint32_t s = std::min(owner.top, kTaskArraySize);
  if (owner.bunk->busyCount.load(std::memory_order_acquire) == owner.workerCount) {
    if (shareRequest.load(std::memory_order_acquire)) {
      moveSplit(s);
      shareRequest.store(false, std::memory_order_release);
    }
    return;
  }
  if (s != owner.ownSplit) moveSplit(s);
  owner.bunk->publishWork(this);
}

// Called when all remaining tasks are shared, so split equals top. With top 10 and tail 4 the
// split drops to 7: the owner regains tasks 7 to 9 and thieves keep 4 to 6. Returns false if
// thieves have taken everything.
bool HgSplitDeque::takeBackHalf() {
  uint32_t t = static_cast<uint32_t>(stealer.tailSplit.load(std::memory_order_acquire) >> 32);
  if (t == owner.top) {
    markAllTaken();
    return false;
  }
  uint32_t s = (owner.top + t) / 2;
  owner.ownSplit = s;
  // Lowers the low half only: it holds top >= top - s, so nothing borrows from the tail.
  const uint64_t old = stealer.tailSplit.fetch_add(uint64_t(s) - uint64_t(owner.top), std::memory_order_acq_rel);
  t = static_cast<uint32_t>(old >> 32);
  if (t == owner.top) {
    markAllTaken();
    return false;
  }
  // Thieves moved on before the split dropped. In the example above, a tail of 8 is past 7, so the
  // split becomes (10 + 8) / 2 = 9. A plain store is enough because no thief can advance the tail
  // while it is above the split.
  if (t > s) {
    s = (owner.top + t) / 2;
    owner.ownSplit = s;
    stealer.tailSplit.store((uint64_t(t) << 32) | s, std::memory_order_release);
  }
  return true;
}

// Takes the newest entry. For kStolen, top is left unchanged, so the caller must wait for the
// thief and then call popStolen. Entries beyond kTaskArraySize have no slot and are only counted
// down.
std::pair<HgSplitDeque::Status, HgTask*> HgSplitDeque::pop() {
  if (owner.top == 0) return {Status::kEmpty, nullptr};
  if (owner.top > kTaskArraySize) {
    owner.top--;
    return {Status::kOverflown, nullptr};
  }
  if (owner.ownAllTaken) return {Status::kStolen, &tasks[owner.top - 1]};
  if (owner.top == owner.ownSplit && !takeBackHalf()) return {Status::kStolen, &tasks[owner.top - 1]};
  owner.top--;
  if (owner.top == 0) {
    markAllTaken();
    return {Status::kWork, &tasks[0]};
  }
  if (owner.top != owner.ownSplit) growShared();
  return {Status::kWork, &tasks[owner.top]};
}

// Claims the oldest shared task by advancing the tail: tail 3 with split 5 becomes tail 4, and
// task 3 belongs to the caller. After a lost race, retry decides whether to stay with this victim
// or give up so that the caller can pick another.
HgTask* HgSplitDeque::stealFrom(HgSplitDeque* victim, bool retry) {
  if (victim->stealer.allTaken.load(std::memory_order_acquire)) return nullptr;
  uint64_t w = victim->stealer.tailSplit.load(std::memory_order_acquire);
  while (true) {
    const uint32_t t = static_cast<uint32_t>(w >> 32);
    const uint32_t s = static_cast<uint32_t>(w);
    if (t < s) {
      if (victim->stealer.tailSplit.compare_exchange_weak(w, w + (uint64_t{1} << 32), std::memory_order_acq_rel,
                                                          std::memory_order_acquire))
        return &victim->tasks[t];
      if (static_cast<uint32_t>(w >> 32) < static_cast<uint32_t>(w)) {
        if (retry) continue;
        return nullptr;
      }
      continue;  // fresh value has nothing stealable: ask for more below
    }
    // Nothing is shared, so the victim is asked to move its split, which it does in growShared.
    // Loading first avoids a needless write by each passing thief; a tail at the end of the array
    // means there is nothing more to share.
    if (t < kTaskArraySize && !victim->shareRequest.load(std::memory_order_acquire))
      victim->shareRequest.store(true, std::memory_order_release);
    return nullptr;
  }
}

HgTask* HgSplitDeque::randomSteal() {
  const int n = owner.workerCount;
  if (n <= 1) return nullptr;
  int r = n <= 2 ? 0 : owner.random.integer(n - 1);
  // Skips the worker itself: for worker 1 of 4, draws 0, 1 and 2 become victims 0, 2 and 3.
  if (r >= owner.workerIndex) r++;
  return stealFrom(owner.deques[r].get(), false);
}

void HgSplitDeque::cancelFrom(uint32_t start) {
  const uint32_t end = std::min(owner.top, kTaskArraySize);
  for (uint32_t i = start; i < end; i++) tasks[i].cancel();
}

// Runs a task taken from another deque, or handed over by its owner, and publishes the end to
// whoever joins it. Calls nest when a waiting worker helps out, so the previous activeTask is kept
// and restored.
void HgSplitDeque::runStolenTask(HgTask* task) {
  HgTask* prev = owner.activeTask;
  const uint32_t mark = owner.top;
  owner.activeTask = task;
  // Stores the thief's address while keeping a cancel flag already set. A nonzero old value means
  // the task was cancelled before it started: the run is skipped, but kFinished is still published
  // so that the joiner can go on.
  uintptr_t old = task->state.fetch_or(reinterpret_cast<uintptr_t>(this), std::memory_order_acq_rel);
  if (old == 0) {
    try {
      task->run();
    } catch (const HgTask::Interrupt&) {
      // The enclosing task was cancelled: cancel and join this task's own children.
      cancelFrom(mark);
      // Everything above mark was spawned by this task and must be gone before it counts as
      // finished. Tasks popped as kWork are dropped unrun; stolen ones are waited for, since their
      // thieves still use the slots.
      while (owner.top != mark) {
        auto [status, t] = pop();
        if (status == Status::kStolen) {
          HgSplitDeque* s = t->getStealerIfUnfinished();
          if (s) {
            const auto start = Clock::now();
            int spin = 16;
            while (!t->isFinished()) {
              for (int i = 0; i < spin && !t->isFinished(); i++) linhg::cpuPause();
              spin *= 2;
              if (!t->isFinished() && Clock::now() - start >= kSyncSpinTime) {
                waitForTaskToFinish(t, s);
                break;
              }
            }
          }
          popStolen();
        }
      }
    }
  }
  // The exchange sets kFinished and fetches the latest address in one step, so a waiter that has
  // just registered is not missed. The task is not touched afterwards, as its owner may reuse the
  // slot.
  old = task->state.exchange(HgTask::kFinished, std::memory_order_acq_rel);
  HgSplitDeque* waiter = reinterpret_cast<HgSplitDeque*>(old & ~(HgTask::kFinished | HgTask::kCancelled));
  if (waiter && waiter != this) waiter->stealer.wakeSignal.release();
  owner.activeTask = prev;
  // Unwinds to the runStolenTask call that runs prev, whose handler joins the remaining children.
  if (prev && prev->isCancelled()) {
    char line[64];
    std::snprintf(line, sizeof line, "Root task is cancelled: workers = %d", owner.workerCount);
    inner_log_d(line);
    throw HgTask::Interrupt();
  }
}

void HgSplitDeque::waitForTaskToFinish(HgTask* t, HgSplitDeque* stealer_deque) {
  std::unique_lock<std::mutex> lock(stealer.wakeSignal.mutex);
  // Put this deque's address in place of the stealer's: the stealer then wakes this owner.
  const uintptr_t x = reinterpret_cast<uintptr_t>(this) ^ reinterpret_cast<uintptr_t>(stealer_deque);
  uintptr_t cur = t->state.load(std::memory_order_acquire);
  // The XOR swaps the address but keeps the flag bits. If the task finishes first, the loop ends
  // without a swap, no signal will be sent, and sleeping here would hang.
  while (!(cur & HgTask::kFinished)) {
    if (t->state.compare_exchange_weak(cur, cur ^ x, std::memory_order_acq_rel, std::memory_order_acquire)) break;
  }
  if (cur & HgTask::kFinished) return;
  stealer.wakeSignal.acquire(lock);
}

// Waits for a stolen task while running other work, first from the thief, then from random
// victims. If a helped task throws Interrupt, popStolen is skipped on purpose: the entry stays on
// the deque and the handler in runStolenTask joins it.
void HgSplitDeque::waitForStolenTask(HgTask* t, HgSplitDeque* stealer_deque, bool cancelled) {
  if (!cancelled) {
    // Help the stealer with the work its task spawned.
    while (!t->isFinished() && !stealer_deque->stealer.allTaken.load(std::memory_order_acquire)) {
      HgTask* x = stealFrom(stealer_deque, true);
      if (!x) break;
      runStolenTask(x);
    }
  }
  if (t->isFinished()) {
    popStolen();
    return;
  }
  const auto start = Clock::now();
  // With 4 workers the rounds make 48, 96, 192 and 384 attempts; tries then reaches 768 and
  // spinYield first gives up the core.
  int tries = 16 * (owner.workerCount - 1);
  while (true) {
    for (int i = 0; i < tries; i++) {
      if (t->isFinished()) {
        popStolen();
        return;
      }
      if (HgTask* x = randomSteal()) runStolenTask(x);
    }
    if (Clock::now() - start >= kSyncSpinTime) {
      if (!t->isFinished()) waitForTaskToFinish(t, stealer_deque);
      popStolen();
      return;
    }
    tries *= 2;
    spinYield(tries);
  }
}

// Parks before acquiring. If a publisher hands over a task in between, the semaphore keeps the
// signal and acquire returns at once. A null result means the executor is stopping.
HgTask* HgSplitDeque::waitForNewTask() {
  owner.bunk->park(this);
  stealer.wakeSignal.acquire();
  return stealer.handedTask.load(std::memory_order_acquire);
}

// ----------------------------------------------------------------------------------------------

HgTaskExecutor::HgTaskExecutor(int num_workers) {
  bunk = linhg::cache_aligned::make_shared<HgSplitDeque::WorkerBunk>();
  deques.resize(num_workers);
  for (int i = 0; i < num_workers; i++)
    deques[i] = linhg::cache_aligned::make_unique<HgSplitDeque>(bunk, deques.data(), i, num_workers);
  threadLocalWorkerDequePtr = deques[0].get();
  threads.reserve(num_workers - 1);
  // One reference per worker, the creator included, set before any thread starts because a worker
  // may drop its own right away.
  refCount.store(num_workers, std::memory_order_release);
  try {
    for (int i = 1; i < num_workers; i++) threads.emplace_back(&HgTaskExecutor::run_worker, i, this);
  } catch (...) {
    // The started workers end on the stop; the rest of the references were never taken.
    refCount.fetch_sub(num_workers - 1 - static_cast<int>(threads.size()), std::memory_order_acq_rel);
    stop(true);
    threadLocalWorkerDequePtr = nullptr;
    throw;
  }
}

// Destroying a joinable std::thread terminates the program, so stop must have joined or detached
// them all by now.
HgTaskExecutor::~HgTaskExecutor() = default;

void HgTaskExecutor::run_worker(int worker_index, HgTaskExecutor* executor) {
  ExecutorHandle& handle = globalExecutorHandle;
  handle.executor = executor;
  if (executor->stopped.load(std::memory_order_acquire)) {
    handle.dispose();
    return;
  }
  HgSplitDeque* d = executor->deques[worker_index].get();
  threadLocalWorkerDequePtr = d;
  HgTask* task = d->waitForNewTask();
  while (task) {
    d->runStolenTask(task);
    task = executor->search(d);
    if (!task) task = d->waitForNewTask();
  }
  threadLocalWorkerDequePtr = nullptr;
  handle.dispose();
}

// Gives up early when no worker has tasks to offer, or after kSearchTime; the caller then parks.
HgTask* HgTaskExecutor::search(HgSplitDeque* d) {
  const auto start = Clock::now();
  int tries = 16 * (static_cast<int>(deques.size()) - 1);
  while (tries > 0) {
    for (int i = 0; i < tries; i++) {
      HgTask* t = d->randomSteal();
      if (t) return t;
    }
    if (bunk->busyCount.load(std::memory_order_acquire) == 0) return nullptr;
    if (Clock::now() - start >= kSearchTime) return nullptr;
    tries *= 2;
  }
  return nullptr;
}

void HgTaskExecutor::stop(bool join) {
  // Only the first call acts, so dispose may call stop again after shutdown already has.
  if (stopped.exchange(true, std::memory_order_acq_rel)) return;
  for (auto& d : deques) {
    d->stealer.handedTask.store(nullptr, std::memory_order_release);
    d->stealer.wakeSignal.release();
  }
  for (auto& t : threads) {
    if (!t.joinable()) continue;
    if (join)
      t.join();
    else
      t.detach();
  }
}

// Drops this thread's reference; the last holder, creator or worker, destroys the executor. It was
// built by placement new in aligned memory, hence the explicit destructor call and free.
void HgTaskExecutor::ExecutorHandle::dispose() {
  if (!executor) return;
  // The creator's thread is ending (or resetting): the workers end when they next wait for work and
  // each holds a reference until then.
  if (creator) executor->stop(false);
  HgTaskExecutor* e = executor;
  executor = nullptr;
  creator = false;
  if (e->refCount.fetch_sub(1, std::memory_order_acq_rel) == 1) {
    e->~HgTaskExecutor();
    linhg::cache_aligned::free(e);
  }
}

// Starts an executor only if this thread has none; otherwise threads is ignored and the existing
// worker count is returned. The cap at kIndexMask keeps worker index + 1 within the idle stack's
// index bits.
int HgTaskExecutor::startGlobalScheduler(int threads) {
  std::call_once(fork_handler_once, [] { pthread_atfork(nullptr, nullptr, dropInheritedExecutor); });
  ExecutorHandle& handle = globalExecutorHandle;
  if (!handle.executor) {
    const int n = threads > 0 ? std::min(threads, static_cast<int>(HgSplitDeque::WorkerBunk::kIndexMask))
                              : automaticWorkerCount(std::thread::hardware_concurrency());
    void* mem = linhg::cache_aligned::alloc(sizeof(HgTaskExecutor));
    try {
      handle.executor = new (mem) HgTaskExecutor(n);
    } catch (...) {
      linhg::cache_aligned::free(mem);
      throw;
    }
    handle.creator = true;
  }
  return max_threads();
}

void HgTaskExecutor::shutdown(bool blocking) {
  ExecutorHandle& handle = globalExecutorHandle;
  if (!handle.executor) return;
  // Only the creator may join, since a worker going through the thread list would come to itself.
  handle.executor->stop(blocking && handle.creator);
  threadLocalWorkerDequePtr = nullptr;
  handle.dispose();
}

// A thread count of 0 accepts whatever is running. Asking for 8 while 4 are running is an error,
// though max_threads_out still receives 4.
HgStatus startSchedulerForSolve(const HgOptions& options, int* max_threads_out) {
  const int n = HgTaskExecutor::startGlobalScheduler(options.threads);
  if (max_threads_out) *max_threads_out = n;
  if (options.threads != 0 && options.threads != n) {
    hgLogUser(options.log_options, HgLogType::kError,
              "Option 'threads' is set to %d but global scheduler has already been initialized to use %d threads. "
              "The previous scheduler instance can be destroyed by calling vavo_solver::resetGlobalScheduler().\n",
              options.threads, n);
    return HgStatus::Error;
  }
  return HgStatus::Ok;
}

}  // namespace vavo

namespace linhg::parallel {

// Joins the most recently spawned task that is not yet joined, so spawns and syncs must pair up in
// last-in, first-out order.
void sync(HgSplitDeque* d) {
  auto [status, t] = d->pop();
  switch (status) {
    case HgSplitDeque::Status::kEmpty:
    case HgSplitDeque::Status::kOverflown:
      return;
    case HgSplitDeque::Status::kWork:
      // A cancelled task is dropped unrun.
      if (t->state.load(std::memory_order_acquire) == 0) t->run();
      return;
    case HgSplitDeque::Status::kStolen: {
      bool cancelled = false;
      HgSplitDeque* stealer = t->getStealerIfUnfinished(&cancelled);
      if (!stealer) {
        d->popStolen();
        return;
      }
      d->waitForStolenTask(t, stealer, cancelled);
      return;
    }
  }
}

}  // namespace linhg::parallel
