#pragma once
// The msat.* option table (ids 4001..4042) registered with the parameter manager, and typed
// readers that fall back to the table's defaults when no manager holds the option.
#include <string>

#include "framework/param_store.hpp"

namespace zr::store { class i_param_manager; }

namespace omsat {

// Option ids, named after the option without its "msat." prefix.
namespace opt {
enum id : zr::store::param {
  algorithm_enable = 4001,
  quiet_mode = 4002,
  profile_status = 4003,
  linear_search_bmo = 4004,
  core_g_reinit_solver = 4005,
  core_g_var_resolution = 4006,
  core_g_var_resolution_cg = 4007,
  core_g_relax_stratific = 4008,
  core_g_inc_var_resolut = 4009,
  prefatory_use = 4010,
  preprocess_use = 4011,
  preprocess_reconstruct = 4012,
  preprocess_minimize = 4013,
  print_soft = 4014,
  reset_timer_init_search = 4015,
  univ_wcnf_parser_use = 4016,
  use_c_solver = 4017,
  wbo_symmetry = 4018,
  witness_output = 4019,
  witness_in_file = 4020,
  witness_in_result_file = 4021,
  witness_binary_format = 4022,
  witness_hard_in_file = 4023,
  verbose_level = 4024,
  msat_algorithm_type = 4025,
  partition_strategy = 4026,
  graph_type = 4027,
  cardinality_encoding = 4028,
  amo_encoding = 4029,
  pb_encoding = 4030,
  wbo_formula_type = 4031,
  wbo_weight_strategy = 4032,
  wbo_symmetry_limit = 4033,
  core_g_linear_strategy = 4034,
  preprocess_min_strategy = 4035,
  weight_scale_level = 4036,
  core_g_phase_limit = 4037,
  global_time_limit = 4038,
  preprocess_build_time = 4039,
  iter_exp_time_factor = 4040,
  preprocess_techniques = 4041,
  print_unsat_soft_file = 4042,
};
}  // namespace opt

class msat_param {
 public:
  static constexpr zr::store::param first_id = 4001;
  static constexpr zr::store::param last_id = 4042;
  // Registers the 42 descriptors in one merge; ids already held stay as they are.
  static void init_map(zr::store::i_param_manager& manager);
};

// Current values; the table default when the option is not registered.
bool get_bool(zr::store::param id);
int get_int(zr::store::param id);
double get_double(zr::store::param id);
std::string get_string(zr::store::param id);

}  // namespace omsat
