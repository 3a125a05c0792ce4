/*
 * Serves the data model's requests for files, log name, parameters and statistics, passing them to
 * the installed host and using process-wide local replacements where there is none. Files, the log
 * name and statistics ask the host first. Parameter lookups by name or id go the other way: a
 * registry set here hides the host's parameter manager until it is set back to null. A statistics
 * writer must be opened before values are set, since opening decides whether they go to the
 * profiler's unit or to the local map. The text helpers at the end keep no state.
 */
#include "model/detail/services.hpp"

#include <chrono>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "core/base_time.hpp"
#include "framework/i_param_manager.hpp"
#include "framework/profiler.hpp"
#include "runtime/host_services.hpp"
#include "runtime/i_file_system.hpp"
#include "runtime/i_log_manager.hpp"

namespace zr::model_detail {

namespace {

// Plain C stream behind the file interface, used until the service root offers its file system.
class data_file final : public zr::fs::i_file {
 public:
  ~data_file() override { close(); }
  bool open(const std::string& path, zr::fs::file_mode mode) override {
    // Closing first lets one object be opened again without leaking the earlier stream. The name
    // and mode below are recorded even when the open fails, so is_open, not the name, tells
    // whether there is a stream.
    close();
    // Binary modes keep byte counts equal to the file size on platforms that translate line ends;
    // load code compares the two.
    const char* m = mode == zr::fs::file_mode::read ? "rb" : mode == zr::fs::file_mode::write ? "wb" : "ab";
    file_ = std::fopen(path.c_str(), m);
    name_ = path;
    mode_ = mode;
    return file_ != nullptr;
  }
  bool flush() override { return file_ != nullptr && std::fflush(file_) == 0; }
  bool close() override {
    // A second close reports false and touches nothing, so the destructor may call this after an
    // explicit close.
    if (file_ == nullptr) return false;
    bool ok = std::fclose(file_) == 0;
    file_ = nullptr;
    return ok;
  }
  void clear() override {
    if (file_ != nullptr) std::clearerr(file_);
  }
  bool set_position(uint64_t offset) override {
    return file_ != nullptr && std::fseek(file_, static_cast<long>(offset), SEEK_SET) == 0;
  }
  bool set_position_to_end() override { return file_ != nullptr && std::fseek(file_, 0, SEEK_END) == 0; }
  uint64_t get_position() const override {
    if (file_ == nullptr) return 0;
    long p = std::ftell(file_);
    return p < 0 ? 0 : static_cast<uint64_t>(p);
  }
  bool is_open() const override { return file_ != nullptr; }
  const std::string& get_file_name() const override { return name_; }
  uint64_t get_file_size() const override {
    if (file_ == nullptr) return 0;
    // The size is found by seeking to the end, so the old position is remembered and restored; a
    // read that follows continues where it would have without this call.
    long here = std::ftell(file_);
    if (here < 0 || std::fseek(file_, 0, SEEK_END) != 0) return 0;
    long end = std::ftell(file_);
    std::fseek(file_, here, SEEK_SET);
    return end < 0 ? 0 : static_cast<uint64_t>(end);
  }
  zr::fs::file_mode get_mode() const override { return mode_; }
  uint64_t write_buf(const void* data, uint64_t length) override {
    if (file_ == nullptr || length == 0 || mode_ == zr::fs::file_mode::read) return 0;
    return std::fwrite(data, 1, length, file_);
  }
  uint64_t read_buf(void* buffer, uint64_t length) const override {
    // Reading works only in read mode, just as write_buf refuses that mode; a refused call returns
    // 0 bytes, the same as end of file.
    if (file_ == nullptr || length == 0 || mode_ != zr::fs::file_mode::read) return 0;
    return std::fread(buffer, 1, length, file_);
  }
  void set_silent_logging(bool) override {}

 private:
  std::FILE* file_ = nullptr;
  std::string name_;
  zr::fs::file_mode mode_ = zr::fs::file_mode::read;
};

}  // namespace

namespace {
// The host's services; none while no host is installed (the model then works on its own).
zr::fs::i_file_system* host_file_system() {
  zr::i_host_services* host = zr::host::current();
  return host != nullptr ? host->file_system() : nullptr;
}
zr::store::i_param_manager* host_params() {
  zr::i_host_services* host = zr::host::current();
  return host != nullptr ? host->param_manager() : nullptr;
}
}  // namespace

file_ptr open_read_file(const std::string& name) {
  if (auto* fsys = host_file_system()) {
    auto f = fsys->open_read_file(name);
    // Once a host file system exists its answer is final: a failure does not fall back to
    // data_file. A file object that is not open becomes an empty pointer, so callers need to test
    // the pointer alone.
    return f && f->is_open() ? f : file_ptr();
  }
  if (name.empty()) return {};
  auto f = std::make_shared<data_file>();
  if (!f->open(name, zr::fs::file_mode::read)) return {};
  return f;
}

file_ptr open_write_file(const std::string& name) {
  if (auto* fsys = host_file_system()) {
    auto f = fsys->open_write_file(name);
    return f && f->is_open() ? f : file_ptr();
  }
  if (name.empty()) return {};
  std::filesystem::path p(name);
  // For "out/run/a.cnf" this creates "out/run"; a bare "a.cnf" has no parent and skips the step.
  // The error code is tested rather than the return value, because create_directories also returns
  // false when the directories already exist.
  if (p.has_parent_path()) {
    std::error_code ec;
    std::filesystem::create_directories(p.parent_path(), ec);
    if (ec) return {};
  }
  auto f = std::make_shared<data_file>();
  if (!f->open(name, zr::fs::file_mode::write)) return {};
  return f;
}

uint64_t system_time_us() { return zr::get_system_time(); }

namespace {
// Borrowed, not copied: the map must outlive every lookup made while it is set.
const std::map<std::string, param_registry_entry>* g_registry = nullptr;
bool g_fallback_stats = false;

// Finds a key's position in a name table and returns it as the enumerator of the same number, so
// table and enum must keep the same order. On a miss, out stays unset and must not be used.
template <class E>
bool key_index(const char* const* names, int count, const char* key, E& out) {
  for (int i = 0; i < count; ++i)
    if (std::strcmp(names[i], key) == 0) {
      out = static_cast<E>(i);
      return true;
    }
  return false;
}
}  // namespace

std::string& fallback_log_name() {
  // A function-local static is built on first use, so the name can be set or read even during the
  // start-up of other static objects.
  static std::string name;
  return name;
}

void set_fallback_log_file_name(const std::string& name) { fallback_log_name() = name; }

std::string log_file_name() {
  zr::logs::i_log_manager* logs = zr::host::log_manager();
  if (logs == nullptr) return fallback_log_name();
  return logs->get_log_file_name();
}

bool core_param_bool(uint32_t id, bool fallback) { return zr::host::param_bool(id, fallback); }

void set_fallback_param_registry(const std::map<std::string, param_registry_entry>* registry) {
  g_registry = registry;
}

uint32_t param_id_by_name(const std::string& name) {
  if (g_registry != nullptr) {
    auto it = g_registry->find(name);
    // With a registry set, an unknown name ends here as 0 and the host is not asked.
    return it == g_registry->end() ? 0 : it->second.id;
  }
  auto* pm = host_params();
  return pm != nullptr ? pm->get_inverse_param(name) : 0;
}

int param_value_type(uint32_t id) {
  if (g_registry != nullptr) {
    // The registry is keyed by name, so an id needs a scan of all entries. An unknown id gives 0,
    // the same value as a string parameter.
    for (const auto& [name, entry] : *g_registry)
      if (entry.id == id) return entry.value_type;
    return 0;
  }
  auto* pm = host_params();
  return pm != nullptr ? static_cast<int>(pm->get_param_desc(id).type) : 0;
}

std::map<std::string, fallback_unit>& fallback_stat_units() {
  static std::map<std::string, fallback_unit> units;
  return units;
}

void enable_fallback_stats(bool on) { g_fallback_stats = on; }

bool stat_writer::open(const std::string& unit_name) {
  name_ = unit_name;
  zr::i_host_services* host = zr::host::current();
  if (host != nullptr && host->profiler() != nullptr) {
    zr::stat::statistical_unit& u = host->profiler()->stat(unit_name);
    // A unit flagged invalid ends the open; the local map is not tried, as it stands in only for a
    // missing profiler.
    if (!u.valid) return false;
    // Only the address is kept, so the profiler's unit must outlive this writer's set calls.
    unit_ = &u;
    return true;
  }
  if (!g_fallback_stats) return false;
  fallback_ = true;
  // The lookup alone creates the unit, so one that is opened but given no values still appears in
  // the map.
  fallback_stat_units()[unit_name];
  return true;
}

void stat_writer::set(const char* key, int64_t value) {
  // The local map takes any key, while the profiler branch below drops a key that its name table
  // lacks, without a message. Before a successful open neither branch stores anything. The other
  // two overloads follow the same pattern with their own tables.
  if (fallback_) {
    fallback_stat_units()[name_].ints[key] = value;
    return;
  }
  zr::stat::ist k;
  if (unit_ != nullptr && key_index(zr::stat::c_ist_name, static_cast<int>(zr::stat::ist::count), key, k))
    static_cast<zr::stat::statistical_unit*>(unit_)->int_stats[k] = value;
}

void stat_writer::set(const char* key, double value) {
  if (fallback_) {
    fallback_stat_units()[name_].doubles[key] = value;
    return;
  }
  zr::stat::dst k;
  if (unit_ != nullptr && key_index(zr::stat::c_dst_name, static_cast<int>(zr::stat::dst::count), key, k))
    static_cast<zr::stat::statistical_unit*>(unit_)->double_stats[k] = value;
}

void stat_writer::set(const char* key, const std::string& value) {
  if (fallback_) {
    fallback_stat_units()[name_].texts[key] = value;
    return;
  }
  zr::stat::sst k;
  if (unit_ != nullptr && key_index(zr::stat::c_sst_name, static_cast<int>(zr::stat::sst::count), key, k))
    static_cast<zr::stat::statistical_unit*>(unit_)->string_stats[k] = value;
}

std::string file_name_from_path(const std::string& path) {
  size_t p = path.find_last_of("/\\");
  // A path ending in a separator gives an empty name.
  return p == std::string::npos ? path : path.substr(p + 1);
}

std::string file_name_without_ext(const std::string& path) {
  std::string name = file_name_from_path(path);
  size_t dot = name.find_last_of('.');
  // "a.tar.gz" becomes "a.tar", while ".cfg" stays whole because its only point is at position 0.
  if (dot != std::string::npos && dot != 0) name.resize(dot);
  return name;
}

std::string file_extension(const std::string& path) {
  std::string name = file_name_from_path(path);
  size_t dot = name.find_last_of('.');
  // Unlike the function above, a leading point counts here: ".cnf" gives "cnf". A name ending in a
  // point gives an empty text.
  if (dot == std::string::npos || dot + 1 >= name.size()) return {};
  std::string ext = name.substr(dot + 1);
  for (char& c : ext)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
  return ext;
}

size_t get_next_line(const std::string& text, size_t pos, std::string& line, size_t& lf_count) {
  line.clear();
  // The count starts anew on each call, so a caller that tracks line numbers must add the counts
  // up.
  lf_count = 0;
  const size_t n = text.size();
  // From "  a b\r\n\nc" at 0, this skips two blanks, the line becomes "a b", and the run after it
  // is consumed with two LFs counted, giving position 8, the "c".
  while (pos < n) {
    char c = text[pos];
    if (c == ' ' || c == '\t' || c == '\r') ++pos;
    else if (c == '\n') { ++pos; ++lf_count; }
    else break;
  }
  size_t start = pos;
  while (pos < n && text[pos] != '\r' && text[pos] != '\n' && text[pos] != '\0') ++pos;
  line.assign(text, start, pos - start);
  // Consuming NUL here too makes every call that starts inside the text move forward, even on an
  // empty line, which is what ends the callers' loops.
  while (pos < n && (text[pos] == '\r' || text[pos] == '\n' || text[pos] == '\0')) {
    if (text[pos] == '\n') ++lf_count;
    ++pos;
  }
  return pos;
}

std::string trim_ws(const std::string& s) {
  size_t b = 0, e = s.size();
  auto ws = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  while (b < e && ws(s[b])) ++b;
  while (e > b && ws(s[e - 1])) --e;
  return s.substr(b, e - b);
}

}  // namespace zr::model_detail
