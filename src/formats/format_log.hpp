#pragma once
// The log lines of the LP file formats: component ulmo, whichever family reads or writes the file.
#include "core/log.hpp"

// ZR_LOG with the component of the LP file formats.
#define ZR_FORMAT_LOG(lvl, format, ...)                                                                         \
  ::zr::log_line(::zr::logs::level_type::lvl, ::zr::logs::module_type::ulmo, 0, __func__, __LINE__,            \
                 [&]() -> const char* {                                                                         \
                   if (false) ::zr::detail::log_format_check(format ZR_LOG_EACH(ZR_LOG_FORMAT_ARG, __VA_ARGS__)); \
                   return ::zr::ssb(format __VA_OPT__(, ) __VA_ARGS__).c_str();                                 \
                 })
