#pragma once
// The log lines of the LP file formats carry the component of the family that reads or writes
// the file (VAVO's reads say [vavo]); ULMO's when none says otherwise.
#include "core/log.hpp"

namespace zr::ulmo {

inline thread_local logs::module_type t_format_log_module = logs::module_type::ulmo;

// Sets the component of the format lines on this thread for its lifetime.
class format_log_scope {
 public:
  explicit format_log_scope(logs::module_type module) : previous(t_format_log_module) { t_format_log_module = module; }
  ~format_log_scope() { t_format_log_module = previous; }
  format_log_scope(const format_log_scope&) = delete;
  format_log_scope& operator=(const format_log_scope&) = delete;

 private:
  logs::module_type previous;
};

}  // namespace zr::ulmo

// ZR_LOG with the component of the current format scope.
#define ZR_FORMAT_LOG(lvl, format, ...)                                                                         \
  ::zr::log_line(::zr::logs::level_type::lvl, ::zr::ulmo::t_format_log_module, 0, __func__, __LINE__,          \
                 [&]() -> const char* {                                                                         \
                   if (false) ::zr::detail::log_format_check(format ZR_LOG_EACH(ZR_LOG_FORMAT_ARG, __VA_ARGS__)); \
                   return ::zr::ssb(format __VA_OPT__(, ) __VA_ARGS__).c_str();                                 \
                 })
