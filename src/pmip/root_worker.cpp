/*
 * Runs a single-threaded solve of the scheduler's search model and reports the outcome to the
 * scheduler and to node 0 of the tree. init copies the model and wires the callbacks; run then
 * renews the deadline, solves, and hands its timer to the node under the tree's lock. While the
 * solve runs, objective values reach the scheduler through the callbacks. The query methods read
 * the solver's verdict afterwards, but once the abandoned flag is set they answer with neutral
 * values and leave the solver alone.
 */
#include "pmip/root_worker.hpp"

#include <algorithm>

#include "core/base_time.hpp"
#include "core/log.hpp"
#include "core/ssb.hpp"
#include "pmip/mip_node.hpp"
#include "pmip/pm_scheduler.hpp"
#include "runtime/timer.hpp"

namespace zr::ulmo::pmip {

bool root_worker::init(unsigned id, pm_scheduler* owner) {
  base_worker::init(id, owner);
  node_id.store(0);
  solver->set_solver_name(zr::ssb("worker_%d^node[id=%zd]_root", static_cast<int>(worker_id), size_t{0}).c_str());
  // The shared pointer keeps the scheduler's model alive while it is being copied.
  const std::shared_ptr<const zr::lp::lp_model> input = scheduler->get_search_model();
  if (!input || input->is_empty()) {
    ZR_LOG(error, ulmo, "Unable to initialize Root worker - scheduler input model is empty!");
    return false;
  }
  model.assign_from(*input);
  const work_desc& d = scheduler->desc;
  solver->set_time_limit(std::max(d.time_limit, 0.5));
  solver->set_thread_count(1);
  solver->set_parallel("false");
  callbacks.worker_id = static_cast<int32_t>(id);
  callbacks.node_id = 0;
  callbacks.iteration_limit = d.iteration_limit;
  callbacks.total_iteration_limit = d.total_iter_limit;
  callbacks.log_iteration_limit = d.log_iter_limit;
  callbacks.gap_threshold = d.gap_threshold;
  // A forced stop is passed on to the scheduler as a user termination, while the interrupt flag
  // just makes this test answer true. The callbacks capture this, so the worker must stay in place
  // for as long as the solver can call them.
  callbacks.interrupt_test = [this](bool force) {
    if (force) scheduler->set_user_termination();
    return force || interrupt.load();
  };
  callbacks.improving_notifier = [this](double x) { scheduler->root_incumbent_obj.store(x); };
  callbacks.best_objective_notifier = [this](double x) { scheduler->update_best_obj_value_all_nodes(x); };
  // Provisional, because run calls setup_callback, which counts again from the start of the solve.
  // With a time limit of 60 this deadline is 300 seconds after init, and the later one 70 seconds
  // after the start of the run.
  callbacks.deadline = zr::get_system_time_sec() + 5 * d.time_limit;
  solver->init_callback_node(&callbacks);
  return true;
}

void root_worker::set_node(size_t id) {
  // A wrong id is logged and dropped; the worker keeps its link to node 0.
  if (id != 0) {
    ZR_LOG(warning, ulmo, "Worker_%d: wrong node_id, root should have node_id = 0. ", static_cast<int>(worker_id));
    return;
  }
  node_id.store(0);
  callbacks.node_id = 0;
  // Node 0 may not be built yet, and then the link is left out without a message.
  if (const std::shared_ptr<mip_node> node = scheduler->find_node(0)) node->set_worker(this);
}

void root_worker::setup_callback() {
  // Ten seconds beyond the configured limit, so the solver's own time limit normally ends the
  // solve first.
  callbacks.deadline = zr::get_system_time_sec() + scheduler->desc.time_limit + 10.0;
  solver->init_callback_node(&callbacks);
}

void root_worker::run() {
  base_worker::run();
  set_precision_mode(false);
  set_node(node_id.load());
  setup_callback();
  // Held across the solve, so the node stays alive even if the tree lets go of it. If it is null
  // here, the result is logged but no timer is stored and the best-node check is skipped.
  const std::shared_ptr<mip_node> node = scheduler->find_node(node_id.load());
  // The root's own clock: the tree reads node 0's timer while it builds the root node, which may be
  // during this solve; the value goes in under the tree's lock afterwards.
  zr::events::timer watch;
  watch.start();
  set_busy();
  solver->do_solve_ex(model);
  watch.stop();
  const double obj = solver->get_objective_value();
  const double sign = scheduler->objective_inverted ? -1.0 : 1.0;
  set_idle();
  bool best = false;
  // Tested after the solve, since the worker may have been abandoned meanwhile; its late result
  // must then leave the tree untouched.
  if (node && !abandoned.load()) {
    std::lock_guard<std::mutex> guard(scheduler->tree.tree_lock);
    node->node_timer = watch;
    // A solve that ended without a feasible point has an objective value but nothing it belongs to.
    best = has_feasible() && node->check_me_for_best_node();
  }
  ZR_LOG(info, ulmo, "   MIP <worker_%-2d> : completed. Last node[id=%zd]", static_cast<int>(worker_id), node_id.load());
  // The solver minimises, so an inverted run flips the sign for display: a solver value of -42 is
  // logged as 42 {max}.
  ZR_LOG(info, ulmo, "Root worker(solver) is finished%s;  Objective value = %.9f {%s};  Solving duration = %.3f sec",
         best ? " - root node is best" : "", sign * obj, scheduler->objective_inverted ? "max" : "min",
         static_cast<double>(watch.elapsed()) / 1e6);
}

// The flag is tested first in these three methods, so the short circuit keeps them from calling
// into an abandoned solver.
bool root_worker::has_feasible() const { return !abandoned.load() && solver->is_feasible_incumbent(); }
bool root_worker::has_optimal() const { return !abandoned.load() && solver->is_optimal_incumbent(); }
bool root_worker::has_infeasible() const { return !abandoned.load() && solver->is_infeasible_incumbent(); }

void root_worker::print_result() {
  // Strongest verdict first, as an optimal incumbent can also count as feasible.
  const char* verdict = has_optimal()      ? "optimal"
                        : has_feasible()   ? "feasible"
                        : has_infeasible() ? "infeasible"
                                           : "unknown";
  const size_t size = abandoned.load() ? 0 : solver->get_main_lp_model().get_solution().get_x_size();
  const std::string status = abandoned.load() ? std::string("Not_set") : solver->get_model_status_str();
  ZR_LOG(info, ulmo, "Root solver mod status = %s(%d); [solution size = %zd]  Root worker is %s", status,
         get_model_status(), size, verdict);
  const double sign = scheduler->objective_inverted ? -1.0 : 1.0;
  // The gap is a fraction shown in percent: 0.05 prints as 5.000000 %.
  ZR_LOG(info, ulmo, "Root solver objc value = %.9f  (gap = %.6f %%)",
         abandoned.load() ? c_inf : sign * solver->get_objective_value(),
         abandoned.load() ? c_inf : 100 * solver->get_mip_gap());
}

const zr::lp::lp_solution& root_worker::get_final_solution() const {
  // The missing feasible point only causes a warning; unless the worker was abandoned, the
  // solver's current solution is still returned, so callers should ask has_feasible first. The
  // reference points into this worker or its solver and must not outlive them.
  if (!has_feasible()) ZR_LOG(warning, ulmo, "Root worker has no feasible solution - returning invalid solution!");
  if (abandoned.load()) return no_solution;
  return solver->get_main_lp_model().get_solution();
}

// In the solver's minimisation sense, without the sign change made for the log lines.
double root_worker::get_final_obj() const { return has_feasible() ? solver->get_objective_value() : c_inf; }

int root_worker::get_model_status() const { return abandoned.load() ? 0 : solver->get_model_status(); }

// A solve that is merely feasible is neither at its end nor unknown.
bool root_worker::is_end() const { return has_optimal() || has_infeasible(); }

bool root_worker::is_unknown() const { return !has_feasible() && !has_infeasible(); }

}  // namespace zr::ulmo::pmip
