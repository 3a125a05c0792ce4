/*
 * Gives the ULMO parameters their numeric ids and declares the function that registers them. Code
 * refers to a parameter by its pid constant, while init_map ties the same constant to a textual
 * name, default and range. The two must stay in step, as an id is the key of the registered entry.
 */
#pragma once
// Parameter table of the ULMO family (ids 301-355, names "ulmo.*").
#include "framework/param_store.hpp"
#include "formats/parser_params.hpp"

namespace zr::store { class i_param_manager; }

namespace zr::ulmo {

namespace pid {
// The LP-parser entries (linear_parser_verbose_mode ...) come from formats/parser_params.hpp.
inline constexpr store::param algorithm_enable = 301;
inline constexpr store::param dual_price_prior_norm = 302;
inline constexpr store::param init_devex_col_norms = 303;
inline constexpr store::param perturb_costs_in_dual = 307;
inline constexpr store::param show_basis = 309;
inline constexpr store::param show_input_data = 310;
inline constexpr store::param show_result_stat = 311;
inline constexpr store::param show_solution_progress = 312;
inline constexpr store::param singleton_col_init_basis = 313;
inline constexpr store::param solution_verify = 314;
inline constexpr store::param solut_only_non_zeros = 315;
inline constexpr store::param use_dual_simplex = 316;
inline constexpr store::param use_random_generator = 317;
inline constexpr store::param use_scaling = 318;
// The integer parameters start here and run up to 327.
inline constexpr store::param basis_refactor_period = 319;
inline constexpr store::param devex_weight_reset_period = 320;
inline constexpr store::param iter_display_frequency = 321;
inline constexpr store::param iteration_limit = 322;
inline constexpr store::param lu_fact_markow_zlatev_param = 323;
inline constexpr store::param reoptimization_limit = 324;
inline constexpr store::param simplex_random_seed = 325;
inline constexpr store::param sp_mat_zero_count_limit = 326;
inline constexpr store::param verbose_level = 327;
// From here up to 347 the parameters are floating-point numbers: tolerances, thresholds, ratios
// and the time limit.
inline constexpr store::param constraint_check_tolerance = 328;
inline constexpr store::param degen_ministep_factor = 329;
inline constexpr store::param drop_tolerance = 330;
inline constexpr store::param dual_feasib_tolerance = 331;
inline constexpr store::param dual_small_pivot_threshold = 332;
inline constexpr store::param harris_tolerance_ratio = 333;
inline constexpr store::param initial_condition_thresholds = 334;
inline constexpr store::param lu_fact_singular_threshold = 335;
inline constexpr store::param lu_fact_pivot_threshold = 336;
inline constexpr store::param min_acceptable_pivot = 337;
inline constexpr store::param primal_feasib_tolerance = 338;
inline constexpr store::param primal_small_pivot_threshold = 339;
inline constexpr store::param ratio_test_zero_threshold = 340;
inline constexpr store::param recomp_edges_norm_threshold = 341;
inline constexpr store::param recomp_reduc_costs_threshold = 342;
inline constexpr store::param refactor_threshold = 343;
inline constexpr store::param relate_max_cost_perturb = 344;
inline constexpr store::param relat_cost_perturb = 345;
inline constexpr store::param solut_feasib_tolerance = 346;
inline constexpr store::param time_limit = 347;
// The remaining ids are strings, registered without bounds.
inline constexpr store::param feasibility_rule = 348;
inline constexpr store::param initial_basis_rule = 349;
inline constexpr store::param optimization_rule = 350;
inline constexpr store::param update_basis_rule = 351;
inline constexpr store::param write_solution_prefix = 352;
inline constexpr store::param write_solution_dir = 353;
inline constexpr store::param statistics_prefix = 354;
inline constexpr store::param statistics_dir = 355;
}  // namespace pid

// Holds no state; it only gives the registration function a scope.
struct ulmo_param {
  // The manager is taken by non-const reference because the call adds entries to it. Run it before
  // looking up any "ulmo." parameter.
  static void init_map(store::i_param_manager& manager);
};

}  // namespace zr::ulmo
