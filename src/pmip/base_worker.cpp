#include "pmip/base_worker.hpp"

#include "core/log.hpp"
#include "pmip/pm_scheduler.hpp"

namespace zr::ulmo::pmip {

base_worker::base_worker(std::unique_ptr<node_solver> node_solver) : solver(std::move(node_solver)) {
  if (!solver) solver = make_vavo_node_solver();
}

bool base_worker::init(unsigned id, pm_scheduler* owner) {
  worker_id = id;
  scheduler = owner;
  busy.store(false);
  model.clear_data();
  interrupt.store(false);
  terminated.store(false);
  solver->init(true);
  // The workers solve the model turned into a minimisation: a maximisation's target turns with it
  // (compared as given, a target of 1000 was met by the first point worth -213.5 once negated).
  if (owner != nullptr && owner->objective_inverted && owner->objective_target > -c_inf)
    solver->set_objective_target(-owner->objective_target);
  return true;
}

void base_worker::run() { ZR_LOG(info, ulmo, "MIP <worker_%-2d> : has started", static_cast<int>(worker_id)); }

void base_worker::do_terminate() {
  interrupt.store(true);
  ZR_LOG(info, ulmo, "MIP <worker_%-2d> was terminated: stop = %s", static_cast<int>(worker_id),
         interrupt.load() ? "true" : "false");
  terminated.store(true);
}

void base_worker::set_precision_mode(bool exact) {
  if (exact)
    solver->set_gaps(0.0, 0.0);
  else
    solver->set_gaps(scheduler->desc.mip_abs_gap, scheduler->desc.mip_rel_gap);
}

}  // namespace zr::ulmo::pmip
