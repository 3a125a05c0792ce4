/*
 * Prints to stderr the records whose level passes min_level or is console_only, and builds the
 * message text only for those.
 */
#include "runtime/console_log.hpp"

#include <cstdio>

namespace zr::logs {

void console_log::print_log(level_type level, module_type, int32_t, const char* function, int32_t line,
                            const std::function<const char*()>& message) {
  if (static_cast<int>(level) > static_cast<int>(min_level) && level != level_type::console_only) return;
  std::fprintf(stderr, "%s:%d| %s\n", function ? function : "", line, message());
}

}  // namespace zr::logs
