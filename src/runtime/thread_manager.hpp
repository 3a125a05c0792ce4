#pragma once
#include <memory>
#include <unordered_map>

#include "runtime/i_thread_manager.hpp"
#include "runtime/qthread_pool.hpp"

namespace zr::threads {

class thread_manager : public i_thread_manager {
 public:
  thread_manager() = default;
  ~thread_manager() override;
  thread_manager(const thread_manager&) = delete;
  thread_manager& operator=(const thread_manager&) = delete;

  bool init() override;
  void destroy() override;
  bool init_pool() override;
  qthread* create_thread(const std::string& name, bool start_now, std::function<void()> work) override;
  qthread* get_thread_by_name(const std::string& name, bool silent) override;
  bool start_thread(const std::string& name) override;
  bool waiting_thread_end(const std::string& name, bool silent) override;
  bool abandon_thread(const std::string& name) override;
  i_qthread_pool* pool() override { return &thread_pool; }

 private:
  qthread* find_locked(const std::string& name, bool silent);

  std::unordered_map<std::string, std::unique_ptr<qthread>> registry;
  qthread_pool thread_pool;
  std::mutex registry_mutex;
};

}  // namespace zr::threads
