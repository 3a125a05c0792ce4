#pragma once
// Stand-in service root: holds the log manager that process-wide log calls use.
#include "runtime/i_log_manager.hpp"

namespace zr {

class global_root {
 public:
  explicit global_root(logs::i_log_manager* log);
  ~global_root();
  global_root(const global_root&) = delete;
  global_root& operator=(const global_root&) = delete;

  logs::i_log_manager* log_manager() const { return log_manager_; }

  // The most recently constructed live root; null when none is alive.
  static inline global_root* s_instance = nullptr;

 private:
  logs::i_log_manager* log_manager_;
  global_root* previous_;
};

}  // namespace zr
