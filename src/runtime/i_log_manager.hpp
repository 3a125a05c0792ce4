#pragma once
#include <cstdint>
#include <functional>

#include "runtime/log_types.hpp"

namespace zr::logs {

class i_log_manager {
 public:
  // The producer runs at most once, only when some output takes the line.
  virtual void print_log(level_type level, module_type module, int32_t verbose, const char* function,
                         int32_t line, const std::function<const char*()>& message) = 0;
  virtual ~i_log_manager() = default;
};

}  // namespace zr::logs
