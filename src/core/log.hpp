#pragma once
// The one logging road: the message text is built only when the line is written, and
// nothing happens while no sink is installed (the service root installs its log manager).
#include <atomic>
#include <cstdint>
#include <functional>

#include "core/log_types.hpp"
#include "core/ssb.hpp"

namespace zr::logs {

// Where log lines go; the log manager of the running service root is one.
class log_sink {
 public:
  // The producer runs at most once, only when some output takes the line.
  virtual void print_log(level_type level, module_type module, int32_t verbose, const char* function,
                         int32_t line, const std::function<const char*()>& message) = 0;

 protected:
  ~log_sink() = default;
};

namespace detail {
inline std::atomic<log_sink*> s_sink{nullptr};
inline std::atomic<uint64_t> s_side_file_error_lines{0};
}  // namespace detail

// Error lines about a file written on the side while an input is read (the plain copy of a
// compressed model): they say nothing of the input, so the read's answer stands over them.
inline void count_side_file_error_lines(uint64_t n) {
  detail::s_side_file_error_lines.fetch_add(n, std::memory_order_relaxed);
}
inline uint64_t side_file_error_lines() { return detail::s_side_file_error_lines.load(std::memory_order_relaxed); }

// The sink of the process-wide log calls; null stops them.
inline void install_log_sink(log_sink* sink) { detail::s_sink.store(sink, std::memory_order_release); }
inline log_sink* installed_log_sink() { return detail::s_sink.load(std::memory_order_acquire); }

}  // namespace zr::logs

namespace zr {

// The producer is handed on by reference (std::cref), so a filtered-out line costs
// neither formatting nor allocation.
template <class producer_t>
inline void log_line(logs::level_type level, logs::module_type module, int32_t verbose, const char* function,
                     int32_t line, const producer_t& producer) {
  logs::log_sink* sink = logs::installed_log_sink();
  if (sink == nullptr) return;
  sink->print_log(level, module, verbose, function, line, std::function<const char*()>(std::cref(producer)));
}

}  // namespace zr

namespace zr::detail {
// Never called: lets the compiler check a log format against its values as printf would.
[[gnu::format(printf, 1, 2)]] inline void log_format_check(const char*, ...) {}
// A value as printf sees it in a log line: texts as their characters.
template <class T>
decltype(auto) log_format_arg(const T& value) {
  return ssb_arg_t<T>::get(value);
}
}  // namespace zr::detail

// ZR_LOG_EACH(m, a, b, ...) gives ", m(a), m(b), ..." (up to 64 values).
#define ZR_LOG_EACH(m, ...) __VA_OPT__(ZR_LOG_EXPAND(ZR_LOG_EACH_NEXT(m, __VA_ARGS__)))
#define ZR_LOG_EACH_NEXT(m, first, ...) , m(first) __VA_OPT__(ZR_LOG_EACH_AGAIN ZR_LOG_PARENS(m, __VA_ARGS__))
#define ZR_LOG_EACH_AGAIN() ZR_LOG_EACH_NEXT
#define ZR_LOG_PARENS ()
#define ZR_LOG_EXPAND(...) ZR_LOG_EXPAND3(ZR_LOG_EXPAND3(ZR_LOG_EXPAND3(ZR_LOG_EXPAND3(__VA_ARGS__))))
#define ZR_LOG_EXPAND3(...) ZR_LOG_EXPAND2(ZR_LOG_EXPAND2(ZR_LOG_EXPAND2(ZR_LOG_EXPAND2(__VA_ARGS__))))
#define ZR_LOG_EXPAND2(...) ZR_LOG_EXPAND1(ZR_LOG_EXPAND1(ZR_LOG_EXPAND1(ZR_LOG_EXPAND1(__VA_ARGS__))))
#define ZR_LOG_EXPAND1(...) __VA_ARGS__
#define ZR_LOG_FORMAT_ARG(value) ::zr::detail::log_format_arg(value)

// ZR_LOG(level, module, "format", values...): printf-style, checked by -Wformat; a format
// without values stands alone.
#define ZR_LOG(lvl, mod, ...) ZR_LOGL(::zr::logs::level_type::lvl, mod, __func__, __VA_ARGS__)

// ZR_LOGF: as ZR_LOG with an explicit function name for the line.
#define ZR_LOGF(lvl, mod, fn, ...) ZR_LOGL(::zr::logs::level_type::lvl, mod, fn, __VA_ARGS__)

// ZR_LOGL: level given as a value of zr::logs::level_type.
#define ZR_LOGL(level_value, mod, fn, ...) ZR_LOGLN(level_value, mod, fn, __LINE__, __VA_ARGS__)

// ZR_LOG_AT: as ZR_LOG with the line number the record carries given, for lines whose record
// names a fixed place that log readers search for.
#define ZR_LOG_AT(lvl, mod, line_number, ...) \
  ZR_LOGLN(::zr::logs::level_type::lvl, mod, __func__, line_number, __VA_ARGS__)

#define ZR_LOGLN(level_value, mod, fn, line_number, format, ...)                                               \
  ::zr::log_line(level_value, ::zr::logs::module_type::mod, 0, fn, line_number, [&]() -> const char* {        \
    if (false) ::zr::detail::log_format_check(format ZR_LOG_EACH(ZR_LOG_FORMAT_ARG, __VA_ARGS__));            \
    return ::zr::ssb(format __VA_OPT__(, ) __VA_ARGS__).c_str();                                             \
  })
