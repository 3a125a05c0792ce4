#pragma once
// Named threads of a service root and the worker pool it hands out.
#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <tuple>
#include <utility>

namespace zr::threads {

// Wraps a callable and copies of its arguments into a callable without arguments.
template <class F, class... Args>
std::function<void()> create_work_function(F&& f, Args&&... args) {
  return [fn = std::decay_t<F>(std::forward<F>(f)),
          tup = std::make_tuple(std::decay_t<Args>(std::forward<Args>(args))...)]() mutable {
    std::apply(fn, tup);
  };
}

// One named thread. A body that throws is caught and logged; the process goes on.
struct qthread {
  std::string name;
  std::thread thread;
  std::function<void()> work;
  std::atomic<bool> running{false};
  std::mutex mutex;  // serialises start against a caller that detaches the thread

  qthread() = default;
  qthread(std::string thread_name, std::function<void()> fn)
      : name(std::move(thread_name)), work(std::move(fn)) {}
  ~qthread();
  qthread(const qthread&) = delete;
  qthread& operator=(const qthread&) = delete;

  // Starts the thread unless it has one; true when the record has a thread afterwards.
  bool start();
  void join_if_joinable();
};

class i_qthread_pool {
 public:
  virtual bool init(uint32_t worker_count, const std::string& name) = 0;
  virtual uint64_t start() = 0;
  virtual void destroy() = 0;
  virtual void add_task(const std::string& name, std::function<void()> fn) = 0;
  virtual void wait_all() = 0;
  virtual uint64_t get_worker_count() = 0;
  virtual uint64_t get_task_count() = 0;
  virtual uint64_t get_completed_task_count() const = 0;
  virtual uint64_t get_last_task_number() = 0;
  virtual ~i_qthread_pool() = default;
};

class i_thread_manager {
 public:
  virtual bool init() = 0;
  virtual void destroy() = 0;
  virtual bool init_pool() = 0;
  virtual qthread* create_thread(const std::string& name, bool start_now, std::function<void()> work) = 0;
  virtual qthread* get_thread_by_name(const std::string& name, bool silent) = 0;
  virtual bool start_thread(const std::string& name) = 0;
  virtual bool waiting_thread_end(const std::string& name, bool silent) = 0;
  // Takes a thread that will not end in time out of the registry and detaches it. Its record (and
  // the work it runs) is never freed, since the thread goes on using it; the name is free again.
  virtual bool abandon_thread(const std::string& name) = 0;
  virtual i_qthread_pool* pool() = 0;
  virtual ~i_thread_manager() = default;
};

}  // namespace zr::threads
