/*
 * Holds the defaults, bounds and help texts of the msat.* options as one constant table and
 * answers typed reads of them. Registration hands the whole table to a manager, and a later read
 * passes an option id through the same table object, so both work from the same rows. The table
 * and its wrapper have internal linkage, which leaves init_map and the four get_ functions as the
 * way in from other sources. Nothing here is modified at run time; current values live with the
 * manager.
 */
#include "maxsat/msat_param.hpp"

#include "framework/param_table.hpp"

namespace omsat {
namespace {

// One-letter tags for the type column of the rows below. The tag tells which reader fits an
// option: 4033 is tagged i and goes with get_int, while 4038 is tagged d and goes with get_double.
constexpr zr::store::value_type b = zr::store::value_type::bool_t;
constexpr zr::store::value_type i = zr::store::value_type::int_t;
constexpr zr::store::value_type d = zr::store::value_type::double_t;
constexpr zr::store::value_type s = zr::store::value_type::string_t;

// Columns are id, name, type, default, lower bound, upper bound and description. Defaults and
// bounds are text whatever the type, so a number is written as "500000" and a bool row has "false"
// and "true" as its bounds; string rows leave both bounds empty. A bound must admit the special
// values its description promises: 4037 starts at "-1" because -1 means unlimited. Descriptions
// split over two lines are joined by the compiler with nothing in between, so the first piece has
// to end in its own space.
const zr::store::param_row s_table[] = {
    {4001, "msat.algorithm_enable", b, "false", "false", "true", "Enable/disable Msat algorithm"},
    {4002, "msat.quiet_mode", b, "false", "false", "true", "Disable all messages"},
    {4003, "msat.profile_status", b, "false", "false", "true", "Enable/disable global profiling"},
    {4004, "msat.linear_search_bmo", b, "true", "false", "true", "BMO search"},
    {4005, "msat.core_g_reinit_solver", b, "true", "false", "true",
     "Reinitialise the SAT solver between core guided and linear phase"},
    {4006, "msat.core_g_var_resolution", b, "true", "false", "true", "Do varying resolution"},
    {4007, "msat.core_g_var_resolution_cg", b, "false", "false", "true",
     "Do varying resolution during core-guided search"},
    {4008, "msat.core_g_relax_stratific", b, "false", "false", "true",
     "Relax cores before lowering the stratification bound"},
    {4009, "msat.core_g_inc_var_resolut", b, "false", "false", "true",
     "Do varying resolution incrementally, without reinitialising the SAT solver"},
    {4010, "msat.prefatory_use", b, "false", "false", "true", "Using prefatory values of variables (warm variables)"},
    {4011, "msat.preprocess_use", b, "false", "false", "true", "Preprocess the instance prior to search"},
    {4012, "msat.preprocess_reconstruct", b, "false", "false", "true",
     "Reconstruct solutions before computing their costs (only applicable when preprocessing)"},
    {4013, "msat.preprocess_minimize", b, "true", "false", "true", "Minimize solutions locally after preprocessing"},
    {4014, "msat.print_soft", b, "false", "false", "true",
     "Controls if the unsatified soft clauses are printed at the end"},
    {4015, "msat.reset_timer_init_search", b, "false", "false", "true",
     "Restart global timer after initial search phase has completed"},
    {4016, "msat.univ_wcnf_parser_use", b, "true", "false", "true", "Use universal WCNF parser"},
    {4017, "msat.use_c_solver", b, "true", "false", "true", "Using CDST SAT solver"},
    {4018, "msat.wbo_symmetry", b, "true", "false", "true", "Symmetry breaking"},
    {4019, "msat.witness_output", b, "false", "false", "true",
     "Witness (answer) output. Print the found solution (printmodel)"},
    {4020, "msat.witness_in_file", b, "false", "false", "true", "Witness (answer) is written to file (logs/*.wd)"},
    {4021, "msat.witness_in_result_file", b, "false", "false", "true",
     "Witness (answer) is written to result file: <msat_result.w>"},
    {4022, "msat.witness_binary_format", b, "true", "false", "true", "Witness (answer) in binary format [01]"},
    {4023, "msat.witness_hard_in_file", b, "false", "false", "true",
     "Witness (answer) after hard part unsat check is written to file (logs/*.wd)"},
    {4024, "msat.verbose_level", i, "1", "0", "2", "Verbose level for log messages(0=minimal, 1=more, 2=yet more)"},
    {4025, "msat.msat_algorithm_type", i, "1", "0", "7",
     "Search algorithm (0=wbo, 1=CBLIN, 2=linear-su, 3=msu3, 4=part-msu3, 5=oll, 6=oll_iter, 7=best)"},
    {4026, "msat.partition_strategy", i, "2", "0", "2",
     "Partition strategy (0=sequential, 1=sequential-sorted, 2=binary) (only for unsat-based partition algorithms)"},
    {4027, "msat.graph_type", i, "2", "0", "2",
     "Graph type (0=vig, 1=cvig, 2=res) (only for unsat-based partition algorithms)"},
    {4028, "msat.cardinality_encoding", i, "1", "0", "2",
     "Cardinality encoding (0=cardinality networks, 1=totalizer, 2=modulo totalizer)"},
    {4029, "msat.amo_encoding", i, "0", "0", "1", "AMO encoding (0=Ladder, 1=)"},
    {4030, "msat.pb_encoding", i, "1", "0", "2", "PB encoding (0=SWC, 1=GTE, 2=Adder)"},
    {4031, "msat.wbo_formula_type", i, "0", "0", "1", "Type of formula (0=WCNF, 1=OPB)"},
    {4032, "msat.wbo_weight_strategy", i, "2", "0", "2",
     "Weight strategy (0=none, 1=weight-based, 2=diversity-based)"},
    {4033, "msat.wbo_symmetry_limit", i, "500000", "0", "2000000000",
     "Limit on the number of symmetry breaking clauses"},
    {4034, "msat.core_g_linear_strategy", i, "2", "0", "3",
     "Run sat-unsat search in conjunction with core-guided search (core-boosted search): (0=not at all, 1=first "
     "cores then sat-unsat search 2=only sat-unsat)"},
    {4035, "msat.preprocess_min_strategy", i, "0", "0", "2",
     "Strategy for solution minimization: 1=agressive (all solutions), 2=only the two first in each resolution: "
     "(0=only the best after each resolution)"},
    {4036, "msat.weight_scale_level", i, "6", "1", "10",
     "Base power multiplier (level) for fractional weights of clauses in WCNF"},
    {4037, "msat.core_g_phase_limit", d, "2.0", "-1", "2000000000",
     "Time limit for core guided phase (sec): (-1=unlimited)"},
    {4038, "msat.global_time_limit", d, "18005.0", "1.0", "864000.0", "Global time limit (sec)."},
    {4039, "msat.preprocess_build_time", d, "34.0", "0.1", "6000.0", "Build time (time limit) for preprocessing (sec)"},
    {4040, "msat.iter_exp_time_factor", d, "0.0", "0.0", "25.0", "Iteration exponent time limit factor (0.0 .. 25.0)"},
    {4041, "msat.preprocess_techniques", s, "[u]#[uvsrgVGc]", "", "", "Preprocess techniques used (see documentation)"},
    {4042, "msat.print_unsat_soft_file", s, "", "", "",
     "Print unsatisfied soft claueses in the solution found (optimal assignment)"},
};

// Stops the build when rows and id range disagree: 4042 - 4001 + 1 = 42 rows. Adding a row 4043
// without raising last_id gives 43 against 42. Only the counts are compared, so each row's id must
// still be matched by hand with its enumerator in opt::id.
static_assert(sizeof(s_table) / sizeof(s_table[0]) == msat_param::last_id - msat_param::first_id + 1);

// Being constexpr, the wrapper can refer to s_table only because the rows have static storage, and
// it must stay below them.
constexpr zr::store::param_table s_params(s_table);

}  // namespace

// The manager is passed in here, whereas the readers take only an id and leave the lookup to
// s_params. Since ids already held are kept, a repeated call does not put defaults back over
// values that were set.
void msat_param::init_map(zr::store::i_param_manager& manager) { s_params.register_with(manager); }

// The enumerators of opt::id convert implicitly to the parameter type, so callers can write
// get_bool(opt::quiet_mode) without a cast.
bool get_bool(zr::store::param id) { return s_params.get_bool(id); }

// Selector options such as 4028 come back as bare numbers whose meaning is given in the row's
// description. The largest upper bound among the int rows, 2000000000, still fits a signed 32-bit
// int (2147483647).
int get_int(zr::store::param id) { return s_params.get_int(id); }

// Time limits are in seconds. A caller reading 4037 has to test for -1 before comparing it with
// elapsed time, or unlimited would look like a limit already passed.
double get_double(zr::store::param id) { return s_params.get_double(id); }

// Returns by value, so the caller owns its text and may keep or alter it without touching the
// option.
std::string get_string(zr::store::param id) { return s_params.get_string(id); }

}  // namespace omsat
