#include "framework/core_param.hpp"

namespace zr {

void core_param::init_map(store::i_param_manager& manager) {
  using store::param_desc;
  using store::value_type;
  const auto b = [](const char* name, const char* def, const char* desc) {
    return param_desc(name, def, "false", "true", value_type::bool_t, desc, false);
  };
  const auto s = [](const char* name, const char* def, const char* desc) {
    return param_desc(name, def, "", "", value_type::string_t, desc, false);
  };
  std::map<store::param, param_desc> table;
  table[core_ids::log_file_enable] = b("log_file_enable", "true", "Enable/disable logging to file");
  table[core_ids::log_vs_enable] = b("log_vs_enable", "false", "Enable/disable logging to MS Visual Studio debug output");
  table[core_ids::log_console_enable] = b("log_console_enable", "true", "Enable/disable logging to console (terminal)");
  table[core_ids::log_stdout_dumped] = b("log_stdout_dumped", "false", "Enable/disable stdout dump to log file");
  table[core_ids::log_debug_info] = b("log_debug_info", "false", "Enable/disable debug mode fot log system");
  table[core_ids::log_func_name] = b("log_func_name", "false", "Enable/disable showing function name in log file");
  table[core_ids::log_thread_id] = b("log_thread_id", "false", "Enable/disable showing thread ID in log file");
  table[core_ids::log_time] = b("log_time", "true", "Enable/disable showing log time in log file");
  table[core_ids::log_global_time] = b("log_global_time", "false", "Enable/disable showing log global time in log file");
  table[core_ids::log_os_ext_folder] = b("log_os_ext_folder", "false", "Use extra OS folder");
  table[core_ids::log_console_output_level] = s("log_console_output_level", "info", "Log level for console output (trace, debug, info, notice, warning..)");
  table[core_ids::log_file_output_level] = s("log_file_output_level", "info", "Log level for file output (trace, debug, info, notice, warning..)");
  table[core_ids::log_syslog_output_level] = s("log_syslog_output_level", "info", "Log level for syslog (trace, debug, info, notice, warning..)");
  table[core_ids::log_file_folder] = s("log_file_folder", "logs", "Relative path to log folder");
  table[core_ids::syslog_server] = s("syslog_server", "", "IP address or hostname of linux syslog server");
  table[core_ids::show_file_load_info] = b("show_file_load_info", "false", "Show input file loading information");
  table[core_ids::show_parameters] = b("show_parameters", "false", "Show all parameters");
  table[core_ids::show_parameters_help] = b("show_parameters_help", "false", "Show help (description) for all parameters");
  table[core_ids::input_cnf_file] = s("input_cnf_file", "", "Input CNF (or WCNF) file for all (max)SAT algorithms");
  table[core_ids::input_lp_file] = s("input_lp_file", "", "Input LP (lp, mps, zrlp) file for all LP algorithms (Linear programming)");
  table[core_ids::input_pcs_file] = s("input_pcs_file", "", "Input PCS file for parameters in <1+1> algorithm");
  table[core_ids::input_solut_file] = s("input_solut_file", "", "Input solution file of CNF file for verification");
  table[core_ids::cnf_storage_clean_clauses] = b("cnf_storage_clean_clauses", "false", "Clauses into CNF storage will be cleared");
  table[core_ids::show_var_mapping] = b("show_var_mapping", "false", "Show variables mapping (index - name) when saving CNF file");
  table[core_ids::py_module_mode] = b("py_module_mode", "false", "Python module mode (*.PYD, *.SO): <import korvel>");
  table[core_ids::witness_interpreter_use] = b("witness_interpreter_use", "false", "Enable/disable using witness interpreter");
  manager.merge_map(table);
}

}  // namespace zr
