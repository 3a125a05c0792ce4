#pragma once
// The dizo.* parameter table (ids 6001-6059). Every consumer reads its parameter by id when it runs;
// nothing is cached, so a value set between two runs is seen by the next run.
#include "framework/param_store.hpp"

namespace zr::store { class i_param_manager; }

namespace ppl::dizo_param {

// Ids, named after the parameter without its "dizo." prefix.
enum id : zr::store::param {
  algorithm_enable = 6001,
  apply_res_immediat_sequent = 6002,
  use_abs_feasibility = 6003,
  bound_relax = 6004,
  calculate_basis_for_dual = 6005,
  constraint_propagat_parall = 6006,
  coef_strengthening_parall = 6007,
  dual_fix_infinity_allowed = 6008,
  dual_fix_parall = 6009,
  implied_integer_parall = 6010,
  parall_cols_symmetry_mode = 6011,
  verify_veripb = 6012,
  remove_slack_vars = 6013,
  simple_probing_parall = 6014,
  simple_substitut_parall = 6015,
  simplify_inequalit_parall = 6016,
  substitut_bin_ints = 6017,
  show_stat = 6018,
  validat_every_postsolv_step = 6019,
  clique_merging_enabled = 6020,
  component_max_int = 6021,
  detect_lin_depend = 6022,
  dual_reduct_mode = 6023,
  max_fillin_per_substitut = 6024,
  max_shift_per_row = 6025,
  max_consec_rounds_bound_chan = 6026,
  max_rounds = 6027,
  max_threads = 6028,
  presolve_cycles = 6029,
  prob_max_initial_badge_size = 6030,
  prob_min_badge_size = 6031,
  prob_max_badge_size = 6032,
  weaken_lp_var_bounds = 6033,
  veri_pb_propagat_mode = 6034,
  random_seed = 6035,
  max_reduction_seq = 6036,
  clique_max_edges_parall = 6037,
  clique_max_edges_sequen = 6038,
  clique_max_clique_size = 6039,
  clique_max_greedy_calls = 6040,
  clique_max_calls = 6041,
  abort_factor_fast = 6042,
  abort_factor_medium = 6043,
  abort_factor_exhaust = 6044,
  bound_tightening_offset = 6045,
  compress_factor = 6046,
  cycle_threshold = 6047,
  epsilon_tolerance = 6048,
  feasibility_tolerance = 6049,
  huge_value = 6050,
  lp_abort_factor_fast = 6051,
  lp_abort_factor_medium = 6052,
  lp_abort_factor_exhaust = 6053,
  markowitz_tolerance = 6054,
  min_abs_coeff = 6055,
  prob_min_cont_domain_red = 6056,
  sparsify_max_scale = 6057,
  time_limit = 6058,
  dualinfer_min_bound_red = 6059,
};

inline constexpr int option_count = 59;

// Registers the table with the parameter manager.
void init_map(zr::store::i_param_manager& manager);

// The current value, or the registered default when no manager of the current root holds it.
bool get_bool(zr::store::param id);
int get_int(zr::store::param id);
double get_double(zr::store::param id);

}  // namespace ppl::dizo_param
