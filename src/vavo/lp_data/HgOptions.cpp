/*
 * Keeps the solver options as a table of records, each tying an option name to a typed field of
 * the options object, and looks up, validates, sets, copies and resets the fields through that
 * table. A set by name runs from getOptionIndex to the record's type tag, then, for numbers and
 * strings, through checkOptionValue before the setter stores the value. Text input is first parsed
 * to the type of the record it names. Logging reads three of the same fields through pointers, so
 * those pointers, like the records, must refer to the object that holds them. The last functions
 * switch the log file and tell which solver names suit a kind of model.
 */
#include "vavo/lp_data/HgOptions.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace vavo {

HgOptions::HgOptions() {
  initRecords();
  setLogOptions();
}

// The records of the source hold addresses of the source's own fields, so they cannot be taken
// over. This object builds its own set and then copies only the field values.
HgOptions::HgOptions(const HgOptions& other) : HgOptionsStruct() {
  initRecords();
  // Must follow initRecords, so that the source's values are the ones that remain, whatever
  // building the records has put into the fields. The casts to the base limit the assignment to
  // the members of HgOptionsStruct.
  static_cast<HgOptionsStruct&>(*this) = static_cast<const HgOptionsStruct&>(other);
  setLogOptions();
}

// Copies values, not records: the existing records already point at this object's fields, and
// those addresses do not change when the fields are overwritten. Pointers to records held
// elsewhere therefore stay valid across an assignment.
HgOptions& HgOptions::operator=(const HgOptions& other) {
  if (this == &other) return *this;
  // Guarded because initRecords appends. Running it on a filled table would register each name
  // twice, and the second set would never be reached by a lookup.
  if (records.empty()) initRecords();
  static_cast<HgOptionsStruct&>(*this) = static_cast<const HgOptionsStruct&>(other);
  // Done last, after the copy, so that the log pointers refer to this object whatever the
  // assignment did. Pointers into the source would follow the source's settings and dangle once it
  // is destroyed.
  setLogOptions();
  return *this;
}

// The records are created with new in initRecords and owned by this object alone. They are deleted
// through the base pointer, which needs a virtual destructor in OptionRecord. The option fields
// themselves are not owned by the records.
HgOptions::~HgOptions() {
  for (OptionRecord* r : records) delete r;
}

// Stores addresses instead of values, so a later change to one of these fields, for example
// through its record, takes effect in logging at once without another call. Has to be repeated for
// every object, because the addresses differ from one to the next.
void HgOptions::setLogOptions() {
  log_options.output_flag = &output_flag;
  log_options.log_to_console = &log_to_console;
  log_options.log_dev_level = &log_dev_level;
}

// Registers the options in a fixed order. Lookup goes by name, but passLocalOptions pairs the
// records of two objects by position, so the order must not depend on anything that differs
// between objects. Call it once per object, as it only appends. A new option needs a field in
// HgOptionsStruct and a record here; without the record it cannot be found by name, reset or
// passed on.
void HgOptions::initRecords() {
  // The allowed words are not part of the record. They are tested in the string version of
  // checkOptionValue, which picks the test by option name, so a new word or a new restricted
  // string option has to be added there as well as in this description.
  records.push_back(new OptionRecordString(kPresolveString, "Presolve option: <true>, <false>, <auto>", false, &presolve, kHgAutoString));
  records.push_back(new OptionRecordString(kSolverString, "LP/QP solver option: <simplex>, <auto>, <ipm>, <ipm2>, <pdlp>. If <simplex> or <ipm> or <pdlp> is chosen then, for a MIP (QP) the integrality constraint (quadratic term) will be ignored", false, &solver, kHgAutoString));
  records.push_back(new OptionRecordString(kParallelString, "Parallel option: <true> or <false> or <auto>", false, &parallel, kHgAutoString));
  // The three numbers after the field address are lower bound, default and upper bound. The record
  // of max_centring_steps shows the order: it has 0, 5, 2147483647 and its text gives 5 as the
  // default. The upper end used here, 2147483647, is the largest 32-bit int, so in practice there
  // is no cap.
  records.push_back(new OptionRecordInt(kThreadsString, "Maximum number of threads used by VAVO Solver (0: automatic)", false, &threads, 0, 0, 2147483647));
  records.push_back(new OptionRecordString(kRunCrossoverString, "Run IPM crossover: <true> or <false> or <auto>", false, &run_crossover, kHgTrueString));
  // Default and upper bound are both kHgInf, so there is no time limit until one is set. Zero is
  // accepted, a negative time is not.
  records.push_back(new OptionRecordDouble(kTimeLimitString, "Time limit (seconds)", false, &time_limit, 0.0, kHgInf, kHgInf));
  records.push_back(new OptionRecordString(kRangingString, "Compute cost, bound, RHS and basic solution ranging: <true> or <false>", false, &ranging, kHgFalseString));
  // The lower bound of 1e15 stops a caller from declaring ordinary large costs infinite. By the
  // description, with the default of 1e20 a cost of 5e19 still counts as finite and one of 1e20
  // does not.
  records.push_back(new OptionRecordDouble("infinite_cost", "Limit on |cost coefficient|: values greater than or equal to this will be treated as infinite", false, &infinite_cost, 1e15, 1e20, kHgInf));
  records.push_back(new OptionRecordDouble("infinite_bound", "Limit on |constraint bound|: values greater than or equal to this will be treated as infinite", false, &infinite_bound, 1e15, 1e20, kHgInf));
  // Works in the opposite direction to large_matrix_value. By the description, with the default of
  // 1e-9 an entry of 1e-10 counts as zero while 2e-9 is kept. The threshold can be lowered to
  // 1e-12 but not switched off with 0.
  records.push_back(new OptionRecordDouble("small_matrix_value", "Lower limit on |matrix entries|: values less than or equal to this will be treated as zero", false, &small_matrix_value, 1e-12, 1e-9, kHgInf));
  records.push_back(new OptionRecordDouble("large_matrix_value", "Upper limit on |matrix entries|: values greater than or equal to this will be treated as infinite", false, &large_matrix_value, 1.0, 1e15, kHgInf));
  // This tolerance and the five below share the range from 1e-10 upwards and the default 1e-7. A
  // tolerance of exactly zero is therefore refused for each of them.
  records.push_back(new OptionRecordDouble("kkt_tolerance", "If changed from its default value, this tolerance is used for all feasibility and optimality (Simplex Data) measures", false, &kkt_tolerance, 1e-10, 1e-7, kHgInf));
  records.push_back(new OptionRecordDouble("primal_feasibility_tolerance", "Primal feasibility tolerance", false, &primal_feasibility_tolerance, 1e-10, 1e-7, kHgInf));
  records.push_back(new OptionRecordDouble("dual_feasibility_tolerance", "Dual feasibility tolerance", false, &dual_feasibility_tolerance, 1e-10, 1e-7, kHgInf));
  records.push_back(new OptionRecordDouble("primal_residual_tolerance", "Primal residual tolerance", false, &primal_residual_tolerance, 1e-10, 1e-7, kHgInf));
  records.push_back(new OptionRecordDouble("dual_residual_tolerance", "Dual residual tolerance", false, &dual_residual_tolerance, 1e-10, 1e-7, kHgInf));
  records.push_back(new OptionRecordDouble("optimality_tolerance", "Optimality tolerance", false, &optimality_tolerance, 1e-10, 1e-7, kHgInf));
  // This default sits at the upper end of the range, that of objective_target just below at the
  // lower end. Swapping the two would give each limit the opposite extreme as its starting value.
  records.push_back(new OptionRecordDouble("objective_bound", "Objective bound for termination of the dual simplex solver", false, &objective_bound, -kHgInf, kHgInf, kHgInf));
  records.push_back(new OptionRecordDouble("objective_target", "Objective target for termination of the MIP solver", false, &objective_target, -kHgInf, -kHgInf, kHgInf));
  records.push_back(new OptionRecordInt(kRandomSeedString, "Random seed", false, &random_seed, 0, 0, 2147483647));
  // The value is an exponent, so 3 stands for a factor of 8, -1 for one half and the default 0 for
  // no scaling. The range is symmetric: -2147483648 is left out, so a stored value can be negated
  // without overflow.
  records.push_back(new OptionRecordInt("user_objective_scale", "Exponent of power-of-two objective scaling for model", false, &user_objective_scale, -2147483647, 0, 2147483647));
  records.push_back(new OptionRecordInt("user_bound_scale", "Exponent of power-of-two bound scaling for model", false, &user_bound_scale, -2147483647, 0, 2147483647));
  records.push_back(new OptionRecordInt("debug_level", "Debug level", true, &debug_level, 0, 0, 3));
  records.push_back(new OptionRecordInt("analysis_level", "Analysis level in VEravud", true, &analysis_level, 0, 128, 511));
  // The default is 1, which the description lists as the serial dual method, not 0 for automatic
  // choice. Resetting the options therefore returns to a fixed strategy.
  records.push_back(new OptionRecordInt(kSimplexStrategyString, "Strategy for simplex solver 0 => auto; 1 => Dual (serial); 2 => Dual (SIP); 3 => Dual (PAMI); 4 => Primal", false, &simplex_strategy, 0, 1, 4));
  records.push_back(new OptionRecordInt("simplex_scale_strategy", "Simplex scaling strategy: off / auto / equilibration (default) / forced equilibration / max value (0/1/2/3/4)", false, &simplex_scale_strategy, 0, 2, 4));
  records.push_back(new OptionRecordInt("simplex_crash_strategy", "Strategy for simplex crash: off / LTSSF / Bixby (0/1/2)", true, &simplex_crash_strategy, 0, 0, 9));
  // Here the code for automatic choice is -1 and also the lower bound, unlike simplex_strategy,
  // where it is 0. The primal counterpart on the next line uses the same codes.
  records.push_back(new OptionRecordInt("simplex_dual_edge_weight_strategy", "Strategy for simplex dual edge weights: Choose / Dantzig / Devex / Steepest Edge (-1/0/1/2)", false, &simplex_dual_edge_weight_strategy, -1, -1, 2));
  records.push_back(new OptionRecordInt("simplex_primal_edge_weight_strategy", "Strategy for simplex primal edge weights: Choose / Dantzig / Devex / Steepest Edge (-1/0/1/2)", false, &simplex_primal_edge_weight_strategy, -1, -1, 2));
  // Default and upper bound coincide at the largest 32-bit int, which amounts to no limit. The
  // other iteration, node and leaf limits with this pair of numbers work the same way.
  records.push_back(new OptionRecordInt("simplex_iteration_limit", "Iteration limit for simplex solver when solving LPs, but not subproblems in the MIP solver", false, &simplex_iteration_limit, 0, 2147483647, 2147483647));
  records.push_back(new OptionRecordInt("simplex_update_limit", "Limit on the number of simplex UPDATE operations", false, &simplex_update_limit, 0, 5000, 2147483647));
  records.push_back(new OptionRecordInt("simplex_min_concurrency", "Simplex min concurrency", true, &simplex_min_concurrency, 1, 1, 8));
  records.push_back(new OptionRecordInt("simplex_max_concurrency", "Simplex max concurrency", false, &simplex_max_concurrency, 1, 8, 8));
  // This field, log_to_console and log_dev_level are the three that log_options points at, so
  // setting one of them by name changes the logging from the next message on.
  records.push_back(new OptionRecordBool("output_flag", "Output flag", false, &output_flag, true));
  records.push_back(new OptionRecordBool("log_to_console", "Log to console", false, &log_to_console, true));
  records.push_back(new OptionRecordBool("timeless_log", "Suppression of time-based data in logging", true, &timeless_log, false));
  records.push_back(new OptionRecordBool("verbose_presolve_log", "Verbose presolve log", true, &verbose_presolve_log, false));
  records.push_back(new OptionRecordString(kLogFileString, "Log file", false, &log_file, ""));
  records.push_back(new OptionRecordInt("write_solution_style", "Style of solution file (raw = computer-readable, pretty = human-readable): -1 => VAVO Solver old raw (deprecated); 0 => VAVO Solver raw; 1 => VAVO Solver pretty; 2 => Glpsol raw; 3 => Glpsol pretty; 4 => VAVO Solver sparse raw", false, &write_solution_style, -1, 0, 4));
  records.push_back(new OptionRecordInt("glpsol_cost_row_location", "Location of cost row for Glpsol file: -2 => Last; -1 => None; 0 => None if empty, otherwise data file location; 1 <= n <= num_row => Location n; n > num_row => Last", false, &glpsol_cost_row_location, -2, 0, 2147483647));
  records.push_back(new OptionRecordBool("icrash", "Icrash", true, &icrash, false));
  records.push_back(new OptionRecordBool("icrash_dualize", "Icrash dualize", true, &icrash_dualize, false));
  records.push_back(new OptionRecordString("icrash_strategy", "Icrash strategy", true, &icrash_strategy, "ICA"));
  records.push_back(new OptionRecordDouble("icrash_starting_weight", "Icrash starting weight", true, &icrash_starting_weight, 1e-10, 0.001, 1e50));
  records.push_back(new OptionRecordInt("icrash_iterations", "Icrash iterations", true, &icrash_iterations, 0, 30, 200));
  records.push_back(new OptionRecordInt("icrash_approx_iter", "Icrash approx iter", true, &icrash_approx_iter, 0, 50, 100));
  records.push_back(new OptionRecordBool("icrash_exact", "Icrash exact", true, &icrash_exact, false));
  records.push_back(new OptionRecordBool("icrash_breakpoints", "Icrash breakpoints", true, &icrash_breakpoints, false));
  // The file options have no list of allowed words, so checkOptionValue accepts whatever text they
  // are given. Their names also appear in possibleLowerCaseOptionValue, which leaves the case of a
  // path alone; a new file option has to be added there too.
  records.push_back(new OptionRecordString(kReadSolutionFileString, "Read solution file", false, &read_solution_file, kHgFilenameDefault));
  records.push_back(new OptionRecordString(kReadBasisFileString, "Read basis file", false, &read_basis_file, kHgFilenameDefault));
  records.push_back(new OptionRecordString(kWriteModelFileString, "Write model file", false, &write_model_file, kHgFilenameDefault));
  records.push_back(new OptionRecordString(kWriteSolutionFileString, "Write solution file", false, &write_solution_file, kHgFilenameDefault));
  records.push_back(new OptionRecordString(kWriteBasisFileString, "Write basis file", false, &write_basis_file, kHgFilenameDefault));
  records.push_back(new OptionRecordString(kWritePresolvedModelFileString, "Write presolved model file", false, &write_presolved_model_file, kHgFilenameDefault));
  records.push_back(new OptionRecordString(kWriteIisModelFileString, "Write iis model file", false, &write_iis_model_file, kHgFilenameDefault));
  records.push_back(new OptionRecordBool("mip_detect_symmetry", "Mip detect symmetry", false, &mip_detect_symmetry, true));
  records.push_back(new OptionRecordBool("mip_allow_restart", "Mip allow restart", false, &mip_allow_restart, true));
  records.push_back(new OptionRecordInt("mip_max_nodes", "Mip max nodes", false, &mip_max_nodes, 0, 2147483647, 2147483647));
  records.push_back(new OptionRecordInt("mip_max_stall_nodes", "MIP solver max number of nodes where estimate is above cutoff bound", false, &mip_max_stall_nodes, 0, 2147483647, 2147483647));
  records.push_back(new OptionRecordInt("mip_max_start_nodes", "MIP solver max number of nodes when completing a partial MIP start", false, &mip_max_start_nodes, 0, 500, 2147483647));
  records.push_back(new OptionRecordBool("mip_improving_solution_save", "Mip improving solution save", false, &mip_improving_solution_save, false));
  records.push_back(new OptionRecordBool("mip_improving_solution_report_sparse", "Mip improving solution report sparse", false, &mip_improving_solution_report_sparse, false));
  records.push_back(new OptionRecordString(kMipImprovingSolutionFileString, "File for reporting improving MIP solutions: not reported for an empty string \\\"\\\"", false, &mip_improving_solution_file, kHgFilenameDefault));
  records.push_back(new OptionRecordBool("mip_root_presolve_only", "Mip root presolve only", false, &mip_root_presolve_only, false));
  records.push_back(new OptionRecordInt("mip_lifting_for_probing", "Mip lifting for probing", false, &mip_lifting_for_probing, -1, -1, 2147483647));
  records.push_back(new OptionRecordInt("mip_max_leaves", "Mip max leaves", false, &mip_max_leaves, 0, 2147483647, 2147483647));
  // The lower bound is 1, unlike the node limits above, so a request to stop after zero improving
  // solutions is refused.
  records.push_back(new OptionRecordInt("mip_max_improving_sols", "Limit on the number of improving solutions found to stop the MIP solver prematurely", false, &mip_max_improving_sols, 1, 2147483647, 2147483647));
  records.push_back(new OptionRecordInt("mip_lp_age_limit", "Mip lp age limit", false, &mip_lp_age_limit, 0, 10, 32767));
  records.push_back(new OptionRecordInt("mip_pool_age_limit", "Mip pool age limit", false, &mip_pool_age_limit, 0, 30, 1000));
  records.push_back(new OptionRecordInt("mip_pool_soft_limit", "Mip pool soft limit", false, &mip_pool_soft_limit, 1, 10000, 2147483647));
  records.push_back(new OptionRecordInt("mip_pscost_minreliable", "Mip pscost minreliable", false, &mip_pscost_minreliable, 0, 8, 2147483647));
  records.push_back(new OptionRecordInt("mip_min_cliquetable_entries_for_parallelism", "Mip min cliquetable entries for parallelism", false, &mip_min_cliquetable_entries_for_parallelism, 0, 100000, 2147483647));
  records.push_back(new OptionRecordInt("mip_report_level", "Mip report level", true, &mip_report_level, 0, 1, 2));
  // The default of 1e-6 is ten times looser than the 1e-7 used for the feasibility tolerances of
  // the LP. The two are separate fields, and setting one does not move the other.
  records.push_back(new OptionRecordDouble("mip_feasibility_tolerance", "MIP integrality tolerance", false, &mip_feasibility_tolerance, 1e-10, 1e-6, kHgInf));
  records.push_back(new OptionRecordDouble("mip_heuristic_effort", "Mip heuristic effort", false, &mip_heuristic_effort, 0.0, 0.05, 1.0));
  records.push_back(new OptionRecordBool("mip_heuristic_run_feasibility_jump", "Mip heuristic run feasibility jump", false, &mip_heuristic_run_feasibility_jump, true));
  records.push_back(new OptionRecordBool("mip_heuristic_run_local_mip", "Mip heuristic run local mip", false, &mip_heuristic_run_local_mip, false));
  records.push_back(new OptionRecordInt("mip_heuristic_local_mip_repeat", "Mip heuristic local mip repeat", false, &mip_heuristic_local_mip_repeat, 0, 1, 2147483647));
  records.push_back(new OptionRecordDouble("mip_heuristic_local_mip_rel_timeout", "Relative timeout in seconds between current time stamp and last best solution time stamp", false, &mip_heuristic_local_mip_rel_timeout, 0.0, 1.0, 86400.0));
  records.push_back(new OptionRecordDouble("mip_heuristic_local_mip_abs_timeout", "Timeout for each local MIP run", false, &mip_heuristic_local_mip_abs_timeout, 0.0, 60.0, 86400.0));
  records.push_back(new OptionRecordDouble("mip_heuristic_local_mip_speed_lb", "Lower bound of an expected convergence speed for local MIP heuristic run (in percents per second)", false, &mip_heuristic_local_mip_speed_lb, 0.0, 0.05, 100.0));
  records.push_back(new OptionRecordBool("mip_heuristic_run_rins", "Mip heuristic run rins", false, &mip_heuristic_run_rins, true));
  records.push_back(new OptionRecordBool("mip_heuristic_run_rens", "Mip heuristic run rens", false, &mip_heuristic_run_rens, true));
  records.push_back(new OptionRecordBool("mip_heuristic_run_root_reduced_cost", "Use the rootReducedCost heuristic", false, &mip_heuristic_run_root_reduced_cost, true));
  records.push_back(new OptionRecordBool("mip_heuristic_run_zi_round", "Mip heuristic run zi round", false, &mip_heuristic_run_zi_round, false));
  records.push_back(new OptionRecordBool("mip_heuristic_run_shifting", "Mip heuristic run shifting", false, &mip_heuristic_run_shifting, false));
  records.push_back(new OptionRecordBool("mip_allow_cut_separation_at_nodes", "Mip allow cut separation at nodes", false, &mip_allow_cut_separation_at_nodes, true));
  // Worked example with the default 0.0001: for ub = 1000 and lb = 999.95 the gap is 0.05 / 1000 =
  // 0.00005, which is within the tolerance. The absolute gap of 0.05 is far above the default of
  // mip_abs_gap, so the two options can give different answers for the same bounds.
  records.push_back(new OptionRecordDouble("mip_rel_gap", "Tolerance on relative gap, |ub-lb|/|ub|, to determine whether optimality has been reached for a MIP instance", false, &mip_rel_gap, 0.0, 0.0001, kHgInf));
  records.push_back(new OptionRecordDouble("mip_abs_gap", "Tolerance on absolute gap of MIP, |ub-lb|, to determine whether optimality has been reached for a MIP instance", false, &mip_abs_gap, 0.0, 1e-6, kHgInf));
  records.push_back(new OptionRecordDouble("mip_min_logging_interval", "Mip min logging interval", false, &mip_min_logging_interval, 0.0, 5.0, kHgInf));
  records.push_back(new OptionRecordString(kMipLpSolverString, "MIP LP solver: \"auto\", \"simplex\", \"ipm\", \"ipm2\" or \"zipo\"", false, &mip_lp_solver, kHgAutoString));
  records.push_back(new OptionRecordString(kMipIpmSolverString, "MIP IPM solver: \"auto\", \"ipm2\" or \"zipo\"", false, &mip_ipm_solver, kHgAutoString));
  records.push_back(new OptionRecordDouble("ipm_optimality_tolerance", "Ipm optimality tolerance", false, &ipm_optimality_tolerance, 1e-12, 1e-8, kHgInf));
  records.push_back(new OptionRecordBool("mip_search_simulate_concurrency", "Mip search simulate concurrency", false, &mip_search_simulate_concurrency, false));
  records.push_back(new OptionRecordInt("ipm_iteration_limit", "Ipm iteration limit", false, &ipm_iteration_limit, 0, 2147483647, 2147483647));
  records.push_back(new OptionRecordString(kZipoSystemString, "ZiPO Newton system: \"auto\", \"augmented\" or \"normaleq\"", false, &zipo_system, kHgAutoString));
  records.push_back(new OptionRecordString(kZipoParallelString, "ZiPO parallelism: \"tree\", \"node\" or \"both\"", false, &zipo_parallel_type, "both"));
  records.push_back(new OptionRecordString(kZipoOrderingString, "ZiPO matrix reordering: \"auto\", \"metis\", \"amd\" or \"rcm\"", false, &zipo_ordering, kHgAutoString));
  records.push_back(new OptionRecordInt("zipo_block_size", "Zipo block size", false, &zipo_block_size, 0, 128, 2147483647));
  records.push_back(new OptionRecordInt("pdlp_iteration_limit", "Pdlp iteration limit", false, &pdlp_iteration_limit, 0, 2147483647, 2147483647));
  // The codes are powers of two and add up. The default 5 is 1 + 4, Ruiz with PC, and the upper
  // bound 7 is 1 + 2 + 4, all three together; 0 selects none of them.
  records.push_back(new OptionRecordInt("pdlp_scaling_mode", "Scaling mode for PDLP solver (default = 5): 1 => Ruiz; 2 => L2; 4 => PC", false, &pdlp_scaling_mode, 0, 5, 7));
  records.push_back(new OptionRecordInt("pdlp_ruiz_iterations", "Pdlp ruiz iterations", false, &pdlp_ruiz_iterations, 0, 10, 2147483647));
  records.push_back(new OptionRecordInt("pdlp_restart_strategy", "Restart strategy for PDLP solver: 0 => off; 1 => fixed; 2 => adaptive; 3 => Halpern", false, &pdlp_restart_strategy, 0, 2, 3));
  records.push_back(new OptionRecordInt("pdlp_zpdhc_restart_method", "Restart mode for ZPDH-C solver: 0 => none; 1 => GPU (default); 2 => CPU ", false, &pdlp_zpdhc_restart_method, 0, 1, 2));
  records.push_back(new OptionRecordInt("pdlp_step_size_strategy", "Step size strategy for PDLP solver: 0 => fixed; 1 => adaptive; 2 => Malitsky-Pock; 3 => PID", false, &pdlp_step_size_strategy, 0, 1, 3));
  records.push_back(new OptionRecordDouble("pdlp_optimality_tolerance", "Pdlp optimality tolerance", false, &pdlp_optimality_tolerance, 1e-10, 1e-7, kHgInf));
  records.push_back(new OptionRecordBool("qp_allow_hot_start", "Qp allow hot start", false, &qp_allow_hot_start, false));
  records.push_back(new OptionRecordInt("qp_iteration_limit", "Qp iteration limit", false, &qp_iteration_limit, 0, 2147483647, 2147483647));
  records.push_back(new OptionRecordInt("qp_nullspace_limit", "Qp nullspace limit", false, &qp_nullspace_limit, 0, 4000, 2147483647));
  records.push_back(new OptionRecordDouble("qp_regularization_value", "Qp regularization value", false, &qp_regularization_value, 0.0, 1e-7, kHgInf));
  // Also a sum of powers of two: 6 is 2 + 4, the elastic LP with columns given priority. The upper
  // bound 31 is 1 + 2 + 4 + 8 + 16, so each combination of the listed flags is in range, and a
  // further flag would need a higher bound.
  records.push_back(new OptionRecordInt("iis_strategy", "Strategy for IIS calculation: 0 => Light test; 1 => Try dual ray; 2 => Try elastic LP; 4 => Prioritise columns; 8 => Find true IIS; 16 => Find relaxation IIS for MIP", false, &iis_strategy, 0, 0, 31));
  records.push_back(new OptionRecordDouble("iis_time_limit", "Time limit for computing IIS (seconds)", false, &iis_time_limit, 0.0, kHgInf, kHgInf));
  records.push_back(new OptionRecordBool("blend_multi_objectives", "Blend multiple objectives or apply lexicographically", false, &blend_multi_objectives, true));
  records.push_back(new OptionRecordInt("log_dev_level", "Output development messages: 0 => none; 1 => info; 2 => detailed; 3 => verbose", true, &log_dev_level, 0, 0, 3));
  records.push_back(new OptionRecordBool("solve_relaxation", "Solve relaxation", true, &solve_relaxation, false));
  records.push_back(new OptionRecordBool("allow_unbounded_or_infeasible", "Allow ModelStatus::kUnboundedOrInfeasible", true, &allow_unbounded_or_infeasible, false));
  records.push_back(new OptionRecordBool("use_implied_bounds_from_presolve", "Use implied bounds from presolve", true, &use_implied_bounds_from_presolve, false));
  records.push_back(new OptionRecordBool("lp_presolve_requires_basis_postsolve", "Prevents LP presolve steps for which postsolve cannot maintain a basis", true, &lp_presolve_requires_basis_postsolve, true));
  records.push_back(new OptionRecordBool("mps_parser_type_free", "Use the free format MPS file reader", true, &mps_parser_type_free, true));
  records.push_back(new OptionRecordBool("use_warm_start", "Use warm start", true, &use_warm_start, true));
  records.push_back(new OptionRecordBool("write_matrix_image", "Write matrix image", true, &write_matrix_image, false));
  records.push_back(new OptionRecordBool("write_hessian_image", "Write hessian image", true, &write_hessian_image, false));
  // The default -1 deletes the surplus rows, and 0 is the middle choice, not the neutral one. Code
  // that tests this option for non-zero would treat deleting and keeping alike.
  records.push_back(new OptionRecordInt("keep_n_rows", "For multiple N-rows in MPS files: delete rows / delete entries / keep rows (-1/0/1)", true, &keep_n_rows, -1, -1, 1));
  records.push_back(new OptionRecordInt("cost_scale_factor", "Cost scale factor", true, &cost_scale_factor, -20, 0, 20));
  // The number is an exponent: the default 20 allows factors up to 2^20 = 1048576, and the upper
  // bound 30 keeps the factor itself, 2^30, within a 32-bit int.
  records.push_back(new OptionRecordInt("allowed_matrix_scale_factor", "Largest power-of-two factor permitted when scaling the constraint matrix", true, &allowed_matrix_scale_factor, 0, 20, 30));
  records.push_back(new OptionRecordInt("allowed_cost_scale_factor", "Largest power-of-two factor permitted when scaling the costs", true, &allowed_cost_scale_factor, 0, 0, 20));
  records.push_back(new OptionRecordInt("ipcx_dualize_strategy", "Ipcx dualize strategy", true, &ipcx_dualize_strategy, -1, 2, 3));
  records.push_back(new OptionRecordInt("simplex_dualize_strategy", "Simplex dualize strategy", true, &simplex_dualize_strategy, -1, -1, 1));
  records.push_back(new OptionRecordInt("simplex_permute_strategy", "Simplex permute strategy", true, &simplex_permute_strategy, -1, -1, 1));
  records.push_back(new OptionRecordInt("max_dual_simplex_cleanup_level", "Max dual simplex cleanup level", true, &max_dual_simplex_cleanup_level, 0, 1, 2147483647));
  records.push_back(new OptionRecordInt("max_dual_simplex_phase1_cleanup_level", "Max dual simplex phase1 cleanup level", true, &max_dual_simplex_phase1_cleanup_level, 0, 2, 2147483647));
  records.push_back(new OptionRecordInt("simplex_price_strategy", "Simplex price strategy", true, &simplex_price_strategy, 0, 3, 3));
  records.push_back(new OptionRecordInt("simplex_unscaled_solution_strategy", "Simplex unscaled solution strategy", true, &simplex_unscaled_solution_strategy, 0, 1, 2));
  records.push_back(new OptionRecordBool("simplex_initial_condition_check", "Simplex initial condition check", true, &simplex_initial_condition_check, true));
  records.push_back(new OptionRecordBool("no_unnecessary_rebuild_refactor", "No unnecessary rebuild refactor", true, &no_unnecessary_rebuild_refactor, true));
  records.push_back(new OptionRecordDouble("simplex_initial_condition_tolerance", "Simplex initial condition tolerance", true, &simplex_initial_condition_tolerance, 1.0, 1e14, kHgInf));
  records.push_back(new OptionRecordDouble("rebuild_refactor_solution_error_tolerance", "Rebuild refactor solution error tolerance", true, &rebuild_refactor_solution_error_tolerance, -kHgInf, 1e-8, kHgInf));
  records.push_back(new OptionRecordDouble("dual_steepest_edge_weight_error_tolerance", "Dual steepest edge weight error tolerance", true, &dual_steepest_edge_weight_error_tolerance, 0.0, kHgInf, kHgInf));
  records.push_back(new OptionRecordDouble("dual_steepest_edge_weight_log_error_threshold", "Dual steepest edge weight log error threshold", true, &dual_steepest_edge_weight_log_error_threshold, 1.0, 10.0, kHgInf));
  records.push_back(new OptionRecordDouble("dual_simplex_cost_perturbation_multiplier", "Dual simplex cost perturbation multiplier: 0 => no perturbation", true, &dual_simplex_cost_perturbation_multiplier, 0.0, 1.0, kHgInf));
  records.push_back(new OptionRecordDouble("primal_simplex_bound_perturbation_multiplier", "Primal simplex bound perturbation multiplier: 0 => no perturbation", true, &primal_simplex_bound_perturbation_multiplier, 0.0, 1.0, kHgInf));
  records.push_back(new OptionRecordDouble("dual_simplex_pivot_growth_tolerance", "Dual simplex pivot growth tolerance", true, &dual_simplex_pivot_growth_tolerance, 1e-12, 1e-9, kHgInf));
  records.push_back(new OptionRecordDouble("presolve_pivot_threshold", "Presolve pivot threshold", true, &presolve_pivot_threshold, 0.0008, 0.01, 0.5));
  // The value -1 means no limit, while 0 is a real limit that permits no reductions. A test for a
  // limit being present must therefore compare with -1 and not with 0.
  records.push_back(new OptionRecordInt("presolve_reduction_limit", "Limit on number of presolve reductions -1 => no limit", true, &presolve_reduction_limit, -1, -1, 2147483647));
  records.push_back(new OptionRecordInt("restart_presolve_reduction_limit", "Limit on number of further presolve reductions on restart in MIP solver -1 => no limit, otherwise, must be positive", true, &restart_presolve_reduction_limit, -1, -1, 2147483647));
  // Each bit stands for one rule, and a set bit forbids it. A value of 5, binary 101, forbids the
  // rules of bits 0 and 2, and the default 0 forbids none. The upper bound has 31 bits set, so the
  // sign bit stays unused.
  records.push_back(new OptionRecordInt("presolve_rule_off", "Bit mask of presolve rules that are not allowed", true, &presolve_rule_off, 0, 0, 2147483647));
  records.push_back(new OptionRecordInt("presolve_rule_test", "Presolve rule test", true, &presolve_rule_test, 0, 0, 19));
  records.push_back(new OptionRecordBool("presolve_rule_logging", "Presolve rule logging", true, &presolve_rule_logging, false));
  records.push_back(new OptionRecordBool("presolve_remove_slacks", "Presolve remove slacks", true, &presolve_remove_slacks, false));
  records.push_back(new OptionRecordInt("presolve_substitution_maxfillin", "Presolve substitution maxfillin", true, &presolve_substitution_maxfillin, 0, 10, 2147483647));
  records.push_back(new OptionRecordDouble("factor_pivot_threshold", "Factor pivot threshold", true, &factor_pivot_threshold, 0.0008, 0.1, 0.5));
  records.push_back(new OptionRecordDouble("factor_pivot_tolerance", "Factor pivot tolerance", true, &factor_pivot_tolerance, 0.0, 1e-10, 1.0));
  records.push_back(new OptionRecordDouble("start_crossover_tolerance", "Start crossover tolerance", true, &start_crossover_tolerance, 1e-12, 1e-8, kHgInf));
  // The capitals are part of the name. getOptionIndex compares names exactly and no setter changes
  // their case, so this option is not found under an all lower-case spelling.
  records.push_back(new OptionRecordBool("use_original_ZErevor_logic", "Use original zerevor logic", true, &use_original_ZErevor_logic, true));
  records.push_back(new OptionRecordBool("less_infeasible_DSE_check", "Less infeasible dse check", true, &less_infeasible_DSE_check, true));
  records.push_back(new OptionRecordBool("less_infeasible_DSE_choose_row", "Less infeasible dse choose row", true, &less_infeasible_DSE_choose_row, true));
  records.push_back(new OptionRecordBool("run_centring", "Run centring", true, &run_centring, false));
  records.push_back(new OptionRecordInt("max_centring_steps", "Maximum number of steps to use (default = 5) when computing the analytic centre", true, &max_centring_steps, 0, 5, 2147483647));
  records.push_back(new OptionRecordDouble("centring_ratio_tolerance", "Centring stops when the ratio max(x_j*s_j) / min(x_j*s_j) is below this tolerance (default = 100)", true, &centring_ratio_tolerance, 0.0, 100.0, kHgInf));
  // Cleared before the three pointers are assigned, so that they are in place at the end whatever
  // clear() resets. The assignments match those of setLogOptions, and the constructors running
  // that function again afterwards changes nothing.
  log_options.clear();
  log_options.output_flag = &output_flag;
  log_options.log_to_console = &log_to_console;
  log_options.log_dev_level = &log_dev_level;
}

// Gives the names used in error messages. The default branch covers the string type and also gives
// the function a return value on every path.
std::string optionEntryTypeToString(HgOptionType type) {
  switch (type) {
    case HgOptionType::kBool: return "bool";
    case HgOptionType::kInt: return "int";
    case HgOptionType::kDouble: return "double";
    default: return "string";
  }
}

// Accepts t, true, 1 and f, false, 0 in any mix of case. The text is taken by value because it is
// lower-cased in place. Blanks are not removed here, so the caller has to trim first. For other
// text the result is false and bool_value is left untouched, so it must not be read then.
bool boolFromString(std::string value, bool& bool_value) {
  // The parameter is an unsigned char because std::tolower is undefined for negative values other
  // than EOF, which a plain char above 127 can turn into.
  std::transform(value.begin(), value.end(), value.begin(), [](unsigned char c) { return std::tolower(c); });
  if (value == "t" || value == "true" || value == "1") {
    bool_value = true;
    return true;
  }
  if (value == "f" || value == "false" || value == "0") {
    bool_value = false;
    return true;
  }
  return false;
}

namespace {

// Removes spaces at both ends but no tabs or line breaks. For "  ipm " the first non-blank is at 2
// and the last at 4, so substr(2, 3) yields "ipm". Blanks inside the text stay, which matters for
// paths.
std::string trimBlanks(const std::string& s) {
  const size_t b = s.find_first_not_of(' ');
  // Text that is empty or all spaces has no first non-blank. Returning here keeps npos out of the
  // length computation below.
  if (b == std::string::npos) return "";
  const size_t e = s.find_last_not_of(' ');
  return s.substr(b, e - b + 1);
}

// Lower-cases a value in place so that "IPM" matches the word "ipm" in the later checks. Options
// that hold a file name are left as they are, since on a case-sensitive file system a changed path
// would name another file. The list goes by option name and must be kept in step with the file
// options in initRecords.
void possibleLowerCaseOptionValue(const std::string& name, std::string& value) {
  static const char* file_names[] = {"model_file", "read_basis_file", "write_basis_file", "options_file",
                                     "write_solution_file", "write_model_file", "write_presolved_model_file",
                                     "write_iis_model_file", "read_solution_file", "log_file",
                                     "mip_improving_solution_file"};
  for (const char* f : file_names)
    if (name == f) return;
  std::transform(value.begin(), value.end(), value.begin(), [](unsigned char c) { return std::tolower(c); });
}

// Shared by the typed getters. It logs the type the option really has next to the one asked for,
// and returns the status so that the caller can log and leave in one statement.
OptionStatus wrongType(const HgLogOptions& log_options, const std::string& name, const OptionRecord* r,
                       const char* asked) {
  hgLogUser(log_options, HgLogType::kError, "getLocalOptionValue: Option <%s> requires value of type %s, not %s\n",
            name.c_str(), optionEntryTypeToString(r->type).c_str(), asked);
  return OptionStatus::kIllegalValue;
}

}  // namespace

// Linear search with exact, case-sensitive comparison; the first match wins. The position comes
// back in index. For an unknown name the error is logged here, so callers only pass the status on,
// and index is then equal to the number of records and must not be used.
OptionStatus getOptionIndex(const HgLogOptions& log_options, const std::string& name,
                            const std::vector<OptionRecord*>& records, int& index) {
  const int n = static_cast<int>(records.size());
  for (index = 0; index < n; index++)
    if (records[index]->name == name) return OptionStatus::kOk;
  hgLogUser(log_options, HgLogType::kError, "getOptionIndex: Option <%s> is unknown\n", name.c_str());
  return OptionStatus::kUnknownOption;
}

// A null type is allowed and turns the call into a test of whether the option exists. For an
// unknown name *type is not written.
OptionStatus getLocalOptionType(const HgLogOptions& log_options, const std::string& name,
                                const std::vector<OptionRecord*>& records, HgOptionType* type) {
  int index;
  const OptionStatus s = getOptionIndex(log_options, name, records, index);
  if (s != OptionStatus::kOk) return s;
  if (type) *type = records[index]->type;
  return OptionStatus::kOk;
}

// Reads an option without converting it: the type asked for must be the type of the record, so an
// int option cannot be read as a double. Each output pointer may be null if that part is not
// wanted, and no output is written on failure.
OptionStatus getLocalOptionValues(const HgLogOptions& log_options, const std::string& name,
                                  const std::vector<OptionRecord*>& records, bool* current, bool* default_value) {
  int index;
  const OptionStatus s = getOptionIndex(log_options, name, records, index);
  if (s != OptionStatus::kOk) return s;
  // Must come before the static_cast below. The cast does no check of its own, and reading a
  // record as the wrong type would be undefined behaviour.
  if (records[index]->type != HgOptionType::kBool) return wrongType(log_options, name, records[index], "bool");
  const auto* r = static_cast<const OptionRecordBool*>(records[index]);
  // The record stores a pointer to the field, so this gives the value at the time of the call,
  // while the default comes from the record itself.
  if (current) *current = *r->value;
  if (default_value) *default_value = r->default_value;
  return OptionStatus::kOk;
}

// The int version also hands out the bounds, both of which belong to the permitted range. A caller
// can use them to test a value before trying to set it.
OptionStatus getLocalOptionValues(const HgLogOptions& log_options, const std::string& name,
                                  const std::vector<OptionRecord*>& records, int* current, int* lower, int* upper,
                                  int* default_value) {
  int index;
  const OptionStatus s = getOptionIndex(log_options, name, records, index);
  if (s != OptionStatus::kOk) return s;
  if (records[index]->type != HgOptionType::kInt) return wrongType(log_options, name, records[index], "HgInt");
  const auto* r = static_cast<const OptionRecordInt*>(records[index]);
  if (current) *current = *r->value;
  if (lower) *lower = r->lower_bound;
  if (upper) *upper = r->upper_bound;
  if (default_value) *default_value = r->default_value;
  return OptionStatus::kOk;
}

// Follows the int version. A bound or default may be kHgInf or its negative, so callers that print
// or compute with them must expect that.
OptionStatus getLocalOptionValues(const HgLogOptions& log_options, const std::string& name,
                                  const std::vector<OptionRecord*>& records, double* current, double* lower,
                                  double* upper, double* default_value) {
  int index;
  const OptionStatus s = getOptionIndex(log_options, name, records, index);
  if (s != OptionStatus::kOk) return s;
  if (records[index]->type != HgOptionType::kDouble) return wrongType(log_options, name, records[index], "double");
  const auto* r = static_cast<const OptionRecordDouble*>(records[index]);
  if (current) *current = *r->value;
  if (lower) *lower = r->lower_bound;
  if (upper) *upper = r->upper_bound;
  if (default_value) *default_value = r->default_value;
  return OptionStatus::kOk;
}

// Returns copies of the strings, so the results stay valid when the option is changed later. There
// are no bounds to report, and the allowed words cannot be queried here.
OptionStatus getLocalOptionValues(const HgLogOptions& log_options, const std::string& name,
                                  const std::vector<OptionRecord*>& records, std::string* current,
                                  std::string* default_value) {
  int index;
  const OptionStatus s = getOptionIndex(log_options, name, records, index);
  if (s != OptionStatus::kOk) return s;
  if (records[index]->type != HgOptionType::kString) return wrongType(log_options, name, records[index], "string");
  const auto* r = static_cast<const OptionRecordString*>(records[index]);
  if (current) *current = *r->value;
  if (default_value) *default_value = r->default_value;
  return OptionStatus::kOk;
}

// Tests a value against the inclusive range of the record and changes nothing. For
// simplex_max_concurrency with the range 1 to 8, 8 passes and 9 is refused. The message names the
// bound that was broken, so the caller need not log again.
OptionStatus checkOptionValue(const HgLogOptions& log_options, OptionRecordInt& option, int value) {
  if (value < option.lower_bound) {
    hgLogUser(log_options, HgLogType::kError, "checkOptionValue: Value %d for option <%s> is below lower bound of %d\n",
              value, option.name.c_str(), option.lower_bound);
    return OptionStatus::kIllegalValue;
  }
  if (value > option.upper_bound) {
    hgLogUser(log_options, HgLogType::kError, "checkOptionValue: Value %d for option <%s> is above upper bound of %d\n",
              value, option.name.c_str(), option.upper_bound);
    return OptionStatus::kIllegalValue;
  }
  return OptionStatus::kOk;
}

// A NaN is refused: stored, it would never bind as a limit or tolerance.
OptionStatus checkOptionValue(const HgLogOptions& log_options, OptionRecordDouble& option, double value) {
  // Comparisons with a NaN are false, so it would pass both range tests below and reach kOk. It
  // therefore needs this test of its own.
  if (std::isnan(value)) {
    hgLogUser(log_options, HgLogType::kError, "checkOptionValue: Value %g for option <%s> is not a number\n", value,
              option.name.c_str());
    return OptionStatus::kIllegalValue;
  }
  // The bounds themselves are allowed: 1e-10 passes for primal_feasibility_tolerance and 1e-11
  // does not. In the same way kHgInf is accepted wherever the upper bound is kHgInf.
  if (value < option.lower_bound) {
    hgLogUser(log_options, HgLogType::kError, "checkOptionValue: Value %g for option <%s> is below lower bound of %g\n",
              value, option.name.c_str(), option.lower_bound);
    return OptionStatus::kIllegalValue;
  }
  if (value > option.upper_bound) {
    hgLogUser(log_options, HgLogType::kError, "checkOptionValue: Value %g for option <%s> is above upper bound of %g\n",
              value, option.name.c_str(), option.upper_bound);
    return OptionStatus::kIllegalValue;
  }
  return OptionStatus::kOk;
}

// Compares exactly, so the value must already be trimmed and in lower case. Returns the verdict
// and logs the refusal, which leaves the choice of status to the caller.
bool optionOffChooseOnOk(const HgLogOptions& log_options, const std::string& name, const std::string& value) {
  if (value == kHgFalseString || value == kHgAutoString || value == kHgTrueString) return true;
  hgLogUser(log_options, HgLogType::kError, "Value <%s> for %s option is not one of <%s>, <%s> or <%s>\n",
            value.c_str(), name.c_str(), kHgFalseString.c_str(), kHgAutoString.c_str(), kHgTrueString.c_str());
  return false;
}

// The two-word form of the test above: the word for automatic choice is refused here.
bool optionOffOnOk(const HgLogOptions& log_options, const std::string& name, const std::string& value) {
  if (value == kHgFalseString || value == kHgTrueString) return true;
  hgLogUser(log_options, HgLogType::kError, "Value <%s> for %s option is not one of <%s> or <%s>\n", value.c_str(),
            name.c_str(), kHgFalseString.c_str(), kHgTrueString.c_str());
  return false;
}

// The test for the solver option. A refusal is logged as a warning, not as an error, but the
// result is still false, and checkOptionValue turns that into kIllegalValue.
bool optionSolverOk(const HgLogOptions& log_options, const std::string& value) {
  if (value == kHgAutoString || value == kSimplexString || value == kIpmString || value == kIpcxString ||
      value == kPdlpString || value == kQpAsmString || value == kDaVivuString)
    return true;
  // This word gets its own test ahead of the message, so it is refused without a log entry and the
  // status is the only sign of it.
  if (value == kZipoString) return false;
  hgLogUser(log_options, HgLogType::kWarning,
            "Value <%s> for solver option is not one of <%s>, <%s>, <%s>, <%s>, <%s>, <%s> or <%s>\n", value.c_str(),
            kHgAutoString.c_str(), kSimplexString.c_str(), kIpmString.c_str(), kIpcxString.c_str(),
            kPdlpString.c_str(), kQpAsmString.c_str(), kDaVivuString.c_str());
  return false;
}

namespace {
// General test against a fixed list of words. The list must hold three or four entries, because
// the message for a refused value reads words[0] to words[2] or words[0] to words[3]. A longer
// list would be matched in full but named only in part.
bool optionWordsOk(const HgLogOptions& lo, const std::string& name, const std::string& value,
                   const std::vector<std::string>& words) {
  for (const auto& w : words)
    if (value == w) return true;
  if (words.size() == 3)
    hgLogUser(lo, HgLogType::kError, "Value <%s> for %s option is not one of <%s>, <%s> or <%s>\n", value.c_str(),
              name.c_str(), words[0].c_str(), words[1].c_str(), words[2].c_str());
  else
    hgLogUser(lo, HgLogType::kError, "Value <%s> for %s option is not one of <%s>, <%s>, <%s> or <%s>\n",
              value.c_str(), name.c_str(), words[0].c_str(), words[1].c_str(), words[2].c_str(), words[3].c_str());
  return false;
}
}  // namespace

bool optionMipLpSolverOk(const HgLogOptions& lo, const std::string& value) {
  if (value == kHgAutoString || value == kSimplexString || value == kIpmString || value == kIpcxString) return true;
  if (value != kZipoString)
    hgLogUser(lo, HgLogType::kError, "Value <%s> for MIP LP solver option (\"%s\") is not one of <%s>, <%s>, <%s> or <%s>\n",
              value.c_str(), kMipLpSolverString.c_str(), kHgAutoString.c_str(), kSimplexString.c_str(),
              kIpmString.c_str(), kIpcxString.c_str());
  return false;
}

bool optionMipIpmSolverOk(const HgLogOptions& lo, const std::string& value) {
  if (value == kHgAutoString || value == kIpmString || value == kIpcxString) return true;
  if (value != kZipoString)
    hgLogUser(lo, HgLogType::kError, "Value <%s> for MIP IPM solver (\"%s\") option is not one of <%s>, <%s> or <%s>\n",
              value.c_str(), kMipIpmSolverString.c_str(), kHgAutoString.c_str(), kIpmString.c_str(),
              kIpcxString.c_str());
  return false;
}

// Unlike the two tests that follow, this list has no word for automatic choice, so such a value is
// refused.
bool optionZipoParallelTypeOk(const HgLogOptions& lo, const std::string& value) {
  return optionWordsOk(lo, kZipoParallelString, value, {kZipoTreeString, kZipoNodeString, kZipoBothString});
}

bool optionZipoSystemOk(const HgLogOptions& lo, const std::string& value) {
  return optionWordsOk(lo, kZipoSystemString, value, {kZipoNormalEqString, kZipoAugmentedString, kHgAutoString});
}

bool optionZipoOrderingOk(const HgLogOptions& lo, const std::string& value) {
  return optionWordsOk(lo, kZipoOrderingString, value,
                       {kZipoAmdString, kZipoMetisString, kZipoRcmString, kHgAutoString});
}

// Selects the test by option name. The comparisons are exact, so callers pass text that is already
// trimmed and lower-cased, as setLocalOptionValue does. An option whose name matches none of the
// branches takes any text, which is how file names get through.
OptionStatus checkOptionValue(const HgLogOptions& lo, OptionRecordString& option, const std::string& value) {
  const std::string& name = option.name;
  // Starts as true so that options without a list of words are accepted; only a branch below can
  // turn it to false.
  bool ok = true;
  if (name == kPresolveString) {
    if (value == "mip") {
      // The result is dropped on purpose of this branch: "mip" is accepted for presolve, and the
      // call serves only for its message.
      optionOffChooseOnOk(lo, name, value);
    } else {
      ok = optionOffChooseOnOk(lo, name, value);
    }
  } else if (name == kSolverString) {
    ok = optionSolverOk(lo, value);
  } else if (name == kMipLpSolverString) {
    ok = optionMipLpSolverOk(lo, value);
  } else if (name == kMipIpmSolverString) {
    ok = optionMipIpmSolverOk(lo, value);
  } else if (name == kParallelString || name == kRunCrossoverString) {
    ok = optionWordsOk(lo, name, value, {kHgFalseString, kHgAutoString, kHgTrueString});
  } else if (name == kRangingString) {
    // Takes two words only, so the one for automatic choice, which is valid for the parallel and
    // crossover options above, is refused.
    ok = value == kHgFalseString || value == kHgTrueString;
    if (!ok)
      hgLogUser(lo, HgLogType::kError, "Value <%s> for %s option is not one of <%s> or <%s>\n", value.c_str(),
                name.c_str(), kHgFalseString.c_str(), kHgTrueString.c_str());
  } else if (name == kZipoParallelString) {
    ok = optionZipoParallelTypeOk(lo, value);
  } else if (name == kZipoSystemString) {
    ok = optionZipoSystemOk(lo, value);
  } else if (name == kZipoOrderingString) {
    ok = optionZipoOrderingOk(lo, value);
  }
  return ok ? OptionStatus::kOk : OptionStatus::kIllegalValue;
}

// A bool has no value outside its range, so there is nothing to check, and the log options are not
// needed as a parameter.
OptionStatus setLocalOptionValue(OptionRecordBool& option, bool value) {
  *option.value = value;
  return OptionStatus::kOk;
}

// Checks first and writes only on success, so a refused value leaves the option as it was. The
// write goes through the record's pointer straight into the options object.
OptionStatus setLocalOptionValue(const HgLogOptions& lo, OptionRecordInt& option, int value) {
  const OptionStatus s = checkOptionValue(lo, option, value);
  if (s == OptionStatus::kOk) *option.value = value;
  return s;
}

OptionStatus setLocalOptionValue(const HgLogOptions& lo, OptionRecordDouble& option, double value) {
  const OptionStatus s = checkOptionValue(lo, option, value);
  if (s == OptionStatus::kOk) *option.value = value;
  return s;
}

// The order matters: trimming and lower-casing come before the check, and the cleaned text is what
// gets stored. With " IPM " the check sees "ipm" and that is also the stored value. This version
// only stores text; for log_file it opens no stream.
OptionStatus setLocalOptionValue(const HgLogOptions& lo, OptionRecordString& option, std::string value) {
  std::string v = trimBlanks(value);
  possibleLowerCaseOptionValue(option.name, v);
  const OptionStatus s = checkOptionValue(lo, option, v);
  if (s == OptionStatus::kOk) *option.value = v;
  return s;
}

// The setters by name differ in which record types they take. This one insists on a bool record,
// so true is not turned into 1 for an int option.
OptionStatus setLocalOptionValue(const HgLogOptions& lo, const std::string& name, std::vector<OptionRecord*>& records,
                                 bool value) {
  int index;
  const OptionStatus s = getOptionIndex(lo, name, records, index);
  if (s != OptionStatus::kOk) return s;
  if (records[index]->type != HgOptionType::kBool) {
    hgLogUser(lo, HgLogType::kError, "setLocalOptionValue: Option <%s> cannot be assigned a bool\n", name.c_str());
    return OptionStatus::kIllegalValue;
  }
  return setLocalOptionValue(*static_cast<OptionRecordBool*>(records[index]), value);
}

// An int is also accepted for a double option, since each 32-bit int has an exact double. A
// time_limit of 5 is thus stored as 5.0 and checked against the double bounds. Bool and string
// options are refused.
OptionStatus setLocalOptionValue(const HgLogOptions& lo, const std::string& name, std::vector<OptionRecord*>& records,
                                 int value) {
  int index;
  const OptionStatus s = getOptionIndex(lo, name, records, index);
  if (s != OptionStatus::kOk) return s;
  if (records[index]->type == HgOptionType::kInt)
    return setLocalOptionValue(lo, *static_cast<OptionRecordInt*>(records[index]), value);
  if (records[index]->type == HgOptionType::kDouble)
    return setLocalOptionValue(lo, *static_cast<OptionRecordDouble*>(records[index]), static_cast<double>(value));
  hgLogUser(lo, HgLogType::kError, "setLocalOptionValue: Option <%s> cannot be assigned an int\n", name.c_str());
  return OptionStatus::kIllegalValue;
}

// The reverse conversion is not offered: a double is refused for an int option, even a whole
// number such as 3.0, so no fraction can be lost unnoticed.
OptionStatus setLocalOptionValue(const HgLogOptions& lo, const std::string& name, std::vector<OptionRecord*>& records,
                                 double value) {
  int index;
  const OptionStatus s = getOptionIndex(lo, name, records, index);
  if (s != OptionStatus::kOk) return s;
  if (records[index]->type != HgOptionType::kDouble) {
    hgLogUser(lo, HgLogType::kError, "setLocalOptionValue: Option <%s> cannot be assigned a double\n", name.c_str());
    return OptionStatus::kIllegalValue;
  }
  return setLocalOptionValue(lo, *static_cast<OptionRecordDouble*>(records[index]), value);
}

// Turns a null pointer into an empty string, because building a std::string from null is
// undefined. The explicit std::string makes the call go to the overload below and not back to this
// one.
OptionStatus setLocalOptionValue(const HgLogOptions& lo, const std::string& name, HgLogOptions& writable_log_options,
                                 std::vector<OptionRecord*>& records, const char* value) {
  return setLocalOptionValue(lo, name, writable_log_options, records, std::string(value ? value : ""));
}

// Sets an option of whichever type from text, as it might come from a command line or a file. The
// record's type decides how the text is parsed, and the typed setter then does the range or word
// check. There are two log parameters because messages go through lo, while a change of log file
// has to alter writable_log_options.
OptionStatus setLocalOptionValue(const HgLogOptions& lo, const std::string& name, HgLogOptions& writable_log_options,
                                 std::vector<OptionRecord*>& records, const std::string& value) {
  std::string v = trimBlanks(value);
  int index;
  const OptionStatus s = getOptionIndex(lo, name, records, index);
  if (s != OptionStatus::kOk) return s;
  OptionRecord* r = records[index];
  switch (r->type) {
    case HgOptionType::kBool: {
      bool b;
      // b has no value until boolFromString succeeds, so the early return on failure also keeps it
      // from being read uninitialised.
      if (!boolFromString(v, b)) {
        hgLogUser(lo, HgLogType::kError, "setLocalOptionValue: Value <%s> cannot be interpreted as a bool\n", v.c_str());
        return OptionStatus::kIllegalValue;
      }
      return setLocalOptionValue(*static_cast<OptionRecordBool*>(r), b);
    }
    case HgOptionType::kInt: {
      // Refuses empty text and foreign characters without a message. Passing this filter is not
      // enough: "1e3" gets through because e is allowed, and is turned down by the length test
      // below.
      if (v.empty() || v.find_first_not_of("+-0123456789eE") != std::string::npos) return OptionStatus::kIllegalValue;
      // Parsed as 64 bits so that a text beyond 32 bits is refused instead of wrapping.
      long long parsed = 0;
      int scanned = 0;
      // %n stores how many characters were read, and it does not count towards the result of
      // sscanf, so 1 means the number was converted. For "1e3" only the 1 is read, scanned is 1
      // against a size of 3, and the text is refused. "250" gives 3 of 3 and goes on.
      if (std::sscanf(v.c_str(), "%lld%n", &parsed, &scanned) != 1 || scanned != static_cast<int>(v.size())) {
        hgLogDev(lo, HgLogType::kError,
                 "setLocalOptionValue: Value = <%s> converts via sscanf as %d by scanning %d of %d characters\n",
                 v.c_str(), static_cast<int>(parsed), scanned, static_cast<int>(v.size()));
        return OptionStatus::kIllegalValue;
      }
      // The text 3000000000 parses well as 64 bits but exceeds 2147483647 and stops here. Without
      // this test the cast below would yield some other number, which might even lie within the
      // bounds of the option.
      if (parsed < INT32_MIN || parsed > INT32_MAX) {
        hgLogUser(lo, HgLogType::kError, "setLocalOptionValue: Value <%s> for option <%s> does not fit 32 bits\n",
                  v.c_str(), name.c_str());
        return OptionStatus::kIllegalValue;
      }
      return setLocalOptionValue(lo, *static_cast<OptionRecordInt*>(r), static_cast<int>(parsed));
    }
    case HgOptionType::kDouble: {
      std::string w = v;
      // Lower-casing a copy lets "Inf" and "1E-7" pass the comparisons and the character filter
      // below, while v keeps the spelling that was given.
      std::transform(w.begin(), w.end(), w.begin(), [](unsigned char c) { return std::tolower(c); });
      double d;
      // Infinity has to be matched as a word, since the character filter below rejects its
      // letters. The bounds still apply afterwards: "inf" works for time_limit but not for
      // mip_heuristic_effort, which ends at 1.0.
      if (w == "inf" || w == "+inf") {
        d = kHgInf;
      } else if (w == "-inf") {
        d = -kHgInf;
      } else {
        // Keeps out forms that atof would otherwise understand, such as "nan" and hexadecimal
        // numbers, because their letters are not in the list.
        if (w.find_first_not_of("+-.0123456789e") != std::string::npos) return OptionStatus::kIllegalValue;
        d = std::atof(w.c_str());
        const long long as_int = std::strtoll(w.c_str(), nullptr, 10);
        // Affects the log only. For "5" both conversions agree and the message is written; for
        // "2.5" the int is 2 and nothing is logged. The stored value is d in either case.
        if (static_cast<double>(static_cast<int>(as_int)) == d)
          hgLogDev(lo, HgLogType::kInfo,
                   "setLocalOptionValue: Value = <%s> converts via atoi as %d so is %g as double, and %g via atof\n",
                   w.c_str(), static_cast<int>(as_int), static_cast<double>(static_cast<int>(as_int)), d);
      }
      return setLocalOptionValue(lo, *static_cast<OptionRecordDouble*>(r), d);
    }
    case HgOptionType::kString: {
      auto* sr = static_cast<OptionRecordString*>(r);
      // A change of log file needs more than storing the name: the old stream is closed and a new
      // one opened. The comparison with the current value prevents a close and reopen when the
      // same name is set again.
      if (name == kLogFileString && value != *sr->value) hgOpenLogFile(writable_log_options, records, value);
      return setLocalOptionValue(lo, *sr, value);
    }
  }
  return OptionStatus::kIllegalValue;
}

// Checks the record itself and not a new value. The order of the tests matters: the bounds must be
// consistent before it makes sense to hold the default and the current value against them. Only
// the first problem found is reported.
OptionStatus checkOption(const HgLogOptions& lo, const OptionRecordInt& o) {
  if (o.upper_bound < o.lower_bound) {
    hgLogUser(lo, HgLogType::kError, "checkOption: Option <%s> has inconsistent bounds [%d, %d]\n", o.name.c_str(),
              o.lower_bound, o.upper_bound);
    return OptionStatus::kIllegalValue;
  }
  if (o.default_value < o.lower_bound || o.default_value > o.upper_bound) {
    hgLogUser(lo, HgLogType::kError, "checkOption: Option <%s> has default value %d inconsistent with bounds [%d, %d]\n",
              o.name.c_str(), o.default_value, o.lower_bound, o.upper_bound);
    return OptionStatus::kIllegalValue;
  }
  if (*o.value < o.lower_bound || *o.value > o.upper_bound) {
    hgLogUser(lo, HgLogType::kError, "checkOption: Option <%s> has value %d inconsistent with bounds [%d, %d]\n",
              o.name.c_str(), *o.value, o.lower_bound, o.upper_bound);
    return OptionStatus::kIllegalValue;
  }
  return OptionStatus::kOk;
}

// Same tests as for int. A default equal to a bound is valid, as in time_limit, where default and
// upper bound are both kHgInf.
OptionStatus checkOption(const HgLogOptions& lo, const OptionRecordDouble& o) {
  if (o.upper_bound < o.lower_bound) {
    hgLogUser(lo, HgLogType::kError, "checkOption: Option <%s> has inconsistent bounds [%g, %g]\n", o.name.c_str(),
              o.lower_bound, o.upper_bound);
    return OptionStatus::kIllegalValue;
  }
  if (o.default_value < o.lower_bound || o.default_value > o.upper_bound) {
    hgLogUser(lo, HgLogType::kError, "checkOption: Option <%s> has default value %g inconsistent with bounds [%g, %g]\n",
              o.name.c_str(), o.default_value, o.lower_bound, o.upper_bound);
    return OptionStatus::kIllegalValue;
  }
  if (*o.value < o.lower_bound || *o.value > o.upper_bound) {
    hgLogUser(lo, HgLogType::kError, "checkOption: Option <%s> has value %g inconsistent with bounds [%g, %g]\n",
              o.name.c_str(), *o.value, o.lower_bound, o.upper_bound);
    return OptionStatus::kIllegalValue;
  }
  return OptionStatus::kOk;
}

namespace {
// Gives the address of the option field as an untyped pointer, so that two records can be compared
// whatever their type. The type tag picks the cast, hence it must match the actual class of the
// record.
const void* valuePointer(const OptionRecord* r) {
  switch (r->type) {
    case HgOptionType::kBool: return static_cast<const OptionRecordBool*>(r)->value;
    case HgOptionType::kInt: return static_cast<const OptionRecordInt*>(r)->value;
    case HgOptionType::kDouble: return static_cast<const OptionRecordDouble*>(r)->value;
    default: return static_cast<const OptionRecordString*>(r)->value;
  }
}
}  // namespace

// Examines the whole table for repeated names, inconsistent numbers and shared fields. It carries
// on after a problem so that one run reports all it finds, and gives the status at the end. The
// work grows with the square of the number of records.
OptionStatus checkOptions(const HgLogOptions& lo, const std::vector<OptionRecord*>& records) {
  bool error = false;
  const int n = static_cast<int>(records.size());
  for (int i = 0; i < n; i++) {
    const OptionRecord* ri = records[i];
    for (int j = 0; j < n; j++) {
      if (j == i) continue;
      // A repeated name would hide the later record, because getOptionIndex stops at the first
      // match. Since i and j both run over the full table, a repeated pair is reported twice, once
      // from each side.
      if (records[j]->name == ri->name) {
        hgLogUser(lo, HgLogType::kError, "checkOptions: Option %d (\"%s\") has the same name as option %d <%s>\n", i,
                  ri->name.c_str(), j, records[j]->name.c_str());
        error = true;
      }
    }
    // The short-circuit on the type tag protects the cast that follows it. Bool and string records
    // have no bounds, so they skip this test and the next.
    if (ri->type == HgOptionType::kInt && checkOption(lo, *static_cast<const OptionRecordInt*>(ri)) != OptionStatus::kOk)
      error = true;
    if (ri->type == HgOptionType::kDouble &&
        checkOption(lo, *static_cast<const OptionRecordDouble*>(ri)) != OptionStatus::kOk)
      error = true;
    for (int j = 0; j < n; j++) {
      if (j == i || records[j]->type != ri->type) continue;
      // Two records with one field would mean that setting or resetting one option silently
      // changes the other. Only records of the same type are compared.
      if (valuePointer(records[j]) == valuePointer(ri)) {
        hgLogUser(lo, HgLogType::kError,
                  "checkOptions: Option %d (\"%s\") has the same value pointer as option %d (\"%s\")\n", i,
                  ri->name.c_str(), j, records[j]->name.c_str());
        error = true;
      }
    }
  }
  if (error) return OptionStatus::kIllegalValue;
  hgLogUser(lo, HgLogType::kInfo, "checkOptions: Options are OK\n");
  return OptionStatus::kOk;
}

// Copies the values of one options object into another in two passes. The first only checks and
// the second writes, so a value refused in the first pass leaves the target as it was. Records are
// paired by position, which relies on both tables having been filled by initRecords in the same
// order.
OptionStatus passLocalOptions(const HgLogOptions& lo, const HgOptions& from, HgOptions& to) {
  const size_t n = to.records.size();
  // Tables of different length cannot be paired by index. This case returns without a log message.
  if (from.records.size() != n) return OptionStatus::kIllegalValue;
  for (size_t i = 0; i < n; i++) {
    OptionRecord* t = to.records[i];
    const OptionRecord* f = from.records[i];
    if (t->type == HgOptionType::kInt) {
      // The value comes from the source but is checked against the bounds in the target's record.
      // Bool records need no branch here, as they have no invalid value.
      const OptionStatus s = checkOptionValue(lo, *static_cast<OptionRecordInt*>(t), *static_cast<const OptionRecordInt*>(f)->value);
      if (s != OptionStatus::kOk) return s;
    } else if (t->type == HgOptionType::kDouble) {
      const OptionStatus s =
          checkOptionValue(lo, *static_cast<OptionRecordDouble*>(t), *static_cast<const OptionRecordDouble*>(f)->value);
      if (s != OptionStatus::kOk) return s;
    } else if (t->type == HgOptionType::kString) {
      const std::string v = *static_cast<const OptionRecordString*>(f)->value;
      const OptionStatus s = checkOptionValue(lo, *static_cast<OptionRecordString*>(t), v);
      if (s != OptionStatus::kOk) return s;
    }
  }
  // Writes through the typed setters, which repeat the check. The cast of the source record relies
  // on it having the same type as the target record at that position. For log_file only the name
  // is carried over; no stream is opened or closed.
  for (size_t i = 0; i < n; i++) {
    OptionRecord* t = to.records[i];
    const OptionRecord* f = from.records[i];
    OptionStatus s = OptionStatus::kOk;
    switch (t->type) {
      case HgOptionType::kBool:
        *static_cast<OptionRecordBool*>(t)->value = *static_cast<const OptionRecordBool*>(f)->value;
        break;
      case HgOptionType::kInt:
        s = setLocalOptionValue(lo, *static_cast<OptionRecordInt*>(t), *static_cast<const OptionRecordInt*>(f)->value);
        break;
      case HgOptionType::kDouble:
        s = setLocalOptionValue(lo, *static_cast<OptionRecordDouble*>(t), *static_cast<const OptionRecordDouble*>(f)->value);
        break;
      case HgOptionType::kString:
        s = setLocalOptionValue(lo, *static_cast<OptionRecordString*>(t), *static_cast<const OptionRecordString*>(f)->value);
        break;
    }
    if (s != OptionStatus::kOk) return s;
  }
  return OptionStatus::kOk;
}

// Writes the defaults straight to the fields with no check against the bounds; whether a default
// lies in its range is what checkOption tests. As logging reads three of these fields through
// pointers, a reset also changes the log output at once.
void resetLocalOptions(std::vector<OptionRecord*>& records) {
  for (OptionRecord* r : records) {
    switch (r->type) {
      case HgOptionType::kBool: *static_cast<OptionRecordBool*>(r)->value = static_cast<OptionRecordBool*>(r)->default_value; break;
      case HgOptionType::kInt: *static_cast<OptionRecordInt*>(r)->value = static_cast<OptionRecordInt*>(r)->default_value; break;
      case HgOptionType::kDouble: *static_cast<OptionRecordDouble*>(r)->value = static_cast<OptionRecordDouble*>(r)->default_value; break;
      case HgOptionType::kString: *static_cast<OptionRecordString*>(r)->value = static_cast<OptionRecordString*>(r)->default_value; break;
    }
  }
}

// Switches file logging to another file and records the name. An empty name just ends logging to a
// file. The stream is owned by log_options, so the old one is closed before its pointer is
// replaced.
void hgOpenLogFile(HgLogOptions& log_options, std::vector<OptionRecord*>& records, const std::string& log_file) {
  int index = 0;
  const int n = static_cast<int>(records.size());
  while (index < n && records[index]->name != kLogFileString) index++;
  // The pointer is set to null after closing because the next step may not assign it. Otherwise an
  // empty name would leave a pointer to a closed stream for the next log call to use.
  if (log_options.log_stream != nullptr) {
    std::fflush(log_options.log_stream);
    std::fclose(log_options.log_stream);
    log_options.log_stream = nullptr;
  }
  // Mode "a" appends, so earlier logs in the file are kept. If the file cannot be opened, fopen
  // returns null and log_stream ends up as it is without a file; the function does not report
  // this.
  if (!log_file.empty()) log_options.log_stream = std::fopen(log_file.c_str(), "a");
  // If the table has no record for the log file, the search above ends at n and the name is not
  // stored, though the stream is still switched.
  if (index < n) *static_cast<OptionRecordString*>(records[index])->value = log_file;
}

// Convenience form that takes the log options and the records from the same object, so the two
// cannot be mixed up.
void hgOpenLogFile(HgOptions& options, const std::string& log_file) {
  hgOpenLogFile(options.log_options, options.records, log_file);
}

// These three tests say whether a named solver can handle a kind of model. They are separate from
// optionSolverOk, which decides whether the name may be stored at all, so a new solver has to be
// considered in both places.
bool solverValidForLp(const std::string& v) {
  return v == kHgAutoString || v == kSimplexString || v == kIpmString || v == kIpcxString || v == kZipoString ||
         v == kPdlpString || v == kDaVivuString;
}
// Only the automatic choice fits a MIP. Naming a specific solver, even one that is valid for an
// LP, gives false here.
bool solverValidForMip(const std::string& v) { return v == kHgAutoString; }
bool solverValidForQp(const std::string& v) {
  return v == kHgAutoString || v == kQpAsmString || v == kIpmString || v == kZipoString;
}

// Only logs. The solver option keeps its value, and acting on the mismatch is left to the caller.
// model_kind is put into the sentence as it stands, so it should read well after "not available
// for".
void warnSolverInvalid(const HgOptions& options, const std::string& model_kind) {
  hgLogUser(options.log_options, HgLogType::kWarning, "Solver <%s> is not available for %s. Option <%s> ignored\n",
            options.solver.c_str(), model_kind.c_str(), kSolverString.c_str());
}

}  // namespace vavo
