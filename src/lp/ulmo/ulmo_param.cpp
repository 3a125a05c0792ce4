/*
 * Builds a table of 55 solver settings, ids 301 to 355, and hands it to a parameter manager in a
 * single call. Each row is plain text plus a type tag, so the defaults and bounds stay as strings
 * here and no number is parsed in this code. The rows are turned into descriptors in a local map
 * keyed by id, with the family prefix put before each name, and that map is then merged into the
 * manager. Nothing is kept between calls except the constant table.
 */
#include "lp/ulmo/ulmo_param.hpp"

#include <map>

#include "framework/i_param_manager.hpp"

namespace zr::ulmo {

// Registers the whole family with the manager it is given. The row table is built once and reused,
// while the map is built afresh on each call, so a later call passes the same ids and the same
// descriptors again.
void ulmo_param::init_map(store::i_param_manager& manager) {
  using store::value_type;
  // The four aliases fill the type column of the table. The tag has to agree with the text in the
  // default and bound columns, because the compiler sees only strings there and accepts a row such
  // as "64" tagged as bool.
  constexpr auto B = value_type::bool_t;
  constexpr auto I = value_type::int_t;
  constexpr auto D = value_type::double_t;
  constexpr auto S = value_type::string_t;
  // One row shape serves all four value types because default, lower and upper bound are text.
  // Rows are filled by position, and name, default and both bounds share the type const char*, so
  // two swapped columns still compile. The pointers refer to string literals, which live as long
  // as the program, so a row owns nothing.
  struct row { store::param id; const char* name; const char* def; const char* lo; const char* hi; value_type t; const char* desc; };
  // Ids run without gaps, grouped by type: 301-318 bool, 319-327 int, 328-347 double and 348-355
  // string. Ids must be unique, since the map below would silently keep just the later of two rows
  // with the same id. Bool rows span "false" to "true", and string rows leave both bounds empty
  // because text has no range. A default may sit on its own bound: iteration_limit starts at its
  // maximum of 1000000000, and time_limit has "1e300" against "1e+300", two spellings of one
  // number.
  static const row table[] = {
      {301, "algorithm_enable", "false", "false", "true", B, "Enable/disable ULMO simplex linear programming algorithm"},
      {302, "dual_price_prior_norm", "false", "false", "true", B, "Using prioritization norm-based pricing in dual simplex"},
      {303, "init_devex_col_norms", "true", "false", "true", B, "Using initialization devex weights with column norms"},
      {304, "linear_parser_verbose_mode", "false", "false", "true", B, "Enable/disable verbose logging mode for all Linear parsers"},
      {305, "mpsc_out_mps_file_saving", "false", "false", "true", B, "Enable saving MPS output file from MPSC file"},
      {306, "mps_int_vars_as_binary", "true", "false", "true", B, "Treat integer variables without given upper bound as binary [0,1]"},
      {307, "perturb_costs_in_dual", "false", "false", "true", B, "Using perturbation costs in dual simplex to avoid cycling"},
      {308, "saving_statistics", "false", "false", "true", B, "Enable/disable statistics saving"},
      {309, "show_basis", "false", "false", "true", B, "Show basis in simplex method"},
      {310, "show_input_data", "false", "false", "true", B, "Show input data in simplex method"},
      {311, "show_result_stat", "false", "false", "true", B, "Show resulting statistics and solution of simplex method"},
      {312, "show_solution_progress", "true", "false", "true", B, "Show solving in simplex method"},
      {313, "singleton_col_init_basis", "true", "false", "true", B, "Using exploit singleton columns when building initial basis"},
      {314, "solution_verify", "false", "false", "true", B, "Verify (check) solution after solving"},
      {315, "solut_only_non_zeros", "false", "false", "true", B, "Write only non-zero answer values to solution file"},
      {316, "use_dual_simplex", "true", "false", "true", B, "Using dual simplex method instead of primal simplex"},
      {317, "use_random_generator", "true", "false", "true", B, "Using random number generator to solve problem"},
      {318, "use_scaling", "false", "false", "true", B, "Using scaling for LP model"},
      {319, "basis_refactor_period", "64", "1", "10000", I, "Number of basis updates before forcing a full refactorization"},
      {320, "devex_weight_reset_period", "150", "1", "10000", I, "Number of updates after which devex weights are reset to initial values"},
      {321, "iter_display_frequency", "1000", "1", "1000000", I, "Frequency of displaying solution iterations (1 = every iteration)"},
      {322, "iteration_limit", "1000000000", "1", "1000000000", I, "Simplex iterations limit"},
      {323, "lu_fact_markow_zlatev_param", "3", "1", "10", I, "Markowitz-zlatev parameter for LU-factorization"},
      {324, "reoptimization_limit", "64", "1", "10000", I, "Maximum number of reoptimization cycles allowed"},
      {325, "simplex_random_seed", "25", "0", "1000000000", I, "Simplex algorithm random seed"},
      {326, "sp_mat_zero_count_limit", "1000", "0", "1000000", I, "Limit of zero cells in sparse matrix at which all these cells are removed (0 = immediately)"},
      {327, "verbose_level", "0", "0", "3", I, "Verbose level for log messages"},
      {328, "constraint_check_tolerance", "1e-4", "1e-20", "1e10", D, "Checking tolerance of constraint and variable bounds"},
      {329, "degen_ministep_factor", "0.01", "0.0", "1.0", D, "Step size factor for handling degenerate pivots"},
      {330, "drop_tolerance", "1e-14", "1e-20", "1.0", D, "Threshold for dropping small values during numerical cleanup"},
      {331, "dual_feasib_tolerance", "1e-8", "1e-20", "1.0", D, "Tolerance for dual feasibility checks during iterations"},
      {332, "dual_small_pivot_threshold", "1e-4", "1e-20", "1.0", D, "Threshold for detecting small pivots in dual simplex"},
      {333, "harris_tolerance_ratio", "0.5", "0.0", "1.0", D, "Ratio parameter for Harris two-pass ratio test"},
      {334, "initial_condition_thresholds", "1e50", "1.0", "1e100", D, "Maximum allowed condition number for initial basis"},
      {335, "lu_fact_singular_threshold", "1e-10", "1e-20", "1.0", D, "Singular threshold for LU-factorization (Absolute minimum accepted pivot magnitude)"},
      {336, "lu_fact_pivot_threshold", "1e-2", "1e-20", "1.0", D, "Pivot threshold for LU-factorization (Relative stability threshold for Markowitz pivot candidates)"},
      {337, "min_acceptable_pivot", "1e-6", "1e-20", "1.0", D, "Minimum absolute value for a pivot element to be considered valid"},
      {338, "primal_feasib_tolerance", "1e-8", "1e-20", "1.0", D, "Tolerance for primal feasibility checks during iterations"},
      {339, "primal_small_pivot_threshold", "1e-6", "1e-20", "1.0", D, "Threshold for detecting small pivots in primal simplex"},
      {340, "ratio_test_zero_threshold", "1e-9", "1e-20", "1.0", D, "Threshold for treating a ratio test denominator as zero"},
      {341, "recomp_edges_norm_threshold", "100.0", "0.0", "1e10", D, "Threshold for recomputing edge norms from scratch"},
      {342, "recomp_reduc_costs_threshold", "1e-8", "1e-20", "1.0", D, "Threshold for recomputing reduced costs from scratch"},
      {343, "refactor_threshold", "1e-9", "1e-20", "1.0", D, "Threshold for triggering basis refactorization based on numerical quality"},
      {344, "relate_max_cost_perturb", "1e-7", "1e-20", "1.0", D, "Maximum relative cost perturbation allowed"},
      {345, "relat_cost_perturb", "1e-5", "1e-20", "1.0", D, "Relative magnitude of cost perturbation for dual simplex"},
      {346, "solut_feasib_tolerance", "1e-6", "1e-20", "1.0", D, "Tolerance for checking if a solution satisfies all constraints"},
      {347, "time_limit", "1e300", "0.0", "1e+300", D, "ULMO algorithm time limit (in seconds)"},
      {348, "feasibility_rule", "steepest_edge", "", "", S, "Pricing rule for selecting entering variable in feasibility phase"},
      {349, "initial_basis_rule", "triangular", "", "", S, "Algorithm for constructing the initial basis (none, bixby, triang, maros)"},
      {350, "optimization_rule", "steepest_edge", "", "", S, "Pricing rule for selecting entering variable in optimization phase"},
      {351, "update_basis_rule", "product_form", "", "", S, "Method for updating the basis factorization after each pivot"},
      {352, "write_solution_prefix", "solut", "", "", S, "Prefix for solution file name (default = <solut>)"},
      {353, "write_solution_dir", "", "", "", S, "Folder for output solution file"},
      {354, "statistics_prefix", "stat", "", "", S, "Prefix for statistics file name (default = <stat>"},
      {355, "statistics_dir", "", "", "", S, "Folder for statistics file"},
  };
  // Keyed by id, so the descriptors end up in ascending id order whatever the order of the rows.
  std::map<store::param, store::param_desc> map;
  // The name is built from a std::string because two character pointers can't be joined with +.
  // Row 319, for example, becomes key 319 with the name "ulmo.basis_refactor_period", default
  // "64", bounds "1" and "10000" and the int tag. The last constructor argument is false for every
  // row, so a setting that needs another value there would need a new column.
  for (const row& r : table)
    map[r.id] = store::param_desc(std::string("ulmo.") + r.name, r.def, r.lo, r.hi, r.t, r.desc, false);
  // Merging comes after the loop so that the manager receives the complete set at once. The map is
  // local and is destroyed when the function returns.
  manager.merge_map(map);
}

}  // namespace zr::ulmo
