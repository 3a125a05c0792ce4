#pragma once
// Log manager: console, buffered log file and syslog outputs behind one gate.
#include <array>
#include <atomic>
#include <memory>
#include <mutex>
#include <string>

#include "core/base_time.hpp"
#include "core/static_string.hpp"
#include "core/zr_vector.hpp"
#include "runtime/i_log_manager.hpp"

namespace zr::logs {

class syslog_sender;

// One buffered line of the file or syslog output.
struct log_item {
  static_string_t<2042> text;
  static_string_t<194> function;
  level_type level = level_type::unknown;
  module_type module = module_type::none;
  int32_t line = 0;
  date_and_time local_time;
  date_and_time elapsed_time;
};

class log_manager : public i_log_manager {
 public:
  static constexpr size_t c_buffer_reserve = 50;         // records set aside by set_log_file
  static constexpr size_t c_flush_line_count = 25;       // more waiting lines make a flush due
  static constexpr uint64_t c_flush_period_us = 60000000;
  static constexpr int c_function_width = 80;

  log_manager();
  ~log_manager() override;
  log_manager(const log_manager&) = delete;
  log_manager& operator=(const log_manager&) = delete;

  bool init() override;
  void close_network() override;
  void destroy() override;
  bool set_log_file(const std::string& base_name) override;
  void enable_stdout_file(bool on) override;
  uint64_t get_start_time() const override { return start_time; }
  const std::string& get_log_file_name() override;
  std::string get_full_log_file_name() override;
  const std::string& get_stdout_file_name() const override { return stdout_file_name; }
  const std::string& get_stderr_file_name() const override { return stderr_file_name; }
  void enable_vs_output(bool on) override { vs_output = on; }
  void enable_console_output(bool on) override { console_output = on; }
  void enable_file_output(bool on) override { file_output = on; }
  void enable_syslog_output(bool on) override;
  bool get_vs_output_status() const override { return vs_output; }
  bool get_console_output_status() const override { return console_output; }
  bool get_file_output_status() const override { return file_output; }
  bool get_syslog_output_status() const override { return syslog_output; }
  bool set_syslog_server(const std::string& host, int port) override;
  bool get_syslog_availability(void* info) override;
  void clear_log_file() override;
  void set_console_output_level(level_type level) override { console_level = level; }
  level_type get_console_output_level() const override { return console_level; }
  void set_file_output_level(level_type level) override { file_level = level; }
  level_type get_file_output_level() const override { return file_level; }
  void set_syslog_output_level(level_type level) override { syslog_level = level; }
  level_type get_syslog_output_level() const override { return syslog_level; }
  void set_module_filter(module_mask mask) override { module_filter = mask; }
  module_mask get_module_filter() const override { return module_filter; }
  void add_module_filter(module_mask mask) override { module_filter |= mask; }
  void del_module_filter(module_mask mask) override { module_filter &= ~mask; }
  void set_module_verbose(module_type module, int verbose) override;
  int get_module_verbose(module_type module) const override;
  bool check_flush_log_file() override;
  bool flush_log_file() override;
  bool flush_syslog() override;
  bool filter_log(level_type level, module_type module, int32_t verbose) const override {
    return gate(level, module, verbose) && takes(level, module).any();
  }
  void print_log(level_type level, module_type module, int32_t verbose, const char* function, int32_t line,
                 const std::function<const char*()>& message) override;
  uint64_t get_error_line_count() const override { return error_lines.load(std::memory_order_relaxed); }
  void mark_individual_file(module_type module) override;
  bool unmark_individual_file(module_type module) override;
  bool is_marked_individual_file(module_type module) const override;

  // Line-format switches; set_log_file and each flush refresh them from the core parameters.
  void set_line_format(bool func_name, bool thread_id, bool time, bool global_time);
  // Lines waiting in the file buffer.
  size_t get_file_buffer_size();

 private:
  bool gate(level_type level, module_type module, int32_t verbose) const {
    if (level != level_type::console_only && level != level_type::file_only && console_level < level &&
        file_level < level && syslog_level < level)
      return false;
    if ((module_filter & module_bit(module)) == 0) return false;
    if (level == level_type::debug) {
      auto m = static_cast<uint32_t>(module);
      if (m >= c_module_count || module_verbose[m] < verbose) return false;
    }
    return true;
  }
  // Which outputs, as switched now, write a line of this level and component. The gate reads
  // levels only: with an output switched off its level still lets a line through, and a run with
  // the log off would format every line it drops.
  struct outputs {
    bool console, file, syslog;
    bool any() const { return console || file || syslog; }
  };
  outputs takes(level_type level, module_type module) const;
  void refresh_line_format();
  // Reads a level word (any case) of at most `lowest` severity into `out`; warns on an unknown word.
  bool read_level_param(uint32_t id, level_type lowest, level_type& out);
  std::string file_name_for(module_type module) const;
  void restore_std_streams();
  bool flush_syslog_locked();  // caller holds syslog_mutex
  bool flush_locked();         // caller holds name_mutex

  std::atomic<bool> is_init{false};
  std::atomic<bool> show_func_name{false};
  std::atomic<bool> show_thread_id{false};
  std::atomic<bool> show_time{true};
  std::atomic<bool> show_global_time{false};
  std::atomic<bool> vs_output{false};
  std::atomic<bool> console_output{true};
  std::atomic<bool> file_output{true};
  std::atomic<bool> syslog_output{false};
  bool stdout_dumped = false;
  bool stderr_dumped = false;
  std::atomic<level_type> console_level{level_type::info};
  std::atomic<level_type> file_level{level_type::info};
  std::atomic<level_type> syslog_level{level_type::info};
  std::atomic<uint32_t> individual_modules{0};  // bit per component with a file of its own
  std::atomic<module_mask> module_filter{~module_mask{0}};
  std::array<std::atomic<int32_t>, c_module_count> module_verbose{};
  std::string log_file_name;
  std::string stdout_file_name;
  std::string stderr_file_name;
  std::mutex buffer_mutex;
  mutable std::mutex name_mutex;
  std::mutex syslog_mutex;
  zr_vector<log_item> file_items;
  zr_vector<log_item> syslog_items;
  zr_vector<log_item> flush_items;  // records taken out by a flush (under name_mutex)
  std::atomic<uint64_t> error_lines{0};
  uint64_t start_time = 0;
  std::atomic<uint64_t> last_flush_time{0};
  std::shared_ptr<syslog_sender> syslog;
  std::atomic<bool> syslog_busy{false};
  int32_t process_id = -1;
  // Copies of the standard streams taken before the first redirection; restored on destroy.
  int saved_stdout = -1;
  int saved_stderr = -1;
};

}  // namespace zr::logs
