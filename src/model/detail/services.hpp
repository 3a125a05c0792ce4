#pragma once
// The few outside services the data model needs, gathered in one place so that
// the readers and writers do not depend on how the service root provides them.
#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>
#include <string>

#include "runtime/i_file.hpp"

namespace zr::model_detail {

using file_ptr = std::shared_ptr<zr::fs::i_file>;

// Empty pointer when the file cannot be opened.
file_ptr open_read_file(const std::string& name);
// Creates the missing directories of the path first; truncates an existing file.
file_ptr open_write_file(const std::string& name);

// Microseconds since an arbitrary fixed start; only differences are used.
uint64_t system_time_us();

// Current log file name of the running service root; without a root, the name set below.
std::string log_file_name();
void set_fallback_log_file_name(const std::string& name);

// Core parameters read by the storages; the default when no parameter service is reachable.
bool core_param_bool(uint32_t id, bool fallback);

// Parameter registry lookups used by the PCS reader. Returns 0 for an unknown name.
uint32_t param_id_by_name(const std::string& name);
// 0 string, 1 bool, 2 integer, 3 double.
int param_value_type(uint32_t id);

// Registry used when no parameter manager is reachable (tests, tools).
struct param_registry_entry {
  uint32_t id;
  int value_type;
};
void set_fallback_param_registry(const std::map<std::string, param_registry_entry>* registry);

// Writes statistics into the profiler unit of one name (created when missing), by key name.
class stat_writer {
 public:
  // False when the unit is flagged unusable or no profiler is reachable.
  bool open(const std::string& unit_name);
  void set(const char* key, int64_t value);
  void set(const char* key, double value);
  void set(const char* key, const std::string& value);

 private:
  void* unit_ = nullptr;      // the profiler's unit
  bool fallback_ = false;     // unit kept locally (no profiler reachable)
  std::string name_;
};

// Units kept when no profiler is reachable and fallback statistics are on (tests read them back).
struct fallback_unit {
  std::map<std::string, int64_t> ints;
  std::map<std::string, double> doubles;
  std::map<std::string, std::string> texts;
};
std::map<std::string, fallback_unit>& fallback_stat_units();
void enable_fallback_stats(bool on);

// String helpers.
// Part after the last slash or backslash.
std::string file_name_from_path(const std::string& path);
// File-name part without its last extension (a leading point is not an extension).
std::string file_name_without_ext(const std::string& path);
// Lower-cased text after the last point of the file-name part; empty when none.
std::string file_extension(const std::string& path);
// Next line of text from pos: skips blanks, tabs, CR and LF before it (counting LFs),
// ends at CR, LF or NUL and consumes the CR/LF run after it. Returns the new position.
size_t get_next_line(const std::string& text, size_t pos, std::string& line, size_t& lf_count);
std::string trim_ws(const std::string& s);

}  // namespace zr::model_detail
