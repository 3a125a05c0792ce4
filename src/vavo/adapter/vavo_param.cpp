/*
 * Declares the parameters of the VAVO adapter as one static table of text rows and registers them
 * with the framework's parameter manager in a single merge. The manager then holds the values, and
 * vavo_wrapper::init walks the mirrored range of ids, cuts the "vavo." prefix from each name and
 * passes the rest to the solver as an option name. Only values that differ from the default given
 * here travel that way, so names, types and defaults in the table are a contract with the wrapper
 * and the solver as well as text for a user. Other code reads single parameters by id, as
 * init_callback_node does for the two switches of the node callback.
 */
#include "vavo/adapter/vavo_param.hpp"

#include <map>
#include <string>
#include <vector>

#include "framework/i_param_manager.hpp"

namespace linhg {

// Builds a local map from id to description out of the static table, then merges it into the
// manager; no parameter value is read or set here. Registration has to come before
// vavo_wrapper::init uses the same manager, since that method asks it for the description of each
// mirrored id and takes the option name, the type and the default from there. A new solver option
// needs its id inside the range kFirstMirroredParam to kLastParam and a row here; a row whose id
// lies outside that range is not forwarded by the loop in init.
void vavo_param::init_map(zr::store::i_param_manager& manager) {
  using zr::store::value_type;
  // The type letter of a row decides how vavo_wrapper::init reads and compares the parameter. For
  // a bool the default text goes through default_bool, which takes true, 1, yes, y and on in
  // either case and reads everything else as false, so a misspelt "true" would silently become a
  // false default. With mip_allow_restart at its default "true", a stored true is not sent and a
  // stored false is sent as the option's new value.
  constexpr auto B = value_type::bool_t;
  // Int defaults are parsed by default_int in base 10 and must fit a 32-bit int: "2147483647" is
  // the largest that survives, while "2147483648" or text without leading digits comes back as 0.
  // A default broken in that way would make init treat a stored 0 as unchanged and not send it.
  constexpr auto I = value_type::int_t;
  // For doubles the wrapper reads exactly 1e300 and -1e300 as plus and minus infinity, both in the
  // default text and in the stored value. So time_limit at its default "1e+300" gives infinity on
  // both sides, compares equal and is not sent. The match is exact: 9e299 stays a finite number
  // and would be handed over as such.
  constexpr auto D = value_type::double_t;
  // String parameters are compared with the default character by character, with no trimming or
  // change of case: a stored "Auto" differs from the default "auto" and is sent to the solver. A
  // string row whose default is empty is never forwarded by the loop in vavo_wrapper::init,
  // whatever its value, so such a parameter takes effect only where other code reads it.
  constexpr auto S = value_type::string_t;
  // One table line, filled by position as an aggregate. The order of the fields is therefore part
  // of every row: def, lo and hi are all plain text, so swapping two of them still compiles and
  // registers a wrong default or range. In the threads row the texts "0", "0", "64" mean default
  // 0, lowest 0, highest 64. A field added in the middle would shift the values of every row after
  // it, so all rows have to change with the struct.
  struct row {
    // Key of the map built below and the handle by which the rest of the adapter reads the
    // parameter. Each row needs an id of its own: when two rows share one, the later row replaces
    // the earlier without any message, and the earlier name is then never registered.
    zr::store::param id;
    // Name without the "vavo." prefix, which the loop below adds. For a mirrored parameter it must
    // be the solver's option name letter for letter, since the wrapper hands it over unchanged;
    // this is why use_original_ZErevor_logic keeps its capitals. Renaming such a row breaks the
    // link to the option even though everything still compiles.
    const char* name;
    // Default as text, parsed again by the wrapper according to the row's type. A stored value
    // equal to it is normally not sent, and the solver then runs with the default its own
    // resetOptions restored. For a mirrored option the two defaults should therefore agree, or the
    // solver uses another value than the parameter shows. infinite_cost is the exception: its
    // default here is 1e+300 against the solver's 1e20, and vavo_wrapper::init hands it over on
    // each run for that reason.
    const char* def;
    // Lower end of the range, as text so that bool, int and double rows share one layout; bool
    // rows write "false" here and "true" in hi. It has to leave room for special values below the
    // ordinary ones: simplex_dual_edge_weight_strategy starts at -1 because -1 means Choose and is
    // also the default, and presolve_reduction_limit starts at -1 for no limit.
    const char* lo;
    // Upper end of the range, as text. On a double row "1e+300" brings the value that the wrapper
    // turns into infinity into the range, so time_limit can be set to unlimited; a smaller end
    // such as the 86400 of mip_heuristic_local_mip_abs_timeout leaves infinity out. Int rows must
    // stay within 2147483647, the largest value an int option can be given.
    const char* hi;
    // Selects the branch in vavo_wrapper::init, and with it the getter of the manager, the parser
    // for the default and the C++ type passed to setOptionValue. It must match both the way def is
    // written and the type of the solver's option: an int default under B, for example "8", would
    // be read as false.
    value_type t;
    // Text for the user only; the wrapper does not read it. Where an option takes coded numbers,
    // the meaning of each code is spelled out here, so a change to the accepted codes has to reach
    // this text as well as lo and hi.
    const char* desc;
  };
  // clang-format off
  static const row table[] = {
      {pid::algorithm_enable, "algorithm_enable", "false", "false", "true", B, "Enable/disable Vavo algorithm"},
      {pid::use_zr_reader, "use_zr_reader", "true", "false", "true", B, "Usage ZR reader for MPS and LP files"},
      {pid::gap_best_use, "gap_best_use", "false", "false", "true", B, "Enable/disable interrupt using GAP-best method"},
      {pid::dizo_use, "dizo_use", "false", "false", "true", B, "Enable/disable using improved Parallel Linear PreSolver (DIZO)"},
      {pid::pmip_solver_solo_file, "pmip_solver_solo_file", "true", "false", "true", B, "Enable/disable using individual (solo) file for VAVO solver in PMIP mode"},
      {pid::pmip_use_interrupt_cb, "pmip_use_interrupt_cb", "true", "false", "true", B, "Enable/disable using VAVO Interrupt callback for PMIP"},
      {pid::pmip_check_global_obj_val, "pmip_check_global_obj_val", "true", "false", "true", B, "Enable/disable use Global objective function value to terminate PMIP node solving"},
      {pid::saving_statistics, "saving_statistics", "false", "false", "true", B, "Enable/disable statistics saving into JSON file"},
      {pid::solut_only_non_zeros, "solut_only_non_zeros", "false", "false", "true", B, "Write only non-zero answer values to solution file"},
      {pid::show_input_data, "show_input_data", "false", "false", "true", B, "Show input data from model or from file"},
      {pid::pmip_threads, "pmip_threads", "0", "0", "256", I, "Thread count for Parallel MIP in Vavo solver"},
      {pid::pmip_node_limit, "pmip_node_limit", "100000000", "2", "100000000", I, "Parallel MIP node limit in Vavo solver"},
      {pid::pmip_iteration_limit, "pmip_iteration_limit", "100000000", "2", "100000000", I, "LP iteration limit in Vavo solver"},
      {pid::pmip_mip_log_iter_limit, "pmip_mip_log_iter_limit", "1000000000", "2", "1000000000", I, "Limit for Vavo solver log statistic messages"},
      {pid::pmip_total_iter_limit, "pmip_total_iter_limit", "1000000000", "2", "1000000000", I, "Total LP iteration limit in Vavo solver"},
      {pid::pmip_gap_threshold, "pmip_gap_threshold", "0.0", "0.0", "1.0", D, "Gap upper bound value (percent) where to start anti-stalling process"},
      {pid::constraint_check_tolerance, "constraint_check_tolerance", "1e-4", "1e-20", "1e10", D, "Checking tolerance of constraint and variable bounds"},
      {pid::pmip_use, "pmip_use", "false", "", "", S, "Using Parallel MIP and PMIP controller: <auto>, <true>, <false>"},
      {pid::output_flag, "output_flag", "true", "false", "true", B, "Enables or disables solver output"},
      {pid::log_to_console, "log_to_console", "true", "false", "true", B, "Enables or disables console logging"},
      {pid::timeless_log, "timeless_log", "false", "false", "true", B, "Suppression of time-based data in logging"},
      {pid::mip_detect_symmetry, "mip_detect_symmetry", "true", "false", "true", B, "Whether MIP symmetry should be detected"},
      {pid::mip_allow_restart, "mip_allow_restart", "true", "false", "true", B, "Whether MIP restart is permitted"},
      {pid::mip_improving_solution_save, "mip_improving_solution_save", "false", "false", "true", B, "Whether improving MIP solutions should be saved"},
      {pid::mip_improving_solution_report_sparse, "mip_improving_solution_report_sparse", "false", "false", "true", B, "Whether improving MIP solutions should be reported in sparse format"},
      {pid::mip_root_presolve_only, "mip_root_presolve_only", "false", "false", "true", B, "Whether MIP presolve is only applied at the root node"},
      {pid::mip_heuristic_run_feasibility_jump, "mip_heuristic_run_feasibility_jump", "true", "false", "true", B, "Use feasibility jump heuristic"},
      {pid::mip_heuristic_run_local_mip, "mip_heuristic_run_local_mip", "false", "false", "true", B, "Use local MIP heuristic"},
      {pid::mip_heuristic_run_rins, "mip_heuristic_run_rins", "true", "false", "true", B, "Use RINS heuristic"},
      {pid::mip_heuristic_run_rens, "mip_heuristic_run_rens", "true", "false", "true", B, "Use RENS heuristic"},
      {pid::mip_heuristic_run_root_reduced_cost, "mip_heuristic_run_root_reduced_cost", "true", "false", "true", B, "Use rootReducedCost heuristic"},
      {pid::mip_heuristic_run_zi_round, "mip_heuristic_run_zi_round", "false", "false", "true", B, "Use the ZI Round heuristic"},
      {pid::mip_heuristic_run_shifting, "mip_heuristic_run_shifting", "false", "false", "true", B, "Use the Shifting heuristic"},
      {pid::pdlp_scaling, "pdlp_scaling", "true", "false", "true", B, "Scaling option for PDLP solver: Default = true"},
      {pid::blend_multi_objectives, "blend_multi_objectives", "true", "false", "true", B, "Blend multiple objectives or apply lexicographically: Default = true"},
      {pid::solve_relaxation, "solve_relaxation", "false", "false", "true", B, "Solve the relaxation of discrete model components"},
      {pid::allow_unbounded_or_infeasible, "allow_unbounded_or_infeasible", "false", "false", "true", B, "Allow Model status Unbounded or Infeasible"},
      {pid::use_implied_bounds_from_presolve, "use_implied_bounds_from_presolve", "false", "false", "true", B, "Use relaxed implied bounds from presolve"},
      {pid::lp_presolve_requires_basis_postsolve, "lp_presolve_requires_basis_postsolve", "true", "false", "true", B, "Prevents LP presolve steps for which postsolve cannot maintain a basis"},
      {pid::mps_parser_type_free, "mps_parser_type_free", "true", "false", "true", B, "Use the free format MPS file reader"},
      {pid::use_warm_start, "use_warm_start", "true", "false", "true", B, "Use any warm start that is available"},
      {pid::simplex_initial_condition_check, "simplex_initial_condition_check", "true", "false", "true", B, "Perform initial basis condition check in simplex"},
      {pid::no_unnecessary_rebuild_refactor, "no_unnecessary_rebuild_refactor", "true", "false", "true", B, "No unnecessary refactorization on simplex rebuild"},
      {pid::presolve_rule_logging, "presolve_rule_logging", "false", "false", "true", B, "Log effectiveness of presolve rules for LP"},
      {pid::presolve_remove_slacks, "presolve_remove_slacks", "false", "false", "true", B, "Remove slacks after presolve"},
      {pid::use_original_ZErevor_logic, "use_original_ZErevor_logic", "true", "false", "true", B, "Use original ZErevor logic for sparse vs hyper-sparse TRANs"},
      {pid::less_infeasible_DSE_check, "less_infeasible_DSE_check", "true", "false", "true", B, "Check whether LP is candidate for LiDSE"},
      {pid::less_infeasible_DSE_choose_row, "less_infeasible_DSE_choose_row", "true", "false", "true", B, "Use LiDSE if LP has right properties"},
      {pid::run_centring, "run_centring", "false", "false", "true", B, "Perform centring steps or not"},
      {pid::verbose_presolve_log, "verbose_presolve_log", "false", "false", "true", B, "Show (verbose) logs in VAVO presolve"},
      {pid::debug_level, "debug_level", "0", "0", "3", I, "Debug level for log messages"},
      {pid::log_dev_level, "log_dev_level", "0", "0", "4", I, "Output development messages"},
      {pid::random_seed, "random_seed", "0", "0", "2147483647", I, "Random seed used in Vavo solver"},
      {pid::threads, "threads", "0", "0", "64", I, "Number of threads used by Vavo solver (0 = automatic)"},
      {pid::user_objective_scale, "user_objective_scale", "0", "-2147483647", "2147483647", I, "Exponent of power-of-two objective scaling for model"},
      {pid::user_bound_scale, "user_bound_scale", "0", "-2147483647", "2147483647", I, "Exponent of power-of-two bound scaling for model"},
      {pid::user_cost_scale, "user_cost_scale", "0", "-2147483647", "2147483647", I, "Exponent of power-of-two cost scaling for model"},
      {pid::analysis_level, "analysis_level", "0", "0", "255", I, "Analysis level in Vavo solver"},
      {pid::simplex_strategy, "simplex_strategy", "0", "0", "4", I, "Strategy for simplex solver 0 => Choose; 1 => Dual-serial; 2 => Dual-SIP; 3 => Dual-PAMI; 4 => Primal"},
      {pid::simplex_scale_strategy, "simplex_scale_strategy", "2", "0", "5", I, "Simplex scaling strategy: off / choose / equilibration / forced equilibration / max value 0 / max value 1 (0/1/2/3/4/5)"},
      {pid::simplex_crash_strategy, "simplex_crash_strategy", "0", "0", "2", I, "Strategy for simplex crash: off / LTSSF / Bixby (0/1/2)"},
      {pid::simplex_dual_edge_weight_strategy, "simplex_dual_edge_weight_strategy", "-1", "-1", "2", I, "Strategy for simplex dual edge weights: Choose / Dantzig / Devex / Steepest Edge (-1/0/1/2)"},
      {pid::simplex_primal_edge_weight_strategy, "simplex_primal_edge_weight_strategy", "-1", "-1", "2", I, "Strategy for simplex primal edge weights: Choose / Dantzig / Devex / Steepest Edge (-1/0/1/2)"},
      {pid::simplex_iteration_limit, "simplex_iteration_limit", "2147483647", "0", "2147483647", I, "Iteration limit for simplex solver when solving LPs, but not subproblems in the MIP solver"},
      {pid::simplex_update_limit, "simplex_update_limit", "5000", "0", "2147483647", I, "Limit on the number of simplex UPDATE operations"},
      {pid::simplex_min_concurrency, "simplex_min_concurrency", "1", "1", "8", I, "Minimum level of concurrency in parallel simplex"},
      {pid::simplex_max_concurrency, "simplex_max_concurrency", "8", "1", "8", I, "Maximum level of concurrency in parallel simplex"},
      {pid::glpsol_cost_row_location, "glpsol_cost_row_location", "0", "-2", "2147483647", I, "Location of cost row for Glpsol file: -2 => Last; -1 => None; 0 => None if empty, otherwise data file location; 1 <= n <= num_row => Location n; n > num_row => Last"},
      {pid::mip_heuristic_local_mip_repeat, "mip_heuristic_local_mip_repeat", "1", "0", "2147483647", I, "How much time to call local MIP heuristics"},
      {pid::mip_max_nodes, "mip_max_nodes", "2147483647", "0", "2147483647", I, "MIP solver max number of nodes"},
      {pid::mip_max_stall_nodes, "mip_max_stall_nodes", "2147483647", "0", "2147483647", I, "MIP solver max number of nodes where estimate is above cutoff bound"},
      {pid::mip_max_start_nodes, "mip_max_start_nodes", "500", "0", "2147483647", I, "MIP solver max number of nodes when completing a partial MIP start"},
      {pid::mip_lifting_for_probing, "mip_lifting_for_probing", "-1", "-1", "2147483647", I, "Level of lifting for probing that is used"},
      {pid::mip_max_leaves, "mip_max_leaves", "2147483647", "0", "2147483647", I, "MIP solver max number of leaf nodes"},
      {pid::mip_max_improving_sols, "mip_max_improving_sols", "2147483647", "1", "2147483647", I, "Limit on the number of improving solutions found to stop the MIP solver prematurely"},
      {pid::mip_lp_age_limit, "mip_lp_age_limit", "10", "0", "32767", I, "Maximal age of dynamic LP rows before they are removed from the LP relaxation in the MIP solver"},
      {pid::mip_pool_age_limit, "mip_pool_age_limit", "30", "0", "1000", I, "Maximal age of rows in the MIP solver cutpool before they are deleted"},
      {pid::mip_pool_soft_limit, "mip_pool_soft_limit", "10000", "1", "2147483647", I, "Soft limit on the number of rows in MIP solver cutpool for dynamic age adjustment"},
      {pid::mip_pscost_minreliable, "mip_pscost_minreliable", "8", "0", "2147483647", I, "Minimal number of observations before MIP solver pseudo costs are considered reliable"},
      {pid::mip_min_cliquetable_entries_for_parallelism, "mip_min_cliquetable_entries_for_parallelism", "100000", "0", "2147483647", I, "Minimal number of entries in the MIP solver cliquetable before neighbourhood queries of the conflict graph use parallel processing"},
      {pid::mip_report_level, "mip_report_level", "1", "0", "2", I, "MIP solver reporting level"},
      {pid::pdlp_iteration_limit, "pdlp_iteration_limit", "2147483647", "0", "2147483647", I, "Iteration limit for PDLP solver"},
      {pid::pdlp_e_restart_method, "pdlp_e_restart_method", "1", "0", "2", I, "Restart mode for PDLP solver: 0 => none; 1 => GPU (default); 2 => CPU"},
      {pid::qp_iteration_limit, "qp_iteration_limit", "2147483647", "0", "2147483647", I, "Iteration limit for QP solver"},
      {pid::qp_nullspace_limit, "qp_nullspace_limit", "4000", "0", "2147483647", I, "Nullspace limit for QP solver"},
      {pid::iis_strategy, "iis_strategy", "0", "0", "1", I, "Strategy for IIS calculation: Prioritise rows (default) / Prioritise columns (0/1)"},
      {pid::keep_n_rows, "keep_n_rows", "-1", "-1", "1", I, "For multiple N-rows in MPS files: delete rows / delete entries / keep rows (-1/0/1)"},
      {pid::cost_scale_factor, "cost_scale_factor", "0", "-20", "20", I, ""},
      {pid::allowed_matrix_scale_factor, "allowed_matrix_scale_factor", "20", "0", "30", I, "Largest power-of-two factor permitted when scaling the constraint matrix"},
      {pid::allowed_cost_scale_factor, "allowed_cost_scale_factor", "0", "0", "20", I, "Largest power-of-two factor permitted when scaling the costs"},
      {pid::ipm_iteration_limit, "ipm_iteration_limit", "2147483647", "0", "2147483647", I, "Iteration limit for IPM solver"},
      {pid::ipcx_dualize_strategy, "ipcx_dualize_strategy", "2", "-1", "3", I, "Strategy for dualizing before IPM solver"},
      {pid::max_dual_simplex_cleanup_level, "max_dual_simplex_cleanup_level", "1", "0", "2147483647", I, "Max level of dual simplex cleanup"},
      {pid::max_dual_simplex_phase1_cleanup_level, "max_dual_simplex_phase1_cleanup_level", "2", "0", "2147483647", I, "Max level of dual simplex phase 1 cleanup"},
      {pid::simplex_price_strategy, "simplex_price_strategy", "3", "0", "3", I, "Strategy for price in simplex"},
      {pid::simplex_unscaled_solution_strategy, "simplex_unscaled_solution_strategy", "1", "0", "2", I, "Strategy for solving unscaled LP in simplex"},
      {pid::presolve_reduction_limit, "presolve_reduction_limit", "-1", "-1", "2147483647", I, "Limit on number of presolve reductions -1 => no limit"},
      {pid::restart_presolve_reduction_limit, "restart_presolve_reduction_limit", "-1", "-1", "2147483647", I, "Limit on number of further presolve reductions on restart in MIP solver -1 => no limit, otherwise, must be positive"},
      {pid::presolve_rule_off, "presolve_rule_off", "0", "0", "2147483647", I, "Bit mask of presolve rules that are not allowed"},
      {pid::presolve_substitution_maxfillin, "presolve_substitution_maxfillin", "10", "0", "2147483647", I, "Maximal fillin allowed for substitutions in presolve"},
      {pid::max_centring_steps, "max_centring_steps", "5", "0", "2147483647", I, "Maximum number of steps to use (default = 5) when computing analytic center"},
      {pid::time_limit, "time_limit", "1e+300", "0.0", "1e+300", D, "Time limit (in seconds)"},
      {pid::infinite_cost, "infinite_cost", "1e+300", "1e15", "1e+300", D, "Limit on <cost coefficient>: values greater than or equal to this will be treated as infinite"},
      {pid::infinite_bound, "infinite_bound", "1e20", "1e15", "1e+300", D, "Limit on <constraint bound>: values greater than or equal to this will be treated as infinite"},
      {pid::small_matrix_value, "small_matrix_value", "1e-9", "1e-12", "1e+300", D, "Lower limit on <matrix entries>: values less than or equal to this will be treated as zero"},
      {pid::large_matrix_value, "large_matrix_value", "1e15", "1", "1e+300", D, "Upper limit on <matrix entries>: values greater than or equal to this will be treated as infinite"},
      {pid::kkt_tolerance, "kkt_tolerance", "1e-7", "1e-10", "1e+300", D, "This tolerance is used for all feasibility and optimality (Simplex Data) measures"},
      {pid::primal_feasibility_tolerance, "primal_feasibility_tolerance", "1e-7", "1e-10", "1e+300", D, "Primal feasibility tolerance"},
      {pid::dual_feasibility_tolerance, "dual_feasibility_tolerance", "1e-7", "1e-10", "1e+300", D, "Dual feasibility tolerance"},
      {pid::optimality_tolerance, "optimality_tolerance", "1e-7", "1e-10", "1e+300", D, "Optimality tolerance"},
      {pid::primal_residual_tolerance, "primal_residual_tolerance", "1e-7", "1e-10", "1e+300", D, "Primal residual tolerance"},
      {pid::dual_residual_tolerance, "dual_residual_tolerance", "1e-7", "1e-10", "1e+300", D, "Dual residual tolerance"},
      {pid::objective_bound, "objective_bound", "1e+300", "-1e+300", "1e+300", D, "Objective bound for termination of dual simplex solver"},
      {pid::objective_target, "objective_target", "-1e+300", "-1e+300", "1e+300", D, "Objective target for termination of the MIP solver"},
      {pid::mip_feasibility_tolerance, "mip_feasibility_tolerance", "1e-6", "1e-10", "1e+300", D, "MIP feasibility tolerance"},
      {pid::mip_heuristic_effort, "mip_heuristic_effort", "0.05", "0.0", "1.0", D, "Effort spent for MIP heuristics"},
      {pid::mip_heuristic_local_mip_rel_timeout, "mip_heuristic_local_mip_rel_timeout", "1.0", "0", "86400", D, "Relative timeout in seconds between current time stamp and last best solution time stamp"},
      {pid::mip_heuristic_local_mip_abs_timeout, "mip_heuristic_local_mip_abs_timeout", "60.0", "0", "86400", D, "Timeout for each local MIP heuristic run"},
      {pid::mip_heuristic_local_mip_speed_lb, "mip_heuristic_local_mip_speed_lb", "0.05", "0", "1e+300", D, "Lower bound of the expected convergence speed for local MIP heuristic run (in percents per second)"},
      {pid::mip_rel_gap, "mip_rel_gap", "1e-4", "0.0", "1e+300", D, "Tolerance on relative gap, |ub-lb|/|ub|, to determine whether optimality has been reached for a MIP instance"},
      {pid::mip_abs_gap, "mip_abs_gap", "1e-6", "0.0", "1e+300", D, "Tolerance on absolute gap of MIP, |ub-lb|, to determine whether optimality has been reached for a MIP instance"},
      {pid::mip_min_logging_interval, "mip_min_logging_interval", "5.0", "0", "1e+300", D, "MIP minimum logging interval"},
      {pid::qp_regularization_value, "qp_regularization_value", "1e-7", "0", "1e+300", D, "Regularization value added to Hessian"},
      {pid::ipm_optimality_tolerance, "ipm_optimality_tolerance", "1e-8", "1e-12", "1e+300", D, "IPM optimality tolerance"},
      {pid::pdlp_optimality_tolerance, "pdlp_optimality_tolerance", "1e-7", "1e-12", "1e+300", D, "Duality gap tolerance for PDLP solver: Default = 1e-7"},
      {pid::simplex_initial_condition_tolerance, "simplex_initial_condition_tolerance", "1e14", "1.0", "1e14", D, "Tolerance on initial basis condition in simplex"},
      {pid::rebuild_refactor_solution_error_tolerance, "rebuild_refactor_solution_error_tolerance", "1e-8", "-1e+300", "1e+300", D, "Tolerance on solution error when considering refactorization on simplex rebuild"},
      {pid::dual_steepest_edge_weight_error_tolerance, "dual_steepest_edge_weight_error_tolerance", "1e+300", "0.0", "1e+300", D, "Tolerance on dual steepest edge weight errors"},
      {pid::dual_steepest_edge_weight_log_error_threshold, "dual_steepest_edge_weight_log_error_threshold", "10.0", "1.0", "1e+300", D, "Threshold on dual steepest edge weight errors for Devex switch"},
      {pid::dual_simplex_cost_perturbation_multiplier, "dual_simplex_cost_perturbation_multiplier", "1.0", "0.0", "1e+300", D, "Dual simplex cost perturbation multiplier: 0 => no perturbation"},
      {pid::primal_simplex_bound_perturbation_multiplier, "primal_simplex_bound_perturbation_multiplier", "1.0", "0.0", "1e+300", D, "Primal simplex bound perturbation multiplier: 0 => no perturbation"},
      {pid::dual_simplex_pivot_growth_tolerance, "dual_simplex_pivot_growth_tolerance", "1e-9", "1e-12", "1e+300", D, "Dual simplex pivot growth tolerance"},
      {pid::presolve_pivot_threshold, "presolve_pivot_threshold", "0.01", "8e-4", "0.5", D, "Matrix factorization pivot threshold for substitutions in presolve"},
      {pid::factor_pivot_threshold, "factor_pivot_threshold", "0.1", "8e-4", "0.5", D, "Matrix factorization pivot threshold"},
      {pid::factor_pivot_tolerance, "factor_pivot_tolerance", "1e-10", "0.0", "1.0", D, "Matrix factorization pivot tolerance"},
      {pid::start_crossover_tolerance, "start_crossover_tolerance", "1e-8", "1e-12", "1e+300", D, "Tolerance to be satisfied before IPM crossover will start"},
      {pid::centring_ratio_tolerance, "centring_ratio_tolerance", "100.0", "0", "1e+300", D, "Centring stops when the ratio max(x_j*s_j) / min(x_j*s_j) is below this tolerance (default = 100)"},
      {pid::solver, "solver", "auto", "", "", S, "Solver mode: <simplex>, <auto>, <ipm>, <pdlp>. If <simplex>, <ipm>, <pdlp> is chosen then, for a MIP (QP) the integrality constraint (quadratic term) will be ignored"},
      {pid::presolve, "presolve", "auto", "", "", S, "Presolve mode: <auto>, <true>, <false>"},
      {pid::parallel, "parallel", "auto", "", "", S, "Parallel solution"},
      {pid::run_crossover, "run_crossover", "true", "", "", S, "Run IPM crossover"},
      {pid::ranging, "ranging", "false", "", "", S, "Compute cost, bound, RHS and basic solution ranging"},
      {pid::read_solution_file, "read_solution_file", "", "", "", S, "Input solution file"},
      {pid::read_basis_file, "read_basis_file", "", "", "", S, "Input basis file"},
      {pid::write_basis_file, "write_basis_file", "", "", "", S, "Output basis file"},
      {pid::write_model_file, "write_model_file", "", "", "", S, "Output model file"},
      {pid::write_presolved_model_file, "write_presolved_model_file", "", "", "", S, "Write presolved model file"},
      {pid::simplex_dualize_strategy, "simplex_dualize_strategy", "false", "", "", S, "Strategy for dualizing before simplex"},
      {pid::simplex_permute_strategy, "simplex_permute_strategy", "false", "", "", S, "Strategy for permuting before simplex"},
      {pid::write_solution_prefix, "write_solution_prefix", "solut", "", "", S, "Prefix for solution file name (default = <solut>)"},
      {pid::write_solution_dir, "write_solution_dir", "", "", "", S, "Folder for output solution file"},
      {pid::statistics_prefix, "statistics_prefix", "stat", "", "", S, "Prefix for statistics file name (default = <stat>"},
      {pid::statistics_dir, "statistics_dir", "", "", "", S, "Folder for statistics file"},
  };
  // clang-format on
  // A mirrored option's table range may be wider than VAVO's own, and its words are not listed:
  // VAVO refuses what it does not take with its own message and keeps the option's value.
  std::map<zr::store::param, zr::store::param_desc> map;
  // The order of the rows does not matter, as the map sorts by id and the assignment overwrites an
  // entry already there. The prefix is made a std::string first because two plain character
  // pointers cannot be joined with +. For the threads row the registered name is "vavo.threads";
  // vavo_wrapper::init checks its first five characters and takes substr(5), which gives back
  // "threads". A changed prefix would have to change there too, or each mirrored parameter is
  // skipped with a warning.
  for (const row& r : table)
    map[r.id] = zr::store::param_desc(std::string("vavo.") + r.name, r.def, r.lo, r.hi, r.t, r.desc, false);
  // The manager is touched only here, once the whole table has been turned into descriptions, so
  // an exception while the strings are built leaves it without a half-registered set.
  manager.merge_map(map);
}

}  // namespace linhg
