/*
 * Runs the loop of a thread that solves tree nodes one after another. The scheduler assigns a node
 * and then marks the worker busy; run() sees that, builds the model with its objective cut, solves
 * it, hands the result back, goes idle and asks for more. The solver talks back during a solve
 * through the callbacks record, whose lambdas lower the shared incumbent and test for
 * interruption. The flags are atomic because the scheduler's thread writes some of them while the
 * worker runs.
 */
#include "pmip/node_worker.hpp"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <thread>

#include "core/base_time.hpp"
#include "core/log.hpp"
#include "core/math/sparse_vector.hpp"
#include "core/ssb.hpp"
#include "pmip/mip_node.hpp"
#include "pmip/pm_scheduler.hpp"

namespace zr::ulmo::pmip {

namespace {
constexpr double k_tiny_cost = 4.440892098500626e-16;  // 2^-51

void pause_100ms() { std::this_thread::sleep_for(std::chrono::milliseconds(100)); }

// A failed exchange reloads cur, so the loop tests v again against the newest value and a larger v
// cannot overwrite a smaller one stored meanwhile.
void lower_to(std::atomic<double>& target, double v) {
  double cur = target.load();
  while (v < cur && !target.compare_exchange_weak(cur, v)) {
  }
}

// Nodes finish out of order: if 7 ends before 5, the target stays at 7.
void raise_to(std::atomic<size_t>& target, size_t v) {
  size_t cur = target.load();
  while (v > cur && !target.compare_exchange_weak(cur, v)) {
  }
}
}  // namespace

// The lambdas capture this and the solver is given the address of callbacks, so the worker must
// stay in place for as long as its solver may call back.
bool node_worker::init(unsigned id, pm_scheduler* owner) {
  base_worker::init(id, owner);
  node_id.store(no_index);
  end_requested.store(false);
  callbacks.worker_id = static_cast<int32_t>(id);
  callbacks.node_id = no_index;
  callbacks.interrupt_test = [this](bool force) { return interrupt_test(force); };
  callbacks.improving_notifier = [this](double x) { lower_to(scheduler->node_incumbent_obj, x); };
  callbacks.best_objective_notifier = [this](double x) { scheduler->update_best_obj_value_all_nodes(x); };
  const work_desc& d = scheduler->desc;
  callbacks.deadline = zr::get_system_time_sec() + d.time_limit + 10.0;
  callbacks.iteration_limit = d.iteration_limit;
  callbacks.total_iteration_limit = d.total_iter_limit;
  callbacks.log_iteration_limit = d.log_iter_limit;
  callbacks.gap_threshold = d.gap_threshold;
  solver->init_callback_node(&callbacks);
  return true;
}

void node_worker::set_node(size_t id) {
  if (id == no_index) return;
  solver->set_solver_name(zr::ssb("worker_%d^node[id=%zd]", static_cast<int>(worker_id), id).c_str());
  if (id == 0)
    ZR_LOG(warning, ulmo, "Worker_%d: wrong node_id, only root should have node_id = 0. ", static_cast<int>(worker_id));
  node_id.store(id);
  callbacks.node_id = id;
}

// The interrupt flag is raised only for a solve in progress; end_requested makes run() skip
// loading, solving and reporting for the current assignment.
void node_worker::end_running() {
  if (busy.load()) interrupt.store(true);
  end_requested.store(true);
}

// Returns the flag as it was on entry, so a node cut off by its bound here stops at the next call.
// With a dual bound of 12 and a global objective of 10, nothing below the node can improve the
// result.
bool node_worker::interrupt_test(bool force) {
  if (force) stopped_by_limit.store(true);
  const bool was = interrupt.load();
  if (!was && callbacks.check_global_objective) {
    const double global = scheduler->best_obj_value_all_nodes.load();
    if (callbacks.best_dual_bound > global) {
      ZR_LOG(info, ulmo,
             "%s terminated the node solving because dual bound (%f) of current node exceeded global objective function "
             "value (%f)",
             zr::ssb("worker_%d^node[id=%zd]", callbacks.worker_id, static_cast<size_t>(callbacks.node_id)),
             callbacks.best_dual_bound, global);
      interrupt.store(true);
      pruned_by_bound.store(true);
    }
  }
  return force || was;
}

void node_worker::setup_parameter() {
  solver->set_thread_count(1);
  solver->set_parallel("false");
  // At least one second is given: with a limit of 60 and 59.7 elapsed the solver gets 1.0, not
  // 0.3.
  solver->set_time_limit(std::max(1.0, scheduler->desc.time_limit - scheduler->get_elapsed_sec()));
}

void node_worker::setup_callback() {
  interrupt.store(false);
  pruned_by_bound.store(false);
  callbacks.deadline = c_inf;
  callbacks.last_iteration_count = 0;
  callbacks.iteration_stall_count = 0;
  callbacks.log_stall_count = 0;
  // Starting from minus infinity keeps the previous node's bound from pruning this one in
  // interrupt_test.
  callbacks.best_dual_bound = -c_inf;
  callbacks.last_gap = c_inf;
  callbacks.best_objective = c_inf;
  callbacks.deadline = zr::get_system_time_sec() + scheduler->desc.time_limit + 10.0;
  solver->init_callback_node(&callbacks);
}

void node_worker::object_cut() {
  if (!scheduler->have_global_incumbent() || model.is_empty()) return;
  const size_t id = node_id.load();
  if (id == no_index) return;
  const std::shared_ptr<mip_node> node = scheduler->find_node(id);
  if (!node) return;
  const double inc = scheduler->get_incumbent();
  // The cut is added only when the incumbent is strictly below the node's cut_value.
  if (inc >= node->cut_value.load()) return;
  zr::math::sparse_vector_t<double> row;
  const auto& cost = model.get_objective_vector();
  const size_t n = std::min(cost.size(), model.get_cols());
  row.set_full_size(model.get_cols());
  for (size_t j = 0; j < n; j++)
    if (std::fabs(cost.get(j)) > k_tiny_cost) row.cells.emplace_back(j, cost.get(j));
  // The row holds only the linear cost terms, so the offset moves to the right side. With
  // incumbent 10, offset 2 and absolute gap 0.2 the row must stay at or below 10 - 2 + 0.1 = 8.1.
  model.add_row_to_constraint_matrix(row, -c_inf, inc - model.get_objective_offset() + 0.5 * scheduler->desc.mip_abs_gap);
}

bool node_worker::load_node() {
  const size_t id = node_id.load();
  const std::shared_ptr<mip_node> node = scheduler->find_node(id);
  if (!node) {
    ZR_LOG(error, ulmo, "Unable to run node worker because node is empty.");
    return false;
  }
  const zr::lp::lp_model& presolved = node->presolve.wrapper->get_presolved_lp_model();
  if (presolved.is_empty()) {
    ZR_LOG(error, ulmo, "Presolved model for node[id=%zd] is empty.", id);
    return false;
  }
  model.assign_from(presolved);
  // Needs the model assigned above, since object_cut returns at once on an empty one.
  object_cut();
  set_precision_mode(false);
  setup_callback();
  setup_parameter();
  return true;
}

void node_worker::deal_result() {
  const size_t id = node_id.load();
  const bool stop = scheduler->node_result(id, *solver, worker_id, stopped_by_limit.load(), pruned_by_bound.load());
  if (id != no_index) raise_to(scheduler->max_processed_node_id, id);
  if (stop) do_terminate();
}

// An answer does not promise a node: the worker may come back still idle, and run() then keeps
// polling its busy flag.
void node_worker::ask_for_work() {
  while (!terminated.load() && !scheduler->prepare_node_to_run(worker_id)) pause_100ms();
}

void node_worker::run() {
  base_worker::run();
  phase2.store(false);
  while (!terminated.load()) {
    stopped_by_limit.store(false);
    pause_100ms();
    if (phase2.load()) {
      ask_for_work();
      phase2.store(false);
    }
    if (!busy.load()) continue;
    if (abandoned.load()) break;
    // A node that cannot be loaded keeps the worker busy: it tries again at the next pass.
    if (!end_requested.load() && !load_node()) continue;
    if (!terminated.load() && !end_requested.load()) {
      solver->do_solve_ex(model);
      if (!scheduler->find_node(node_id.load()))
        ZR_LOG(error, ulmo, "Unable to get solution from node worker because node is empty.");
      if (!abandoned.load()) deal_result();
    }
    // Idle must come before asking, because the scheduler sets busy along with a new node and a
    // later set_idle would wipe out that assignment.
    set_idle();
    ask_for_work();
    end_requested.store(false);
  }
  ZR_LOG(info, ulmo, "   MIP <worker_%-2d> : completed. Last node[id=%zd]", static_cast<int>(worker_id), node_id.load());
}

}  // namespace zr::ulmo::pmip
