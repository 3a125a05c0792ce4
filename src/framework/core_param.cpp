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
  table[1] = b("log_file_enable", "true", "Enable/disable logging to file");
  table[2] = b("log_vs_enable", "false", "Enable/disable logging to MS Visual Studio debug output");
  table[3] = b("log_console_enable", "true", "Enable/disable logging to console (terminal)");
  table[4] = b("log_stdout_dumped", "false", "Enable/disable stdout dump to log file");
  table[5] = b("log_debug_info", "false", "Enable/disable debug mode fot log system");
  table[6] = b("log_func_name", "false", "Enable/disable showing function name in log file");
  table[7] = b("log_thread_id", "false", "Enable/disable showing thread ID in log file");
  table[8] = b("log_time", "true", "Enable/disable showing log time in log file");
  table[9] = b("log_global_time", "false", "Enable/disable showing log global time in log file");
  table[10] = b("log_os_ext_folder", "false", "Use extra OS folder");
  table[12] = s("log_console_output_level", "info", "Log level for console output (trace, debug, info, notice, warning..)");
  table[13] = s("log_file_output_level", "info", "Log level for file output (trace, debug, info, notice, warning..)");
  table[14] = s("log_syslog_output_level", "info", "Log level for syslog (trace, debug, info, notice, warning..)");
  table[15] = s("log_file_folder", "logs", "Relative path to log folder");
  table[17] = s("syslog_server", "", "IP address or hostname of linux syslog server");
  table[18] = b("show_file_load_info", "false", "Show input file loading information");
  table[19] = b("show_parameters", "false", "Show all parameters");
  table[20] = b("show_parameters_help", "false", "Show help (description) for all parameters");
  table[21] = s("input_cnf_file", "", "Input CNF (or WCNF) file for all (max)SAT algorithms");
  table[22] = s("input_lp_file", "", "Input LP (lp, mps, zrlp) file for all LP algorithms (Linear programming)");
  table[23] = s("input_pcs_file", "", "Input PCS file for parameters in <1+1> algorithm");
  table[24] = s("input_solut_file", "", "Input solution file of CNF file for verification");
  table[25] = b("cnf_storage_clean_clauses", "false", "Clauses into CNF storage will be cleared");
  table[26] = b("show_var_mapping", "false", "Show variables mapping (index - name) when saving CNF file");
  table[27] = b("py_module_mode", "false", "Python module mode (*.PYD, *.SO): <import korvel>");
  table[28] = b("witness_interpreter_use", "false", "Enable/disable using witness interpreter");
  manager.merge_map(table);
}

}  // namespace zr
