/*
 * Turns printf-style messages into lines of the framework's log, followed by small helpers that
 * turn numbers, flags, times and names into text. A message enters through hgLogUser or hgLogDev,
 * which test the options, is written into a fixed buffer by formatAndRoute, gets its level from
 * its type in route, and reaches the log manager in forward. The stream and callbacks in
 * HgLogOptions serve here only as switches: a message they let through still goes to the framework
 * log. Only hgFprintfString writes to a stream itself.
 */
#include "vavo/io/HgIO.hpp"

#include <cmath>
#include <cstdarg>
#include <cstring>
#include <limits>

#include "core/ssb.hpp"
#include "framework/global_root.hpp"
#include "framework/i_param_manager.hpp"
#include "framework/param_store.hpp"
#include "runtime/i_log_manager.hpp"

namespace vavo {

namespace {

constexpr zr::store::param kVavoOutputFlagParam = 5019;

// A missing service root drops the line; until the adapter registers vavo.output_flag it counts as true.
void forward(zr::logs::level_type level, const char* function, int line, const char* text) {
  zr::global_root* root = zr::global_root::s_instance;
  if (root == nullptr) return;
  zr::logs::i_log_manager* manager = root->log_manager();
  if (manager == nullptr) return;
  if (zr::store::i_param_manager* pm = root->param_manager()) {
    if (pm->is_value_exist(kVavoOutputFlagParam, zr::store::value_type::bool_t) && !pm->get_bool(kVavoOutputFlagParam))
      return;
  }
  // The text goes in as an argument and not as the format, so a '%' in an already formatted
  // message is not read as a conversion.
  auto producer = [text]() -> const char* { return zr::ssb("%s", text).c_str(); };
  manager->print_log(level, zr::logs::module_type::vavo, 0, function, line, std::function<const char*()>(producer));
}

void route(HgLogType type, const char* text) {
  switch (type) {
    case HgLogType::kInfo: inner_log_i(text); break;
    case HgLogType::kWarning: inner_log_w(text); break;
    case HgLogType::kError: inner_log_e(text); break;
    case HgLogType::kDetailed:
    case HgLogType::kVerbose: inner_log_d(text); break;
    default: break;
  }
}

void formatAndRoute(HgLogType type, const char* format, va_list args) {
  char buffer[2048];
  const int len = std::vsnprintf(buffer, sizeof buffer, format, args);
  // One trailing newline is dropped, since each message is a log line of its own. When len reaches
  // the buffer size the text was cut to 2047 characters and its own end is lost, so nothing is
  // stripped.
  if (len > 0 && len < static_cast<int>(sizeof buffer) && buffer[len - 1] == '\n') buffer[len - 1] = '\0';
  route(type, buffer);
}

// Guards against integers cast to HgLogType: 1 to 5 are the enumerators' values.
bool validType(HgLogType type) { return static_cast<int>(type) >= 1 && static_cast<int>(type) <= 5; }

}  // namespace

// The pointers are dropped, not freed: what they point to belongs to the caller. With output_flag
// null, hgLogUser and hgLogDev then print nothing.
void HgLogOptions::clear() {
  log_stream = nullptr;
  output_flag = nullptr;
  log_to_console = nullptr;
  log_dev_level = nullptr;
  log_callback = nullptr;
  log_callback_data = nullptr;
  user_callback = nullptr;
  user_callback_context = nullptr;
  user_callback_logging = false;
}

void inner_log_e(const char* text) { forward(zr::logs::level_type::error, "inner_log_e", 37, text); }
void inner_log_w(const char* text) { forward(zr::logs::level_type::warning, "inner_log_w", 47, text); }
void inner_log_i(const char* text) { forward(zr::logs::level_type::info, "inner_log_i", 57, text); }
void inner_log_d(const char* text) { forward(zr::logs::level_type::debug, "inner_log_d", 67, text); }

void hgLogUser(const HgLogOptions& log_options, HgLogType type, const char* format, ...) {
  if (log_options.output_flag == nullptr || !*log_options.output_flag) return;
  // One sink is enough to open the gate. A user callback counts only together with
  // user_callback_logging, and log_to_console only when the flag it points to is true.
  const bool gate = log_options.log_callback != nullptr ||
                    (log_options.user_callback && log_options.user_callback_logging) ||
                    log_options.log_stream != nullptr ||
                    (log_options.log_to_console != nullptr && *log_options.log_to_console);
  if (!gate || !validType(type)) return;
  va_list args;
  va_start(args, format);
  formatAndRoute(type, format, args);
  va_end(args);
}

void hgLogDev(const HgLogOptions& log_options, HgLogType type, const char* format, ...) {
  if (log_options.output_flag == nullptr || !*log_options.output_flag) return;
  if (log_options.log_dev_level == nullptr || *log_options.log_dev_level == 0) return;
  // Unlike in hgLogUser, a log_stream equal to stdout does not open the gate; console output needs
  // log_to_console here.
  const bool gate = log_options.log_callback != nullptr ||
                    (log_options.user_callback && log_options.user_callback_logging) ||
                    (log_options.log_stream != nullptr && log_options.log_stream != stdout) ||
                    (log_options.log_to_console != nullptr && *log_options.log_to_console);
  if (!gate || !validType(type)) return;
  // Level 1 lets info, warnings and errors through, level 2 adds detailed messages and level 3
  // verbose ones.
  if (type == HgLogType::kDetailed && *log_options.log_dev_level < 2) return;
  if (type == HgLogType::kVerbose && *log_options.log_dev_level < 3) return;
  va_list args;
  va_start(args, format);
  formatAndRoute(type, format, args);
  va_end(args);
}

void hgFprintfString(FILE* file, const HgLogOptions& log_options, const std::string& s) {
  if (file == nullptr) return;
  if (file == stdout) {
    // This way is subject to hgLogUser's gates and its buffer length, while the write to a file
    // below takes the whole string, whatever the options say.
    hgLogUser(log_options, HgLogType::kInfo, "%s", s.c_str());
    return;
  }
  std::fwrite(s.data(), 1, s.size(), file);
}

void hgReportDevInfo(const HgLogOptions* log_options, const std::string& info) {
  if (log_options != nullptr) hgLogDev(*log_options, HgLogType::kInfo, "%s", info.c_str());
}

// output_flag, log_to_console and log_dev_level must be set: they are dereferenced for the
// arguments before hgLogDev can test them. The lines appear only from log_dev_level 3 on.
void hgReportLogOptions(const HgLogOptions& o) {
  hgLogDev(o, HgLogType::kVerbose, "Hg log options:");
  hgLogDev(o, HgLogType::kVerbose, o.log_stream ? "   log_stream = Not NULL\n" : "   log_stream = NULL\n");
  hgLogDev(o, HgLogType::kVerbose, "   output_flag = %s\n", *o.output_flag ? "true" : "false");
  hgLogDev(o, HgLogType::kVerbose, "   log_to_console = %s\n", *o.log_to_console ? "true" : "false");
  hgLogDev(o, HgLogType::kVerbose, "   log_dev_level = %d\n", *o.log_dev_level);
}

std::array<char, 32> hgDoubleToString(double value, double tolerance) {
  std::array<char, 32> out{};
  // True only for the infinities; a NaN fails the comparison and goes on.
  if (std::fabs(value) > std::numeric_limits<double>::max()) {
    std::snprintf(out.data(), out.size(), "%.1g", value);
    return out;
  }
  double m = std::fabs(value);
  if (!(m >= tolerance)) m = tolerance;  // NaN takes the tolerance
  const int d = static_cast<int>(std::log10(m / tolerance) + (1 - tolerance));
  if (d == 0) {
    std::snprintf(out.data(), out.size(), "0");
  } else if (d >= 1 && d <= 15) {
    std::snprintf(out.data(), out.size(), "%.*g", d, value);
  } else {
    std::snprintf(out.data(), out.size(), "%.16g", value);
  }
  return out;
}

// A result longer than 1023 characters is cut.
std::string hgFormatToString(const char* format, ...) {
  char buffer[1024] = {0};
  va_list args;
  va_start(args, format);
  std::vsnprintf(buffer, sizeof buffer, format, args);
  va_end(args);
  return std::string(buffer);
}

// The sign of width picks the side of the padding: 5 gives " true" and -5 gives "true ", both as
// long as "false". Wider values add no further blanks, and the default 0 gives "T" or "F".
std::string hgBoolToString(bool b, int width) {
  const int w = width < 0 ? -width : width;
  if (w <= 1) return b ? "T" : "F";
  if (w == 2) return b ? "true" : "false";
  if (!b) return "false";
  return width > 0 ? " true" : "true ";
}

// The cast cuts the fraction instead of rounding: 12.9 becomes "12".
std::string hgTimeToString(double seconds) { return std::to_string(static_cast<int>(seconds)); }
std::string hgTimeSecondToString(double seconds) { return hgTimeToString(seconds) + "s"; }

std::string hgInsertMdEscapes(const std::string& from) {
  std::string out;
  for (char c : from) {
    if (c == '_') out += '\\';
    out += c;
  }
  return out;
}

std::string hgInsertMdId(const std::string& from) {
  std::string out = from;
  for (char& c : out)
    if (c == '_') c = '-';
  return out;
}

// Only the part after the last point counts: "model.mps.gz" gives "gz". Without a point the result
// is empty.
std::string getFilenameExt(const std::string& filename) {
  const size_t dot = filename.find_last_of('.');
  return dot == std::string::npos ? std::string() : filename.substr(dot + 1);
}

}  // namespace vavo
