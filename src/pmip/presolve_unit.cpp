/*
 * Takes a copied model through presolve in one solver instance and later maps a reduced solution
 * back through that same instance. init_pre_model comes first, since it fills the model and
 * registers the callbacks that run_presolve works with, and run_postsolve depends on a presolve
 * having been done. The solver is given the address of the callbacks member, and the interrupt
 * test keeps the raw scheduler pointer, so a scheduler passed in must outlive the solver's work.
 */
#include "pmip/presolve_unit.hpp"

#include <algorithm>

#include "core/base_time.hpp"
#include "core/log.hpp"
#include "pmip/pm_scheduler.hpp"
#include "runtime/timer.hpp"

namespace zr::ulmo::pmip {

presolve_unit::presolve_unit(std::unique_ptr<node_solver> solver) : wrapper(std::move(solver)) {
  // A null solver means the default one; the other methods use wrapper without a null check.
  if (!wrapper) wrapper = make_vavo_node_solver();
  empty_solution.set_valid(false);
  // Infinity is the worst value of a minimisation.
  empty_solution.set_objective_value(c_inf);
}

bool presolve_unit::init_pre_model(const zr::lp::lp_model& input, const std::string& name, double time_limit,
                                   pm_scheduler* scheduler) {
  if (input.is_empty()) {
    ZR_LOG(error, ulmo, "Input LP model for Presolving is empty!");
    return false;
  }
  model.assign_from(input);
  solver_name = name;
  wrapper->init(true);
  wrapper->set_solver_name(solver_name);
  // Single-threaded: the tree's activation threads alone make presolving parallel.
  const double limit = std::max(1.0, time_limit);
  wrapper->set_presolve("true");
  wrapper->set_gaps(0.0, 0.0);
  wrapper->set_thread_count(1);
  wrapper->set_parallel("false");
  // A limit of 0.2 or even -3 still gives one second, and the deadline below uses the same raised
  // value.
  wrapper->set_time_limit(limit);
  callbacks.worker_id = 0;
  callbacks.node_id = no_index;
  callbacks.deadline = zr::get_system_time_sec() + limit;
  // Without a scheduler just the solver's own request counts. The message is logged at each call
  // that answers stop, not once per run.
  callbacks.interrupt_test = [scheduler](bool request) {
    const bool stopping = scheduler != nullptr && scheduler->stop_flag.load();
    const bool stop = request || stopping;
    if (stop)
      ZR_LOG(info, ulmo, "Presolve unit interrupt function fired: status = <%s>; sched_term = <%s>",
             request ? "true" : "false", stopping ? "true" : "false");
    return stop;
  };
  callbacks.improving_notifier = [](double) {};
  callbacks.best_objective_notifier = [](double) {};
  wrapper->init_callback_node(&callbacks);
  return true;
}

bool presolve_unit::run_presolve() {
  if (model.is_empty()) {
    ZR_LOG(error, ulmo, "Input LP model for presolve setup is empty");
    return false;
  }
  // Set before each presolve, because run_postsolve leaves looser tolerances on the same solver.
  wrapper->set_primal_feasibility_tolerance(presolve_tolerance);
  wrapper->set_mip_feasibility_tolerance(presolve_tolerance);
  ZR_LOG(info, ulmo, "  Presolve unit : started. Solver <%s>", solver_name);
  zr::events::timer watch;
  watch.start();
  const bool ok = wrapper->do_presolve(model);
  watch.stop();
  ZR_LOG(info, ulmo, "  Presolve unit : finished. Solver <%s>; result = %s; presolve duration = %s", solver_name,
         ok ? "ok" : "failed", zr::events::timer::get_flex(watch.elapsed()));
  return ok;
}

bool presolve_unit::run_postsolve(const zr::lp::lp_solution& reduced, double& objective) {
  wrapper->set_primal_feasibility_tolerance(0.001);
  wrapper->set_mip_feasibility_tolerance(0.001);
  const bool ok = wrapper->do_postsolve(reduced);
  // Written even when postsolve failed, so the caller has to check the return value before using
  // the objective.
  objective = wrapper->get_objective_value();
  return ok;
}

}  // namespace zr::ulmo::pmip
