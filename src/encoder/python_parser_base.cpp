/*
 * Routes messages of the generated parser and of the ANTLR runtime to the framework log, the first
 * under module encd and the others under antl.
 */
#include "encoder/python_parser_base.hpp"

#include "core/log.hpp"

namespace antlr_pp {

// The text is an argument of the "%s" format, so percent signs in it are not read as directives.
void PythonParserBase::log_logged_place(const char* rule, int line, const char* text) {
  zr::log_line(zr::logs::level_type::error, zr::logs::module_type::encd, 0, rule, line,
               [&]() -> const char* { return zr::ssb("%s", text).c_str(); });
}

}  // namespace antlr_pp

namespace antlr4 {

void log_e(const std::string& text) {
  zr::log_line(zr::logs::level_type::error, zr::logs::module_type::antl, 0, "log_e", 18,
               [&]() -> const char* { return zr::ssb("%s", text.c_str()).c_str(); });
}

void log_i(const std::string& text) {
  zr::log_line(zr::logs::level_type::info, zr::logs::module_type::antl, 0, "log_i", 24,
               [&]() -> const char* { return zr::ssb("%s", text.c_str()).c_str(); });
}

}  // namespace antlr4
