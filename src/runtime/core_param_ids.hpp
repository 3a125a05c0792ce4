#pragma once
// Ids of the framework's own parameters (1-28, names without prefix). They live here, below
// the framework that registers them, because the runtime services read them too.
#include <cstdint>

namespace zr::core_ids {

enum : uint32_t {
  log_file_enable = 1,
  log_vs_enable = 2,
  log_console_enable = 3,
  log_stdout_dumped = 4,
  log_debug_info = 5,
  log_func_name = 6,
  log_thread_id = 7,
  log_time = 8,
  log_global_time = 9,
  log_os_ext_folder = 10,
  log_console_output_level = 12,
  log_file_output_level = 13,
  log_syslog_output_level = 14,
  log_file_folder = 15,
  syslog_server = 17,
  show_file_load_info = 18,
  show_parameters = 19,
  show_parameters_help = 20,
  input_cnf_file = 21,
  input_lp_file = 22,
  input_pcs_file = 23,
  input_solut_file = 24,
  cnf_storage_clean_clauses = 25,
  show_var_mapping = 26,
  py_module_mode = 27,
  witness_interpreter_use = 28,
};

}  // namespace zr::core_ids
