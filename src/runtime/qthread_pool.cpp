#include "runtime/qthread_pool.hpp"

#include <exception>
#include <vector>

#include "core/log.hpp"
#include "runtime/user_and_system_info.hpp"

namespace zr::threads {

qtask& qtask::operator=(qtask&& other) noexcept {
  if (this == &other) return *this;
  name = std::move(other.name);
  number = other.number;
  fn = std::move(other.fn);
  state = other.state.load();
  other.number = -1;
  return *this;
}

qthread_pool::~qthread_pool() { destroy(); }

bool qthread_pool::init(uint32_t n, const std::string& pool_name) {
  if (n == 0) {
    ZR_LOG(error, core, "qthread pool initialization failed (thread count = 0).");
    return false;
  }
  if (state != 0) {
    if (n == worker_count) return true;
    destroy();
  }
  name = pool_name.empty() ? std::string(c_default_name) : pool_name;
  {
    std::lock_guard<std::mutex> guard(queue_lock);
    worker_count = n;
    stop = false;
    completed = 0;
    task_counter = 0;
  }
  {
    std::lock_guard<std::mutex> guard(workers_lock);
    for (uint32_t i = 0; i < n; ++i) {
      std::string worker_name = name + std::to_string(i);
      auto record = std::make_unique<qthread>(worker_name, create_work_function(&qthread_pool::run, this, worker_name));
      workers.emplace(worker_name, std::move(record));
    }
  }
  state = 1;
  return true;
}

uint64_t qthread_pool::start() {
  uint8_t expected = 1;
  if (state.compare_exchange_strong(expected, 2)) {
    std::exception_ptr refused;
    uint64_t count = 0;
    {
      std::lock_guard<std::mutex> guard(workers_lock);
      count = workers.size();
      try {
        for (auto& entry : workers) {
          qthread& record = *entry.second;
          if (record.work && !record.thread.joinable()) record.start();
        }
      } catch (...) {
        refused = std::current_exception();
      }
    }
    if (refused) {
      // The workers that did start would go on running the queued tasks after the caller has
      // seen the failure and dropped what the tasks use; with none started, wait_all would
      // never return. So the pool is taken down (the started workers drain the queue) before
      // the failure reaches the caller.
      destroy();
      std::rethrow_exception(refused);
    }
    return count;
  }
  if (expected == 2) return worker_count;
  ZR_LOG(warning, core, "qthread pool cannot start: current state is not <initialized> (state = %d).",
         static_cast<int>(expected));
  return 0;
}

void qthread_pool::add_task(const std::string& task_name, std::function<void()> fn) {
  if (stop) {
    ZR_LOG(warning, core, "qthread pool: cannot add task <%s>: pool is stopped.", task_name);
    return;
  }
  {
    std::lock_guard<std::mutex> guard(queue_lock);
    tasks.emplace_back(task_name, static_cast<int64_t>(task_counter), std::move(fn));
    ++task_counter;
  }
  task_ready.notify_one();
}

void qthread_pool::run(const std::string& worker_name) {
  const uint64_t tid = user_and_system_info().get_cur_thread_id();
  qthread* self = nullptr;
  {
    std::lock_guard<std::mutex> guard(workers_lock);
    auto it = workers.find(worker_name);
    if (it != workers.end()) self = it->second.get();
  }
  auto set_busy = [&](bool busy) {
    if (self == nullptr) return;
    std::lock_guard<std::mutex> guard(workers_lock);
    self->running = busy;
  };
  for (;;) {
    qtask task;
    {
      std::unique_lock<std::mutex> lock(queue_lock);
      task_ready.wait(lock, [&] { return stop.load() || !tasks.empty(); });
      if (tasks.empty()) {
        lock.unlock();
        set_busy(false);
        return;
      }
      task = std::move(tasks.front());
      tasks.pop_front();
    }
    set_busy(true);
    if (!task.fn) {
      ZR_LOG(warning, core, "   qthread pool : thread <%s>[tid=%zu] task <%s>[%zd] failed: %s", worker_name,
             static_cast<size_t>(tid), task.name, static_cast<ssize_t>(task.number), "no function");
    } else {
      task.state = 1;
      // A failing task is logged and counted; it never ends the process.
      try {
        task.fn();
      } catch (const std::exception& e) {
        ZR_LOG(warning, core, "   qthread pool : thread <%s>[tid=%zu] task <%s>[%zd] failed: %s", worker_name,
               static_cast<size_t>(tid), task.name, static_cast<ssize_t>(task.number), e.what());
      } catch (...) {
        ZR_LOG(warning, core, "   qthread pool : thread <%s>[tid=%zu] task <%s>[%zd] failed: %s", worker_name,
               static_cast<size_t>(tid), task.name, static_cast<ssize_t>(task.number), "unknown exception");
      }
      task.state = 2;
    }
    bool all_done = false;
    {
      std::lock_guard<std::mutex> guard(queue_lock);
      ++completed;
      all_done = tasks.empty() && completed.load() == task_counter;
    }
    set_busy(false);
    // Only wait_all waits for completions: waking every worker after every task (the condition
    // was once shared) cost a run of 200,000 small tasks on 64 workers 50 s of one core in the
    // scheduler where it takes a second.
    if (all_done) tasks_done.notify_all();
  }
}

void qthread_pool::wait_all() {
  std::unique_lock<std::mutex> lock(queue_lock);
  tasks_done.wait(lock, [&] {
    return stop.load() || worker_count == 0 || (tasks.empty() && completed.load() == task_counter);
  });
}

void qthread_pool::destroy() {
  uint8_t current = state.load();
  for (;;) {
    if (current == 0) return;
    if (current == 3) {
      ZR_LOG(warning, core, "qthread pool destroy already in progress.");
      return;
    }
    if (state.compare_exchange_weak(current, 3)) break;
  }
  {
    std::lock_guard<std::mutex> guard(queue_lock);
    stop = true;
  }
  task_ready.notify_all();
  tasks_done.notify_all();
  std::vector<qthread*> records;
  {
    std::lock_guard<std::mutex> guard(workers_lock);
    for (auto& entry : workers) records.push_back(entry.second.get());
  }
  for (qthread* record : records) {
    record->join_if_joinable();
    std::lock_guard<std::mutex> guard(workers_lock);
    record->running = false;
  }
  {
    std::lock_guard<std::mutex> guard(queue_lock);
    tasks.clear();
    task_counter = 0;
  }
  {
    std::lock_guard<std::mutex> guard(workers_lock);
    workers.clear();
  }
  {
    std::lock_guard<std::mutex> guard(queue_lock);
    completed = 0;
    worker_count = 0;
  }
  name.clear();
  state = 0;
}

uint64_t qthread_pool::get_worker_count() {
  std::lock_guard<std::mutex> guard(workers_lock);
  return workers.size();
}

uint64_t qthread_pool::get_task_count() {
  std::lock_guard<std::mutex> guard(queue_lock);
  return tasks.size();
}

uint64_t qthread_pool::get_completed_task_count() const { return completed.load(); }

uint64_t qthread_pool::get_last_task_number() {
  std::lock_guard<std::mutex> guard(queue_lock);
  return task_counter;
}

bool qthread_pool::all_workers_free() {
  std::lock_guard<std::mutex> guard(workers_lock);
  for (auto& entry : workers)
    if (entry.second->running) return false;
  return true;
}

}  // namespace zr::threads
