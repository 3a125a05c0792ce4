#pragma once
// Work-stealing task executor: one per application thread that starts a solve (its worker 0), with
// N-1 worker threads. Each worker owns a split deque: the owner pushes and pops at the top without
// atomic read-modify-writes; thieves take from the bottom of the stealable part with one
// compare-and-swap. Tasks live inline in the deque's fixed array, so spawning never allocates.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <new>
#include <thread>
#include <type_traits>
#include <utility>
#include <vector>

#include "vavo/lp_data/HgStatus.hpp"
#include "vavo/util/HgHash.hpp"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

namespace linhg {

inline void cpuPause() {
#if defined(__x86_64__) || defined(__i386__)
  _mm_pause();
#elif defined(__aarch64__)
  asm volatile("yield");
#endif
}

// Objects written by several threads sit on their own 64-byte lines: the block's address is kept in
// the 8 bytes just before the object.
namespace cache_aligned {
inline void* alloc(size_t size) {
  char* block = static_cast<char*>(::operator new(size + 64));
  char* obj = reinterpret_cast<char*>((reinterpret_cast<uintptr_t>(block) + 64) & ~uintptr_t{63});
  reinterpret_cast<char**>(obj)[-1] = block;
  return obj;
}
inline void free(void* obj) { ::operator delete(reinterpret_cast<char**>(obj)[-1]); }

template <typename T>
struct Deleter {
  void operator()(T* p) const {
    p->~T();
    free(p);
  }
};
template <typename T>
using unique_ptr = std::unique_ptr<T, Deleter<T>>;

template <typename T, typename... Args>
unique_ptr<T> make_unique(Args&&... args) {
  void* mem = alloc(sizeof(T));
  try {
    return unique_ptr<T>(new (mem) T(std::forward<Args>(args)...));
  } catch (...) {
    free(mem);
    throw;
  }
}
template <typename T, typename... Args>
std::shared_ptr<T> make_shared(Args&&... args) {
  void* mem = alloc(sizeof(T));
  return std::shared_ptr<T>(new (mem) T(std::forward<Args>(args)...), Deleter<T>());
}
}  // namespace cache_aligned
}  // namespace linhg

namespace vavo {

class HgSplitDeque;
class HgTaskExecutor;

// One cache line: the run operation, an inline functor of at most 48 bytes and the state word
// (bit 0 finished, bit 1 cancelled, the rest the address of the deque of the stealer or waiter).
class alignas(64) HgTask {
 public:
  struct Interrupt {};
  static constexpr uintptr_t kFinished = 1;
  static constexpr uintptr_t kCancelled = 2;

  HgTask() = default;
  HgTask(const HgTask&) = delete;
  HgTask& operator=(const HgTask&) = delete;

  template <typename F>
  void setTaskData(F&& f) {
    using Fn = std::decay_t<F>;
    static_assert(sizeof(Callable<Fn>) <= sizeof(taskData), "task functor larger than 48 bytes");
    static_assert(std::is_trivially_destructible_v<Fn>, "task records are reused without destruction");
    new (taskData) Callable<Fn>(std::forward<F>(f));
    state.store(0, std::memory_order_relaxed);
  }
  void run() { (*std::launder(reinterpret_cast<CallableBase*>(taskData)))(); }

  bool isFinished() const { return state.load(std::memory_order_acquire) & kFinished; }
  bool isCancelled() const { return state.load(std::memory_order_acquire) & kCancelled; }
  void cancel() { state.fetch_or(kCancelled, std::memory_order_acq_rel); }
  // The deque of the worker running the task, or null when it is finished.
  HgSplitDeque* getStealerIfUnfinished(bool* cancelled = nullptr);

  std::atomic<uintptr_t> state{0};

 private:
  struct CallableBase {
    virtual void operator()() = 0;
  };
  template <typename F>
  struct Callable final : CallableBase {
    F functor;
    template <typename G>
    explicit Callable(G&& g) : functor(std::forward<G>(g)) {}
    void operator()() override { functor(); }
  };
  alignas(8) unsigned char taskData[56];
};
static_assert(sizeof(HgTask) == 64, "a task is one cache line");

// One-slot wake-up: count 1 released, 0 taken, -1 the owner blocks on the condition variable.
class HgBinarySemaphore {
 public:
  void release() {
    const int c = count.exchange(1, std::memory_order_acq_rel);
    if (c < 0) {
      std::lock_guard<std::mutex> lock(mutex);
      condvar.notify_one();
    }
  }
  bool tryAcquire() {
    int expected = 1;
    return count.compare_exchange_strong(expected, 0, std::memory_order_acq_rel);
  }
  void acquire();
  // Blocks with the mutex already held by the caller.
  void acquire(std::unique_lock<std::mutex>& lock);

  alignas(64) std::atomic<int> count{0};
  alignas(64) std::mutex mutex;
  std::condition_variable condvar;
};

class HgSplitDeque {
 public:
  static constexpr uint32_t kTaskArraySize = 8192;
  enum class Status { kEmpty = 0, kStolen = 1, kWork = 2, kOverflown = 3 };

  // Idle-worker registry shared by the deques of one executor.
  struct WorkerBunk {
    static constexpr uint64_t kIndexMask = (uint64_t{1} << 20) - 1;
    static constexpr uint64_t kAbaIncrement = uint64_t{1} << 20;
    alignas(64) std::atomic<int> busyCount{0};
    alignas(64) std::atomic<uint64_t> idleStack{0};
    void publishWork(HgSplitDeque* d);
    void park(HgSplitDeque* w);
    HgSplitDeque* takeIdle(const linhg::cache_aligned::unique_ptr<HgSplitDeque>* deques);
  };

  HgSplitDeque(const std::shared_ptr<WorkerBunk>& bunk, const linhg::cache_aligned::unique_ptr<HgSplitDeque>* deques,
               int worker_index, int worker_count);

  template <typename F>
  void push(F&& f) {
    if (owner.top >= kTaskArraySize) {
      if (owner.ownSplit < kTaskArraySize && !owner.ownAllTaken) growShared();
      owner.top++;
      f();
      return;
    }
    tasks[owner.top].setTaskData(std::forward<F>(f));
    owner.top++;
    if (owner.ownAllTaken) {
      stealer.tailSplit.store((uint64_t(owner.top - 1) << 32) | owner.top, std::memory_order_release);
      stealer.allTaken.store(false, std::memory_order_release);
      owner.ownAllTaken = false;
      owner.ownSplit = owner.top;
      if (shareRequest.load(std::memory_order_acquire)) shareRequest.store(false, std::memory_order_release);
      const int busy = owner.bunk->busyCount.fetch_add(1, std::memory_order_acq_rel);
      if (busy < owner.workerCount - 1) owner.bunk->publishWork(this);
    } else {
      growShared();
    }
  }
  std::pair<Status, HgTask*> pop();
  void popStolen() {
    owner.top--;
    if (!owner.ownAllTaken) markAllTaken();
  }
  void growShared();
  void runStolenTask(HgTask* task);
  void waitForTaskToFinish(HgTask* t, HgSplitDeque* stealer_deque);
  // One steal attempt on a victim; with retry the compare-and-swap is repeated while work remains.
  HgTask* stealFrom(HgSplitDeque* victim, bool retry);
  HgTask* randomSteal();
  // Helps the stealer of t, then waits for t; t is the newest entry of this deque.
  void waitForStolenTask(HgTask* t, HgSplitDeque* stealer_deque, bool cancelled);
  HgTask* waitForNewTask();

  uint32_t getCurrentHead() const { return owner.top; }
  int getOwnerId() const { return owner.workerIndex; }
  int getNumWorkers() const { return owner.workerCount; }
  // The task this worker runs for another deque (its root task), null while it runs none.
  const HgTask* getRootTask() const { return owner.activeTask; }
  HgTask* task(uint32_t i) { return &tasks[i]; }
  void cancelFrom(uint32_t start);

 private:
  friend class HgTaskExecutor;
  void markAllTaken() {
    stealer.allTaken.store(true, std::memory_order_release);
    owner.ownAllTaken = true;
    owner.bunk->busyCount.fetch_sub(1, std::memory_order_acq_rel);
  }
  void moveSplit(uint32_t s) {
    stealer.tailSplit.fetch_xor(uint64_t(owner.ownSplit ^ s), std::memory_order_acq_rel);
    owner.ownSplit = s;
  }
  // Lowers the split to the midpoint of tail and top; false when every stealable task is gone (the
  // deque is then marked all taken).
  bool takeBackHalf();

  struct alignas(64) OwnerData {
    std::shared_ptr<WorkerBunk> bunk;
    const linhg::cache_aligned::unique_ptr<HgSplitDeque>* deques = nullptr;
    HgRandom random;
    uint32_t top = 0;
    uint32_t ownSplit = 0;
    int workerCount = 1;
    int workerIndex = 0;
    HgTask* activeTask = nullptr;
    bool ownAllTaken = true;
  } owner;
  alignas(64) std::atomic<bool> shareRequest{false};
  struct alignas(64) StealerData {
    HgBinarySemaphore wakeSignal;
    alignas(64) std::atomic<HgTask*> handedTask{nullptr};
    std::atomic<uint64_t> tailSplit{0};
    std::atomic<bool> allTaken{true};
  } stealer;
  struct alignas(64) IdleData {
    std::atomic<HgSplitDeque*> nextIdle{nullptr};
  } idle;
  HgTask tasks[kTaskArraySize];
};

class HgTaskExecutor {
 public:
  struct ExecutorHandle {
    HgTaskExecutor* executor = nullptr;
    bool creator = false;
    ~ExecutorHandle() { dispose(); }
    void dispose();
  };

  explicit HgTaskExecutor(int num_workers);
  ~HgTaskExecutor();

  // Gives the calling thread an executor when it has none; returns its worker count.
  static int startGlobalScheduler(int threads);
  // Stops and releases the calling thread's executor; joins the workers when blocking and called
  // by the creator.
  static void shutdown(bool blocking = false);
  static HgSplitDeque* getThisWorkerDeque() { return threadLocalWorkerDequePtr; }
  static int getNumWorkers() {
    return threadLocalWorkerDequePtr ? threadLocalWorkerDequePtr->getNumWorkers() : 0;
  }
  // The automatic worker count for a number of reported hardware threads (0 gives 1).
  static int automaticWorkerCount(unsigned hardware_threads) {
    const int n = static_cast<int>((hardware_threads + 1) / 2);
    return n < 1 ? 1 : n;
  }

  static thread_local ExecutorHandle globalExecutorHandle;
  static thread_local HgSplitDeque* threadLocalWorkerDequePtr;

 private:
  static void run_worker(int worker_index, HgTaskExecutor* executor);
  HgTask* search(HgSplitDeque* d);
  void stop(bool join);

  alignas(64) std::atomic<int> refCount{0};
  std::atomic<bool> stopped{false};
  std::shared_ptr<HgSplitDeque::WorkerBunk> bunk;
  std::vector<linhg::cache_aligned::unique_ptr<HgSplitDeque>> deques;
  std::vector<std::thread> threads;
};

// Calling contract: the thread has a started scheduler.
inline int max_threads() { return HgTaskExecutor::getNumWorkers(); }

struct HgOptions;
// Starts the calling thread's scheduler for a solve with the "threads" option and refuses (Error) a
// nonzero option that differs from the worker count of the executor the thread already has.
HgStatus startSchedulerForSolve(const HgOptions& options, int* max_threads_out = nullptr);

}  // namespace vavo

namespace linhg::parallel {

using vavo::HgSplitDeque;
using vavo::HgTask;
using vavo::HgTaskExecutor;

// Joins the newest task of the deque: runs it, or helps and waits while a thief runs it.
void sync(HgSplitDeque* d);
inline void sync() { sync(HgTaskExecutor::getThisWorkerDeque()); }

template <typename F>
void spawn(F&& f) {
  HgTaskExecutor::getThisWorkerDeque()->push(std::forward<F>(f));
}
inline int num_threads() { return HgTaskExecutor::getNumWorkers(); }

// Tasks spawned in a group are joined newest first; closing the group cancels the unstarted ones
// and waits for the rest.
class TaskGroup {
 public:
  TaskGroup() : deque_(HgTaskExecutor::getThisWorkerDeque()), startTop_(deque_->getCurrentHead()) {}
  TaskGroup(const TaskGroup&) = delete;
  TaskGroup& operator=(const TaskGroup&) = delete;
  template <typename F>
  void spawn(F&& f) const {
    deque_->push(std::forward<F>(f));
  }
  void sync() const { linhg::parallel::sync(deque_); }
  void waitAll() const {
    while (deque_->getCurrentHead() > startTop_) linhg::parallel::sync(deque_);
  }
  void cancelAll() const { deque_->cancelFrom(startTop_); }
  ~TaskGroup() {
    cancelAll();
    try {
      waitAll();
    } catch (...) {
      // A destructor never throws: the remaining tasks are still joined.
      while (deque_->getCurrentHead() > startTop_) {
        try {
          linhg::parallel::sync(deque_);
        } catch (...) {
        }
      }
    }
  }

 private:
  HgSplitDeque* deque_;
  uint32_t startTop_;
};

// f(start, end) over half-open pieces of at most grain indices; the caller runs the lowest piece.
template <typename F>
void for_each(int start, int end, F&& f, int grain = 1) {
  if (end - start <= grain) {
    f(start, end);
    return;
  }
  TaskGroup tg;
  int split;
  while (true) {
    split = (start + end) / 2;
    tg.spawn([split, end, grain, &f]() { for_each(split, end, f, grain); });
    if (split - start <= grain) break;
    end = split;
  }
  f(start, split);
  tg.waitAll();
}

}  // namespace linhg::parallel
