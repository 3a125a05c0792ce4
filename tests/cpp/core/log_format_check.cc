// Compiled by the log-format tests (tests/cpp/core/CMakeLists.txt), never linked: log lines
// with fitting values compile cleanly, and with LOG_FORMAT_MISMATCH a value that does not fit
// its format is an error under -Werror=format.
#include <cstdint>
#include <string>

#include "core/log.hpp"
#include "core/static_string.hpp"

void log_lines(const std::string& name, const zr::static_string_t<42>& tag, size_t count, int64_t big, double x) {
  ZR_LOG(info, core, "a format that stands alone");
  ZR_LOG(warning, core, "%s <%s>: %zu rows, %lld, %.3f", name, tag, count, static_cast<long long>(big), x);
  ZR_LOGF(error, fctr, "caller", "%d%%", 5);
  ZR_LOGL(zr::logs::level_type::debug, pyth, "caller", "%s", name);
#ifdef LOG_FORMAT_MISMATCH
  ZR_LOG(info, core, "%d rows", name);
#endif
}
