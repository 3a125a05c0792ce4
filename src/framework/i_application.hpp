#pragma once
// The application as the services see it through the service root.
#include <map>
#include <memory>
#include <string>

#include "framework/model_types.hpp"

namespace zr {

class i_application {
 public:
  virtual ~i_application() = default;
  virtual void set_arg_app_path(const std::string& path) = 0;
  virtual void set_config_file(const std::string& name) = 0;
  virtual void set_cnf_file(const std::string& name) = 0;
  virtual void set_lp_file(const std::string& name) = 0;
  virtual void set_input_cnf_storage(const std::shared_ptr<sat::cnf_storage>& storage) = 0;
  virtual std::shared_ptr<sat::cnf_storage> get_input_cnf_storage() const = 0;
  virtual void set_input_lp_storage(const std::shared_ptr<lp::lp_storage>& storage) = 0;
  virtual std::shared_ptr<lp::lp_storage> get_input_lp_storage() const = 0;
  // A new reader for the algorithms' CNF input; null where the application does not know the data model.
  virtual std::shared_ptr<sat::cnf_parser> make_cnf_parser() const = 0;
  virtual bool main_init() = 0;
  virtual bool init_from_parameters(const std::map<std::string, std::string>& values) = 0;
  virtual bool init_config() = 0;
  virtual bool init_uuid(const std::string& text, bool check) = 0;
  virtual bool start() = 0;
  virtual void stop() = 0;
  virtual bool is_configured() const = 0;
  virtual void simple_start() = 0;
  virtual void stop_running() = 0;
  virtual bool is_running() const = 0;
  virtual void control_thread_run() = 0;
  virtual void tick() = 0;
  virtual void wait_for_destroy_completion() = 0;
  virtual void save_app_statistics() = 0;
  virtual const std::string& get_program_data_product_dir() const = 0;
  virtual const std::string& get_uuid_str() const = 0;
  virtual const std::string& get_common_ims_queue_name() const = 0;
  virtual const std::string& get_app_name() const = 0;
  virtual const std::string& get_arg_app_path() const = 0;
  virtual const std::string& get_app_full_path() const = 0;
  virtual const std::string& get_app_full_dir() const = 0;
  virtual const std::string& get_app_exec_name() const = 0;
  virtual const std::string& get_current_dir() const = 0;
  virtual const std::string& get_user_name() const = 0;
  virtual const std::string& get_domain_name() const = 0;
  virtual void check_current_date_for_log() = 0;
};

}  // namespace zr
