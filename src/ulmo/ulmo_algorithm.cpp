/*
 * Takes a linear model from a ready storage or an LP file through the simplex to a checked and
 * reported solution. Memory set-up creates the parser and the solver, initialisation copies the
 * parameters into the solver's options, and the main run then loads, solves, checks the point and
 * writes the results. That order is required: each step refuses to run when the object it needs
 * has not been made. The solver stores its answer in its input model, which the algorithm then
 * shares, so later changes to the solution or its status are seen by both.
 */
#include "ulmo/ulmo_algorithm.hpp"

#include <algorithm>
#include <chrono>
#include <cctype>
#include <cmath>
#include <exception>
#include <strings.h>

#include "core/base_time.hpp"
#include "core/log.hpp"
#include "framework/global_root.hpp"
#include "framework/i_application.hpp"
#include "framework/profiler.hpp"
#include "framework/i_param_manager.hpp"
#include "formats/lp_parser_system.hpp"
#include "model/point_check.hpp"
#include "ulmo/ulmo_param.hpp"
#include "runtime/i_log_manager.hpp"
#include "runtime/timer.hpp"

namespace zr::ulmo {
namespace {

// Null when there is no global root or the root has no manager. Callers must test for it; they
// then keep their defaults or skip optional work.
store::i_param_manager* params() {
  global_root* root = global_root::s_instance;
  return root != nullptr ? root->param_manager() : nullptr;
}

// Letter case is ignored, and a word other than the two tested gives steepest_edge, so a misspelt
// rule is not reported as an error.
pricing_rule rule_of(const std::string& word) {
  if (strcasecmp(word.c_str(), "dantzig") == 0) return pricing_rule::dantzig;
  if (strcasecmp(word.c_str(), "devex") == 0) return pricing_rule::devex;
  return pricing_rule::steepest_edge;
}

// Update rule words in any case; any other word is the product form.
lu_update update_of(std::string word) {
  // The cast to unsigned char is needed because tolower is undefined for negative char values
  // other than EOF.
  for (char& ch : word) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  if (word == "forrest_tomlin" || word == "ft" || word == "fts") return lu_update::forrest_tomlin;
  if (word == "middle_product_form" || word == "mpf") return lu_update::middle_product_form;
  if (word == "alternative_product_form" || word == "apf") return lu_update::alternative_product_form;
  return lu_update::product_form;
}

// A tolerance read back from the manager, held to the range of its table entry; a value that
// is not a number falls back to the default.
double tolerance(store::i_param_manager& pm, store::param id, double lo, double hi, double def) {
  const double v = pm.get_double(id);
  // Tested before the clamp, because comparisons with NaN are false and std::clamp would hand it
  // through. Infinities need no such test: plus infinity becomes hi.
  if (std::isnan(v)) {
    ZR_LOG(warning, ulmo, "Parameter <%d> is not a number: default %g is used.", static_cast<int>(id), def);
    return def;
  }
  return std::clamp(v, lo, hi);
}

// A column whose lower bound exceeds its upper one, or a row whose left border exceeds its right one:
// infeasible by the data alone (a storage from Python has had no reader's check).
bool has_crossed_bounds(const zr::lp::lp_storage& s) {
  // A semi column with crossed bounds is not a contradiction: it can still be 0.
  for (size_t j = 0; j < s.get_col_count(); ++j) {
    const zr::lp::var_type t = s.get_var_type(j);
    if (t == zr::lp::var_type::semi || t == zr::lp::var_type::semi_int) continue;
    // Comparisons with NaN are false, so a NaN bound is not reported here; build_problem rejects
    // it later, which ends in an error instead of unsat.
    if (s.get_lower_var_bound(j) > s.get_upper_var_bound(j)) return true;
  }
  for (size_t i = 0; i < s.get_row_count(); ++i)
    if (s.get_row_left_border(i) > s.get_row_right_border(i)) return true;
  return false;
}

}  // namespace

// Both limits map to timeout, so solve looks at the outcome itself to log which one was hit. The
// return after the switch covers a value outside the enumerators.
result_status to_result_status(simplex_outcome o) {
  switch (o) {
    case simplex_outcome::optimal: return result_status::optimum;
    case simplex_outcome::infeasible: return result_status::unsat;
    case simplex_outcome::unbounded: return result_status::unbounded;
    case simplex_outcome::iteration_limit:
    case simplex_outcome::time_limit: return result_status::timeout;
    case simplex_outcome::failure: return result_status::error;
    case simplex_outcome::feasible: return result_status::sat;
    case simplex_outcome::abnormal: return result_status::unknown;
  }
  return result_status::error;
}

// Gives the full name of the rule in use, so the log can show it beside the word that was set:
// "ft" appears as <ft>(forrest_tomlin).
static const char* update_word(lu_update u) {
  switch (u) {
    case lu_update::product_form: return "product_form";
    case lu_update::middle_product_form: return "middle_product_form";
    case lu_update::forrest_tomlin: return "forrest_tomlin";
    case lu_update::alternative_product_form: return "alternative_product_form";
  }
  return "product_form";
}

// Starts from a new model and default options, so a repeated call drops whatever was loaded or set
// before. It must run before load_from_storage, which needs the model. Without a parameter manager
// the defaults stand and the call still succeeds.
bool simplex_solver::init() {
  ZR_LOG(notice, ulmo, "   dual simplex : algorithm is started");
  input_model = std::make_shared<zr::lp::lp_model>();
  if (!input_model) {
    ZR_LOG(error, ulmo, "Input model cannot be created.");
    return false;
  }
  options = simplex_options{};
  store::i_param_manager* pm = params();
  if (pm == nullptr) return true;
  options.scaling = pm->get_bool(pid::use_scaling);
  options.scale_method = scaling_method::curtis_reid;
  options.update_rule = update_of(pm->get_string(pid::update_basis_rule));
  // Kept in a variable because the word is needed again further down: it also decides on the
  // singleton pass and is printed in the log.
  const std::string crash = pm->get_string(pid::initial_basis_rule);
  options.initial_rule = strcasecmp(crash.c_str(), "bixby") == 0 ? initial_basis::bixby
                         : strcasecmp(crash.c_str(), "triangular") == 0 || strcasecmp(crash.c_str(), "triang") == 0
                             ? initial_basis::triangular
                         : strcasecmp(crash.c_str(), "maros") == 0 ? initial_basis::maros
                                                                   : initial_basis::none;
  const int64_t il = pm->get_int64(pid::iteration_limit);
  // Zero or a negative count becomes a single iteration and not "no limit", unlike the time limit,
  // where 0 switches the limit off.
  options.iteration_limit = il > 0 ? il : 1;
  // The limit is checked while still a double: 0, the default 1e300 or anything not finite
  // means no limit; the solver never converts it to an integer count.
  const double tl = pm->get_double(pid::time_limit);
  options.time_limit = (std::isfinite(tl) && tl > 0.0 && tl < 1e12) ? tl : 0.0;
  const int64_t rp = pm->get_int64(pid::basis_refactor_period);
  // Held to 1..10000 while still 64 bits wide, so the narrowing cast cannot wrap: 5000000000 gives
  // 10000.
  options.refactor_period = static_cast<int32_t>(rp < 1 ? 1 : (rp > 10000 ? 10000 : rp));
  options.feasibility_pricing = rule_of(pm->get_string(pid::feasibility_rule));
  options.pricing = rule_of(pm->get_string(pid::optimization_rule));
  options.dual = pm->get_bool(pid::use_dual_simplex);
  options.dual_cost_perturbation = pm->get_bool(pid::perturb_costs_in_dual);
  options.show_progress = pm->get_bool(pid::show_solution_progress);
  // The lower end 1e-20 keeps these tolerances positive: a setting of 0 or -1 becomes 1e-20, and 5
  // becomes 1. The entries whose range starts at 0.0, such as harris_ratio, may be exactly zero.
  options.primal_tolerance = tolerance(*pm, pid::primal_feasib_tolerance, 1e-20, 1.0, 1e-8);
  options.dual_tolerance = tolerance(*pm, pid::dual_feasib_tolerance, 1e-20, 1.0, 1e-8);
  options.drop_tolerance = tolerance(*pm, pid::drop_tolerance, 1e-20, 1.0, 1e-14);
  options.harris_ratio = tolerance(*pm, pid::harris_tolerance_ratio, 0.0, 1.0, 0.5);
  options.min_acceptable_pivot = tolerance(*pm, pid::min_acceptable_pivot, 1e-20, 1.0, 1e-6);
  options.ratio_test_zero = tolerance(*pm, pid::ratio_test_zero_threshold, 1e-20, 1.0, 1e-9);
  options.lu_singular_threshold = tolerance(*pm, pid::lu_fact_singular_threshold, 1e-20, 1.0, 1e-10);
  options.lu_pivot_threshold = tolerance(*pm, pid::lu_fact_pivot_threshold, 1e-20, 1.0, 1e-2);
  options.solution_tolerance = tolerance(*pm, pid::solut_feasib_tolerance, 1e-20, 1.0, 1e-6);
  options.display_frequency = pm->get_int64(pid::iter_display_frequency);
  options.random_ties = pm->get_bool(pid::use_random_generator);
  // A negative seed is raised to 0 first; cast directly, -3 would turn into a huge unsigned
  // number.
  options.random_seed = static_cast<uint64_t>(std::max<int64_t>(0, pm->get_int64(pid::simplex_random_seed)));
  // The singleton pass of the primal start runs for every initial basis rule but "maros".
  options.singleton_columns =
      pm->get_bool(pid::singleton_col_init_basis) && strcasecmp(crash.c_str(), "maros") != 0;
  // The range starts at 1.0 here, so a setting of 0.5 is raised to 1.
  options.initial_condition_threshold = tolerance(*pm, pid::initial_condition_thresholds, 1.0, 1e100, 1e50);
  options.reoptimization_limit = std::clamp<int64_t>(pm->get_int64(pid::reoptimization_limit), 1, 10000);
  // As with the refactoring period, the clamp comes before the cast to 32 bits.
  options.markowitz_columns = static_cast<int32_t>(std::clamp<int64_t>(pm->get_int64(pid::lu_fact_markow_zlatev_param), 1, 10));
  options.zero_count_limit = std::clamp<int64_t>(pm->get_int64(pid::sp_mat_zero_count_limit), 0, 1000000);
  options.ministep_factor = tolerance(*pm, pid::degen_ministep_factor, 0.0, 1.0, 0.01);
  options.dual_small_pivot = tolerance(*pm, pid::dual_small_pivot_threshold, 1e-20, 1.0, 1e-4);
  options.primal_small_pivot = tolerance(*pm, pid::primal_small_pivot_threshold, 1e-20, 1.0, 1e-6);
  options.refactor_threshold = tolerance(*pm, pid::refactor_threshold, 1e-20, 1.0, 1e-9);
  options.recompute_reduced_cost_threshold = tolerance(*pm, pid::recomp_reduc_costs_threshold, 1e-20, 1.0, 1e-8);
  options.recompute_edge_norm_threshold = tolerance(*pm, pid::recomp_edges_norm_threshold, 0.0, 1e10, 100.0);
  options.dual_price_linear = pm->get_bool(pid::dual_price_prior_norm);
  options.devex_from_column_norms = pm->get_bool(pid::init_devex_col_norms);
  options.devex_reset_period = std::clamp<int64_t>(pm->get_int64(pid::devex_weight_reset_period), 1, 10000);
  options.perturb_relative = tolerance(*pm, pid::relat_cost_perturb, 1e-20, 1.0, 1e-5);
  options.perturb_absolute = tolerance(*pm, pid::relate_max_cost_perturb, 1e-20, 1.0, 1e-7);
  // The numbers are printed from options and so show the values after clamping, which may differ
  // from what the user set.
  ZR_LOG(info, ulmo,
         "  simplex param : solution progress show = %s; iteration display frequency = %zd; simplex solver iteration "
         "limit = %zd; solution reoptimization limit = %zd; min acceptable pivot = %g",
         options.show_progress ? "true" : "false", static_cast<size_t>(options.display_frequency),
         static_cast<size_t>(options.iteration_limit), static_cast<size_t>(options.reoptimization_limit),
         options.min_acceptable_pivot);
  ZR_LOG(info, ulmo, "Basis refactoring period = %zd; initial basis rule = <%s>; update basis rule = <%s>(%s)",
         static_cast<size_t>(options.refactor_period), crash, pm->get_string(pid::update_basis_rule),
         update_word(options.update_rule));
  ZR_LOG(info, ulmo,
         "LU decomposition parameters: singularity threshold = %g; pivot threshold = %g; Markowitz-Zlatev parameter = %d; "
         "sparse mat zero count limit = %d",
         options.lu_singular_threshold, options.lu_pivot_threshold, options.markowitz_columns,
         static_cast<int>(options.zero_count_limit));
  return true;
}

// Needs a successful init. The storage is converted for the simplex first and handed to the input
// model after that, so data the simplex cannot take never reaches the model. After a false return
// problem may be partly filled and must not be solved.
bool simplex_solver::load_from_storage(const std::shared_ptr<zr::lp::lp_storage>& storage) {
  if (!input_model) {
    ZR_LOG(error, ulmo, "Input model has not been created.");
    return false;
  }
  if (!storage) return false;
  std::string error;
  // Reset so that no flags or arrays of an earlier load remain.
  problem = storage_problem{};
  if (!build_problem(*storage, problem, error)) {
    ZR_LOG(error, ulmo, "LP storage cannot be solved: %s", error);
    return false;
  }
  if (problem.has_integers)
    ZR_LOG(warning, ulmo, "Integrality of variables is ignored: ULMO solves the continuous relaxation.");
  // Dropping a quadratic term is no relaxation: its optimum says nothing about the model's.
  if (problem.has_quadratic) {
    ZR_LOG(error, ulmo, "Model <%s> has a quadratic objective: ULMO solves linear objectives only.",
           storage->get_model_name());
    return false;
  }
  const bool ok = input_model->init_from_storage(storage, true);
  // Showing the data is optional and does not change the result; ok is tested first, so a model
  // that failed to load is not printed.
  if (store::i_param_manager* pm = params(); ok && pm != nullptr && pm->get_bool(pid::show_input_data)) {
    input_model->show_data(false);
    input_model->calc_average_cell_count();
  }
  return ok;
}

void simplex_solver::section(const char* name) const {
  ZR_LOG(notice, ulmo, "----- ------------------------------ [SECTION = %s] -----------------------------------", name);
}

// Falls back to a name made from the index, such as var_7, when there is no model or storage or
// when j is past the last column.
static_string_t<250> simplex_solver::get_variable_name(size_t j) const {
  const std::shared_ptr<zr::lp::lp_storage> storage = input_model ? input_model->get_storage() : nullptr;
  if (storage && j < storage->get_col_count()) return storage->get_col_info(j).get_name();
  return static_string_t<250>(ssb("var_%zd", j).c_str());
}

// Expects problem and input_model to come from the same successful load_from_storage, since the
// columns of the result are matched to those of the model by index. It leaves the raw result, the
// times and the iteration counts in the members, where app_main picks them up.
result_status simplex_solver::solve() {
  if (!input_model) {
    ZR_LOG(error, ulmo, "Input model has not been created (solve)");
    return result_status::error;
  }
  // The steady clock is not moved by changes of the system time, so the duration cannot come out
  // negative.
  const auto t0 = std::chrono::steady_clock::now();
  section("solving");
  if (input_model->get_storage())
    ZR_LOG(info, ulmo, "Initialization of problem from LP model was successful: %s", input_model->get_storage()->to_string_ex());
  // An empty problem never enters solve_lp; its status follows from the outcome of a default
  // simplex_result.
  result = empty_problem(problem.problem) ? simplex_result{} : solve_lp(problem.problem, options);
  solve_seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  phase_one_iterations = result.phase_one_iterations;
  phase_two_iterations = result.phase_two_iterations;
  const result_status st = to_result_status(result.outcome);
  if (result.outcome == simplex_outcome::iteration_limit)
    ZR_LOG(warning, ulmo, "Simplex iteration limit reached (%lld iterations).",
           static_cast<long long>(phase_one_iterations + phase_two_iterations));
  // The timer text is built from microseconds, hence the factor: a limit of 2.5 seconds is passed
  // as 2500000.
  if (result.outcome == simplex_outcome::time_limit)
    ZR_LOG(warning, ulmo, "Simplex solver search was interrupted due to timeout: %s (limit = %s)",
           std::string(zr::events::timer::get_flex(static_cast<uint64_t>(solve_seconds * 1e6))),
           std::string(zr::events::timer::get_flex(static_cast<uint64_t>(options.time_limit * 1e6))));
  // A failed set-up or a critical error solved nothing: the model keeps the solution it had.
  if (st == result_status::error) return st;
  zr::lp::lp_solution sol;
  sol.init(input_model->get_cols());
  // Bounded by both sizes, so a result shorter than the model, or one with no point at all, is
  // copied without reading past its end.
  for (size_t j = 0; j < result.x.size() && j < input_model->get_cols(); ++j) sol.set_x(j, result.x[j]);
  // The simplex minimised, so its value is turned back into the model's sense with the offset
  // added before it is stored.
  sol.set_objective_value(storage_objective(problem, result));
  // Only an optimum is a valid solution; every other end leaves the point marked invalid.
  sol.set_valid(st == result_status::optimum);
  input_model->set_solution(sol, true);
  return st;
}

// The base class has to succeed first. Each call replaces both the parser and the solver, so init
// must be run again afterwards to give the new solver its model and options.
bool ulmo_algorithm_impl::init_memory() {
  if (!algorithm_general::init_memory()) return false;
  lp_parser = std::make_shared<lp_parser_system>();
  if (solver) ZR_LOG(info, ulmo, "Previous <simplex_solver> will be destroyed.");
  solver = std::make_shared<simplex_solver>();
  return true;
}

// Prepares what init_memory created, the parser before the solver, and stops at the first failure.
bool ulmo_algorithm_impl::init() {
  global_root* root = global_root::s_instance;
  // Done first so that the messages of the steps below already follow the chosen level.
  if (root != nullptr && root->log_manager() != nullptr && root->param_manager() != nullptr)
    root->log_manager()->set_module_verbose(logs::module_type::ulmo, root->param_manager()->get_int(pid::verbose_level));
  if (!lp_parser) {
    ZR_LOG(error, ulmo, "Parser system is not initialized");
    return false;
  }
  if (!lp_parser->init()) {
    ZR_LOG(error, ulmo, "Parser system initialization error!");
    return false;
  }
  if (!solver) {
    ZR_LOG(error, ulmo, "Simplex solver is not initialized");
    return false;
  }
  if (!solver->init()) {
    ZR_LOG(error, ulmo, "Simplex solver initialization error!");
    return false;
  }
  // Reached only when the parser and the solver are both ready; a failed step leaves the flag as
  // it was.
  initialised.exchange(true);
  return true;
}

// Loads the file named by lp_file_name into lp_storage. Success is judged by a non-null storage
// alone, and a failed load also replaces the storage held before with null. app_main hands this
// method to read_input when it has no usable storage.
bool ulmo_algorithm_impl::parse_input() {
  const std::string file = lp_file_name;
  if (file.empty()) {
    ZR_LOG(error, ulmo, "Input LP file name is empty.");
    return false;
  }
  ZR_LOG(notice, ulmo, "  input LP file : %s", file);
  ZR_LOG(info, ulmo,
         "----- ------------------------------ [SECTION = parsing] -------------------------------------------");
  if (!lp_parser) {
    ZR_LOG(error, ulmo, "Parser system is not initialized");
    return false;
  }
  const uint64_t start = zr::get_system_time();
  lp_storage = lp_parser->load_file_data(file);
  ZR_LOG(info, ulmo, "parsing LP file : finished. Parsing duration = %s",
         zr::events::timer::get_flex(zr::get_system_time() - start));
  if (lp_storage) return true;
  ZR_LOG(error, ulmo, "Parsing LP file failed: <%s>", file);
  return false;
}

// Returns the final status as an integer, the same value that is left in status. The early returns
// set their status themselves and skip the solve, the solution file and the statistics. After the
// solve, the status may still change in check_answer_point, so everything that depends on it comes
// later.
int ulmo_algorithm_impl::app_main() {
  status = result_status::unknown;
  if (!solver) {
    ZR_LOG(error, ulmo, "Simplex solver is missing!");
    status = result_status::error;
    return static_cast<int>(status);
  }
  // The storage from Python is used when it has rows, columns, cells and an objective list;
  // otherwise the LP file is read.
  const bool usable = lp_storage && lp_storage->get_row_count() > 0 && lp_storage->get_col_count() > 0 &&
                      lp_storage->get_cell_count() > 0 && lp_storage->get_objective_count() > 0;
  // The file is read only when the storage is not usable, thanks to the short-circuit: a storage
  // with rows and columns but no cells is passed over and the file is tried.
  if (!usable && !read_input([this] { return parse_input(); })) {
    ZR_LOG(error, ulmo, "Error parsing input data from LP storage. Returned (%d)", 101);
    status = result_status::error;
    return static_cast<int>(status);
  }
  // Must precede the load: build_problem turns down crossed bounds as bad data, which would be
  // reported as an error, while the right answer is that no point exists.
  if (lp_storage->is_input_infeasible() || has_crossed_bounds(*lp_storage)) {
    ZR_LOG(notice, ulmo,
           "Model <%s> is infeasible by its input data (contradictory bounds or borders): solving is not started.",
           lp_storage->get_model_name());
    status = result_status::unsat;
    return static_cast<int>(status);
  }
  const uint64_t load_start = zr::get_system_time();
  if (!solver->load_from_storage(lp_storage)) {
    ZR_LOG(error, ulmo, "Unable to load data from LP storage: %s", lp_storage->to_string());
    status = result_status::error;
    return static_cast<int>(status);
  }
  ZR_LOG(info, ulmo, "   loading data : from LP storage to LP model completed. Duration = %s",
         zr::events::timer::get_flex(zr::get_system_time() - load_start));
  // This clock also covers the display and the checks after the solve, so the total time printed
  // below can exceed solve_seconds, which measures the solver alone.
  const uint64_t total_start = zr::get_system_time();
  status = solver->solve();
  solver->show_result();
  // Shares the solver's model instead of copying it, so what is written through info below belongs
  // to that same model.
  lp_model = solver->input_model;
  auto& info = lp_model->solution_info();
  info.result_status = status;
  info.solving_time = solver->solve_seconds;
  info.total_iterations = static_cast<uint64_t>(solver->phase_one_iterations + solver->phase_two_iterations);
  // Has to come after result_status is filled in and before the branch below: an optimum whose
  // point fails is turned into unknown here, and then neither its objective is reported nor a
  // solution file written.
  check_answer_point();
  if (status == result_status::sat || status == result_status::optimum) {
    ZR_LOG(info, ulmo, "objective value : %f", lp_model->get_objective_value());
    ZR_LOG(info, ulmo, " total LP iters : %zd  (phase-1 iters = %zd; phase-2 iters = %zd)",
           static_cast<size_t>(info.total_iterations), static_cast<size_t>(solver->phase_one_iterations),
           static_cast<size_t>(solver->phase_two_iterations));
    // Used only without a parameter manager. This tolerance is for the verification report and is
    // separate from solution_tolerance, which check_answer_point applies.
    double tol = 1e-4;
    if (store::i_param_manager* pm = params()) tol = pm->get_double(pid::constraint_check_tolerance);
    lp_model->solution_verification(false, tol);
    ZR_LOG(notice, ulmo,
           "  full solution : has %zd values; model objective value = %.12f {obj_sense=%s}; final gap = %f %%; "
           "dual_bound = %f; total time = %s; total LP iterations = %zd; model name = <%s>",
           lp_model->get_solution().get_x_size(), lp_model->get_objective_value(),
           lp_model->get_maximization() ? "max" : "min", 100 * info.solve_gap, info.dual_bound,
           zr::events::timer::get_flex(zr::get_system_time() - total_start), static_cast<size_t>(info.total_iterations),
           lp_model->get_model_name());
    if (store::i_param_manager* pm = params()) {
      // A file that cannot be written is an error line; the answer, read from a right input,
      // stands and stays in the model.
      const std::string dir = pm->get_string(pid::write_solution_dir);
      // Starts as true so that an empty folder name, which means no file is wanted, is not
      // reported as a failure.
      bool written = true;
      if (!dir.empty()) {
        // A folder that cannot be made raises a filesystem error: it counts as a failed write.
        try {
          written = lp_model->save_solution(dir, pm->get_string(pid::write_solution_prefix),
                                            pm->get_bool(pid::solut_only_non_zeros));
        } catch (const std::exception& e) {
          ZR_LOG(error, ulmo, "%s", e.what());
          written = false;
        }
      }
      if (!written) ZR_LOG(error, ulmo, "Unable to write the solution file into folder <%s>", dir);
    }
  }
  // Printed for any status that gets this far, including timeout and unknown.
  ZR_LOG(info, ulmo, "%s solve time : %s", name,
         zr::events::timer::get_flex(static_cast<uint64_t>(solver->solve_seconds * 1e6)));
  if (global_root* root = global_root::s_instance; root != nullptr && root->application() != nullptr)
    root->application()->save_app_statistics();
  // The result is ignored on purpose of keeping the answer: statistics that are switched off or
  // cannot be written do not alter the returned status.
  save_ulmo_statistics();
  return static_cast<int>(status);
}

// Tests the stored point against the model itself, independently of what the simplex reported.
// Since solve marks only an optimum as valid, an answer such as unsat or timeout returns at once.
// A point that passes changes nothing.
void ulmo_algorithm_impl::check_answer_point() {
  if (!lp_model || !lp_model->is_solution_valid()) return;
  const double tolerance = solver->options.solution_tolerance;
  const zr::lp::point_check check = zr::lp::check_point(*lp_model, lp_model->get_solution().get_full_x(), tolerance, -1.0);
  if (check.ok) return;
  // check.worst is a multiple of the allowance, not an absolute distance: 3 means three times what
  // is permitted.
  ZR_LOG(warning, ulmo,
         "The point of the answer %d breaks the model as given: %s, %.3g times what the tolerance %g allows; the "
         "status is left unknown.",
         static_cast<int>(status), check.culprit, check.worst, tolerance);
  // Works on a copy that goes back with the valid mark removed, so the values can still be looked
  // at but no longer count as an answer.
  zr::lp::lp_solution invalid = lp_model->get_solution();
  invalid.set_valid(false);
  lp_model->set_solution(invalid, true);
  status = result_status::unknown;
  // app_main has already stored the earlier status in the model, so both places must be changed or
  // they would disagree.
  lp_model->solution_info().result_status = status;
}

// Returns false when statistics are switched off, when there is no model or manager, or when a
// write fails. The profiler is optional: without it the counters and the file are skipped and the
// call still succeeds.
bool ulmo_algorithm_impl::save_ulmo_statistics() {
  store::i_param_manager* pm = params();
  if (pm == nullptr || !pm->get_bool(pid::saving_statistics) || !lp_model) return false;
  if (!lp_model->save_output_statistics(name)) return false;
  global_root* root = global_root::s_instance;
  stat::i_profiler* prof = root != nullptr ? root->profiler() : nullptr;
  if (prof != nullptr && solver) {
    stat::statistical_unit& unit = prof->stat(name);
    unit.int_stats[stat::ist::prim_ph1_iters] = 0;
    unit.int_stats[stat::ist::prim_ph2_iters] = 0;
    unit.int_stats[stat::ist::dual_ph1_iters] = solver->phase_one_iterations;
    unit.int_stats[stat::ist::dual_ph2_iters] = solver->phase_two_iterations;
  }
  ZR_LOG(info, ulmo, "statistics data : for <%s> algorithm has been successfully filled in.", name);
  const std::string dir = pm->get_string(pid::statistics_dir);
  // An empty folder name means that the figures stay in the profiler and no file is written.
  if (!dir.empty() && prof != nullptr) {
    // The file is named after the input model's record, which the file reader fills; a storage
    // set from Python has none, and the profiler says so.
    bool written = false;
    // If save_to_file throws, the assignment does not happen and written stays false, so an
    // exception and a plain refusal both end in the message below.
    try {
      written = prof->save_to_file(dir, pm->get_string(pid::statistics_prefix), name);
    } catch (const std::exception& e) {
      ZR_LOG(error, ulmo, "%s", e.what());
    }
    if (!written) {
      ZR_LOG(error, ulmo, "Unable to write the statistics file into folder <%s>", dir);
      return false;
    }
  }
  return true;
}

// Releases the solver and the parser but leaves lp_model alone, so a finished answer can still be
// read. Afterwards init fails until init_memory has created both again.
void ulmo_algorithm_impl::destroy() {
  solver.reset();
  lp_parser.reset();
  initialised.exchange(false);
}

ulmo_algorithm::ulmo_algorithm() {
  implementation = std::make_shared<ulmo_algorithm_impl>();
  // Done at construction, so that init_map has seen the manager before init or is_enable reads a
  // parameter from it.
  if (store::i_param_manager* pm = params()) ulmo_param::init_map(*pm);
}

// Without a manager the algorithm counts as disabled, although the solver's own init would go
// ahead with default options in that case.
bool ulmo_algorithm::is_enable() {
  store::i_param_manager* pm = params();
  return pm != nullptr && pm->get_bool(pid::algorithm_enable);
}

}  // namespace zr::ulmo
