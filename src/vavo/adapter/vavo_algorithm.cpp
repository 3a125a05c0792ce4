#include "vavo/adapter/vavo_algorithm.hpp"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <exception>
#include <limits>
#include <new>
#include <vector>

#include "core/log.hpp"
#include "framework/global_root.hpp"
#include "framework/i_application.hpp"
#include "framework/i_param_manager.hpp"
#include "framework/profiler.hpp"
#include "runtime/i_log_manager.hpp"
#include "formats/lp_parser_system.hpp"
#include "runtime/timer.hpp"
#include "runtime/user_and_system_info.hpp"
#include "model/point_check.hpp"
#include "presolve/dizo_param.hpp"
#include "vavo/adapter/hg_zr_converter.hpp"
#include "vavo/adapter/point_check.hpp"
#include "vavo/adapter/vavo_param.hpp"
#include "vavo/lp_data/HgResultCheck.hpp"

namespace linhg {

namespace {

zr::store::i_param_manager* params() {
  zr::global_root* root = zr::global_root::s_instance;
  return root != nullptr ? root->param_manager() : nullptr;
}

// Some row's activity is known only to more than the tolerance: four units in the last place of its
// largest term or side pass it (terms of 1e9 and more). A reduction of such a row may be unsound by
// rounding: a bound derived from 5e10 x3 lost the 0.001 x1 beside it, x1 = -2 moved into a side of
// 5e12 was lost, -10000000009 x0 + 1e10 x1 <= 10000000009 lost x0 = -1. Bounds of 1e20 and more
// stand for none.
// In a MIP so is a row whose smallest term reaches between one and a thousand tolerances beside a
// side a billion times larger: a reduction that moves the row's activity within the tolerance
// moves that term's column by more than a thousandth of its range, beyond the MIP gap (presolve
// answered 3e-5 x0 - 1000 x1 + 1e9 x2 in a range of 2 near -1e9 at x0 = 4.5, x1 = 3.5 + 5.5e-11,
// where x0 = 4.49816, x1 = 3.5 is better by 3e-4). A term within the tolerance decides nothing.
// So is a row where a move by the tolerance of a column that may move that far, times its
// coefficient, passes another term across its whole box: the row knows the first column to less than
// the tolerance, and a reduction that moves it within the tolerance moves the other anywhere (presolve
// put -1e7 x1 + x2 >= 2499999 at x1 = -0.25 within 5e-8 of x1 = -0.24999995, x2 went from -0.5 to
// -1 in its box of 4, and 4.24997 came back where 2.74997 is optimal).
bool rounding_decides_rows(const zr::lp::lp_model& model, double tol, bool mip) {
  const size_t m = model.get_rows(), n = model.get_cols();
  if (m == 0) return false;
  constexpr double kNoBound = 1e20;
  std::vector<double> largest(m, 0.0), smallest(m, std::numeric_limits<double>::infinity()), sides(m, 0.0);
  std::vector<double> steepest(m, 0.0), narrowest(m, std::numeric_limits<double>::infinity());
  for (size_t i = 0; i < m; ++i)
    for (const double side : {model.get_left_border(i), model.get_right_border(i)})
      if (std::fabs(side) < kNoBound) sides[i] = std::max(sides[i], std::fabs(side));
  largest = sides;
  const auto& matrix = model.get_constraint_matrix();
  for (size_t j = 0; j < n; ++j) {
    double reach = 1.0;
    for (const double bound : {model.get_lower_limit(j), model.get_upper_limit(j)})
      if (std::fabs(bound) < kNoBound) reach = std::max(reach, std::fabs(bound));
    const double lower = model.get_lower_limit(j), upper = model.get_upper_limit(j);
    const double width = lower > -kNoBound && upper < kNoBound ? upper - lower : std::numeric_limits<double>::infinity();
    for (const auto& cell : matrix.columns[j].cells) {
      if (cell.value == 0.0) continue;
      largest[cell.row] = std::max(largest[cell.row], std::fabs(cell.value) * reach);
      smallest[cell.row] = std::min(smallest[cell.row], std::fabs(cell.value) * reach);
      if (width > tol) steepest[cell.row] = std::max(steepest[cell.row], std::fabs(cell.value));
      if (width > 0.0) narrowest[cell.row] = std::min(narrowest[cell.row], std::fabs(cell.value) * width);
    }
  }
  for (size_t i = 0; i < m; ++i) {
    const double v = largest[i];
    if (!(v > 0.0) || !std::isfinite(v)) continue;
    if (4.0 * std::ldexp(1.0, std::ilogb(v) - 52) > tol) return true;
    if (mip && smallest[i] > tol && smallest[i] < 1000.0 * tol && sides[i] > 1e9 * smallest[i]) return true;
    if (mip && tol * steepest[i] > narrowest[i]) return true;
  }
  return false;
}

// The least small_matrix_value the solver takes: a solve again that keeps the model's tiny entries uses it.
constexpr double kKeptMatrixValue = 1e-12;

// Entries of the model that the solver takes as zero (at most small_matrix_value): its optimum is then
// one of another model, which a tiny entry beside a few larger ones can move.
bool holds_dropped_entries(const zr::lp::lp_model& model, double small) {
  const auto& matrix = model.get_constraint_matrix();
  for (size_t j = 0; j < model.get_cols(); ++j)
    for (const auto& cell : matrix.columns[j].cells)
      if (cell.value != 0.0 && std::fabs(cell.value) <= small) return true;
  return false;
}

// A point that is no answer stays readable but not valid: a verdict solved for afterwards comes without it.
void drop_point(zr::lp::lp_model& model) {
  if (model.get_solution().get_x_size() != model.get_cols()) return;
  zr::lp::lp_solution invalid = model.get_solution();
  invalid.set_valid(false);
  model.set_solution(invalid, true);
}

bool param_bool(zr::store::param id, bool fallback) {
  zr::store::i_param_manager* pm = params();
  return pm != nullptr ? pm->get_bool(id) : fallback;
}

std::string param_string(zr::store::param id) {
  zr::store::i_param_manager* pm = params();
  return pm != nullptr ? pm->get_string(id) : std::string();
}

double param_double(zr::store::param id, double fallback) {
  zr::store::i_param_manager* pm = params();
  return pm != nullptr ? pm->get_double(id) : fallback;
}

int64_t param_int(zr::store::param id, int64_t fallback) {
  zr::store::i_param_manager* pm = params();
  return pm != nullptr ? pm->get_int64(id) : fallback;
}

// A file step whose folder cannot be made raises a filesystem error: it counts as a failed write.
template <class Write>
bool written_without_exception(Write&& write) {
  try {
    return write();
  } catch (const std::exception& e) {
    ZR_LOG(error, vavo, "%s", e.what());
    return false;
  }
}

std::string file_name_of(const std::string& path) {
  const size_t slash = path.find_last_of("/\\");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

zr::ulmo::pmip::work_desc pmip_work_desc() {
  zr::ulmo::pmip::work_desc d;
  if (params() == nullptr) return d;
  auto as_u32 = [](zr::store::param id) { return static_cast<uint32_t>(param_int(id, 0)); };
  // The parameters write infinity as 1e300; the controller's deadlines take a true infinity.
  auto as_double = [](zr::store::param id, double fallback) {
    const double v = param_double(id, fallback);
    return v >= 1e300 ? std::numeric_limits<double>::infinity() : v <= -1e300 ? -std::numeric_limits<double>::infinity() : v;
  };
  d.thread_count = as_u32(pid::pmip_threads);
  d.time_limit = as_double(pid::time_limit, 1e300);
  d.mip_rel_gap = as_double(pid::mip_rel_gap, 1e-4);
  d.mip_abs_gap = as_double(pid::mip_abs_gap, 1e-6);
  d.gap_threshold = as_double(pid::pmip_gap_threshold, 0.0);
  d.node_limit = as_u32(pid::pmip_node_limit);
  d.iteration_limit = as_u32(pid::pmip_iteration_limit);
  d.total_iter_limit = as_u32(pid::pmip_total_iter_limit);
  d.log_iter_limit = as_u32(pid::pmip_mip_log_iter_limit);
  d.gap_best_use = param_bool(pid::gap_best_use, false);
  return d;
}

bool vavo_algorithm_impl::init_memory() {
  if (!zr::algorithm_general::init_memory()) return false;
  try {
    lp_parser = std::make_shared<zr::ulmo::lp_parser_system>();
  } catch (const std::bad_alloc&) {
    ZR_LOG(error, vavo, "Memory allocation error for LP parser system!");
    return false;
  }
  try {
    dizo_wrapper = std::make_shared<ppl::dizo_wrapper>();
  } catch (const std::bad_alloc&) {
    ZR_LOG(error, vavo, "Memory allocation error for <%s>!", "DIZO wrapper");
    return false;
  }
  if (!make_pm_controller()) return false;
  pmip_run_made = false;
  try {
    lp_model = std::make_shared<zr::lp::lp_model>();
  } catch (const std::bad_alloc&) {
    ZR_LOG(error, vavo, "Memory allocation error for <%s>!", "LP model");
    return false;
  }
  solve_model.reset();
  return true;
}

bool vavo_algorithm_impl::init() {
  if (!lp_parser) {
    ZR_LOG(error, vavo, "Parser system is not initialized");
    return false;
  }
  if (!lp_parser->init()) {
    ZR_LOG(error, vavo, "Parser system initialization error!");
    return false;
  }
  if (!vavo_wrapper.init(false) || !vavo_wrapper.get_solver()) {
    ZR_LOG(error, vavo, "Unable to get VAVO solver from VAVO wrapper!");
    return false;
  }
  vavo_wrapper.set_solver_name("VAVO_A");
  pmip_use = false;
  initialised.store(true);
  return true;
}

void vavo_algorithm_impl::destroy() {
  vavo_wrapper.clear_solver_model();
  lp_parser.reset();
  initialised.store(false);
}

int vavo_algorithm_impl::app_main() {
  status = zr::result_status::unknown;
  passed_model = nullptr;
  auto fail = [this]() {
    status = zr::result_status::error;
    return static_cast<int>(status);
  };
  // A storage from Python without rows, columns, cells or objective vector is no input: the LP file is.
  if (lp_storage && !lp_storage->is_empty()) {
    lp_file_name = lp_storage->get_model_name();
    // A row that was never typed (or an objective row) is no constraint: refused by name, also when the
    // storage without costs or cells is loaded from a copy without the model check.
    for (size_t i = 0; i < lp_storage->get_row_count(); i++) {
      const zr::lp::row_info& row = lp_storage->get_row_info(i);
      const zr::lp::ineq_type type = row.get_ineq_type();
      if (type == zr::lp::ineq_type::equality || type == zr::lp::ineq_type::less_equal ||
          type == zr::lp::ineq_type::greater_equal)
        continue;
      ZR_LOG(error, vavo,
             "Row %zd <%s> of LP storage <%s> has the inequality type %s (%d) with borders [%g, %g]: a row to solve is "
             "equality, less_equal or greater_equal.",
             i, row.get_name().c_str(), lp_file_name.c_str(),
             type == zr::lp::ineq_type::objective ? "objective" : "unknown", static_cast<int>(type),
             row.get_left_border(), row.get_right_border());
      ZR_LOG(error, vavo, "LP model is empty for solving.");
      return fail();
    }
    if (!lp_model->init_from_storage(lp_storage, true) || lp_model->is_empty()) {
      ZR_LOG(error, vavo, "LP model is empty for solving.");
      return fail();
    }
    if (param_bool(pid::show_input_data, false)) lp_model->show_data(false);
    // Crossed bounds the solver refuses as out of range are crossed all the same: answered below.
    if (!vavo_wrapper.set_model_from_lp_model(*lp_model) && !lp_storage->is_input_infeasible()) {
      ZR_LOG(error, vavo, "Set model for wrapper from LP storage failed: file <%s>", lp_file_name);
      return fail();
    }
    passed_model = lp_model.get();
  } else if (!load_file_data_to_storage()) {
    return fail();
  }
  if (!check_storage()) return fail();
  if (lp_storage->is_input_infeasible()) {
    ZR_LOG(notice, vavo,
           "Model <%s> is infeasible by its input data (contradictory bounds or borders): solving is not started.",
           lp_file_name);
    status = zr::result_status::unsat;
    return static_cast<int>(status);
  }
  run_timer.reset();
  run_timer.start();
  bool solved = false;
  if (param_bool(pid::dizo_use, false) && dizo_takes(*lp_model)) {
    // Postsolve runs only after a presolve that gave a reduced model, or that left nothing to solve:
    // after a failed one the point is the model's own, which DIZO's postsolve refuses as one of a model
    // it did not make, and an optimum found (2 at (1, 0)) would end 101.
    const bool presolved = presolve();
    if (!presolved && dizo_wrapper->reduced_to_nothing() && solved_by_presolve()) {
      solved = true;
    } else {
      if (!presolved) {
        if (!dizo_wrapper->reduced_to_nothing())
          ZR_LOG(warning, vavo, "Unable to presolve model. Original LP model will be used: %s",
                 lp_model->get_storage() ? lp_model->get_storage()->to_string_ex() : std::string());
        solve_model = lp_model;
      }
      solved = solve();
      if (presolved && !(solved && solve_model->is_solution_valid()) &&
          (status == zr::result_status::unsat || status == zr::result_status::unbounded ||
           status == zr::result_status::unknown ||
           (status == zr::result_status::timeout && ended_at_objective_bound()))) {
        // A verdict without a point is the original model's to give: the reduced one may have lost the
        // distinction between infeasible and unbounded. A solver that reached no verdict on the reduced
        // model (no limit hit) gets the original too, and so does one stopped by the objective bound
        // without a point: that is the reduced model's infeasibility below the bound, which its
        // reductions may have made (1e18 cut nothing and the original model's optimum was lost).
        ZR_LOG(notice, vavo,
               "DIZO-reduced model ended with status %d: the original LP model is solved for the verdict.",
               static_cast<int>(status));
        solve_model = lp_model;
        solved = solve_in_time_left();
      } else if (solved && presolved && !solve_model->is_solution_valid() &&
                 (status == zr::result_status::timeout || status == zr::result_status::abort)) {
        // A limit reached without a point is the answer as it stands: there is nothing to postsolve (the
        // parallel MIP stopped by a leaf limit of 1 ended as an error here).
        lp_model->solution_info().result_status = status;
      } else if (solved && presolved) {
        if (!postsolve()) {
          status = zr::result_status::error;
        } else if (!verify_postsolved_point(true)) {
          // A postsolved point that fails the model proves nothing of it: the reduced model lost what
          // decides it (an entry of 1e-9 dropped), and the original model is solved instead.
          ZR_LOG(warning, vavo, "The postsolved point of the DIZO-reduced model fails the model as given: the "
                 "original LP model is solved.");
          drop_point(*lp_model);
          solve_model = lp_model;
          solved = solve_in_time_left();
        } else {
          auto& info = lp_model->solution_info();
          const auto& from = solve_model->get_solution_info();
          info.result_status = from.result_status;
          info.solve_gap = from.solve_gap;
          info.dual_bound = from.dual_bound;
          info.total_iterations = from.total_iterations;
          if (!verify_postsolved_point()) status = zr::result_status::error;
          dizo_answered = true;
        }
      }
    }
  } else {
    solve_model = lp_model;
    solved = solve();
  }
  // The parallel MIP's solvers work on the model as user_bound_scale scales it, where a side of 3e-6
  // is met at 0 within the tolerance: when each point it found breaks the model as given it ends
  // without an answer, and the model is solved again as an answer whose point breaks it is.
  if (!solved && pmip_use && status == zr::result_status::unknown && pm_controller && pm_controller->point_refused()) {
    ZR_LOG(warning, vavo,
           "The points of the parallel MIP break the model as given: the model is solved again without presolve or "
           "scaling at a tighter tolerance.");
    const bool relaxed = param_bool(pid::solve_relaxation, false);
    solved = solve_again_strictly(!relaxed) && (status == zr::result_status::optimum ||
                                                status == zr::result_status::sat ||
                                                status == zr::result_status::timeout);
  }
  bool solved_again = false;
  solved = check_verdict_entries(solved, solved_again);
  if (solved && !check_answer_point(solved_again)) solved = false;
  // A MIP's optimum that does not beat the objective bound is the bound reached, whichever road found it:
  // presolve that solves the model and the parallel MIP's nodes closed by it knew no bound (30 at 85.5,
  // maximised, under a bound of -86.5 through DIZO, where the serial search ends 102).
  // An optimum that beats the bound by less than its continuous columns' share of the tolerance beats it on
  // some roads and not on others: their points for one optimum differ by that much (x0 = 0.3225000000000051
  // beside 0.3225 under a bound at the optimum's -0.87075 gave 30 without presolve and 102 with it).
  if (solved && status == zr::result_status::optimum && solves_as_mip()) {
    const double bound = param_double(pid::objective_bound, 1e300);
    const double minimised = (lp_model->get_maximization() ? -1.0 : 1.0) * lp_model->get_objective_value();
    if (bound < 1e300 && !(minimised < bound - continuous_objective_share())) {
      ZR_LOG(info, vavo, "The optimum %.12g does not beat the objective bound %.12g: the bound is reached.",
             lp_model->get_objective_value(), bound);
      status = zr::result_status::timeout;
      lp_model->solution_info().result_status = status;
    }
  }
  run_timer.stop();
  lp_model->solution_info().solving_time = static_cast<double>(run_timer.elapsed()) / 1e6;
  if (solved) {
    lp_model->solution_verification(false, param_double(pid::constraint_check_tolerance, 1e-4));
    const auto& info = lp_model->get_solution_info();
    ZR_LOG(notice, vavo,
           "  full solution : has %zd values; model objective value = %.12f {obj_sense=%s}; final gap = %f %%; "
           "dual_bound = %f; total time = %s; total LP iterations = %zd; model name = <%s>",
           lp_model->get_solution().get_x_size(), lp_model->get_objective_value(),
           lp_model->get_objective_sense_str(), 100 * info.solve_gap, info.dual_bound, zr::events::timer::get_flex(run_timer.elapsed()),
           static_cast<size_t>(info.total_iterations), lp_model->get_model_name());
    // A file that cannot be written is an error line; the answer, read from a right input, stands
    // and stays in the model.
    const std::string dir = param_string(pid::write_solution_dir);
    if (!dir.empty())
      (void)written_without_exception([&] {
        return lp_model->save_solution(dir, param_string(pid::write_solution_prefix),
                                       param_bool(pid::solut_only_non_zeros, false));
      });
  } else {
    ZR_LOG(warning, vavo, "Unable to solve LP model: %s",
           lp_model->get_storage() ? lp_model->get_storage()->to_string() : std::string());
  }
  if (zr::global_root* root = zr::global_root::s_instance; root != nullptr && root->application() != nullptr)
    root->application()->save_app_statistics();
  save_vavo_statistics();
  return static_cast<int>(status);
}

bool vavo_algorithm_impl::load_file_data_to_storage() {
  const bool zr_reader = param_bool(pid::use_zr_reader, true);
  if (lp_file_name.empty()) {
    ZR_LOG(warning, vavo, "{%s} Input LP file name is empty!", "VAVO");
    return false;
  }
  ZR_LOG(notice, vavo, "  input LP file : %s", lp_file_name);
  zr::events::timer step;
  step.start();
  if (zr_reader) {
    if (!lp_parser) {
      ZR_LOG(error, vavo, "Parser system is not initialized");
      return false;
    }
    lp_storage = read_input([this] { return lp_parser->load_file_data(lp_file_name); });
    if (!lp_storage) {
      ZR_LOG(error, vavo, "Unable to load data in LP storage from file <%s>", lp_file_name);
      return false;
    }
    if (!lp_model->init_from_storage(lp_storage, true)) return false;
    if (param_bool(pid::show_input_data, false)) lp_model->show_data(false);
    if (!vavo_wrapper.set_model_from_lp_model(*lp_model) && !lp_storage->is_input_infeasible()) {
      ZR_LOG(error, vavo, "Load model into wrapper from LP storage failed: file <%s>", lp_file_name);
      return false;
    }
    passed_model = lp_model.get();
  } else {
    if (!read_input([this] { return vavo_wrapper.load_model_from_file(lp_file_name); })) {
      ZR_LOG(error, vavo, "Load LP model from file failed: file <%s>", lp_file_name);
      return false;
    }
    lp_model->assign_from(vavo_wrapper.get_main_lp_model());
    passed_model = lp_model.get();
    if (lp_model->get_storage()) {
      lp_storage = lp_model->get_storage();
      lp_storage->set_file_name(lp_file_name);
      if (param_bool(pid::saving_statistics, false))
        ZR_LOG(info, vavo, "statistics data : of LP storage has been %s filled in.",
               lp_storage->save_input_statistics() ? "successfully" : "unsuccessfully");
    }
  }
  step.stop();
  ZR_LOG(info, vavo, "   loading data : from file <%s> to LP model completed. Duration = %s",
         file_name_of(lp_file_name), zr::events::timer::get_flex(step.elapsed()));
  return true;
}

bool vavo_algorithm_impl::check_storage() {
  if (!lp_storage || lp_storage->is_empty()) {
    ZR_LOG(error, vavo, "LP storage is empty: file <%s>", lp_file_name);
    return false;
  }
  if (!lp_model || lp_model->is_empty()) {
    ZR_LOG(error, vavo, "LP model is empty: file <%s>", lp_file_name);
    return false;
  }
  const auto& solver = vavo_wrapper.get_solver();
  if (!solver) {
    ZR_LOG(error, vavo, "Check: %s solver is not initialized!", "VAVO");
    return false;
  }
  const vavo::HgLp& lp = solver->getLp();
  ZR_LOG(info, vavo,
         "checking solver : model has rows = %d, colums = %d, non-zero cells = %d; obj_sense = %s, non-zero obj "
         "coefs = %d (ints = %d)",
         lp.num_row_, lp.num_col_, lp.a_matrix_.numNz(), lp.sense_ == vavo::ObjSense::kMinimize ? "min" : "max",
         lp.non_zero_cost_count(false), lp.non_zero_cost_count(true));
  const std::string model_file = param_string(pid::write_model_file);
  if (!model_file.empty()) {
    // A model file that cannot be written is reported; the solve and its answer go on.
    if (param_bool(pid::use_zr_reader, true)) {
      // A folder that cannot be made raises a filesystem error: an error line as well.
      written_without_exception(
          [&] { return lp_parser->save_to_file(lp_storage, model_file, zr::ulmo::parser_type::unknown); });
    } else {
      // The model as given, not the solver's copy: that one has lost its entries of at most
      // small_matrix_value (1e-10 x <= 2.5e-10 was written as 0 x <= 2.5e-10), and when the bounds
      // cross it holds none at all.
      vavo::HgModel given;
      hg_zr_converter converter;
      if (lp_model && converter.read_hg_model_from_lp_model(*lp_model, given))
        solver->writeLocalModel(given, model_file);
      else
        solver->writeModel(model_file);
    }
  }
  return true;
}

bool vavo_algorithm_impl::dizo_takes(const zr::lp::lp_model& model) const {
  const char* what = nullptr;
  if (model.get_objective_quad_count() > 0) what = "a quadratic objective";
  const auto& storage = model.get_storage();
  for (size_t j = 0; what == nullptr && storage && j < storage->get_col_count(); ++j) {
    const zr::lp::var_type t = storage->get_var_type(j);
    if (t == zr::lp::var_type::semi || t == zr::lp::var_type::semi_int) what = "semi-continuous columns";
  }
  if (what == nullptr) return true;
  ZR_LOG(notice, vavo, "Model <%s> has %s: DIZO presolve is skipped.", model.get_model_name(), what);
  return false;
}

bool vavo_algorithm_impl::presolve() {
  if (!lp_model) {
    ZR_LOG(error, vavo, "Input LP model is empty.");
    return false;
  }
  if (!dizo_wrapper) dizo_wrapper = std::make_shared<ppl::dizo_wrapper>();
  // DIZO stops at vavo.time_limit too: a probe whose reductions creep on otherwise runs for days.
  if (const double left = run_time_left(); left < vavo::kHgInf) {
    dizo_wrapper->deadline = std::chrono::steady_clock::now() +
                             std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                 std::chrono::duration<double>(left));
  }
  dizo_wrapper->load_from_lp_model(lp_model);
  zr::events::timer step;
  step.start();
  solve_model = dizo_wrapper->run_presolver();
  step.stop();
  if (solve_model) {
    ZR_LOG(notice, vavo, "DIZO presolve result  = OK. Presolve duration = %s; solution LP model: %s",
           zr::events::timer::get_flex(step.elapsed()),
           solve_model->get_storage() ? solve_model->get_storage()->to_string_ex() : std::string());
    return true;
  }
  ZR_LOG(error, vavo, "DIZO presolve failed. Presolve duration = %s", zr::events::timer::get_flex(step.elapsed()));
  return false;
}

// Postsolve rebuilds a substituted integer column from its row: it is held at its integer, as every other
// road hands it back (12 x0 + 12 x1 = 96.000001 gave x0 = 5.000000083 past its bound of 5). The point is
// verified in the model afterwards.
bool vavo_algorithm_impl::hold_integers_at_integers() {
  if (!lp_model->is_solution_valid() || !lp_model->get_storage()) return true;
  const double tol = param_double(pid::mip_feasibility_tolerance, 1e-6);
  zr::lp::lp_solution sol = lp_model->get_solution();
  bool moved = false;
  for (size_t j = 0; j < sol.get_x_size(); ++j) {
    const double v = sol.get_x(j), r = std::round(v);
    if (zr::lp::integral_type(lp_model->get_storage()->get_var_type(j)) && v != r && std::fabs(v - r) <= tol) {
      sol.set_x(j, r);
      moved = true;
    }
  }
  return !moved || lp_model->set_solution(sol, true);
}

bool vavo_algorithm_impl::solved_by_presolve() {
  if (!dizo_wrapper->postsolve_empty_model()) {
    ZR_LOG(notice, vavo, "DIZO postsolve of the empty model failed: the original LP model is solved.");
    return false;
  }
  // A point that fails the model proves nothing of it: the original model is solved instead.
  if (!hold_integers_at_integers() || !verify_postsolved_point(true)) {
    ZR_LOG(warning, vavo, "The postsolved point of the model DIZO reduced to nothing fails the model as given: "
           "the original LP model is solved.");
    drop_point(*lp_model);
    return false;
  }
  solve_model = lp_model;
  status = zr::result_status::optimum;
  dizo_answered = true;
  auto& info = lp_model->solution_info();
  info.result_status = status;
  info.solve_gap = 0.0;
  info.dual_bound = lp_model->get_objective_value();
  info.total_iterations = 0;
  info.result_status = status;
  return true;
}

bool vavo_algorithm_impl::postsolve() {
  static constexpr const char* who = "DIZO wrapper";
  if (!solve_model) {
    ZR_LOG(error, vavo, "Postsolve of <%s> failed because solution LP model is empty!", who);
    return false;
  }
  if (!solve_model->is_solution_valid()) {
    ZR_LOG(warning, vavo, "Postsolve of <%s> failed because LP model solution is invalid!", who);
    return false;
  }
  if (!lp_model || !dizo_wrapper) {
    ZR_LOG(error, vavo, "Postsolve of <%s> failed because finished LP model is empty!", who);
    return false;
  }
  zr::events::timer step;
  step.start();
  bool ok = dizo_wrapper->run_postsolver(solve_model->get_solution());
  step.stop();
  if (ok) ok = hold_integers_at_integers();
  ZR_LOG(notice, vavo, "DIZO postsolve result = <%s>. Postsolve duration = %s; full solution size = %zd",
         ok ? "OK" : "Fail", zr::events::timer::get_flex(step.elapsed()), lp_model->get_solution().get_x_size());
  return ok;
}

bool vavo_algorithm_impl::verify_postsolved_point(bool quiet) {
  const double tol = param_double(pid::constraint_check_tolerance, 1e-4);
  const zr::lp::lp_solution& sol = lp_model->get_solution();
  const auto& x = sol.get_full_x();
  const std::shared_ptr<zr::lp::lp_storage>& storage = lp_model->get_storage();
  double worst = 0.0;
  std::string what;
  auto note = [&](double excess, const char* kind, size_t index, double value) {
    if (!(excess <= worst)) {
      worst = std::isnan(excess) ? std::numeric_limits<double>::infinity() : excess;
      what = std::string(kind) + " " + std::to_string(index) + " (value " + std::to_string(value) + ")";
    }
  };
  // DIZO's own check of its postsolve failed: the point is no answer, whatever the tolerance here
  // lets pass (a row of 1.5e12 missed by 1 passed it).
  if (dizo_wrapper && dizo_wrapper->postsolve_check_failed()) {
    worst = std::numeric_limits<double>::infinity();
    what = "the postsolve's own check (the lines of dizo name the row or bound)";
  }
  // Within the tolerance in the user's units too, beyond the rounding of a row's terms: scaled by a
  // side of 1.4e9 it let a row be missed by 0.5 (a presolve with relative feasibility did that).
  if (std::string why; worst <= tol && !point_meets_model(*lp_model, sol, tol, true, why, false, true)) {
    worst = std::numeric_limits<double>::infinity();
    what = why;
  }
  // An infinite border is never violated (its scaled excess would be inf/inf, NaN).
  auto below = [](double border, double value) {
    return std::isinf(border) && border < 0 ? 0.0 : (border - value) / std::max(1.0, std::fabs(border));
  };
  auto above = [](double border, double value) {
    return std::isinf(border) && border > 0 ? 0.0 : (value - border) / std::max(1.0, std::fabs(border));
  };
  const size_t n = lp_model->get_cols();
  if (x.size() != n) {
    ZR_LOG(error, vavo, "Postsolved point has %zd values for %zd columns.", x.size(), n);
    return false;
  }
  for (size_t j = 0; j < n; ++j) {
    const double v = x.get(j);
    const double l = lp_model->get_lower_limit(j);
    const double u = lp_model->get_upper_limit(j);
    note(std::isfinite(v) ? 0.0 : std::numeric_limits<double>::infinity(), "non-finite column", j, v);
    note(below(l, v), "lower bound of column", j, v);
    note(above(u, v), "upper bound of column", j, v);
    const zr::lp::var_type t = storage ? storage->get_var_type(j) : zr::lp::var_type::floating;
    if (t == zr::lp::var_type::integer || t == zr::lp::var_type::binary)
      note(std::fabs(v - std::round(v)), "integrality of column", j, v);
  }
  std::vector<double> activity(lp_model->get_rows(), 0.0);
  const auto& matrix = lp_model->get_constraint_matrix();
  for (size_t j = 0; j < n; ++j)
    for (const auto& cell : matrix.columns[j].cells) activity[cell.row] += cell.value * x.get(j);
  for (size_t i = 0; i < activity.size(); ++i) {
    const double l = lp_model->get_left_border(i);
    const double r = lp_model->get_right_border(i);
    note(below(l, activity[i]), "left border of row", i, activity[i]);
    note(above(r, activity[i]), "right border of row", i, activity[i]);
  }
  if (worst <= tol) return true;
  if (quiet) return false;
  ZR_LOG(error, vavo,
         "Postsolved point violates the input model: worst violation %g at %s exceeds the tolerance %g; the "
         "solution is kept but not valid.",
         worst, what, tol);
  zr::lp::lp_solution invalid = sol;
  invalid.set_valid(false);
  lp_model->set_solution(invalid, true);
  return false;
}

bool vavo_algorithm_impl::solves_as_mip() const {
  // Semi-continuous columns are solved by the MIP search, and so are held to its tolerance.
  const bool semi = lp_storage && lp_storage->calc_vars_by_type_count(zr::lp::var_type::semi) +
                                          lp_storage->calc_vars_by_type_count(zr::lp::var_type::semi_int) >
                                      0;
  return lp_storage && (lp_storage->is_mip() || semi) && !param_bool(pid::solve_relaxation, false);
}

// The solver's certificate of its verdict on the model it solved, checked against the model as given:
// the dual ray for an infeasibility, the primal ray and the point for an unboundedness. Only a solve of
// the model as given by the simplex has a ray of the model's rows and columns. A MIP is infeasible when
// its LP relaxation is: the ray of the relaxation (integer columns continuous, a semi-continuous one over
// its range and 0) proves it (1e-12 x + y >= 2, y <= 1, x integer up to 1e8 misses by 0.9999). Its
// unboundedness asks for an integer point, which a ray does not give.
bool vavo_algorithm_impl::verdict_holds_with_every_entry() {
  const bool mip = solves_as_mip();
  if (passed_model != lp_model.get() || (mip && status != zr::result_status::unsat) ||
      lp_model->get_objective_quad_count() != 0)
    return false;
  vavo::vavo_solver& solver = *vavo_wrapper.get_solver();
  vavo::HgModel given;
  hg_zr_converter converter;
  if (!converter.read_hg_model_from_lp_model(*lp_model, given)) return false;
  vavo::HgLp& lp = given.lp_;
  if (mip) {
    for (size_t j = 0; j < lp.integrality_.size() && static_cast<int>(j) < lp.num_col_; ++j) {
      const vavo::HgVarType type = lp.integrality_[j];
      if (type == vavo::HgVarType::kSemiContinuous || type == vavo::HgVarType::kSemiInteger) {
        lp.col_lower_[j] = std::min(0.0, lp.col_lower_[j]);
        lp.col_upper_[j] = std::max(0.0, lp.col_upper_[j]);
      }
    }
    lp.integrality_.clear();
  }
  if (lp.num_row_ != solver.getLp().num_row_ || lp.num_col_ != solver.getLp().num_col_ || lp.num_row_ == 0)
    return false;
  const double tolerance = param_double(pid::primal_feasibility_tolerance, 1e-7);
  const vavo::HgSolution& solution = solver.getSolution();
  const bool has_point = solution.value_valid && static_cast<int>(solution.col_value.size()) == lp.num_col_;
  const std::vector<double> point = has_point ? solution.col_value : std::vector<double>();
  // A solve for a ray runs the simplex: an interior point keeps none.
  const vavo::HgOptions saved = solver.getOptions();
  solver.setOptionValue("solver", std::string("simplex"));
  bool has = false, holds = false;
  if (status == zr::result_status::unsat) {
    std::vector<double> ray(lp.num_row_, 0.0);
    holds = solver.getDualRay(has, ray.data()) == vavo::HgStatus::Ok && has &&
            vavo::checkLpInfeasibility(lp, ray, tolerance).ok;
  } else if (has_point) {
    std::vector<double> ray(lp.num_col_, 0.0);
    holds = solver.getPrimalRay(has, ray.data()) == vavo::HgStatus::Ok && has && vavo::checkLpRay(lp, ray).ok &&
            vavo::checkLpPoint(lp, point, tolerance).ok && vavo::lpPointMeetsRowsInTheirUnits(lp, point, tolerance);
  }
  solver.passOptions(saved);
  return holds;
}

// The run's optimum is the solver's of an LP passed as the user's model, in the user's bounds: the solver's
// judgements of its optimum speak of the model as given.
bool vavo_algorithm_impl::judges_lp_optimum_of_model_as_given() const {
  return passed_model == lp_model.get() && !solves_as_mip() && lp_model->get_objective_quad_count() == 0 &&
         status == zr::result_status::optimum && param_int(pid::user_bound_scale, 0) == 0;
}

// Whether the solver's optimum of an LP is one of the model as given: its point and duals (after
// postsolve, on the user's rows and columns) pass the solver's own check of an optimum there.
bool vavo_algorithm_impl::optimum_holds_on_model_as_given() {
  if (!judges_lp_optimum_of_model_as_given()) return false;
  vavo::vavo_solver& solver = *vavo_wrapper.get_solver();
  if (solver.getModelStatus() != vavo::HgModelStatus::kOptimal) return false;
  std::string failure;
  const bool holds = solver.runResultPasses(failure);
  return holds && solver.getModelStatus() == vavo::HgModelStatus::kOptimal;
}

// An LP optimum whose point misses a row beyond what the tolerance and the rounding of the row's numbers
// allow, though within the solver's relative tolerance: near 2^52 two simplex solves of an exactly feasible
// LP each ended 4 and 5 off a side of 4.5e15 beside terms of 2.25e15 (an allowance of 4.5), and the run
// ended unknown. The solver's optimum of the model with its sides moved out by a share of that allowance,
// moved back into the bounds, is the answer when it meets the model as given.
bool vavo_algorithm_impl::optimum_within_tolerance_of_model_as_given() {
  if (!judges_lp_optimum_of_model_as_given()) return false;
  vavo::vavo_solver& solver = *vavo_wrapper.get_solver();
  if (solver.getModelStatus() != vavo::HgModelStatus::kOptimal || !solver.optimumWithinTolerance()) return false;
  if (!vavo_wrapper.fill_lp_solution() || !vavo_wrapper.has_last_solution() ||
      vavo_wrapper.get_last_solution().get_x_size() != lp_model->get_cols())
    return false;
  lp_model->set_solution(vavo_wrapper.get_last_solution(), false);
  lp_model->solution_info().result_status = status;
  return true;
}

// An infeasibility or unboundedness proved without the model's entries of at most small_matrix_value
// is a verdict on another model (1e-9 x = 1e-6 read as 0 = 1e-6 and answered infeasible where x = 1000
// is optimal): it stands when its certificate holds on the model as given; otherwise the model is solved
// again with every entry, and a verdict that still rests on entries the solver drops, or a solve again
// that decides nothing, leaves the status unknown.
bool vavo_algorithm_impl::check_verdict_entries(bool solved, bool& solved_again) {
  // A model left unknown without those entries is solved again with them too: 1e-11 x0 >= 7e-11, which
  // the solver dropped, was the row that the point of every "unbounded" answer missed, and the solve
  // that keeps it proves the model infeasible. So is a MIP: without 1e-9 x <= 1e-8 its presolve found
  // x unbounded and ended unknown, where x = 10 is optimal.
  const bool undecided = status == zr::result_status::unknown && lp_model &&
                         lp_model->get_objective_quad_count() == 0;
  if (!lp_model || (status != zr::result_status::unsat && status != zr::result_status::unbounded && !undecided))
    return solved;
  const double small = param_double(pid::small_matrix_value, 1e-9);
  if (!holds_dropped_entries(*lp_model, small)) return solved;
  // whose: which solve reached the verdict, for the log line.
  auto certificate_holds = [&](const char* whose, double entries) {
    if (!verdict_holds_with_every_entry()) return false;
    ZR_LOG(notice, vavo,
           "The verdict %d%s was reached without the model's entries of at most %g; its certificate holds with them.",
           static_cast<int>(status), whose, entries);
    return true;
  };
  if (undecided) {
    ZR_LOG(warning, vavo,
           "The run ends unknown without the model's entries of at most %g: the model is solved again with them.",
           small);
  } else {
    if (certificate_holds("", small)) return solved;
    ZR_LOG(warning, vavo,
           "The verdict %d was reached without the model's entries of at most %g and its certificate does not hold "
           "with them: the model is solved again with them.",
           static_cast<int>(status), small);
  }
  // Its return tells a point from none: an infeasible verdict comes without one.
  solve_again_strictly(solves_as_mip(), false);
  solved_again = true;
  auto unknown = [&](const char* why) {
    ZR_LOG(warning, vavo, why, static_cast<int>(status), kKeptMatrixValue);
    drop_point(*lp_model);
    status = zr::result_status::unknown;
    lp_model->solution_info().result_status = status;
    return false;
  };
  // Its certificate is checked with every entry as the first one's was: r1 of 1.5e-10 x0 = -1 beside r2's
  // 5e-10 x1 proves the infeasibility, whatever the dropped 1e-12 of r0, and was left unknown.
  // So is an end left unknown, of an LP: 5e-13 x1 <= -5e-13 beside 3e-12 x1 = 3e-12 decides it.
  const bool still_undecided = undecided && status == zr::result_status::unknown;
  if ((status == zr::result_status::unsat || status == zr::result_status::unbounded || still_undecided) &&
      holds_dropped_entries(*lp_model, kKeptMatrixValue)) {
    if (!still_undecided && certificate_holds(" of the solve again", kKeptMatrixValue)) return false;
    // Rows scaled by powers of two keep their points and lift those entries above what the solver
    // drops: 1e-12 x0 = 1 beside x0 <= 2e12 read 0 = 1 in every solve, and was left unknown where
    // x0 = 1e12 is optimal. Its verdict rests on every entry, as a solve of a model without tiny ones.
    const zr::result_status dropped = status;
    ZR_LOG(warning, vavo,
           "The solve again (status %d) still drops entries of at most %g and its certificate does not hold with "
           "them: the model is solved again with the rows that hold them scaled by powers of two.",
           static_cast<int>(status), kKeptMatrixValue);
    // An infeasible verdict comes without a point, so whatever the solve returns: 1e-12 x <= 2.5e-12
    // beside rows that ask x >= 10.67 was proved infeasible here and left unknown.
    const bool lifted_point = solve_again_strictly(solves_as_mip(), false, true);
    if (lifted_point && (status == zr::result_status::optimum || status == zr::result_status::sat ||
                         status == zr::result_status::timeout))
      return true;
    if (status == zr::result_status::unsat || status == zr::result_status::unbounded) return false;
    status = dropped;
    return unknown("The solve again (status %d) still drops entries of at most %g that its verdict may rest on, and "
                   "its certificate does not hold with them: the status is left unknown.");
  }
  if (status == zr::result_status::unknown || status == zr::result_status::error)
    return unknown("The solve with every entry reaches no verdict (status %d; entries down to %g kept): the status "
                   "is left unknown.");
  return status == zr::result_status::optimum || status == zr::result_status::sat ||
         status == zr::result_status::timeout;
}

bool vavo_algorithm_impl::check_answer_point(bool solved_again) {
  if (!lp_model) return true;
  const bool relaxed = param_bool(pid::solve_relaxation, false);
  const bool mip = solves_as_mip();
  const double small = param_double(pid::small_matrix_value, 1e-9);
  const bool answer = status == zr::result_status::optimum || status == zr::result_status::sat;
  if (!answer && !lp_model->is_solution_valid()) return true;
  const double mip_tolerance = param_double(pid::mip_feasibility_tolerance, 1e-6);
  const double tolerance = mip ? mip_tolerance : param_double(pid::primal_feasibility_tolerance, 1e-7);
  auto verdict = [&] {
    if (!lp_model->is_solution_valid()) {
      zr::lp::point_check none;
      none.ok = false;
      none.worst = std::numeric_limits<double>::infinity();
      none.culprit = "no valid point";
      return none;
    }
    return zr::lp::check_point(*lp_model, lp_model->get_solution().get_full_x(), tolerance,
                               relaxed ? -1.0 : mip_tolerance);
  };
  zr::lp::point_check check = verdict();
  const int claimed = static_cast<int>(status);
  // A point that meets a row only by the tolerance's share of its large side (off by 1e-5 in the
  // user's units, where the row's tiny term decides) stands only where every term counted: a road
  // through a presolve or the parallel MIP is checked by the solve without presolve. So is a road on
  // the model as user_bound_scale scales it, whose tolerance reaches 2^3 times as far in the user's
  // units at -3: r2 was missed by 1.1e-6 beside a tolerance of 1e-6, without presolve too.
  std::string road = param_string(pid::presolve);
  for (char& c : road) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  const bool reduced_road = param_bool(pid::dizo_use, false) || pmip_use || road != vavo::kHgFalseString ||
                            param_int(pid::user_bound_scale, 0) != 0;
  // A point off a row by more than the tolerance in the user's units, beyond the rounding of the row's
  // numbers, is no answer: the row's side of 2.2e9 let the primal simplex without presolve miss r2 of
  // 6e9 terms by 7.8e-6. The model is solved again without scaling at a tighter tolerance, and a point
  // that still misses leaves the status unknown.
  auto strict_within = [&](double miss) {
    ZR_LOG(warning, vavo,
           "The point of the answer %d misses the model as given by %.3g in the user's units, more than the "
           "tolerance %g: the model is solved again without presolve or scaling at a tighter tolerance.",
           claimed, miss, tolerance);
    solve_again_strictly(mip);
    if (!lp_model->is_solution_valid()) {
      if (status == zr::result_status::unsat || status == zr::result_status::unbounded ||
          status == zr::result_status::timeout)
        return false;
    } else if (const zr::lp::point_check again = verdict(); again.ok && again.beyond <= 1.0) {
      return true;
    }
    if (optimum_within_tolerance_of_model_as_given()) {
      if (const zr::lp::point_check again = verdict(); again.ok && again.beyond <= 1.0) {
        ZR_LOG(warning, vavo,
               "The solve again misses the model as given in the user's units, but its optimum with each side moved "
               "out by a share of what a point may miss it by meets it within the tolerance (a miss of %.3g): it "
               "stands.",
               again.miss);
        return true;
      }
    }
    ZR_LOG(warning, vavo,
           "The solve again (status %d) gives no point within the tolerance in the user's units: the status is left "
           "unknown.",
           static_cast<int>(status));
    drop_point(*lp_model);
    status = status == zr::result_status::timeout ? status : zr::result_status::unknown;
    lp_model->solution_info().result_status = status;
    return false;
  };
  if (check.ok && answer && check.miss > tolerance && reduced_road && !solved_again) {
    ZR_LOG(warning, vavo,
           "The point of the answer %d meets the model as given only within the tolerance of a large side (a miss "
           "of %.3g in the user's units): the model is solved again without presolve.",
           claimed, check.miss);
    const zr::lp::lp_solution first = lp_model->get_solution();
    const zr::lp::lp_solution_info first_info = lp_model->get_solution_info();
    const zr::result_status first_status = status;
    solve_again_strictly(mip, false);
    if (status == zr::result_status::unsat) {
      ZR_LOG(warning, vavo, "The solve without presolve proves the model infeasible (status %d).",
             static_cast<int>(status));
      return false;
    }
    if (lp_model->is_solution_valid()) {
      const zr::lp::point_check again = verdict();
      if (again.ok && again.beyond <= 1.0) return true;
      // Its point misses in the user's units too: the strict solve below decides.
      if (again.ok && (status == zr::result_status::optimum || status == zr::result_status::sat))
        return strict_within(again.miss);
    }
    // Stopped at a limit, the solve again leaves an optimum unproven: the point stands at that limit.
    const bool limit = status == zr::result_status::timeout || status == zr::result_status::abort;
    const zr::result_status ended = status;
    if (limit && first_status == zr::result_status::optimum)
      ZR_LOG(warning, vavo,
             "The solve without presolve stops at a limit (status %d): the optimum is unproven and its point is "
             "handed back at that limit.",
             static_cast<int>(status));
    else
      ZR_LOG(warning, vavo, "The solve without presolve gives no other answer (status %d): the answer %d stands.",
             static_cast<int>(status), claimed);
    lp_model->set_solution(first, false);
    lp_model->set_solution_info(first_info);
    status = limit && first_status == zr::result_status::optimum ? ended : first_status;
    lp_model->solution_info().result_status = status;
    return true;
  }
  // Solves the model again without presolve and keeps the better point that meets the model (ties
  // go to the new point unless only a strictly better one may replace the optimum).
  auto keep_the_better_optimum = [&](bool strictly, bool undecided_ends, const char* none_better) {
    const zr::lp::lp_solution first = lp_model->get_solution();
    const zr::lp::lp_solution_info first_info = lp_model->get_solution_info();
    const double first_objective = lp_model->calc_objective_value(first);
    const bool proven = undecided_ends && optimum_holds_on_model_as_given();
    solve_again_strictly(mip, false);
    const double sense = lp_model->get_maximization() ? -1.0 : 1.0;
    // The solve again was asked because the optimum is doubtful: stopped at a limit, it proves
    // nothing, and the better point is handed back at that limit (30 at -26.25 where -29.75 is
    // optimal, the solve without presolve stopped at a time limit of 0.001).
    const bool limit = status == zr::result_status::timeout || status == zr::result_status::abort;
    const zr::result_status ended = status;
    if ((status == zr::result_status::optimum || limit) && lp_model->is_solution_valid() && verdict().ok) {
      const double now = sense * lp_model->calc_objective_value(lp_model->get_solution()), before = sense * first_objective;
      if (strictly ? now < before : now <= before) return true;
    }
    // An optimum of reductions that rounding may have made unsound is no proof until the model as
    // given confirms it: a solve that decides nothing leaves it undecided (DIZO reduced the rows of
    // cancelling 7e11 terms to nothing at -3.87512 where -3.875 is optimal, off r1 by 1.3e-5).
    // The check without presolve is no proof either way when it decides nothing: an optimum whose point and
    // duals passed the check of one on the model as given stands (x1 free beside 1e9 terms, bounded only by
    // 1e-5 x1 in an equation, left the simplex without presolve "optimal" with duals off by 1e7 or
    // "unbounded" along a ray that leaves that equation, solve after solve).
    if (undecided_ends && status == zr::result_status::unknown && proven) {
      ZR_LOG(warning, vavo,
             "The solve without presolve reaches no verdict (status %d): the optimum's point and duals pass the "
             "check of an optimum on the model as given, and it stands.",
             static_cast<int>(status));
      lp_model->set_solution(first, false);
      lp_model->set_solution_info(first_info);
      status = zr::result_status::optimum;
      lp_model->solution_info().result_status = status;
      return true;
    }
    if (undecided_ends && status == zr::result_status::unknown) {
      ZR_LOG(warning, vavo,
             "The solve without presolve reaches no verdict (status %d): the optimum of the reduced rows is "
             "unproven and the status is left unknown.",
             static_cast<int>(status));
      zr::lp::lp_solution invalid = first;
      invalid.set_valid(false);
      lp_model->set_solution(invalid, true);
      lp_model->solution_info().result_status = status;
      return false;
    }
    if (limit)
      ZR_LOG(notice, vavo, "The solve again stops at a limit (status %d) with no better point: the optimum is unproven.",
             static_cast<int>(status));
    else
      ZR_LOG(notice, vavo, none_better, static_cast<int>(status));
    lp_model->set_solution(first, false);
    lp_model->set_solution_info(first_info);
    status = limit ? ended : zr::result_status::optimum;
    lp_model->solution_info().result_status = status;
    return true;
  };
  // The point kept by a solve again misses by no more than the tolerance either.
  auto kept_within = [&] {
    const zr::lp::point_check kept = verdict();
    return !(kept.ok && kept.beyond > 1.0) || strict_within(kept.miss);
  };
  if (check.ok && status == zr::result_status::optimum && reduced_road && !solved_again &&
      rounding_decides_rows(*lp_model, tolerance, mip)) {
    ZR_LOG(warning, vavo,
           "The optimum rests on reductions of rows whose activity rounding knows only to more than the tolerance: "
           "the model is solved again without presolve and the better point that meets the model is kept.");
    return keep_the_better_optimum(false, true, "The solve without presolve (status %d) finds no better point: the optimum stands.") &&
           kept_within();
  }
  // DIZO drops every entry below dizo.min_abs_coeff whatever the range of its column (1e-4 x over a range
  // of 1e4 moves its row by 1), and its optimum is then one of another model: it stands only when the solve
  // with every entry finds none better, and one that decides nothing leaves it unknown (30 at -4 where 1.714 is
  // optimal with min_abs_coeff 1e-3). Entries the solver drops as well are the next test's.
  if (check.ok && status == zr::result_status::optimum && !solved_again) {
    const double dizo_small = ppl::dizo_param::get_double(ppl::dizo_param::min_abs_coeff);
    const bool dizo_dropped = dizo_answered && dizo_small > small && holds_dropped_entries(*lp_model, dizo_small);
    if (dizo_dropped || holds_dropped_entries(*lp_model, small)) {
      if (dizo_dropped)
        ZR_LOG(warning, vavo,
               "The optimum was solved through DIZO without the model's entries below dizo.min_abs_coeff = %g: the "
               "model is solved again with them and the better point that meets the model is kept.",
               dizo_small);
      else
        ZR_LOG(warning, vavo,
               "The optimum was solved without the model's entries of at most %g: the model is solved again with "
               "them and the better point that meets the model is kept.",
               small);
      return keep_the_better_optimum(true, dizo_dropped,
                                     "The solve with every entry (status %d) finds no better point: the optimum stands.") &&
             kept_within();
    }
  }
  if (check.ok && answer && check.beyond > 1.0) return strict_within(check.miss);
  if (check.ok) return true;
  auto drop = [&](zr::result_status left) {
    if (lp_model->get_solution().get_x_size() == lp_model->get_cols()) {
      zr::lp::lp_solution invalid = lp_model->get_solution();
      invalid.set_valid(false);
      lp_model->set_solution(invalid, true);
    }
    status = left;
    lp_model->solution_info().result_status = left;
    return false;
  };
  if (!answer) {
    ZR_LOG(warning, vavo,
           "The point of the answer %d breaks the model as given: %s, %.3g times what the tolerance %g allows; no "
           "point is handed back.",
           claimed, check.culprit, check.worst, tolerance);
    return drop(status);
  }
  ZR_LOG(warning, vavo,
         "The point of the answer %d breaks the model as given: %s, %.3g times what the tolerance %g allows; the "
         "model is solved again without presolve or scaling at a tighter tolerance.",
         claimed, check.culprit, check.worst, tolerance);
  solve_again_strictly(mip);
  // A verdict without a point (infeasible, unbounded, a limit) stands: the solve checked it.
  if (!lp_model->is_solution_valid()) {
    if (status == zr::result_status::unsat || status == zr::result_status::unbounded ||
        status == zr::result_status::timeout)
      return false;
    ZR_LOG(warning, vavo, "The solve again gives no point (status %d): the status is left unknown.",
           static_cast<int>(status));
    return drop(zr::result_status::unknown);
  }
  check = verdict();
  if (check.ok) return true;
  ZR_LOG(warning, vavo,
         "The point of the solve again (status %d) breaks the model as given too: %s, %.3g times what the tolerance "
         "%g allows; the status is left unknown.",
         static_cast<int>(status), check.culprit, check.worst, tolerance);
  return drop(status == zr::result_status::timeout ? status : zr::result_status::unknown);
}

bool vavo_algorithm_impl::solve_again_strictly(bool mip, bool strict, bool lift_rows) {
  vavo::vavo_solver& solver = *vavo_wrapper.get_solver();
  const vavo::HgOptions saved = solver.getOptions();
  solver.clearSolver();
  // The model goes to the solver again with its smallest entries kept: a dropped 1e-9 x in
  // 1e-9 x + y <= 1 let x run to its bound 1e10, ten times what the row allows. A model without such
  // entries is solved as it is without presolve: the smaller limit changed its scaling, and on rows of
  // 1e12 terms beside 1e-5 ones the solve again ended at -24.5 where -30.5 is optimal.
  if (holds_dropped_entries(*lp_model, saved.small_matrix_value))
    solver.setOptionValue("small_matrix_value", kKeptMatrixValue);
  if (!vavo_wrapper.set_model_from_lp_model(*lp_model, lift_rows ? kKeptMatrixValue : 0.0)) {
    solver.passOptions(saved);
    return false;
  }
  passed_model = lp_model.get();
  solve_model = lp_model;
  solver.setOptionValue("presolve", std::string(vavo::kHgFalseString));
  // The model as given: scaled by user_bound_scale -10, a side of 3e-6 lies within even the tighter
  // tolerance, and the solve again took x = 0 as the first solve did (and with -3, a miss of 1.1e-6).
  solver.setOptionValue("user_bound_scale", 0);
  if (strict) {
    solver.setOptionValue("simplex_scale_strategy", 0);
    solver.setOptionValue("primal_feasibility_tolerance", std::max(1e-10, saved.primal_feasibility_tolerance / 10));
    solver.setOptionValue("mip_feasibility_tolerance", std::max(1e-10, saved.mip_feasibility_tolerance / 10));
  }
  if (!mip && lp_model->get_objective_quad_count() == 0) solver.setOptionValue("solver", std::string("simplex"));
  if (const double left = run_time_left(); left < vavo::kHgInf) solver.setOptionValue("time_limit", left);
  zr::events::timer step;
  step.start();
  const bool result = vavo_wrapper.do_solve();
  solver.passOptions(saved);
  status = static_cast<zr::result_status>(vavo_wrapper.get_result_status_from_model());
  zr::lp::lp_solution none = lp_model->get_solution();
  none.set_valid(false);
  lp_model->set_solution(none, true);
  const zr::lp::lp_solution& point = vavo_wrapper.get_last_solution();
  if (result && vavo_wrapper.has_last_solution() && point.get_x_size() == lp_model->get_cols())
    lp_model->set_solution(point, false);
  auto& info = lp_model->solution_info();
  info.result_status = status;
  info.solve_gap = vavo_wrapper.get_last_info().solve_gap;
  info.dual_bound = vavo_wrapper.get_last_info().dual_bound;
  info.total_iterations += vavo_wrapper.get_last_info().total_iterations;
  log_solution_line(false, step);
  return result;
}

// The run's limit counts from its start: the original model solved after the DIZO-reduced one stopped
// at vavo.time_limit took the whole limit again (fit2d by davivu at 1 s ended after 2.08 s).
bool vavo_algorithm_impl::solve_in_time_left() {
  time_left = run_time_left();
  const bool result = solve();
  time_left = std::numeric_limits<double>::infinity();
  return result;
}

double vavo_algorithm_impl::run_time_left() const {
  const double limit = param_double(pid::time_limit, 1e300);
  if (!(limit < 1e300)) return vavo::kHgInf;
  return std::max(0.0, limit - static_cast<double>(run_timer.elapsed()) / 1e6);
}

bool vavo_algorithm_impl::solve() {
  if (!solve_model) return false;
  zr::events::timer step;
  step.start();
  const bool presolved = solve_model->get_storage() && solve_model->get_storage()->get_file_name() == "dizo";
  const bool mip = solve_model->get_storage() && solve_model->get_storage()->is_mip();
  pmip_use = false;
  std::string text = param_string(pid::pmip_use);
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  pmip_use = text == "true" || (text == "auto" && mip);
  ZR_LOG(info, vavo, "  LP model type : %s; <pmip_use> parameter = <%s> (starting value = <%s>)",
         mip ? "MIP" : "not MIP", pmip_use ? "true" : "false", text);
  bool result = false;
  // The parallel MIP's nodes are presolved and solved as linear MIPs: a quadratic objective would be
  // dropped there, so a mixed-integer QP goes to the wrapper, which refuses it as serial VAVO does.
  if (mip && pmip_use && solve_model->get_objective_quad().get_cell_count() > 0) {
    ZR_LOG(info, vavo, "Input LP model has a quadratic objective; so <pmip_use> parameter will be disabled (false).");
    pmip_use = false;
  }
  if (mip && pmip_use) {
    if (!pm_controller) {
      ZR_LOG(error, vavo, "Parallel MIP controller is not created: model <%s> cannot be solved in PMIP mode.",
             lp_file_name);
      status = zr::result_status::error;
      return false;
    }
    zr::global_root* root = zr::global_root::s_instance;
    if (param_bool(pid::pmip_solver_solo_file, true) && root != nullptr && root->log_manager() != nullptr)
      root->log_manager()->mark_individual_file(zr::logs::module_type::vavo);
    if (zr::store::i_param_manager* pm = params(); pm != nullptr && pm->get_int(pid::pmip_threads) == 0) {
      const uint32_t cores = zr::user_and_system_info().get_cpu_cores();
      ZR_LOG(info, vavo, "Number of MIP threads (VAVO) will be set to %d (= CPU cores) <-- due to automatic mode",
             static_cast<int>(cores));
      pm->set_int64(pid::pmip_threads, cores);
    }
    // One controller serves one run: a second solve of this run (the original model after a verdict of
    // the DIZO-reduced one) gets a new one, as the spent one refuses a second optimize.
    if (pmip_run_made && !make_pm_controller()) {
      status = zr::result_status::error;
      return false;
    }
    pmip_run_made = true;
    // The controller writes the final point and its figures into the model it is given.
    zr::ulmo::pmip::work_desc desc = pmip_work_desc();
    desc.time_limit = std::min(desc.time_limit, time_left);
    pm_controller->init(desc);
    pm_controller->set_model(solve_model);
    status = pm_controller->optimize();
    result = status == zr::result_status::optimum || status == zr::result_status::timeout ||
             status == zr::result_status::sat;
    log_solution_line(presolved, step);
    return result;
  }
  if (pmip_use) {
    ZR_LOG(info, vavo, "Input LP model does not have integer variables; so <pmip_use> parameter will be disabled (false).");
    pmip_use = false;
  }
  // The solver holds this model already when it was read or converted for this run.
  if (solve_model.get() != passed_model && !vavo_wrapper.set_model_from_lp_model(*solve_model)) {
    ZR_LOG(warning, vavo, "Unable to set model in VAVO wrapper from solution LP model");
    return false;
  }
  passed_model = solve_model.get();
  const zr::lp::lp_solution& input = solve_model->get_input_solution();
  if (param_bool(pid::use_warm_start, true) && input.is_valid()) {
    ZR_LOG(info, vavo, "VAVO warm start: seeding preliminary solution (X count = %zd, non-zeros = %zd, obj = %.f)",
           input.get_x_size(), input.calc_non_zero_x_count(), input.get_objective_value());
    if (!vavo_wrapper.set_preliminary_solution(input))
      ZR_LOG(warning, vavo, "VAVO warm start: failed to seed preliminary solution; continuing cold");
  }
  // Start and output files the user named: opening them is what was asked; a failure ends the run.
  if (!vavo_wrapper.read_start_files(param_string(pid::read_solution_file), param_string(pid::read_basis_file))) {
    status = zr::result_status::error;
    return false;
  }
  const std::string presolved_file = param_string(pid::write_presolved_model_file);
  if (!presolved_file.empty() && !vavo_wrapper.write_presolved_model(presolved_file)) {
    status = zr::result_status::error;
    return false;
  }
  ZR_LOG(info, vavo, "VAVO time limit : %.3f (sec); presolve = <%s>;", param_double(pid::time_limit, 1e300),
         param_string(pid::presolve));
  vavo::vavo_solver& solver = *vavo_wrapper.get_solver();
  const double own_limit = solver.getOptions().time_limit;
  if (time_left < own_limit) solver.setOptionValue("time_limit", time_left);
  zr::events::timer solve_timer;
  solve_timer.start();
  result = vavo_wrapper.do_solve();
  solve_timer.stop();
  if (time_left < own_limit) solver.setOptionValue("time_limit", own_limit);
  status = static_cast<zr::result_status>(vavo_wrapper.get_result_status_from_model());
  const std::string basis_file = param_string(pid::write_basis_file);
  if (!basis_file.empty() && result && !vavo_wrapper.write_basis(basis_file)) {
    status = zr::result_status::error;
    result = false;
  }
  // The wrapper's last solution is its main model's: set_solution refuses one that is not valid or of
  // another length, and the model keeps its earlier solution. A run that ended without one leaves it
  // empty: no solution to hand on, not a wrong-sized one (its refusal logged an error on an honest 0).
  if (vavo_wrapper.get_last_solution().get_x_size() != 0)
    solve_model->set_solution(vavo_wrapper.get_last_solution(), false);
  auto& info = solve_model->solution_info();
  info.result_status = status;
  info.solving_time = static_cast<double>(solve_timer.elapsed()) / 1e6;
  info.solve_gap = vavo_wrapper.get_last_info().solve_gap;
  info.dual_bound = vavo_wrapper.get_last_info().dual_bound;
  info.total_iterations = vavo_wrapper.get_last_info().total_iterations;
  log_solution_line(presolved, step);
  return result;
}

double vavo_algorithm_impl::continuous_objective_share() const {
  const double tol = param_double(pid::mip_feasibility_tolerance, 1e-6);
  const auto& x = lp_model->get_solution().get_full_x();
  const size_t n = std::min<size_t>(x.size(), lp_model->get_cols());
  double share = 0.0;
  for (size_t j = 0; j < n; ++j) {
    if (zr::lp::integral_type(lp_model->get_var_type(j))) continue;
    share += std::fabs(lp_model->get_objective_coef(j)) * std::max(1.0, std::fabs(x.get(j)));
  }
  return tol * share;
}

bool vavo_algorithm_impl::ended_at_objective_bound() const {
  if (pmip_use) return pm_controller && pm_controller->bound_reached();
  const auto& solver = vavo_wrapper.get_solver();
  return solver && solver->getModelStatus() == vavo::HgModelStatus::kObjectiveBound;
}

void vavo_algorithm_impl::log_solution_line(bool presolved, zr::events::timer& step) const {
  step.stop();
  ZR_LOG(info, vavo,
         "solution result : %ssolution has %zd values; model objective value = %.9f {obj_sense=%s}; common solving "
         "time = %s",
         presolved ? "presolved " : "", solve_model->get_solution().get_x_size(), solve_model->get_objective_value(),
         solve_model->get_objective_sense_str(), zr::events::timer::get_flex(step.elapsed()));
}

bool vavo_algorithm_impl::save_vavo_statistics() {
  if (!param_bool(pid::saving_statistics, false) || !lp_model) return false;
  const std::string unit = pmip_use ? "PMIP+" + name : name;
  if (!lp_model->save_output_statistics(unit)) return false;
  zr::global_root* root = zr::global_root::s_instance;
  zr::stat::i_profiler* prof = root != nullptr ? root->profiler() : nullptr;
  if (prof == nullptr) return false;
  zr::stat::statistical_unit& record = prof->stat(unit);
  if (pmip_use) {
    record.int_stats[zr::stat::ist::pmip_threads] = params() ? params()->get_int64(pid::pmip_threads) : 0;
    record.int_stats[zr::stat::ist::pmip_nodes] =
        pm_controller ? static_cast<int64_t>(pm_controller->get_mip_node_count()) : 0;
    record.int_stats[zr::stat::ist::pmip_best_node] =
        pm_controller ? static_cast<int64_t>(pm_controller->get_best_mip_node_id()) : -1;
  }
  if (!pmip_use && !vavo_wrapper.is_mip_model()) {
    const simplex_result_info it = vavo_wrapper.get_simplex_result_info();
    record.int_stats[zr::stat::ist::prim_ph1_iters] = it.primal_phase1_iterations;
    record.int_stats[zr::stat::ist::prim_ph2_iters] = it.primal_phase2_iterations;
    record.int_stats[zr::stat::ist::dual_ph1_iters] = it.dual_phase1_iterations;
    record.int_stats[zr::stat::ist::dual_ph2_iters] = it.dual_phase2_iterations;
  }
  ZR_LOG(info, vavo, "statistics data : for <%s> algorithm has been successfully filled in.", unit);
  const std::string dir = param_string(pid::statistics_dir);
  // The file is named after the input model's record, which the reader made (or the profiler says
  // it has none); a file that cannot be written is an error line and the run goes on.
  if (!dir.empty())
    (void)written_without_exception(
        [&] { return prof->save_to_file(dir, param_string(pid::statistics_prefix), unit); });
  return true;
}

vavo_algorithm::vavo_algorithm() {
  implementation = std::make_shared<vavo_algorithm_impl>();
  if (zr::store::i_param_manager* pm = params()) vavo_param::init_map(*pm);
}

// A controller from the factory's maker; false (with the log line) when none can be made.
bool vavo_algorithm_impl::make_pm_controller() {
  std::shared_ptr<pmip_control> made;
  try {
    made = pmip_maker != nullptr ? pmip_maker() : nullptr;
  } catch (const std::bad_alloc&) {
    made.reset();
  }
  if (!made) {
    ZR_LOG(error, vavo, "Memory allocation error for <%s>!", "PMIP controller");
    return false;
  }
  pm_controller = std::move(made);
  return true;
}

void vavo_algorithm::set_pmip_maker(pmip_control_maker maker) {
  static_cast<vavo_algorithm_impl*>(implementation.get())->pmip_maker = maker;
}

bool vavo_algorithm::is_enable() { return param_bool(pid::algorithm_enable, false); }

}  // namespace linhg
