#pragma once
// Process, user, host, operating-system and machine information.
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

namespace zr {

struct cpu_freq_info {
  std::atomic<double> min_hz{1.0};  // 1.0 means no sample yet
  std::atomic<double> max_hz{1.0};
};

enum class unique_id_type : int32_t { machine_id = 0 };

class user_and_system_info {
 public:
  uint32_t get_cur_process_id() const;
  uint32_t get_parent_process_id(uint32_t pid) const;
  uint64_t get_cur_thread_id() const;
  uint64_t get_cur_thread_id2() const;
  bool get_process_name(uint32_t pid, std::string& out) const;
  int32_t get_session_id(uint32_t pid) const;
  int32_t get_cur_console_session_id() const;

  bool get_host_name(std::string& out) const;
  bool get_user_name_by_type(uint32_t type, std::string& out) const;
  bool get_user_and_domain(std::string& user, std::string& domain) const;
  bool get_ext_user_name(std::string& out) const;
  bool get_fqdn(std::string& out) const;

  bool get_os_version_desc(std::string& description, std::string& domain, std::string& node) const;
  static std::string get_spec_value(const std::string& text, const std::string& key);
  bool get_unique_id(unique_id_type type, std::string& out) const;
  std::string get_program_data_product_folder() const;
  std::string sys_ctl(const std::string& name) const;
  std::string get_error_message(int32_t error_number) const;

  uint32_t get_cpu_cores() const;
  uint64_t get_ram_total_size() const;
  uint64_t get_app_ram_size(bool peak) const;
  bool get_cpu_freq_hz(const std::shared_ptr<cpu_freq_info>& info) const;
  void close_cpu_freq_info(const std::shared_ptr<cpu_freq_info>& info) const;
  static int64_t now_mks();
  static uint64_t freq_spin_chain(uint64_t start, uint64_t n);
  static double freq_run_chain_hz(uint64_t n);
  bool pin_to_cpu(uint32_t cpu) const;
  std::string exec(const std::string& command) const;

  bool activate_console() const { return true; }
  bool deactivate_console() const { return true; }
  bool get_clipboard_data(std::string& out) const;
  bool get_registry_value(uint32_t root, const std::string& key, const std::string& name, std::string& text,
                          uint64_t& value) const;
  bool set_file_permission_all(const std::string& path) const;
  static void set_py_version(const std::string& text);
  static const std::string& get_py_version();
  void show_version() const;

  static std::atomic<uint64_t> sink;

 private:
  static std::string s_py_version;
};

}  // namespace zr
