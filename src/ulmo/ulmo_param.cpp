/*
 * Turns a static table of ULMO parameters into descriptors and hands them to the framework's
 * parameter manager in one call. Each row joins a numeric id from the pid namespace to a short
 * name, a default, a lower and an upper bound, a value type and a help text. The rows are copied
 * into a map keyed by id, the names get their "ulmo." prefix on the way, and the finished map is
 * merged into the manager. No parameter value is read or applied here: the code only declares what
 * exists and within which limits.
 */
#include "ulmo/ulmo_param.hpp"

#include <map>
#include <string>

#include "framework/i_param_manager.hpp"

namespace zr::ulmo {

// Works in three steps: the table, a local map built from it, and the merge. To add a parameter,
// declare its id in pid and add a row here; an id without a row is never registered by this
// function. Calling it again builds an equal map, since the table is constant and the map starts
// empty each time.
void ulmo_param::init_map(store::i_param_manager& manager) {
  using store::value_type;
  // One-letter aliases keep each table row on a single line. Boolean rows spell their default and
  // bounds as the words false and true, not as 0 and 1.
  constexpr auto B = value_type::bool_t;
  // Integer rows write plain decimal digits. The largest bound used is 1000000000, which still
  // fits a signed 32-bit integer (maximum 2147483647); keep that in mind before raising a limit.
  constexpr auto I = value_type::int_t;
  // Floating-point rows may use exponent form, so 1e-8 and 100.0 are both fine. Tolerances mostly
  // start at 1e-20 instead of 0, which keeps zero itself outside their range.
  constexpr auto D = value_type::double_t;
  // String rows leave both bounds empty because a text has no range. Where only certain words make
  // sense, as for initial_basis_rule, the table can say so only in the help text.
  constexpr auto S = value_type::string_t;
  // The rows are filled by position, and five of the fields are const char*. Swapping a default
  // with a bound, or a name with a help text, therefore compiles without a complaint, so check the
  // order id, name, default, low, high, type, help when editing.
  struct row { store::param id; const char* name; const char* def; const char* lo; const char* hi; value_type t; const char* desc; };
  // Rows are grouped by type: booleans, integers, floating-point numbers, then strings. The order
  // has no effect on the result, because the map sorts by id. Being static, the table is built
  // once and its pointers refer to string literals that live as long as the program. Each numeric
  // default lies within its own bounds, sometimes on the edge: iteration_limit defaults to its
  // upper bound. Keep this true when changing either one.
  static const row table[] = {
      {pid::algorithm_enable, "algorithm_enable", "false", "false", "true", B, "Enable/disable ULMO simplex linear programming algorithm"},
      {pid::dual_price_prior_norm, "dual_price_prior_norm", "false", "false", "true", B, "Using prioritization norm-based pricing in dual simplex"},
      {pid::init_devex_col_norms, "init_devex_col_norms", "true", "false", "true", B, "Using initialization devex weights with column norms"},
      {pid::linear_parser_verbose_mode, "linear_parser_verbose_mode", "false", "false", "true", B, "Enable/disable verbose logging mode for all Linear parsers"},
      {pid::mpsc_out_mps_file_saving, "mpsc_out_mps_file_saving", "false", "false", "true", B, "Enable saving MPS output file from MPSC file"},
      {pid::mps_int_vars_as_binary, "mps_int_vars_as_binary", "true", "false", "true", B, "Treat integer variables without given upper bound as binary [0,1]"},
      {pid::perturb_costs_in_dual, "perturb_costs_in_dual", "false", "false", "true", B, "Using perturbation costs in dual simplex to avoid cycling"},
      {pid::saving_statistics, "saving_statistics", "false", "false", "true", B, "Enable/disable statistics saving"},
      {pid::show_basis, "show_basis", "false", "false", "true", B, "Show basis in simplex method"},
      {pid::show_input_data, "show_input_data", "false", "false", "true", B, "Show input data in simplex method"},
      {pid::show_result_stat, "show_result_stat", "false", "false", "true", B, "Show resulting statistics and solution of simplex method"},
      {pid::show_solution_progress, "show_solution_progress", "true", "false", "true", B, "Show solving in simplex method"},
      {pid::singleton_col_init_basis, "singleton_col_init_basis", "true", "false", "true", B, "Using exploit singleton columns when building initial basis"},
      {pid::solution_verify, "solution_verify", "false", "false", "true", B, "Verify (check) solution after solving"},
      {pid::solut_only_non_zeros, "solut_only_non_zeros", "false", "false", "true", B, "Write only non-zero answer values to solution file"},
      {pid::use_dual_simplex, "use_dual_simplex", "true", "false", "true", B, "Using dual simplex method instead of primal simplex"},
      {pid::use_random_generator, "use_random_generator", "true", "false", "true", B, "Using random number generator to solve problem"},
      {pid::use_scaling, "use_scaling", "false", "false", "true", B, "Using scaling for LP model"},
      {pid::basis_refactor_period, "basis_refactor_period", "64", "1", "10000", I, "Number of basis updates before forcing a full refactorization"},
      {pid::devex_weight_reset_period, "devex_weight_reset_period", "150", "1", "10000", I, "Number of updates after which devex weights are reset to initial values"},
      {pid::iter_display_frequency, "iter_display_frequency", "1000", "1", "1000000", I, "Frequency of displaying solution iterations (1 = every iteration)"},
      {pid::iteration_limit, "iteration_limit", "1000000000", "1", "1000000000", I, "Simplex iterations limit"},
      {pid::lu_fact_markow_zlatev_param, "lu_fact_markow_zlatev_param", "3", "1", "10", I, "Markowitz-zlatev parameter for LU-factorization"},
      {pid::reoptimization_limit, "reoptimization_limit", "64", "1", "10000", I, "Maximum number of reoptimization cycles allowed"},
      {pid::simplex_random_seed, "simplex_random_seed", "25", "0", "1000000000", I, "Simplex algorithm random seed"},
      {pid::sp_mat_zero_count_limit, "sp_mat_zero_count_limit", "1000", "0", "1000000", I, "Limit of zero cells in sparse matrix at which all these cells are removed (0 = immediately)"},
      {pid::verbose_level, "verbose_level", "0", "0", "3", I, "Verbose level for log messages"},
      {pid::constraint_check_tolerance, "constraint_check_tolerance", "1e-4", "1e-20", "1e10", D, "Checking tolerance of constraint and variable bounds"},
      {pid::degen_ministep_factor, "degen_ministep_factor", "0.01", "0.0", "1.0", D, "Step size factor for handling degenerate pivots"},
      {pid::drop_tolerance, "drop_tolerance", "1e-14", "1e-20", "1.0", D, "Threshold for dropping small values during numerical cleanup"},
      {pid::dual_feasib_tolerance, "dual_feasib_tolerance", "1e-8", "1e-20", "1.0", D, "Tolerance for dual feasibility checks during iterations"},
      {pid::dual_small_pivot_threshold, "dual_small_pivot_threshold", "1e-4", "1e-20", "1.0", D, "Threshold for detecting small pivots in dual simplex"},
      {pid::harris_tolerance_ratio, "harris_tolerance_ratio", "0.5", "0.0", "1.0", D, "Ratio parameter for Harris two-pass ratio test"},
      {pid::initial_condition_thresholds, "initial_condition_thresholds", "1e50", "1.0", "1e100", D, "Maximum allowed condition number for initial basis"},
      {pid::lu_fact_singular_threshold, "lu_fact_singular_threshold", "1e-10", "1e-20", "1.0", D, "Singular threshold for LU-factorization (Absolute minimum accepted pivot magnitude)"},
      {pid::lu_fact_pivot_threshold, "lu_fact_pivot_threshold", "1e-2", "1e-20", "1.0", D, "Pivot threshold for LU-factorization (Relative stability threshold for Markowitz pivot candidates)"},
      {pid::min_acceptable_pivot, "min_acceptable_pivot", "1e-6", "1e-20", "1.0", D, "Minimum absolute value for a pivot element to be considered valid"},
      {pid::primal_feasib_tolerance, "primal_feasib_tolerance", "1e-8", "1e-20", "1.0", D, "Tolerance for primal feasibility checks during iterations"},
      {pid::primal_small_pivot_threshold, "primal_small_pivot_threshold", "1e-6", "1e-20", "1.0", D, "Threshold for detecting small pivots in primal simplex"},
      {pid::ratio_test_zero_threshold, "ratio_test_zero_threshold", "1e-9", "1e-20", "1.0", D, "Threshold for treating a ratio test denominator as zero"},
      {pid::recomp_edges_norm_threshold, "recomp_edges_norm_threshold", "100.0", "0.0", "1e10", D, "Threshold for recomputing edge norms from scratch"},
      {pid::recomp_reduc_costs_threshold, "recomp_reduc_costs_threshold", "1e-8", "1e-20", "1.0", D, "Threshold for recomputing reduced costs from scratch"},
      {pid::refactor_threshold, "refactor_threshold", "1e-9", "1e-20", "1.0", D, "Threshold for triggering basis refactorization based on numerical quality"},
      {pid::relate_max_cost_perturb, "relate_max_cost_perturb", "1e-7", "1e-20", "1.0", D, "Maximum relative cost perturbation allowed"},
      {pid::relat_cost_perturb, "relat_cost_perturb", "1e-5", "1e-20", "1.0", D, "Relative magnitude of cost perturbation for dual simplex"},
      {pid::solut_feasib_tolerance, "solut_feasib_tolerance", "1e-6", "1e-20", "1.0", D, "Tolerance for checking if a solution satisfies all constraints"},
      {pid::time_limit, "time_limit", "1e300", "0.0", "1e+300", D, "ULMO algorithm time limit (in seconds)"},
      {pid::feasibility_rule, "feasibility_rule", "steepest_edge", "", "", S, "Pricing rule for selecting entering variable in feasibility phase"},
      {pid::initial_basis_rule, "initial_basis_rule", "triangular", "", "", S, "Algorithm for constructing the initial basis (none, bixby, triang, maros)"},
      {pid::optimization_rule, "optimization_rule", "steepest_edge", "", "", S, "Pricing rule for selecting entering variable in optimization phase"},
      {pid::update_basis_rule, "update_basis_rule", "product_form", "", "", S, "Method for updating the basis factorization after each pivot"},
      {pid::write_solution_prefix, "write_solution_prefix", "solut", "", "", S, "Prefix for solution file name (default = <solut>)"},
      {pid::write_solution_dir, "write_solution_dir", "", "", "", S, "Folder for output solution file"},
      {pid::statistics_prefix, "statistics_prefix", "stat", "", "", S, "Prefix for statistics file name (default = <stat>"},
      {pid::statistics_dir, "statistics_dir", "", "", "", S, "Folder for statistics file"},
  };
  // Keyed by id, so ids must be unique: two rows with the same id would leave one entry, that of
  // the later row, and the earlier parameter would vanish silently.
  std::map<store::param, store::param_desc> map;
  // The explicit std::string is needed because two C strings can't be joined with +. For example,
  // the row time_limit becomes entry 347 with the name "ulmo.time_limit", the default "1e300" and
  // the bounds "0.0" and "1e+300", all still as text.
  for (const row& r : table)
    map[r.id] = store::param_desc(std::string("ulmo.") + r.name, r.def, r.lo, r.hi, r.t, r.desc, false);
  // The map is local and ends with this function, so the descriptors reach the manager through
  // this call alone. It stands after the loop so that the whole family is handed over at once.
  manager.merge_map(map);
}

}  // namespace zr::ulmo
