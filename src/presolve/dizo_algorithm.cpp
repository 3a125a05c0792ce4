#include "presolve/dizo_algorithm.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

#include "core/log.hpp"
#include "framework/global_root.hpp"
#include "framework/i_param_manager.hpp"
#include "model/lp_model.hpp"
#include "presolve/dizo_param.hpp"

namespace ppl {

namespace {

// The model's solution within its bounds and row borders, each excess measured relative to the
// border's magnitude (at least 1), and integral where the column is.
bool holds_in(const zr::lp::lp_model& model, double tol) {
  const zr::lp::lp_solution& sol = model.get_solution();
  const size_t n = model.get_cols();
  if (!sol.is_valid() || sol.get_x_size() != n) return false;
  auto excess = [](double below, double above, double value) {
    const double lo = std::isinf(below) ? 0.0 : (below - value) / std::max(1.0, std::fabs(below));
    const double hi = std::isinf(above) ? 0.0 : (value - above) / std::max(1.0, std::fabs(above));
    return std::max(lo, hi);
  };
  const auto& storage = model.get_storage();
  std::vector<double> activity(model.get_rows(), 0.0);
  for (size_t j = 0; j < n; ++j) {
    const double v = sol.get_x(j);
    if (!std::isfinite(v) || !(excess(model.get_lower_limit(j), model.get_upper_limit(j), v) <= tol)) return false;
    const zr::lp::var_type t = storage ? storage->get_var_type(j) : zr::lp::var_type::floating;
    if ((t == zr::lp::var_type::integer || t == zr::lp::var_type::binary) && std::fabs(v - std::round(v)) > tol)
      return false;
    for (const auto& cell : model.get_constraint_matrix().columns[j].cells) activity[cell.row] += cell.value * v;
  }
  for (size_t i = 0; i < activity.size(); ++i)
    if (!(excess(model.get_left_border(i), model.get_right_border(i), activity[i]) <= tol)) return false;
  return true;
}

}  // namespace

bool dizo_algorithm_impl::init() {
  initialised.exchange(true);
  return true;
}

void dizo_algorithm_impl::destroy() {
  wrapper.free();
  initialised.exchange(false);
}

int dizo_algorithm_impl::app_main() {
  status = zr::result_status::unknown;
  if (!lp_storage) {
    status = zr::result_status::error;
    return static_cast<int>(status);
  }
  lp_model = std::make_shared<zr::lp::lp_model>();
  if (!lp_model) {
    ZR_LOG(error, dizo, "Unable to create empty LP model for %s algorithm!", name);
    return 0;
  }
  if (!lp_model->init_from_storage(lp_storage, true)) {
    ZR_LOG(error, dizo, "Input LP model is empty.");
    return 0;
  }
  if (lp_storage->is_input_infeasible()) {
    ZR_LOG(notice, dizo,
           "Model <%s> is infeasible by its input data (contradictory bounds or borders): solving is not started.",
           lp_storage->get_model_name());
    status = zr::result_status::unsat;
    return static_cast<int>(status);
  }
  if (!wrapper.load_from_lp_model(lp_model)) return 0;
  std::shared_ptr<zr::lp::lp_model> optimized = wrapper.run_presolver();
  if (!optimized) {
    // A proof of infeasibility is an answer, as contradictory input data is.
    if (wrapper.last_status() == PresolveStatus::INFEASIBLE) {
      ZR_LOG(notice, dizo, "Model <%s>: presolve %s.", lp_storage->get_model_name(),
             status_word(wrapper.last_status()));
      status = zr::result_status::unsat;
      return static_cast<int>(status);
    }
    // Presolve solved the whole model: its point, postsolved into the input model and checked
    // there, shows the model feasible.
    if (wrapper.reduced_to_nothing()) {
      const double tol = dizo_param::get_double(dizo_param::feasibility_tolerance);
      if (wrapper.postsolve_empty_model() && holds_in(*lp_model, tol)) {
        ZR_LOG(notice, dizo, "Model <%s> is solved by presolve: the LP model holds the postsolved point.",
               lp_storage->get_model_name());
        status = zr::result_status::sat;
        return static_cast<int>(status);
      }
      ZR_LOG(error, dizo, "Model <%s>: the postsolved point of the presolved model does not hold in the input model.",
             lp_storage->get_model_name());
    }
    status = zr::result_status::error;
    return static_cast<int>(status);
  }
  status = zr::result_status::sat;
  lp_model = optimized;
  if (!wrapper.get_optimized_model()) {
    ZR_LOG(error, dizo, "Optimized LP model or LP solution is empty.");
    status = zr::result_status::error;
  }
  return static_cast<int>(status);
}

dizo_algorithm::dizo_algorithm() {
  implementation = std::make_shared<dizo_algorithm_impl>();
  if (zr::global_root* root = zr::global_root::s_instance) dizo_param::init_map(*root->param_manager());
}

bool dizo_algorithm::is_enable() { return dizo_param::get_bool(dizo_param::algorithm_enable); }

}  // namespace ppl
