#pragma once
// Temporary console log manager used until the real log manager lands.
#include "runtime/i_log_manager.hpp"

namespace zr::logs {

class console_log final : public i_log_manager {
 public:
  void print_log(level_type level, module_type module, int32_t verbose, const char* function,
                 int32_t line, const std::function<const char*()>& message) override;
  level_type min_level = level_type::warning;
};

}  // namespace zr::logs
