#pragma once
#include <cstdint>

namespace zr::logs {

// Smaller numbers are more severe; console_only and file_only pick one output.
enum class level_type : int32_t {
  unknown = 0, alert = 1, critical = 2, error = 3, warning = 4, notice = 5, info = 6,
  debug = 7, trace = 8, console_only = 9, file_only = 10, empty = 11, level_type_count = 12
};

// Component of a log line, shown as a four-letter tag.
enum class module_type : int32_t {
  none = 0, core = 1, encd = 2, ulmo = 3, fctr = 4, appt = 5, cdst = 6, gsat = 7, ksat = 8,
  glcs = 9, mxpr = 10, msat = 11, pbct = 12, dizo = 13, vavo = 14, antl = 15, penc = 16,
  pyth = 17, scip = 18, module_type_count = 19
};

}  // namespace zr::logs
