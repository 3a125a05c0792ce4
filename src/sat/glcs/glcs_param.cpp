/*
 * Defines the glcs.* options as one constant table and answers typed lookups by numeric id. The
 * anonymous namespace holds the text rows and a table object built over them; registration and the
 * getters all go through that one object, so they share the same ids, defaults and bounds. The
 * usual path starts with init_map handing the rows to a parameter manager, after which
 * gs_solver::init reads its settings through the getters. Registration must come before those
 * reads if a manager's values are to count, since a getter otherwise falls back to the defaults
 * written here.
 */
#include "sat/glcs/glcs_param.hpp"

#include "framework/param_table.hpp"

namespace glcs {
namespace {

// The one-letter aliases keep the rows short; the type named in a row decides which getter its
// option is read with.
constexpr zr::store::value_type b = zr::store::value_type::bool_t;
constexpr zr::store::value_type i = zr::store::value_type::int_t;
constexpr zr::store::value_type d = zr::store::value_type::double_t;
// Bounds are text like the other value columns, so the limit is a string. 2000000000 stays below
// 2147483647 and so still fits a 32-bit int once parsed.
constexpr const char* imax = "2000000000";
constexpr const char* dmax = "2000000000.0";

// Columns are id, name, type, default, lowest value, highest value and help text: in the
// glcs.ccmin_mode row, "2", "0", "2" means default 2 within 0 to 2. Ids run without gaps from 3001
// and must match the enum in glcs_param.hpp, since callers pass those enum values; a mismatch
// would make a getter ask for another option or for none. Rows are grouped by type: bool up to
// 3024, int up to 3047, double from 3048.
const zr::store::param_row s_table[] = {
    {3001, "glcs.algorithm_enable", b, "false", "false", "true", "Enable/disable Glcs algorithm"},
    {3002, "glcs.quiet_mode", b, "false", "false", "true", "Disable all messages"},
    {3003, "glcs.profile_status", b, "false", "false", "true", "Enable/disable global profiling"},
    {3004, "glcs.verbose_level", i, "0", "0", "2", "Verbose level for log messages"},
    {3005, "glcs.adapt", b, "true", "false", "true",
     "Adapt dynamically stategies after conflicts_threshold (1000.000) conflicts"},
    {3006, "glcs.velkoran_use", b, "false", "false", "true",
     "Use the permanent-LBD strategy: keep all learnt clauses with LBD <= velkoran_limit and remove half of the "
     "others, whose number is given by first_reduce_db [reduce]"},
    {3007, "glcs.fix_rand_phase_restart", b, "false", "false", "true", "Fixes the first 7 levels at random phase"},
    {3008, "glcs.force_unsat", b, "true", "false", "true", "Force the phase for UNSAT"},
    {3009, "glcs.glu_reduction", b, "true", "false", "true",
     "Strategy that fires the clause database reduction (must be false to fire the permanent-LBD strategy)"},
    {3010, "glcs.lcm", b, "true", "false", "true", "Use inprocessing vivify"},
    {3011, "glcs.lcm_update_lbd", b, "false", "false", "true", "Updates LBD when doing LCM"},
    {3012, "glcs.luby_restart", b, "false", "false", "true", "Use the Luby restart sequence"},
    {3013, "glcs.no_reused_clauses", b, "false", "false", "true",
     "Dont export directly reused clauses [parallel,unstable]"},
    {3014, "glcs.pshare", b, "false", "false", "true",
     "Portfolio strategy for sharing clauses (exploratory feature) [parallel,unstable]"},
    {3015, "glcs.remove_older", b, "false", "false", "true",
     "When the FIFO for exchanging clauses between threads is full, remove older clauses [parallel]"},
    {3016, "glcs.rnd_init_act", b, "false", "false", "true", "Randomize the initial activity"},
    {3017, "glcs.show_statistics", b, "true", "false", "true", "Show solutions statistics"},
    {3018, "glcs.univ_cnf_parser_use", b, "true", "false", "true", "Use universal CNF parser"},
    {3019, "glcs.use_asymm", b, "false", "false", "true", "Shrink clauses by asymmetric branching. [Simp]"},
    {3020, "glcs.use_elim", b, "false", "false", "true", "Perform variable elimination. [Simp]"},
    {3021, "glcs.use_rchecks", b, "true", "false", "true", "Check if a clause is already implied. (costly) [Simp]"},
    {3022, "glcs.witness_output", b, "false", "false", "true", "Witness (answer) output"},
    {3023, "glcs.witness_in_file", b, "false", "false", "true", "Witness (answer) is written to file (*.w)"},
    {3024, "glcs.witness_binary_format", b, "false", "false", "true", "Witness (answer) in binary format [01]"},
    {3025, "glcs.ccmin_mode", i, "2", "0", "2", "Controls conflict clause minimization (0=none, 1=basic, 2=deep)"},
    {3026, "glcs.velkoran_limit", i, "5", "2", imax,
     "Under the permanent-LBD strategy all learnt clauses with LBD <= this bound are permanent [reduce]"},
    {3027, "glcs.clause_lim", i, "20", "-1", imax,
     "Variables are not eliminated if it produces a resolvent with a length above this limit. -1 means no limit "
     "[Simp]"},
    {3028, "glcs.fifo_size_core", i, "100000", "10", imax,
     "Size of the FIFO structure for exchanging clauses between threads, by threads [parallel]"},
    {3029, "glcs.first_reduce_db", i, "2000", "0", imax,
     "Number of conflicts before the first clause database reduction, or the size of the learnt clause set under "
     "the permanent-LBD strategy [reduce]"},
    {3030, "glcs.grow_clauses", i, "0", "0", imax,
     "Allow a variable elimination step to grow by a number of clauses. [Simp]"},
    {3031, "glcs.inc_reduce_db", i, "300", "0", imax, "Increment for reduce DB [reduce]"},
    {3032, "glcs.lbd_frozen_clause", i, "30", "0", imax,
     "Protect clauses if their LBD decrease and is lower than (for one turn) [reduce]"},
    {3033, "glcs.lbd_minim_clause", i, "6", "3", imax, "The min LBD required to minimize clause"},
    {3034, "glcs.luby_restart_factor", i, "100", "1", imax, "Luby restart factor [reduce]"},
    {3035, "glcs.max_memory", i, "20000", "0", imax,
     "Maximum memory to use (in Mb, 0 for no software limit) [parallel]"},
    {3036, "glcs.max_solvers", i, "4", "0", "48",
     "Maximum number of core threads to ask for (when nbthreads=0) [parallel]"},
    {3037, "glcs.phase_saving", i, "2", "0", "2", "Controls the level of phase saving (0=none, 1=limited, 2=full)"},
    {3038, "glcs.rand_phase_restart", i, "0", "0", "3",
     "The amount of randomization for the phase at each restart (0=none, 1=first branch, 2=first branch (no bad "
     "clauses), 3=first branch (only initial clauses)"},
    {3039, "glcs.rand_seed", i, "91648253", "0", imax, "Used by the random variable selection"},
    {3040, "glcs.restart_inc", i, "2", "1", imax, "Restart interval increase factor"},
    {3041, "glcs.size_lbd_queue", i, "50", "10", imax, "The size of moving average for LBD [restart]"},
    {3042, "glcs.size_minim_clause", i, "30", "3", imax, "The min size required to minimize clause"},
    {3043, "glcs.size_trail_queue", i, "5000", "10", imax, "The size of moving average for trail [restart]"},
    {3044, "glcs.solver_multithreads", i, "0", "0", "48",
     "Number of core threads for syrup (0 for automatic) [parallel]"},
    {3045, "glcs.spec_inc_reduce_db", i, "1000", "0", imax, "Special increment for reduce DB [reduce]"},
    {3046, "glcs.stats_interval", i, "5", "0", "10000", "Seconds (real time) between two stats reports [parallel]"},
    {3047, "glcs.subsump_lim", i, "1000", "-1", imax,
     "Do not check if subsumption against a clause larger than this. -1 means no limit. [Simp]"},
    {3048, "glcs.clause_decay", d, "0.999", "0.0", "1.0", "The clause activity decay factor"},
    {3049, "glcs.garbage_frac", d, "0.2", "0.0", dmax,
     "The fraction of wasted memory allowed before a garbage collection is triggered"},
    {3050, "glcs.k_restart", d, "0.8", "0.0", "1.0", "The constant used to force restart"},
    {3051, "glcs.max_var_decay", d, "0.95", "0.0", "1.0", "The variable activity decay factor"},
    {3052, "glcs.r_restart", d, "1.4", "1.0", "5.0", "The constant used to block restart"},
    {3053, "glcs.rand_var_freq", d, "0.0", "0.0", "1.0",
     "The frequency with which the decision heuristic tries to choose a random variable"},
    {3054, "glcs.search_time_limit", d, "3600.0", "1.0", "864000.0", "Time limit for single search (sec) [reduce]"},
    {3055, "glcs.simp_garbage_frac", d, "0.5", "0.0", dmax,
     "The fraction of wasted memory allowed before a garbage collection is triggered during simplification. [Simp]"},
    {3056, "glcs.var_decay", d, "0.8", "0.0", "1.0", "The variable activity decay factor (starting point)"},
};

// Catches a row added or dropped without a matching change of option_count: ids 3001 to 3056 give
// 3056 - 3001 + 1 = 56 rows. It compares counts only, so a repeated id or a wrong order still
// compiles.
static_assert(sizeof(s_table) / sizeof(s_table[0]) == glcs_param::option_count);

// Built at compile time, so the table is ready before any start-up code runs. It refers to rows
// with static storage, which live as long as the program.
constexpr zr::store::param_table s_params(s_table);

}  // namespace

// The id must belong to a bool row, 3001 to 3024; nothing here checks that the getter fits the
// row.
bool get_bool(zr::store::param id) { return s_params.get_bool(id); }

// For the int rows, 3025 to 3047. Callers convert where they need another type: gs_solver::init
// casts size_lbd_queue to double and rand_seed to unsigned.
int get_int(zr::store::param id) { return s_params.get_int(id); }

double get_double(zr::store::param id) { return s_params.get_double(id); }

// Hands over the whole table in one call, so a new option needs a row, an enum id and a new
// option_count, with no change here.
void glcs_param::init_map(zr::store::i_param_manager& manager) { s_params.register_with(manager); }

}  // namespace glcs
