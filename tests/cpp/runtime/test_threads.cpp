#include <gtest/gtest.h>

#include <sys/resource.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <system_error>
#include <string>
#include <thread>

#include "runtime/qthread_pool.hpp"
#include "runtime/thread_manager.hpp"
#include "framework/test_support.hpp"
#include "runtime_test_util.hpp"

namespace runtime_test_threads {

namespace {

using rt_test::contains;
using rt_test::count_containing;

class Threads : public rt_test::root_fixture {
 protected:
  zr::threads::i_thread_manager& threads() { return *root->thread_manager(); }
};

TEST_F(Threads, RegistryRules) {
  rt_test::stdout_capture capture;
  std::atomic<int> first{0}, second{0};
  ASSERT_NE(threads().create_thread("t", false, [&] { ++first; }), nullptr);
  zr::threads::qthread* again = threads().create_thread("t", true, [&] { ++second; });
  ASSERT_NE(again, nullptr);
  EXPECT_TRUE(threads().start_thread("t"));
  EXPECT_TRUE(threads().start_thread("t"));
  EXPECT_TRUE(threads().waiting_thread_end("t", false));
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 0);
  EXPECT_TRUE(contains(capture.lines(), "Thread <t> already exists!"));

  // The name can be used again once the record is gone.
  ASSERT_NE(threads().create_thread("t", true, [&] { ++second; }), nullptr);
  EXPECT_TRUE(threads().waiting_thread_end("t", false));
  EXPECT_EQ(second, 1);

  EXPECT_EQ(threads().create_thread("", true, [] {}), nullptr);
  EXPECT_EQ(threads().create_thread("nofn", true, nullptr), nullptr);
  EXPECT_FALSE(threads().start_thread("missing"));
  auto lines = capture.lines();
  EXPECT_TRUE(contains(lines, "Thread <nofn>: work function is null!"));
  EXPECT_TRUE(contains(lines, "Thread <missing> does not exist and cannot be started!"));
}

TEST_F(Threads, WaitingMessagesAndSilence) {
  rt_test::stdout_capture capture;
  EXPECT_FALSE(threads().waiting_thread_end("ghost", false));
  EXPECT_FALSE(threads().waiting_thread_end("quiet", true));
  EXPECT_FALSE(threads().waiting_thread_end("", true));
  EXPECT_EQ(threads().get_thread_by_name("", true), nullptr);
  auto lines = capture.lines();
  EXPECT_TRUE(contains(lines, "Thread with name <ghost> not found!"));
  EXPECT_TRUE(contains(lines, "Thread <ghost> does not exist and cannot be stopped!"));
  EXPECT_FALSE(contains(lines, "quiet"));
  EXPECT_EQ(count_containing(lines, "Thread name is empty!"), 1u);  // only get_thread_by_name
}

TEST_F(Threads, WaitBlocksUntilTheWorkEnds) {
  std::atomic<bool> release{false};
  std::atomic<bool> done{false};
  zr::threads::qthread* record = threads().create_thread("slow", true, [&] {
    while (!release) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    done = true;
  });
  ASSERT_NE(record, nullptr);
  while (!record->running) std::this_thread::yield();
  EXPECT_EQ(threads().get_thread_by_name("slow", false), record);
  std::thread releaser([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    release = true;
  });
  EXPECT_TRUE(threads().waiting_thread_end("slow", false));
  EXPECT_TRUE(done);
  releaser.join();
}

TEST_F(Threads, FailingBodyIsLoggedAndProcessGoesOn) {
  rt_test::stdout_capture capture;
  zr::threads::qthread* record = threads().create_thread("boom", true, [] { throw std::runtime_error("bad work"); });
  ASSERT_NE(record, nullptr);
  EXPECT_TRUE(threads().waiting_thread_end("boom", false));
  EXPECT_TRUE(contains(capture.lines(), "Thread <boom>: work function failed: bad work"));
}

// A caller that gives up waiting leaves the thread running; the thread still writes its record
// and runs its work function after that, so both must live on (a sanitizer run sees a freed one).
TEST_F(Threads, AbandonedThreadKeepsItsRecordAndTheNameIsFreeAgain) {
  rt_test::stdout_capture capture;
  std::atomic<bool> release{false};
  std::atomic<int> finished{0};
  auto* record = threads().create_thread("slow", true, [&] {
    while (!release) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ++finished;
  });
  ASSERT_NE(record, nullptr);
  while (!record->running) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  EXPECT_TRUE(threads().abandon_thread("slow"));
  EXPECT_FALSE(threads().abandon_thread("slow"));
  EXPECT_EQ(threads().get_thread_by_name("slow", true), nullptr);
  std::atomic<int> again{0};
  ASSERT_NE(threads().create_thread("slow", true, [&] { ++again; }), nullptr);
  EXPECT_TRUE(threads().waiting_thread_end("slow", false));
  EXPECT_EQ(again, 1);
  release = true;
  while (record->running) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  EXPECT_EQ(finished, 1);
}

TEST_F(Threads, DestroyJoinsWhatIsLeft) {
  rt_test::stdout_capture capture;
  std::atomic<int> ran{0};
  threads().create_thread("left_a", true, [&] { ++ran; });
  threads().create_thread("left_b", true, [&] { ++ran; });
  threads().destroy();
  EXPECT_EQ(ran, 2);
  auto lines = capture.lines();
  EXPECT_TRUE(contains(lines, "Not all threads were stopped  (turned off)!   2 threads are still running:"));
  EXPECT_TRUE(contains(lines, "... waiting for completion of thread <left_a>"));
  EXPECT_TRUE(contains(lines, "... waiting for completion of thread <left_b>"));
  EXPECT_TRUE(contains(lines, "All threads (2) closed after waiting for them to complete (execute)"));
  rt_test::stdout_capture second;
  threads().destroy();
  EXPECT_TRUE(second.lines().empty());
}

TEST_F(Threads, PoolLifeCycle) {
  rt_test::stdout_capture capture;
  zr::threads::qthread_pool pool;
  pool.add_task("early", [] {});
  EXPECT_EQ(pool.start(), 0u);
  EXPECT_FALSE(pool.init(0, ""));
  ASSERT_TRUE(pool.init(3, ""));
  EXPECT_EQ(pool.get_name(), "qthread_pool_worker_");
  EXPECT_EQ(pool.get_worker_count(), 3u);

  std::atomic<int> sum{0};
  for (int i = 0; i < 10; ++i) pool.add_task("t" + std::to_string(i), [&sum, i] { sum += i; });
  EXPECT_EQ(pool.get_task_count(), 10u);
  EXPECT_EQ(pool.get_last_task_number(), 10u);
  EXPECT_EQ(pool.start(), 3u);
  EXPECT_EQ(pool.start(), 3u);
  pool.add_task("empty", nullptr);
  pool.add_task("throws", [] { throw std::runtime_error("task broke"); });
  pool.wait_all();
  EXPECT_EQ(sum, 45);
  EXPECT_EQ(pool.get_completed_task_count(), 12u);
  EXPECT_EQ(pool.get_task_count(), 0u);
  EXPECT_TRUE(pool.init(3, "other"));  // same count: nothing changes
  EXPECT_EQ(pool.get_name(), "qthread_pool_worker_");
  EXPECT_EQ(pool.get_completed_task_count(), 12u);

  auto lines = capture.lines();
  EXPECT_TRUE(contains(lines, "qthread pool: cannot add task <early>: pool is stopped."));
  EXPECT_TRUE(contains(lines, "qthread pool cannot start: current state is not <initialized> (state = 0)."));
  EXPECT_TRUE(contains(lines, "qthread pool initialization failed (thread count = 0)."));
  EXPECT_TRUE(contains(lines, "task <empty>[10] failed: no function"));
  EXPECT_TRUE(contains(lines, "task <throws>[11] failed: task broke"));

  // Another count: the old workers go, the pool is initialised but not started.
  ASSERT_TRUE(pool.init(2, "named_"));
  EXPECT_EQ(pool.get_worker_count(), 2u);
  EXPECT_EQ(pool.get_last_task_number(), 0u);
  std::atomic<int> dropped{0};
  pool.add_task("never", [&] { ++dropped; });
  pool.destroy();  // never started: the task is dropped
  EXPECT_EQ(dropped, 0);
  pool.add_task("after", [] {});
  EXPECT_EQ(pool.get_task_count(), 0u);
}

TEST_F(Threads, PoolDestroyRunsQueuedTasks) {
  zr::threads::qthread_pool pool;
  ASSERT_TRUE(pool.init(2, ""));
  ASSERT_EQ(pool.start(), 2u);
  std::atomic<int> ran{0};
  for (int i = 0; i < 200; ++i) pool.add_task("q", [&] { ++ran; });
  pool.destroy();
  EXPECT_EQ(ran, 200);
  zr::threads::qthread_pool empty;
  empty.wait_all();  // no workers: returns at once
}

TEST_F(Threads, PoolStartWhenWorkerThreadsAreRefused) {
  // 16 workers asked for where about four (or none) can be created: start fails, and no queued
  // task may run after that, nor may wait_all wait for tasks no worker takes.
  for (int stacks : {4, 0}) {
    SCOPED_TRACE(stacks);
    const int status = in_child_with_few_thread_stacks(stacks, [] {
      std::atomic<int> ran{0};
      zr::threads::qthread_pool pool;
      if (!pool.init(16, "")) return 2;
      for (int i = 0; i < 200; ++i)
        pool.add_task("q", [&ran] {
          std::this_thread::sleep_for(std::chrono::microseconds(200));
          ++ran;
        });
      try {
        pool.start();
        return 3;  // every worker was created: the limit did not bite
      } catch (const std::system_error&) {
      }
      const int seen = ran;
      pool.wait_all();
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      if (ran != seen) return 4;  // tasks went on running after start had failed
      if (pool.get_worker_count() != 0) return 5;
      return 0;
    });
    ASSERT_TRUE(WIFEXITED(status)) << "child ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
    EXPECT_EQ(WEXITSTATUS(status), 0);
  }
}

TEST_F(Threads, PoolManyBatchesFromSeveralProducers) {
  auto* pool = threads().pool();
  ASSERT_TRUE(threads().init_pool());
  for (int batch = 0; batch < 20; ++batch) {
    std::atomic<int64_t> sum{0};
    std::thread producer([&] {
      for (int i = 0; i < 50; ++i) pool->add_task("p", [&sum, i] { sum += i; });
    });
    for (int i = 0; i < 50; ++i) pool->add_task("m", [&sum, i] { sum += i; });
    producer.join();
    pool->start();
    pool->wait_all();
    EXPECT_EQ(sum, 2 * 1225);
  }
  EXPECT_EQ(pool->get_completed_task_count(), 2000u);
  pool->destroy();
  EXPECT_EQ(pool->get_worker_count(), 0u);
}

TEST_F(Threads, PoolCompletionsWakeNoIdleWorker) {
  // Many workers and many short tasks (the encoder's automatic thread count on a large formula):
  // a completion once woke every idle worker, and these 100,000 tasks took 4 to 7 s of CPU, nearly
  // all of it in the scheduler, where they take a second at most.
  auto cpu_seconds = [] {
    rusage use{};
    getrusage(RUSAGE_SELF, &use);
    return use.ru_utime.tv_sec + use.ru_stime.tv_sec + 1e-6 * (use.ru_utime.tv_usec + use.ru_stime.tv_usec);
  };
  zr::threads::qthread_pool pool;
  ASSERT_TRUE(pool.init(64, ""));
  ASSERT_EQ(pool.start(), 64u);
  std::atomic<int64_t> sum{0};
  const double before = cpu_seconds();
  for (int i = 0; i < 100000; ++i) pool.add_task("t", [&sum, i] { sum += i; });
  pool.wait_all();
  const double used = cpu_seconds() - before;
  EXPECT_EQ(sum, int64_t{100000} * 99999 / 2);
  EXPECT_EQ(pool.get_completed_task_count(), 100000u);
  EXPECT_LT(used, 2.5);
  pool.destroy();
}

TEST_F(Threads, PoolOneTaskAtATimeWakesOneWorker) {
  // One task at a time on 64 workers, each waited for: a task is to wake one worker and its
  // completion only wait_all. Counted in voluntary context switches, which, unlike CPU time, hardly
  // depend on the core count (on two cores the test above took 1.3 to 2.5 s of CPU with a shared
  // condition, mostly under its bound): a condition shared by workers and wait_all woke every idle
  // worker on each add and each completion, some 65 switches a round, where a round takes about 2.
  auto switches = [] {
    rusage use{};
    getrusage(RUSAGE_SELF, &use);
    return use.ru_nvcsw;
  };
  zr::threads::qthread_pool pool;
  ASSERT_TRUE(pool.init(64, ""));
  ASSERT_EQ(pool.start(), 64u);
  pool.wait_all();
  std::atomic<int> done{0};
  constexpr int kRounds = 2000;
  const long before = switches();
  for (int i = 0; i < kRounds; ++i) {
    pool.add_task("t", [&done] { ++done; });
    pool.wait_all();
  }
  const long used = switches() - before;
  EXPECT_EQ(done.load(), kRounds);
  EXPECT_LT(used, 20L * kRounds) << used << " switches";
  pool.destroy();
}

TEST(WorkFunction, CopiesItsArguments) {
  std::string text = "abc";
  int seen = 0;
  auto fn = zr::threads::create_work_function([&seen](const std::string& s, int k) { seen = static_cast<int>(s.size()) + k; },
                                              text, 4);
  text = "changed too late";
  fn();
  EXPECT_EQ(seen, 7);
}

}  // namespace

}  // namespace runtime_test_threads
