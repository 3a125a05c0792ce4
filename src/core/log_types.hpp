#pragma once
// Levels and components of log lines, with the texts a line shows for them.
#include <cstdint>

namespace zr::logs {

// Smaller numbers are more severe; console_only and file_only pick one output.
enum class level_type : uint8_t {
  unknown = 0, alert = 1, critical = 2, error = 3, warning = 4, notice = 5, info = 6,
  debug = 7, trace = 8, console_only = 9, file_only = 10, empty = 11, level_type_count = 12
};

// Component of a log line, shown as a four-letter tag.
enum class module_type : uint8_t {
  none = 0, core = 1, encd = 2, ulmo = 3, fctr = 4, appt = 5, cdst = 6, gsat = 7, ksat = 8,
  glcs = 9, mxpr = 10, msat = 11, pbct = 12, dizo = 13, vavo = 14, antl = 15, penc = 16,
  pyth = 17, scip = 18, module_type_count = 19
};

// Bit m set: component m may log.
using module_mask = uint64_t;

inline constexpr uint32_t c_module_count = 19;

// Level names (also the texts the level parameters are matched against, first twelve only).
inline constexpr const char* c_level_type_name[] = {
    "unknown", "alert",   "critical",     "error",     "warning", "notice", "info",
    "debug",   "trace",   "console_only", "file_only", "empty",   "level_type_count", ""};

// Labels as a line shows them.
inline constexpr const char* c_output_level_type_name[] = {
    "unknown", "ALERT", "CRITC", "ERROR", "WARNG", "NOTIC", "INFOR",
    "DEBUG",   "TRACE", "CONSL", "FILE ", "EMPTY", "unknown"};

// Component tags; values above 18 show as value 0.
inline constexpr const char* c_module_name[] = {
    " ",    "core", "encd", "ulmo", "fctr", "appt", "cdst", "gsat", "ksat", "glcs",
    "mxpr", "msat", "pbct", "dizo", "vavo", "antl", "penc", "pyth", "scip"};

inline const char* level_label(level_type level) {
  auto v = static_cast<uint32_t>(level);
  return (v >= 1 && v <= 11) ? c_output_level_type_name[v] : "unknown";
}

inline const char* module_tag(module_type module) {
  auto v = static_cast<uint32_t>(module);
  return v < c_module_count ? c_module_name[v] : c_module_name[0];
}

inline constexpr module_mask module_bit(module_type module) {
  // The bit is built from a 32-bit one, so only components 0..31 can be filtered.
  auto v = static_cast<uint32_t>(module);
  return v < 32 ? static_cast<module_mask>(uint32_t{1} << v) : 0;
}

}  // namespace zr::logs
