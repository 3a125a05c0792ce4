#pragma once
// The formula encoder's parameter table (ids 201-221, prefix "encd.").
#include "framework/i_param_manager.hpp"

namespace zr::enc {

// Ids of the table, named after the parameter without its "encd." prefix.
namespace pid {
enum : store::param {
  encoder_enable = 201,
  result_to_file = 202,
  var_indexes_to_file = 203,
  constraint_ids_to_file = 204,
  hard_constr_to_file = 205,
  soft_constr_to_file = 206,
  enable_simplification = 207,
  enable_tseytin = 208,
  debug_mode_use = 209,
  show_expression = 210,
  clear_compiles_after_generat = 211,
  multithreading_auto = 212,
  create_aux_var_names = 213,
  metrics_to_log = 214,
  metrics_to_file = 215,
  metrics_log_level = 216,
  generate_ast_threads = 217,
  checking_ast_threads = 218,
  generate_forall_threads = 219,
  generate_template_threads = 220,
  generate_constraint_threads = 221,
};
}  // namespace pid

class encoder_param {
 public:
  static void init_map(store::i_param_manager& manager);
};

}  // namespace zr::enc
