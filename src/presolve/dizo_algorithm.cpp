/*
 * Runs the presolve as one algorithm: app_main builds an LP model from the storage, lets the
 * wrapper reduce it and puts the optimized model in place of the input. The outcome is kept in
 * status, while several early exits return 0 and leave it unknown. Creating the algorithm also
 * registers its parameters.
 */
#include "presolve/dizo_algorithm.hpp"

#include "core/log.hpp"
#include "framework/global_root.hpp"
#include "framework/i_param_manager.hpp"
#include "model/lp_model.hpp"
#include "presolve/dizo_param.hpp"

namespace ppl {

bool dizo_algorithm_impl::init() {
  initialised.exchange(true);
  return true;
}

void dizo_algorithm_impl::destroy() {
  // The wrapper is released first, while the flag still says initialised.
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
  // Contradictory input is settled here as unsat, before the wrapper loads anything.
  if (lp_storage->is_input_infeasible()) {
    ZR_LOG(notice, dizo,
           "Model <%s> is infeasible by its input data (contradictory bounds or borders): solving is not started.",
           lp_storage->get_model_name());
    status = zr::result_status::unsat;
    return static_cast<int>(status);
  }
  if (!wrapper.load_from_lp_model(lp_model)) return 0;
  std::shared_ptr<zr::lp::lp_model> optimized = wrapper.run_presolver();
  // No optimized model, whatever the presolve found: the wrapper or the presolve run has said why.
  if (!optimized) {
    status = zr::result_status::error;
    return static_cast<int>(status);
  }
  // At this point sat means that presolve delivered a model, not that the LP was solved; the check
  // below can still turn it into an error.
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
  // Registration needs a parameter manager, so it is skipped when no global root exists yet.
  if (zr::global_root* root = zr::global_root::s_instance) dizo_param::init_map(*root->param_manager());
}

bool dizo_algorithm::is_enable() { return dizo_param::get_bool(dizo_param::algorithm_enable); }

}  // namespace ppl
