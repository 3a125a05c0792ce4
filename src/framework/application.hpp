#pragma once
// The process-level object of a manager: service root, paths, input, start-up, run and stop.
#include <atomic>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "core/base_time.hpp"
#include "core/uuid.hpp"
#include "framework/global_root.hpp"
#include "framework/i_application.hpp"
#include "runtime/user_and_system_info.hpp"

namespace zr {

class algorithm_base;

class application : public i_application {
 public:
  application();
  ~application() override;
  application(const application&) = delete;
  application& operator=(const application&) = delete;

  void set_arg_app_path(const std::string& path) override { arg_app_path = path; }
  void set_config_file(const std::string& name) override { config_file = name; }
  void set_cnf_file(const std::string& name) override;
  void set_lp_file(const std::string& name) override;
  void set_input_cnf_storage(const std::shared_ptr<sat::cnf_storage>& storage) override;
  std::shared_ptr<sat::cnf_storage> get_input_cnf_storage() const override { return input_cnf_storage; }
  void set_input_lp_storage(const std::shared_ptr<lp::lp_storage>& storage) override;
  std::shared_ptr<lp::lp_storage> get_input_lp_storage() const override { return input_lp_storage; }
  std::shared_ptr<sat::cnf_parser> make_cnf_parser() const override { return nullptr; }
  bool main_init() override;
  bool init_from_parameters(const std::map<std::string, std::string>& values) override;
  bool init_config() override;
  bool init_uuid(const std::string& text, bool check) override;
  bool start() override;
  void stop() override;
  bool is_configured() const override { return configured; }
  void simple_start() override;
  void stop_running() override;
  bool is_running() const override { return running; }
  void control_thread_run() override;
  void tick() override;
  void wait_for_destroy_completion() override;
  void save_app_statistics() override;
  const std::string& get_program_data_product_dir() const override { return program_data_product_dir; }
  const std::string& get_uuid_str() const override { return uuid_str; }
  const std::string& get_common_ims_queue_name() const override;
  const std::string& get_app_name() const override { return app_name; }
  const std::string& get_arg_app_path() const override { return arg_app_path; }
  const std::string& get_app_full_path() const override { return app_full_path; }
  const std::string& get_app_full_dir() const override { return app_full_dir; }
  const std::string& get_app_exec_name() const override { return app_exec_name; }
  const std::string& get_current_dir() const override { return current_dir; }
  const std::string& get_user_name() const override { return user_name; }
  const std::string& get_domain_name() const override { return domain_name; }
  void check_current_date_for_log() override;

  void set_app_name(const std::string& name);
  // A CNF or LP file named after the start (a file name or the input file parameter): it replaces
  // an earlier file, and an input storage of its kind, for the next run.
  void input_file_named(bool cnf, const std::string& name);
  // Takes the "cnf" and "lp" keys out of a parameter map and names those input files (with
  // only_unnamed, as at init, only while no file of that kind is named).
  void take_input_file_keys(std::map<std::string, std::string>& values);
  // After stop: a new service root and no input, file names or state of the earlier session.
  void renew_after_stop();
  void init_log_file();
  void init_core_param_map();
  void fill_params(const std::map<std::string, std::string>& values);
  bool change_configuration(const std::string& json_text);
  bool confirm_configuration() { return false; }
  void begin_one();
  void begin_two(bool from_start);
  void begin_three();
  int32_t run_algorithm_solvers(algorithm_base& front);
  void finished();
  void show_app_statistics();
  uint32_t get_pid() const;
  bool init_message_handler();
  bool send_message_to_queue(const std::string& queue, const std::string& text) const;

  global_root* get_root() const { return root; }
  uint64_t get_tick_count() const { return tick_count; }
  const std::shared_ptr<cpu_freq_info>& get_cpu_freq() const { return cpu_freq; }
  const std::string& get_control_thread_name() const { return control_thread_name; }

 protected:
  void stop_sequence(bool use_override);

  std::string app_name = "app";
  std::string app_exec_name;
  std::string arg_app_path = "app";
  std::string app_full_path;
  std::string app_full_dir;
  std::string current_dir;
  std::string config_file;
  std::string program_data_product_dir;
  std::string uuid_str;
  zr::uuid uuid;
  std::string incoming_ims_queue_name;
  std::string user_name;
  std::string domain_name;
  std::string control_thread_name = "application_control_thread";
  global_root* root = nullptr;
  std::atomic<bool> banner_shown{false};
  std::atomic<bool> initialized{false};
  std::atomic<bool> params_applied{false};
  std::atomic<bool> running{false};
  std::atomic<bool> configured{false};
  std::atomic<bool> stopped{false};
  std::atomic<bool> console_activated{false};
  date_and_time build_time;
  date_and_time start_time;
  std::atomic<uint64_t> tick_count{0};
  std::shared_ptr<cpu_freq_info> cpu_freq;
  std::mutex mutex;
  std::mutex tick_mutex;  // only for the control thread's pause
  std::condition_variable tick_wake;
  std::string cnf_file;
  std::string lp_file;
  std::shared_ptr<sat::cnf_storage> input_cnf_storage;
  std::shared_ptr<lp::lp_storage> input_lp_storage;
};

}  // namespace zr
