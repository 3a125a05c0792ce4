/*
 * Gives compile-time names to some of the parameter ids and declares the function that registers
 * the full set. Ids without a name here, such as 302, appear just as rows in the table that
 * init_map builds.
 */
#pragma once
// Parameter table of the ULMO family (ids 301-355, names "ulmo.*").
#include "framework/param_store.hpp"

namespace zr::store { class i_param_manager; }

namespace zr::ulmo {

namespace pid {
// Each number repeats an id from the table by hand and nothing checks the pair, so renumbering a
// row means changing the constant too. Being inline, the constants can be included in many source
// files and still have one definition.
inline constexpr store::param algorithm_enable = 301;
inline constexpr store::param perturb_costs_in_dual = 307;
inline constexpr store::param saving_statistics = 308;
inline constexpr store::param show_solution_progress = 312;
inline constexpr store::param solut_only_non_zeros = 315;
inline constexpr store::param use_dual_simplex = 316;
inline constexpr store::param use_scaling = 318;
// The table gives this id and the next three the int type.
inline constexpr store::param basis_refactor_period = 319;
inline constexpr store::param iter_display_frequency = 321;
inline constexpr store::param iteration_limit = 322;
inline constexpr store::param verbose_level = 327;
// From here to time_limit the ids are doubles.
inline constexpr store::param constraint_check_tolerance = 328;
inline constexpr store::param drop_tolerance = 330;
inline constexpr store::param dual_feasib_tolerance = 331;
inline constexpr store::param harris_tolerance_ratio = 333;
inline constexpr store::param lu_fact_singular_threshold = 335;
inline constexpr store::param lu_fact_pivot_threshold = 336;
inline constexpr store::param min_acceptable_pivot = 337;
inline constexpr store::param primal_feasib_tolerance = 338;
inline constexpr store::param ratio_test_zero_threshold = 340;
inline constexpr store::param solut_feasib_tolerance = 346;
inline constexpr store::param time_limit = 347;
// From here on the values are strings.
inline constexpr store::param feasibility_rule = 348;
inline constexpr store::param initial_basis_rule = 349;
inline constexpr store::param optimization_rule = 350;
inline constexpr store::param update_basis_rule = 351;
inline constexpr store::param write_solution_prefix = 352;
inline constexpr store::param write_solution_dir = 353;
inline constexpr store::param statistics_prefix = 354;
inline constexpr store::param statistics_dir = 355;
}  // namespace pid

// Holds no state, so init_map is called without an object.
struct ulmo_param {
  static void init_map(store::i_param_manager& manager);
};

}  // namespace zr::ulmo
