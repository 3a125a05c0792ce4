/*
 * Carries one node of the search tree from presolve through activation to its verdict. init,
 * init_presolve and compute_reduced_model come before activate, which either settles the node from
 * the presolve's answer or copies the reduced model for a worker. The deal_ handlers then record a
 * result, mostly by closing the node and propagating to its relatives, and offer result_info to
 * the tree as a candidate for the best node. Parent and children are held as ids and looked up
 * through the scheduler.
 */
#include "pmip/mip_node.hpp"

#include <cmath>

#include "core/log.hpp"
#include "core/ssb.hpp"
#include "pmip/base_worker.hpp"
#include "pmip/pm_scheduler.hpp"

namespace zr::ulmo::pmip {

namespace {
node_result_info empty_result(size_t node_id) {
  node_result_info info;
  info.node_id = node_id;
  return info;
}
}  // namespace

mip_node::mip_node(size_t node_id, pm_scheduler* owner)
    : id(node_id), scheduler(owner), presolve(owner != nullptr ? owner->make_solver() : make_vavo_node_solver()) {}

mip_node::~mip_node() { clear_node(); }

std::shared_ptr<mip_node> mip_node::find(size_t node_id) const {
  return scheduler != nullptr ? scheduler->find_node(node_id) : nullptr;
}

// Empties the node's model but leaves presolve alone, so a solution can still be mapped back after
// closing.
void mip_node::close(zr::result_status code) {
  if (scheduler != nullptr) scheduler->change_node_status(id, node_status::end);
  model.clear_data();
  set_result_status(code);
}

// The root gets depth 1 and its children 2. A parent id that is not found leaves depth unchanged.
bool mip_node::init(size_t parent, double cut) {
  parent_id = parent;
  if (scheduler == nullptr) {
    ZR_LOG(error, ulmo, "PMIP scheduler is empty!");
    return false;
  }
  if (parent_id == no_index) {
    depth = 1;
  } else if (const std::shared_ptr<mip_node> p = find(parent_id)) {
    depth = p->depth + 1;
  }
  cut_value = cut;
  result_info = empty_result(id);
  return true;
}

bool mip_node::init_presolve(const zr::lp::lp_model& input) {
  const std::string name = zr::ssb("pre_node[id=%zd]^(depth=%zd)", id, depth).c_str();
  if (scheduler == nullptr) {
    ZR_LOG(error, ulmo, "PMIP scheduler for Presolving is empty! Solver = <%s>", name);
    return false;
  }
  const double elapsed = scheduler->get_elapsed_sec();
  const double limit = scheduler->desc.time_limit;
  // The presolve gets what is left of the common limit: with a limit of 60 and 45 elapsed it may
  // use 15 seconds.
  const double remaining = limit - elapsed;
  if (remaining < 0) {
    ZR_LOG(warning, ulmo,
           "No pre-initialization will be performed for solver <%s>: common time limit (%.3f) - elapsed time (%.3f) = "
           "remaining time (%.3f sec); scheduler terminated = %s",
           name, limit, elapsed, remaining, scheduler->stop_flag.load() ? "true" : "false");
    return false;
  }
  return presolve.init_pre_model(input, name, remaining, scheduler);
}

bool mip_node::compute_reduced_model() { return presolve.run_presolve(); }

// False has two meanings: the presolve settled the node, which is then already closed, or
// init_model found no reduced model, in which case the node is still open and the caller has to
// deal with it.
bool mip_node::activate() {
  if (check_presolve_infeasible()) return false;
  if (check_presolve_optimal()) return false;
  return init_model();
}

bool mip_node::check_presolve_infeasible() {
  if (presolve.wrapper->check_presolve_infeasible_or_unbounded()) {
    // An unbounded model must not end as infeasible: the node is closed without a verdict.
    ZR_LOG(info, ulmo, "Node[id=%zd]: presolve found it infeasible or unbounded.", id);
    deal_unresolved();
    return true;
  }
  if (!presolve.wrapper->check_presolve_infeasible()) return false;
  close(zr::result_status::unsat);
  up_propagation();
  return true;
}

bool mip_node::check_presolve_optimal() {
  if (!presolve.wrapper->check_presolve_optimal()) return false;
  double objective = c_inf;
  // Presolve left nothing to solve, so the empty solution is what gets mapped back to obtain the
  // point and its objective.
  const bool mapped = presolve.run_postsolve(presolve.empty_solution, objective);
  result_info.obj_value = objective;
  if (!mapped) {
    // Without its point the node proves nothing the run could deliver: neither may its parent.
    deal_unresolved();
    ZR_LOG(info, ulmo, "{End}    Node[id=%zd]: Presolve optimal (%s).", id, "-");
    return true;
  }
  close(zr::result_status::optimum);
  up_propagation();
  // The verdict is the presolve's own: the record is built from it, not from a worker's solver
  // (this node has none yet, and the root's belongs to a running solve).
  bool best = false;
  if (scheduler != nullptr) {
    result_info.result_status = zr::result_status::optimum;
    result_info.solving_time = 0.0;
    result_info.solve_gap = 0.0;
    result_info.dual_bound = objective;
    result_info.total_lp_iters = 0;
    result_info.node_id = id;
    result_info.worker_id = no_index;
    best = scheduler->tree.update_best_node(result_info);
  }
  ZR_LOG(info, ulmo, "{End}    Node[id=%zd]: Presolve optimal (%s).", id, best ? "best node" : "-");
  return true;
}

bool mip_node::init_model() {
  const zr::lp::lp_model& presolved = presolve.wrapper->get_presolved_lp_model();
  if (presolved.is_empty()) {
    ZR_LOG(error, ulmo, "Unable to ger reduced model for MIP node.");
    return false;
  }
  model.assign_from(presolved);
  const size_t n = model.get_cols();
  column_nonzeros.assign(n, 0);
  column_types.assign(n, zr::lp::var_type::floating);
  const std::shared_ptr<zr::lp::lp_storage>& storage = model.get_storage();
  for (size_t j = 0; j < n; j++) {
    column_types[j] = storage ? storage->get_col_info(j).get_var_type() : zr::lp::var_type::floating;
    column_nonzeros[j] = model.get_nonzero_cell_count_in_col(j);
  }
  skey.node_id = id;
  skey.cell_count = model.get_cells();
  skey.column_count = n;
  skey.row_count = model.get_rows();
  const double seconds = static_cast<double>(node_timer.elapsed()) / 1e6;
  // Cells per second since the timer started: 5000 cells after 2 seconds give 2500. Zero elapsed
  // time falls back to 1.0 instead of dividing by zero.
  skey.cell_rate = seconds > 0 ? static_cast<double>(skey.cell_count) / seconds : 1.0;
  if (!std::isfinite(skey.cell_rate)) skey.cell_rate = 1.0;
  return true;
}

// Detaching with null keeps the last worker's id in the result record.
void mip_node::set_worker(base_worker* w) {
  worker.store(w);
  if (w != nullptr) result_info.worker_id = w->worker_id;
}

void mip_node::worker_running_end() {
  if (base_worker* w = worker.load()) w->end_running();
}

// Needs the worker's solver to still hold this node's result, because the whole record is read
// from it; its objective replaces the one run_postsolve stored. The worker pointer is loaded once
// so that the pointer tested is the pointer used.
bool mip_node::check_me_for_best_node() {
  base_worker* w = worker.load();
  if (w == nullptr || scheduler == nullptr) return false;
  result_info.worker_id = w->worker_id;
  result_info.obj_value = w->solver->get_objective_value();
  result_info.result_status = static_cast<zr::result_status>(w->solver->get_rez_status());
  result_info.solving_time = static_cast<double>(node_timer.elapsed()) / 1e6;
  result_info.solve_gap = w->solver->get_mip_gap();
  result_info.dual_bound = w->solver->get_mip_dual_bound();
  result_info.total_lp_iters = static_cast<size_t>(w->solver->get_simplex_total_iteration_count());
  return scheduler->tree.update_best_node(result_info);
}

// Closing empties the node's own model, not the worker's solver, so the figures can still be read
// at the end.
bool mip_node::deal_optimal(const zr::lp::lp_solution& solution) {
  run_postsolve(solution);
  close(zr::result_status::optimum);
  up_propagation();
  down_propagation();
  return check_me_for_best_node();
}

void mip_node::deal_infeasible() {
  close(zr::result_status::unsat);
  up_propagation();
  down_propagation();
}

// Does not go through close because the result status must survive: a node that had reached a
// feasible point stays sat after pruning.
void mip_node::deal_bound_exceeded() {
  if (scheduler != nullptr) scheduler->change_node_status(id, node_status::end);
  model.clear_data();
  ZR_LOG(info, ulmo, "{Prune}    Node[id=%zd] was closed by dual bound; result status = %s", id,
         status_text(result_status.load()));
  up_propagation();
  down_propagation();
}

void mip_node::deal_unresolved() {
  // Set before closing and propagating, so that whatever reads the flag on the way up already
  // finds it.
  unresolved.store(true);
  close(zr::result_status::unknown);
  ZR_LOG(info, ulmo, "{End}    Node[id=%zd] was closed without a verdict: its model was not prepared.", id);
  up_propagation();
}

// Leaves the node open with its model in place, since a feasible point does not end its search.
bool mip_node::deal_feasible(const zr::lp::lp_solution& solution) {
  run_postsolve(solution);
  set_result_status(zr::result_status::sat);
  if (worker.load() == nullptr) return false;
  return check_me_for_best_node();
}

bool mip_node::deal_end_feasible(const zr::lp::lp_solution& solution, double obj) {
  const double best = scheduler != nullptr ? scheduler->tree.best_node.obj_value : c_inf;
  // Asks for an improvement of more than 1e-4: against a best of 100, 99.99995 is refused and 99.9
  // accepted. Written as a negation, the test also refuses NaN.
  if (!(obj < best - 1e-4)) return false;
  ZR_LOG(info, ulmo, "End feasible: Node[id=%zd] _ prev obj = %f; new obj = %f; best obj = %f", id,
         result_info.obj_value, obj, best);
  run_postsolve(solution);
  return check_me_for_best_node();
}

// Expects a point in the reduced space. Its size is checked against the presolve's model because
// the node's own may already be emptied. A mismatch leaves obj_value untouched, whereas a failed
// mapping still overwrites it.
bool mip_node::run_postsolve(const zr::lp::lp_solution& solution) {
  const size_t cols = presolve.wrapper->get_presolved_lp_model().get_cols();
  if (solution.get_x_size() != cols) {
    ZR_LOG(warning, ulmo, "Node[id=%zd]: reduced solution size (%zd) != node reduced columns (%zd); skip postsolve.", id,
           solution.get_x_size(), cols);
    return false;
  }
  double objective = c_inf;
  const bool ok = presolve.run_postsolve(solution, objective);
  result_info.obj_value = objective;
  return ok;
}

bool mip_node::run_postsolve_ex(double& objective) {
  objective = c_inf;
  const bool ok = presolve.run_postsolve(presolve.empty_solution, objective);
  result_info.obj_value = objective;
  return ok;
}

// Clears the whole subtree by recursion. The ids of the children stay set, so a repeated call
// walks down again and finds the containers already empty; find's shared pointer keeps each child
// alive during its call.
void mip_node::clear_node() {
  model.clear_data();
  column_nonzeros.clear();
  column_types.clear();
  tie_columns.clear();
  result_info = empty_result(no_index);
  // The children are cleared through the node list; at the scheduler's end the list is gone.
  if (scheduler == nullptr) return;
  if (const std::shared_ptr<mip_node> left = find(left_id)) left->clear_node();
  if (const std::shared_ptr<mip_node> right = find(right_id)) right->clear_node();
}

}  // namespace zr::ulmo::pmip
