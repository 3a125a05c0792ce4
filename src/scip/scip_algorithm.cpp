#include "scip/scip_algorithm.hpp"

#include <dlfcn.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <exception>

#include "core/base_time.hpp"
#include "core/log.hpp"
#include "framework/global_root.hpp"
#include "framework/i_application.hpp"
#include "framework/i_param_manager.hpp"
#include "framework/profiler.hpp"
#include "formats/lp_parser_system.hpp"
#include "model/lp_storage.hpp"
#include "runtime/timer.hpp"
#include "scip/scip_param.hpp"

namespace scipa {

namespace {
constexpr const char* scip_feastol_name = "numerics/feastol";
// SCIP's epsilon (1e-9 by default): a feasibility tolerance below it would tell apart values SCIP
// takes for equal.
constexpr const char* scip_epsilon_name = "numerics/epsilon";
constexpr const char* scip_time_limit_name = "limits/time";

zr::store::i_param_manager* params() {
  zr::global_root* root = zr::global_root::s_instance;
  return root != nullptr ? root->param_manager() : nullptr;
}
bool param_bool(zr::store::param id, bool fallback) {
  zr::store::i_param_manager* pm = params();
  return pm != nullptr ? pm->get_bool(id) : fallback;
}
std::string param_string(zr::store::param id) {
  zr::store::i_param_manager* pm = params();
  return pm != nullptr ? pm->get_string(id) : std::string();
}

// A bound or border pair that no point meets (a NaN is bad input, refused by the conversion).
bool has_contradiction(const zr::lp::lp_model& model, const zr::lp::lp_storage& storage) {
  // A semi column with crossed bounds is not a contradiction: it can still be 0.
  for (size_t i = 0; i < model.get_cols(); ++i) {
    const zr::lp::var_type t = storage.get_var_type(i);
    if (t == zr::lp::var_type::semi || t == zr::lp::var_type::semi_int) continue;
    if (model.get_lower_limit(i) > model.get_upper_limit(i)) return true;
  }
  for (size_t i = 0; i < model.get_rows(); ++i)
    if (model.get_left_border(i) > model.get_right_border(i)) return true;
  return false;
}

// The first place where the point misses the model in the user's units, with SCIP's relative
// tolerance `tol` (and the rounding of the row's terms); empty when it meets the model. Integral
// columns count at their nearest integers: a binary that SCIP leaves at 1e-7 must not switch on
// the 1 of a row x - 1e7 y <= 0. `cells` are the storage's cells resolved.
std::string first_breach(const zr::lp::lp_model& model, const std::vector<zr::lp::lp_storage::cell_type>& cells,
                         const zr::lp::lp_solution& solution, double tol) {
  const auto& storage = model.get_storage();
  const size_t cols = model.get_cols(), rows = model.get_rows();
  if (!storage || solution.get_x_size() != cols) return {};
  std::vector<double> at(cols);
  for (size_t j = 0; j < cols; ++j) {
    const double v = solution.get_x(j), lower = model.get_lower_limit(j), upper = model.get_upper_limit(j);
    const zr::lp::var_type t = storage->get_var_type(j);
    const bool semi = t == zr::lp::var_type::semi || t == zr::lp::var_type::semi_int;
    const bool integral =
        t == zr::lp::var_type::integer || t == zr::lp::var_type::binary || t == zr::lp::var_type::semi_int;
    const auto& name = storage->get_col_info(j).get_name();
    at[j] = integral ? std::round(v) : v;
    if (!std::isfinite(v)) return zr::ssb("column <%s> has the value %g", name, v).c_str();
    if (integral && std::fabs(v - at[j]) > tol)
      return zr::ssb("integral column <%s> has the value %.12g", name, v).c_str();
    if (semi && std::fabs(at[j]) <= tol) continue;
    if (v < lower - tol * std::max(1.0, std::fabs(lower)) || v > upper + tol * std::max(1.0, std::fabs(upper)))
      return zr::ssb("column <%s> = %.12g is outside its bounds [%g, %g]", name, v, lower, upper).c_str();
  }
  std::vector<long double> activity(rows, 0.0L);
  std::vector<double> largest(rows, 0.0);
  std::vector<size_t> terms(rows, 0);
  for (const auto& cell : cells) {
    if (cell.row >= rows || cell.col >= cols) continue;
    const double term = cell.value * at[cell.col];
    activity[cell.row] += static_cast<long double>(cell.value) * at[cell.col];
    largest[cell.row] = std::max(largest[cell.row], std::fabs(term));
    ++terms[cell.row];
  }
  for (size_t i = 0; i < rows; ++i) {
    const double left = model.get_left_border(i), right = model.get_right_border(i);
    const double a = static_cast<double>(activity[i]);
    double scale = std::max(1.0, std::fabs(a));
    if (std::isfinite(left)) scale = std::max(scale, std::fabs(left));
    if (std::isfinite(right)) scale = std::max(scale, std::fabs(right));
    // The point's own doubles are known no closer than the last places of the row's terms.
    const double rounding =
        2.0 * static_cast<double>(terms[i]) * (std::nextafter(largest[i], INFINITY) - largest[i]);
    const double miss = std::max(left - a, a - right);
    if (miss > tol * scale + rounding)
      return zr::ssb("row <%s> is missed by %g (activity %.12g, sides [%g, %g])", storage->get_row_info(i).get_name(),
                     miss, a, left, right)
          .c_str();
  }
  return {};
}

// A storage set from Python may leave the costs of its last columns unset: they are zero.
std::shared_ptr<zr::lp::lp_storage> with_full_objective(const std::shared_ptr<zr::lp::lp_storage>& storage) {
  if (storage->get_objective_count() >= storage->get_col_count()) return storage;
  auto copy = std::make_shared<zr::lp::lp_storage>(*storage);
  copy->update_objective_size(copy->get_col_count());
  return copy;
}
}  // namespace

bool check_library_path(const std::string& path, std::string& resolved, std::string& reason) {
  resolved.clear();
  if (path.empty() || path[0] != '/') {
    reason = "the path is not absolute (a bare name or a relative path would be searched for)";
    return false;
  }
  char buffer[PATH_MAX];
  if (realpath(path.c_str(), buffer) == nullptr) {
    reason = std::string("the path cannot be resolved: ") + std::strerror(errno);
    return false;
  }
  const std::string real = buffer;
  struct stat file_info {};
  if (stat(real.c_str(), &file_info) != 0 || !S_ISREG(file_info.st_mode)) {
    reason = "<" + real + "> is not a regular file";
    return false;
  }
  if ((file_info.st_mode & (S_IWGRP | S_IWOTH)) != 0) {
    reason = "<" + real + "> is writable by group or others";
    return false;
  }
  const std::string folder = real.substr(0, real.find_last_of('/') + 1);
  struct stat folder_info {};
  if (stat(folder.c_str(), &folder_info) != 0 || (folder_info.st_mode & S_IWOTH) != 0) {
    reason = "its folder <" + folder + "> is writable by others";
    return false;
  }
  resolved = real;
  return true;
}

scip_algorithm_impl::~scip_algorithm_impl() {
  // The wrapper frees its SCIP objects through the library, which the loader closes after it.
  wrapper.reset();
}

int scip_algorithm_impl::finish(zr::result_status s) {
  status = s;
  return static_cast<int>(status);
}

bool scip_algorithm_impl::load_scip_library() {
  const std::string path = param_string(pid::lib_scip_path);
  auto refuse = [&](const std::string& reason) {
    ZR_LOG(error, scip, "Dynamic library <%s> loading error. Parameter <%s>: %s", path, lib_scip_path_key, reason);
    loader.free_library();
    return false;
  };
  std::string resolved, reason;
  if (!check_library_path(path, resolved, reason)) return refuse(reason);
  ZR_LOG(info, scip, "   SCIP library : <%s> (resolved from <%s>)", resolved, path);
  if (!loader.load_dynamic_library(resolved, RTLD_NOW | RTLD_LOCAL, &reason))
    return refuse("the library cannot be loaded: " + reason);
  std::string missing;
  for (const char* name : c_scip_function_names)
    if (loader.find_function(name) == nullptr) missing += missing.empty() ? name : std::string(", ") + name;
  if (!missing.empty()) return refuse("the library lacks the entry points " + missing);
  auto major = reinterpret_cast<SCIPmajorVersion_fn>(loader.find_function("SCIPmajorVersion"));
  const int version = major();
  if (!scip_status_numbers_known(version))
    return refuse(zr::ssb("SCIP major version %d: the bridge decodes the statuses of SCIP %d only", version,
                          decoded_scip_major_version)
                      .c_str());
  return true;
}

bool scip_algorithm_impl::init_memory() {
  if (!zr::algorithm_general::init_memory()) return false;
  lp_parser = std::make_shared<zr::ulmo::lp_parser_system>();
  if (!lp_parser) {
    ZR_LOG(error, scip, "Memory allocation error for LP parser system!");
    return false;
  }
  lp_model = std::make_shared<zr::lp::lp_model>();
  // The manager hands this run's input over after init: a storage kept from an earlier run is
  // never taken for one set from Python.
  lp_storage.reset();
  if (!lp_model) {
    ZR_LOG(error, scip, "Memory allocation error for <%s>!", "LP model");
    return false;
  }
  if (wrapper) ZR_LOG(notice, scip, "Previous <scip_wrapper> will be destroyed.");
  // The previous wrapper frees its SCIP objects here, while the library that made them is open.
  wrapper = std::make_shared<scip_wrapper>();
  if (load_scip_library()) return true;
  ZR_LOG(warning, scip, "Failed to load SCIP library!");
  return false;
}

bool scip_algorithm_impl::init() {
  bool ok = false;
  if (!lp_parser) {
    ZR_LOG(error, scip, "Parser system is not initialized");
  } else if (!lp_parser->init()) {
    ZR_LOG(error, scip, "Parser system initialization error!");
  } else {
    ok = wrapper && wrapper->init(loader);
    initialised = true;
  }
  return ok;
}

int scip_algorithm_impl::app_main() {
  using zr::result_status;
  status = result_status::unknown;
  if (!wrapper) {
    ZR_LOG(error, scip, "There is not a single SCIP wrapper that is created and initialized.");
    return finish(result_status::error);
  }
  wrapper->set_scip_params();
  bool loaded = false;
  // The cells as the model reads them (a repeated position takes its later value), resolved once
  // for SCIP's problem and for the check of SCIP's point.
  std::vector<zr::lp::lp_storage::cell_type> cells;
  auto resolve_cells = [&]() -> int64_t {
    const auto resolve_start = std::chrono::steady_clock::now();
    if (lp_model->get_storage()) cells = zr::lp::resolved_cells(*lp_model->get_storage());
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - resolve_start)
        .count();
  };
  const bool from_python = lp_storage != nullptr;
  if (from_python || param_bool(pid::use_zr_reader, true)) {
    if (from_python) {
      ZR_LOG(notice, scip, "    input model : LP storage <%s> set from Python", lp_storage->get_model_name());
    } else if (!load_file_data_to_storage()) {
      return finish(result_status::unknown);
    }
    if (!lp_storage || !lp_model->init_from_storage(with_full_objective(lp_storage), true) || lp_model->is_empty()) {
      ZR_LOG(error, scip, "LP model is empty for solving.");
      return finish(result_status::error);
    }
    if (lp_storage->is_input_infeasible() || has_contradiction(*lp_model, *lp_storage)) {
      ZR_LOG(notice, scip,
             "Model <%s> is infeasible by its input data (contradictory bounds or borders): solving is not started.",
             lp_storage->get_model_name());
      return finish(result_status::unsat);
    }
    wrapper->own_time.model_in_ns += resolve_cells();
    loaded = wrapper->load_model(*lp_model, cells);
  } else {
    loaded = read_input([this] { return wrapper->load_model_from_file(lp_file_name); });
    // Only a problem SCIP holds comes back: after a failed read SCIP may hold none, and asking it
    // for the problem's variables then crashes the process (a file that does not exist shows it).
    if (loaded) {
      ZR_LOG(info, scip, "Loading data from file to SCIP system completed. File = %s", lp_file_name);
      // The problem read by SCIP, in the framework's form: its storage is this run's input. The
      // copy is the bridge's work too.
      const zr::lp::lp_model& converted = wrapper->get_main_lp_model();
      const auto copy_start = std::chrono::steady_clock::now();
      lp_model->assign_from(converted);
      wrapper->own_time.back_ns +=
          std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - copy_start).count();
      if (lp_model->get_storage()) {
        lp_storage = lp_model->get_storage();
        lp_storage->set_file_name(lp_file_name);
      }
      resolve_cells();
      if (param_bool(pid::saving_statistics, false) && lp_storage)
        ZR_LOG(info, scip, "statistics data : of LP storage has been %s filled in.",
               lp_storage->save_input_statistics() ? "successfully" : "unsuccessfully");
    }
  }
  if (!loaded) return finish(result_status::error);

  const uint64_t start = zr::get_system_time();
  status = wrapper->solve();

  zr::lp::lp_solution solution;
  bool fetched = wrapper->get_solution(solution), withdrawn = false;
  if (fetched && (status == result_status::optimum || status == result_status::sat)) {
    // SCIP may call optimal a point that misses a row in the user's units (its presolve fixes the
    // binary of a big-M row at 0, or a binary within its tolerance of 0 still carries the big M):
    // such a point is no answer. One more solve with SCIP's feasibility tolerance a thousand times
    // tighter usually finds a true one; the point is judged at the run's tolerance either time.
    double tol = 1e-6, epsilon = 1e-9, value = 0.0;
    if (wrapper->get_real_param(scip_feastol_name, value)) tol = value;
    if (wrapper->get_real_param(scip_epsilon_name, value)) epsilon = value;
    std::string breach = first_breach(*lp_model, cells, solution, tol);
    const double tight = tol * 1e-3;
    if (!breach.empty() && tight >= epsilon) {
      ZR_LOG(warning, scip, "SCIP's point misses the model (%s; tolerance %g): solving again with <%s> = %g.", breach,
             tol, scip_feastol_name, tight);
      // The second solve gets what is left of SCIP's time limit, so that the run keeps it.
      double time_limit = 0.0;
      const bool timed = wrapper->get_real_param(scip_time_limit_name, time_limit) && time_limit < 1e20;
      const double left = timed ? time_limit - static_cast<double>(zr::get_system_time() - start) * 1e-6 : 0.0;
      if (timed && left <= 0.0) {
        breach += "; no time is left to solve again";
      } else if (wrapper->free_transform() && wrapper->set_real_param(scip_feastol_name, tight) &&
                 (!timed || wrapper->set_real_param(scip_time_limit_name, left))) {
        status = wrapper->solve();
        solution = zr::lp::lp_solution();
        fetched = wrapper->get_solution(solution);
        breach = fetched ? first_breach(*lp_model, cells, solution, tol) : std::string("no point came back");
        if (breach.empty() && status != result_status::optimum && status != result_status::sat)
          breach = zr::ssb("the second solve ended with status %d", static_cast<int>(status)).c_str();
      }
    }
    if (!breach.empty()) {
      ZR_LOG(error, scip,
             "SCIP reported status %d (%s) at a point that misses the model (%s; tolerance %g): the run ends "
             "undecided, without a solution.",
             static_cast<int>(status), zr::result_status_word(static_cast<uint8_t>(status)), breach, tol);
      status = result_status::unknown;
      withdrawn = true;
      fetched = false;
      solution = zr::lp::lp_solution();
    }
  }
  const uint64_t duration = zr::get_system_time() - start;

  if (fetched) {
    lp_model->set_solution(solution, true);
    auto& info = lp_model->solution_info();
    info.result_status = status;
    info.solving_time = wrapper->get_solving_time();
    info.solve_gap = wrapper->get_gap();
    info.dual_bound = wrapper->get_dual_bound();
    info.total_iterations = static_cast<uint64_t>(wrapper->get_lp_iterations());
  } else if (!withdrawn) {
    ZR_LOG(warning, scip, "Failed to get solution from SCIP solver");
    if (status == result_status::optimum || status == result_status::sat) {
      ZR_LOG(error, scip, "SCIP reported status %d (%s) without a solution: the run ends with an error.",
             static_cast<int>(status), zr::result_status_word(static_cast<uint8_t>(status)));
      status = result_status::error;
    }
  }
  if (solution.is_valid()) {
    const auto& info = lp_model->get_solution_info();
    ZR_LOG(notice, scip,
           "  full solution : has %zd values; model objective value = %.12f {obj_sense=%s}; final gap = %f %%; "
           "dual_bound = %f; total time = %s; total LP iterations = %zd; model name = <%s>",
           solution.get_x_size(), solution.get_objective_value(), lp_model->get_maximization() ? "max" : "min",
           100 * info.solve_gap, info.dual_bound, zr::events::timer::get_flex(duration),
           static_cast<size_t>(info.total_iterations), lp_model->get_model_name());
    const std::string dir = param_string(pid::write_solution_dir);
    if (!dir.empty()) {
      // A folder that cannot be made raises a filesystem error: an error line, and the answer, read
      // from a right input, stands.
      try {
        lp_model->save_solution(dir, param_string(pid::write_solution_prefix),
                                param_bool(pid::solut_only_non_zeros, false));
      } catch (const std::exception& e) {
        ZR_LOG(error, scip, "%s", e.what());
      }
    }
  }
  const auto& own = wrapper->get_own_time();
  ZR_LOG(info, scip,
         "    bridge time : %.6f sec (model into SCIP %.6f; model and solution back %.6f; %zd messages %.6f)",
         1e-9 * static_cast<double>(own.model_in_ns + own.back_ns + own.messages_ns), 1e-9 * static_cast<double>(own.model_in_ns),
         1e-9 * static_cast<double>(own.back_ns), static_cast<size_t>(own.message_count),
         1e-9 * static_cast<double>(own.messages_ns));
  zr::global_root* root = zr::global_root::s_instance;
  if (root != nullptr && root->application() != nullptr) root->application()->save_app_statistics();
  save_scip_statistics();
  return static_cast<int>(status);
}

bool scip_algorithm_impl::load_file_data_to_storage() {
  if (lp_file_name.empty()) {
    ZR_LOG(warning, scip, "{%s} Input LP file name is empty!", "SCIP");
    return false;
  }
  ZR_LOG(notice, scip, "  input LP file : %s", lp_file_name);
  lp_storage.reset();
  if (!lp_parser) {
    ZR_LOG(error, scip, "Parser system is not initialized");
    return false;
  }
  const uint64_t start = zr::get_system_time();
  lp_storage = read_input([this] { return lp_parser->load_file_data(lp_file_name); });
  ZR_LOG(info, scip, "   loading data : from LP file to LP storage completed. Duration = %s",
         zr::events::timer::get_flex(zr::get_system_time() - start));
  if (lp_storage) return true;
  ZR_LOG(error, scip, "LP storage is empty - loading from file <%s>", lp_file_name);
  return false;
}

bool scip_algorithm_impl::save_scip_statistics() {
  if (!param_bool(pid::saving_statistics, false) || !lp_model) return false;
  if (!lp_model->save_output_statistics(name)) return false;
  ZR_LOG(info, scip, "statistics data : for <%s> algorithm has been successfully filled in.", name);
  const std::string dir = param_string(pid::statistics_dir);
  zr::global_root* root = zr::global_root::s_instance;
  if (!dir.empty() && root != nullptr && root->profiler() != nullptr) {
    // The file is named after the input model's record, which the reader fills: the framework's
    // under ulmo.saving_statistics, and app_main for a file SCIP read. Without it the profiler says
    // so. The result is not the run's: a folder that cannot be made is an error line.
    try {
      root->profiler()->save_to_file(dir, param_string(pid::statistics_prefix), name);
    } catch (const std::exception& e) {
      ZR_LOG(error, scip, "%s", e.what());
    }
  }
  return true;
}

void scip_algorithm_impl::destroy() {
  if (wrapper) {
    wrapper->destroy_scip_objects();
    wrapper.reset();
  }
  lp_parser.reset();
  initialised = false;
}

scip_algorithm::scip_algorithm() {
  implementation = std::make_shared<scip_algorithm_impl>();
  if (zr::store::i_param_manager* pm = params()) scip_param::init_map(*pm);
}

bool scip_algorithm::is_enable() { return param_bool(pid::algorithm_enable, false); }

}  // namespace scipa
