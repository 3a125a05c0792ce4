#pragma once
// Fixed set of workers taking named tasks from one FIFO queue.
#include <atomic>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <unordered_map>

#include "runtime/i_thread_manager.hpp"

namespace zr::threads {

struct qtask {
  std::string name;
  int64_t number = -1;  // 0-based since init; -1 once moved out
  std::function<void()> fn;
  std::atomic<uint8_t> state{0};  // 0 waiting, 1 running, 2 finished

  qtask() = default;
  qtask(std::string task_name, int64_t task_number, std::function<void()> task_fn)
      : name(std::move(task_name)), number(task_number), fn(std::move(task_fn)) {}
  qtask(qtask&& other) noexcept
      : name(std::move(other.name)), number(other.number), fn(std::move(other.fn)),
        state(other.state.load()) {
    other.number = -1;
  }
  qtask& operator=(qtask&& other) noexcept;
  qtask(const qtask&) = delete;
  qtask& operator=(const qtask&) = delete;
};

class qthread_pool : public i_qthread_pool {
 public:
  static constexpr const char* c_default_name = "qthread_pool_worker_";

  qthread_pool() = default;
  ~qthread_pool() override;
  qthread_pool(const qthread_pool&) = delete;
  qthread_pool& operator=(const qthread_pool&) = delete;

  bool init(uint32_t worker_count, const std::string& name) override;
  uint64_t start() override;
  void destroy() override;
  void add_task(const std::string& name, std::function<void()> fn) override;
  void wait_all() override;
  uint64_t get_worker_count() override;
  uint64_t get_task_count() override;
  uint64_t get_completed_task_count() const override;
  uint64_t get_last_task_number() override;
  bool all_workers_free();

  // Prefix of the worker names.
  const std::string& get_name() const { return name; }

 private:
  void run(const std::string& worker_name);

  std::atomic<uint32_t> worker_count{0};
  uint64_t task_counter = 0;       // guarded by queue_lock
  std::atomic<uint8_t> state{0};   // 0 not initialised, 1 initialised, 2 started, 3 destroying
  std::atomic<bool> stop{true};
  std::atomic<uint64_t> completed{0};
  std::string name;
  std::mutex workers_lock;
  std::mutex queue_lock;
  // workers wait for a task, wait_all for the last completion: apart, so that a new task wakes one
  // worker (one shared condition could hand that wake-up to wait_all) and a completion no worker
  std::condition_variable task_ready;
  std::condition_variable tasks_done;
  std::unordered_map<std::string, std::unique_ptr<qthread>> workers;
  std::deque<qtask> tasks;
};

}  // namespace zr::threads
