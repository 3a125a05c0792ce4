#pragma once
// The one logging road: the message text is built only when the line is written, and
// nothing happens while no service root is alive.
#include <functional>

#include "core/ssb.hpp"
#include "framework/global_root.hpp"
#include "runtime/i_log_manager.hpp"

namespace zr {

// The producer is handed on by reference (std::cref), so a filtered-out line costs
// neither formatting nor allocation.
template <class producer_t>
inline void log_line(logs::level_type level, logs::module_type module, int32_t verbose, const char* function,
                     int32_t line, const producer_t& producer) {
  global_root* root = global_root::s_instance;
  if (root == nullptr) return;
  logs::i_log_manager* manager = root->log_manager();
  if (manager == nullptr) return;
  manager->print_log(level, module, verbose, function, line, std::function<const char*()>(std::cref(producer)));
}

}  // namespace zr

// ZR_LOG(level, module, "format", values...): printf-style; format without values needs "" as value.
#define ZR_LOG(lvl, mod, ...)                                                                                  \
  ::zr::log_line(::zr::logs::level_type::lvl, ::zr::logs::module_type::mod, 0, __func__, __LINE__,             \
                 [&]() -> const char* { return ::zr::ssb(__VA_ARGS__).c_str(); })

// ZR_LOGF: as ZR_LOG with an explicit function name for the line.
#define ZR_LOGF(lvl, mod, fn, ...)                                                                             \
  ::zr::log_line(::zr::logs::level_type::lvl, ::zr::logs::module_type::mod, 0, fn, __LINE__,                   \
                 [&]() -> const char* { return ::zr::ssb(__VA_ARGS__).c_str(); })

// ZR_LOGL: level given as a value of zr::logs::level_type.
#define ZR_LOGL(level_value, mod, fn, ...)                                                                     \
  ::zr::log_line(level_value, ::zr::logs::module_type::mod, 0, fn, __LINE__,                                   \
                 [&]() -> const char* { return ::zr::ssb(__VA_ARGS__).c_str(); })
