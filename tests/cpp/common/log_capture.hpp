#pragma once
// The warning and error lines the log receives while a capture lives, for tests of the texts
// readers and writers log.
#include <functional>
#include <string>
#include <vector>

#include "core/log.hpp"

namespace test_log {

struct warnings : zr::logs::log_sink {
  std::vector<std::string> lines;  // warnings
  std::vector<std::string> errors;
  zr::logs::log_sink* saved = zr::logs::installed_log_sink();
  warnings() { zr::logs::install_log_sink(this); }
  ~warnings() { zr::logs::install_log_sink(saved); }
  void print_log(zr::logs::level_type level, zr::logs::module_type, int32_t, const char*, int32_t,
                 const std::function<const char*()>& message) override {
    if (level == zr::logs::level_type::warning) lines.push_back(message());
    if (level == zr::logs::level_type::error) errors.push_back(message());
  }
  bool has(const char* prefix) const {
    for (const std::string& l : lines)
      if (l.rfind(prefix, 0) == 0) return true;
    return false;
  }
};

}  // namespace test_log
