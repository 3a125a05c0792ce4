#include "vavo/adapter/vavo_wrapper.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <exception>
#include <limits>
#include <thread>
#include <vector>

#include "core/log.hpp"
#include "framework/global_root.hpp"
#include "framework/i_param_manager.hpp"
#include "vavo/adapter/hg_zr_converter.hpp"
#include "vavo/adapter/vavo_param.hpp"
#include "vavo/solver/HgTaskExecutor.hpp"

namespace linhg {

namespace {

zr::store::i_param_manager* params() {
  zr::global_root* root = zr::global_root::s_instance;
  return root != nullptr ? root->param_manager() : nullptr;
}

std::string trimmed_lower(const std::string& text) {
  const size_t b = text.find_first_not_of(" \t\n\r");
  if (b == std::string::npos) return "";
  const size_t e = text.find_last_not_of(" \t\n\r");
  std::string out = text.substr(b, e - b + 1);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

bool default_bool(const std::string& text) {
  const std::string t = trimmed_lower(text);
  return t == "true" || t == "1" || t == "yes" || t == "y" || t == "on";
}

int default_int(const std::string& text) {
  const std::string t = trimmed_lower(text);
  char* end = nullptr;
  const long long v = std::strtoll(t.c_str(), &end, 10);
  if (end == t.c_str() || v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) return 0;
  return static_cast<int>(v);
}

double default_double(const std::string& text) {
  const std::string t = trimmed_lower(text);
  const double v = std::strtod(t.c_str(), nullptr);
  if (v == 1e300) return std::numeric_limits<double>::infinity();
  if (v == -1e300) return -std::numeric_limits<double>::infinity();
  return v;
}

double read_double_param(zr::store::i_param_manager& pm, zr::store::param id) {
  const double v = pm.get_double(id);
  if (v == 1e300) return std::numeric_limits<double>::infinity();
  if (v == -1e300) return -std::numeric_limits<double>::infinity();
  return v;
}

const char* status_word(zr::result_status s) { return zr::result_status_word(static_cast<uint8_t>(s)); }

}  // namespace

zr::result_status result_status_of(vavo::HgModelStatus status, bool values_valid) {
  using S = vavo::HgModelStatus;
  switch (status) {
    case S::kLoadError:
    case S::kModelError:
    case S::kPresolveError:
    case S::kSolveError:
    case S::kPostsolveError:
    case S::kModelEmpty:
    case S::kMemoryLimit: return zr::result_status::error;
    case S::kOptimal: return zr::result_status::optimum;
    case S::kInfeasible: return zr::result_status::unsat;
    // Infeasible or unbounded is no proof of infeasibility: unknown, until the adapter decides it.
    case S::kUnboundedOrInfeasible: return zr::result_status::unknown;
    // A reached objective bound says no point lies below it, not that there is no point: a limit.
    case S::kObjectiveBound: return zr::result_status::timeout;
    case S::kUnbounded: return zr::result_status::unbounded;
    case S::kObjectiveTarget: return zr::result_status::sat;
    case S::kTimeLimit:
    case S::kIterationLimit:
    case S::kSolutionLimit: return zr::result_status::timeout;
    case S::kInterrupt: return values_valid ? zr::result_status::timeout : zr::result_status::error;
    default: return zr::result_status::unknown;
  }
}

zr::result_status rez_status_of(vavo::HgModelStatus status, int primal_solution_status) {
  using S = vavo::HgModelStatus;
  if (status == S::kOptimal) return zr::result_status::optimum;
  if (primal_solution_status == vavo::kSolutionStatusFeasible) return zr::result_status::sat;
  if (status == S::kModelError || status == S::kSolveError) return zr::result_status::error;
  if (status == S::kInfeasible) return zr::result_status::unsat;
  if (status == S::kTimeLimit || status == S::kInterrupt) return zr::result_status::timeout;
  return zr::result_status::unknown;
}

vavo_wrapper::vavo_wrapper() : solver(std::make_shared<vavo::vavo_solver>()) {}

vavo_wrapper::~vavo_wrapper() = default;

bool vavo_wrapper::init(bool pmip) {
  if (!solver) {
    ZR_LOG(error, vavo, "VAVO solver is not initialized.");
    return false;
  }
  // Every run starts from the option defaults, so a parameter set back to its default takes effect.
  solver->resetOptions();
  solver->options_.pmip_mode = pmip;
  zr::store::i_param_manager* pm = params();
  if (pm == nullptr) return true;
  if (pmip && pm->get_int(pid::pmip_threads) == 0) {
    ZR_LOG(warning, vavo, "Number of MIP threads (VAVO wrapper) will be set to %d (due to automatic mode)",
           static_cast<int>(std::thread::hardware_concurrency()));
  }
  // A task executor left on this thread by an earlier run with another worker count would make this
  // run fail: it is released first. The executor outlives the solver (and the manager) that made it,
  // so its own worker count is asked, not this solver's.
  const int threads = pm->get_int(pid::threads);
  const int workers = vavo::HgTaskExecutor::getNumWorkers();
  if (threads != 0 && workers != 0 && threads != workers) vavo::vavo_solver::resetGlobalScheduler(true);
  for (zr::store::param id = kFirstMirroredParam; id <= kLastParam; id++) {
    const zr::store::param_desc& desc = pm->get_param_desc(id);
    if (desc.name.size() <= 4 || desc.name.compare(0, 5, "vavo.") != 0) {
      ZR_LOG(warning, vavo, "Parameter with key <%s> is invalid for vavo solver (no prefix <%s>).", desc.name, "vavo.");
      continue;
    }
    const std::string option = desc.name.substr(5);
    switch (desc.type) {
      case zr::store::value_type::bool_t: {
        const bool v = pm->get_bool(id);
        if (v != default_bool(desc.default_value)) solver->setOptionValue(option, v);
        break;
      }
      case zr::store::value_type::int_t: {
        const int v = pm->get_int(id);
        if (v != default_int(desc.default_value)) solver->setOptionValue(option, v);
        break;
      }
      case zr::store::value_type::double_t: {
        const double v = read_double_param(*pm, id);
        const double d = default_double(desc.default_value);
        if (!(v == d)) solver->setOptionValue(option, v);
        break;
      }
      case zr::store::value_type::string_t: {
        const std::string& v = pm->get_string(id);
        if (!desc.default_value.empty() && v != desc.default_value) solver->setOptionValue(option, v);
        break;
      }
      default: break;
    }
  }
  // The solver's own limit (1e20) solves a finite cost at or above it as infinite, its column fixed at
  // a bound: another model (1e21 y over [-2, 1] answered with the objective -inf, and a row that keeps
  // y off that bound left the model undecided). The framework's limit is handed over at its default too.
  solver->setOptionValue("infinite_cost", read_double_param(*pm, pid::infinite_cost));
  return true;
}

void vavo_wrapper::set_solver_name(const std::string& name) { solver->solver_name_ = name; }
void vavo_wrapper::set_thread_count(unsigned count) { solver->setOptionValue("threads", static_cast<int>(count)); }
void vavo_wrapper::set_parallel(const std::string& value) { solver->setOptionValue("parallel", value); }
void vavo_wrapper::set_presolve(const std::string& value) { solver->setOptionValue("presolve", value); }
void vavo_wrapper::set_time_limit(double seconds) { solver->setOptionValue("time_limit", seconds); }
void vavo_wrapper::set_gaps(double abs_gap, double rel_gap) {
  solver->setOptionValue("mip_abs_gap", abs_gap);
  solver->setOptionValue("mip_rel_gap", rel_gap);
}
void vavo_wrapper::set_primal_feasibility_tolerance(double value) {
  solver->setOptionValue("primal_feasibility_tolerance", value);
}
void vavo_wrapper::set_mip_feasibility_tolerance(double value) {
  solver->setOptionValue("mip_feasibility_tolerance", value);
}

void vavo_wrapper::clear_solver_model() {
  if (solver) solver->clear();
}

namespace {

// Scales each row with an entry of magnitude at most small by 2^k: k brings its smallest entry to
// [1, 2) unless that puts its largest at 2^40 or more, where k stops below. Powers of two change no
// digit of an entry or a side, so the rows keep their points. False when an entry stays at most small
// or a finite side reaches 1e15.
bool lift_rows_with_tiny_entries(vavo::HgLp& lp, double small) {
  vavo::HgSparseMatrix& a = lp.a_matrix_;
  a.ensureColwise();
  const int m = lp.num_row_;
  std::vector<double> least(m, std::numeric_limits<double>::infinity()), most(m, 0.0);
  for (int j = 0; j < lp.num_col_; ++j)
    for (int e = a.start_[j]; e < a.start_[j + 1]; ++e) {
      const double v = std::fabs(a.value_[e]);
      if (v == 0.0) continue;
      least[a.index_[e]] = std::min(least[a.index_[e]], v);
      most[a.index_[e]] = std::max(most[a.index_[e]], v);
    }
  std::vector<int> power(m, 0);
  for (int i = 0; i < m; ++i) {
    if (!(least[i] <= small)) continue;
    auto fits = [&](int p) {
      if (std::ldexp(least[i], p) <= small) return false;
      for (double side : {lp.row_lower_[i], lp.row_upper_[i]})
        if (std::isfinite(side) && std::fabs(std::ldexp(side, p)) >= 1e15) return false;
      return true;
    };
    power[i] = std::min(-std::ilogb(least[i]), 39 - std::ilogb(most[i]));
    // A row whose side the full lift takes past 1e15 is lifted just past what the solver drops:
    // 1e-15 x >= 1 beside x <= 1e17 read 0 >= 1 and was answered infeasible, where x = 1e15 is optimal.
    if (!fits(power[i])) power[i] = std::ilogb(small) - std::ilogb(least[i]) + 2;
    if (!fits(power[i])) return false;
  }
  for (int j = 0; j < lp.num_col_; ++j)
    for (int e = a.start_[j]; e < a.start_[j + 1]; ++e) a.value_[e] = std::ldexp(a.value_[e], power[a.index_[e]]);
  for (int i = 0; i < m; ++i) {
    lp.row_lower_[i] = std::ldexp(lp.row_lower_[i], power[i]);
    lp.row_upper_[i] = std::ldexp(lp.row_upper_[i], power[i]);
  }
  return true;
}

}  // namespace

bool vavo_wrapper::set_model_from_lp_model(const zr::lp::lp_model& model, double lift_above) {
  vavo::HgModel hg_model;
  hg_zr_converter converter;
  if (!converter.read_hg_model_from_lp_model(model, hg_model)) return false;
  if (lift_above > 0.0 && !lift_rows_with_tiny_entries(hg_model.lp_, lift_above)) return false;
  forget_model();
  return solver->passModel(std::move(hg_model)) != vavo::HgStatus::Error;
}

bool vavo_wrapper::load_model_from_file(const std::string& file_name) {
  forget_model();
  vavo::HgModel model;
  const vavo::HgStatus read = solver->readModelFile(file_name, model);
  if (read == vavo::HgStatus::Error) return false;
  // The framework's model is the one the file gives: the solver drops entries of at most
  // small_matrix_value as it takes the model, and a verdict reached without them is checked with
  // them (from the solver's copy, 1e-10 x <= 1e-9 was answered unbounded where x <= 10 bounds it).
  hg_zr_converter converter;
  main_built = converter.convert_to_lp_model(model, main_model);
  if (!main_built) return false;
  // Crossed bounds are the answer (infeasible) and nothing is solved: the solver is not handed them, it
  // refuses those out of its range (LO 1e30 with UP 6), and that refusal withdrew the answer.
  if (main_model.get_storage() && main_model.get_storage()->is_input_infeasible()) return true;
  if (solver->passModel(std::move(model)) == vavo::HgStatus::Error) {
    forget_model();
    return false;
  }
  return true;
}

bool vavo_wrapper::set_preliminary_solution(const zr::lp::lp_solution& solution) {
  vavo::HgSolution hg_solution;
  hg_zr_converter converter;
  if (!converter.convert_to_hg_solution(solution, hg_solution)) return false;
  const vavo::HgStatus status = solver->setSolution(hg_solution);
  if (status == vavo::HgStatus::Error) {
    ZR_LOG(warning, vavo, "VAVO set preliminary solution failed: status = %s (%d)", vavo::hgStatusToString(status),
           static_cast<int>(status));
    return false;
  }
  return true;
}

bool vavo_wrapper::read_start_files(const std::string& solution_file, const std::string& basis_file) {
  if (!solution_file.empty()) {
    const vavo::HgStatus status = solver->readSolution(solution_file, 0);
    if (status != vavo::HgStatus::Ok) {
      ZR_LOG(error, vavo, "Unable to read the solution file <%s>: status = %s (%d)", solution_file,
             vavo::hgStatusToString(status), static_cast<int>(status));
      return false;
    }
  }
  if (!basis_file.empty()) {
    const vavo::HgStatus status = solver->readBasis(basis_file);
    if (status != vavo::HgStatus::Ok) {
      ZR_LOG(error, vavo, "Unable to read the basis file <%s>: status = %s (%d)", basis_file,
             vavo::hgStatusToString(status), static_cast<int>(status));
      return false;
    }
  }
  return true;
}

bool vavo_wrapper::write_basis(const std::string& file_name) {
  const vavo::HgStatus status = solver->writeBasis(file_name);
  if (status == vavo::HgStatus::Ok) return true;
  ZR_LOG(error, vavo, "Unable to write the basis file <%s>: status = %s (%d)", file_name,
         vavo::hgStatusToString(status), static_cast<int>(status));
  return false;
}

bool vavo_wrapper::write_presolved_model(const std::string& file_name) {
  vavo::HgStatus status = solver->presolve();
  if (status != vavo::HgStatus::Error) status = solver->writePresolvedModel(file_name);
  // A warning says the writer named rows or columns that had no usable name: the file is written.
  if (status == vavo::HgStatus::Ok || status == vavo::HgStatus::Warning) return true;
  ZR_LOG(error, vavo, "Unable to write the presolved model file <%s>: status = %s (%d)", file_name,
         vavo::hgStatusToString(status), static_cast<int>(status));
  return false;
}

bool vavo_wrapper::do_presolve(const zr::lp::lp_model& model) {
  if (!set_model_from_lp_model(model)) return false;
  presolved_model.clear_data();
  presolved_built = false;
  vavo::HgStatus status = vavo::HgStatus::Error;
  try {
    status = solver->presolve();
  } catch (const std::exception& e) {
    ZR_LOG(error, vavo, "VAVO presolve stopped by an exception: %s", e.what());
    return false;
  }
  if (status == vavo::HgStatus::Error) {
    ZR_LOG(warning, vavo, "VAVO presolution status = %s (%d)", vavo::hgStatusToString(status),
           static_cast<int>(status));
    return false;
  }
  return true;
}

bool vavo_wrapper::do_postsolve(const zr::lp::lp_solution& solution) {
  vavo::HgSolution hg_solution;
  hg_zr_converter converter;
  if (solution.get_x_size() == 0 && check_presolve_optimal()) {
    // A model presolved to empty has an empty reduced solution, its duals as exact as its values:
    // postsolve builds the whole point and its duals, which the optimality check then measures.
    hg_solution.clear();
    hg_solution.value_valid = true;
    hg_solution.dual_valid = true;
  } else if (!converter.convert_to_hg_solution(solution, hg_solution)) {
    return false;
  }
  forget_model();
  vavo::HgStatus status = vavo::HgStatus::Error;
  try {
    status = solver->postsolve(hg_solution);
  } catch (const std::exception& e) {
    ZR_LOG(error, vavo, "VAVO solver <%s> postsolve stopped by an exception: %s", solver->solver_name_, e.what());
    return false;
  }
  if (status == vavo::HgStatus::Error) {
    ZR_LOG(warning, vavo, "VAVO solver <%s> postsolution status = %s (%d)", solver->solver_name_,
           vavo::hgStatusToString(status), static_cast<int>(status));
    return false;
  }
  return fill_lp_solution();
}

bool vavo_wrapper::check_presolve_infeasible() const {
  const vavo::HgPresolveStatus s = solver->getModelPresolveStatus();
  return s == vavo::HgPresolveStatus::kInfeasible || s == vavo::HgPresolveStatus::kUnboundedOrInfeasible;
}

bool vavo_wrapper::check_presolve_optimal() const {
  return solver->getModelPresolveStatus() == vavo::HgPresolveStatus::kReducedToEmpty;
}

bool vavo_wrapper::is_feasible_incumbent() const {
  return solver->getModelStatus() == vavo::HgModelStatus::kOptimal ||
         solver->getInfo().primal_solution_status == vavo::kSolutionStatusFeasible;
}

int vavo_wrapper::get_rez_status() const {
  return static_cast<int>(rez_status_of(solver->getModelStatus(), solver->getInfo().primal_solution_status));
}

double vavo_wrapper::get_mip_gap() const { return solver->getInfo().mip_gap; }
double vavo_wrapper::get_mip_dual_bound() const { return solver->getInfo().mip_dual_bound; }

const zr::lp::lp_model& vavo_wrapper::get_presolved_lp_model() const {
  if (presolved_built) return presolved_model;
  hg_zr_converter converter;
  presolved_built = converter.convert_to_lp_model(solver->getPresolvedModel(), presolved_model);
  if (!presolved_built) ZR_LOG(warning, vavo, "Unable to get presolved LP model from VAVO wrapper");
  return presolved_model;
}

void vavo_wrapper::init_callback_node(callback_pack* pack) {
  if (pack == nullptr) {
    ZR_LOG(error, vavo, "Interrupt callback pack is invalid!");
    return;
  }
  if (zr::store::i_param_manager* pm = params()) {
    pack->use_interrupt = pm->get_bool(pid::pmip_use_interrupt_cb);
    pack->check_global_objective = pm->get_bool(pid::pmip_check_global_obj_val);
  }
  solver->setCallback(vavo::HgUserCallback(vavo_node_callback), pack);
  for (int type : {vavo::kCallbackMipInterrupt, vavo::kCallbackPresolveInterrupt, vavo::kCallbackSimplexInterrupt,
                   vavo::kCallbackIpmInterrupt, vavo::kCallbackMipLogging, vavo::kCallbackMipSolution})
    solver->startCallback(type);
}

bool vavo_wrapper::do_solve() {
  forget_model();
  last_status = zr::result_status::unknown;
  const vavo::HgLp& lp = solver->getLp();
  if (lp.num_col_ == 0 && lp.num_row_ == 0) {
    ZR_LOG(warning, vavo, "Unable to solve model because VAVO model is empty.");
    last_status = zr::result_status::error;
    return false;
  }
  vavo::HgStatus status = vavo::HgStatus::Error;
  try {
    status = solver->run();
  } catch (const std::exception& e) {
    ZR_LOG(error, vavo, "VAVO solver <%s> stopped by an exception: %s", solver->solver_name_, e.what());
    last_status = zr::result_status::error;
    return false;
  } catch (...) {
    ZR_LOG(error, vavo, "VAVO solver <%s> stopped by an unknown exception", solver->solver_name_);
    last_status = zr::result_status::error;
    return false;
  }
  if (status == vavo::HgStatus::Error) {
    ZR_LOG(warning, vavo, "VAVO solver <%s> solution status = %s (%d)", solver->solver_name_,
           vavo::hgStatusToString(status), static_cast<int>(status));
    last_status = zr::result_status::error;
    return false;
  }
  return fill_lp_solution();
}

bool vavo_wrapper::do_solve_ex(const zr::lp::lp_model& model) {
  if (model.is_empty()) {
    ZR_LOG(warning, vavo, "Unable to solve model because model is empty.");
    return false;
  }
  if (!set_model_from_lp_model(model)) {
    ZR_LOG(warning, vavo, "Unable to set VAVO model from LP model");
    return false;
  }
  const zr::lp::lp_solution& input = model.get_input_solution();
  zr::store::i_param_manager* pm = params();
  const bool warm = pm == nullptr || pm->get_bool(pid::use_warm_start);
  if (warm && input.is_valid()) {
    ZR_LOG(info, vavo, "VAVO warm start: seeding preliminary solution (X count = %zd, non-zeros = %zd, obj = %f)",
           input.get_x_size(), input.calc_non_zero_x_count(), input.get_objective_value());
    if (!set_preliminary_solution(input))
      ZR_LOG(warning, vavo, "VAVO warm start: failed to seed preliminary solution; continuing cold");
  }
  return do_solve();
}

void vavo_wrapper::forget_model() {
  main_model.clear_data();
  main_built = false;
  last_solution.clear();
  last_info.reset();
  last_valid = false;
}

void vavo_wrapper::check_objective(double r) const {
  const double o = solver->getInfo().objective_function_value;
  if (o < r - std::fabs(r * 1e-8) || o > r + std::fabs(r * 1e-8))
    ZR_LOG(warning, vavo, "Objective function value from LP model (%.9f) != HG objective value (%.9f)", r, o);
}

bool vavo_wrapper::fill_lp_solution() {
  const vavo::HgSolution& hg_solution = solver->getSolution();
  const zr::result_status status = result_status_of(solver->getModelStatus(), hg_solution.value_valid);
  last_status = status;
  last_info.result_status = status;
  if (status == zr::result_status::optimum || status == zr::result_status::sat ||
      status == zr::result_status::timeout) {
    const zr::lp::lp_model& model = get_main_lp_model();
    main_model.solution_info().result_status = status;
    hg_zr_converter converter;
    if (!hg_solution.value_valid || !converter.convert_to_lp_solution(hg_solution, last_solution)) {
      ZR_LOG(warning, vavo, "Unable to convert VAVO solver <%s> solution to LP solution.", solver->solver_name_);
      return false;
    }
    last_solution.set_valid(true);
    // The main model values the point from its own data.
    if (!main_built || !main_model.set_solution(last_solution, true)) return false;
    last_solution.set_objective_value(model.get_objective_value());
    last_valid = true;
    if (is_mip_model()) {
      last_info.solve_gap = solver->getInfo().mip_gap;
      last_info.dual_bound = solver->getInfo().mip_dual_bound;
    }
    last_info.total_iterations = static_cast<uint64_t>(get_simplex_total_iteration_count());
    main_model.solution_info() = last_info;
    check_objective(model.get_objective_value());
    return true;
  }
  main_model.solution_info().result_status = status;
  if (!solver->getOptions().pmip_mode)
    ZR_LOG(warning, vavo, "Unable to get LP solution from VAVO solver <%s>: result status = %s (%d).",
           solver->solver_name_, status_word(status), static_cast<int>(status));
  return false;
}

bool vavo_wrapper::is_optimal_incumbent() const { return solver->getModelStatus() == vavo::HgModelStatus::kOptimal; }
bool vavo_wrapper::is_infeasible_incumbent() const {
  return solver->getModelStatus() == vavo::HgModelStatus::kInfeasible;
}
int vavo_wrapper::get_model_status() const { return static_cast<int>(solver->getModelStatus()); }
std::string vavo_wrapper::get_model_status_str() const {
  return solver->modelStatusToString(solver->getModelStatus());
}
// The status of the last solve as fill_lp_solution mapped it, or error when the solve failed before
// (an empty model, a run that reported an error or threw): a refused run leaves the model status
// Not_set, which would read as unknown, an answer-less solve, not the failure it was.
int vavo_wrapper::get_result_status_from_model() const { return static_cast<int>(last_status); }
double vavo_wrapper::get_run_time() const { return solver->getRunTime(); }
double vavo_wrapper::get_objective_value() const { return solver->getInfo().objective_function_value; }
bool vavo_wrapper::is_mip_model() const { return solver->getLp().isMip(); }
int64_t vavo_wrapper::get_simplex_total_iteration_count() const {
  return std::max<int64_t>(0, solver->getInfo().simplex_iteration_count);
}

simplex_result_info vavo_wrapper::get_simplex_result_info() const {
  simplex_result_info r;
  const auto& info = solver->simplex_engine_.info_;
  r.total_iterations = get_simplex_total_iteration_count();
  // The engine keeps its phase counters from an earlier solve when this run did no simplex iteration
  // (a warm start from an optimal basis).
  if (r.total_iterations == 0) return r;
  r.primal_phase1_iterations = std::max(0, info.primal_phase1_iteration_count);
  r.primal_phase2_iterations = std::max(0, info.primal_phase2_iteration_count);
  r.dual_phase1_iterations = std::max(0, info.dual_phase1_iteration_count);
  r.dual_phase2_iterations = std::max(0, info.dual_phase2_iteration_count);
  return r;
}

const zr::lp::lp_model& vavo_wrapper::get_main_lp_model() const {
  if (main_built) return main_model;
  hg_zr_converter converter;
  main_built = converter.convert_to_lp_model(solver->getModel(), main_model);
  if (!main_built) {
    ZR_LOG(warning, vavo, "Unable to get main LP model from VAVO wrapper");
    return main_model;
  }
  main_model.solution_info() = last_info;
  return main_model;
}

bool vavo_wrapper::write_solution(const std::string& file_name) {
  return solver->writeSolution(file_name, 0) == vavo::HgStatus::Ok;
}

}  // namespace linhg
