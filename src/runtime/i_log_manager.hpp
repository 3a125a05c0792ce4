#pragma once
// The one logging service of a service root.
#include <cstdint>
#include <functional>
#include <string>

#include "core/log.hpp"

namespace zr::logs {

class i_log_manager : public log_sink {
 public:
  virtual bool init() = 0;
  virtual void close_network() = 0;
  virtual void destroy() = 0;
  virtual bool set_log_file(const std::string& base_name) = 0;
  virtual void enable_stdout_file(bool on) = 0;
  virtual uint64_t get_start_time() const = 0;
  virtual const std::string& get_log_file_name() = 0;
  virtual std::string get_full_log_file_name() = 0;
  virtual const std::string& get_stdout_file_name() const = 0;
  virtual const std::string& get_stderr_file_name() const = 0;
  virtual void enable_vs_output(bool on) = 0;
  virtual void enable_console_output(bool on) = 0;
  virtual void enable_file_output(bool on) = 0;
  virtual void enable_syslog_output(bool on) = 0;
  virtual bool get_vs_output_status() const = 0;
  virtual bool get_console_output_status() const = 0;
  virtual bool get_file_output_status() const = 0;
  virtual bool get_syslog_output_status() const = 0;
  virtual bool set_syslog_server(const std::string& host, int port) = 0;
  // info: null or a zr::net::socket_info that receives the sender's description.
  virtual bool get_syslog_availability(void* info) = 0;
  virtual void clear_log_file() = 0;
  virtual void set_console_output_level(level_type level) = 0;
  virtual level_type get_console_output_level() const = 0;
  virtual void set_file_output_level(level_type level) = 0;
  virtual level_type get_file_output_level() const = 0;
  virtual void set_syslog_output_level(level_type level) = 0;
  virtual level_type get_syslog_output_level() const = 0;
  virtual void set_module_filter(module_mask mask) = 0;
  virtual module_mask get_module_filter() const = 0;
  virtual void add_module_filter(module_mask mask) = 0;
  virtual void del_module_filter(module_mask mask) = 0;
  virtual void set_module_verbose(module_type module, int verbose) = 0;
  virtual int get_module_verbose(module_type module) const = 0;
  virtual bool check_flush_log_file() = 0;
  virtual bool flush_log_file() = 0;
  virtual bool flush_syslog() = 0;
  // Whether print_log with these arguments would run its message producer.
  virtual bool filter_log(level_type level, module_type module, int32_t verbose) const = 0;
  // The producer runs at most once, only when some output takes the line.
  void print_log(level_type level, module_type module, int32_t verbose, const char* function, int32_t line,
                 const std::function<const char*()>& message) override = 0;
  // Lines of level error or more severe logged so far, whether or not an output took them.
  virtual uint64_t get_error_line_count() const = 0;
  virtual void mark_individual_file(module_type module) = 0;
  virtual bool unmark_individual_file(module_type module) = 0;
  virtual bool is_marked_individual_file(module_type module) const = 0;
  virtual ~i_log_manager() = default;
};

}  // namespace zr::logs
