/*
 * A record stores a pointer to the variable holding an option's current value, beside its name,
 * its default and, for numbers, its bounds, so a write through the record is seen at once by code
 * reading the plain member. HgOptionsStruct owns those variables, HgOptions adds the vector of
 * records, and the free functions take that vector, often with a name, and report through
 * OptionStatus or bool. Building a record already writes the default into its target. The members
 * must therefore exist before the records and outlive them, and a set of records belongs to one
 * options object.
 */
#pragma once
// VAVO's options: plain typed members read by solver code, and a table of option records through
// which options are set, checked, listed and reset by name.
#include <cstdio>
#include <string>
#include <vector>

#include "vavo/io/HgIO.hpp"
#include "vavo/lp_data/HgConst.hpp"

namespace vavo {

// The tag tells code holding a base OptionRecord pointer which derived class to cast to. The four
// derived constructors pass their own tag, so tag and class agree; a new kind of option needs both
// an enumerator and a class.
enum class HgOptionType : int { kBool = 0, kInt = 1, kDouble = 2, kString = 3 };
enum class OptionStatus : int { kOk = 0, kUnknownOption = 1, kIllegalValue = 2 };

// The base carries no value, default or bounds, because their types differ by kind. Read type
// first, then downcast to reach them.
class OptionRecord {
 public:
  OptionRecord(HgOptionType t, std::string n, std::string d, bool a)
      : type(t), name(std::move(n)), description(std::move(d)), advanced(a) {}
  // Records are held through base pointers, so deletion must be virtual. Without it, deleting an
  // OptionRecordString through the base would be undefined behaviour and could leak its default
  // string.
  virtual ~OptionRecord() = default;
  HgOptionType type;
  std::string name;
  std::string description;
  bool advanced;
};

class OptionRecordBool : public OptionRecord {
 public:
  // The pointer is dereferenced here, so v must be non-null and point to a live bool. Whatever it
  // held is overwritten: a member initialised to true becomes false if def is false.
  OptionRecordBool(std::string n, std::string d, bool a, bool* v, bool def)
      : OptionRecord(HgOptionType::kBool, std::move(n), std::move(d), a), value(v), default_value(def) {
    *value = default_value;
  }
  // Not owned. Copying a record copies this pointer, so both records would then write to the same
  // variable.
  bool* value;
  bool default_value;
};

class OptionRecordInt : public OptionRecord {
 public:
  // The order is low, default, high, and since they are all int, a swapped pair still compiles.
  // Passing 0, 4, 8 gives bounds 0 and 8, and stores 4 in *v.
  OptionRecordInt(std::string n, std::string d, bool a, int* v, int lo, int def, int hi)
      : OptionRecord(HgOptionType::kInt, std::move(n), std::move(d), a), value(v), lower_bound(lo),
        default_value(def), upper_bound(hi) {
    *value = default_value;
  }
  int* value;
  int lower_bound;
  int default_value;
  int upper_bound;
};

class OptionRecordDouble : public OptionRecord {
 public:
  // The parameters run low, default, high, while the members are declared low, high, default.
  // Follow the parameter order when adding a record: 0.0, 0.5, 1.0 makes 0.5 the default and the
  // starting value.
  OptionRecordDouble(std::string n, std::string d, bool a, double* v, double lo, double def, double hi)
      : OptionRecord(HgOptionType::kDouble, std::move(n), std::move(d), a), value(v), lower_bound(lo),
        upper_bound(hi), default_value(def) {
    *value = default_value;
  }
  double* value;
  double lower_bound;
  double upper_bound;
  double default_value;
};

class OptionRecordString : public OptionRecord {
 public:
  // The default is moved into the record first and then copied from there to the target. The body
  // must read default_value, not def, which has been moved from by then.
  OptionRecordString(std::string n, std::string d, bool a, std::string* v, std::string def)
      : OptionRecord(HgOptionType::kString, std::move(n), std::move(d), a), value(v), default_value(std::move(def)) {
    *value = default_value;
  }
  std::string* value;
  // The record's own copy, so later changes to *value leave it intact for a reset. There are no
  // bounds here; permitted texts need a test on the value itself, such as the option...Ok
  // functions take.
  std::string default_value;
};

// The initialisers below are only starting values: a record built on a member replaces them with
// its own default, while a member without a record keeps them until assigned directly. Because the
// destructor is declared, no implicit move operations exist, so moving one of these copies its
// strings.
struct HgOptionsStruct {
  virtual ~HgOptionsStruct() = default;
  std::string presolve;
  std::string solver;
  std::string parallel;
  int threads = 0;
  std::string run_crossover;
  double time_limit = 0.0;
  std::string read_solution_file;
  std::string read_basis_file;
  std::string write_model_file;
  std::string write_solution_file;
  std::string write_basis_file;
  std::string write_presolved_model_file;
  int random_seed = 0;
  std::string ranging;
  double infinite_cost = 0.0;
  double infinite_bound = 0.0;
  double small_matrix_value = 0.0;
  double large_matrix_value = 0.0;
  double kkt_tolerance = 0.0;
  double primal_feasibility_tolerance = 0.0;
  double dual_feasibility_tolerance = 0.0;
  double primal_residual_tolerance = 0.0;
  double dual_residual_tolerance = 0.0;
  double optimality_tolerance = 0.0;
  double objective_bound = 0.0;
  double objective_target = 0.0;
  int user_objective_scale = 0;
  int user_bound_scale = 0;
  int debug_level = 0;
  int analysis_level = 0;
  int simplex_strategy = 0;
  int simplex_scale_strategy = 0;
  int simplex_crash_strategy = 0;
  int simplex_dual_edge_weight_strategy = 0;
  int simplex_primal_edge_weight_strategy = 0;
  // Like the other limits of type int, this cannot hold more than the int maximum, 2147483647
  // where int has 32 bits.
  int simplex_iteration_limit = 0;
  int simplex_update_limit = 0;
  int simplex_min_concurrency = 0;
  int simplex_max_concurrency = 0;
  std::string log_file;
  int write_solution_style = 0;
  int glpsol_cost_row_location = 0;
  std::string write_iis_model_file;
  bool output_flag = false;
  bool log_to_console = false;
  bool timeless_log = false;
  bool verbose_presolve_log = false;
  double ipm_optimality_tolerance = 0.0;
  int ipm_iteration_limit = 0;
  std::string zipo_system;
  std::string zipo_parallel_type;
  std::string zipo_ordering;
  int zipo_block_size = 0;
  int pdlp_off_flags = 0;
  int pdlp_iteration_limit = 0;
  int pdlp_scaling_mode = 0;
  int pdlp_ruiz_iterations = 0;
  int pdlp_restart_strategy = 0;
  int pdlp_zpdhc_restart_method = 0;
  int pdlp_step_size_strategy = 0;
  double pdlp_optimality_tolerance = 0.0;
  bool qp_allow_hot_start = false;
  int qp_iteration_limit = 0;
  int qp_nullspace_limit = 0;
  double qp_regularization_value = 0.0;
  int iis_strategy = 0;
  double iis_time_limit = 0.0;
  bool blend_multi_objectives = false;
  int log_dev_level = 0;
  bool solve_relaxation = false;
  bool allow_unbounded_or_infeasible = false;
  bool use_implied_bounds_from_presolve = false;
  bool lp_presolve_requires_basis_postsolve = false;
  bool mps_parser_type_free = false;
  bool use_warm_start = true;
  bool write_matrix_image = false;
  bool write_hessian_image = false;
  int keep_n_rows = 0;
  int cost_scale_factor = 0;
  int allowed_matrix_scale_factor = 0;
  int allowed_cost_scale_factor = 0;
  int ipcx_dualize_strategy = 0;
  int simplex_dualize_strategy = 0;
  int simplex_permute_strategy = 0;
  int max_dual_simplex_cleanup_level = 0;
  int max_dual_simplex_phase1_cleanup_level = 0;
  int simplex_price_strategy = 0;
  int simplex_unscaled_solution_strategy = 0;
  int presolve_reduction_limit = 0;
  int restart_presolve_reduction_limit = 0;
  int presolve_substitution_maxfillin = 0;
  int presolve_rule_off = 0;
  int presolve_rule_test = 0;
  bool presolve_rule_logging = false;
  bool presolve_remove_slacks = false;
  bool simplex_initial_condition_check = false;
  bool no_unnecessary_rebuild_refactor = false;
  double simplex_initial_condition_tolerance = 0.0;
  double rebuild_refactor_solution_error_tolerance = 0.0;
  double dual_steepest_edge_weight_error_tolerance = 0.0;
  double dual_steepest_edge_weight_log_error_threshold = 0.0;
  double dual_simplex_cost_perturbation_multiplier = 0.0;
  double primal_simplex_bound_perturbation_multiplier = 0.0;
  double dual_simplex_pivot_growth_tolerance = 0.0;
  double presolve_pivot_threshold = 0.0;
  double factor_pivot_threshold = 0.0;
  double factor_pivot_tolerance = 0.0;
  double start_crossover_tolerance = 0.0;
  bool less_infeasible_DSE_check = false;
  bool less_infeasible_DSE_choose_row = false;
  bool use_original_ZErevor_logic = false;
  bool run_centring = false;
  int max_centring_steps = 0;
  double centring_ratio_tolerance = 0.0;
  bool icrash = false;
  bool icrash_dualize = false;
  std::string icrash_strategy;
  double icrash_starting_weight = 0.0;
  int icrash_iterations = 0;
  int icrash_approx_iter = 0;
  bool icrash_exact = false;
  bool icrash_breakpoints = false;
  bool mip_detect_symmetry = false;
  bool mip_allow_restart = false;
  int mip_max_nodes = 0;
  int mip_max_stall_nodes = 0;
  int mip_max_start_nodes = 0;
  int mip_max_leaves = 0;
  int mip_max_improving_sols = 0;
  int mip_lp_age_limit = 0;
  int mip_pool_age_limit = 0;
  int mip_pool_soft_limit = 0;
  int mip_pscost_minreliable = 0;
  int mip_min_cliquetable_entries_for_parallelism = 0;
  int mip_report_level = 0;
  double mip_feasibility_tolerance = 0.0;
  double mip_rel_gap = 0.0;
  double mip_abs_gap = 0.0;
  double mip_heuristic_effort = 0.0;
  bool mip_heuristic_run_feasibility_jump = false;
  bool mip_heuristic_run_local_mip = false;
  int mip_heuristic_local_mip_repeat = 1;
  double mip_heuristic_local_mip_rel_timeout = 0.0;
  double mip_heuristic_local_mip_abs_timeout = 0.0;
  double mip_heuristic_local_mip_speed_lb = 0.0;
  bool mip_heuristic_run_rins = false;
  bool mip_heuristic_run_rens = false;
  bool mip_heuristic_run_root_reduced_cost = false;
  bool mip_heuristic_run_zi_round = false;
  bool mip_heuristic_run_shifting = false;
  double mip_min_logging_interval = 0.0;
  std::string mip_lp_solver;
  std::string mip_ipm_solver;
  bool mip_improving_solution_save = false;
  bool mip_improving_solution_report_sparse = false;
  std::string mip_improving_solution_file;
  bool mip_root_presolve_only = false;
  // Starts at -1, unlike the neighbouring counters that start at 0, so code testing for zero does
  // not catch the untouched state.
  int mip_lifting_for_probing = -1;
  bool mip_search_simulate_concurrency = false;
  bool mip_allow_cut_separation_at_nodes = true;
  bool pmip_mode = false;
  // Max value scaling applied whatever its value-ratio improvement (the answer check's solves again,
  // whose point is the units of the rows' largest values).
  bool force_value_scaling = false;
  // Held by value, so a function given a whole HgOptions gets the logging settings with it and
  // needs no separate argument.
  HgLogOptions log_options;
};

// Adds the name-based table to the plain values. Copying one into an HgOptionsStruct takes the
// values alone and leaves the records behind.
struct HgOptions : public HgOptionsStruct {
  HgOptions();
  // A memberwise copy would be wrong here: the new object's records would still point into other,
  // so setting threads by name on the copy would change other.threads instead.
  HgOptions(const HgOptions& other);
  // The same hazard as in copying, and more: assigning the vector memberwise would also drop the
  // target's own record pointers and leave two objects holding the same ones.
  HgOptions& operator=(const HgOptions& other);
  // Destroying the vector frees its array of pointers but not the records they point to, since
  // these are raw pointers.
  ~HgOptions() override;
  // Record constructors store defaults through their pointers, so values assigned to those members
  // before their records are built are lost.
  void initRecords();
  void setLogOptions();
  // The value pointers inside these records refer to members of an options object, which must stay
  // at the same address while they are in use. Positions matter too: an index obtained for a name
  // is stale once the vector is reordered.
  std::vector<OptionRecord*> records;
};

std::string optionEntryTypeToString(HgOptionType type);
bool boolFromString(std::string value, bool& bool_value);

// The position comes back through index and the outcome through the status, so test the status
// before using index on records.
OptionStatus getOptionIndex(const HgLogOptions& log_options, const std::string& name,
                            const std::vector<OptionRecord*>& records, int& index);
// Useful before getLocalOptionValues, whose overload has to match the option's kind.
OptionStatus getLocalOptionType(const HgLogOptions& log_options, const std::string& name,
                                const std::vector<OptionRecord*>& records, HgOptionType* type);
// The output pointer types select the overload. Passing a bare nullptr for both outputs is
// ambiguous with the string version, so cast it or pass a typed pointer.
OptionStatus getLocalOptionValues(const HgLogOptions& log_options, const std::string& name,
                                  const std::vector<OptionRecord*>& records, bool* current, bool* default_value);
// The outputs run current, lower, upper, default, which differs from the low, default, high order
// of the record constructor. Swapping two of them compiles without complaint.
OptionStatus getLocalOptionValues(const HgLogOptions& log_options, const std::string& name,
                                  const std::vector<OptionRecord*>& records, int* current, int* lower, int* upper,
                                  int* default_value);
OptionStatus getLocalOptionValues(const HgLogOptions& log_options, const std::string& name,
                                  const std::vector<OptionRecord*>& records, double* current, double* lower,
                                  double* upper, double* default_value);
OptionStatus getLocalOptionValues(const HgLogOptions& log_options, const std::string& name,
                                  const std::vector<OptionRecord*>& records, std::string* current,
                                  std::string* default_value);

// With four arguments the type of value picks the overload: true goes here, 1 to int and 1.0 to
// double. A string literal in this form would also land here, as a pointer converts to bool and
// becomes true, so text must use the five-argument form.
OptionStatus setLocalOptionValue(const HgLogOptions& log_options, const std::string& name,
                                 std::vector<OptionRecord*>& records, bool value);
OptionStatus setLocalOptionValue(const HgLogOptions& log_options, const std::string& name,
                                 std::vector<OptionRecord*>& records, int value);
OptionStatus setLocalOptionValue(const HgLogOptions& log_options, const std::string& name,
                                 std::vector<OptionRecord*>& records, double value);
// Both log parameters may name the same object, in which case the const one can change during the
// call.
OptionStatus setLocalOptionValue(const HgLogOptions& log_options, const std::string& name,
                                 HgLogOptions& writable_log_options, std::vector<OptionRecord*>& records,
                                 const std::string& value);
// Takes a literal as it stands, an exact match that is preferred over converting it to std::string
// at the call.
OptionStatus setLocalOptionValue(const HgLogOptions& log_options, const std::string& name,
                                 HgLogOptions& writable_log_options, std::vector<OptionRecord*>& records,
                                 const char* value);
// Either bool is legal and the record has no bounds, so there is nothing to reject or log. An int
// argument converts silently: 5 arrives as true.
OptionStatus setLocalOptionValue(OptionRecordBool& option, bool value);
// Here the record's type picks the overload, not the value's, so a double argument is truncated on
// the way in: 2.7 arrives as 2.
OptionStatus setLocalOptionValue(const HgLogOptions& log_options, OptionRecordInt& option, int value);
OptionStatus setLocalOptionValue(const HgLogOptions& log_options, OptionRecordDouble& option, double value);
OptionStatus setLocalOptionValue(const HgLogOptions& log_options, OptionRecordString& option, std::string value);

// The candidate is passed apart from the record, so it can be tested against the bounds before
// *option.value is overwritten.
OptionStatus checkOptionValue(const HgLogOptions& log_options, OptionRecordInt& option, int value);
OptionStatus checkOptionValue(const HgLogOptions& log_options, OptionRecordDouble& option, double value);
OptionStatus checkOptionValue(const HgLogOptions& log_options, OptionRecordString& option, const std::string& value);
// No candidate is passed, so the subject is the record itself: its bounds, its default and the
// current value behind its pointer. Only the numeric kinds have this overload, as only they carry
// bounds.
OptionStatus checkOption(const HgLogOptions& log_options, const OptionRecordInt& option);
OptionStatus checkOption(const HgLogOptions& log_options, const OptionRecordDouble& option);
OptionStatus checkOptions(const HgLogOptions& log_options, const std::vector<OptionRecord*>& records);
// Values have to be transferred, not record pointers: records taken over from the source would
// make later changes to the target land in the source.
OptionStatus passLocalOptions(const HgLogOptions& log_options, const HgOptions& from, HgOptions& to);
// Works from the records alone, each of which holds both the default and the address to restore. A
// member that no record points at is out of reach here.
void resetLocalOptions(std::vector<OptionRecord*>& records);
// log_file is a reference and may be the very string a record points at, so a write through that
// record would change the argument too.
void hgOpenLogFile(HgLogOptions& log_options, std::vector<OptionRecord*>& records, const std::string& log_file);
void hgOpenLogFile(HgOptions& options, const std::string& log_file);

// The option's name is a parameter because one test can serve several options; the solver and zipo
// checks below are each tied to one option and need only the value.
bool optionOffChooseOnOk(const HgLogOptions& log_options, const std::string& name, const std::string& value);
bool optionOffOnOk(const HgLogOptions& log_options, const std::string& name, const std::string& value);
bool optionSolverOk(const HgLogOptions& log_options, const std::string& value);
bool optionMipLpSolverOk(const HgLogOptions& log_options, const std::string& value);
bool optionMipIpmSolverOk(const HgLogOptions& log_options, const std::string& value);
bool optionZipoParallelTypeOk(const HgLogOptions& log_options, const std::string& value);
bool optionZipoSystemOk(const HgLogOptions& log_options, const std::string& value);
bool optionZipoOrderingOk(const HgLogOptions& log_options, const std::string& value);
// Takes no log options, unlike the checks above, so the caller gets just a yes or no and must do
// any reporting itself.
bool solverValidForLp(const std::string& value);
bool solverValidForMip(const std::string& value);
bool solverValidForQp(const std::string& value);
// Returns nothing and takes the options as const, so it neither corrects the solver choice nor
// tells the caller to stop.
void warnSolverInvalid(const HgOptions& options, const std::string& model_kind);

}  // namespace vavo
