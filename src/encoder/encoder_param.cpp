/*
 * Builds the encoder's table of parameter descriptions, keyed by numeric id, and hands it to the
 * parameter manager in a single merge. Two small helpers supply the bounds and value type that the
 * flags and the thread counts share, while the one text parameter is described in full. Defaults
 * and bounds are written as strings whatever the value type, and the table itself is local to the
 * call.
 */
#include "encoder/encoder_param.hpp"

#include <map>

namespace zr::enc {

// A new parameter needs an id in pid and an entry here. Entries are assigned by id, so a second
// one under the same id would replace the first without any error.
void encoder_param::init_map(store::i_param_manager& manager) {
  using store::param_desc;
  using store::value_type;
  // For a flag, "false" and "true" fill the two places where an integer has its lower and upper
  // bound.
  const auto b = [](const char* name, const char* def, const char* desc) {
    return param_desc(name, def, "false", "true", value_type::bool_t, desc, false);
  };
  // The range 1 to 64 is fixed in the helper, so an integer with other limits needs its own
  // param_desc.
  const auto i = [](const char* name, const char* def, const char* desc) {
    return param_desc(name, def, "1", "64", value_type::int_t, desc, false);
  };
  // The map sorts by id, so the order of the lines below has no effect.
  std::map<store::param, param_desc> t;
  t[pid::encoder_enable] = b("encd.encoder_enable", "true", "Enable/disable ZR encoder");
  t[pid::result_to_file] = b("encd.result_to_file", "false", "Saving W/CNF result to file (in <logs> folder)");
  t[pid::var_indexes_to_file] = b("encd.var_indexes_to_file", "false", "Saving indexes of variables to file (in <logs> folder)");
  t[pid::constraint_ids_to_file] = b("encd.constraint_ids_to_file", "false", "Saving constraint identifiers to file (in <logs> folder)");
  t[pid::hard_constr_to_file] = b("encd.hard_constr_to_file", "false", "Saving hard constraints to file (in <logs> folder)");
  t[pid::soft_constr_to_file] = b("encd.soft_constr_to_file", "false", "Saving soft constraints to file (in <logs> folder)");
  t[pid::enable_simplification] = b("encd.enable_simplification", "false", "Enable/disable formula simplification");
  t[pid::enable_tseytin] = b("encd.enable_tseytin", "true", "Enable/disable Tseytin transformation for formula");
  t[pid::debug_mode_use] = b("encd.debug_mode_use", "false", "Force use of debug mode");
  t[pid::show_expression] = b("encd.show_expression", "false", "Show in log all input expression and foralls");
  t[pid::clear_compiles_after_generat] = b("encd.clear_compiles_after_generat", "true", "Clear compiles data after CNF generation");
  t[pid::multithreading_auto] = b("encd.multithreading_auto", "true", "Multithreading in automatic mode");
  t[pid::create_aux_var_names] = b("encd.create_aux_var_names", "false", "Creation auxiliary variable names (bx, pb) in CNF comments");
  t[pid::metrics_to_log] = b("encd.metrics_to_log", "false", "Output all metrics to common log");
  t[pid::metrics_to_file] = b("encd.metrics_to_file", "false", "Saving all metrics to metrics file (in <logs> folder)");
  // A text has no bounds, hence the two empty strings. The level names appear only in the
  // description, so this entry does not itself restrict the value to them.
  t[pid::metrics_log_level] = param_desc("encd.metrics_log_level", "none", "", "", value_type::string_t,
                      "Logging level for ZR encoder metrics (none, generation_info, generation_detail, "
                      "generation_deep, debug, deep_debug)",
                      false);
  t[pid::generate_ast_threads] = i("encd.generate_ast_threads", "1", "Number of threads generating AST");
  t[pid::checking_ast_threads] = i("encd.checking_ast_threads", "1", "Number of threads checking AST");
  t[pid::generate_forall_threads] = i("encd.generate_forall_threads", "1", "Number of threads generating foralls");
  t[pid::generate_template_threads] = i("encd.generate_template_threads", "1", "Number of threads generating templates");
  t[pid::generate_constraint_threads] = i("encd.generate_constraint_threads", "1", "Number of threads generating constraints");
  // Has to stay last: entries assigned after the merge would not be part of what the manager is
  // given.
  manager.merge_map(t);
}

}  // namespace zr::enc
