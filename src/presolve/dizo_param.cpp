/*
 * Describes the options of the presolve in one constant table and gives typed access to their
 * values. A row holds the id, the public name, the type, then default, minimum and maximum as
 * text, and last the help text. init_map hands the table to a parameter manager, and the getters
 * look up a value by its id through the same table object. A new option needs an id, a row and a
 * matching option_count, or the build stops at the static_assert.
 */
#include "presolve/dizo_param.hpp"

#include "framework/param_table.hpp"

namespace ppl::dizo_param {
namespace {

// Short type tag that keeps the table rows readable. For rows of this type the limits are the same
// throughout, "false" and "true", so the default is the only value that differs between them.
constexpr zr::store::value_type b = zr::store::value_type::bool_t;
// Tag for whole numbers. Where a special value switches something off or means no limit, the
// minimum is chosen so that it stays legal: max_rounds starts at -1 because -1 means unlimited,
// and max_threads at 0 because 0 means automatic. Code that uses such a value has to test for the
// special case before comparing: prob_max_badge_size defaults to 0, which is below the default 10
// of prob_min_badge_size and yet means unlimited.
constexpr zr::store::value_type i = zr::store::value_type::int_t;
// Tag for real numbers, used for tolerances, factors and the time limit. The text may be in plain
// or exponent form, as in "0.85" and "8e-4". The lower limit is zero for most of these rows;
// bound_tightening_offset may be negative, and sparsify_max_scale starts at 1.0.
constexpr zr::store::value_type d = zr::store::value_type::double_t;
// Upper limit for integer options without a tighter one. It is text because the table stores
// defaults and limits as strings, and it is the largest value a 32-bit signed int can hold, so a
// permitted value fits the int returned by get_int. Options with a natural end give their own
// maximum instead, such as "2" for dual_reduct_mode or "256" for max_threads.
constexpr const char* imax = "2147483647";

// clang-format off
const zr::store::param_row s_table[] = {
    {algorithm_enable, "dizo.algorithm_enable", b, "false", "false", "true", "Enable/disable DIZO algorithm"},
    {apply_res_immediat_sequent, "dizo.apply_res_immediat_sequent", b, "true", "false", "true", "Enable appling reductions immediately afterwards if only one thread(presolve.threads=1) is used"},
    {use_abs_feasibility, "dizo.use_abs_feasibility", b, "true", "false", "true", "Enable using absolute tolerance for feasibility checks"},
    {bound_relax, "dizo.bound_relax", b, "false", "false", "true", "Relax bounds of implied free variables after presolving"},
    {calculate_basis_for_dual, "dizo.calculate_basis_for_dual", b, "true", "false", "true", "If basis for LP should be calculated presolving steps tightening the variable bounds can not be applied"},
    {constraint_propagat_parall, "dizo.constraint_propagat_parall", b, "true", "false", "true", "Execute loop over rows in constraint-propagation in parallel mode"},
    {coef_strengthening_parall, "dizo.coef_strengthening_parall", b, "true", "false", "true", "Execute loop over rows in coefficient-strengthening in parallel mode"},
    {dual_fix_infinity_allowed, "dizo.dual_fix_infinity_allowed", b, "true", "false", "true", "Set variables to infinity if their objective value is zero"},
    {dual_fix_parall, "dizo.dual_fix_parall", b, "false", "false", "true", "Execute loop over columns in dualfix in parallel"},
    {implied_integer_parall, "dizo.implied_integer_parall", b, "false", "false", "true", "Execute loop over rows in implied integer in parallel"},
    {parall_cols_symmetry_mode, "dizo.parall_cols_symmetry_mode", b, "false", "false", "true", "Parallel columns will look for symmetries at the end (for example for binary problems where merging columns does not work)"},
    {verify_veripb, "dizo.verify_veripb", b, "false", "false", "true", "Enable DIZO print VeriPB log (only for PseudoBoolean problems)"},
    {remove_slack_vars, "dizo.remove_slack_vars", b, "true", "false", "true", "Remove slack variables in equations"},
    {simple_probing_parall, "dizo.simple_probing_parall", b, "false", "false", "true", "Execute loop over rows in simple-probing in parallel"},
    {simple_substitut_parall, "dizo.simple_substitut_parall", b, "false", "false", "true", "Execute loop over rows in simple-substitution in parallel"},
    {simplify_inequalit_parall, "dizo.simplify_inequalit_parall", b, "true", "false", "true", "Execute loop over rows in simplify ineq in parallel"},
    {substitut_bin_ints, "dizo.substitut_bin_ints", b, "true", "false", "true", "Should substitution of binary variables with general integers be allowed"},
    {show_stat, "dizo.show_stat", b, "false", "false", "true", "Show presolving statistics"},
    {validat_every_postsolv_step, "dizo.validat_every_postsolv_step", b, "false", "false", "true", "Validate primal or dual solution during after every postsolving step"},
    {clique_merging_enabled, "dizo.clique_merging_enabled", b, "false", "false", "true", "Is clique merging presolver enabled"},
    {component_max_int, "dizo.component_max_int", i, "-1", "-1", imax, "Maximum number of integral variables for trying to solve disconnected components of the problem in presolving (-1: disabled)"},
    {detect_lin_depend, "dizo.detect_lin_depend", i, "1", "0", "2", "Detect and remove linearly dependent equations and free columns (0: off, 1: for LPs, 2: always)"},
    {dual_reduct_mode, "dizo.dual_reduct_mode", i, "2", "0", "2", "Mode: 0 = disable dual reductions, 1 = allow dual reductions that never cut off optimal solutions, 2 = allow all dual reductions"},
    {max_fillin_per_substitut, "dizo.max_fillin_per_substitut", i, "10", "0", imax, "Maximum estimated fillin for variable substitutions"},
    {max_shift_per_row, "dizo.max_shift_per_row", i, "10", "0", imax, "Maximum amount of nonzeros being moved to make space for fillin from substitutions within a row"},
    {max_consec_rounds_bound_chan, "dizo.max_consec_rounds_bound_chan", i, "500", "-1", imax, "DIZO resumes with the next higher complexity class if the last N rounds only consisted of bound changes (-1 deactivated)"},
    {max_rounds, "dizo.max_rounds", i, "-1", "-1", imax, "Maximal number of rounds (-1: unlimited, 0: cleanup)"},
    {max_threads, "dizo.max_threads", i, "0", "0", "256", "Maximal number of threads to use (0: automatic)"},
    {presolve_cycles, "dizo.presolve_cycles", i, "1", "1", "10", "Number of presolve cycles"},
    {prob_max_initial_badge_size, "dizo.prob_max_initial_badge_size", i, "1000", "1", imax, "Maximum number of probing candidates probed in the first badge of candidates"},
    {prob_min_badge_size, "dizo.prob_min_badge_size", i, "10", "1", imax, "Minimum number of probing candidates probed in single badge of candidates"},
    {prob_max_badge_size, "dizo.prob_max_badge_size", i, "0", "0", imax, "Maximal number of probing candidates probed in single badge of candidates (0: unlimited)"},
    {weaken_lp_var_bounds, "dizo.weaken_lp_var_bounds", i, "0", "0", imax, "Weaken bounds obtained by constraint propagation by this factor of the feasibility tolerance if the problem is an LP"},
    {veri_pb_propagat_mode, "dizo.veri_pb_propagat_mode", i, "0", "0", "1", "Log mode of proof of verification. (0 = reverse unit propagation, 1 = Addition in polish notation)"},
    {random_seed, "dizo.random_seed", i, "0", "0", imax, "Random seed value"},
    {max_reduction_seq, "dizo.max_reduction_seq", i, "1000000000", "1", imax, "Abort the sequential executed presolver after a specified number of reductions"},
    {clique_max_edges_parall, "dizo.clique_max_edges_parall", i, "1000000", "1", imax, "Maximal number of edges in the graph constructed for parallel clique merging"},
    {clique_max_edges_sequen, "dizo.clique_max_edges_sequen", i, "100000", "1", imax, "Maximal number of edges in the graph constructed for sequential clique merging"},
    {clique_max_clique_size, "dizo.clique_max_clique_size", i, "100", "1", imax, "Maximal size of cliques considered for clique merging"},
    {clique_max_greedy_calls, "dizo.clique_max_greedy_calls", i, "10000", "1", imax, "Maximal number of function calls for greedy clique in a single thread in clique merging"},
    {clique_max_calls, "dizo.clique_max_calls", i, "1", "1", imax, "Maximum number of calls to the clique merging presolver"},
    {abort_factor_fast, "dizo.abort_factor_fast", d, "8e-4", "0.0", "1.0", "Abort factor of weighted number of reductions for fast presolving"},
    {abort_factor_medium, "dizo.abort_factor_medium", d, "8e-4", "0.0", "1.0", "Abort factor of weighted number of reductions for medium presolving"},
    {abort_factor_exhaust, "dizo.abort_factor_exhaust", d, "8e-4", "0.0", "1.0", "Abort factor of weighted number of reductions for exhaustive presolving"},
    {bound_tightening_offset, "dizo.bound_tightening_offset", d, "1e-4", "-1e+300", "1e+300", "Defines offset for bound tightening"},
    {compress_factor, "dizo.compress_factor", d, "0.85", "0.0", "1.0", "Compress the problem if fewer than N times the number of rows or columns are active"},
    {cycle_threshold, "dizo.cycle_threshold", d, "0", "0.0", "1.0", "Threshold value for changes in number of rows, columns, cells for re-running presolve [0.0, 1.0]"},
    {epsilon_tolerance, "dizo.epsilon_tolerance", d, "1e-9", "0.0", "0.1", "Epsilon tolerance to consider two values equal"},
    {feasibility_tolerance, "dizo.feasibility_tolerance", d, "1e-6", "0.0", "0.1", "Feasibility tolerance"},
    {huge_value, "dizo.huge_value", d, "1e+8", "0.0", "1e+300", "Absolute bound value that is considered too huge for activitity based calculations"},
    {lp_abort_factor_fast, "dizo.lp_abort_factor_fast", d, "1e-2", "0.0", "1.0", "Abort factor of weighted number of reductions for fast presolving LPs"},
    {lp_abort_factor_medium, "dizo.lp_abort_factor_medium", d, "1e-2", "0.0", "1.0", "Abort factor of weighted number of reductions for medium presolving LPs"},
    {lp_abort_factor_exhaust, "dizo.lp_abort_factor_exhaust", d, "1e-2", "0.0", "1.0", "Abort factor of weighted number of reductions for exhaustive presolving LPs"},
    {markowitz_tolerance, "dizo.markowitz_tolerance", d, "0.01", "0.0", "1.0", "Markowitz tolerance value for allowing a substitution"},
    {min_abs_coeff, "dizo.min_abs_coeff", d, "1e-10", "0.0", "0.1", "Minimum absolute coefficient value allowed in matrix, before it is set to zero"},
    {prob_min_cont_domain_red, "dizo.prob_min_cont_domain_red", d, "0.3", "0.0", "1.0", "Minimum fraction of domain that needs to be reduced for continuous variables to accept a bound change in probing"},
    {sparsify_max_scale, "dizo.sparsify_max_scale", d, "1000.0", "1.0", "1e300", "Maximum absolute scale to use for cancelling nonzeros"},
    {time_limit, "dizo.time_limit", d, "1e+300", "0.0", "1e+300", "Time limit for presolve (seconds)"},
    {dualinfer_min_bound_red, "dizo.dualinfer_min_bound_red", d, "0.001", "0.0", "1.0", "Minimum relative reduction to accept a bound change in dualinfer"},
};
// clang-format on

static_assert(sizeof(s_table) / sizeof(s_table[0]) == option_count);

// The one object through which registration and all three getters reach the table. The
// static_assert above it compares only the number of rows with option_count, so it notices a
// forgotten row but not two rows with the same id or a row with the wrong type.
constexpr zr::store::param_table s_params(s_table);

}  // namespace

// Passes the whole table to the manager in one call, so a new row needs no registration code of
// its own. The dizo_algorithm constructor calls it, and only when a global root exists.
void init_map(zr::store::i_param_manager& manager) { s_params.register_with(manager); }

// For ids whose row is tagged b. dizo_algorithm::is_enable depends on it: algorithm_enable
// defaults to "false", so the algorithm has to be switched on explicitly.
bool get_bool(zr::store::param id) { return s_params.get_bool(id); }

// For ids whose row is tagged i. The type follows the table and not the meaning of the option:
// weaken_lp_var_bounds scales a tolerance but is a whole number, so it is read here. A result of
// -1 or 0 can be a special value, as the help text of the row tells.
int get_int(zr::store::param id) { return s_params.get_int(id); }

// For ids whose row is tagged d. The time limit belongs here too: it is given in seconds but may
// have a fraction, and its default equals its maximum of 1e+300, which in practice means no limit.
double get_double(zr::store::param id) { return s_params.get_double(id); }

}  // namespace ppl::dizo_param
