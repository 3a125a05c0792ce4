#include "runtime/thread_manager.hpp"

#include <algorithm>
#include <exception>
#include <vector>

#include "core/log.hpp"
#include "runtime/user_and_system_info.hpp"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace zr::threads {

namespace {
// A failing body is logged; it must never end the host process.
void thread_body(qthread* record) {
  record->running = true;
  try {
    record->work();
  } catch (const std::exception& e) {
    ZR_LOG(error, core, "Thread <%s>: work function failed: %s", record->name, e.what());
  } catch (...) {
    ZR_LOG(error, core, "Thread <%s>: work function failed: %s", record->name, "unknown exception");
  }
  record->running = false;
}
}  // namespace

qthread::~qthread() {
  join_if_joinable();
  running = false;
}

void qthread::join_if_joinable() {
  if (thread.joinable()) thread.join();
}

bool qthread::start() {
  std::lock_guard<std::mutex> guard(mutex);
  if (work && !thread.joinable()) thread = std::thread(thread_body, this);
  return thread.joinable();
}

thread_manager::~thread_manager() { destroy(); }

bool thread_manager::init() { return true; }

bool thread_manager::init_pool() {
  uint32_t cores = user_and_system_info().get_cpu_cores();
  uint32_t workers = cores <= 2 ? 2 : std::min<uint32_t>(cores - 1, 64);
  return thread_pool.init(workers, std::string());
}

qthread* thread_manager::find_locked(const std::string& name, bool silent) {
  auto it = registry.find(name);
  if (it == registry.end()) {
    if (!silent) ZR_LOGF(warning, core, "get_thread_by_name", "Thread with name <%s> not found!", name);
    return nullptr;
  }
  return it->second.get();
}

qthread* thread_manager::create_thread(const std::string& name, bool start_now, std::function<void()> work) {
  if (name.empty()) {
    ZR_LOG(error, core, "Thread name is empty!");
    return nullptr;
  }
  if (!work) {
    ZR_LOG(error, core, "Thread <%s>: work function is null!", name);
    return nullptr;
  }
  qthread* record = nullptr;
  {
    std::lock_guard<std::mutex> guard(registry_mutex);
    auto it = registry.find(name);
    if (it != registry.end()) {
      record = it->second.get();
    } else {
      auto fresh = std::make_unique<qthread>(name, std::move(work));
      record = fresh.get();
      registry.emplace(name, std::move(fresh));
      work = nullptr;
    }
  }
  if (work) {  // the name was taken: the given function is dropped
    ZR_LOG(warning, core, "Thread <%s> already exists!", name);
    return record;
  }
  if (start_now) record->start();
  return record;
}

qthread* thread_manager::get_thread_by_name(const std::string& name, bool silent) {
  if (name.empty()) {
    ZR_LOG(error, core, "Thread name is empty!");
    return nullptr;
  }
  std::lock_guard<std::mutex> guard(registry_mutex);
  return find_locked(name, silent);
}

bool thread_manager::start_thread(const std::string& name) {
  qthread* record = nullptr;
  {
    std::lock_guard<std::mutex> guard(registry_mutex);
    record = find_locked(name, false);
  }
  if (record == nullptr) {
    ZR_LOG(warning, core, "Thread <%s> does not exist and cannot be started!", name);
    return false;
  }
  return record->start();
}

bool thread_manager::waiting_thread_end(const std::string& name, bool silent) {
  if (name.empty()) {
    if (!silent) ZR_LOG(error, core, "Thread name is empty!");
    return false;
  }
  std::unique_ptr<qthread> record;
  {
    std::lock_guard<std::mutex> guard(registry_mutex);
    if (find_locked(name, silent) != nullptr) {
      auto it = registry.find(name);
      record = std::move(it->second);
      registry.erase(it);
    }
  }
  if (!record) {
    if (!silent) ZR_LOG(warning, core, "Thread <%s> does not exist and cannot be stopped!", name);
    return false;
  }
  record.reset();  // joins outside the registry lock
  return true;
}

bool thread_manager::abandon_thread(const std::string& name) {
  std::unique_ptr<qthread> record;
  {
    std::lock_guard<std::mutex> guard(registry_mutex);
    auto it = registry.find(name);
    if (it == registry.end()) return false;
    record = std::move(it->second);
    registry.erase(it);
  }
  {
    std::lock_guard<std::mutex> guard(record->mutex);
    if (record->thread.joinable()) record->thread.detach();
  }
  ZR_LOG(warning, core, "Thread <%s> was abandoned: it runs on detached and its record is kept for it.", name);
  qthread* kept = record.release();  // the running thread still reads the record and runs its work function
#if defined(__SANITIZE_ADDRESS__)
  __lsan_ignore_object(kept);  // kept on purpose, with all it holds
#endif
  (void)kept;
  return true;
}

void thread_manager::destroy() {
  thread_pool.destroy();
  std::vector<std::string> names;
  {
    std::lock_guard<std::mutex> guard(registry_mutex);
    if (registry.empty()) return;
    names.reserve(registry.size());
    for (const auto& entry : registry) names.push_back(entry.first);
  }
  ZR_LOG(warning, core, "Not all threads were stopped  (turned off)!   %zd threads are still running:", names.size());
  for (const std::string& name : names) {
    ZR_LOG(warning, core, "... waiting for completion of thread <%s>", name);
    qthread* record = nullptr;
    {
      std::lock_guard<std::mutex> guard(registry_mutex);
      auto it = registry.find(name);
      if (it != registry.end()) record = it->second.get();
    }
    if (record != nullptr) {
      record->join_if_joinable();
      record->running = false;
    }
  }
  std::unordered_map<std::string, std::unique_ptr<qthread>> finished;
  {
    std::lock_guard<std::mutex> guard(registry_mutex);
    finished.swap(registry);
  }
  finished.clear();
  ZR_LOG(info, core, "All threads (%zd) closed after waiting for them to complete (execute)", names.size());
}

}  // namespace zr::threads
