#pragma once
// The one logging road: the message text is built only when the line is written.
#include "core/ssb.hpp"
#include "framework/global_root.hpp"

namespace zr {

inline void log_line(logs::level_type level, logs::module_type module, int32_t verbose,
                     const char* function, int32_t line, const std::function<const char*()>& message) {
  if (global_root* root = global_root::s_instance) {
    root->log_manager()->print_log(level, module, verbose, function, line, message);
  }
}

}  // namespace zr

// ZR_LOG(level, module, "format", values...): printf-style; format without values needs "" as value.
#define ZR_LOG(lvl, mod, ...)                                                              \
  ::zr::log_line(::zr::logs::level_type::lvl, ::zr::logs::module_type::mod, 0, __func__,   \
                 __LINE__, [&]() -> const char* { return ::zr::ssb(__VA_ARGS__).c_str(); })
